// One full recalculation of the sheet (leave-cell) at growing numbers of lines.
#include "amounts/betrag.h"
#include "bench/benchmarks.h"
#include "sheet/rechnen.h"
#include "sheet/zellenliste.h"

namespace {

ZellenListe rechnungMit(int zeilen, const Gebietsschema& g) {
    ZellenListe z(zeilen + 1);
    for (int i = 1; i <= zeilen; ++i) {
        const bool textzeile = i % 10 == 0;
        z.setZeile(i, {QString(), QStringLiteral("Artikel Nummer %1").arg(i),
                       zweiStellen(Geld::ausGanz(1 + i % 7), g),
                       textzeile ? QString() : zweiStellen(Geld::ausCent((i % 5000) * 25 + 99), g),
                       zweiStellen(Geld::ausGanz(i % 3 == 0 ? 7 : 19), g)});
    }
    return z;
}

QString laufen() {
    QStringList teile;
    // Switzerland reads plain decimals (points), the other countries hundredths.
    for (const Gebietsschema& g : {Gebietsschema::deutschland(), Gebietsschema::schweiz()}) {
        Rechenvorgaben v;
        v.standardSteuersatz = QStringLiteral("19,00");
        v.waehrung = QStringLiteral("EUR");
        v.gebiet = g;
        v.zeile = 1;
        v.spalte = 2;
        for (const int n : groessen({10, 1000, 10000, 100000})) {
            const int wiederholungen = runden(n >= 100000 ? 11 : n >= 10000 ? 31 : 101);
            // First calculation of a sheet, as after loading: nothing remembered yet.
            messen::Zeitreihe erste;
            for (int k = 0; k < std::min(wiederholungen, 11); ++k) {
                ZellenListe z = rechnungMit(n, g);
                Summen s;
                erste.lauf([&] { blattBerechnen(z, v, s); });
            }
            // Leave-cell while editing: one quantity changed, the whole sheet recalculated.
            ZellenListe z = rechnungMit(n, g);
            Rechenspeicher speicher;
            v.speicher = &speicher;
            Summen s;
            blattBerechnen(z, v, s);
            messen::Zeitreihe wieder;
            for (int k = 0; k < wiederholungen; ++k) {
                v.zeile = 1 + k % n;
                v.editorText = zweiStellen(Geld::ausGanz(1 + k % 5), g);
                editorUebernehmen(z, v);
                wieder.lauf([&] { blattBerechnen(z, v, s); });
            }
            v.speicher = nullptr;
            teile << QStringLiteral("\n  %1, %2 Zeilen: erste Berechnung %3, Neuberechnung %4")
                         .arg(g.land)
                         .arg(n)
                         .arg(erste.text(3), wieder.text(3));
        }
    }
    return teile.join(QString());
}

BenchmarkRegistrierung r{QStringLiteral("Neuberechnung des Blatts"), laufen};

} // namespace
