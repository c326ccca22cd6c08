#include "printing/pdfausgabe.h"

#include "base/dateihilfen.h"
#include "base/dateizugriff.h"
#include "printing/druck.h"
#include "printing/pdfmetadaten.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

namespace {
/// The page of Qt's own PDF printer, so the file matches a print through the PDF printer.
QPageLayout a4() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Point);
}

QByteArray zeichnen(const std::function<void(Seite&)>& layout, const QString& titel) {
    QByteArray roh;
    QBuffer puffer(&roh);
    puffer.open(QIODevice::WriteOnly);
    QPdfWriter schreiber(&puffer);
    schreiber.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    schreiber.setResolution(1200);
    schreiber.setPageLayout(a4());
    schreiber.setTitle(titel);
    schreiber.setCreator(QStringLiteral("Kontorix"));
    const Seitenplan plan = seitenplanFuer(schreiber, layout);

    QPainter maler;
    if (!maler.begin(&schreiber)) throw Druckfehler{fehler::Speichern};
    MalSeite seite(maler, schreiber, [&schreiber] { return schreiber.newPage(); });
    abspielen(plan, seite);
    if (!maler.end() || !seite.fehlerfrei()) throw Druckfehler{fehler::Speichern};
    return roh;
}
} // namespace

QByteArray pdfErzeugen(const std::function<void(Seite&)>& layout, const QString& titel,
                       const QString& autor) {
    const QByteArray roh = zeichnen(layout, titel);
    // Qt cannot set the author, and writes its own clock into each of the two places; both are
    // rewritten here from one set of values.
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile("Kontorix", roh.constData(), static_cast<size_t>(roh.size()));
        PdfAngaben a = pdfAngabenLesen(pdf);
        a.titel = titel;
        a.autor = autor;
        a.programm = QStringLiteral("Kontorix");
        a.erstellt = a.geaendert = pdfJetzt();
        pdfAngabenSchreiben(pdf, a, {1, false});

        QPDFWriter schreiber(pdf);
        schreiber.setOutputMemory();
        // PDF/A-1 is PDF 1.4: no object or cross-reference streams.
        schreiber.setObjectStreamMode(qpdf_o_disable);
        schreiber.write();
        if (pdf.anyWarnings()) throw Druckfehler{fehler::Speichern};
        const std::shared_ptr<Buffer> b = schreiber.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char*>(b->getBuffer()),
                          static_cast<qsizetype>(b->getSize()));
    } catch (const std::exception&) {
        throw Druckfehler{fehler::Speichern};
    }
}

int pdfSpeichern(const QString& pfad, const std::function<void(Seite&)>& layout, const QString& titel,
                 const QString& autor) {
    QByteArray pdf;
    try {
        pdf = pdfErzeugen(layout, titel, autor);
    } catch (const Druckfehler& f) {
        return f.nummer;
    }
    return dateiSpeichern(pfad, pdf);
}
