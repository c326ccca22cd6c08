/*
 * Checks the CSV export of invoice files at two levels. csvInhalt converts bytes in memory, and
 * its result is compared with fixture files and literal byte strings. exportieren_csv goes through
 * exportieren with a CsvExport object, writes into zielordner/Export and returns the path,
 * message, title and note. The cases cover the header built from the current tax term and
 * currency, short rows that yield fehler::Laufzeitbereich, random input, trailing slashes and
 * upper-case endings, refusals worded like the open dialog's, shifted rows that are left out and
 * named in the note, and failures that leave no file behind.
 */
#include "documents/belegdatei.h"
#include "base/dateihilfen.h"
#include "documents/dokument.h"
#include "documents/schreibschutz.h"
#include "export/csv.h"
#include "testdateien.h"
#include "umgebung.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <tuple>

namespace {
using testdateien::lesen;
using testdateien::schreiben;
QString fixture(const char* name) {
    return QStringLiteral(KONTORIX_TESTDATEN "/export/daten/") + QLatin1String(name);
}
const QString MWSt = QStringLiteral("MWSt.");
const QString EUR = QStringLiteral("EUR");
// This is the header row for the tax term "MWSt." and the currency "EUR". Only those two cells
// follow the settings, as kopfMitAktuellenEinstellungen shows with USt. and CHF.
const QByteArray Kopf = "Pos;Bezeichnung;Anzahl;Preis;MWSt.;Steuer;Gesamt;EUR\r\n";

/// The export of a document file's bytes, read as the file stands.
CsvInhalt csvInhalt(const QByteArray& dokument, const QString& steuerbegriff, const QString& waehrung) {
    // Reads the bytes as if they were stored as 5.rcn under the German locale, then hands the
    // resulting document to the csvInhalt overload that takes a document.
    return csvInhalt(belegWieGespeichert(dokument, QStringLiteral("5.rcn"), Gebietsschema::deutschland()),
                     steuerbegriff, waehrung);
}

/// The export window's text export of `dokument` into zielordner/Export, with the message it shows.
struct CsvErgebnis {
    bool erfolgreich = false;
    // The numeric error code from exportieren. fehlerHinterlassenNichts expects it to appear,
    // through fehler_code, right after "Export fehlgeschlagen".
    int fehler = 0;
    QString ausgabe;
    QString meldung;
    // Set only on success, from erfolgsmeldung. For 17.rcn it is "17.csv".
    QString titel;
    QString hinweis; ///< the note of a success that left rows out
};
CsvErgebnis exportieren_csv(const QString& dokument, const QString& zielordner, const QString& steuerbegriff,
                            const QString& waehrung) {
    CsvExport csv(steuerbegriff, waehrung);
    CsvErgebnis e;
    const Exportergebnis r =
        exportieren(csv, dokument, zielordner, {false, Gebietsschema::deutschland()}, &e.ausgabe);
    e.erfolgreich = r.ok;
    e.fehler = r.fehler;
    if (r.ok) {
        std::tie(e.meldung, e.titel) = csv.erfolgsmeldung(e.ausgabe);
        e.hinweis = r.text;
    } else
        e.meldung = r.meldung(QStringLiteral("Export fehlgeschlagen"));
    return e;
}
} // namespace

class TstCsv : public QObject {
    Q_OBJECT
private slots:
    // 17.rcn gives 12 CRLF lines: 1 header, 3 positions, 1 empty separator row and 7 summary rows,
    // from Rechn.Nr. to Kund-Nr.
    void dreiPositionenZwoelfZeilen() {
        const CsvInhalt c = csvInhalt(lesen(fixture("17.rcn")), MWSt, EUR);
        QCOMPARE(c.fehler, 0);
        QCOMPARE(c.bytes, lesen(fixture("17.csv")));
        QCOMPARE(c.bytes.count("\r\n"), 12);
    }

    void inhalt_data() {
        QTest::addColumn<QByteArray>("dokument");
        QTest::addColumn<QByteArray>("erwartet");
        // The eight summary lines are written even when the document is empty. The rows below show
        // that the header appears only once the document has a first line.
        const QByteArray leereSumme =
            ";;;;;;;;\r\nRechn.Nr.;\r\n;;;;;Gesamt:;;\r\nFirma:;;\r\nName/Inhaber:;;\r\n"
            "Strasse:;;\r\nPLZ+Ort;;\r\nKund-Nr.;;\r\n";
        QTest::newRow("leeres dokument") << QByteArray() << leereSumme;
        QTest::newRow("nur infozeile") << QByteArray(";;;;;;;;;\r\n") << Kopf + leereSumme;
        // This info line has 7 separators and ends in LF only. It still fills Rechn.Nr. with 5,
        // Gesamt with 1,00 and the address lines with F, I, S, O and K. The output is written with
        // CRLF, and the position row loses its leading empty field.
        QTest::newRow("sieben trenner, nur LF")
            << QByteArray(";5;1,00;F;I;S;O;K\n;1;A;;;;;;\n")
            << Kopf + "1;A;;;;;;\r\n;;;;;;;;\r\nRechn.Nr.5;\r\n;;;;;Gesamt:;1,00;\r\n"
                      "Firma:;F;\r\nName/Inhaber:;I;\r\nStrasse:;S;\r\nPLZ+Ort;O;\r\n"
                      "Kund-Nr.;K;\r\n";
        // A ";" in a description (an older file) gives nine fields: its cells are not what their
        // columns say, so the row is left out (and reported, below).
        QTest::newRow("strichpunkt in bezeichnung")
            << QByteArray(";;;;;;;;;\r\n;1;A;B;2;3;19;0,5;5;EUR\r\n") << Kopf + leereSumme;
        // A blank line after the info line counts as a position and comes out as 8 empty cells.
        QTest::newRow("leere positionszeile")
            << QByteArray(";;;;;;;;;\r\n\r\n") << Kopf + ";;;;;;;\r\n" + leereSumme;
    }
    void inhalt() {
        QFETCH(QByteArray, dokument);
        QFETCH(QByteArray, erwartet);
        const CsvInhalt c = csvInhalt(dokument, MWSt, EUR);
        // fehler stays 0 in every row, including the row with the shifted position, which is left
        // out silently here.
        QCOMPARE(c.fehler, 0);
        QCOMPARE(c.bytes, erwartet);
    }

    void kopfMitAktuellenEinstellungen() {
        const CsvInhalt c = csvInhalt(";;;;;;;;;\r\n", QStringLiteral("USt."), QStringLiteral("CHF"));
        QVERIFY(c.bytes.startsWith("Pos;Bezeichnung;Anzahl;Preis;USt.;Steuer;Gesamt;CHF\r\n"));
    }

    void fehlendeFelder_data() {
        QTest::addColumn<QByteArray>("dokument");
        // A position row with 4 fields, an info line with 3 fields and binary bytes all give
        // fehler::Laufzeitbereich rather than output.
        QTest::newRow("positionszeile kurz") << QByteArray(";;;;;;;;;\r\n;1;A;;;;;;\r\n;2;B;1\r\n");
        QTest::newRow("infozeile kurz") << QByteArray(";5;1,00\r\n;1;A;;;;;;\r\n");
        QTest::newRow("binär") << QByteArray("\x00\xff\r\n\x01\x02", 6);
    }
    void fehlendeFelder() {
        QFETCH(QByteArray, dokument);
        const CsvInhalt c = csvInhalt(dokument, MWSt, EUR);
        QCOMPARE(c.fehler, fehler::Laufzeitbereich);
    }

    void zufallsdokumente() {
        // The fixed seed makes the 300 runs the same every time. The kinds of input rotate: up to
        // 2999 random bytes, 1 to 29999 semicolons, or 1 to 999999 'x'. Whatever the input, the
        // result must be either success or no bytes at all.
        QRandomGenerator zufall(72);
        for (int lauf = 0; lauf < 300; ++lauf) {
            QByteArray b;
            const int art = lauf % 3;
            if (art == 0)
                for (int i = 0, n = zufall.bounded(3000); i < n; ++i)
                    b.append(static_cast<char>(zufall.bounded(256)));
            else if (art == 1)
                b = QByteArray(zufall.bounded(1, 30000), ';');
            else
                b = QByteArray(zufall.bounded(1, 1000000), 'x');
            const CsvInhalt c = csvInhalt(b, MWSt, EUR);
            QVERIFY(c.fehler == 0 || c.bytes.isEmpty());
        }
    }

    void exportInOrdnerExport() {
        QTemporaryDir dir;
        const QString ziel = dir.filePath(QStringLiteral("ziel"));
        QVERIFY(QDir().mkpath(ziel));
        const CsvErgebnis e = exportieren_csv(fixture("17.rcn"), ziel, MWSt, EUR);
        QVERIFY(e.erfolgreich);
        QCOMPARE(e.ausgabe, ziel + QStringLiteral("/Export/17.csv"));
        QCOMPARE(lesen(e.ausgabe), lesen(fixture("17.csv")));
        QCOMPARE(e.meldung, QStringLiteral("Die Rechnung wurde im Ordner ") + ziel +
                                QStringLiteral("/Export/ gespeichert"));
        QCOMPARE(e.titel, QStringLiteral("17.csv"));
        // Again: the existing folder and file are reused and replaced.
        QVERIFY(exportieren_csv(fixture("17.rcn"), ziel, MWSt, QStringLiteral("CHF")).erfolgreich);
        QVERIFY(lesen(e.ausgabe).startsWith("Pos;Bezeichnung;Anzahl;Preis;MWSt.;Steuer;Gesamt;CHF\r\n"));
    }

    void zielMitSchraegstrich() {
        QTemporaryDir dir;
        // A target folder ending in "/" must not produce a double slash in the path or in the
        // message.
        const CsvErgebnis e = exportieren_csv(fixture("17.rcn"), dir.path() + QStringLiteral("/"), MWSt, EUR);
        QVERIFY(e.erfolgreich);
        QCOMPARE(e.ausgabe, dir.path() + QStringLiteral("/Export/17.csv"));
        QCOMPARE(e.meldung, QStringLiteral("Die Rechnung wurde im Ordner ") + dir.path() +
                                QStringLiteral("/Export/ gespeichert"));
    }

    void grossgeschriebeneEndung() {
        QTemporaryDir dir;
        const QString dok = dir.filePath(QStringLiteral("18.RCN"));
        QVERIFY(schreiben(dok, lesen(fixture("17.rcn"))));
        const CsvErgebnis e = exportieren_csv(dok, dir.path(), MWSt, EUR);
        QVERIFY(e.erfolgreich);
        // Only a lower-case .rcn ending is stripped, so 18.RCN keeps its ending and becomes
        // 18.RCN.csv, while 19.rcn becomes 19.
        QCOMPARE(e.ausgabe, dir.path() + QStringLiteral("/Export/18.RCN.csv"));
        QCOMPARE(e.titel, QStringLiteral("18.RCN.csv"));
        QCOMPARE(csvBasisname(QStringLiteral("19.rcn")), QStringLiteral("19"));
    }

    void fehlerHinterlassenNichts_data() {
        QTest::addColumn<QByteArray>("dokument"); // "<fehlt>": no document file
        QTest::addColumn<QString>("grund");
        QTest::newRow("dokument fehlt") << QByteArray("<fehlt>")
                                        << " konnte nicht gelesen werden. Es wurde nichts "
                                           "exportiert.";
        QTest::newRow("kurze positionszeile")
            << QByteArray(";;;;;;;;;\r\n;1;A;;;;;;\r\n;2;B\r\n")
            << "Zeile 3 der Rechnung hat nur 2 statt 8 Felder. Es wurde nichts exportiert.";
    }
    void fehlerHinterlassenNichts() {
        QFETCH(QByteArray, dokument);
        QFETCH(QString, grund);
        QTemporaryDir dir;
        const QString dok = dir.filePath(QStringLiteral("5.rcn"));
        // For "<fehlt>" no file is written, so the export fails while reading the document.
        if (dokument != "<fehlt>") QVERIFY(schreiben(dok, dokument));
        const CsvErgebnis e = exportieren_csv(dok, dir.path(), MWSt, EUR);
        QVERIFY(!e.erfolgreich);
        QVERIFY(e.meldung.startsWith(QStringLiteral("Export fehlgeschlagen")));
        // The failure's number and what went wrong, on a paragraph of its own.
        QVERIFY2(e.meldung.startsWith(QStringLiteral("Export fehlgeschlagen") + fehler_code(e.fehler) +
                                      QStringLiteral("\n\n")),
                 qPrintable(e.meldung));
        QVERIFY2(e.meldung.endsWith(grund), qPrintable(e.meldung));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Export/5.csv"))));
        // QDir lists nothing for a folder that does not exist, so this holds whether or not the
        // failed export created Export.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("Export"))).entryList(QDir::Files), QStringList{});
    }

    // The export reads a document as the open dialog does and refuses what it refuses, with its
    // reason: bytes no document holds (NUL and other control characters), more than 100,000 lines.
    void wieDerOeffnenDialog_data() {
        QTest::addColumn<QByteArray>("dokument");
        QTest::addColumn<QString>("grund");
        const QString zeichen =
            QStringLiteral("Sie enthält Zeichen, die in keiner Rechnung vorkommen; sie ist "
                           "keine Rechnung dieses Programms oder beschädigt.");
        QTest::newRow("NUL im Text")
            << QByteArray(";5;1,00;F;;;;;;\r\n;1;Schr\0auben;1,00;1,00;19,00;0,160;1,00;EUR\r\n", 63)
            << zeichen;
        QTest::newRow("Steuerzeichen") << QByteArray(";5;1,00;F\x01;;;;;;\r\n") << zeichen;
        QByteArray lang = ";5;1,00;F;;;;;;\r\n";
        // One info line plus MaxDokumentzeilen position lines goes exactly one line over the
        // limit.
        for (int i = 0; i < MaxDokumentzeilen; ++i)
            lang += ";1;A;1,00;1,00;19,00;0,160;1,00;EUR\r\n";
        QTest::newRow("mehr als 100.000 Zeilen")
            << lang
            << QStringLiteral("Sie hat mehr als 100.000 Zeilen; das ist keine Rechnung dieses Programms.");
    }
    void wieDerOeffnenDialog() {
        QFETCH(QByteArray, dokument);
        QFETCH(QString, grund);
        QTemporaryDir dir;
        const QString dok = dir.filePath(QStringLiteral("5.rcn"));
        QVERIFY(schreiben(dok, dokument));
        const CsvErgebnis e = exportieren_csv(dok, dir.path(), MWSt, EUR);
        QVERIFY(!e.erfolgreich);
        // The message must end with the document's path and the same reason that the open dialog
        // gives. The Export folder must stay empty.
        QVERIFY2(e.meldung.endsWith(QStringLiteral("Die Rechnung ") + dok +
                                    QStringLiteral(" wurde nicht exportiert. ") + grund),
                 qPrintable(e.meldung));
        QCOMPARE(QDir(dir.filePath(QStringLiteral("Export"))).entryList(QDir::Files), QStringList{});
    }

    // A row shifted by a ";" in an older file's text is left out, and the message says which.
    void verschobeneZeileAusgelassen() {
        QTemporaryDir dir;
        const QString dok = dir.filePath(QStringLiteral("5.rcn"));
        QVERIFY(schreiben(dok, ";5;3,00;F;I;S;O;K;;\r\n"
                               ";1;Kaffee;1,00;1,00;19,00;0,160;1,00;EUR\r\n"
                               ";2;Schrauben; 4;1,00;1,00;19,00;0,160;1,00;EUR\r\n"
                               ";3;Tee;1,00;2,00;19,00;0,319;2,00;EUR\r\n"));
        const CsvErgebnis e = exportieren_csv(dok, dir.path(), MWSt, EUR);
        QVERIFY(e.erfolgreich);
        QCOMPARE(
            e.hinweis,
            QStringLiteral("Gespeichert als ") + e.ausgabe +
                QStringLiteral(", aber 1 Position konnte nicht übernommen werden:\n\nZeile 3, Pos. 2 "
                               "„Schrauben“: verschobene Zeile (9 statt 8 Felder: ein „;“ im Text hat die "
                               "Felder danach verschoben)\n\n2 Positionen wurden übernommen."));
        QCOMPARE(lesen(e.ausgabe), Kopf + "1;Kaffee;1,00;1,00;19,00;0,160;1,00;EUR\r\n"
                                          "3;Tee;1,00;2,00;19,00;0,319;2,00;EUR\r\n"
                                          ";;;;;;;;\r\nRechn.Nr.5;\r\n;;;;;Gesamt:;3,00;\r\nFirma:;F;\r\n"
                                          "Name/Inhaber:;I;\r\nStrasse:;S;\r\nPLZ+Ort;O;\r\nKund-Nr.;K;\r\n");
        // Without a shifted row there is no note.
        QVERIFY(exportieren_csv(fixture("17.rcn"), dir.path(), MWSt, EUR).hinweis.isEmpty());
    }

    void exportordnerNichtAnlegbar() {
        QTemporaryDir dir;
        // A file stands where the chosen folder should be.
        const QString ziel = dir.filePath(QStringLiteral("datei"));
        QVERIFY(schreiben(ziel, "x"));
        // A file stands where the folder should be, so Export cannot be created beneath it and the
        // export must fail.
        const CsvErgebnis e = exportieren_csv(fixture("17.rcn"), ziel, MWSt, EUR);
        QVERIFY(!e.erfolgreich);
        QVERIFY(e.meldung.startsWith(QStringLiteral("Export fehlgeschlagen")));
    }

    void exportordnerGesperrt() {
        QTemporaryDir dir;
        const QString ziel = dir.filePath(QStringLiteral("ziel"));
        QVERIFY(QDir().mkpath(ziel + QStringLiteral("/Export")));
        QVERIFY(schreiben(ziel + QStringLiteral("/Export/17.csv"), "alt"));
        // If the folder cannot be locked here, the test is reported through UMGEBUNG_FEHLT, after
        // the folder has been unlocked again.
        if (!ordnerSperren(ziel + QStringLiteral("/Export"))) {
            ordnerFreigeben(ziel + QStringLiteral("/Export"));
            UMGEBUNG_FEHLT(SperreFehlt);
        }
        const CsvErgebnis e = exportieren_csv(fixture("17.rcn"), ziel, MWSt, EUR);
        // The folder is unlocked before the checks, because a failing QVERIFY returns at once and
        // would leave a locked folder that QTemporaryDir cannot remove.
        ordnerFreigeben(ziel + QStringLiteral("/Export"));
        QVERIFY(!e.erfolgreich);
        // A failed export must leave the existing file's content "alt" in place.
        QCOMPARE(lesen(ziel + QStringLiteral("/Export/17.csv")), QByteArray("alt"));
    }
};

QTEST_GUILESS_MAIN(TstCsv)
#include "tst_csv.moc"
