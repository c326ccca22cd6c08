#pragma once

#include <QList>
#include <QString>

/// One key to write: section, key and value, as for `ini_schreiben`.
struct IniEintrag {
    QString abschnitt;
    QString schluessel;
    QString wert;
};

/// Writes the entries as `ini_schreiben` would one after the other, with the same bytes as the
/// result, but replaces the file only once, when all of them went through: the file holds either
/// the old settings or all new ones. Answers 0, or the classic error number (`fehler_code`) of the
/// failure; `fehler::Speichern` when no number fits.
int ini_schreiben_alle(const QList<IniEintrag>& eintraege, const QString& file);
