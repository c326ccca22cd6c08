// The readable invoice: the layout of a received e-invoice carries the file's own figures, texts
// from the file cannot become markup, "--anzeigen" writes a PDF that poppler and zbar read back,
// and the window "E-Rechnung ansehen" opens files from the main window and the start screen.

#include "app/ui/ansehenfenster.h"
#include "app/ui/form1.h"
#include "app/ui/programm.h"
#include "app/ui/startform.h"
#include "befehlslauf.h"
#include "einvoice/ansicht.h"
#include "einvoice/leser.h"
#include "einvoice/ui/erechnungansehen.h"
#include "pdfwerkzeuge.h"
#include "testdateien.h"
#include "umgebung.h"

#include <QDir>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextFragment>
#include <QTextImageFormat>

namespace {

// Builds the path of a file in the e-invoice data folder below KONTORIX_TESTDATEN. The name is
// read as UTF-8, so a name with umlauts would still join correctly.
QString daten(const char* name) {
    return QStringLiteral(KONTORIX_TESTDATEN "/einvoice/daten/") + QString::fromUtf8(name);
}

// Holds what one read file gives the view: the parsed invoice, the findings of the rule check, and
// the syntax text that erechnungsansicht takes as its third argument.
struct Gelesen {
    ERechnung r;
    std::vector<Befund> befunde;
    QString syntax;
};

// Reads the file and checks it with the syntax the reader reported. A file that cannot be read
// ends the whole run through qFatal, printing the path and the reader's error, because every later
// step needs an invoice. The invoice is copied out of the result, so a test can change its fields
// afterwards.
Gelesen lesen(const QString& pfad) {
    const ERechnungGelesen g = erechnungsdateiLesen(pfad);
    if (!g.rechnung) qFatal("%s: %s", qPrintable(pfad), qPrintable(g.fehler));
    return {*g.rechnung, regelnPruefen(*g.rechnung, g.pruefsyntax), g.syntax};
}

/// The document's text as a reader sees it: one line per paragraph, table cell or column (the
/// columns are set with tabs), blanks simplified.
QString sichtbarerText(const ERechnungsansicht& a) {
    // The view is laid out as a document first, so the text is what that document holds, not the
    // view's raw strings.
    ERechnungsdokument d(a);
    QStringList zeilen;
    // Tabs count as line ends as well, so each column of a tab-set row lands on its own line. The
    // pattern is built once per process.
    static const QRegularExpression zeilenende(QStringLiteral("[\n\t]"));
    // Lines that are empty after simplification are dropped and the rest are simplified. A caption
    // and its value then become two consecutive lines, such as "Rechnungsdatum" then "20.11.2025",
    // whatever spacing the layout used.
    for (const QString& z : d.toPlainText().split(zeilenende))
        if (!z.simplified().isEmpty()) zeilen << z.simplified();
    return zeilen.join(QLatin1Char('\n'));
}

/// Whether any text of the document is a link.
bool hatVerweis(const QTextDocument& d) {
    // Walks every block and every fragment and returns at the first anchor. An empty document
    // gives false.
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (const QTextFragment f = it.fragment(); f.isValid() && f.charFormat().isAnchor()) return true;
    return false;
}

/// Names of every picture the document would draw.
QStringList bilder(const QTextDocument& d) {
    // Adds one name per image fragment, so a picture drawn twice would appear twice. A one-element
    // list therefore means exactly one picture.
    QStringList namen;
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (const QTextFragment f = it.fragment(); f.isValid() && f.charFormat().isImageFormat())
                namen << f.charFormat().toImageFormat().name();
    return namen;
}

/// Dropping `pfad` on `w` as a file manager does.
void fallenLassen(QWidget* w, const QString& pfad) {
    // The mime data carries one local file URL. It lives on the stack until both events are done,
    // since sendEvent delivers synchronously.
    QMimeData m;
    m.setUrls({QUrl::fromLocalFile(pfad)});
    // The drag-enter comes first and must be accepted, as with a real file manager; a widget that
    // rejects it would never see the drop.
    QDragEnterEvent betreten(QPoint(5, 5), Qt::CopyAction, &m, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &betreten);
    QVERIFY(betreten.isAccepted());
    // The drop uses the same point, action and data as the drag-enter.
    QDropEvent fallen(QPointF(5, 5), Qt::CopyAction, &m, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &fallen);
}

} // namespace

// Each private slot is a Qt Test function. A slot ending in _data supplies the rows for the slot
// of the same name, which QTest then runs once per row.
class TstAnsicht : public QObject {
    Q_OBJECT
private slots:
    void inhalt_data();
    void inhalt();
    void giroCodeNurZumBezahlen_data();
    void giroCodeNurZumBezahlen();
    void fremdeTexteBleibenText();
    void fehlerhafteRechnung();
    void jedeGeleseneRechnungLaesstSichZeigen();
    void anzeigenBefehl();
    void anzeigenZiele();
    void fenster();
    void oeffnenAusHauptfensterUndStart();
};

void TstAnsicht::inhalt_data() {
    QTest::addColumn<QString>("datei");
    // In the first row the totals agree with each other: 889,15 − 20,00 + 35,00 = 904,15 net;
    // 904,15 + 168,20 tax = 1.072,35 gross; less 100,00 already paid gives 972,35. The tax lines
    // add up as well: 874,25 + 29,90 = 904,15 and 166,11 + 2,09 = 168,20.
    QTest::addColumn<QStringList>("erwartet");
    // Each entry is one line of the page, or a caption and its value on consecutive lines; the
    // figures are those written in the files, in German notation.
    QTest::newRow("abschläge, zuschläge, skonto, anhang")
        << daten("abschlaege-zuschlaege-cii.xml")
        << QStringList{
               "Formal in Ordnung",
               "Rechnung FL-2025-0815",
               "Rechnungsdatum\n20.11.2025",
               "Fällig am\n20.12.2025",
               "Leistungszeitraum\n03.11.2025 bis 14.11.2025",
               "Käuferreferenz / Leitweg-ID\n04011000-12345-03",
               "Bestellung\nB-2025-117",
               "Vertrag\nRV-2024-09",
               "Projekt\nP-Sanierung-7",
               "Fliesenleger Muster GmbH",
               "Kachelweg 3\n80331 München",
               "USt-IdNr.\nDE987654321",
               "Registernummer\nHRB 4711",
               "Ansprechpartner\nMax Muster",
               "Telefon\n+49 89 123456",
               "E-Mail\nbuero@fliesen-muster.example",
               "Landratsamt Musterkreis",
               "Amtsplatz 1\n85221 Dachau",
               "Schule am Berg",
               "12,5\nQuadratmeter",
               "75\nKilogramm",
               "6,5\nStunde",
               "2\nStück",
               "461,25",
               "60,00",
               "338,00",
               "29,90",
               "Abschlag: Treuerabatt (95)\nS 19 %\n−20,00",
               "Zuschlag: Entsorgung Altfliesen (AAE)\nS 19 %\n35,00",
               "Summe der Positionen\n889,15 EUR",
               "Abschläge\n20,00 EUR",
               "Zuschläge\n35,00 EUR",
               "Gesamtbetrag netto\n904,15 EUR",
               "Umsatzsteuer\n168,20 EUR",
               "Gesamtbetrag brutto\n1.072,35 EUR",
               "Bereits gezahlt\n100,00 EUR",
               "Zahlbetrag\n972,35 EUR",
               "19 %\n874,25 EUR\n166,11 EUR",
               "7 %\n29,90 EUR\n2,09 EUR",
               "SEPA-Überweisung (58)",
               "Kontoinhaber\nMuster Factoring AG",
               "IBAN\nDE02 1203 0000 0000 2020 51",
               "BIC\nBYLADEM1001",
               "Verwendungszweck\nFL-2025-0815",
               "Zahlungsempfänger\nMuster Factoring AG",
               "Zahlungsbedingungen\nZahlbar innerhalb von 30 Tagen ohne Abzug.\n2,00 % Skonto bei Zahlung "
               "innerhalb von 10 Tagen",
               "GiroCode: 972,35 EUR mit der Banking-App bezahlen",
               "Vielen Dank für Ihren Auftrag.",
               "Aufmass-1\nAufmaß Bad Obergeschoss\naufmass.csv, text/csv, 22 Bytes",
               "Lieferschein-88\nLieferschein im Netz\nVerweis (nicht geladen): "
               "https://fliesen-muster.example/belege/88",
           };
    // The UBL credit note checks the type line with its code, the reference to the earlier invoice
    // with its date, and a gross total equal to the amount due.
    QTest::newRow("gutschrift") << daten("gutschrift-ubl.xml")
                                << QStringList{
                                       "Gutschrift GS-2025-031",
                                       "Art\nGutschrift (381)",
                                       "Rechnungsdatum\n02.12.2025",
                                       "Käuferreferenz / Leitweg-ID\nEinkauf-Holz-12",
                                       "Bezieht sich auf Rechnung\nR-2025-0999 vom 15.11.2025",
                                       "8,5\nQuadratmeter",
                                       "12\nMeter",
                                       "2,5\nLiter",
                                       "Parkettdielen Eiche, Rücknahme",
                                       "Summe der Positionen\n418,10 EUR",
                                       "Gesamtbetrag netto\n433,10 EUR",
                                       "Gesamtbetrag brutto\n514,22 EUR",
                                       "Zahlbetrag\n514,22 EUR",
                                       "Überweisung (30)",
                                       "IBAN\nDE89 3704 0044 0532 0130 00",
                                       "Der Betrag wird innerhalb von 14 Tagen überwiesen.",
                                       "Gutschrift für zurückgenommene Ware.",
                                       "RP-31\nRücknahmeprotokoll",
                                   };
}

// Each expected entry only has to be a substring of the visible text. Because lines are joined
// with newlines, an entry with several lines matches only when its parts stand consecutively and
// in that order. On failure the missing entry and the whole text are printed.
void TstAnsicht::inhalt() {
    QFETCH(QString, datei);
    QFETCH(QStringList, erwartet);
    const Gelesen g = lesen(datei);
    const QString text = sichtbarerText(erechnungsansicht(g.r, g.befunde, g.syntax));
    for (const QString& e : erwartet)
        QVERIFY2(text.contains(e),
                 qPrintable(QStringLiteral("fehlt: ") + e + QStringLiteral("\n---\n") + text));
}

// Each row overrides four fields of the same file: type code, payment means code, currency and
// amount due. cent gives the expected amount of the code in cents, and −1 means no code at all.
void TstAnsicht::giroCodeNurZumBezahlen_data() {
    QTest::addColumn<QString>("datei");
    QTest::addColumn<QString>("art");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("waehrung");
    QTest::addColumn<QString>("zahlbar");
    QTest::addColumn<qint64>("cent");
    const QString f = daten("abschlaege-zuschlaege-cii.xml");
    // The amount due "972.35" in point notation must become 97235 cents.
    QTest::newRow("überweisung") << f << "380"
                                 << "58"
                                 << "EUR"
                                 << "972.35" << qint64(97235);
    // The smallest positive amount, 0.01, still gets a code and becomes 1 cent, here for type 384
    // with means 30.
    QTest::newRow("korrektur") << f << "384"
                               << "30"
                               << "EUR"
                               << "0.01" << qint64(1);
    // Money the supplier pays back, a direct debit, another currency or nothing to pay: no code.
    QTest::newRow("gutschrift") << f << "381"
                                << "58"
                                << "EUR"
                                << "972.35" << qint64(-1);
    QTest::newRow("lastschrift") << f << "380"
                                 << "59"
                                 << "EUR"
                                 << "972.35" << qint64(-1);
    QTest::newRow("franken") << f << "380"
                             << "58"
                             << "CHF"
                             << "972.35" << qint64(-1);
    QTest::newRow("nichts zu zahlen") << f << "380"
                                      << "58"
                                      << "EUR"
                                      << "0.00" << qint64(-1);
}

void TstAnsicht::giroCodeNurZumBezahlen() {
    QFETCH(QString, datei);
    QFETCH(QString, art);
    QFETCH(QString, code);
    QFETCH(QString, waehrung);
    QFETCH(QString, zahlbar);
    QFETCH(qint64, cent);
    // The row's values are written into the read invoice before erechnungGiroCode and
    // erechnungsansicht see it, so the code data, the view and the document are all judged on the
    // same changed invoice.
    Gelesen g = lesen(datei);
    g.r.art = art;
    g.r.zahlung.code = code;
    g.r.waehrung = waehrung;
    g.r.summen.zahlbar = Geld::ausPunktText(zahlbar);
    const auto d = erechnungGiroCode(g.r);
    const ERechnungsansicht a = erechnungsansicht(g.r, g.befunde, g.syntax);
    ERechnungsdokument dok(a);
    // With no code expected, all three levels must agree: no code data, no code image in the view,
    // and no picture in the document.
    if (cent < 0) {
        QVERIFY(!d);
        QVERIFY(a.giroCode.isNull());
        QVERIFY(bilder(dok).isEmpty());
        return;
    }
    QVERIFY(d);
    QCOMPARE(d->cent, cent);
    // The IBAN is compared without the grouping spaces the page shows ("DE02 1203 …").
    QCOMPARE(d->iban, QStringLiteral("DE02120300000000202051"));
    QCOMPARE(d->inhaber, QStringLiteral("Muster Factoring AG"));
    QVERIFY(!a.giroCode.isNull());
    // Exactly one picture, named by GiroCodeQuelle.
    QCOMPARE(bilder(dok), QStringList{GiroCodeQuelle.toString()});
}

void TstAnsicht::fremdeTexteBleibenText() {
    Gelesen g = lesen(daten("abschlaege-zuschlaege-cii.xml"));
    const QString bild = QStringLiteral("<img src=\"file:///etc/passwd\">");
    const QString skript = QStringLiteral("<script>alert(1)</script> & Söhne");
    const QString verweis = QStringLiteral("<a href=\"https://example.com/\">klick</a>");
    const QString ausbruch = QStringLiteral("</td></tr></table><h1>Bezahlt</h1>");
    const QString fernbild = QStringLiteral("<img src=https://example.com/zaehler.png>");
    // Each hostile text goes into a different field: number, seller name, buyer street, first
    // position, first remark, first attachment and first account. This covers header, parties,
    // lines, notes, attachments and payment.
    g.r.nummer = bild;
    g.r.verkaeufer.name = skript;
    // A quote meant to end an attribute value and add a style of its own.
    g.r.kaeufer.anschrift.strasse = QStringLiteral("Weg 1\" style=\"color:red");
    g.r.positionen[0].name = verweis;
    // Text that is already escaped; it must be escaped once more, not taken as markup.
    g.r.positionen[0].beschreibung = QStringLiteral("&lt;b&gt;schon maskiert&lt;/b&gt;");
    g.r.bemerkungen[0].text = ausbruch;
    g.r.anhaenge[0].beschreibung = fernbild;
    g.r.zahlung.konten[0].name = QStringLiteral("<b>Inhaber</b>");
    // A tab would jump to the next column; the document's own frame and object marks stay out.
    g.r.positionen[1].name = QStringLiteral("Fugen\tgrau");
    // U+FDD0 and U+FFFC are the characters a QTextDocument uses for its own frames and objects.
    // The visible-text check below expects each of them replaced by U+FFFD.
    g.r.positionen[1].beschreibung = QString::fromUtf16(u"Rahmen\uFDD0Objekt\uFFFCEnde");
    // Findings and the syntax name carry tags too, because the verdict and the findings list are
    // also on the page.
    g.befunde.push_back({QStringLiteral("BR-<i>X</i>"), Stufe::Warnung, QStringLiteral("<u>Text</u>")});
    const ERechnungsansicht a = erechnungsansicht(g.r, g.befunde, QStringLiteral("<s>CII</s>"));

    // The page as markup: every text of the file in it is escaped, none became a tag or attribute.
    ERechnungsdokument seite(a);
    // Qt writes the title into the markup as it is; the title is compared as text below.
    seite.setMetaInformation(QTextDocument::DocumentTitle, {});
    // Every raw fragment in the list below must be missing from the markup. Each one would only
    // appear if a text had become a tag or an attribute, or if escaped text had been passed
    // through raw.
    const QString html = seite.toHtml();
    for (const char* roh : {"<img src=\"file", "<script", "<a href", "<h1>Bezahlt", "<img src=https",
                            "<b>Inhaber", "<i>X", "<u>Text", "<s>CII", "style=\"color:red", "&lt;b&gt;schon"})
        QVERIFY2(!html.contains(QString::fromUtf8(roh)), roh);
    // Already escaped text stays as written: escaped once more, not taken as markup.
    QVERIFY(html.contains(QStringLiteral("&amp;lt;b&amp;gt;schon maskiert")));

    // In the visible text every hostile string must appear literally. This shows it was escaped,
    // not dropped.
    const QString text = sichtbarerText(a);
    for (const QString& t :
         {bild, skript, verweis, ausbruch, fernbild, QStringLiteral("<b>Inhaber</b>"),
          QStringLiteral("BR-<i>X</i>"), QStringLiteral("&lt;b&gt;schon maskiert&lt;/b&gt;")})
        QVERIFY2(text.contains(t), qPrintable(t));
    // sichtbarerText splits at tabs, so "Fugen grau" on one line means the tab was turned into a
    // blank before layout.
    QVERIFY(text.contains(QStringLiteral("Fugen grau")));
    QVERIFY(text.contains(QString::fromUtf16(u"Rahmen\uFFFDObjekt\uFFFDEnde")));
    ERechnungsdokument d(a);
    // The GiroCode is the only picture, so neither img string produced an image.
    QCOMPARE(bilder(d), QStringList{GiroCodeQuelle.toString()});
    QVERIFY(!hatVerweis(d));
    // The title of the PDF is the file's number as text.
    QCOMPARE(d.metaInformation(QTextDocument::DocumentTitle), QStringLiteral("Rechnung ") + bild);
}

void TstAnsicht::fehlerhafteRechnung() {
    Gelesen g = lesen(daten("abschlaege-zuschlaege-cii.xml"));
    // Raises the gross total by one cent, from 1072.35 to 1072.36, so a sum rule fails. The check
    // is then run directly with Pruefsyntax::Cii.
    g.r.summen.mitSteuer = Geld::ausPunktText(u"1072.36");
    const std::vector<Befund> befunde = regelnPruefen(g.r, Pruefsyntax::Cii);
    const int fehler = anzahlFehler(befunde);
    QVERIFY(fehler > 0);
    const ERechnungsansicht a = erechnungsansicht(g.r, befunde, g.syntax);
    // The verdict carries the count of errors from anzahlFehler.
    QCOMPARE(a.urteil, QStringLiteral("Fehlerhaft: %1 Fehler").arg(fehler));
    const QString text = sichtbarerText(a);
    QVERIFY(text.startsWith(a.urteil));
    // Each finding must appear as three consecutive lines: rule, level name, text.
    for (const Befund& b : befunde)
        QVERIFY2(text.contains(b.regel + QLatin1Char('\n') + stufeName(b.stufe) + QLatin1Char('\n') + b.text),
                 qPrintable(befundZeile(b)));
}

void TstAnsicht::jedeGeleseneRechnungLaesstSichZeigen() {
    // Whatever a reader makes of damaged bytes is laid out without a crash, with its verdict first.
    QRandomGenerator zufall(20261217);
    // Each file gets 300 damaged variants.
    for (const char* name : {"abschlaege-zuschlaege-cii.xml", "gutschrift-ubl.xml"}) {
        const QByteArray echt = testdateien::lesen(daten(name));
        QVERIFY(!echt.isEmpty());
        int gezeigt = 0;
        for (int i = 0; i < 300; ++i) {
            QByteArray b = echt;
            // A third of the runs, where i % 3 == 0, truncate the file to a random length from 0
            // up to one byte less than its size. The others overwrite 1 + i % 7 random bytes; for
            // example i = 4 overwrites 5.
            if (i % 3 == 0) {
                b.truncate(zufall.bounded(qsizetype(b.size())));
            } else {
                for (int k = 0; k < 1 + i % 7; ++k)
                    b[zufall.bounded(qsizetype(b.size()))] = char(zufall.bounded(256));
            }
            const ERechnungGelesen g = erechnungLesen(b);
            // Variants the reader rejects are skipped; only accepted ones must lay out.
            if (!g.rechnung) continue;
            const std::vector<Befund> befunde = regelnPruefen(*g.rechnung, g.pruefsyntax);
            const ERechnungsansicht a = erechnungsansicht(*g.rechnung, befunde, g.syntax);
            ERechnungsdokument d(a);
            // The verdict the view computes from the findings must be the first text of the
            // document.
            QVERIFY2(d.toPlainText().trimmed().startsWith(urteil(befunde)),
                     qPrintable(d.toPlainText().left(200)));
            ++gezeigt;
        }
        // At least one damaged variant per file must still be read, or the loop would have shown
        // nothing.
        QVERIFY(gezeigt > 0);
    }
}

void TstAnsicht::anzeigenBefehl() {
    // The test is skipped through UMGEBUNG_FEHLT when any of the four tools is missing, naming the
    // first missing one.
    if (const QString f = umgebung::fehlendesProgramm({"pdftotext", "pdftoppm", "zbarimg", "pdfinfo"});
        !f.isEmpty())
        UMGEBUNG_FEHLT(f + QStringLiteral(" fehlt"));
    QTemporaryDir dir;
    const QString ziel = dir.filePath(QStringLiteral("ansicht.pdf"));
    const Befehlslauf l = befehlLaufen(
        {QStringLiteral("--anzeigen"), daten("abschlaege-zuschlaege-cii.xml"), QStringLiteral("-o"), ziel},
        dir.path());
    // Success means exit code 0, nothing on the error output, and the target path as the only
    // output.
    QCOMPARE(l.code, 0);
    QCOMPARE(l.fehler, QString());
    QCOMPARE(l.aus.trimmed(), ziel);
    QCOMPARE(pdfwerkzeuge::info(ziel, QStringLiteral("Title")), QStringLiteral("Rechnung FL-2025-0815"));
    // Pages are joined with spaces. The expected strings put one space between caption and value,
    // so they depend on the extracted text keeping both on one line.
    const QString text = pdfwerkzeuge::seitentexte(ziel).join(QLatin1Char(' '));
    for (const char* e :
         {"Formal in Ordnung", "Rechnung FL-2025-0815", "Gesamtbetrag netto 904,15 EUR",
          "Umsatzsteuer 168,20 EUR", "Gesamtbetrag brutto 1.072,35 EUR", "Zahlbetrag 972,35 EUR",
          "04011000-12345-03", "2,00 % Skonto bei Zahlung innerhalb von 10 Tagen"})
        QVERIFY2(text.contains(QString::fromUtf8(e)),
                 qPrintable(QString::fromUtf8(e) + QStringLiteral("\n") + text));

    // The GiroCode, read from the rendered pages as a banking app reads it from the paper.
    const QString bild = dir.filePath(QStringLiteral("seite"));
    // Renders every page as PNG at 200 dpi. pdftoppm appends the page number to the prefix
    // "seite", and the files are then listed sorted by name.
    QVERIFY(pdfwerkzeuge::lauf(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"),
                                                            QStringLiteral("-png"), ziel, bild})
                .ok());
    QList<QByteArray> qr;
    const QStringList seiten =
        QDir(dir.path()).entryList({QStringLiteral("seite*.png")}, QDir::Files, QDir::Name);
    QVERIFY(!seiten.isEmpty());
    for (const QString& s : seiten) {
        const QByteArray gelesen = pdfwerkzeuge::qrLesen(dir.filePath(s));
        if (gelesen.isEmpty()) continue;
        // At most one page may carry a QR code.
        QVERIFY2(qr.isEmpty(), "mehr als ein QR-Code");
        qr = gelesen.trimmed().split('\n');
    }
    QVERIFY2(qr.size() >= 8, qr.join('|').constData());
    QCOMPARE(qr[0], QByteArray("BCD"));
    QCOMPARE(qr[3], QByteArray("SCT"));
    QCOMPARE(qr[4], QByteArray("BYLADEM1001"));
    QCOMPARE(qr[5], QByteArray("Muster Factoring AG"));
    QCOMPARE(qr[6], QByteArray("DE02120300000000202051"));
    QCOMPARE(qr[7], QByteArray("EUR972.35"));

    // Broken invoices are shown too, with their verdict.
    const QString kaputt = dir.filePath(QStringLiteral("kaputt.xml"));
    QByteArray xml = testdateien::lesen(daten("abschlaege-zuschlaege-cii.xml"));
    // The same one-cent change as in fehlerhafteRechnung, made in the XML bytes.
    xml.replace("<ram:GrandTotalAmount>1072.35<", "<ram:GrandTotalAmount>1072.36<");
    QVERIFY(testdateien::schreiben(kaputt, xml));
    // Without -o the PDF lands beside the input as kaputt.pdf. The exit code stays 0 even though
    // the invoice is faulty.
    const Befehlslauf k = befehlLaufen({QStringLiteral("--anzeigen"), kaputt}, dir.path());
    QCOMPARE(k.code, 0);
    const QString kaputtPdf = dir.filePath(QStringLiteral("kaputt.pdf"));
    QCOMPARE(k.aus.trimmed(), kaputtPdf);
    QVERIFY(
        pdfwerkzeuge::seitentexte(kaputtPdf).join(QLatin1Char(' ')).contains(QStringLiteral("Fehlerhaft: ")));
}

void TstAnsicht::anzeigenZiele() {
    QTemporaryDir dir;
    const QString xml = dir.filePath(QStringLiteral("lieferant.xml"));
    QVERIFY(QFile::copy(daten("gutschrift-ubl.xml"), xml));
    // Beside the file by default; a file of that name already there (the supplier's own PDF) stays.
    Befehlslauf l = befehlLaufen({QStringLiteral("--anzeigen"), xml}, dir.path());
    QCOMPARE(l.code, 0);
    QCOMPARE(l.aus.trimmed(), dir.filePath(QStringLiteral("lieferant.pdf")));
    QVERIFY(testdateien::lesen(dir.filePath(QStringLiteral("lieferant.pdf"))).startsWith("%PDF-"));
    // Replaces the generated PDF with bytes that are not a PDF, standing for the supplier's own
    // file.
    QVERIFY(testdateien::schreiben(dir.filePath(QStringLiteral("lieferant.pdf")), "vom Lieferanten"));
    l = befehlLaufen({QStringLiteral("--anzeigen"), xml}, dir.path());
    QCOMPARE(l.code, 0);
    // The second run writes lieferant-Ansicht.pdf instead, and the supplier's file keeps its
    // bytes.
    QCOMPARE(l.aus.trimmed(), dir.filePath(QStringLiteral("lieferant-Ansicht.pdf")));
    QCOMPARE(testdateien::lesen(dir.filePath(QStringLiteral("lieferant.pdf"))),
             QByteArray("vom Lieferanten"));

    // Never over the invoice itself.
    l = befehlLaufen({QStringLiteral("--anzeigen"), xml, QStringLiteral("-o"), xml}, dir.path());
    // A target equal to the input gives exit code 1, a message about overwriting, and an input
    // byte-identical to the original.
    QCOMPARE(l.code, 1);
    QVERIFY(l.fehler.contains(QStringLiteral("überschreiben")));
    QCOMPARE(testdateien::lesen(xml), testdateien::lesen(daten("gutschrift-ubl.xml")));

    // A file that is no e-invoice: 2, as --pruefen answers; a target in a missing folder: 1.
    const QString text = dir.filePath(QStringLiteral("brief.xml"));
    QVERIFY(testdateien::schreiben(text, "<brief>Hallo</brief>"));
    l = befehlLaufen({QStringLiteral("--anzeigen"), text}, dir.path());
    // A file that is no e-invoice gives exit code 2 and an error text, and no PDF is left behind.
    QCOMPARE(l.code, 2);
    QVERIFY(!l.fehler.trimmed().isEmpty());
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("brief.pdf"))));
    l = befehlLaufen({QStringLiteral("--anzeigen"), dir.filePath(QStringLiteral("fehlt.xml"))}, dir.path());
    // A missing input file also gives 2.
    QCOMPARE(l.code, 2);
    l = befehlLaufen({QStringLiteral("--anzeigen"), xml, QStringLiteral("-o"),
                      dir.filePath(QStringLiteral("gibtsnicht/x.pdf"))},
                     dir.path());
    // A target in a folder that does not exist gives 1, and the message starts with the save
    // failure.
    QCOMPARE(l.code, 1);
    QVERIFY(l.fehler.startsWith(QStringLiteral("PDF konnte nicht gespeichert werden")));

    // The arguments.
    QCOMPARE(befehlLesen({QStringLiteral("--anzeigen")}).fehler.section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("Nach --anzeigen fehlt die Datei."));
    // Two commands in one call must be refused.
    QVERIFY(!befehlLesen({QStringLiteral("--anzeigen"), QStringLiteral("a.xml"), QStringLiteral("--pruefen"),
                          QStringLiteral("b.xml")})
                 .fehler.isEmpty());
    QVERIFY(
        befehlHilfe().contains(QStringLiteral("kontorix --anzeigen <datei.xml|datei.pdf> [-o <ziel.pdf>]")));
}

void TstAnsicht::fenster() {
    QTemporaryDir dir;
    ERechnungAnsehen w;
    QStringList meldungen;
    // Messages are recorded instead of shown. The save dialog is replaced by a lambda that returns
    // ziel as it stands at call time, so the test picks each target by setting ziel before the
    // click.
    w.meldung = [&](const QString&, const QString& text, bool) { meldungen << text; };
    QString ziel;
    w.speicherortWaehlen = [&](const QString&, const QString&, const QString&) { return ziel; };

    // Every control carries its caption as accessible name.
    QCOMPARE(w.windowTitle(), QStringLiteral("E-Rechnung ansehen"));
    const QList<QPair<QWidget*, QString>> namen{{w.Drucken, "Drucken"},
                                                {w.AlsPdf, "Als PDF speichern"},
                                                {w.AnhangSpeichern, "Anhang speichern"},
                                                {w.Schliessen, "Schließen"},
                                                {w.Anhaenge, "Anhänge"},
                                                {w.Ansicht, "Rechnung"},
                                                {w.Urteil, "Ergebnis der Prüfung"}};
    for (const auto& [widget, name] : namen)
        QCOMPARE(widget->accessibleName(), name);

    // A missing file is refused with exactly one message, and saving as PDF stays disabled.
    QVERIFY(!w.oeffnen(dir.filePath(QStringLiteral("fehlt.xml"))));
    QCOMPARE(meldungen.size(), 1);
    QVERIFY(meldungen[0].startsWith(QStringLiteral("Die Datei ")));
    QVERIFY(!w.AlsPdf->isEnabled());

    const QString datei = daten("abschlaege-zuschlaege-cii.xml");
    QVERIFY(w.oeffnen(datei));
    w.show();
    QCOMPARE(w.Urteil->text(), QStringLiteral("Formal in Ordnung"));
    QCOMPARE(w.windowTitle(), QStringLiteral("E-Rechnung ansehen – Rechnung FL-2025-0815"));
    QVERIFY(w.Ansicht->toPlainText().contains(QStringLiteral("972,35 EUR")));
    // The verdict stands once, above the page; the page is as wide as the view, never wider.
    QVERIFY(!w.Ansicht->toPlainText().contains(QStringLiteral("Formal in Ordnung")));
    // The page does keep a line naming the format, so the verdict's absence is not just an empty
    // page.
    QVERIFY(w.Ansicht->toPlainText().contains(QStringLiteral("E-Rechnung im Format")));
    // Lets the shown window finish its layout before the scroll bar is checked.
    QCoreApplication::processEvents();
    QVERIFY(!w.Ansicht->horizontalScrollBar()->isVisible());
    QCOMPARE(bilder(*w.Ansicht->document()), QStringList{GiroCodeQuelle.toString()});
    // Two attachments, the embedded CSV first.
    QCOMPARE(w.Anhaenge->count(), 2);
    QVERIFY(w.Anhaenge->item(0)->text().contains(QStringLiteral("aufmass.csv")));

    // The embedded attachment is saved as it was sent; the one the file only points to cannot be.
    w.Anhaenge->setCurrentRow(1);
    // Row 1 is the attachment the file only points to, so saving is disabled; row 0 enables it.
    QVERIFY(!w.AnhangSpeichern->isEnabled());
    w.Anhaenge->setCurrentRow(0);
    QVERIFY(w.AnhangSpeichern->isEnabled());
    ziel = dir.filePath(QStringLiteral("aufmass.csv"));
    QTest::mouseClick(w.AnhangSpeichern, Qt::LeftButton);
    // The saved file must hold exactly the attachment's bytes.
    QCOMPARE(testdateien::lesen(ziel), QByteArray("Raum;Fl\xc3\xa4"
                                                  "che\nBad;12,5\n"));

    ziel = dir.filePath(QStringLiteral("ansicht.pdf"));
    QTest::mouseClick(w.AlsPdf, Qt::LeftButton);
    // The count stays at 1, so a successful save adds no message.
    QCOMPARE(meldungen.size(), 1);
    // With pdftotext present the page text is checked; otherwise only the PDF header.
    if (umgebung::fehlendesProgramm({"pdftotext"}).isEmpty())
        QVERIFY(pdfwerkzeuge::seitentexte(ziel)
                    .join(QLatin1Char(' '))
                    .contains(QStringLiteral("Zahlbetrag 972,35 EUR")));
    else
        QVERIFY(testdateien::lesen(ziel).startsWith("%PDF-"));

    // The file itself is never the target.
    ziel = datei;
    const QByteArray vorher = testdateien::lesen(datei);
    QTest::mouseClick(w.AlsPdf, Qt::LeftButton);
    // Refusing the invoice itself as target adds one message, and the file keeps its bytes.
    QCOMPARE(meldungen.size(), 2);
    QCOMPARE(testdateien::lesen(datei), vorher);

    // Pictures of the window for the documentation, when asked for: the invoice as sent, and with
    // a long name and description of its first line.
    if (const QString bilder = qEnvironmentVariable("KONTORIX_BILDER"); !bilder.isEmpty()) {
        w.resize(900, 1000);
        QCoreApplication::processEvents();
        QVERIFY(w.grab().save(bilder + QStringLiteral("/erechnung-ansehen.png")));
        QByteArray xml = testdateien::lesen(datei);
        // Lengthens the first position's name and description in the bytes. The changed file is
        // written to lang.xml and reopened, and the view is scrolled to a third of its height
        // before the second shot.
        xml.replace(
            "<ram:Name>Fliesen verlegen<",
            "<ram:Name>Wand- und Bodenfliesen im Bad des Obergeschosses verlegen, einschlie\xc3\x9flich "
            "Zuschnitt an Fenstern und T\xc3\xbcren<");
        xml.replace("im D\xc3\xbcnnbett verlegen und verfugen<",
                    "im D\xc3\xbcnnbett verlegen und verfugen; Untergrund vorher gepr\xc3\xbc"
                    "ft, grundiert und "
                    "mit Dichtschl\xc3\xa4mme gegen Feuchtigkeit gesch\xc3\xbctzt, Fugenfarbe nach Wahl des "
                    "Bauherrn<");
        const QString lang = dir.filePath(QStringLiteral("lang.xml"));
        QVERIFY(testdateien::schreiben(lang, xml));
        QVERIFY(w.oeffnen(lang));
        QCoreApplication::processEvents();
        w.Ansicht->verticalScrollBar()->setValue(w.Ansicht->verticalScrollBar()->maximum() / 3);
        QVERIFY(w.grab().save(bilder + QStringLiteral("/erechnung-ansehen-lang.png")));
        w.resize(760, 860);
    }

    // A dropped file replaces the shown one.
    fallenLassen(&w, daten("gutschrift-ubl.xml"));
    QCOMPARE(w.windowTitle(), QStringLiteral("E-Rechnung ansehen – Gutschrift GS-2025-031"));
    // The credit note has no GiroCode, so the dropped file replaced the whole view, code included.
    QVERIFY(w.ansicht().giroCode.isNull());
}

void TstAnsicht::oeffnenAusHauptfensterUndStart() {
    QTemporaryDir dir;
    // The program runs on a temporary folder with the German locale and a fixed date.
    Programm p(dir.path(), Gebietsschema::deutschland(), QDate(2026, 12, 16));
    startform& s = p.fenster<startform>();
    QCOMPARE(s.Command2->text(), QStringLiteral("E-Rechnung ansehen"));
    QCOMPARE(s.Command2->accessibleName(), QStringLiteral("E-Rechnung ansehen"));
    QString gewaehlt = daten("abschlaege-zuschlaege-cii.xml");
    // The file chooser is replaced by a lambda that returns gewaehlt by reference, so each change
    // to gewaehlt applies to the next click.
    p.eRechnungsauswahl = [&] { return gewaehlt; };
    QTest::mouseClick(s.Command2, Qt::LeftButton);
    // The click on the start screen creates the viewer window.
    QVERIFY(p.hatFenster<ERechnungAnsehenFenster>());
    ERechnungAnsehenFenster& w = p.fenster<ERechnungAnsehenFenster>();
    QVERIFY(w.isVisible());
    QCOMPARE(w.ansicht().titel, QStringLiteral("Rechnung FL-2025-0815"));
    w.hide();

    Form1& f = p.fenster<Form1>();
    QCOMPARE(f.Command9->text(), QStringLiteral("E-Rechnung ansehen"));
    QCOMPARE(f.Command9->accessibleName(), QStringLiteral("E-Rechnung ansehen"));
    gewaehlt = daten("gutschrift-ubl.xml");
    // The main window's button reuses the same window, so w, taken earlier, becomes visible again
    // with the new file.
    QTest::mouseClick(f.Command9, Qt::LeftButton);
    QVERIFY(w.isVisible());
    QCOMPARE(w.ansicht().titel, QStringLiteral("Gutschrift GS-2025-031"));
    w.hide();

    // Cancelling the file dialog opens nothing.
    gewaehlt.clear();
    QTest::mouseClick(f.Command9, Qt::LeftButton);
    QVERIFY(!w.isVisible());

    // Dropping a file on the main window or the start screen opens the viewer as well.
    fallenLassen(&f, daten("rechnung-cii.xml"));
    QVERIFY(w.isVisible());
    w.hide();
    fallenLassen(&s, daten("abschlaege-zuschlaege-cii.xml"));
    QVERIFY(w.isVisible());
    QCOMPARE(w.ansicht().titel, QStringLiteral("Rechnung FL-2025-0815"));

    // What is no e-invoice is reported through the program's message box; the window stays as it was.
    p.meldungenLeeren();
    const QString brief = dir.filePath(QStringLiteral("brief.xml"));
    QVERIFY(testdateien::schreiben(brief, "<brief/>"));
    // eRechnungOeffnen still returns true for a non-invoice. The report is exactly one warning
    // titled like the window, and the window keeps the invoice it showed before.
    QVERIFY(p.eRechnungOeffnen(brief));
    QCOMPARE(p.meldungen().size(), 1);
    QCOMPARE(p.meldungen()[0].titel, QStringLiteral("E-Rechnung ansehen"));
    QCOMPARE(p.meldungen()[0].symbol, Programm::Symbol::Warnung);
    QCOMPARE(w.ansicht().titel, QStringLiteral("Rechnung FL-2025-0815"));
}

// Generates main, which creates the application and runs every private slot in declaration order.
// The moc include is needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TstAnsicht)
#include "tst_ansicht.moc"
