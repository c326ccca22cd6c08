#pragma once

#include <QFileDevice>
#include <QString>
#include <stdexcept>

// Small stateless file operations and the classic error numbers of file and printer failures.

namespace fehler {
constexpr int Laufzeitbereich = 9; ///< field number out of range
constexpr int Dateiname = 52;      ///< a name the file system does not take (too long)
constexpr int DatentraegerVoll = 61;
constexpr int NichtBereit = 71;
constexpr int Schreibschutz = 75;
constexpr int PfadNichtGefunden = 76;
constexpr int Drucker = 482;
constexpr int Speichern = 31036;
constexpr int Laden = 31037;
constexpr int Sonstiger = 0; ///< any failure without a fixed text
} // namespace fehler

/// Raised by `trennen` for a field number past the last field (error 9).
struct BereichsFehler : std::out_of_range {
    BereichsFehler() : std::out_of_range("Index außerhalb des gültigen Bereichs") {}
    int nummer() const { return fehler::Laufzeitbereich; }
};

/// True when the name exists (a file, also an empty one, or a folder); false for "" and any failure.
bool FileExists(const QString& sFile);
/// True when a file can be created in the folder: a scratch file of a new name (".kontorix-probe-"
/// and six random characters) is created there and removed; no other file is touched.
bool FolderExists2(const QString& sFolder);
/// Field `nr` (from 0) of `strText` split at `strDelim`; "" for an empty text; throws BereichsFehler.
QString trennen(const QString& strText, const QString& strDelim, int nr);
short CountChar(const QString& SourceString, const QString& strChar);
/// " " + sign-position number + fixed text for the numbers that have one, else "".
QString fehler_code(int fehler);

/// The classic number for a failed file operation, from the system's error (errno) or Qt's.
int fehlerNummerAusErrno(int err);
int fehlerNummerAus(const QFileDevice& datei);

/// Leading-digit reading of a counter or number text: blanks and tabs skipped, then the digits up
/// to the first other character; 0 without digits. Never fails; very long digit runs are capped.
long long nummerLesen(const QString& text);
