// Saving and reading a document of many positions (the open dialog and the save button).
#include "bench/benchmarks.h"
#include "documents/dokument.h"
#include "tests/documents/testzellen.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

namespace {
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QString lauf(int positionen) {
    QTemporaryDir dir;
    const QString pfad = dir.filePath(QStringLiteral("1.rcn"));
    TestZellen z(positionen + 1);
    z.zeile(0, kopfzeile());
    for (int r = 1; r <= positionen; ++r)
        z.zeile(r, {QString::number(r), QStringLiteral("Schrauben M4 Edelstahl, Päckchen zu 100"), QStringLiteral("2,00"),
                    QStringLiteral("4,50"), QStringLiteral("19,00"), QStringLiteral("1,437"), QStringLiteral("9,00"),
                    QStringLiteral("EUR")});
    Dokumentkopf kopf;
    kopf.nummer = QStringLiteral("1");
    kopf.kunde = {QStringLiteral("Müller GmbH"), QStringLiteral("Hans Müller"), QStringLiteral("Hauptstraße 5"),
                  QStringLiteral("12345 Berlin"), QStringLiteral("K-9"), QString()};

    const int runden = positionen >= 100000 ? 5 : 21;
    std::vector<double> speichern, laden;
    for (int i = 0; i < runden; ++i) {
        QElapsedTimer t;
        t.start();
        dokument_speichern(pfad, kopf, z);
        speichern.push_back(t.nsecsElapsed() / 1e6);

        TestZellen neu(3);
        t.restart();
        dokument_laden(pfad, neu, [&neu](int n) { neu.setZeilen(n); });
        laden.push_back(t.nsecsElapsed() / 1e6);
    }
    return QStringLiteral("%1 Positionen: speichern %2 ms, lesen %3 ms")
        .arg(positionen)
        .arg(median(speichern), 0, 'f', 2)
        .arg(median(laden), 0, 'f', 2);
}

QString alle() {
    QStringList teile;
    for (int n : {10, 1000, 10000, 100000})
        teile << lauf(n);
    return teile.join(QStringLiteral("; "));
}

BenchmarkRegistrierung r{QStringLiteral("dokument"), alle};
} // namespace
