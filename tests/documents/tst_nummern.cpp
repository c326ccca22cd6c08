/*
 * Tests the invoice-number helpers: naming and creating the year folder, searching for the next
 * free invoice number from a candidate and the stored counter, the number a settings load offers,
 * advancing the counter in the settings file, and checking a number before it becomes a file name.
 * Each test works in its own QTemporaryDir and marks numbers as taken by creating empty files
 * named after them. Only ".rcn" files take a number; ".ang" files do not. Search results are
 * strings with a leading blank, or empty when the window holds no free number.
 */
#include "documents/nummern.h"
#include "settings/ini.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Creates an empty file at pfad so that its name occupies a number. If the file cannot be opened,
// QVERIFY records the failure and returns from this helper only, so the calling test goes on
// running.
void anlegen(const QString& pfad) {
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
}
} // namespace

// Every slot builds its own temporary folder, so no files or settings pass from one test to the
// next.
class TstNummern : public QObject {
    Q_OBJECT
private slots:
    // The folder name is the date's year alone. The path joins it under the program folder with a
    // single "/", so "/prog" and 2027 give "/prog/2027".
    void jahresordnerName() {
        QCOMPARE(jahresordner(QDate(2018, 3, 1)), QStringLiteral("2018"));
        QCOMPARE(jahresordnerPfad(QStringLiteral("/prog"), QDate(2027, 1, 1)), QStringLiteral("/prog/2027"));
    }

    // Creation succeeds for a new folder and again for an existing one, which keeps its files. It
    // fails when a plain file already holds the year's name.
    void jahresordnerWirdAngelegt() {
        QTemporaryDir dir;
        const QDate heute(2026, 12, 31);
        QVERIFY(jahresordnerAnlegen(dir.path(), heute));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("2026"))).isDir());
        anlegen(dir.filePath(QStringLiteral("2026/5.rcn")));
        QVERIFY(jahresordnerAnlegen(dir.path(), heute)); // existing folder: kept with its files
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("2026/5.rcn"))));
        // A file where the folder should be cannot become the folder.
        anlegen(dir.filePath(QStringLiteral("2027")));
        QVERIFY(!jahresordnerAnlegen(dir.path(), QDate(2027, 1, 1)));
    }

    // Each row gives the candidate, the counter, the files present and the expected result. Rows
    // where 17 and 18 are both taken end empty, so the search looks at most at the candidate and
    // the number after it. "17abc" reads as 17, and "abc" or "-5" read as 0. A candidate of 3
    // under a counter of 10 finds nothing. The 23-digit value ends at fifteen nines. With counter
    // 0 and a huge candidate, the search stops at the first free number, 2.
    void naechsteNummer_data() {
        QTest::addColumn<QString>("kandidat");
        QTest::addColumn<QString>("zaehler");
        QTest::addColumn<QStringList>("dateien");
        QTest::addColumn<QString>("ergebnis");
        QTest::newRow("17 frei") << "17"
                                 << "17" << QStringList{} << " 17";
        QTest::newRow("17 da, 18 frei") << "17"
                                        << "17" << QStringList{"17.rcn"} << " 18";
        QTest::newRow("beide da") << "17"
                                  << "17" << QStringList{"17.rcn", "18.rcn"} << "";
        QTest::newRow("angebote zählen nicht") << "17"
                                               << "17" << QStringList{"17.rcn", "18.ang"} << " 18";
        QTest::newRow("frisch") << ""
                                << "" << QStringList{} << " 0";
        QTest::newRow("frisch, 0 da") << ""
                                      << "" << QStringList{"0.rcn", "2.rcn"} << " 1";
        QTest::newRow("frisch, 0 und 1 da") << ""
                                            << "" << QStringList{"0.rcn", "1.rcn"} << "";
        QTest::newRow("führende blanks") << " 17"
                                         << " 17" << QStringList{"17.rcn"} << " 18";
        QTest::newRow("ziffern, dann buchstaben") << "17abc"
                                                  << "17abc" << QStringList{"17.rcn"} << " 18";
        QTest::newRow("nur buchstaben") << "abc"
                                        << "abc" << QStringList{} << " 0";
        QTest::newRow("minus") << "-5"
                               << "-5" << QStringList{} << " 0";
        QTest::newRow("start über ende") << "3"
                                         << "10" << QStringList{} << "";
        QTest::newRow("riesig") << "99999999999999999999999"
                                << "99999999999999999999999" << QStringList{} << " 999999999999999";
        // A candidate far above the counter does not make the search run for ever.
        QTest::newRow("weites fenster") << "999999999999"
                                        << "0" << QStringList{"0.rcn", "1.rcn"} << " 2";
    }
    // Every row is checked twice. naechsteNummerAus takes the counter as a string, and
    // naechste_nummer reads it from key "Rech-Nr" of section "Einstellungen" in an ini file
    // written into the same folder. That file does not end in ".rcn", so it takes no number.
    void naechsteNummer() {
        QFETCH(QString, kandidat);
        QFETCH(QString, zaehler);
        QFETCH(QStringList, dateien);
        QFETCH(QString, ergebnis);
        QTemporaryDir dir;
        for (const QString& d : dateien)
            anlegen(dir.filePath(d));
        QCOMPARE(naechsteNummerAus(kandidat, zaehler, dir.path()), ergebnis);
        const QString ini = dir.filePath(QStringLiteral("kontorix.ini"));
        QVERIFY(ini_schreiben(QStringLiteral("Einstellungen"), QStringLiteral("Rech-Nr"), zaehler, ini));
        QCOMPARE(naechste_nummer(kandidat, ini, dir.path()), ergebnis);
    }

    // The number a settings load offers: when the search finds both numbers of its window taken it
    // goes on to the first free number, so that "0" is never offered for a search that failed.
    void angebotenDieErsteFreie_data() {
        // "lücke" shows the result is the first gap above the counter (8, 9 and 10 taken, so 11),
        // not the number after the highest file (12). An empty counter starts at 0.
        QTest::addColumn<QString>("zaehler");
        QTest::addColumn<QStringList>("dateien");
        QTest::addColumn<QString>("ergebnis");
        QTest::newRow("frei") << "17" << QStringList{} << " 17";
        QTest::newRow("17 da") << "17" << QStringList{"17.rcn"} << " 18";
        QTest::newRow("beide da") << "8" << QStringList{"8.rcn", "9.rcn"} << " 10";
        QTest::newRow("lücke") << "8" << QStringList{"8.rcn", "9.rcn", "10.rcn", "12.rcn"} << " 11";
        QTest::newRow("frisch, 0 und 1 da") << "" << QStringList{"0.rcn", "1.rcn"} << " 2";
        QTest::newRow("angebote zählen nicht") << "8" << QStringList{"8.rcn", "9.rcn", "10.ang"} << " 10";
    }
    // The combined call and the two-step route, which parses the counter with nummerLesen and then
    // searches, must give the same string for every row.
    void angebotenDieErsteFreie() {
        QFETCH(QString, zaehler);
        QFETCH(QStringList, dateien);
        QFETCH(QString, ergebnis);
        QTemporaryDir dir;
        for (const QString& d : dateien)
            anlegen(dir.filePath(d));
        QCOMPARE(angeboteneNummer(zaehler, dir.path()), ergebnis);
        QCOMPARE(ersteFreieNummer(nummerLesen(zaehler), dir.path()), ergebnis);
    }

    // A settings file that does not exist behaves like an empty counter. The search starts at 0
    // and, with no files, returns " 0".
    void ohneZaehlerInDatei() {
        QTemporaryDir dir;
        QCOMPARE(naechste_nummer(QString(), dir.filePath(QStringLiteral("fehlt.ini")), dir.path()),
                 QStringLiteral(" 0"));
    }

    // The main window's box drops the search result's leading blank. An empty result, where no
    // number was free, shows as "0", the same as " 0".
    void hauptfensterNummer_data() {
        QTest::addColumn<QString>("ergebnis");
        QTest::addColumn<QString>("box");
        QTest::newRow("zahl") << " 18"
                              << "18";
        QTest::newRow("leer") << ""
                              << "0";
        QTest::newRow("null") << " 0"
                              << "0";
    }
    void hauptfensterNummer() {
        QFETCH(QString, ergebnis);
        QFETCH(QString, box);
        QCOMPARE(nummerFuerHauptfenster(ergebnis), box);
    }

    // zaehlerWeiterschalten returns 0 and stores the counter plus one. A missing key, an empty
    // value or a non-number gives 1. Trailing letters are dropped, so "17abc" gives 18, and a
    // leading blank is ignored, so " 18" gives 19.
    void zaehlerWeiter_data() {
        QTest::addColumn<QString>("vorher"); // "<fehlt>": no key
        QTest::addColumn<QString>("nachher");
        QTest::newRow("17") << "17"
                            << "18";
        QTest::newRow("fehlt") << "<fehlt>"
                               << "1";
        QTest::newRow("leer") << ""
                              << "1";
        QTest::newRow("ziffern und buchstaben") << "17abc"
                                                << "18";
        QTest::newRow("mit blank") << " 18"
                                   << "19";
        QTest::newRow("keine zahl") << "x"
                                    << "1";
    }
    void zaehlerWeiter() {
        QFETCH(QString, vorher);
        QFETCH(QString, nachher);
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("kontorix.ini"));
        // Rows marked "<fehlt>" write no key, so the ini file does not exist before the counter is
        // advanced.
        if (vorher != QStringLiteral("<fehlt>"))
            QVERIFY(ini_schreiben(QStringLiteral("Einstellungen"), QStringLiteral("Rech-Nr"), vorher, ini));
        QCOMPARE(zaehlerWeiterschalten(ini), 0);
        QCOMPARE(ini_lesen(QStringLiteral("Einstellungen"), QStringLiteral("Rech-Nr"), ini), nachher);
    }

    // Allowed are digits, letters including umlauts, "-" and "_". The empty number passes here,
    // because the row's name leaves it to the save check. Refused are path separators, "..", a
    // dot, a blank, control characters, a colon, and letters that Windows-1252 cannot hold.
    void nummerAlsDateiname_data() {
        QTest::addColumn<QString>("nummer");
        QTest::addColumn<bool>("erlaubt");
        QTest::newRow("ziffern") << "17" << true;
        QTest::newRow("buchstaben, - und _") << "RE-2026_17b" << true;
        QTest::newRow("umlaut") << "Ä17" << true;
        QTest::newRow("leer bleibt der Speicherprüfung") << "" << true;
        QTest::newRow("schrägstrich") << "a/b" << false;
        QTest::newRow("eltern") << ".." << false;
        QTest::newRow("hinaus") << "../../etc/x" << false;
        QTest::newRow("rückstrich") << "a\\b" << false;
        QTest::newRow("punkt") << "17.5" << false;
        QTest::newRow("blank") << " 17" << false;
        QTest::newRow("steuerzeichen") << "1\n7" << false;
        QTest::newRow("doppelpunkt") << "C:17" << false;
        // Letters the document file (Windows-1252) holds, and letters it does not.
        QTest::newRow("Œ und ß") << "Œuvre-ß17" << true;
        QTest::newRow("chinesisch") << "发票17" << false;
        QTest::newRow("griechisch") << "Αριθμός-1" << false;
        QTest::newRow("kyrillisch") << "Счёт1" << false;
    }
    void nummerAlsDateiname() {
        QFETCH(QString, nummer);
        QFETCH(bool, erlaubt);
        const QString meldung = nummerPruefen(nummer);
        QCOMPARE(meldung.isEmpty(), erlaubt);
        if (erlaubt) return;
        // Decides which refusal text to expect. Any character above U+017F other than U+0152 (the
        // Œ of the allowed row) counts as outside the file's character set, and the message names
        // it. For example, "发票17" gets the naming message, while "a/b" gets the general rule text.
        bool zeichensatz = false;
        for (const QChar c : nummer)
            zeichensatz |= c.unicode() > 0x17F && c.unicode() != 0x152;
        if (zeichensatz)
            QVERIFY2(meldung.startsWith(QStringLiteral("Die Rechnungsnummer enthält das Zeichen „")),
                     qPrintable(meldung));
        else
            QCOMPARE(meldung,
                     QStringLiteral("Die Rechnungsnummer darf nur Ziffern, Buchstaben, - und _ enthalten."));
    }

    // The third argument picks the extension: false gives ".rcn" for an invoice and true gives
    // ".ang" for an offer. An empty number gives an empty path rather than "/p/2026/.rcn". The
    // question and the title embed the number unchanged.
    void pfadeUndFrage() {
        QCOMPARE(dokumentpfad(QStringLiteral("/p/2026"), QStringLiteral("17"), false),
                 QStringLiteral("/p/2026/17.rcn"));
        QCOMPARE(dokumentpfad(QStringLiteral("/p/2026"), QStringLiteral("17"), true),
                 QStringLiteral("/p/2026/17.ang"));
        QCOMPARE(dokumentpfad(QStringLiteral("/p/2026"), QString(), false), QString());
        QCOMPARE(ueberschreibenFrage(QStringLiteral("17")),
                 QStringLiteral("Die Rechnung Nr.:17 existiert bereits möchten sie Diese ersetzen ?"));
        QCOMPARE(ueberschreibenTitel(QStringLiteral("17")), QStringLiteral("Rechnung 17 speichern"));
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication. That is enough here because only
// files and strings are touched.
QTEST_GUILESS_MAIN(TstNummern)
#include "tst_nummern.moc"
