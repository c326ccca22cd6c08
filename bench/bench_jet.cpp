// Database export of documents of 10 to 100,000 positions: read, convert, write, rename into place.
#include "bench/benchmarks.h"
#include "base/ansi.h"
#include "export/mdbexport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

namespace {

QByteArray dokument(int n) {
    QStringList zeilen{QStringLiteral(";R2026-1;119,00;Firma;Inhaber;Straße 1;12345 Ort;K1;16.12.2026;")};
    zeilen.reserve(n + 1);
    for (int i = 1; i <= n; ++i)
        zeilen.append(QStringLiteral(";%1;Artikel Nr. %1 für Müller;%2,00;%3,50;19%;%4,123;%5,99;EUR")
                          .arg(i)
                          .arg(i % 9 + 1)
                          .arg(i % 500)
                          .arg(i % 70)
                          .arg(i % 1000));
    return zeilenNachAnsi(zeilen);
}

double medianMs(std::vector<double> zeiten) {
    std::sort(zeiten.begin(), zeiten.end());
    return zeiten[zeiten.size() / 2];
}

QString lauf() {
    QTemporaryDir dir;
    QStringList teile;
    for (int n : groessen({10, 1000, 10000, 100000})) {
        const QString quelle = dir.filePath(QStringLiteral("R%1.rcn").arg(n));
        const QString ziel = dir.filePath(QStringLiteral("R%1.mdb").arg(n));
        QFile f(quelle);
        if (!f.open(QIODevice::WriteOnly) || f.write(dokument(n)) < 0)
            return QStringLiteral("Dokument nicht geschrieben");
        f.close();
        const int anzahl = runden(n >= 100000 ? 7 : 21);
        std::vector<double> zeiten;
        for (int r = 0; r < anzahl; ++r) {
            QElapsedTimer t;
            t.start();
            MdbExport mdb;
            const Exportergebnis e =
                dateiExportieren(mdb, quelle, ziel, {false, Gebietsschema::deutschland()});
            zeiten.push_back(t.nsecsElapsed() / 1e6);
            if (!e.ok || mdb.zeilen() != n) return QStringLiteral("Export fehlgeschlagen: ") + e.text;
        }
        teile.append(QStringLiteral("%1 Positionen %2 ms").arg(n).arg(medianMs(zeiten), 0, 'f', 2));
    }
    return teile.join(QStringLiteral(", "));
}

} // namespace

static BenchmarkRegistrierung r{QStringLiteral("mdb-export (Median)"), lauf};
