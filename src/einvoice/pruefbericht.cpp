/*
 * Runs the command-line check of one e-invoice file. It reads the file, runs every rule with the
 * syntax the reader reported, and prints one line per finding and a verdict. It returns exit code
 * 0, 1 or 2.
 */
#include "einvoice/pruefbericht.h"

#include "einvoice/leser.h"
#include "einvoice/pruefung.h"

#include <QTextStream>

int erechnungsdateiPruefen(const QString& pfad, QTextStream& aus, QTextStream& fehler) {
    const ERechnungGelesen g = erechnungsdateiLesen(pfad);
    if (!g.rechnung) {
        fehler << g.fehler << Qt::endl;
        return 2;
    }
    const std::vector<Befund> befunde = regelnPruefen(*g.rechnung, g.pruefsyntax);
    for (const Befund& b : befunde)
        aus << befundZeile(b) << '\n';
    const bool gueltig = anzahlFehler(befunde) == 0;
    aus << (gueltig ? QStringLiteral("Ergebnis: gültig") : QStringLiteral("Ergebnis: ungültig")) << Qt::endl;
    return gueltig ? 0 : 1;
}
