#include "documents/dateizugriff.h"

#include "documents/dateihilfen.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>

Gelesen datei_lesen(const QString& pfad, qint64 grenze) {
    Gelesen g;
    QFile f(pfad);
    if (pfad.isEmpty() || !f.open(QIODevice::ReadOnly)) return g;
    g.geoeffnet = true;
    // In pieces: reading the bound at once would reserve all of it even for a small file.
    const qint64 groesse = f.size();
    if (groesse > 0) g.bytes.reserve(std::min(groesse, grenze));
    while (g.bytes.size() < grenze) {
        const QByteArray stueck = f.read(std::min<qint64>(1 << 20, grenze - g.bytes.size()));
        if (stueck.isEmpty()) break;
        g.bytes += stueck;
    }
    // Only when more remains is the last partial line dropped.
    if (g.bytes.size() >= grenze && !f.atEnd()) {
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
