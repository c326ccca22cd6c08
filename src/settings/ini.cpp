/*
 * Single-key reads and writes on the settings file, each through a fresh `Profil`, plus the rule
 * that builds a program's settings path.
 */
#include "settings/ini.h"

#include "settings/profil.h"

QString ini_lesen(const QString& section, const QString& key, const QString& file) {
    // An empty key answers "" before the file is opened, so no read is counted.
    if (key.isEmpty()) return {};
    return Profil::laden(file).wert(section, key);
}

int iniSpeichern(const QString& section, const QString& key, const QString& value, const QString& file) {
    Profil p;
    // The empty `Profil` only records the change; `speichern` reads the file again under the lock
    // and applies it there, so the file's other keys stay.
    p.setzen(section, key, value);
    return p.speichern(file);
}

bool ini_schreiben(const QString& section, const QString& key, const QString& value, const QString& file) {
    return iniSpeichern(section, key, value, file) == 0;
}

QString iniPfadFuer(const QString& programmverzeichnis, const QString& programmname) {
    QString pfad = programmverzeichnis;
    // A slash is added only when missing: "C:/prog" and "C:/prog/" both give "C:/prog/name.ini".
    if (!pfad.endsWith(QLatin1Char('/'))) pfad += QLatin1Char('/');
    return pfad + programmname + QStringLiteral(".ini");
}
