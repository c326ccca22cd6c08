#include "export/exportweg.h"

#include "documents/dateihilfen.h"
#include "documents/dateizugriff.h"
#include "export/csv.h"
#include "export/mdbexport.h"

Exportergebnis csvExportSchreiben(const QString& dokument, const QString& ziel, const QString& steuerbegriff,
                                  const QString& waehrung) {
    const Gelesen gelesen = datei_lesen(dokument);
    if (!gelesen.geoeffnet) return Exportergebnis::fehlschlag(gelesen.fehler);
    const CsvInhalt inhalt = csv_inhalt(gelesen.bytes, steuerbegriff, waehrung);
    if (inhalt.fehler != 0) return Exportergebnis::fehlschlag(inhalt.fehler);
    const int n = datei_speichern(ziel, inhalt.bytes);
    return n == 0 ? Exportergebnis{} : Exportergebnis::fehlschlag(n);
}

Exportergebnis mdbExportSchreiben(const QString& dokument, const QString& ziel, const Gebietsschema& gebiet) {
    const MdbErgebnis e = exportieren_mdb_datei(dokument, ziel, gebiet);
    if (!e.gespeichert) return Exportergebnis::fehlschlag(e.fehler, e.text);
    if (e.warnung) return {true, 0, e.text, true};
    return {};
}
