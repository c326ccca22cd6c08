#pragma once

#include <QString>

// One key at a time on the settings file (`Profil`): each call reads the file, and a write replaces
// it once under the folder's lock. Callers that need several keys read a `Profil` once instead.

QString ini_lesen(const QString& section, const QString& key, const QString& file);
/// Returns false when the file could not be written (callers of the classic program ignore it).
bool ini_schreiben(const QString& section, const QString& key, const QString& value, const QString& file);
/// The same, answering 0 or the classic error number of the failure (`fehler_code`).
int iniSpeichern(const QString& section, const QString& key, const QString& value, const QString& file);

/// Settings path for a program: directory, executable base name, ".ini".
QString iniPfadFuer(const QString& programmverzeichnis, const QString& programmname);
