#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>
#include <functional>

// Whole-file reading with a size bound and the one way the program writes a file, shared by every
// file format.

/// Upper bound for reading one of the program's small data files. A larger file is read up to the
/// last line end within the bound, as if the rest were unreadable.
constexpr qint64 LeseGrenze = 64 * 1024 * 1024;

struct Gelesen {
    bool geoeffnet = false;    ///< false when the file could not be opened
    bool keineDatei = false;   ///< the name exists but is no regular file (folder, FIFO, device)
    bool vollstaendig = false; ///< the whole file was read (not cut at the bound)
    int fehler = 0;            ///< classic error number when not opened
    QByteArray bytes;
};

/// The file's bytes, at most `grenze`; when the file is longer, cut after the last LF within the
/// bound. Only regular files are opened: a FIFO or a device never blocks the reader.
Gelesen dateiLesen(const QString& pfad, qint64 grenze = LeseGrenze);

/// A picture file (GIF, PNG, ...) read like any other file: only a regular file is opened. A null
/// picture when there is none or it cannot be decoded.
QImage bildLesen(const QString& pfad);

/// Writes one file completely or not at all. The content goes into a scratch file beside the target
/// ("<name>.~kontorix-XXXXXX", a name no person gives a file); every write is checked, the scratch
/// file is synced to disk, renamed over the target, and the folder is synced so that the new name
/// survives a power cut. On any failure the previous file stays as it was and the scratch file is
/// removed; the failure is a classic error number for `fehler_code` (61 for a full disk). A
/// successful save also removes scratch files of the same target that a killed program left
/// behind: only names of that form, never another file beside the target ("17.rcn.Kopie2" stays).
///
///     SichereDatei d(pfad);
///     if (int n = d.oeffnen()) ...
///     d.schreiben(teil1); d.schreiben(teil2);   // after a failure further calls do nothing
///     if (int n = d.abschliessen()) ...
class SichereDatei {
public:
    explicit SichereDatei(const QString& ziel);
    ~SichereDatei();
    SichereDatei(const SichereDatei&) = delete;
    SichereDatei& operator=(const SichereDatei&) = delete;

    int oeffnen();
    /// Appends at the end of what was written so far.
    int schreiben(QByteArrayView daten);
    /// Overwrites at `position` (within or directly after what was written).
    int schreibenAn(qint64 position, QByteArrayView daten);
    /// Sync, rename over the target, sync the folder.
    int abschliessen();
    /// Drops the unfinished scratch file; the target stays as it was.
    void verwerfen();

    int fehler() const { return m_fehler; }
    bool offen() const { return m_fd >= 0; }
    QString ziel() const { return m_ziel; }

private:
    int scheitern(int err);
    int scheiternNummer(int nummer);

    QString m_ziel;
    QString m_zwischen;
    int m_fd = -1;
    qint64 m_ende = 0;
    int m_fehler = 0;
};

/// `SichereDatei` for a whole content at once: 0 or the classic error number.
int dateiSpeichern(const QString& pfad, QByteArrayView inhalt);

/// Creates one folder whose parent exists: 0, or the classic error number (76 without the parent).
int ordnerAnlegen(const QString& pfad);

/// Steps of a save, for tests that make one of them fail.
enum class Schreibschritt { Anlegen, Schreiben, Sync, Umbenennen, OrdnerSync };
/// Called before every step of every save with the target and the step; a non-zero result is the
/// system error (errno) the step then fails with. Empty: no interference (the program's state).
using Schreibstoerung = std::function<int(const QString& ziel, Schreibschritt schritt)>;
void schreibstoerungSetzen(Schreibstoerung stoerung);
