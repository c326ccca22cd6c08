#pragma once

#include "journal/buchung.h"

#include <QString>
#include <optional>
#include <vector>

// The archive of a year folder ("<Jahr>/Archiv"): exactly the bytes that went out, each under a name
// of its own, written once and made read-only. A name that is taken is never written again: a
// later version gets the next free name.

namespace journal {

/// The archive folder's name below the year folder.
inline const QString Archivordnername = QStringLiteral("Archiv");

/// "<nummer>[-<zusatz>][-v<version>].<endung>"; version 1 has no version part.
QString archivname(const QString& nummer, const Ausgabe& a, int version = 1);

/// Why `a` cannot be archived ("" when it can): suffix and type must be lower-case letters, digits
/// and "-".
QString ausgabePruefen(const Ausgabe& a);

struct Archivergebnis {
    int fehler = 0; ///< classic error number; 0 when every file was written
    std::vector<Archivdatei> dateien;
};

/// Writes each output of document `nummer` into `archivordner` (made when missing, its parent
/// must exist) under the first free name, through the atomic writer, and takes away every write
/// permission. On a failure the files this call wrote are removed again. The caller holds the
/// folder lock, so that no other program takes the same name in between.
Archivergebnis archivieren(const QString& archivordner, const QString& nummer,
                           const std::vector<Ausgabe>& ausgaben);

/// Removes files this program just archived (a booking that could not be recorded after all).
void archivEntfernen(const QString& archivordner, const std::vector<Archivdatei>& dateien);

/// SHA-256 of a file's bytes, read in pieces; nullopt when it is no regular file or cannot be read.
std::optional<QString> dateiSha256(const QString& pfad);

/// True when something (a file, a folder, a dangling link) has the name.
bool nameBelegt(const QString& pfad);

/// Takes away the write permission of everyone; false when the file system refuses.
bool schreibschutzSetzen(const QString& pfad);

} // namespace journal
