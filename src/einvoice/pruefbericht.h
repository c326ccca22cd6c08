#pragma once

#include <QString>

class QTextStream;

/// "kontorix --pruefen <datei>": reads the e-invoice (XML or PDF), checks it and prints one line
/// per finding, "<Stufe> <Regel>: <Text>", then "Ergebnis: gültig" or "Ergebnis: ungültig" on
/// `aus`. Answers the exit code: 0 without a finding of level Fehler, 1 with one, 2 when the file
/// cannot be read as an e-invoice (the German reason then goes to `fehler`).
int erechnungsdateiPruefen(const QString& pfad, QTextStream& aus, QTextStream& fehler);
