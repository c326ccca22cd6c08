// The e-invoice of a saved invoice file, through the logic function and through "kontorix
// --e-rechnung", read back with xmllint, poppler-utils and qpdf and compared with the printed invoice.
#include "app/befehlszeile.h"
#include "befehlslauf.h"
#include "documents/belegdatei.h"
#include "einvoice/erechnungsexport.h"
#include "einvoice/leser.h"
#include "einvoice/pruefung.h"
#include "base/sperre.h"
#include "export/exportformat.h"
#include "journal/rechnungsbuch.h"
#include "umgebung.h"
#include "volldatentraeger.h"
#include "erechnungsdatei.h"
#include "settings/ini.h"
#include "testdateien.h"

#include <QDir>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

using namespace erechnungsdatei;

namespace {

// Test fixture with two temporary folders that are removed with the object: `programm` holds the
// settings file and Kunden.ini, and `jahr` holds the invoice document. Each test gets fresh
// folders, so issues recorded by one run never reach another.
struct Programmordner {
    QTemporaryDir programm, jahr;
    QString dokument;
    QString ini() const { return iniPfadFuer(programm.path(), QStringLiteral("kontorix")); }
    // The settings the function ways export with: the fixture's ini and program folder, with the
    // German locale, "MWSt." as tax label and EUR. They are meant to match what a command-line run
    // in the same program folder reads.
    Exportumgebung umgebung() const {
        return {ini(), programm.path(), Gebietsschema::deutschland(), QStringLiteral("MWSt."),
                QStringLiteral("EUR")};
    }
    // `netto` picks the price mode written into the settings. `kunden` and `name` let a test give
    // the buyer no e-mail or save the document as an offer.
    Programmordner(bool netto, const QByteArray& kunden = KundenIni,
                   const QString& name = QStringLiteral("4711.rcn")) {
        // A failing QVERIFY returns from this lambda only, so the writes after it are skipped.
        // QTest still records the failure, and the constructor and the calling test carry on.
        [&] {
            QVERIFY(testdateien::schreiben(ini(), einstellungen(netto)));
            QVERIFY(testdateien::schreiben(programm.filePath(QStringLiteral("Kunden.ini")), kunden));
            // The path is set before the write, so tests can name the document even if writing it
            // failed.
            dokument = jahr.filePath(name);
            QVERIFY(testdateien::schreiben(dokument, Dokument));
        }();
    }
    // Only plain files, sorted by name, so tests can compare the exact set of files a run left in
    // the year folder.
    QStringList dateien() const { return QDir(jahr.path()).entryList(QDir::Files, QDir::Name); }
};

/// The invoice's e-invoice in format `format` by way `weg` ("Funktion" or "Befehlszeile"), to the
/// default target; the target's path, or the message.
QString erstellen(const Programmordner& o, const QString& weg, const QString& format, QString& meldung) {
    // Command-line way: the program gets the document and format and is given the program folder,
    // so it reads the same settings as the function way.
    if (weg == QStringLiteral("Befehlszeile")) {
        const Befehlslauf l =
            befehlLaufen({QStringLiteral("--e-rechnung"), o.dokument, QStringLiteral("--format"), format},
                         o.programm.path());
        meldung = l.fehler;
        // On success the program prints the written path on stdout, so it is trimmed of its
        // newline. On failure the result is empty and the message comes from stderr.
        return l.code == 0 ? l.aus.trimmed() : QString();
    }
    QString ziel;
    // An empty target asks for the default name next to the document. The empty optional, the
    // default question callback and the out-pointer follow; `ziel` receives the path actually
    // written.
    const Exportergebnis e =
        erechnungAusDatei(o.dokument, format, QString(), o.umgebung(), std::nullopt, {}, &ziel);
    meldung = e.text;
    return e.ok ? ziel : QString();
}

/// The invoice's output by way `weg`: "--pdf", "--e-rechnung <format>", "Export als PDF" (the export
/// window's way) or "E-Rechnung <format>" (the e-invoice window's way). The output's path, or "" with
/// the message.
QString ausgeben(const Programmordner& o, const QString& weg, QString& meldung) {
    // The second space-separated part onwards: "--e-rechnung zugferd" gives "zugferd", "E-Rechnung
    // xrechnung-cii" gives "xrechnung-cii" and "--pdf" gives "", so no --format is passed.
    const QString format = weg.section(QLatin1Char(' '), 1);
    if (weg == QStringLiteral("--pdf") || weg.startsWith(QStringLiteral("--e-rechnung"))) {
        QStringList argumente{weg.section(QLatin1Char(' '), 0, 0), o.dokument};
        if (!format.isEmpty()) argumente << QStringLiteral("--format") << format;
        const Befehlslauf l = befehlLaufen(argumente, o.programm.path());
        meldung = l.fehler;
        return l.code == 0 ? l.aus.trimmed() : QString();
    }
    if (weg == QStringLiteral("Export als PDF")) {
        // Export-window way: the last entry of the export format list is used as the PDF export,
        // written into the year folder with the document defaults.
        Exportformate formate = exportformate(o.umgebung());
        QString ziel;
        const Exportergebnis e = exportieren(*formate.back(), o.dokument, o.jahr.path(),
                                             belegvorgaben(o.umgebung()), &ziel);
        meldung = e.meldung(QString());
        return e.ok ? ziel : QString();
    }
    // Every other way, e.g. "E-Rechnung zugferd", goes through the logic function with the format
    // taken from the way.
    return erstellen(o, QStringLiteral("Funktion"), format, meldung);
}

// The invoice book of the program folder for the current calendar year, which is where the tests
// look for issue events and archived files.
journal::Rechnungsbuch buchDes(const Programmordner& o) {
    return journal::Rechnungsbuch(o.programm.path(), QDate::currentDate().year());
}

} // namespace

// Qt Test class: each private slot is a test, and a slot ending in _data supplies the rows for the
// slot of the same name.
class TstERechnungsexport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void gespeicherteRechnung_data();
    void gespeicherteRechnung();
    void fehlendeAngabenSchreibenNichts_data();
    void fehlendeAngabenSchreibenNichts();
    void zielUndErsetzen();
    void ciiUndUblNebeneinander();
    void befehlLesen_data();
    void befehlLesen();
    void pruefen_data();
    void pruefen();
    void pruefenImEchtenProgramm();
    void ausgabeStelltAus_data();
    void ausgabeStelltAus();
    void ohneEintragKeineAusgabe_data();
    void ohneEintragKeineAusgabe();
};

// Each way paired with the name the archive gives its output. Both PDF ways archive as 4711.pdf,
// and both ZUGFeRD ways as 4711-zugferd.pdf.
void TstERechnungsexport::ausgabeStelltAus_data() {
    QTest::addColumn<QString>("weg");
    QTest::addColumn<QString>("archiviert"); ///< the archive's file name
    QTest::newRow("--pdf") << "--pdf" << "4711.pdf";
    QTest::newRow("Export als PDF") << "Export als PDF" << "4711.pdf";
    QTest::newRow("--e-rechnung CII") << "--e-rechnung xrechnung-cii" << "4711-xrechnung.xml";
    QTest::newRow("--e-rechnung UBL") << "--e-rechnung xrechnung-ubl" << "4711-xrechnung-ubl.xml";
    QTest::newRow("--e-rechnung ZUGFeRD") << "--e-rechnung zugferd" << "4711-zugferd.pdf";
    QTest::newRow("E-Rechnung ZUGFeRD") << "E-Rechnung zugferd" << "4711-zugferd.pdf";
}

void TstERechnungsexport::ausgabeStelltAus() {
    // The first output issues the invoice: one journal line, and the archive holds exactly the
    // bytes of the file that went out. The same invoice output again goes out again, with no
    // second line and no second archived file.
    PDFWERKZEUGE_NOETIG("pdftotext", "pdfinfo");
    QFETCH(QString, weg);
    QFETCH(QString, archiviert);
    Programmordner o(false);
    QString meldung;
    // Settings are gross (`false`), so the issued amount is 20,00 + 9,99 = 29,99.
    const QString ziel = ausgeben(o, weg, meldung);
    QVERIFY2(!ziel.isEmpty(), qPrintable(meldung));
    const journal::Rechnungsbuch b = buchDes(o);
    const journal::Journalstand s = b.lesen();
    // Exactly one event after the first output: the issue itself.
    QCOMPARE(s.ereignisse.size(), std::size_t(1));
    const journal::Ereignis& e = s.ereignisse.front();
    QCOMPARE(e.art, journal::Ereignisart::Ausgestellt);
    QCOMPARE(e.nummer, QStringLiteral("4711"));
    QCOMPARE(e.brutto.punktText(2), QStringLiteral("29.99"));
    QCOMPARE(e.faellig, QDate(2026, 12, 30)); // 16.12.2026 + 14 days
    // One archived file per event, named after the format rather than after the target path.
    QCOMPARE(e.dateien.size(), std::size_t(1));
    QCOMPARE(e.dateien.front().name, archiviert);
    const QString archiv = b.archivordner() + QLatin1Char('/') + archiviert;
    const QByteArray ausgegeben = testdateien::lesen(ziel);
    QVERIFY(!ausgegeben.isEmpty());
    // The archive must hold the same bytes that were written to the target, not a separately
    // rendered copy.
    QCOMPARE(testdateien::lesen(archiv), ausgegeben);
    // PDFs are checked by their metadata title and printed total, XML files only by containing the
    // invoice number.
    if (archiviert.endsWith(QStringLiteral(".pdf"))) {
        QCOMPARE(pw::info(archiv, QStringLiteral("Title")), QStringLiteral("Rechnung 4711"));
        QVERIFY(pw::seitentexte(archiv).join(QLatin1Char(' ')).contains(QStringLiteral("RECHNUNGSBETRAG = 29,99 EUR")));
    } else {
        QVERIFY(ausgegeben.contains("4711"));
    }

    // The target is deleted so the second output has to write it again to the same path.
    QVERIFY(QFile::remove(ziel));
    const QString nochmal = ausgeben(o, weg, meldung);
    QVERIFY2(nochmal == ziel, qPrintable(meldung));
    QVERIFY(QFile::exists(ziel));
    // The same document output again: not issued again; bytes the archive does not hold yet (a PDF
    // set anew carries another time) are kept as a further output.
    const auto nachher = b.lesen().ereignisse;
    // Two outcomes are allowed. XML comes out byte-identical and leaves the book alone. A PDF
    // rendered again may differ, and its new bytes are recorded as a second event with a second
    // archived file.
    if (testdateien::lesen(ziel) == ausgegeben) {
        QCOMPARE(nachher.size(), std::size_t(1));
        QCOMPARE(QDir(b.archivordner()).entryList(QDir::Files), QStringList{archiviert});
    } else {
        QCOMPARE(nachher.size(), std::size_t(2));
        QCOMPARE(journal::ereignisText(nachher[1].art), QStringLiteral("weitere Ausgabe"));
        QCOMPARE(QDir(b.archivordner()).entryList(QDir::Files).size(), 2);
        // The second event's archived file must match the bytes of the re-output.
        QCOMPARE(testdateien::lesen(b.archivordner() + QLatin1Char('/') + nachher[1].dateien.at(0).name),
                 testdateien::lesen(ziel));
    }
}

// Three ways times two faults gives six rows, named like "--pdf, Sperre belegt".
void TstERechnungsexport::ohneEintragKeineAusgabe_data() {
    QTest::addColumn<QString>("weg");
    QTest::addColumn<QString>("stoerung");
    for (const char* weg : {"--pdf", "--e-rechnung xrechnung-cii", "Export als PDF"})
        for (const char* stoerung : {"Sperre belegt", "Datenträger voll"})
            QTest::addRow("%s, %s", weg, stoerung) << weg << QString::fromUtf8(stoerung);
}

void TstERechnungsexport::ohneEintragKeineAusgabe() {
    // When the issue cannot be recorded, nothing goes out, and the message says why.
    QFETCH(QString, weg);
    QFETCH(QString, stoerung);
    Programmordner o(false);
    const journal::Rechnungsbuch b = buchDes(o);
    // Holding the program folder's lock file from this process plays another program that is busy
    // saving in the same folder.
    QLockFile sperre(o.programm.filePath(Sperrdateiname));
    std::unique_ptr<VollerDatentraeger> traeger;
    QString erwartet;
    if (stoerung == QStringLiteral("Sperre belegt")) {
        QVERIFY(sperre.tryLock(0));
        // Shortens the lock wait so the busy lock fails fast. It is set back to 10000 after the
        // output, before any check can return early.
        sperrwartezeitSetzen(300);
        erwartet = QStringLiteral("Ein anderes Kontorix-Programm speichert gerade in diesem Ordner.");
    } else {
        // The year folder of the book must exist before the disk filler can be placed there.
        QVERIFY(QDir().mkpath(b.jahresordner()));
        traeger = std::make_unique<VollerDatentraeger>(b.jahresordner());
        // Some machines cannot simulate a full disk; the test then reports the missing environment
        // instead of failing.
        if (!traeger->bereit()) UMGEBUNG_FEHLT(traeger->grund());
        QVERIFY(traeger->fuellen());
        erwartet = QStringLiteral("61 Der Datenträger ist voll");
    }
    QString meldung;
    const QString ziel = ausgeben(o, weg, meldung);
    // Restored right after the output; a later QVERIFY failure returns from the test and would
    // skip a reset placed after it.
    sperrwartezeitSetzen(10000);
    QVERIFY(ziel.isEmpty());
    QVERIFY2(meldung.contains(erwartet), qPrintable(meldung));
    // Besides the cause, the message must say the invoice could not go into the book.
    QVERIFY2(meldung.contains(QStringLiteral("Die Rechnung 4711 konnte nicht ins Rechnungsbuch")), qPrintable(meldung));
    // No output file beside the document in the year folder.
    QCOMPARE(o.dateien(), QStringList{QStringLiteral("4711.rcn")});
    // An Export folder may exist, but it must be empty.
    QVERIFY(!QFile::exists(o.jahr.filePath(QStringLiteral("Export"))) ||
            QDir(o.jahr.filePath(QStringLiteral("Export"))).entryList(QDir::Files).isEmpty());
    // The book file itself was never created, so no partial entry was left behind.
    QVERIFY(!QFile::exists(b.pfad()));
}

// Every test here reads results with xmllint and the PDF tools, so their presence is checked once
// before any test runs.
void TstERechnungsexport::initTestCase() {
    XMLLINT_NOETIG();
    PDFWERKZEUGE_NOETIG("pdfdetach", "pdfinfo", "pdffonts", "qpdf");
}

void TstERechnungsexport::gespeicherteRechnung_data() {
    QTest::addColumn<bool>("netto");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("weg");
    QTest::addColumn<QString>("datei");
    // Worked out by hand: gross 20,00 at 19 % and 9,99 at 7 %; net 2 × 10,00 at 19 % and 9,99 at 7 %.
    QTest::addColumn<QStringList>("saetze"); ///< "rate:taxable/tax", as the breakdown lists them
    QTest::addColumn<QString>("zahlbar");
    // Two ways times three formats times gross/net gives twelve rows.
    for (const char* weg : {"Funktion", "Befehlszeile"})
        for (const auto& [format, datei] : {std::pair{"xrechnung-cii", "4711-xrechnung.xml"},
                                            std::pair{"xrechnung-ubl", "4711-xrechnung-ubl.xml"},
                                            std::pair{"zugferd", "4711-zugferd.pdf"}}) {
            // Gross worked out: 20,00 / 1,19 = 16,806 → 16,81 and tax 3,19; 9,99 / 1,07 = 9,336 →
            // 9,34 and tax 0,65; payable 29,99.
            QTest::addRow("brutto %s %s", format, weg)
                << false << format << weg << datei << QStringList{"7:9.34/0.65", "19:16.81/3.19"} << "29.99";
            // Net worked out: 20,00 × 0,19 = 3,80; 9,99 × 0,07 = 0,6993 → 0,70; payable 20,00 +
            // 9,99 + 3,80 + 0,70 = 34,49.
            QTest::addRow("netto %s %s", format, weg)
                << true << format << weg << datei << QStringList{"7:9.99/0.70", "19:20.00/3.80"} << "34.49";
        }
}

void TstERechnungsexport::gespeicherteRechnung() {
    QFETCH(bool, netto);
    QFETCH(QString, format);
    QFETCH(QString, weg);
    QFETCH(QString, datei);
    QFETCH(QStringList, saetze);
    QFETCH(QString, zahlbar);
    Programmordner o(netto);
    QString meldung;
    const QString ziel = erstellen(o, weg, format, meldung);
    QVERIFY2(!ziel.isEmpty(), qPrintable(meldung));
    // The default target is the year folder plus the format's default name.
    QCOMPARE(ziel, o.jahr.filePath(datei));
    QCOMPARE(o.dateien(), (QStringList{datei, QStringLiteral("4711.rcn")})); // by name: "-" before "."

    // External check with xmllint or the PDF tools, compared with the sums the printed invoice
    // shows for the same document and settings.
    dateiPruefen(ziel, format, o.jahr.path(), saetze, zahlbar,
                 gedruckteSummen(o.dokument, o.ini(), o.programm.path(), netto));

    // Read back by the program's own reader: the same figures, and the check finds nothing.
    const ERechnungGelesen g = erechnungsdateiLesen(ziel);
    QVERIFY2(g.rechnung, qPrintable(g.fehler));
    QStringList gelesen;
    // Rebuilds the "rate:taxable/tax" strings of the data row, with the rate at zero decimals,
    // e.g. "19:16.81/3.19".
    for (const Steueraufschluesselung& s : g.rechnung->steuern)
        gelesen << s.satz->punktTextKurz(0) + QLatin1Char(':') + s.basis.punktText(2) + QLatin1Char('/') +
                       s.steuer.punktText(2);
    QCOMPARE(gelesen, saetze);
    QCOMPARE(g.rechnung->summen.zahlbar->punktText(2), zahlbar);
    QCOMPARE(g.rechnung->nummer, QStringLiteral("4711"));
    QCOMPARE(g.rechnung->kaeufer.name, QStringLiteral("Bäckerei Korn"));
    // The program's own rule check, run with the syntax the reader detected, must report no
    // finding at all for a freshly written e-invoice.
    const std::vector<Befund> befunde = regelnPruefen(*g.rechnung, g.pruefsyntax);
    QVERIFY(befunde.empty());
}

void TstERechnungsexport::fehlendeAngabenSchreibenNichts_data() {
    QTest::addColumn<QByteArray>("kunden");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("meldung");
    // The buyer's entry has only a reference and no e-mail, so the export must stop before
    // writing.
    QTest::newRow("keine E-Mail des Käufers")
        << QByteArray("[K-1]\r\nReferenz=04011000-12345-03\r\n") << "4711.rcn"
        << "Für die E-Rechnung fehlt: E-Mail-Adresse des Käufers";
    // Same buyer data, but the document is saved as an offer (.ang), which no format may turn into
    // an e-invoice.
    QTest::newRow("Angebot") << KundenIni << "4711.ang"
                             << "Ein Angebot ist keine Rechnung";
}

void TstERechnungsexport::fehlendeAngabenSchreibenNichts() {
    QFETCH(QByteArray, kunden);
    QFETCH(QString, name);
    QFETCH(QString, meldung);
    Programmordner o(false, kunden, name);
    // Each format is tried through both ways, and after each one the year folder must still hold
    // only the document.
    for (const QString& format :
         {QStringLiteral("xrechnung-cii"), QStringLiteral("xrechnung-ubl"), QStringLiteral("zugferd")}) {
        const Exportergebnis e = erechnungAusDatei(o.dokument, format, QString(), o.umgebung(), std::nullopt);
        QVERIFY(!e.ok);
        QVERIFY2(e.text.startsWith(meldung), qPrintable(e.text));
        const Befehlslauf l =
            befehlLaufen({QStringLiteral("--e-rechnung"), o.dokument, QStringLiteral("--format"), format},
                         o.programm.path());
        // The command line fails with exit code 1, puts the message on stderr and prints nothing
        // on stdout.
        QCOMPARE(l.code, 1);
        QVERIFY2(l.fehler.startsWith(meldung), qPrintable(l.fehler));
        QVERIFY(l.aus.isEmpty());
        QCOMPARE(o.dateien(), QStringList{name});
    }
}

void TstERechnungsexport::zielUndErsetzen() {
    Programmordner o(false);
    // "-o" names the target; an existing file is replaced only when the question allows it.
    const QString ziel = o.jahr.filePath(QStringLiteral("ablage.xml"));
    // A file already at the target, so the question callback gets asked.
    QVERIFY(testdateien::schreiben(ziel, "alt"));
    // The callback refuses, so the result is marked as cancelled rather than failed, and the old
    // content stays.
    const Exportergebnis nein =
        erechnungAusDatei(o.dokument, QStringLiteral("xrechnung-ubl"), ziel, o.umgebung(), std::nullopt,
                          [](const QString&) { return false; });
    QVERIFY(!nein.ok && nein.abgebrochen);
    QCOMPARE(testdateien::lesen(ziel), QByteArray("alt"));
    // The command line is given only "-o", with no --format. It succeeds and replaces the existing
    // file, and prints the target path.
    const Befehlslauf l = befehlLaufen(
        {QStringLiteral("--e-rechnung"), o.dokument, QStringLiteral("-o"), ziel}, o.programm.path());
    QCOMPARE(l.code, 0);
    QCOMPARE(l.aus.trimmed(), ziel);
    // The default format is XRechnung CII.
    QCOMPARE(xpathText(ziel, QStringLiteral("name(/*)")), QStringLiteral("rsm:CrossIndustryInvoice"));
    // "pdf" is an export format but not an e-invoice format, so --e-rechnung rejects it with exit
    // code 1.
    const Befehlslauf unbekannt = befehlLaufen(
        {QStringLiteral("--e-rechnung"), o.dokument, QStringLiteral("--format"), QStringLiteral("pdf")},
        o.programm.path());
    QCOMPARE(unbekannt.code, 1);
    QVERIFY2(unbekannt.fehler.contains(QStringLiteral("Unbekanntes Format „pdf“")),
             qPrintable(unbekannt.fehler));
}

void TstERechnungsexport::ciiUndUblNebeneinander() {
    // Both XRechnung syntaxes of one invoice, each to its default name: neither replaces the other.
    Programmordner o(false);
    for (const QString& format : {QStringLiteral("xrechnung-cii"), QStringLiteral("xrechnung-ubl")}) {
        const Befehlslauf l =
            befehlLaufen({QStringLiteral("--e-rechnung"), o.dokument, QStringLiteral("--format"), format},
                         o.programm.path());
        QCOMPARE(l.code, 0);
    }
    // Sorted by name, "4711-xrechnung-ubl.xml" comes first because '-' sorts before '.'. All three
    // files exist, so neither syntax overwrote the other.
    QCOMPARE(o.dateien(), (QStringList{"4711-xrechnung-ubl.xml", "4711-xrechnung.xml", "4711.rcn"}));
    QCOMPARE(xpathText(o.jahr.filePath(QStringLiteral("4711-xrechnung.xml")), QStringLiteral("name(/*)")),
             QStringLiteral("rsm:CrossIndustryInvoice"));
    QCOMPARE(xpathText(o.jahr.filePath(QStringLiteral("4711-xrechnung-ubl.xml")), QStringLiteral("name(/*)")),
             QStringLiteral("ubl:Invoice"));
}

void TstERechnungsexport::befehlLesen_data() {
    QTest::addColumn<QStringList>("argumente");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("ziel");
    QTest::addColumn<bool>("fehler");
    // With no options the format defaults to xrechnung-cii and the target stays empty, which means
    // the default name.
    QTest::newRow("Vorgabe") << QStringList{"--e-rechnung", "a.rcn"} << "xrechnung-cii"
                             << "" << false;
    // Options may come before the command, and "-o" sets the target.
    QTest::newRow("Format und Ziel") << QStringList{"--format", "zugferd", "--e-rechnung",
                                                    "a.rcn",    "-o",      "b.pdf"}
                                     << "zugferd"
                                     << "b.pdf" << false;
    // --format as the last argument has no value and must be an error.
    QTest::newRow("Format fehlt") << QStringList{"--e-rechnung", "a.rcn", "--format"} << ""
                                  << "" << true;
    // --format belongs only to --e-rechnung, so giving it to --pdf is an error.
    QTest::newRow("Format zu --pdf") << QStringList{"--pdf", "a.rcn", "--format", "zugferd"} << "zugferd"
                                     << "" << true;
    // Only one command per run.
    QTest::newRow("zwei Befehle") << QStringList{"--pdf", "a.rcn", "--e-rechnung", "a.rcn"} << ""
                                  << "" << true;
}

void TstERechnungsexport::befehlLesen() {
    QFETCH(QStringList, argumente);
    const Befehl b = ::befehlLesen(argumente);
    // Compares whether an error was reported with the row's "fehler" flag.
    QTEST(!b.fehler.isEmpty(), "fehler");
    // The parsed fields are checked only when parsing succeeded.
    if (b.fehler.isEmpty()) {
        QCOMPARE(b.art, Befehl::Art::ERechnung);
        QCOMPARE(b.datei, QStringLiteral("a.rcn"));
        QTEST(b.format, "format");
        QTEST(b.ziel, "ziel");
    }
}

void TstERechnungsexport::pruefen_data() {
    // "rcn" checks the saved document itself and "fehlt" checks a path that does not exist; any
    // other value names the format to write first.
    QTest::addColumn<QString>("format");  ///< the e-invoice to check, made from the saved invoice
    QTest::addColumn<QByteArray>("von");  ///< replaced in the written file …
    QTest::addColumn<QByteArray>("nach"); ///< … by this
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("aus");
    QTest::addColumn<QString>("fehler");
    const QStringList gueltig{QStringLiteral("Ergebnis: gültig")};
    // The three untouched exports are all valid, with exit code 0 and nothing on stderr.
    QTest::newRow("XRechnung CII") << "xrechnung-cii" << QByteArray() << QByteArray() << 0 << gueltig << "";
    QTest::newRow("XRechnung UBL") << "xrechnung-ubl" << QByteArray() << QByteArray() << 0 << gueltig << "";
    QTest::newRow("ZUGFeRD") << "zugferd" << QByteArray() << QByteArray() << 0 << gueltig << "";
    // Raising the due amount by 1,00 breaks the rule that due equals total minus prepaid plus
    // rounding, giving one error and exit code 1.
    QTest::newRow("fälliger Betrag falsch, ohne Käuferreferenz")
        << "xrechnung-cii" << QByteArray("<ram:DuePayableAmount>29.99<")
        << QByteArray("<ram:DuePayableAmount>30.99<") << 1
        << QStringList{"Fehler BR-CO-16: Der fällige Betrag (BT-115) ist 30,99, BT-112 − BT-113 + BT-114 "
                       "ergeben 29,99.",
                       "Ergebnis: ungültig"}
        << "";
    // A seller phone number with no digits is reported only as a warning; the result stays valid,
    // with code 0.
    QTest::newRow("Telefon ohne Ziffern ist nur eine Warnung")
        << "xrechnung-ubl" << QByteArray("+49 30 1234567") << QByteArray("siehe Webseite") << 0
        << QStringList{"Warnung BR-DE-27: Die Telefonnummer des Verkäufers „siehe Webseite“ (BT-42) hat "
                       "weniger als "
                       "drei Ziffern.",
                       "Ergebnis: gültig"}
        << "";
    // The saved document is not XML, so the check ends with code 2, no stdout and one stderr
    // message.
    QTest::newRow("keine E-Rechnung") << "rcn" << QByteArray() << QByteArray() << 2 << QStringList()
                                      << "Die Datei ist kein wohlgeformtes XML";
    QTest::newRow("fehlende Datei") << "fehlt" << QByteArray() << QByteArray() << 2 << QStringList()
                                    << "Die Datei ";
}

void TstERechnungsexport::pruefen() {
    QFETCH(QString, format);
    QFETCH(QByteArray, von);
    QFETCH(QByteArray, nach);
    QFETCH(QStringList, aus);
    QFETCH(QString, fehler);
    Programmordner o(false);
    QString datei = o.dokument;
    // A path in the year folder that is never created.
    if (format == QStringLiteral("fehlt")) {
        datei = o.jahr.filePath(QStringLiteral("gibt-es-nicht.xml"));
    } else if (format != QStringLiteral("rcn")) {
        QString meldung;
        datei = erstellen(o, QStringLiteral("Funktion"), format, meldung);
        QVERIFY2(!datei.isEmpty(), qPrintable(meldung));
        // The text to replace must be present in the written file, or the row would check an
        // unchanged file.
        if (!von.isEmpty()) {
            QByteArray inhalt = testdateien::lesen(datei);
            QVERIFY(inhalt.contains(von));
            QVERIFY(testdateien::schreiben(datei, inhalt.replace(von, nach)));
        }
    }
    const Befehlslauf l = befehlLaufen({QStringLiteral("--pruefen"), datei}, o.programm.path());
    QTEST(l.code, "code");
    // Empty lines are dropped, so the trailing newline does not add an empty element to the
    // comparison.
    QStringList zeilen = l.aus.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(zeilen, aus);
    if (fehler.isEmpty())
        QCOMPARE(l.fehler, QString());
    else
        QVERIFY2(l.fehler.startsWith(fehler), qPrintable(l.fehler));
}

void TstERechnungsexport::pruefenImEchtenProgramm() {
    // Parsing only: "--pruefen" with one file gives the check command with that file.
    QCOMPARE(::befehlLesen({QStringLiteral("--pruefen"), QStringLiteral("a.xml")}).art, Befehl::Art::Pruefen);
    QCOMPARE(::befehlLesen({QStringLiteral("--pruefen"), QStringLiteral("a.xml")}).datei,
             QStringLiteral("a.xml"));
    // Each of these argument lists must be rejected: no file, a target, a format, or a second
    // command.
    for (const QStringList& falsch :
         {QStringList{"--pruefen"}, QStringList{"--pruefen", "a.xml", "-o", "b.xml"},
          QStringList{"--pruefen", "a.xml", "--format", "zugferd"},
          QStringList{"--pruefen", "a.xml", "--pdf", "b.rcn"}})
        QVERIFY2(!::befehlLesen(falsch).fehler.isEmpty(), qPrintable(falsch.join(QLatin1Char(' '))));

    // The exit codes reach the shell: 0 valid, 1 with errors, 2 unreadable.
    Programmordner o(false);
    QString meldung;
    const QString gut = erstellen(o, QStringLiteral("Funktion"), QStringLiteral("xrechnung-ubl"), meldung);
    QVERIFY2(!gut.isEmpty(), qPrintable(meldung));
    const QString schlecht = o.jahr.filePath(QStringLiteral("schlecht.xml"));
    QByteArray inhalt = testdateien::lesen(gut);
    // Deletes every invoice-number element from a valid UBL file, giving an invoice that is
    // readable but fails rule BR-02.
    QVERIFY(testdateien::schreiben(schlecht, inhalt.replace("<cbc:ID>4711</cbc:ID>", "")));
    // One file per exit code: 0 for the valid file, 1 for the broken one, 2 for the .rcn document,
    // which is not XML.
    for (const auto& [datei, code] : {std::pair{gut, 0}, std::pair{schlecht, 1}, std::pair{o.dokument, 2}}) {
        QProcess p;
        // Starts the built program directly rather than through befehlLaufen, so the exit code and
        // output streams are exactly what a shell would see.
        p.start(QStringLiteral(KONTORIX_PROGRAMM), {QStringLiteral("--pruefen"), datei});
        // Up to 60 seconds per run.
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), code);
        const QString aus = QString::fromUtf8(p.readAllStandardOutput());
        // Exactly one of the two result lines ends stdout, as the exit code says. For code 2
        // neither does.
        QCOMPARE(aus.endsWith(QStringLiteral("Ergebnis: gültig\n")), code == 0);
        QCOMPARE(aus.endsWith(QStringLiteral("Ergebnis: ungültig\n")), code == 1);
        if (code == 1)
            QVERIFY2(aus.startsWith(QStringLiteral("Fehler BR-02: Die Rechnungsnummer (BT-1) fehlt.\n")),
                     qPrintable(aus));
        // Nothing but the command's own words: no findings on stderr, one German message there
        // for a file that is no e-invoice.
        const QString fehler = QString::fromUtf8(p.readAllStandardError());
        if (code == 2) {
            QVERIFY(aus.isEmpty());
            QVERIFY2(fehler.startsWith(QStringLiteral("Die Datei ist kein wohlgeformtes XML")), qPrintable(fehler));
            // The message on stderr is a single line, ended by exactly one newline.
            QCOMPARE(fehler.count(QLatin1Char('\n')), qsizetype(1));
        } else {
            QCOMPARE(fehler, QString());
        }
    }
}

// Creates the application object and runs every private slot. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TstERechnungsexport)
#include "tst_erechnungsexport.moc"
