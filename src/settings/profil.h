#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>
#include <optional>

// The settings file in memory: read once, keys read and set in memory, written once.
//
// Names match without regard to case; a value is read after the first "=", blanks and one pair of
// enclosing quotes stripped, at most 254 characters. Setting a key replaces its line in place (the
// key keeps its spelling in the file) or appends it at the end of its section, creating the section
// when needed; everything else in the file stays byte for byte. A value is always one line: a line
// break or another control character in it is written as a blank. Everything is Windows-1252 with
// CR LF; a value's character that code page cannot hold is written as "?". Any bytes are read
// without harm.
class Profil {
public:
    /// An empty profile, as for a missing file.
    Profil() = default;
    /// A profile over these bytes, as if read from a file.
    explicit Profil(const QByteArray& bytes);

    /// Reads the file once. A missing file gives an empty profile; one that exists but cannot be
    /// read whole gives an empty one that is not `lesbar`.
    static Profil laden(const QString& datei);

    /// False when the file existed but could not be read whole (every key then reads empty).
    bool lesbar() const { return m_lesbar; }
    /// False for a profile read from a missing file (and an empty one made without a file): the
    /// program has not created the file yet.
    bool vorhanden() const { return m_vorhanden; }

    /// A key with its value.
    struct Eintrag {
        QString abschnitt;
        QString schluessel;
        QString wert;
    };

    /// The key's value; "" for a missing section or key.
    QString wert(const QString& abschnitt, const QString& schluessel) const;
    /// True when the section holds a line for the key (its value may be empty).
    bool enthaelt(const QString& abschnitt, const QString& schluessel) const;

    /// Sets the key in memory; `speichern` writes it. A name the file cannot hold (an empty key, a
    /// line break or another control character, a character Windows-1252 cannot hold, "=" in a key
    /// or a key starting with "[", a bracket in a section name) makes the save fail, writing
    /// nothing. In the value line breaks and the other control characters (except the tab) become
    /// blanks.
    void setzen(const QString& abschnitt, const QString& schluessel, const QString& wert);
    /// The same, but only while the key still reads `bisher`, in memory now and in the file when
    /// `speichern` writes it: a value another program stored meanwhile is kept.
    void setzenFallsUnveraendert(const QString& abschnitt, const QString& schluessel, const QString& bisher,
                                 const QString& wert);

    /// The file's content with every key set so far.
    const QByteArray& bytes() const { return m_bytes; }
    /// True when keys were set since reading or the last save.
    bool geaendert() const { return !m_aenderungen.isEmpty() || m_fehler != 0; }

    /// Writes the keys set since reading into the file in one replacement, under the folder's lock
    /// (`Ordnersperre`). The file is read again under the lock and the keys are set on what it holds
    /// then, so a change another program made meanwhile (the invoice counter) is kept. The result
    /// has the bytes that setting each key in the file one after the other would give. Nothing is
    /// written when nothing changes; a file that cannot be read whole is never replaced. Answers 0,
    /// or the classic error number (`fehler_code`); `fehler::Speichern` when no number fits.
    int speichern(const QString& datei);
    /// The same; when the file does not exist yet (it is created now), it also gets the keys of
    /// `neueDatei` that no change sets.
    int speichern(const QString& datei, const QList<Eintrag>& neueDatei);

    /// How often a settings file was read so far in this process (tests count the reads of one
    /// operation).
    static int dateiLesungen();

private:
    struct Zeile {
        qsizetype anfang = 0;
        qsizetype ende = 0; ///< end of the content, without the line end
        qsizetype naechste = 0;
        bool mitZeilenende = false;
    };
    struct Aenderung {
        QString abschnitt;
        QString schluessel;
        QString wert;
        std::optional<QString> bisher; ///< set only while the key reads this
    };

    void zerlegen();
    QStringView zeile(qsizetype i) const;
    qsizetype abschnitt(const QString& name) const;
    qsizetype schluessel(qsizetype kopf, const QString& name, qsizetype* letzte = nullptr) const;
    void eintragen(const QString& abschnitt, const QString& schluessel, const QString& wert);
    void ersetzen(qsizetype position, qsizetype laenge, const QByteArray& neu);

    QByteArray m_bytes;
    QString m_text; ///< `m_bytes` decoded: one character per byte, so offsets are shared
    QVector<Zeile> m_zeilen;
    QByteArray m_basis; ///< the file's bytes as read or last written
    QList<Aenderung> m_aenderungen;
    int m_fehler = 0;
    bool m_lesbar = true;
    bool m_vorhanden = false;
};
