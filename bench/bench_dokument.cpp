// Saving and reading a document of many positions (the save button and the open dialog). "Inhalt"
// is building the file's bytes alone; "speichern" is the whole save including the sync of file and folder.
#include "bench/benchmarks.h"
#include "documents/dokument.h"
#include "tests/testzellen.h"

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
    for (int r = 1; r <= positionen; ++r) {
        const QStringList zeile = musterzeile(r);
        for (int c = 0; c < spalte::Anzahl_Spalten; ++c)
            z.setText(r, c, zeile[c]);
    }
    Dokumentkopf kopf;
    kopf.nummer = QStringLiteral("1");
    kopf.kunde = {QStringLiteral("Müller GmbH"),   QStringLiteral("Hans Müller"),
                  QStringLiteral("Hauptstraße 5"), QStringLiteral("12345 Berlin"),
                  QStringLiteral("K-9"),           QString()};

    const int anzahl = runden(positionen >= 100000 ? 5 : 21);
    std::vector<double> inhalt, speichern, laden;
    for (int i = 0; i < anzahl; ++i) {
        QElapsedTimer t;
        t.start();
        const QByteArray bytes = dokumentInhalt(infozeile(kopf), z);
        inhalt.push_back(t.nsecsElapsed() / 1e6);

        t.restart();
        dokumentSpeichern(pfad, kopf, z);
        speichern.push_back(t.nsecsElapsed() / 1e6);

        TestZellen neu(3);
        t.restart();
        dokumentLaden(pfad, neu, [&neu](int n) { neu.setZeilen(n); });
        laden.push_back(t.nsecsElapsed() / 1e6);
    }
    return QStringLiteral("%1 Positionen: Inhalt %2 ms, speichern %3 ms, lesen %4 ms")
        .arg(positionen)
        .arg(median(inhalt), 0, 'f', 2)
        .arg(median(speichern), 0, 'f', 2)
        .arg(median(laden), 0, 'f', 2);
}

BenchmarkRegistrierung r{QStringLiteral("dokument"), [] {
                             return jeGroesse({10, 1000, 10000, 100000}, lauf);
                         }};
} // namespace
