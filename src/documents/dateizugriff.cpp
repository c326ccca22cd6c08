#include "documents/dateizugriff.h"

#include "documents/dateihilfen.h"

#include <QFile>
#include <QSaveFile>

Gelesen datei_lesen(const QString& pfad, qint64 grenze) {
    Gelesen g;
    QFile f(pfad);
    if (pfad.isEmpty() || !f.open(QIODevice::ReadOnly))
        return g;
    g.geoeffnet = true;
    g.bytes = f.read(grenze);
    // Only when more remains is the last partial line dropped.
    if (!f.atEnd() && g.bytes.size() == grenze) {
        const qsizetype lf = g.bytes.lastIndexOf('\n');
        g.bytes.truncate(lf < 0 ? 0 : lf + 1);
    }
    return g;
}

int datei_speichern(const QString& pfad, const QByteArray& inhalt) {
    QSaveFile f(pfad);
    if (!f.open(QIODevice::WriteOnly)) {
        const int n = fehlerNummerAus(f);
        return n != 0 ? n : fehler::Speichern;
    }
    if (f.write(inhalt) != inhalt.size()) {
        const int n = fehlerNummerAus(f);
        f.cancelWriting();
        return n != 0 ? n : fehler::Speichern;
    }
    if (!f.commit()) {
        const int n = fehlerNummerAus(f);
        return n != 0 ? n : fehler::Speichern;
    }
    return 0;
}
