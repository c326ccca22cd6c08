#include "export/pdfexport.h"

#include "export/csv.h"
#include "printing/druckdatei.h"

QByteArray druckPdf(const Beleg& beleg, const QString& myinifile, const QString& programmverzeichnis,
                    Exportergebnis& fehler) {
    try {
        return belegPdf(druckdatenAusDateien(myinifile, programmverzeichnis, beleg));
    } catch (const Druckfehler& f) {
        fehler = Exportergebnis::fehlschlag(
            f.nummer, QStringLiteral("Die Rechnung konnte nicht als PDF gesetzt werden."));
    }
    return {};
}

QString PdfExport::dateiname(const Beleg&, const QString& dokumentname) const {
    return csvBasisname(dokumentname) + QStringLiteral(".pdf");
}

Exportergebnis PdfExport::ausgeben(const Beleg& beleg, const QString& pfad) {
    const int n = belegAlsPdf(druckdatenAusDateien(m_myinifile, m_programmverzeichnis, beleg), pfad);
    return n == 0 ? Exportergebnis{} : Exportergebnis::fehlschlag(n);
}
