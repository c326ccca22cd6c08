/*
 * Turns a document into PDF bytes from the print data of the program's settings files, hands those
 * bytes to ausgabeAusstellen and then writes the same bytes to the chosen path. A failure in any
 * step comes back as an Exportergebnis instead of a file.
 */
#include "export/pdfexport.h"

#include "export/csv.h"
#include "base/dateizugriff.h"
#include "printing/druckdatei.h"

QByteArray druckPdf(const Beleg& beleg, const QString& myinifile, const QString& programmverzeichnis,
                    Exportergebnis& fehler) {
    try {
        // Only a Druckfehler is caught here; it becomes a failure carrying its number, and the
        // function returns an empty array, so callers must test fehler.ok.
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
    Exportergebnis fehler;
    const QByteArray pdf = druckPdf(beleg, m_myinifile, m_programmverzeichnis, fehler);
    if (!fehler.ok) return fehler;
    // An invoice is issued first; the file gets exactly the archived bytes.
    Exportergebnis e =
        ausgabeAusstellen(*this, beleg, m_myinifile, m_programmverzeichnis, QString(), QStringLiteral("pdf"), pdf);
    if (!e.ok) return e;
    const int n = dateiSpeichern(pfad, pdf);
    return n == 0 ? e : Exportergebnis::fehlschlag(n);
}
