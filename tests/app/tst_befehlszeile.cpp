// The program without windows: "kontorix --pdf", read back with poppler and zbar as a customer's
// programs would.
#include "app/befehlszeile.h"
#include "befehlslauf.h"
#include "journal/journalhilfen.h"
#include "journal/rechnungsbuch.h"
#include "documents/belegdatei.h"
#include "journal/belegausstellung.h"
#include "pdfwerkzeuge.h"
#include "settings/ini.h"
#include "testdateien.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

namespace pw = pdfwerkzeuge;

Q_DECLARE_METATYPE(Befehl::Art)

namespace {

/// Saves `bytes` as the invoice `nummer` in this year's folder of `programm` and issues it as an
/// output does; the path, empty on failure.
QString ausgestellt(const QString& programm, const QString& nummer, const QByteArray& bytes, bool ausstellen = true) {
    const int jahr = QDate::currentDate().year();
    const QString ordner = programm + QLatin1Char('/') + QString::number(jahr);
    QDir().mkpath(ordner);
    const QString pfad = ordner + QLatin1Char('/') + nummer + QStringLiteral(".rcn");
    if (!testdateien::schreiben(pfad, bytes)) return {};
    if (!ausstellen) return pfad;
    const Dateibeleg d = belegAusDatei(pfad, {false, gebietAusSystem()});
    if (!d.beleg) return {};
    const journal::Ausstellungsvorlage v = journal::ausstellungAus(*d.beleg);
    if (!v.ausstellung) return {};
    return journal::Rechnungsbuch(programm, jahr).ausstellen(*v.ausstellung, {{QString(), "pdf", "%PDF-1.7"}}).ok()
               ? pfad
               : QString();
}

// A settings file as the settings dialog writes it (Windows-1252), with the lawful-invoice
// additions switched on.
const QByteArray Einstellungen =
    "[Einstellungen]\r\nIBAN=DE02120300000000202051\r\nBIC=BYLADEM1001\r\nINHABER=Malerei Muster\r\n"
    "USTID=DE123456789\r\nUSTID_sichtbar=1\r\nZZanzeigen=1\r\n"
    "Zahlungsziel=Zahlbar innerhalb von 14 Tagen ohne Abzug.\r\n"
    "[Briefkopf]\r\nFirmenname=Malerei Muster\r\nZeile2=Meisterbetrieb\r\nAnschrift=Hauptstr. 5, 12345 "
    "Musterstadt\r\n"
    "[Zusatz]\r\nLeistungsdatumDrucken=1\r\n";

// Two rates, gross; one text line. The St of 9,99 at 7 % was saved one thousandth off by an older
// version: the PDF shows the figures the sheet works out now.
const QByteArray Dokument = ";4711;29,99;B\xe4"
                            "ckerei Korn;Frau Korn;Markt 1;12345 Musterstadt;K-1;16.12.2026;\r\n"
                            ";1;Farbe;2,00;10,00;19,00;3,193;20,00;EUR\r\n"
                            ";;Anfahrt am 15.12.;;;;;;\r\n"
                            ";2;Kaffee;1,00;9,99;7,00;0,600;9,99;EUR\r\n";

/// The real program, run to its end (killed after `sekunden`): exit code -1 when it did not end.
struct Programmlauf {
    int code = -1;
    QString aus, fehler;
};
Programmlauf programmLaufen(const QStringList& argumente, const QProcessEnvironment& umgebung,
                            int sekunden = 60) {
    QProcess p;
    p.setProcessEnvironment(umgebung);
    p.start(QStringLiteral(KONTORIX_PROGRAMM), argumente);
    Programmlauf l;
    if (!p.waitForFinished(sekunden * 1000)) {
        p.kill();
        p.waitForFinished();
    } else if (p.exitStatus() == QProcess::NormalExit) {
        l.code = p.exitCode();
    }
    l.aus = QString::fromLocal8Bit(p.readAllStandardOutput());
    l.fehler = QString::fromLocal8Bit(p.readAllStandardError());
    return l;
}

} // namespace

class TstBefehlszeile : public QObject {
    Q_OBJECT
private slots:
    void lesen_data();
    void lesen();
    void pdfEinerRechnung();
    void pdfEinesAngebotsMitZiel();
    void fehlerGehenNachStderr_data();
    void fehlerGehenNachStderr();
    void echtesProgramm();
    void falscherAufruf_data();
    void falscherAufruf();
    void nurEigeneMeldungen_data();
    void nurEigeneMeldungen();
    void journalPruefenLesen_data();
    void journalPruefenLesen();
    void journalPruefen();
    void stornieren();
    void stornierenAbgelehnt_data();
    void stornierenAbgelehnt();
    void journalLesen_data();
    void journalLesen();
    void journalAlsCsv();
    void mahnung();
};

void TstBefehlszeile::lesen_data() {
    QTest::addColumn<QStringList>("argumente");
    QTest::addColumn<Befehl::Art>("art");
    QTest::addColumn<QString>("datei");
    QTest::addColumn<QString>("ziel");
    QTest::addColumn<bool>("fehler");
    QTest::newRow("keine") << QStringList{} << Befehl::Art::Keiner << ""
                           << "" << false;
    QTest::newRow("fremde Angabe ohne Befehl") << QStringList{"-style", "fusion"} << Befehl::Art::Keiner << ""
                                               << "" << false;
    QTest::newRow("pdf") << QStringList{"--pdf", "a.rcn"} << Befehl::Art::Pdf << "a.rcn"
                         << "" << false;
    QTest::newRow("pdf mit Ziel") << QStringList{"--pdf", "a.rcn", "-o", "b.pdf"} << Befehl::Art::Pdf
                                  << "a.rcn"
                                  << "b.pdf" << false;
    QTest::newRow("Ziel zuerst") << QStringList{"-o", "b.pdf", "--pdf", "a.rcn"} << Befehl::Art::Pdf
                                 << "a.rcn"
                                 << "b.pdf" << false;
    QTest::newRow("Datei fehlt") << QStringList{"--pdf"} << Befehl::Art::Pdf << ""
                                 << "" << true;
    QTest::newRow("Ziel fehlt") << QStringList{"--pdf", "a.rcn", "-o"} << Befehl::Art::Pdf << "a.rcn"
                                << "" << true;
    QTest::newRow("unbekannt") << QStringList{"--pdf", "a.rcn", "--farbig"} << Befehl::Art::Pdf << "a.rcn"
                               << "" << true;
    QTest::newRow("zweimal") << QStringList{"--pdf", "a.rcn", "--pdf", "b.rcn"} << Befehl::Art::Pdf << "a.rcn"
                             << "" << true;
    QTest::newRow("Hilfe") << QStringList{"--help"} << Befehl::Art::Hilfe << ""
                           << "" << false;
    QTest::newRow("Hilfe nach einem Befehl") << QStringList{"--pdf", "a.rcn", "-h"} << Befehl::Art::Hilfe << ""
                                             << "" << false;
    // A typo in a script must not open the window.
    QTest::newRow("unbekannte Option") << QStringList{"--jornal", "2026"} << Befehl::Art::Keiner << ""
                                       << "" << true;
    QTest::newRow("unbekannte kurze Option") << QStringList{"-x"} << Befehl::Art::Keiner << ""
                                             << "" << true;
    QTest::newRow("unbekannte Option vor einem Befehl")
        << QStringList{"--farbig", "--pdf", "a.rcn"} << Befehl::Art::Keiner << ""
        << "" << true;
    // A plain file argument is no option: the window starts (and may open it).
    QTest::newRow("Datei ohne Befehl") << QStringList{"17.rcn"} << Befehl::Art::Keiner << ""
                                       << "" << false;
    QTest::newRow("stornieren") << QStringList{"--stornieren", "17.rcn"} << Befehl::Art::Stornieren << "17.rcn"
                                << "" << false;
    QTest::newRow("stornieren ohne Datei") << QStringList{"--stornieren"} << Befehl::Art::Stornieren << ""
                                           << "" << true;
    QTest::newRow("stornieren mit Ziel") << QStringList{"--stornieren", "17.rcn", "-o", "x.pdf"}
                                         << Befehl::Art::Stornieren << "17.rcn"
                                         << "x.pdf" << true;
    QTest::newRow("mahnung") << QStringList{"--mahnung", "17.rcn", "--stufe", "2", "-o", "m.pdf"}
                             << Befehl::Art::Mahnung << "17.rcn"
                             << "m.pdf" << false;
    QTest::newRow("mahnung Stufe 3") << QStringList{"--mahnung", "17.rcn", "--stufe", "3"} << Befehl::Art::Mahnung
                                     << "17.rcn"
                                     << "" << true;
    QTest::newRow("mahnung Stufe fehlt") << QStringList{"--mahnung", "17.rcn", "--stufe"} << Befehl::Art::Mahnung
                                         << "17.rcn"
                                         << "" << true;
    QTest::newRow("Stufe ohne mahnung") << QStringList{"--pdf", "17.rcn", "--stufe", "1"} << Befehl::Art::Pdf
                                        << "17.rcn"
                                        << "" << true;
    QTest::newRow("Option des Fenstersystems mit Wert")
        << QStringList{"-platform", "offscreen", "17.rcn"} << Befehl::Art::Keiner << ""
        << "" << false;
}

void TstBefehlszeile::lesen() {
    QFETCH(QStringList, argumente);
    const Befehl b = befehlLesen(argumente);
    QTEST(b.art, "art");
    QTEST(b.datei, "datei");
    QTEST(b.ziel, "ziel");
    QTEST(!b.fehler.isEmpty(), "fehler");
}

void TstBefehlszeile::pdfEinerRechnung() {
    PDFWERKZEUGE_NOETIG("pdftotext", "pdfinfo", "pdffonts", "pdftoppm", "zbarimg");
    QTemporaryDir programm, jahr;
    QVERIFY(testdateien::schreiben(iniPfadFuer(programm.path(), QStringLiteral("kontorix")), Einstellungen));
    const QString datei = jahr.filePath(QStringLiteral("4711.rcn"));
    QVERIFY(testdateien::schreiben(datei, Dokument));

    const Befehlslauf l = befehlLaufen({QStringLiteral("--pdf"), datei}, programm.path());
    QCOMPARE(l.code, 0);
    const QString pdf = jahr.filePath(QStringLiteral("4711.pdf"));
    QCOMPARE(l.aus.trimmed(), pdf);

    const QStringList seiten = pw::seitentexte(pdf);
    QCOMPARE(seiten.size(), 1);
    for (const QString& teil :
         {QStringLiteral("Rechnung Nr. :4711"), QStringLiteral("Leistungsdatum entspricht Rechnungsdatum"),
          QStringLiteral("NETTO = 26,15 EUR"), QStringLiteral("Netto 7,00 % 9,34 EUR"),
          QStringLiteral("MWSt. 7,00 % 0,65 EUR"), QStringLiteral("Netto 19,00 % 16,81 EUR"),
          QStringLiteral("MWSt. 19,00 % 3,19 EUR"), QStringLiteral("RECHNUNGSBETRAG = 29,99 EUR"),
          QStringLiteral("Bezahlen per GiroCode"), QStringLiteral("Bäckerei Korn")})
        QVERIFY2(seiten[0].contains(teil), qPrintable(teil));
    QCOMPARE(pw::info(pdf, QStringLiteral("Title")), QStringLiteral("Rechnung 4711"));
    QCOMPARE(pw::info(pdf, QStringLiteral("Author")), QStringLiteral("Malerei Muster"));
    QVERIFY(pw::xmp(pdf).contains(QStringLiteral("<pdfaid:part>1</pdfaid:part>")));
    const pw::Lauf fonts = pw::lauf(QStringLiteral("pdffonts"), {pdf});
    const QStringList zeilen = fonts.text().split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    QVERIFY(!zeilen.isEmpty());
    for (const QString& z : zeilen)
        QVERIFY2(z.contains(QStringLiteral(" yes ")), qPrintable(z));

    // The GiroCode on the page scans back to the exact payload.
    const QString bild = jahr.filePath(QStringLiteral("seite"));
    QVERIFY(pw::lauf(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"),
                      QStringLiteral("-singlefile"), pdf, bild})
                .ok());
    const pw::Lauf code =
        pw::lauf(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"),
                                             QStringLiteral("-Sbinary"), bild + QStringLiteral(".png")});
    QCOMPARE(code.aus, QByteArray("BCD\n002\n1\nSCT\nBYLADEM1001\nMalerei Muster\nDE02120300000000202051\n"
                                  "EUR29.99\n\n\nRechnung 4711"));
}

void TstBefehlszeile::pdfEinesAngebotsMitZiel() {
    PDFWERKZEUGE_NOETIG("pdftotext");
    QTemporaryDir programm, jahr;
    QVERIFY(testdateien::schreiben(iniPfadFuer(programm.path(), QStringLiteral("kontorix")), Einstellungen));
    const QString datei = jahr.filePath(QStringLiteral("4711.ang"));
    QVERIFY(testdateien::schreiben(datei, Dokument));
    const QString ziel = jahr.filePath(QStringLiteral("ablage/angebot.pdf"));
    QVERIFY(QDir(jahr.path()).mkdir(QStringLiteral("ablage")));
    const Befehlslauf l = befehlLaufen({QStringLiteral("--pdf"), datei, QStringLiteral("-o"), ziel}, programm.path());
    QCOMPARE(l.code, 0);
    const QString text = pw::seitentexte(ziel).join(QLatin1Char(' '));
    // An offer: its heading and total, no payment code, no date of supply.
    QVERIFY(text.contains(QStringLiteral("Angebot Nr. :4711")));
    QVERIFY(text.contains(QStringLiteral("ANGEBOTSBETRAG = 29,99 EUR")));
    QVERIFY(!text.contains(QStringLiteral("GiroCode")));
    QVERIFY(!text.contains(QStringLiteral("Leistungsdatum")));
    QVERIFY(!QFile::exists(jahr.filePath(QStringLiteral("4711-Angebot.pdf"))));
}

void TstBefehlszeile::fehlerGehenNachStderr_data() {
    QTest::addColumn<QByteArray>("inhalt"); // empty: no file
    QTest::addColumn<QString>("meldung");
    QTest::newRow("keine Datei") << QByteArray() << "kann nicht gelesen werden";
    QTest::newRow("fremde Datei") << QByteArray("\x89PNG\r\n\x1a\n\x00\x00", 10) << "";
    QTest::newRow("Satz keine Zahl") << QByteArray(
                                            ";5;1;a;b;c;d;e;16.12.2026;\r\n;1;X;1,00;2,00;neunzehn;;;\r\n")
                                     << "Keine Zahl eingegeben";
    QTest::newRow("ohne Nummer") << QByteArray(";;1;a;b;c;d;e;16.12.2026;\r\n;1;X;1,00;2,00;19,00;;;\r\n")
                                 << "keine Nummer";
}

void TstBefehlszeile::fehlerGehenNachStderr() {
    QFETCH(QByteArray, inhalt);
    QFETCH(QString, meldung);
    QTemporaryDir programm, jahr;
    const QString datei = jahr.filePath(QStringLiteral("x.rcn"));
    if (!inhalt.isEmpty()) QVERIFY(testdateien::schreiben(datei, inhalt));
    const QStringList vorher = QDir(jahr.path()).entryList(QDir::Files);
    const Befehlslauf l = befehlLaufen({QStringLiteral("--pdf"), datei}, programm.path());
    QCOMPARE(l.code, 1);
    QVERIFY(!l.fehler.isEmpty());
    QVERIFY2(l.fehler.contains(meldung), qPrintable(l.fehler));
    QVERIFY(l.aus.isEmpty());
    QCOMPARE(QDir(jahr.path()).entryList(QDir::Files), vorher);
}

void TstBefehlszeile::echtesProgramm() {
    // The real executable: no window, the German message on stderr, a non-zero exit code.
    QTemporaryDir jahr;
    QProcess p;
    p.start(QStringLiteral(KONTORIX_PROGRAMM),
            {QStringLiteral("--pdf"), jahr.filePath(QStringLiteral("fehlt.rcn"))});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 1);
    QVERIFY(
        QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("kann nicht gelesen werden")));
    p.start(QStringLiteral(KONTORIX_PROGRAMM), {QStringLiteral("--pdf")});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 2);
    QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("Aufruf: kontorix --pdf")));
    // Asked for, the usage goes to stdout and the program ends without a window.
    p.start(QStringLiteral(KONTORIX_PROGRAMM), {QStringLiteral("--help")});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(QString::fromUtf8(p.readAllStandardOutput()).contains(QStringLiteral("kontorix --e-rechnung")));
}

void TstBefehlszeile::falscherAufruf_data() {
    QTest::addColumn<QStringList>("argumente");
    QTest::addColumn<QString>("meldung");
    QTest::newRow("Tippfehler") << QStringList{"--jornal", "2026"} << "Unbekannte Option: --jornal";
    QTest::newRow("Tippfehler nach Befehl")
        << QStringList{"--pdf", "a.rcn", "--farbig"} << "Unbekannte Option: --farbig";
    QTest::newRow("Datei fehlt") << QStringList{"--pdf"} << "Nach --pdf fehlt die Datei.";
}

void TstBefehlszeile::falscherAufruf() {
    // A call the program does not understand: its reason and the usage on stderr, exit code 2 (1 is a
    // refused document), and neither a window nor a file. The real program must end by itself.
    QFETCH(QStringList, argumente);
    QFETCH(QString, meldung);
    QTemporaryDir programm;
    const Befehlslauf l = befehlLaufen(argumente, programm.path());
    QCOMPARE(l.code, 2);
    QVERIFY(l.aus.isEmpty());
    QVERIFY2(l.fehler.startsWith(meldung + QLatin1Char('\n')), qPrintable(l.fehler));
    QVERIFY(l.fehler.contains(QStringLiteral("Aufruf: kontorix --pdf")));

    const Programmlauf echt = programmLaufen(argumente, QProcessEnvironment::systemEnvironment(), 20);
    QCOMPARE(echt.code, 2);
    QVERIFY(echt.aus.isEmpty());
    QCOMPARE(echt.fehler, l.fehler);
}

void TstBefehlszeile::nurEigeneMeldungen_data() {
    QTest::addColumn<QString>("plattform"); // QT_QPA_PLATFORM of the caller; empty: not set
    QTest::newRow("ohne Bildschirmangabe") << "";
    QTest::newRow("Bildschirm des Desktops, nicht erreichbar") << "xcb";
    QTest::newRow("Wayland, nicht erreichbar") << "wayland";
}

void TstBefehlszeile::nurEigeneMeldungen() {
    // Batch commands run without a screen, whatever the caller's session names, and print exactly
    // what the command itself says: no notes of the window system (a cron job or a script reads them).
    QFETCH(QString, plattform);
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "XDG_RUNTIME_DIR", "DISPLAY", "WAYLAND_DISPLAY"})
        umgebung.remove(QString::fromLatin1(name));
    if (!plattform.isEmpty()) umgebung.insert(QStringLiteral("QT_QPA_PLATFORM"), plattform);
    const QString programmordner = QFileInfo(QStringLiteral(KONTORIX_PROGRAMM)).absolutePath();

    // An offer: it is output without being issued, so the real program, whose folder is the build
    // folder, records nothing there.
    QTemporaryDir jahr;
    const QString datei = jahr.filePath(QStringLiteral("4711.ang"));
    QVERIFY(testdateien::schreiben(datei, Dokument));
    const QString ziel = jahr.filePath(QStringLiteral("ausgabe.pdf"));
    const Programmlauf pdf =
        programmLaufen({QStringLiteral("--pdf"), datei, QStringLiteral("-o"), ziel}, umgebung);
    QCOMPARE(pdf.fehler, QString());
    QCOMPARE(pdf.aus, ziel + QLatin1Char('\n'));
    QCOMPARE(pdf.code, 0);
    QVERIFY(QFileInfo(ziel).size() > 1000);

    // A refusal: the German message alone, the same as the command gives in-process.
    const QStringList fehlt{QStringLiteral("--e-rechnung"), jahr.filePath(QStringLiteral("fehlt.rcn"))};
    const Programmlauf erechnung = programmLaufen(fehlt, umgebung);
    const Befehlslauf soll = befehlLaufen(fehlt, programmordner);
    QCOMPARE(erechnung.code, 1);
    QVERIFY(!soll.fehler.isEmpty());
    QCOMPARE(erechnung.fehler, soll.fehler);
    QVERIFY(erechnung.aus.isEmpty());
}

void TstBefehlszeile::journalPruefenLesen_data() {
    QTest::addColumn<QStringList>("argumente");
    QTest::addColumn<int>("jahr");
    QTest::addColumn<QString>("fehler"); // the first line of the message; empty: none
    QTest::newRow("ein Jahr") << QStringList{"--journal-pruefen", "2026"} << 2026 << "";
    QTest::newRow("jedes Jahr") << QStringList{"--journal-pruefen"} << 0 << "";
    QTest::newRow("jedes Jahr, danach Hilfe") << QStringList{"--journal-pruefen", "-h"} << 0 << "";
    QTest::newRow("Jahr zweistellig") << QStringList{"--journal-pruefen", "26"} << 0
                                      << "Das Jahr muss vierstellig sein: 26";
    QTest::newRow("Jahr mit Vorzeichen") << QStringList{"--journal-pruefen", "+202"} << 0
                                         << "Das Jahr muss vierstellig sein: +202";
    QTest::newRow("Jahr in anderen Ziffern") << QStringList{"--journal-pruefen", "\u0662\u0660\u0662\u0666"} << 0
                                             << "Das Jahr muss vierstellig sein: \u0662\u0660\u0662\u0666";
    QTest::newRow("mit Ziel") << QStringList{"--journal-pruefen", "2026", "-o", "x.txt"} << 2026
                              << "-o gilt nicht für --journal-pruefen.";
    QTest::newRow("mit zweitem Befehl") << QStringList{"--journal-pruefen", "2026", "--pdf", "a.rcn"} << 2026
                                        << "Nur ein Befehl auf einmal.";
    QTest::newRow("zwei Jahre") << QStringList{"--journal-pruefen", "2025", "2026"} << 2025
                                << "Überzählige Angabe: 2026";
}

void TstBefehlszeile::journalPruefenLesen() {
    QFETCH(QStringList, argumente);
    QFETCH(QString, fehler);
    const Befehl b = befehlLesen(argumente);
    QCOMPARE(b.fehler.section(QLatin1Char('\n'), 0, 0), fehler);
    if (!fehler.isEmpty()) QVERIFY(b.fehler.contains(QStringLiteral("kontorix --journal-pruefen [<Jahr>]")));
    if (argumente.contains(QStringLiteral("-h"))) {
        QCOMPARE(b.art, Befehl::Art::Hilfe);
        return;
    }
    QCOMPARE(b.art, Befehl::Art::JournalPruefen);
    QTEST(b.jahr, "jahr");
}

void TstBefehlszeile::journalPruefen() {
    // "--journal-pruefen" checks the journal of a year, or of every year folder: 0 and "in Ordnung"
    // on stdout; 1 and the first changed entry or archived file on stderr.
    QTemporaryDir programm;
    const auto pruefen = [&programm](int jahr, QString& aus, QString& fehler) {
        aus.clear();
        fehler.clear();
        QTextStream a(&aus), f(&fehler);
        Befehl b;
        b.art = Befehl::Art::JournalPruefen;
        b.jahr = jahr;
        return befehlAusfuehren(b, programm.path(), QStringLiteral("kontorix"), a, f);
    };
    QString aus, fehler;
    QCOMPARE(pruefen(0, aus, fehler), befehlscode::Erledigt);
    QCOMPARE(aus, QStringLiteral("Im Ordner %1 gibt es noch kein Jahr: nichts zu prüfen – in Ordnung.\n")
                      .arg(programm.path()));

    const journal::Rechnungsbuch b2025(programm.path(), 2025), b2026(programm.path(), 2026);
    QVERIFY(QDir().mkpath(b2025.jahresordner()));
    QVERIFY(b2026.ausstellen(journalhilfen::rechnung(QStringLiteral("17")), {{QString(), "pdf", "%PDF-1.7"}}).ok());
    QVERIFY(b2026.ausstellen(journalhilfen::rechnung(QStringLiteral("18")), {{QString(), "pdf", "%PDF-1.4"}}).ok());
    QCOMPARE(pruefen(2026, aus, fehler), befehlscode::Erledigt);
    QVERIFY2(aus.startsWith(QStringLiteral("Rechnungsbuch 2026 in Ordnung. Einträge: 2, archivierte Dateien "
                                           "unverändert: 2, letzter Hash: ")),
             qPrintable(aus));
    QCOMPARE(fehler, QString());
    QCOMPARE(pruefen(0, aus, fehler), befehlscode::Erledigt);
    QCOMPARE(aus.count(QLatin1Char('\n')), 2);
    QVERIFY2(aus.startsWith(QStringLiteral("Rechnungsbuch 2025: noch nichts ausgestellt – in Ordnung.\n"
                                           "Rechnungsbuch 2026 in Ordnung.")),
             qPrintable(aus));

    // One changed byte in the archived PDF of 18: named, exit 1; the other year still reported.
    const QString archiviert = b2026.archivordner() + QStringLiteral("/18.pdf");
    QVERIFY(QFile::setPermissions(archiviert, QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(testdateien::schreiben(archiviert, "%PDF-1.5"));
    QCOMPARE(pruefen(0, aus, fehler), befehlscode::Abgelehnt);
    QVERIFY2(aus.startsWith(QStringLiteral("Rechnungsbuch 2025: noch nichts ausgestellt")), qPrintable(aus));
    QCOMPARE(fehler, QStringLiteral("Rechnungsbuch 2026 ist nicht in Ordnung: Archivdatei 18.pdf (Zeile 3, "
                                    "Beleg 18) wurde verändert.\n"));

    // A changed journal line comes first: it is the first entry that is not as written.
    QVERIFY(QFile::setPermissions(b2026.pfad(), QFile::ReadOwner | QFile::WriteOwner));
    QByteArray buch = testdateien::lesen(b2026.pfad());
    QVERIFY(buch.contains("K-100"));
    QVERIFY(testdateien::schreiben(b2026.pfad(), buch.replace("K-100", "K-101")));
    QCOMPARE(pruefen(2026, aus, fehler), befehlscode::Abgelehnt);
    QCOMPARE(aus, QString());
    QVERIFY2(fehler.startsWith(QStringLiteral("Rechnungsbuch 2026 ist nicht in Ordnung: Zeile 2 (Beleg 17)")),
             qPrintable(fehler));
}


void TstBefehlszeile::stornieren() {
    // "--stornieren": the Stornorechnung with the next number in this year's folder, its PDF beside
    // it (title and reference under it, the amount negated), issued: the journal marks the invoice
    // as cancelled and keeps the PDF; "--journal-pruefen" finds everything in order.
    PDFWERKZEUGE_NOETIG("pdftotext", "pdfinfo");
    QTemporaryDir programm;
    const QString ini = iniPfadFuer(programm.path(), QStringLiteral("kontorix"));
    QVERIFY(testdateien::schreiben(ini, QByteArray(Einstellungen).replace("[Einstellungen]\r\n", "[Einstellungen]\r\nRech-Nr=4712\r\n")));
    const QString datei = ausgestellt(programm.path(), QStringLiteral("4711"), Dokument);
    QVERIFY(!datei.isEmpty());
    const int jahr = QDate::currentDate().year();
    const QString ordner = programm.filePath(QString::number(jahr));

    const Befehlslauf l = befehlLaufen({QStringLiteral("--stornieren"), datei}, programm.path());
    QVERIFY2(l.code == 0, qPrintable(l.fehler));
    QCOMPARE(l.fehler, QString());
    const QString neu = ordner + QStringLiteral("/4712.rcn");
    QCOMPARE(l.aus, neu + QLatin1Char('\n'));
    QVERIFY(testdateien::lesen(neu).endsWith(
        QByteArray("#Bezug Stornorechnung 4711 16.12.2026 " + QByteArray::number(jahr) + "\r\n")));

    const QString pdf = ordner + QStringLiteral("/4712.pdf");
    const QString text = pw::seitentexte(pdf).join(QLatin1Char(' '));
    for (const QString& teil :
         QStringList{QStringLiteral("Stornorechnung Nr. :4712"), QStringLiteral("Storno zu Rechnung 4711 vom 16.12.2026"),
          QStringLiteral("Datum :") + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")),
          QStringLiteral("Netto 19,00 % -16,81 EUR"), QStringLiteral("MWSt. 7,00 % -0,65 EUR"),
          QStringLiteral("RECHNUNGSBETRAG = -29,99 EUR"), QStringLiteral("Bäckerei Korn")})
        QVERIFY2(text.simplified().contains(QString(teil).simplified()), qPrintable(teil + QStringLiteral("\n") + text));
    QVERIFY(!text.contains(QStringLiteral("Gutschrift")));
    QVERIFY(!text.contains(QStringLiteral("GiroCode")));
    QCOMPARE(pw::info(pdf, QStringLiteral("Title")), QStringLiteral("Stornorechnung 4712"));

    const journal::Rechnungsbuch b(programm.path(), jahr);
    QCOMPARE(b.belegauskunft(QStringLiteral("4711")).stand->status, journal::Belegstatus::Storniert);
    QCOMPARE(b.belegauskunft(QStringLiteral("4712")).stand->status, journal::Belegstatus::Stornorechnung);
    QCOMPARE(testdateien::lesen(b.archivordner() + QStringLiteral("/4712.pdf")), testdateien::lesen(pdf));
    const Befehlslauf pruefen = befehlLaufen({QStringLiteral("--journal-pruefen")}, programm.path());
    QCOMPARE(pruefen.code, 0);
    QVERIFY2(pruefen.aus.contains(QStringLiteral("in Ordnung")), qPrintable(pruefen.aus));

    // Once is enough: the second time is refused, nothing more written.
    const QStringList vorher = QDir(ordner).entryList(QDir::Files);
    const Befehlslauf zweimal = befehlLaufen({QStringLiteral("--stornieren"), datei}, programm.path());
    QCOMPARE(zweimal.code, 1);
    QVERIFY2(zweimal.fehler.contains(QStringLiteral("bereits storniert (Stornorechnung 4712)")), qPrintable(zweimal.fehler));
    QCOMPARE(QDir(ordner).entryList(QDir::Files), vorher);
}

void TstBefehlszeile::stornierenAbgelehnt_data() {
    QTest::addColumn<QString>("fall");
    QTest::addColumn<QString>("meldung");
    QTest::newRow("Angebot") << "angebot" << "4711.ang ist ein Angebot";
    QTest::newRow("nicht ausgestellt") << "entwurf"
                                       << "Die Rechnung 4711 ist noch nicht ausgestellt: Sie können sie ändern.";
    QTest::newRow("Stornorechnung") << "storno" << "Die Stornorechnung 4712 kann weder storniert noch korrigiert werden.";
    QTest::newRow("keine Rechnung") << "fremd" << "Die Datei 4711.rcn kann nicht storniert werden.";
}

void TstBefehlszeile::stornierenAbgelehnt() {
    // Refused with the German reason on stderr and exit code 1; the folder keeps exactly its files.
    QFETCH(QString, fall);
    QTemporaryDir programm;
    QVERIFY(testdateien::schreiben(iniPfadFuer(programm.path(), QStringLiteral("kontorix")),
                                   QByteArray(Einstellungen).replace("[Einstellungen]\r\n", "[Einstellungen]\r\nRech-Nr=4712\r\n")));
    QString datei = ausgestellt(programm.path(), QStringLiteral("4711"), Dokument, fall != QStringLiteral("entwurf"));
    QVERIFY(!datei.isEmpty());
    if (fall == QStringLiteral("angebot")) {
        const QString angebot = QString(datei).replace(QStringLiteral(".rcn"), QStringLiteral(".ang"));
        QVERIFY(QFile::rename(datei, angebot));
        datei = angebot;
    } else if (fall == QStringLiteral("storno")) {
        const Befehlslauf l = befehlLaufen({QStringLiteral("--stornieren"), datei}, programm.path());
        QCOMPARE(l.code, 0);
        datei = l.aus.trimmed();
    } else if (fall == QStringLiteral("fremd")) {
        QVERIFY(testdateien::schreiben(datei, QByteArray("\x7f" "ELF\x02\x01", 6)));
    }
    const auto alle = [&programm] {
        QStringList liste;
        QDirIterator it(programm.path(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) liste << it.next() + QString::number(QFileInfo(it.filePath()).size());
        liste.sort();
        return liste;
    };
    const QStringList vorher = alle();
    const Befehlslauf l = befehlLaufen({QStringLiteral("--stornieren"), datei}, programm.path());
    QCOMPARE(l.code, 1);
    QVERIFY(l.aus.isEmpty());
    QFETCH(QString, meldung);
    QVERIFY2(l.fehler.startsWith(meldung), qPrintable(l.fehler));
    QCOMPARE(alle(), vorher);
}

void TstBefehlszeile::journalLesen_data() {
    QTest::addColumn<QStringList>("argumente");
    QTest::addColumn<int>("jahr");
    QTest::addColumn<QString>("fehler");
    QTest::newRow("Jahr") << QStringList{"--journal", "2026"} << 2026 << "";
    QTest::newRow("ohne Jahr") << QStringList{"--journal"} << 0 << "Nach --journal fehlt das Jahr.";
    QTest::newRow("Option statt Jahr")
        << QStringList{"--journal", "-o", "x.csv"} << 0 << "Nach --journal fehlt das Jahr.";
    QTest::newRow("Jahr zweistellig")
        << QStringList{"--journal", "26"} << 0 << "Das Jahr muss vierstellig sein: 26";
    QTest::newRow("Jahr mit Buchstaben")
        << QStringList{"--journal", "2O26"} << 0 << "Das Jahr muss vierstellig sein: 2O26";
    QTest::newRow("mit Ziel") << QStringList{"--journal", "2026", "-o", "x.csv"} << 2026
                              << "-o gilt nicht für --journal: die Liste geht auf die Standardausgabe.";
    QTest::newRow("zwei Jahre") << QStringList{"--journal", "2025", "2026"} << 2025
                                << "Überzählige Angabe: 2026";
}

void TstBefehlszeile::journalLesen() {
    QFETCH(QStringList, argumente);
    QFETCH(QString, fehler);
    const Befehl b = befehlLesen(argumente);
    QCOMPARE(b.fehler.section(QLatin1Char('\n'), 0, 0), fehler);
    if (!fehler.isEmpty()) {
        QVERIFY(b.fehler.contains(QStringLiteral("kontorix --journal <Jahr>")));
        // Arguments that cannot be used: exit code 2 and the usage, as for every command.
        const Befehlslauf l = befehlLaufen(argumente, QDir::tempPath());
        QCOMPARE(l.code, befehlscode::FalscherAufruf);
        QCOMPARE(l.aus, QString());
        return;
    }
    QCOMPARE(b.art, Befehl::Art::Journal);
    QTEST(b.jahr, "jahr");
}

void TstBefehlszeile::journalAlsCsv() {
    // "--journal 2026": every invoice of the year folder as CSV on stdout, as the window lists them:
    // issued and cancelled from the journal, a saved file never issued with its own figures.
    QTemporaryDir programm;
    QVERIFY(journalhilfen::beispieljahr(programm.path()));
    const journal::Rechnungsbuch buch(programm.path(), 2026);
    const Befehlslauf l =
        befehlLaufen({QStringLiteral("--journal"), QStringLiteral("2026")}, programm.path());
    QCOMPARE(l.fehler, QString());
    QCOMPARE(l.code, befehlscode::Erledigt);
    QCOMPARE(l.aus,
             QStringLiteral(
                 "Nummer;Art;Datum;Kundennummer;Kunde;Netto;Steuer;Brutto;Waehrung;Status;Bezug\n"
                 "17;Rechnung;2026-03-14;K-100;\"Gasthaus \"\"Zur Post\"\"; Inh. Müller\";150,00;22,50;"
                 "172,50;EUR;storniert;storniert durch 18\n"
                 "18;Stornorechnung;2026-03-20;K-100;\"Gasthaus \"\"Zur Post\"\"; Inh. Müller\";-150,00;"
                 "-22,50;-172,50;EUR;Stornorechnung;Storno zu 17\n"
                 "20;Rechnung;2026-04-05;K-7;Malerei Nord;110,00;19,70;129,70;EUR;nicht ausgestellt;\n"));

    // A year without a folder is refused; nothing on stdout.
    const Befehlslauf ohne =
        befehlLaufen({QStringLiteral("--journal"), QStringLiteral("2025")}, programm.path());
    QCOMPARE(ohne.code, befehlscode::Abgelehnt);
    QCOMPARE(ohne.aus, QString());
    QCOMPARE(ohne.fehler, QStringLiteral("Für das Jahr 2025 gibt es keinen Jahresordner: %1\n")
                              .arg(QDir::toNativeSeparators(programm.path() + QStringLiteral("/2025"))));

    // A damaged journal is named on stderr; the list shows what can be read.
    QVERIFY(QFile::setPermissions(buch.pfad(), QFile::ReadOwner | QFile::WriteOwner));
    QByteArray bytes = testdateien::lesen(buch.pfad());
    QVERIFY(testdateien::schreiben(buch.pfad(), bytes.replace("K-100", "K-101")));
    const Befehlslauf beschaedigt =
        befehlLaufen({QStringLiteral("--journal"), QStringLiteral("2026")}, programm.path());
    QCOMPARE(beschaedigt.code, befehlscode::Erledigt);
    QVERIFY2(beschaedigt.fehler.startsWith(QStringLiteral("Das Rechnungsbuch ")),
             qPrintable(beschaedigt.fehler));
    QVERIFY(beschaedigt.aus.contains(QStringLiteral("\n20;Rechnung;")));
}

void TstBefehlszeile::mahnung() {
    // "--mahnung": the next level as PDF beside the invoice, recorded with the letter archived; a
    // second one before the deadline, a Mahnung without the current base rate and an invoice not
    // issued are refused with exit code 1.
    PDFWERKZEUGE_NOETIG("pdftotext");
    QTemporaryDir programm;
    const QString ini = iniPfadFuer(programm.path(), QStringLiteral("kontorix"));
    QVERIFY(testdateien::schreiben(ini, Einstellungen));
    // Dated 60 days ago; without a recorded due date it is due 30 days after its date.
    const QByteArray datum = QDate::currentDate().addDays(-60).toString(QStringLiteral("dd.MM.yyyy")).toLatin1();
    const QByteArray dokument = QByteArray(Dokument).replace("16.12.2026", datum);
    const QString datei = ausgestellt(programm.path(), QStringLiteral("4711"), dokument);
    QVERIFY(!datei.isEmpty());
    const QString ordner = QFileInfo(datei).absolutePath();

    const Befehlslauf l = befehlLaufen({QStringLiteral("--mahnung"), datei}, programm.path());
    QVERIFY2(l.code == 0, qPrintable(l.fehler));
    const QString pdf = ordner + QStringLiteral("/4711-Zahlungserinnerung.pdf");
    QCOMPARE(l.aus, pdf + QLatin1Char('\n'));
    const QString text = pw::seitentexte(pdf).join(QLatin1Char(' '));
    for (const QString& teil : {QStringLiteral("Zahlungserinnerung"), QStringLiteral("Bäckerei Korn"),
                                QStringLiteral("Rechnung Nr. :4711"), QStringLiteral("GESAMTBETRAG 29,99 EUR")})
        QVERIFY2(text.contains(teil), qPrintable(teil + QStringLiteral("\n") + text));
    const journal::Rechnungsbuch b(programm.path(), QDate::currentDate().year());
    QCOMPARE(b.belegauskunft(QStringLiteral("4711")).stand->mahnstufe, 0);
    QCOMPARE(testdateien::lesen(b.archivordner() + QStringLiteral("/4711-erinnerung.pdf")), testdateien::lesen(pdf));

    const Befehlslauf zweimal = befehlLaufen({QStringLiteral("--mahnung"), datei}, programm.path());
    QCOMPARE(zweimal.code, 1);
    QVERIFY2(zweimal.fehler.contains(QStringLiteral("Die Frist der Zahlungserinnerung")), qPrintable(zweimal.fehler));

    // The base rates shipped end with 1 July 2025: a Mahnung asks for the current one.
    const QString datei2 = ausgestellt(programm.path(), QStringLiteral("4712"), QByteArray(dokument).replace(";4711;", ";4712;"));
    const QStringList mahnung{QStringLiteral("--mahnung"), datei2, QStringLiteral("--stufe"), QStringLiteral("1"),
                              QStringLiteral("-o"), programm.filePath(QStringLiteral("m.pdf"))};
    const Befehlslauf veraltet = befehlLaufen(mahnung, programm.path());
    QCOMPARE(veraltet.code, 1);
    QVERIFY2(veraltet.fehler.contains(QStringLiteral("zuletzt für den 01.07.2025 eingetragen")), qPrintable(veraltet.fehler));
    QVERIFY(!QFileInfo::exists(programm.filePath(QStringLiteral("m.pdf"))));

    const QString halbjahr = QDate(QDate::currentDate().year(), QDate::currentDate().month() <= 6 ? 1 : 7, 1)
                                 .toString(QStringLiteral("yyyy-MM-dd"));
    QVERIFY(testdateien::schreiben(ini, Einstellungen + "[Mahnwesen]\r\nBasiszins=2025-07-01:1,27 " +
                                            halbjahr.toLatin1() + ":1,00\r\n"));
    const Befehlslauf m = befehlLaufen(mahnung, programm.path());
    QVERIFY2(m.code == 0, qPrintable(m.fehler));
    const QString mtext = pw::seitentexte(programm.filePath(QStringLiteral("m.pdf"))).join(QLatin1Char(' '));
    QVERIFY2(mtext.contains(QStringLiteral("1. Mahnung")) && mtext.contains(QStringLiteral("Verzugszinsen (§ 288 BGB)")),
             qPrintable(mtext));
    QCOMPARE(b.belegauskunft(QStringLiteral("4712")).stand->mahnstufe, 1);

    const QString neu = ausgestellt(programm.path(), QStringLiteral("4713"), QByteArray(dokument).replace(";4711;", ";4713;"), false);
    const Befehlslauf nicht = befehlLaufen({QStringLiteral("--mahnung"), neu}, programm.path());
    QCOMPARE(nicht.code, 1);
    QVERIFY2(nicht.fehler.contains(QStringLiteral("Die Rechnung 4713 ist nicht ausgestellt")), qPrintable(nicht.fehler));
}

QTEST_MAIN(TstBefehlszeile)
#include "tst_befehlszeile.moc"
