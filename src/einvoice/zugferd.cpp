/*
 * Turns a PDF/A-1b and CII XML into a Factur-X PDF with qpdf. The XML is checked first, then the
 * PDF is loaded from memory and must have an output intent and no encryption. The XML is embedded
 * and referenced from the catalogue, the metadata is updated, and the document is written back to
 * memory. Any failure, qpdf exception or warning gives an empty PDF with a German reason.
 */
#include "einvoice/zugferd.h"

#include "printing/pdfmetadaten.h"

#include <QXmlStreamReader>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEFStreamObjectHelper.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace {
const std::string Dateiname = "factur-x.xml";

// Reads to the end; true only when at least one element was seen and the reader found no error, so
// empty input fails.
bool wohlgeformt(const QByteArray& xml) {
    QXmlStreamReader r(xml);
    bool wurzel = false;
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement) wurzel = true;
    return wurzel && !r.hasError();
}

ZugferdPdf fehlschlag(const QString& text) {
    return {QByteArray(), text};
}
} // namespace

ZugferdPdf zugferdErzeugen(const QByteArray& pdfA1b, const QByteArray& ciiXml) {
    if (!wohlgeformt(ciiXml))
        return fehlschlag(QStringLiteral("Die XML-Rechnung ist leer oder nicht wohlgeformt."));
    const QString unlesbar =
        QStringLiteral("Die PDF-Datei der Rechnung ist beschädigt oder keine PDF-Datei.");
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        // Warnings are silenced but still counted; any warning while loading is taken as damage
        // and the file is refused.
        pdf.processMemoryFile("Rechnung", pdfA1b.constData(), static_cast<size_t>(pdfA1b.size()));
        if (pdf.anyWarnings()) return fehlschlag(unlesbar);
        QPDFObjectHandle katalog = pdf.getRoot();
        // Without the output intent, or encrypted, the result could not be PDF/A, whatever the
        // metadata claims.
        if (!katalog.getKey("/OutputIntents").isArray() || pdf.isEncrypted())
            return fehlschlag(QStringLiteral("Die PDF-Datei der Rechnung ist keine PDF/A-Datei."));

        const QDateTime jetzt = pdfJetzt();
        const std::string zeit = pdfDatum(jetzt).toStdString();
        QPDFEFStreamObjectHelper datei =
            QPDFEFStreamObjectHelper::createEFStream(pdf, std::string(ciiXml.constData(), ciiXml.size()));
        datei.setSubtype("text/xml").setCreationDate(zeit).setModDate(zeit);
        // The same name serves as the file specification's name and as the key in the
        // embedded-files tree, where replaceEmbeddedFile replaces an entry of that name.
        QPDFFileSpecObjectHelper spez = QPDFFileSpecObjectHelper::createFileSpec(pdf, Dateiname, datei);
        spez.setDescription("Rechnungsdaten (Factur-X, EN 16931)");
        spez.getObjectHandle().replaceKey("/AFRelationship", QPDFObjectHandle::newName("/Alternative"));
        QPDFEmbeddedFileDocumentHelper(pdf).replaceEmbeddedFile(Dateiname, spez);
        // The catalogue's AF array is replaced, so afterwards it lists only this file.
        katalog.replaceKey("/AF",
                           QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{spez.getObjectHandle()}));

        PdfAngaben a = pdfAngabenLesen(pdf);
        // A valid creation time read from the input is kept; only the modification time becomes
        // now.
        if (!a.erstellt.isValid()) a.erstellt = jetzt;
        a.geaendert = jetzt;
        pdfAngabenSchreiben(pdf, a, {3, true});

        QPDFWriter schreiber(pdf);
        schreiber.setOutputMemory();
        schreiber.setMinimumPDFVersion("1.7");
        schreiber.write();
        // Writing can raise warnings as well, and they fail the result the same way.
        if (pdf.anyWarnings()) return fehlschlag(unlesbar);
        const std::shared_ptr<Buffer> b = schreiber.getBufferSharedPointer();
        return {
            QByteArray(reinterpret_cast<const char*>(b->getBuffer()), static_cast<qsizetype>(b->getSize())),
            QString()};
    } catch (const std::exception&) {
        return fehlschlag(unlesbar);
    }
}
