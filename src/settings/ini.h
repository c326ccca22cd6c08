#pragma once

#include <QByteArray>
#include <QString>

// Profile-file access: one key at a time, the file opened and closed within each call.
// Names match without regard to case; values are read after the first "=", blanks and one pair of
// enclosing quotes stripped, at most 254 characters. Writing replaces a key in place or appends it
// at the end of its section, creating file and section when needed; the file is replaced only
// once the new content is complete, under the folder's lock (`Ordnersperre`), so that another
// program's counter update is never lost in between. A value is always one line: a line break in
// it is written as a blank. Everything is Windows-1252 with CR LF.

QString ini_lesen(const QString& section, const QString& key, const QString& file);
/// Returns false when the file could not be written (callers of the classic program ignore it).
bool ini_schreiben(const QString& section, const QString& key, const QString& value, const QString& file);
/// The same, answering 0 or the classic error number of the failure (`fehler_code`).
int ini_speichern(const QString& section, const QString& key, const QString& value, const QString& file);
/// The bytes of a settings file with one key written as `ini_schreiben` writes it.
QByteArray ini_eintragen(const QByteArray& bytes, const QString& section, const QString& key,
                         const QString& value);

/// Settings path for a program: directory, executable base name, ".ini".
QString iniPfadFuer(const QString& programmverzeichnis, const QString& programmname);
