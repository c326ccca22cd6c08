/*
 * Reads supplier e-invoices from raw bytes. erechnungsdateiLesen checks the file and loads it up
 * to a size limit; erechnungLesen chooses PDF or XML by a "%PDF-" marker. For a PDF,
 * eingebetteteRechnung uses qpdf to find the embedded invoice by name and unpack it through a
 * size-limited pipeline. ausXml parses the tree and dispatches on the root element's name to the
 * CII or UBL reader, setting the syntax label and the check syntax. Failures are returned as
 * German texts in `fehler` with no invoice set.
 */
#include "einvoice/leser.h"

#include "einvoice/syntaxleser.h"
#include "einvoice/xmlbaum.h"
#include "base/dateihilfen.h"

#include <QFile>
#include <QFileInfo>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEFStreamObjectHelper.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>

#include <stdexcept>

namespace {

/// The names an e-invoice is embedded under, in the order they are looked for.
const QStringList& rechnungsnamen() {
    // The first name in this list that matches any attachment wins, even when a PDF carries
    // several invoices.
    static const QStringList namen{QStringLiteral("factur-x.xml"), QStringLiteral("zugferd-invoice.xml"),
                                   QStringLiteral("xrechnung.xml")};
    return namen;
}

/// A qpdf pipeline that keeps what it is given, up to a limit: a compressed stream that unpacks
/// to more is cut off instead of filling the memory.
class Begrenzt : public Pipeline {
public:
    Begrenzt(QByteArray& ziel, qsizetype grenze)
        : Pipeline("Kontorix", nullptr), m_ziel(ziel), m_grenze(grenze) {}
    // The check subtracts from the limit instead of adding to the size, so it cannot overflow. The
    // flag is set before throwing, so the caller sees the overflow whether the exception reaches
    // it or qpdf only reports failure.
    void write(unsigned char const* daten, size_t laenge) override {
        if (static_cast<qsizetype>(laenge) > m_grenze - m_ziel.size()) {
            ueberlauf = true;
            throw std::length_error("zu groß");
        }
        m_ziel.append(reinterpret_cast<const char*>(daten), static_cast<qsizetype>(laenge));
    }
    // Nothing is buffered, so there is nothing to flush.
    void finish() override {}
    bool ueberlauf = false;

private:
    QByteArray& m_ziel;
    qsizetype m_grenze;
};

// Example: a root "CreditNote" goes to the UBL reader with the label "UBL CreditNote"; any other
// unknown root yields an error quoting at most 60 characters of its name.
ERechnungGelesen ausXml(const QByteArray& daten) {
    ERechnungGelesen g;
    XmlGelesen x = xmlLesen(daten);
    if (!x.wurzel) {
        g.fehler = x.fehler;
        return g;
    }
    const XmlKnoten& w = *x.wurzel;
    if (w.name == QStringLiteral("CrossIndustryInvoice")) {
        g.rechnung = ciiLesen(w);
        g.syntax = QStringLiteral("UN/CEFACT CII");
        g.pruefsyntax = Pruefsyntax::Cii;
    } else if (w.name == QStringLiteral("Invoice") || w.name == QStringLiteral("CreditNote")) {
        g.rechnung = ublLesen(w);
        g.syntax = QStringLiteral("UBL ") + w.name;
        g.pruefsyntax = Pruefsyntax::Ubl;
    } else {
        g.fehler =
            QStringLiteral("Die Datei ist keine E-Rechnung: Das XML-Dokument ist weder eine UBL-Rechnung "
                           "noch eine CII-Rechnung (es beginnt mit „%1“).")
                .arg(w.name.left(60));
    }
    return g;
}

/// " " and the classic number with its text for a failed read, or "" when there is no such text.
QString grund(const QFileDevice& datei) {
    const QString text = fehler_code(fehlerNummerAus(datei)).trimmed();
    if (text.isEmpty()) return text;
    return QStringLiteral(" ") + text;
}

// The marker may follow up to 1019 bytes of leading junk, not just sit at offset 0.
bool istPdf(const QByteArray& daten) {
    return daten.left(1024).contains("%PDF-");
}

} // namespace

EingebetteteRechnung eingebetteteRechnung(const QByteArray& pdf) {
    EingebetteteRechnung e;
    // Refused before qpdf parses anything; the message shows the limit in MB, here 64.
    if (pdf.size() > erechnungsgrenzen::PdfBytes) {
        e.fehler = QStringLiteral("Die PDF-Datei ist größer als %1 MB.")
                       .arg(erechnungsgrenzen::PdfBytes / (1024 * 1024));
        return e;
    }
    try {
        QPDF q;
        q.setSuppressWarnings(true);
        q.processMemoryFile("Rechnung", pdf.constData(), static_cast<size_t>(pdf.size()));
        QPDFEmbeddedFileDocumentHelper anhaenge(q);
        const auto dateien = anhaenge.getEmbeddedFiles();
        // The outer loop runs over the wanted names and the inner loop over attachments, so
        // priority comes from the name list, not from the attachment order. Either the file name
        // in the spec or the name-tree key may match, case-insensitively: "Factur-X.XML" counts.
        for (const QString& gesucht : rechnungsnamen()) {
            for (const auto& [schluessel, spez] : dateien) {
                const QString name = QString::fromStdString(spez->getFilename());
                const QString alternativ = QString::fromStdString(schluessel);
                if (name.compare(gesucht, Qt::CaseInsensitive) != 0 &&
                    alternativ.compare(gesucht, Qt::CaseInsensitive) != 0)
                    continue;
                QPDFObjectHandle strom = spez->getEmbeddedFileStream();
                // A matching entry without a stream is skipped, and the search goes on.
                if (!strom.isStream()) continue;
                QByteArray xml;
                Begrenzt ziel(xml, xmlgrenzen::Bytes);
                bool gelungen = false;
                try {
                    // Generalized decoding unpacks the usual filters such as Flate; the call
                    // returns false when the data cannot be decoded.
                    gelungen = strom.pipeStreamData(&ziel, nullptr, 0, qpdf_dl_generalized, true);
                } catch (const std::length_error&) {
                    ziel.ueberlauf = true;
                }
                // Checked before `gelungen`, so a stream cut off at the limit is reported as too
                // large, not as damaged.
                if (ziel.ueberlauf) {
                    e.fehler = QStringLiteral("Die eingebettete Rechnung „%1“ ist größer als %2 MB.")
                                   .arg(name)
                                   .arg(xmlgrenzen::Bytes / (1024 * 1024));
                    return e;
                }
                if (!gelungen) {
                    e.fehler = QStringLiteral("Die eingebettete Rechnung „%1“ ist beschädigt.").arg(name);
                    return e;
                }
                e.xml = xml;
                // The spec's file name may be empty; the name-tree key then names the invoice.
                e.name = name.isEmpty() ? alternativ : name;
                return e;
            }
        }
        // Reached only when no attachment matched any of the names.
        e.fehler =
            QStringLiteral("Die PDF-Datei enthält keine E-Rechnung (keine eingebettete Datei „factur-x.xml“, "
                           "„zugferd-invoice.xml“ oder „xrechnung.xml“).");
    } catch (const std::exception&) {
        // qpdf throws on a malformed PDF; every such exception ends here.
        e.fehler = QStringLiteral("Die PDF-Datei ist beschädigt und lässt sich nicht lesen.");
    }
    return e;
}

ERechnungGelesen erechnungLesen(const QByteArray& daten) {
    if (!istPdf(daten)) return ausXml(daten);
    const EingebetteteRechnung e = eingebetteteRechnung(daten);
    if (!e.fehler.isEmpty()) return {std::nullopt, {}, e.fehler};
    ERechnungGelesen g = ausXml(e.xml);
    // An XML error inside a PDF is prefixed with the embedded file's name.
    if (!g.rechnung) {
        g.fehler =
            QStringLiteral("Die in der PDF-Datei eingebettete Rechnung „%1“ lässt sich nicht lesen: %2")
                .arg(e.name, g.fehler);
        return g;
    }
    // Example: "UN/CEFACT CII in PDF (factur-x.xml)".
    g.syntax += QStringLiteral(" in PDF (%1)").arg(e.name);
    return g;
}

ERechnungGelesen erechnungsdateiLesen(const QString& pfad) {
    // Qt's own error texts are English: the reason is given in German, by the classic number and
    // its text where there is one.
    const QFileInfo info(pfad);
    if (!info.exists()) return {std::nullopt, {}, QStringLiteral("Die Datei %1 gibt es nicht.").arg(pfad)};
    if (info.isDir()) return {std::nullopt, {}, QStringLiteral("%1 ist ein Ordner, keine Datei.").arg(pfad)};
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return {std::nullopt,
                {},
                QStringLiteral("Die Datei %1 lässt sich nicht öffnen.%2").arg(pfad, grund(f))};
    // The type is not known yet, so the larger of the PDF and XML limits applies.
    const qsizetype grenze = std::max(erechnungsgrenzen::PdfBytes, xmlgrenzen::Bytes);
    if (f.size() > grenze)
        return {std::nullopt,
                {},
                QStringLiteral("Die Datei %1 ist zu groß für eine E-Rechnung (mehr als %2 MB).")
                    .arg(pfad)
                    .arg(grenze / (1024 * 1024))};
    const QByteArray daten = f.read(grenze + 1);
    if (f.error() != QFileDevice::NoError)
        return {std::nullopt,
                {},
                QStringLiteral("Die Datei %1 lässt sich nicht lesen.%2").arg(pfad, grund(f))};
    // A readable but empty file gets its own message instead of an XML parse error.
    if (daten.isEmpty()) return {std::nullopt, {}, QStringLiteral("Die Datei %1 ist leer.").arg(pfad)};
    ERechnungGelesen g = erechnungLesen(daten);
    return g;
}
