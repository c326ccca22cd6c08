#pragma once

#include <QList>
#include <QString>

/// One key to write: section, key and value, as for `ini_schreiben`.
struct IniEintrag {
    QString abschnitt;
    QString schluessel;
    QString wert;
};

/// Sets the entries in a `Profil` and writes it once: the same bytes as `ini_schreiben` one after
/// the other, but the file holds either the old settings or all new ones. Answers 0, or the
/// classic error number (`fehler_code`) of the failure; `fehler::Speichern` when no number fits.
int iniSchreibenAlle(const QList<IniEintrag>& eintraege, const QString& file);
