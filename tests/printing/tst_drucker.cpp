// Printers, the print job with its messages, real output (PDF writer and the CUPS queue "PDF") and
// the preview window.
#include "app/ui/programm.h"
#include "base/dateihilfen.h"
#include "printing/cupspdf.h"
#include "printing/druck.h"
#include "printing/druckdaten.h"
#include "printing/ui/drucker.h"
#include "printing/ui/vorschau.h"
#include "testzellen.h"
#include "umgebung.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// One test invoice for these tests: a grid of `posten` lines at 10,00 each, the sample header from
// beispielkopf, and settings that fill the closing block (bank data, payment term, closing line).
// The constructor works out the totals from the line count, so the page checks can read amounts
// such as "600,00 EUR" for 60 lines.
struct Fall {
    TestZellen zellen = TestZellen::mitKopf();
    Druckdaten d;
    Summen summen;
    /// The print data with the grid and totals taken into the document.
    Druckdaten daten() const { return mitBeleg(d, zellen, summen); }
    // Totals come from the line count, treating 10,00 as gross with 19 % tax inside. For 3 lines:
    // gesamt 30,00, steuer 30 × 19 / 119 = 4,7899… → "4,79", netto 30 − 4,7899… → "25,21".
    explicit Fall(int posten) {
        beispielkopf(d);
        for (int i = 1; i <= posten; ++i)
            zellen.posten(i, QStringLiteral("10,00"));
        const double gesamt = 10.0 * posten;
        // QString::number with 'f' writes a decimal point; it is swapped for a comma so the totals
        // look like German input.
        summen.gesamt = QString::number(gesamt, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
        summen.steuer =
            QString::number(gesamt * 19 / 119, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
        summen.netto =
            QString::number(gesamt - gesamt * 19 / 119, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
        // "PDF" is the configured printer name. Tests that need no printer or another printer
        // overwrite it after construction.
        d.einstellungen.drucker = QStringLiteral("PDF");
        d.einstellungen.rand = QStringLiteral("2");
        d.einstellungen.iban = QStringLiteral("DE02100100100006820101");
        d.einstellungen.bic = QStringLiteral("PBNKDEFF");
        d.einstellungen.inhaber = QStringLiteral("Muster GmbH");
        d.einstellungen.zzAnzeigen = true;
        d.einstellungen.zahlungsziel = QStringLiteral("Zahlbar innerhalb von 14 Tagen ohne Abzug.");
        d.einstellungen.szeile1 = QStringLiteral("Vielen Dank für Ihren Auftrag!");
        // Four letterhead lines and an empty fifth, no shift fields (so every shift counts as 0),
        // Arial at 28 points for the company name.
        d.briefkopf = briefkopf_setzen({QStringLiteral("Muster GmbH"), QStringLiteral("Werkzeuge aller Art"),
                                        QStringLiteral("Weg 5, 10115 Berlin"),
                                        QStringLiteral("Tel. 030 1234 - info@muster.de"), QString()},
                                       {}, QStringLiteral("Arial"), QStringLiteral("28"));
        d.absender = QStringLiteral("Muster GmbH - Weg 5 - 10115 Berlin");
    }
};

// Runs a helper program and returns its standard output as UTF-8. It returns an empty string when
// the program does not finish within 60 seconds, which includes a program that cannot be started
// at all.
QString ausfuehren(const QString& programm, const QStringList& args) {
    QProcess p;
    p.start(programm, args);
    if (!p.waitForFinished(60000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Reads the "Pages:" line of pdfinfo's output. It returns -1 when that line is missing, for
// example when pdfinfo produced no output, so the page-count compare then fails.
int pdfSeiten(const QString& pdf) {
    const QString info = ausfuehren(QStringLiteral("pdfinfo"), {pdf});
    static const QRegularExpression re(QStringLiteral("Pages:\\s+(\\d+)"));
    const QRegularExpressionMatch m = re.match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

/// The text of each page, runs of blanks as one (pdftotext only approximates the spacing).
QStringList pdfText(const QString& pdf) {
    // The output goes to stdout ("-"). pdftotext separates pages with a form feed (0x0C), so after
    // the split, element 0 is page 1, element 1 is page 2, and so on.
    const QString text =
        ausfuehren(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QStringList seiten;
    for (const QString& s : text.split(QChar(0x0C)))
        seiten.append(s.simplified());
    return seiten;
}

} // namespace

// Tests the printer choice, the print job with its messages and error codes, real PDF output
// checked with poppler tools, the CUPS queue "PDF", and the preview window.
class TstDrucker : public QObject {
    Q_OBJECT
private slots:
    void init();
    void drucker_waehlen_data();
    void drucker_waehlen();
    void druckerobjekt_gehalten();
    void kein_drucker_data();
    void kein_drucker();
    void fehler_bricht_ab_und_stellt_zurueck();
    void pdf_seiten_passen_data();
    void pdf_seiten_passen();
    void cups_warteschlange();
    void eigenesPdfUnterFremden();
    void vorschau_fenster();
    void vorschau_ohne_drucker();

private:
    // Rebuilt before every test by init(), so the list of messages starts empty in each test.
    std::unique_ptr<Programm> m_programm;
    // One folder for the whole test object: files written by earlier tests stay in it, which is
    // why the PDF names include the format and the line count.
    QTemporaryDir m_dir;
};

// The old Programm is destroyed before the new one is built on the same folder. The fixed date
// 16.12.2026 makes every printed date predictable.
void TstDrucker::init() {
    m_programm.reset();
    m_programm = std::make_unique<Programm>(m_dir.path(), Gebietsschema::deutschland(), QDate(2026, 12, 16));
}

// The lookup is exact and case-sensitive: "buero" does not select "Buero". After a failed choice
// the printer given at construction ("Laser") stays current.
void TstDrucker::drucker_waehlen_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("antwort");
    QTest::addColumn<QString>("danach");
    QTest::newRow("vorhanden") << "Buero" << true << "Buero";
    QTest::newRow("Gross/klein zaehlt") << "buero" << false << "Laser";
    QTest::newRow("unbekannt") << "Weg" << false << "Laser";
    QTest::newRow("leer") << "" << false << "Laser";
}

// The Drucker is built from an installed list and a current name. An instance with an empty list
// refuses every name, the empty name included, and its current printer stays empty.
void TstDrucker::drucker_waehlen() {
    QFETCH(QString, name);
    QFETCH(bool, antwort);
    QFETCH(QString, danach);
    Drucker d({QStringLiteral("Laser"), QStringLiteral("Buero"), QStringLiteral("PDF")},
              QStringLiteral("Laser"));
    QCOMPARE(d.drucker_waehlen(name), antwort);
    QCOMPARE(d.aktueller(), danach);
    // Without any printer nothing can be chosen.
    Drucker keiner(QStringList{}, QString());
    QVERIFY(!keiner.drucker_waehlen(name));
    QCOMPARE(keiner.aktueller(), QString());
}

// The same QPrinter serves the jobs until another printer is chosen or printerVerwerfen() drops
// it. A fresh object carries the document name "Kontorix", so a name set on the old object shows
// whether it was replaced.
void TstDrucker::druckerobjekt_gehalten() {
    // The printer object is kept for the next job, and never serves a printer it was not built for.
    Drucker d({QStringLiteral("Laser"), QStringLiteral("Buero")}, QStringLiteral("Laser"));
    d.printer().setDocName(QStringLiteral("erster Auftrag"));
    QCOMPARE(d.printer().docName(), QStringLiteral("erster Auftrag"));
    QVERIFY(d.drucker_waehlen(QStringLiteral("Buero")));
    QCOMPARE(d.printer().docName(), QStringLiteral("Kontorix"));
    d.printer().setDocName(QStringLiteral("zweiter Auftrag"));
    d.printerVerwerfen();
    QCOMPARE(d.printer().docName(), QStringLiteral("Kontorix"));

    // The system's queue: the list is kept, and the object is that printer's.
    UMGEBUNG_NOETIG(QPrinterInfo::availablePrinterNames().contains(QStringLiteral("PDF")),
                    "keine CUPS-Warteschlange \"PDF\" (scripts/dienste.sh richtet sie ein)");
    // A default-built Drucker takes the system's printer list. Choosing the queue "PDF" gives a
    // QPrinter in NativeFormat, that is, one that prints to the queue and not to a file.
    Drucker system;
    QVERIFY(system.drucker_waehlen(QStringLiteral("PDF")));
    QCOMPARE(system.printer().printerName(), QStringLiteral("PDF"));
    QCOMPARE(system.printer().outputFormat(), QPrinter::NativeFormat);
    system.auffrischen();
    QCOMPARE(system.installierte(), QPrinterInfo::availablePrinterNames());
}

// Two ways of having no printer: the configured name is empty while "PDF" is installed, or a name
// is configured but nothing is installed.
void TstDrucker::kein_drucker_data() {
    QTest::addColumn<QStringList>("installiert");
    QTest::addColumn<QString>("eingestellt");
    QTest::newRow("Drucker leer") << QStringList{QStringLiteral("PDF")} << QString();
    QTest::newRow("keiner installiert") << QStringList{} << QStringLiteral("PDF");
}

// installiert.value(0) gives an empty string for an empty list, so the current printer is either
// the first installed one or none. rechnung_drucken refuses, reports once under the standard
// title, and leaves the current printer as it was.
void TstDrucker::kein_drucker() {
    QFETCH(QStringList, installiert);
    QFETCH(QString, eingestellt);
    Drucker d(installiert, installiert.value(0));
    Fall f(3);
    f.d.einstellungen.drucker = eingestellt;
    QVERIFY(!rechnung_drucken(*m_programm, d, f.daten()));
    QCOMPARE(m_programm->meldungen().size(), 1);
    QCOMPARE(m_programm->meldungen()[0].text, QStringLiteral("Kein Drucker verfügbar - Druckfehler"));
    QCOMPARE(m_programm->meldungen()[0].titel, Programm::StandardTitel);
    QCOMPARE(d.aktueller(), installiert.value(0));
}

// The configured printer "Nirgends" is installed, so the job gets past the printer choice and
// fails later, in the layout.
void TstDrucker::fehler_bricht_ab_und_stellt_zurueck() {
    // The configured printer is chosen for the job; the layout fails (a six-letter currency), so
    // nothing is printed, the message names the failure and the previous printer comes back.
    Drucker d({QStringLiteral("Laser"), QStringLiteral("Nirgends")}, QStringLiteral("Laser"));
    Fall f(3);
    f.d.einstellungen.drucker = QStringLiteral("Nirgends");
    f.d.beleg.waehrung = QStringLiteral("EURO12");
    QVERIFY(!rechnung_drucken(*m_programm, d, f.daten()));
    QCOMPARE(m_programm->meldungen().size(), 1);
    const Programm::Meldung m = m_programm->meldungen()[0];
    // The message is "Druckfehler " followed by fehler_code of the failure. Here that code adds
    // nothing, so only the prefix and its blank remain.
    QCOMPARE(m.text, QStringLiteral("Druckfehler "));
    QCOMPARE(m.titel, QStringLiteral("Druckfehler"));
    QCOMPARE(m.symbol, Programm::Symbol::Fehler);
    QCOMPARE(d.aktueller(), QStringLiteral("Laser"));

    // A printer that cannot be opened reports the printer error's fragment.
    QPrinter kaputt(QPrinter::HighResolution);
    kaputt.setOutputFormat(QPrinter::PdfFormat);
    kaputt.setOutputFileName(m_dir.filePath(QStringLiteral("fehlt/gibt/es/nicht.pdf")));
    Fall g(2);
    // If nothing is thrown, nummer stays 0 and the compare with 482 fails.
    int nummer = 0;
    try {
        aufDruckerAusgeben(kaputt, [&g](Seite& s) { rechnungSetzen(s, g.daten()); });
    } catch (const Druckfehler& e) {
        nummer = e.nummer;
    }
    QCOMPARE(nummer, 482);
    QCOMPARE(QStringLiteral("Druckfehler ") + fehler_code(nummer),
             QStringLiteral("Druckfehler   482 Druckerfehler "));
}

// The page size id is stored as an int column and cast back in the test. 121 lines need three
// pages on both A4 and Letter; 39 lines fit on one.
void TstDrucker::pdf_seiten_passen_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("posten");
    QTest::addColumn<int>("seiten");
    QTest::newRow("A4, 121 Zeilen") << int(QPageSize::A4) << 121 << 3;
    QTest::newRow("Letter, 121 Zeilen") << int(QPageSize::Letter) << 121 << 3;
    QTest::newRow("A4, 39 Zeilen") << int(QPageSize::A4) << 39 << 1;
}

// The page count from aufDruckerAusgeben must equal what pdfinfo finds in the file. pdftotext then
// shows that no line was clipped off a sheet.
void TstDrucker::pdf_seiten_passen() {
    // Every page the layout counts comes out as one sheet with all its lines, on a real page size.
    QFETCH(int, format);
    QFETCH(int, posten);
    QFETCH(int, seiten);
    PROGRAMME_NOETIG("poppler-utils", "pdftotext", "pdfinfo");
    Fall f(posten);
    const QString pdf = m_dir.filePath(QStringLiteral("muster-%1-%2.pdf").arg(format).arg(posten));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(format)));
    QCOMPARE(aufDruckerAusgeben(printer, [&f](Seite& s) { rechnungSetzen(s, f.daten()); }), seiten);
    // KONTORIX_MUSTER_PDF is a folder prefix for keeping a copy of the PDF. The old copy is
    // removed first because QFile::copy does not overwrite an existing file.
    const QString kopie = qEnvironmentVariable("KONTORIX_MUSTER_PDF");
    if (!kopie.isEmpty()) {
        QFile::remove(kopie + QFileInfo(pdf).fileName());
        QFile::copy(pdf, kopie + QFileInfo(pdf).fileName());
    }
    QCOMPARE(pdfSeiten(pdf), seiten);
    const QStringList blaetter = pdfText(pdf);
    const QString text = blaetter.join(QLatin1Char(' '));
    // The pattern "Artikel %1 " ends in a blank, so "Artikel 1 " is not satisfied by "Artikel 12".
    for (int i = 1; i <= posten; ++i)
        QVERIFY2(text.contains(QStringLiteral("Artikel %1 ").arg(i)), qPrintable(QString::number(i)));
    // The last page holds the invoice total and Fall's closing line, "Vielen Dank…".
    QVERIFY(blaetter.value(seiten - 1).contains(QStringLiteral("RECHNUNGSBETRAG")));
    QVERIFY(blaetter.value(seiten - 1).contains(QStringLiteral("Vielen Dank")));
    if (seiten > 1) {
        QVERIFY(blaetter[0].contains(QStringLiteral("Übertrag auf Seite 2 = 400,00 EUR")));
        QVERIFY(blaetter[1].contains(QStringLiteral("Übertrag von Seite 1 400,00 EUR")));
        QVERIFY(blaetter[1].contains(QStringLiteral("Artikel 121")));
        QVERIFY(blaetter[1].contains(QStringLiteral("Übertrag auf Seite 3 = 1210,00 EUR")));
        QVERIFY(blaetter[2].contains(QStringLiteral("Übertrag von Seite 2 1210,00 EUR")));
    }
}

// The job goes to the real CUPS queue "PDF". A fresh kennung is used as the invoice number, so the
// job's file can be told apart from others in the output folder. The start time bounds which files
// are considered.
void TstDrucker::cups_warteschlange() {
    UMGEBUNG_NOETIG(QPrinterInfo::availablePrinterNames().contains(QStringLiteral("PDF")),
                    "keine CUPS-Warteschlange \"PDF\" (scripts/dienste.sh richtet sie ein)");
    PROGRAMME_NOETIG("poppler-utils", "pdftotext", "pdffonts");
    Drucker d;
    const QString vorher = d.aktueller();
    Fall f(60);
    const QString kennung = cupspdf::kennung();
    f.d.beleg.nummer = kennung;
    const QDateTime start = QDateTime::currentDateTime();
    // A successful job leaves no message and puts the previously current printer back.
    QVERIFY(rechnung_drucken(*m_programm, d, f.daten()));
    QVERIFY(m_programm->meldungen().isEmpty());
    QCOMPARE(d.aktueller(), vorher);

    QString pdf;
    QElapsedTimer uhr;
    uhr.start();
    // The PDF appears asynchronously, so the folder is polled every 250 ms for up to 60 s.
    while (pdf.isEmpty() && uhr.elapsed() < 60000) {
        QTest::qWait(250);
        pdf = cupspdf::suchen(kennung, start);
    }
    if (pdf.isEmpty())
        UMGEBUNG_FEHLT(
            "cups-pdf hat keine Datei abgelegt (Ausgabeordner ~/PDF bzw. /var/spool/cups-pdf nicht "
            "erreichbar)");
    QTest::qWait(500); // cups-pdf may still be closing the file
    QCOMPARE(pdfSeiten(pdf), 2);
    const QStringList blaetter = pdfText(pdf);
    QVERIFY(blaetter[0].contains(QStringLiteral("Rechnung Nr. :") + kennung));
    QVERIFY(blaetter[0].contains(QStringLiteral("Übertrag auf Seite 2 = 400,00 EUR")));
    QVERIFY(blaetter[1].contains(QStringLiteral("Übertrag von Seite 1 400,00 EUR")));
    QVERIFY(blaetter[1].contains(QStringLiteral("Artikel 60")));
    QVERIFY(blaetter[1].contains(QStringLiteral("RECHNUNGSBETRAG =")));
    QVERIFY(blaetter[1].contains(QStringLiteral("600,00 EUR")));
    // pdffonts lists the fonts in the PDF; a LiberationMono font must be among them. The listing
    // is shown if the check fails.
    const QString schriften = ausfuehren(QStringLiteral("pdffonts"), {pdf});
    QVERIFY2(schriften.contains(QStringLiteral("LiberationMono")), qPrintable(schriften));
    // The file is removed so that repeated runs do not fill the queue's output folder.
    QFile::remove(pdf);
}

// Both files sit in a private folder passed to suchen, so the test does not depend on the real
// cups-pdf output folders.
void TstDrucker::eigenesPdfUnterFremden() {
    // Another job's PDF, newer than this job's and written in the same folder, is not taken for it.
    QTemporaryDir ort;
    const QString kennung = cupspdf::kennung();
    const QDateTime start = QDateTime::currentDateTime();
    const QString eigenes = ort.filePath(QStringLiteral("Rechnung_%1.pdf").arg(kennung));
    const QString fremdes = ort.filePath(QStringLiteral("Rechnung_17.pdf"));
    for (const QString& pfad : {eigenes, fremdes}) {
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
    }
    QFile neuer(fremdes);
    QVERIFY(neuer.open(QIODevice::ReadWrite));
    // The other job's file is given a modification time 5 s after start, so it is the newer of the
    // two. The search must still pick the file named after this job's kennung.
    QVERIFY(neuer.setFileTime(start.addSecs(5), QFileDevice::FileModificationTime));
    neuer.close();
    QCOMPARE(cupspdf::suchen(kennung, start, {ort.path()}), eigenes);
    // A kennung that matches no file finds nothing, even though a newer file from another job lies
    // in the folder.
    QCOMPARE(cupspdf::suchen(cupspdf::kennung(), start, {ort.path()}), QString());
}

// The printer named here is not installed; the preview must draw without it and must not change
// the current printer.
void TstDrucker::vorschau_fenster() {
    Drucker d({QStringLiteral("nicht-installiert")}, QStringLiteral("nicht-installiert"));
    vorschau v(*m_programm);
    v.setDrucker(d);
    QCOMPARE(v.Command1->text(), QStringLiteral("Schließen"));
    QCOMPARE(v.Command1->accessibleName(), QStringLiteral("Schließen"));
    QCOMPARE(v.windowTitle(), QStringLiteral("Form2"));
    v.setBriefkopftexte({QStringLiteral("Muster GmbH"), QStringLiteral("Werkzeuge"), QStringLiteral("Weg 5"),
                         QStringLiteral("Tel. 1"), QStringLiteral("Absender")});
    // The logo holder is cut to 1485 twips high, the picture itself is kept.
    v.logoSetzen(QImage(40, 200, QImage::Format_RGB32));
    // 1485 twips at 15 twips per pixel make 99 pixels. The holder is cut to that height while
    // logo() keeps the full 200-pixel image.
    QCOMPARE(v.Picture1->height(), 99);
    QCOMPARE(v.logo().height(), 200);
    // The second letterhead line starts with 12 blanks, and each shift unit adds 2 for this line:
    // 12 + 2 × 6 = 24 blanks. The line ends with 9 blanks. The settings file does not exist, which
    // the call tolerates.
    v.briefkopf_setzen({QStringLiteral("0"), QStringLiteral("+6"), QStringLiteral("0"), QStringLiteral("0")},
                       m_dir.filePath(QStringLiteral("fehlt.ini")));
    QCOMPARE(v.briefkopf.zeile[1],
             QString(24, QLatin1Char(' ')) + QStringLiteral("Werkzeuge") + QString(9, QLatin1Char(' ')));

    v.show();
    Fall f(25);
    v.Druckvorschau(f.daten());
    QVERIFY(m_programm->meldungen().isEmpty());
    // Counting pixels darker than gray 128 shows that the page was drawn; an empty page would have
    // none.
    const QImage seite = v.seitenbild();
    int dunkel = 0;
    for (int y = 0; y < seite.height(); ++y)
        for (int x = 0; x < seite.width(); ++x)
            if (qGray(seite.pixel(x, y)) < 128) ++dunkel;
    QVERIFY(dunkel > 1000);
    QCOMPARE(d.aktueller(), QStringLiteral("nicht-installiert"));
    // Command1 closes the window. seiteLeeren then makes the page white again, so the later
    // failure check starts from a white page.
    v.Command1->click();
    QVERIFY(!v.isVisible());
    v.seiteLeeren();
    QCOMPARE(v.seitenbild().pixel(100, 100), qRgb(255, 255, 255));
    if (!qEnvironmentVariable("KONTORIX_MUSTER_PDF").isEmpty())
        seite.save(qEnvironmentVariable("KONTORIX_MUSTER_PDF") + QStringLiteral("vorschau.png"));

    // A failure while drawing (six-letter currency) is reported and leaves no totals drawn.
    Fall g(3);
    g.d.beleg.waehrung = QStringLiteral("EURO12");
    v.Druckvorschau(g.daten());
    QCOMPARE(m_programm->meldungen().size(), 1);
    QCOMPARE(m_programm->meldungen()[0].titel, QStringLiteral("Druckfehler"));
    QCOMPARE(v.seitenbild().pixel(100, 100), qRgb(255, 255, 255));
}

// With an empty configured printer, the preview gives the same message as printing does, and the
// page stays white at a point in the middle, a third of the way down.
void TstDrucker::vorschau_ohne_drucker() {
    Drucker d({QStringLiteral("PDF")}, QStringLiteral("PDF"));
    vorschau v(*m_programm);
    v.setDrucker(d);
    Fall f(3);
    f.d.einstellungen.drucker.clear();
    v.Druckvorschau(f.daten());
    QCOMPARE(m_programm->meldungen().size(), 1);
    QCOMPARE(m_programm->meldungen()[0].text, QStringLiteral("Kein Drucker verfügbar - Druckfehler"));
    const QImage seite = v.seitenbild();
    QCOMPARE(seite.pixel(seite.width() / 2, seite.height() / 3), qRgb(255, 255, 255));
}

QTEST_MAIN(TstDrucker)
#include "tst_drucker.moc"
