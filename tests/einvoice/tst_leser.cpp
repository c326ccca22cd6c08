// The e-invoice readers against hostile and broken input: nothing outside the file is fetched, a
// DTD or entity is refused, size and depth are limited, and no input makes a reader or the check
// crash (random bytes, every truncation, flipped bytes, for XML and PDF).

// qpdf 11 hands out std::shared_ptr; the old PointerHolder type is not used here.
#define POINTERHOLDER_TRANSITION 4

#include "einvoice/abbildung.h"
#include "einvoice/cii.h"
#include "einvoice/leser.h"
#include "einvoice/pruefung.h"
#include "einvoice/ubl.h"
#include "einvoice/xmlbaum.h"
#include "einvoice/zugferd.h"
#include "erechnungsfall.h"
#include "printing/pdfausgabe.h"
#include "testdateien.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEFStreamObjectHelper.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

using namespace erechnungsfall;

namespace {

// Builds one sample invoice and a plain one-page PDF. It passes them and variants of them to
// erechnungLesen, and each test checks that the reader returns either an invoice or a German
// reason. musterRechnung feeds the CII, UBL and ZUGFeRD writers, and pdfMitAnhang uses qpdf to
// embed any bytes under any file name. feindlich and pdf compare only the start of each error
// text, row by row. grenzen reads input just inside the limits. The bulk tests route every input
// through lesenUndPruefen, which also runs the rule check on whatever was read.
ERechnung musterRechnung() {
    // The same two lines at 19 % and 7 % that tst_regeln uses as its valid basis, written with
    // German decimal commas.
    const Beleg b =
        beleg({{"Montage", "6,00", "65,00", "19,00"}, {"Fachbuch", "2,00", "24,50", "7,00"}}, false);
    // Dereferencing the result requires the mapper to accept this sample. Every test that starts
    // from musterRechnung depends on that.
    return *erechnungErstellen(b, verkaeufer(), kaeufer());
}

// Serves as the carrier PDF for ZUGFeRD output and for embedded files, and on its own as the row
// for a PDF without any e-invoice.
QByteArray einfachesPdfA() {
    return pdfErzeugen(
        [](Seite& s) {
            s.setSchrift({QStringLiteral("Courier New"), 10.0});
            s.zeile(QStringLiteral("Rechnung"));
            s.dokumentEnde();
        },
        QStringLiteral("Rechnung"), QStringLiteral("Kontorix"));
}

/// A PDF carrying `inhalt` as an embedded file named `name` (qpdf compresses the stream).
QByteArray pdfMitAnhang(const QByteArray& inhalt, const std::string& name) {
    // The attachment is added to a freshly made PDF, so only the embedded file differs between
    // rows.
    const QByteArray basis = einfachesPdfA();
    QPDF pdf;
    // The first argument is only the description qpdf uses in its messages, not a file that is
    // read.
    pdf.processMemoryFile("basis", basis.constData(), static_cast<size_t>(basis.size()));
    // The std::string is built with an explicit length, so bytes of any value, zero included,
    // reach the stream unchanged.
    QPDFEFStreamObjectHelper datei = QPDFEFStreamObjectHelper::createEFStream(
        pdf, std::string(inhalt.constData(), static_cast<size_t>(inhalt.size())));
    QPDFFileSpecObjectHelper spez = QPDFFileSpecObjectHelper::createFileSpec(pdf, name, datei);
    // Registers the file spec under `name` in the document's embedded-file tree, replacing any
    // file of the same name.
    QPDFEmbeddedFileDocumentHelper(pdf).replaceEmbeddedFile(name, spez);
    QPDFWriter w(pdf);
    w.setOutputMemory();
    // Compressed streams let the 40 MB row stay a few kilobytes on disk, so the reader must judge
    // the unpacked size.
    w.setCompressStreams(true);
    w.write();
    const std::shared_ptr<Buffer> b = w.getBufferSharedPointer();
    // The bytes are copied out of qpdf's buffer, which goes away when b leaves scope.
    return QByteArray(reinterpret_cast<const char*>(b->getBuffer()), static_cast<qsizetype>(b->getSize()));
}

/// Reads and, when something was read, checks: neither may crash.
void lesenUndPruefen(const QByteArray& daten) {
    // Mass tests call this for every input and ignore which branch is taken; either outcome passes
    // as long as nothing crashes.
    const ERechnungGelesen g = erechnungLesen(daten);
    if (g.rechnung) {
        const std::vector<Befund> befunde = regelnPruefen(*g.rechnung);
        // Even a badly broken invoice that was read must get a verdict text from urteil over its
        // findings.
        QVERIFY(!urteil(befunde).isEmpty());
    } else {
        // Without an invoice the reader must give a reason; an empty error text fails the test.
        QVERIFY(!g.fehler.isEmpty());
    }
}

} // namespace

class TstLeser : public QObject {
    Q_OBJECT

private slots:
    void feindlich_data();
    void feindlich();
    void pdf_data();
    void pdf();
    void grenzen();
    void dateien();
    void zufall();
    void abgeschnitten();
    void gestoert();
};

void TstLeser::feindlich_data() {
    QTest::addColumn<QByteArray>("daten");
    QTest::addColumn<QString>("meldung"); ///< the start of the German message

    // The sample written as CII with the writer's default profile, used both for the XXE body and
    // for the truncation row.
    const QByteArray cii = ciiSchreiben(musterRechnung());
    // Everything from the root start tag on, i.e. the XML declaration removed, so a new
    // declaration and DOCTYPE can be put in front.
    const QByteArray koerper = cii.mid(cii.indexOf("<rsm:CrossIndustryInvoice"));
    // The entity reference sits in the first ram:ID, and the document is closed right after it.
    // The DTD must be refused before &x; could be resolved.
    QTest::newRow("externe Entität (XXE)")
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n") +
               koerper.left(koerper.indexOf("<ram:ID>")) +
               "<ram:ID>&x;</ram:ID></rsm:ExchangedDocument></rsm:CrossIndustryInvoice>"
        << "Die XML-Datei enthält eine Dokumenttypdefinition (DTD)";
    // Each entity l1…l9 repeats the one below it ten times. l9 therefore expands to 10^9 copies of
    // "lol", 3 × 10^9 characters from a few hundred bytes.
    QByteArray lachen = "<?xml version=\"1.0\"?>\n<!DOCTYPE lol [\n<!ENTITY l0 \"lol\">\n";
    for (int i = 1; i < 10; ++i)
        lachen += QStringLiteral("<!ENTITY l%1 \"&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;\">\n")
                      .arg(i)
                      .arg(i - 1)
                      .toLatin1();
    lachen += "]>\n<Invoice>&l9;</Invoice>";
    QTest::newRow("Milliarde Lacher") << lachen << "Die XML-Datei enthält eine Dokumenttypdefinition (DTD)";
    // The host ends in .invalid, which never resolves, so the expected refusal comes from the
    // DOCTYPE itself and not from a failed download.
    QTest::newRow("externe DTD") << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE Invoice SYSTEM "
                                               "\"http://example.invalid/x.dtd\">\n<Invoice/>")
                                 << "Die XML-Datei enthält eine Dokumenttypdefinition (DTD)";
    // &nbsp; is not one of the five entities XML predefines and no DTD declares it, so the error
    // is about well-formedness, not a DTD.
    QTest::newRow("unbekannte Entität")
        << QByteArray("<Invoice><ID>&nbsp;</ID></Invoice>") << "Die Datei ist kein wohlgeformtes XML";
    // 100000 open tags and no end tags. The depth message must win over the missing end tags, so
    // the depth limit has to stop the parser first.
    QByteArray tief;
    for (int i = 0; i < 100000; ++i)
        tief += "<a>";
    QTest::newRow("100000 Ebenen") << tief << "Die XML-Datei ist tiefer als 64 Ebenen verschachtelt.";
    // 1,100,000 empty elements of 4 bytes each are about 4.4 MB. That is far below the 32 MB size
    // limit, so the element count is what must trip.
    QByteArray breit = "<Invoice>";
    for (int i = 0; i < 1100000; ++i)
        breit += "<a/>";
    breit += "</Invoice>";
    QTest::newRow("mehr als eine Million Elemente")
        << breit << "Die XML-Datei hat mehr als 1000000 Elemente.";
    // 33 × 1024 × 1024 blanks is one MiB over the limit. The expected message shows that the size
    // is checked before any parsing, since blanks alone are not XML.
    QTest::newRow("33 MB") << QByteArray(33 * 1024 * 1024, ' ') << "Die XML-Datei ist größer als 32 MB.";
    // Empty input counts as malformed XML, not as an unknown format.
    QTest::newRow("leer") << QByteArray() << "Die Datei ist kein wohlgeformtes XML";
    QTest::newRow("Text") << QByteArray("Rechnung Nr. 4711 über 100,00 EUR")
                          << "Die Datei ist kein wohlgeformtes XML";
    // Well-formed XML whose root is neither a UBL invoice nor a CII invoice.
    QTest::newRow("anderes XML")
        << QByteArray("<?xml version=\"1.0\"?><html><body>Rechnung</body></html>")
        << "Die Datei ist keine E-Rechnung: Das XML-Dokument ist weder eine UBL-Rechnung";
    // Half of the CII ends mid-document. The error must carry a position, so the prefix stops at
    // "(Zeile ".
    QTest::newRow("abgeschnitten") << cii.left(cii.size() / 2)
                                   << "Die Datei ist kein wohlgeformtes XML (Zeile ";
    QTest::newRow("Fehler mit Ort") << QByteArray("<Invoice>\n<ID>1</Id>\n</Invoice>")
                                    << "Die Datei ist kein wohlgeformtes XML (Zeile 2, Spalte ";
    // A second root element after the first is malformed, even though each element alone is fine.
    QTest::newRow("zwei Wurzeln") << QByteArray("<Invoice/><Invoice/>")
                                  << "Die Datei ist kein wohlgeformtes XML";
}

void TstLeser::feindlich() {
    QFETCH(QByteArray, daten);
    QFETCH(QString, meldung);
    // Every row here must fail: no invoice, and an error text that begins with the row's message.
    const ERechnungGelesen g = erechnungLesen(daten);
    QVERIFY(!g.rechnung);
    // startsWith lets the reader append details such as position or cause; the full text is
    // printed if the check fails.
    QVERIFY2(g.fehler.startsWith(meldung), qPrintable(g.fehler));
}

void TstLeser::pdf_data() {
    QTest::addColumn<QByteArray>("pdf");
    QTest::addColumn<QString>("syntax");
    QTest::addColumn<QString>("meldung");

    const ERechnung r = musterRechnung();
    // The EN16931 CII profile is the one embedded in the PDF here and in abgeschnitten and
    // gestoert.
    const QByteArray cii = ciiSchreiben(r, CiiProfil::EN16931);
    // An empty meldung marks a row that must be read; syntax names the XML kind and the attachment
    // actually used.
    QTest::newRow("ZUGFeRD von Kontorix")
        << zugferdErzeugen(einfachesPdfA(), cii).pdf << "UN/CEFACT CII in PDF (factur-x.xml)"
        << "";
    // Besides factur-x.xml the reader also looks for this attachment name.
    QTest::newRow("zugferd-invoice.xml")
        << pdfMitAnhang(cii, "zugferd-invoice.xml") << "UN/CEFACT CII in PDF (zugferd-invoice.xml)"
        << "";
    // UBL embedded under xrechnung.xml; the syntax label reports the UBL content together with
    // that file name.
    QTest::newRow("XRechnung UBL als xrechnung.xml")
        << pdfMitAnhang(ublSchreiben(r), "xrechnung.xml") << "UBL Invoice in PDF (xrechnung.xml)"
        << "";
    // The message names factur-x.xml as the attachment that was looked for.
    QTest::newRow("ohne Anhang")
        << einfachesPdfA() << ""
        << "Die PDF-Datei enthält keine E-Rechnung (keine eingebettete Datei „factur-x.xml“";
    // An attachment under an unrelated name does not count as an e-invoice.
    QTest::newRow("anderer Anhang") << pdfMitAnhang("Hallo", "notiz.txt") << ""
                                    << "Die PDF-Datei enthält keine E-Rechnung";
    // The expected attachment name with non-XML content: the XML reader's message follows the name
    // of the attachment.
    QTest::newRow("Anhang kein XML")
        << pdfMitAnhang("kein XML", "factur-x.xml") << ""
        << "Die in der PDF-Datei eingebettete Rechnung „factur-x.xml“ lässt sich nicht lesen: "
           "Die Datei ist kein wohlgeformtes XML";
    // 40 MB of blanks pack into a few kilobytes; unpacked they would pass the limit.
    QTest::newRow("Anhang entpackt zu groß")
        << pdfMitAnhang(QByteArray(40 * 1024 * 1024, ' '), "factur-x.xml") << ""
        << "Die eingebettete Rechnung „factur-x.xml“ ist größer als 32 MB.";
    // Only the common prefix is fixed, so any PDF-level reason for the header-only file passes.
    QTest::newRow("nur Kopf") << QByteArray("%PDF-1.7\n") << ""
                              << "Die PDF-Datei ";
    // 65 MiB plus the header, over the 64 MB PDF limit named in the message.
    QTest::newRow("zu groß") << QByteArray("%PDF-1.7\n") + QByteArray(65 * 1024 * 1024, 'x') << ""
                             << "Die PDF-Datei ist größer als 64 MB.";
}

void TstLeser::pdf() {
    QFETCH(QByteArray, pdf);
    QFETCH(QString, syntax);
    QFETCH(QString, meldung);
    const ERechnungGelesen g = erechnungLesen(pdf);
    // For readable rows the payable amount must equal the sample's, proving the embedded invoice
    // itself was read.
    if (meldung.isEmpty()) {
        QVERIFY2(g.rechnung, qPrintable(g.fehler));
        QCOMPARE(g.syntax, syntax);
        QCOMPARE(g.rechnung->summen.zahlbar, musterRechnung().summen.zahlbar);
    } else {
        QVERIFY(!g.rechnung);
        QVERIFY2(g.fehler.startsWith(meldung), qPrintable(g.fehler));
    }
}

// Root Invoice plus 62 nested a elements makes 63 levels, within the 64 the depth message names.
void TstLeser::grenzen() {
    // Just inside the limits is read.
    QByteArray tief = "<Invoice>";
    for (int i = 0; i < 62; ++i)
        tief += "<a>";
    for (int i = 0; i < 62; ++i)
        tief += "</a>";
    tief += "</Invoice>";
    // xmlLesen is the bare tree reader under erechnungLesen; a null wurzel would mean the limit
    // was hit.
    QVERIFY(xmlLesen(tief).wurzel);
    // Text with entities the XML standard predefines and CDATA is read as written.
    const XmlGelesen g = xmlLesen("<a><b>A &amp; B &lt;C&gt; <![CDATA[<D>]]></b></a>");
    // &amp;, &lt; and &gt; are decoded, the CDATA section is taken literally, and both join into
    // one text of b.
    QVERIFY(g.wurzel);
    QCOMPARE(g.wurzel->kind(u"b")->text, QStringLiteral("A & B <C> <D>"));
}

void TstLeser::dateien() {
    // The directory and the files in it are removed when dir leaves scope.
    QTemporaryDir dir;
    const QString leer = dir.filePath(QStringLiteral("leer.xml"));
    // Writes a file of zero bytes; the reader must call it empty rather than malformed.
    QVERIFY(testdateien::schreiben(leer, {}));
    QCOMPARE(erechnungsdateiLesen(leer).fehler, QStringLiteral("Die Datei %1 ist leer.").arg(leer));
    // This file is never created.
    const QString fehlt = dir.filePath(QStringLiteral("fehlt.xml"));
    // German reasons, not the system's English error texts.
    QCOMPARE(erechnungsdateiLesen(fehlt).fehler, QStringLiteral("Die Datei %1 gibt es nicht.").arg(fehlt));
    // A folder path gets its own message instead of a read error.
    QCOMPARE(erechnungsdateiLesen(dir.path()).fehler,
             QStringLiteral("%1 ist ein Ordner, keine Datei.").arg(dir.path()));
}

void TstLeser::zufall() {
    // The fixed seed gives the same 3000 inputs in every run, so a failure can be reproduced.
    QRandomGenerator z(2501);
    for (int lauf = 0; lauf < 3000; ++lauf) {
        // bounded(1, 2000) excludes the upper bound, so lengths run from 1 to 1999 bytes.
        QByteArray daten(z.bounded(1, 2000), Qt::Uninitialized);
        for (char& c : daten)
            c = static_cast<char>(z.bounded(256));
        // Every third run starts like a CII document and the next like a PDF, so the random bytes
        // reach the deeper XML and PDF paths as well.
        if (lauf % 3 == 1) daten.prepend("<?xml version=\"1.0\"?><rsm:CrossIndustryInvoice xmlns:rsm=\"x\">");
        if (lauf % 3 == 2) daten.prepend("%PDF-1.7\n");
        lesenUndPruefen(daten);
    }
}

void TstLeser::abgeschnitten() {
    const ERechnung r = musterRechnung();
    const QByteArray formen[] = {ciiSchreiben(r), ublSchreiben(r),
                                 zugferdErzeugen(einfachesPdfA(), ciiSchreiben(r, CiiProfil::EN16931)).pdf};
    for (const QByteArray& ganz : formen) {
        // About 400 prefixes per form: a 20,000-byte PDF gives a step of 50 and lengths 0, 50, …,
        // 19,950. The step is at least 1 for short forms.
        const qsizetype schritt = std::max<qsizetype>(1, ganz.size() / 400);
        // n starts at 0, so the empty input is included, and n stays below the size, so the
        // complete file is never tested here.
        for (qsizetype n = 0; n < ganz.size(); n += schritt)
            lesenUndPruefen(ganz.left(n));
    }
}

void TstLeser::gestoert() {
    // Flipped bytes in valid invoices: broken numbers, names and structure.
    QRandomGenerator z(1931);
    // CII, UBL and a ZUGFeRD PDF of the same invoice; each gets 400 damaged copies.
    const ERechnung r = musterRechnung();
    const QByteArray formen[] = {ciiSchreiben(r), ublSchreiben(r),
                                 zugferdErzeugen(einfachesPdfA(), ciiSchreiben(r, CiiProfil::EN16931)).pdf};
    for (const QByteArray& ganz : formen) {
        for (int lauf = 0; lauf < 400; ++lauf) {
            QByteArray d = ganz;
            // 1 + lauf % 8 writes, i.e. 1 to 8 bytes per copy at random positions. A random value
            // may equal the old byte.
            for (int i = 0; i < 1 + lauf % 8; ++i)
                d[z.bounded(d.size())] = static_cast<char>(z.bounded(256));
            lesenUndPruefen(d);
        }
    }
    // Texts where numbers belong.
    QByteArray cii = ciiSchreiben(r);
    // The x turns the payable amount into text that is not a number, without breaking the XML.
    cii.replace("<ram:DuePayableAmount>", "<ram:DuePayableAmount>x");
    const ERechnungGelesen g = erechnungLesen(cii);
    // An unreadable number must not stop the reader: the invoice is returned, the amount is left
    // empty, and exactly one read finding records it.
    QVERIFY(g.rechnung);
    QVERIFY(!g.rechnung->summen.zahlbar);
    QCOMPARE(g.rechnung->lesebefunde.size(), std::size_t(1));
}

QTEST_MAIN(TstLeser)
#include "tst_leser.moc"
