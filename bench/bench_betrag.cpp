// Amount texts: the two-decimal form and the three readings over 10, 1,000 and 100,000 values, as
// the sheet recalculation runs them for every line.
#include "amounts/betrag.h"
#include "bench/benchmarks.h"

#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>
#include <vector>

namespace {

template <class F> double medianMs(F&& lauf) {
    std::vector<double> zeiten;
    for (int i = 0; i < runden(7); ++i) {
        QElapsedTimer uhr;
        uhr.start();
        lauf();
        zeiten.push_back(uhr.nsecsElapsed() / 1e6);
    }
    std::sort(zeiten.begin(), zeiten.end());
    return zeiten[zeiten.size() / 2];
}

QString messen() {
    const Gebietsschema de = Gebietsschema::deutschland();
    QString bericht;
    for (const int n : groessen({10, 1000, 100000})) {
        std::vector<Geld> werte;
        QStringList texte;
        for (int i = 0; i < n; ++i) {
            werte.push_back(Geld::ausCent(i * 7919LL % 1000000 - 250000));
            texte.append(zweiStellen(werte.back(), de));
        }
        qint64 summe = 0;
        const double formen = medianMs([&] {
            for (const Geld w : werte)
                summe += zweiStellen(w, de).size();
        });
        const double gebiet = medianMs([&] {
            for (const QString& t : texte)
                summe += Geld::ausGebietsText(t, de).value_or(Geld()).roh();
        });
        const double normiert = medianMs([&] {
            for (const QString& t : texte)
                summe += Geld::ausFuehrenderZahl(betrag_normieren(t, QStringLiteral("Deutschland")), 2).roh();
        });
        bericht += QStringLiteral("\n  %1 Werte: zweiStellen %2 ms, Geld::ausGebietsText %3 ms, "
                                  "betrag_normieren+Geld::ausFuehrenderZahl %4 ms")
                       .arg(n)
                       .arg(formen, 0, 'f', 3)
                       .arg(gebiet, 0, 'f', 3)
                       .arg(normiert, 0, 'f', 3);
        if (summe == 1) bericht += QLatin1Char(' '); // keeps the loops from being optimised away
    }
    return bericht;
}

static BenchmarkRegistrierung r{QStringLiteral("betrag"), messen};

} // namespace
