// ZUGFeRD: the PDF/A-1b of the printed invoice turned into a PDF/A-3b carrying factur-x.xml, read
// back with poppler-utils and qpdf.
#include "einvoice/zugferd.h"
#include "pdfwerkzeuge.h"
#include "printing/pdfausgabe.h"
#include "testdateien.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtTest>

namespace pw = pdfwerkzeuge;

namespace {
// The title and author are written into the PDF/A-1b's document information and read back from the
// result by metadaten_pdfa3, so they show whether the conversion carries that information over.
const QString Titel = QStringLiteral("Rechnung 2026-0815");
const QString Autor = QStringLiteral("Werkzeug Müller & Söhne GmbH");
// This is the braced namespace prefix of the keys in the map that pw::pdfaMetadaten returns.
// Appending a property name, as in NsFx + "Version", gives the key of one fx property.
const QString NsFx = QStringLiteral("{urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#}");

// Builds the printed invoice as a PDF/A-1b through pdfErzeugen, with the shared Titel and Autor.
// The three different font settings are what pruefungen later expects to find as three embedded
// fonts, both before and after the conversion.
QByteArray rechnungsPdf() {
    return pdfErzeugen(
        [](Seite& s) {
            s.setSchrift({QStringLiteral("Times New Roman"), 24.0});
            s.zeile(QStringLiteral("Werkzeug Müller GmbH"));
            s.setSchrift({QStringLiteral("Courier New"), 10.0, true});
            s.zeile(QStringLiteral("Rechnung Nr. :2026-0815"));
            s.setSchrift({QStringLiteral("Courier New"), 8.0});
            s.zeile(QStringLiteral("RECHNUNGSBETRAG =    516,53 EUR"));
            s.dokumentEnde();
        },
        Titel, Autor);
}

/// A PDF without an output intent: plain Qt output, not PDF/A.
QByteArray einfachesPdf() {
    QByteArray roh;
    QBuffer puffer(&roh);
    puffer.open(QIODevice::WriteOnly);
    {
        // The inner scope destroys m before w, so painting ends first and the writer then finishes
        // the file into roh. Returning earlier would hand back an incomplete PDF.
        QPdfWriter w(&puffer);
        QPainter m(&w);
        m.drawText(100, 100, QStringLiteral("Hallo"));
    }
    return roh;
}
} // namespace

// Every slot except fehler reads the single converted file m_a3, which initTestCase builds once.
// fehler builds its own inputs through fehler_data.
class TstZugferd : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void eingebettete_rechnung();
    void metadaten_pdfa3();
    void pdf_objekte();
    void pruefungen();
    void fehler_data();
    void fehler();

private:
    // Holds a1.pdf, zugferd.pdf, the unpacked XML and the inputs made for the encrypted-PDF row,
    // and removes them all together when the test object is destroyed.
    QTemporaryDir m_dir;
    QByteArray m_xml;
    QString m_a1; ///< the PDF/A-1b handed in
    QString m_a3; ///< the result
};

// If any step here fails, QtTest runs none of the other slots. Those slots all depend on m_a3,
// which exists only after a successful conversion, and on m_xml, which is needed for the byte
// comparisons.
void TstZugferd::initTestCase() {
    PDFWERKZEUGE_NOETIG("pdfdetach", "pdfinfo", "pdffonts", "pdftotext", "qpdf");
    m_xml = testdateien::lesen(QStringLiteral(KONTORIX_TESTDATEN "/einvoice/daten/rechnung-cii.xml"));
    // Guards against an empty or truncated fixture. Such a file would make the byte comparisons
    // later in the test meaningless.
    QVERIFY(m_xml.size() > 1000);
    const QByteArray a1 = rechnungsPdf();
    m_a1 = m_dir.filePath(QStringLiteral("a1.pdf"));
    QVERIFY(testdateien::schreiben(m_a1, a1));
    const ZugferdPdf z = zugferdErzeugen(a1, m_xml);
    // An empty fehler marks success. Only then is z.pdf written as the file that the other slots
    // inspect.
    QCOMPARE(z.fehler, QString());
    m_a3 = m_dir.filePath(QStringLiteral("zugferd.pdf"));
    QVERIFY(testdateien::schreiben(m_a3, z.pdf));
}

void TstZugferd::eingebettete_rechnung() {
    const pw::Lauf liste = pw::lauf(QStringLiteral("pdfdetach"), {QStringLiteral("-list"), m_a3});
    QVERIFY(liste.ok());
    // There must be exactly one attachment, and it must be named factur-x.xml.
    QCOMPARE(liste.text(), QStringLiteral("1 embedded files\n1: factur-x.xml\n"));
    const QString ziel = m_dir.filePath(QStringLiteral("ausgepackt.xml"));
    QVERIFY(pw::lauf(QStringLiteral("pdfdetach"),
                     {QStringLiteral("-save"), QStringLiteral("1"), QStringLiteral("-o"), ziel, m_a3})
                .ok());
    // The embedded stream must unpack to exactly the bytes handed to zugferdErzeugen, with no
    // change of encoding or line ends.
    QCOMPARE(testdateien::lesen(ziel), m_xml);
}

void TstZugferd::metadaten_pdfa3() {
    // PDF/A-3 builds on PDF 1.7, so the version of the PDF/A-1b input has to be raised in the
    // result.
    QCOMPARE(pw::info(m_a3, QStringLiteral("PDF version")), QStringLiteral("1.7"));
    QCOMPARE(pw::info(m_a3, QStringLiteral("Title")), Titel);
    QCOMPARE(pw::info(m_a3, QStringLiteral("Author")), Autor);
    QCOMPARE(pw::info(m_a3, QStringLiteral("Pages")), QStringLiteral("1"));
    // The document was made when the PDF/A-1b was made; the conversion changes it.
    QCOMPARE(pw::info(m_a3, QStringLiteral("CreationDate")), pw::info(m_a1, QStringLiteral("CreationDate")));

    const QMultiMap<QString, QString> xmp = pw::pdfaMetadaten(m_a3, 3);
    // pdfaMetadaten can record a failure by itself. Returning here stops the checks below from
    // running against an empty or partial map.
    if (QTest::currentTestFailed()) return;
    // values() returns a list, so a property written twice would fail this check just as a wrong
    // value would.
    QCOMPARE(xmp.values(NsFx + QStringLiteral("DocumentType")), QStringList{"INVOICE"});
    QCOMPARE(xmp.values(NsFx + QStringLiteral("DocumentFileName")), QStringList{"factur-x.xml"});
    QCOMPARE(xmp.values(NsFx + QStringLiteral("Version")), QStringList{"1.0"});
    QCOMPARE(xmp.values(NsFx + QStringLiteral("ConformanceLevel")), QStringList{"EN 16931"});
    // The extension schema describes exactly the fx properties in use.
    QCOMPARE(xmp.values(QStringLiteral("{http://www.aiim.org/pdfa/ns/schema#}namespaceURI")),
             QStringList{"urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#"});
    QCOMPARE(xmp.values(QStringLiteral("{http://www.aiim.org/pdfa/ns/schema#}prefix")), QStringList{"fx"});
    // QMultiMap::values returns the most recently inserted value first. Sorting makes the check
    // independent of the order in which the schema lists its properties.
    QStringList namen = xmp.values(QStringLiteral("{http://www.aiim.org/pdfa/ns/property#}name"));
    namen.sort();
    QCOMPARE(namen, (QStringList{"ConformanceLevel", "DocumentFileName", "DocumentType", "Version"}));
    QCOMPARE(xmp.values(QStringLiteral("{http://www.aiim.org/pdfa/ns/property#}valueType")),
             (QStringList{"Text", "Text", "Text", "Text"}));
}

void TstZugferd::pdf_objekte() {
    const pw::Objekte o(m_a3);
    QVERIFY(o.ok());
    const QJsonObject katalog = o.katalog();
    // The catalog's associated-files array must hold one entry, the attached invoice.
    const QJsonArray af = katalog.value(QStringLiteral("/AF")).toArray();
    QCOMPARE(af.size(), 1);
    const QJsonArray namen =
        o.dict(o.dict(katalog.value(QStringLiteral("/Names"))).value(QStringLiteral("/EmbeddedFiles")))
            .value(QStringLiteral("/Names"))
            .toArray();
    // A name tree's /Names array alternates keys and values, so two entries mean one key and its
    // file specification. The "u:" prefix marks a text string in the JSON form that pw::Objekte
    // reads.
    QCOMPARE(namen.size(), 2);
    QCOMPARE(namen.at(0).toString(), QStringLiteral("u:factur-x.xml"));
    // Name tree and AF array point at the same file specification.
    QCOMPARE(namen.at(1), af.at(0));

    const QJsonObject spez = o.dict(af.at(0));
    QCOMPARE(spez.value(QStringLiteral("/Type")).toString(), QStringLiteral("/Filespec"));
    QCOMPARE(spez.value(QStringLiteral("/F")).toString(), QStringLiteral("u:factur-x.xml"));
    QCOMPARE(spez.value(QStringLiteral("/UF")).toString(), QStringLiteral("u:factur-x.xml"));
    QCOMPARE(spez.value(QStringLiteral("/AFRelationship")).toString(), QStringLiteral("/Alternative"));
    // A bare "u:" already has 2 characters, so a size above 2 requires at least one character of
    // description.
    QVERIFY(spez.value(QStringLiteral("/Desc")).toString().size() > 2);

    const QJsonObject datei = o.dict(o.dict(spez.value(QStringLiteral("/EF"))).value(QStringLiteral("/F")));
    QCOMPARE(datei.value(QStringLiteral("/Type")).toString(), QStringLiteral("/EmbeddedFile"));
    QCOMPARE(datei.value(QStringLiteral("/Subtype")).toString(), QStringLiteral("/text/xml"));
    const QJsonObject params = o.dict(datei.value(QStringLiteral("/Params")));
    // /Size must equal the length of the XML in bytes, not the length of the compressed stream.
    QCOMPARE(params.value(QStringLiteral("/Size")).toInteger(), qint64(m_xml.size()));
    // Requires a date string with the "D:" marker and a year in the 2000s.
    QVERIFY(params.value(QStringLiteral("/ModDate")).toString().startsWith(QStringLiteral("u:D:20")));

    // The output intent of the PDF/A-1b stays, and the metadata stream stays readable without a filter.
    const QJsonArray absichten = katalog.value(QStringLiteral("/OutputIntents")).toArray();
    QCOMPARE(absichten.size(), 1);
    // /N in the ICC profile stream gives the number of colour components. Finding it shows that
    // the profile itself was carried along, not just a reference to it.
    QVERIFY(o.dict(o.dict(absichten.at(0)).value(QStringLiteral("/DestOutputProfile")))
                .contains(QStringLiteral("/N")));
    QVERIFY(!o.dict(katalog.value(QStringLiteral("/Metadata"))).contains(QStringLiteral("/Filter")));
    // In the file the slash of the MIME type is escaped inside the name.
    QVERIFY(testdateien::lesen(m_a3).toLower().contains("/subtype /text#2fxml"));
}

void TstZugferd::pruefungen() {
    const pw::Lauf pruefung = pw::lauf(QStringLiteral("qpdf"), {QStringLiteral("--check"), m_a3});
    // qpdf --check can exit successfully and still print warnings, so its output is searched for
    // WARNING and its error output must be empty. Both outputs are shown if the check fails.
    QVERIFY2(pruefung.ok() && !pruefung.aus.contains("WARNING") && pruefung.fehler.isEmpty(),
             QByteArray(pruefung.aus + pruefung.fehler));

    const QList<QPair<QString, QString>> vorher = pw::schriften(m_a1);
    const QList<QPair<QString, QString>> nachher = pw::schriften(m_a3);
    // The font list must be identical before and after the conversion: the same three fonts, each
    // reported as embedded.
    QCOMPARE(nachher, vorher);
    QCOMPARE(nachher.size(), 3);
    for (const auto& [name, eingebettet] : nachher)
        QVERIFY2(eingebettet == QStringLiteral("yes"), qPrintable(name));
    // The page text must be unchanged, so the conversion leaves the visible invoice untouched.
    QCOMPARE(pw::seitentexte(m_a3), pw::seitentexte(m_a1));
}

void TstZugferd::fehler_data() {
    QTest::addColumn<QByteArray>("pdf");
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("meldung");
    const QString kaputt = QStringLiteral("Die PDF-Datei der Rechnung ist beschädigt oder keine PDF-Datei.");
    const QString keinXml = QStringLiteral("Die XML-Rechnung ist leer oder nicht wohlgeformt.");
    const QByteArray pdf = rechnungsPdf();
    const QByteArray xml("<a><b/></a>");
    QTest::newRow("kein PDF") << QByteArray("Hallo Welt") << xml << kaputt;
    QTest::newRow("leeres PDF") << QByteArray() << xml << kaputt;
    // Half of a valid PDF keeps the header but loses the end of the file. It is expected to be
    // reported as damaged, not as non-PDF/A.
    QTest::newRow("abgeschnittenes PDF") << pdf.left(pdf.size() / 2) << xml << kaputt;
    // einfachesPdf is readable but has no output intent, so it must get the non-PDF/A message
    // rather than the damaged-file message.
    QTest::newRow("PDF ohne PDF/A") << einfachesPdf() << xml
                                    << QStringLiteral("Die PDF-Datei der Rechnung ist keine PDF/A-Datei.");
    const QString ein = m_dir.filePath(QStringLiteral("offen.pdf")),
                  aus = m_dir.filePath(QStringLiteral("zu.pdf"));
    QVERIFY(testdateien::schreiben(ein, pdf));
    // In qpdf --encrypt, the arguments are user password, owner password and key length. An empty
    // user password leaves the file openable, and the row expects it to be refused as non-PDF/A.
    QVERIFY(
        pw::lauf(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), QString(), QStringLiteral("geheim"),
                                          QStringLiteral("256"), QStringLiteral("--"), ein, aus})
            .ok());
    QTest::newRow("verschlüsseltes PDF")
        << testdateien::lesen(aus) << xml
        << QStringLiteral("Die PDF-Datei der Rechnung ist keine PDF/A-Datei.");
    // An empty document, mismatched tags and text that is not XML at all must all give the same
    // XML message.
    QTest::newRow("leeres XML") << pdf << QByteArray() << keinXml;
    QTest::newRow("XML nicht wohlgeformt") << pdf << QByteArray("<a><b></a>") << keinXml;
    QTest::newRow("kein XML") << pdf << QByteArray("%PDF-1.4 Text") << keinXml;
}

void TstZugferd::fehler() {
    QFETCH(QByteArray, pdf);
    QFETCH(QByteArray, xml);
    QFETCH(QString, meldung);
    const ZugferdPdf z = zugferdErzeugen(pdf, xml);
    QCOMPARE(z.fehler, meldung);
    // A failure must never come with output, so a caller cannot take a partial PDF together with
    // an error message.
    QVERIFY(z.pdf.isEmpty());
}

QTEST_MAIN(TstZugferd)
#include "tst_zugferd.moc"
