#include "export/exportweg.h"

#include "documents/dateihilfen.h"
#include "documents/dateizugriff.h"
#include "export/csv.h"

#include <QFile>

Exportergebnis csvExportSchreiben(const QString& dokument, const QString& ziel, const QString& steuerbegriff,
                                  const QString& waehrung) {
    {
        QFile probe(dokument);
        if (!probe.open(QIODevice::ReadOnly)) return {false, fehlerNummerAus(probe)};
    }
    const Gelesen gelesen = datei_lesen(dokument);
    if (!gelesen.geoeffnet) return {false, fehler::Laden};
    const CsvInhalt inhalt = csv_inhalt(gelesen.bytes, steuerbegriff, waehrung);
    if (inhalt.fehler != 0) return {false, inhalt.fehler};
    const int n = datei_speichern(ziel, inhalt.bytes);
    return {n == 0, n};
}

// Until the database writer is in the tree, this export reports a failure without a fixed text.
Exportergebnis mdbExportSchreiben(const QString&, const QString&) {
    return {false, fehler::Sonstiger};
}
