/*
 * Exercises the invoice document layer from both ends: the writer (dokumentSpeichern,
 * dokumentInhalt, infozeile) turns a Dokumentkopf and a TestZellen grid into ';'-separated
 * Windows-1252 lines ending in CR LF, and the reader (dokumentLaden) fills a grid that it resizes
 * through a callback and reports what it found in a Ladeergebnis. Round-trip tests write a file
 * that must equal a stored fixture and read it back, while data-driven cases hand byte arrays
 * straight to the reader through the local laden helper. Trailing '#Bezug' and '#Steuerfall'
 * lines, the size bound of dateiLesen, the foreign-file check dokumentPruefen and the header
 * preview infoVorschau are checked on their own. pruefeStimmig holds the grid invariants that
 * every read must keep, and a seeded random run feeds malformed input through it.
 */
#include "documents/belegdatei.h"
#include "base/dateihilfen.h"
#include "base/dateizugriff.h"
#include "documents/dokument.h"
#include "documents/felder.h"
#include "documents/nummern.h"
#include "documents/schreibschutz.h"
#include "testdateien.h"
#include "testzellen.h"
#include "umgebung.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>

namespace {
using testdateien::lesen;
using testdateien::schreiben;
// Builds the path of a stored reference file below the test data folder named by the macro
// KONTORIX_TESTDATEN; the writer's output is compared byte for byte against these files.
QString fixture(const char* name) {
    return QStringLiteral(KONTORIX_TESTDATEN "/documents/daten/") + QLatin1String(name);
}

// Header that, written together with beispielBlatt, must reproduce rechnung.rcn exactly; the
// umlauts and ß test the single-byte encoding of the info line.
Dokumentkopf beispielKopf() {
    Dokumentkopf k;
    k.nummer = QStringLiteral("17");
    k.betrag = QStringLiteral("119,50");
    // Six customer fields in info-line order: the tests treat index 0 as the company name and
    // index 5 as the optional field that comes after the date.
    k.kunde = {QStringLiteral("Müller GmbH"),  QStringLiteral("Hans Müller"), QStringLiteral("Hauptstraße 5"),
               QStringLiteral("12345 Berlin"), QStringLiteral("K-9"),         QStringLiteral("Hinterhaus")};
    k.datum = QStringLiteral("16.12.2026");
    return k;
}

// Rows of the fixture plus a priced row without description and an empty row, which are not written.
void beispielBlatt(TestZellen& z) {
    // Of the six rows below the header, rows 1, 2, 4 and 6 reach the file, which is why the round
    // trip later finds z's row 4 in row 3 and z's row 6 in row 4.
    z.setZeilen(7);
    z.zeile(0, kopfzeile());
    // The '€' must come out as one byte of the file's code page.
    z.zeile(1, {"1", "Kaffee €", "2,00", "4,50", "19,00", "1,437", "9,00", "EUR"});
    // A row with only a description is still written; the description alone decides whether a row
    // counts.
    z.zeile(2, {"", "Nur Text", "", "", "", "", "", ""});
    z.zeile(3, {"2", "", "1,00", "5,00", "19,00", "0,950", "5,00", "EUR"});
    // The ';' inside the description would split the field, so the writer turns it into ','.
    z.zeile(4, {"3", "Schrauben; M4", "10,00", "0,50", "7,00", "0,327", "5,00", "EUR"});
    z.zeile(5, {"", "", "", "", "", "", "", ""});
    z.zeile(6, {"4", "Öl", "1,00", "105,50", "19,00", "16,845", "105,50", "EUR"});
}

// Reads raw bytes as a document; the lambda is the only way the reader changes the grid's row
// count, and tests count these calls through aufrufeZeilen.
Ladeergebnis laden(const QByteArray& bytes, TestZellen& z) {
    return dokumentLaden(bytes, true, z, [&z](int n) { z.setZeilen(n); });
}

// After any read: header in row 0, nothing below the last row the reader reached, and the row
// count the reader's row rule gives for a grid that started with three rows.
void pruefeStimmig(const TestZellen& z, const Ladeergebnis& e) {
    QCOMPARE(z.text(0, spalte::Bezeichnung), QStringLiteral("Bezeichnung"));
    // A complete read leaves zeile on the first unused row, so the last row it filled is one
    // above; an incomplete read stops inside row zeile, which therefore counts as reached.
    // Example: rundreise's complete read ends with zeile 5, giving 4.
    const int beruehrt = e.vollstaendig ? e.zeile - 1 : e.zeile;
    // One spare row is kept below the last reached row and the grid never drops under three rows:
    // 4 gives 6, the count rundreise expects; an empty file (zeile 0, complete, so -1) gives
    // max(3, 1) = 3.
    QCOMPARE(z.zeilen(), std::max(3, beruehrt + 2));
    // zeile must always name a row that exists, even for an empty file where it is 0.
    QVERIFY(e.zeile >= 0 && e.zeile < z.zeilen());
    // Starting at row 1 at least keeps the header out of the blank check. Example: "dritte Zeile
    // kurz" stops incomplete at zeile 3, so the grid has 5 rows and only row 4 must be blank.
    for (int r = std::max(1, beruehrt + 1); r < z.zeilen(); ++r)
        for (int c = 0; c < spalte::Anzahl_Spalten; ++c)
            QVERIFY(z.text(r, c).isEmpty());
}
} // namespace

// Qt Test case: each private slot runs as one test, and a slot ending in _data supplies the rows
// for the slot of the same name without that suffix.
class TstDokument : public QObject {
    Q_OBJECT
private slots:
    // The save must produce exactly the fixture bytes and leave the target as the only file in the
    // folder, so nothing written along the way may remain.
    void schreibtFixtureByteGenau() {
        QTemporaryDir dir;
        TestZellen z;
        beispielBlatt(z);
        const QString pfad = dir.filePath(QStringLiteral("17.rcn"));
        const Speicherergebnis e = dokumentSpeichern(pfad, beispielKopf(), z);
        QCOMPARE(e.status, Speicherstatus::Gespeichert);
        QCOMPARE(lesen(pfad), lesen(fixture("rechnung.rcn")));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("17.rcn")});
        // speicherMeldung turns a result into an optional message; on success it names the path,
        // and the title is the same one a failed save shows.
        const auto m = speicherMeldung(e, pfad);
        QVERIFY(m);
        QCOMPARE(m->text,
                 QStringLiteral("Rechnung unter ") + pfad + QStringLiteral(" erfolgreich gespeichert."));
        QCOMPARE(m->titel, QStringLiteral("Rechnung speichern"));
    }

    void infozeileHatNeunTrenner() {
        // A default header has nine empty fields after the leading separator, so its info line is
        // nine ';' and nothing else.
        const QString info = infozeile(Dokumentkopf{});
        QCOMPARE(info, QStringLiteral(";;;;;;;;;"));
        // The filled example must keep exactly nine separators, so no value adds or removes a
        // field.
        QCOMPARE(Felder(infozeile(beispielKopf())).trenner(), 9);
    }

    void schreiberGrenzfaelle_data() {
        QTest::addColumn<int>("zeilen");
        QTest::addColumn<QByteArray>("erwartet");
        // Only the header and an undescribed row: the info line alone.
        QTest::newRow("ohne Bezeichnung") << 3 << QByteArray(";;;;;;;;;\r\n");
        QTest::newRow("nur Kopf") << 1 << QByteArray(";;;;;;;;;\r\n");
    }
    void schreiberGrenzfaelle() {
        QFETCH(int, zeilen);
        QFETCH(QByteArray, erwartet);
        QTemporaryDir dir;
        TestZellen z(zeilen);
        // Row 1 carries a number and prices but no description, the same kind of row the writer
        // drops from beispielBlatt.
        if (zeilen > 1) z.zeile(1, {"1", "", "1,00", "2,00", "", "", "2,00", "EUR"});
        const QString pfad = dir.filePath(QStringLiteral("1.rcn"));
        QCOMPARE(dokumentSpeichern(pfad, Dokumentkopf{}, z).status, Speicherstatus::Gespeichert);
        QCOMPARE(lesen(pfad), erwartet);
    }

    // Latin-1 texts take a bulk conversion, others the character-wise one: both give the same bytes.
    void zeichensatz_data() {
        QTest::addColumn<QString>("bezeichnung");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("latin-1") << QStringLiteral("Äß é") << QByteArray("\xC4\xDF \xE9");
        QTest::newRow("windows-1252") << QStringLiteral("Ä „€“") << QByteArray("\xC4 \x84\x80\x93");
        // Each character outside the code page becomes one '?'; the emoji is two UTF-16 units in
        // the QString but still yields a single '?'.
        QTest::newRow("nicht darstellbar") << QStringLiteral("Ä\u4E2D\U0001F600") << QByteArray("\xC4??");
        // U+0081 comes out as its own byte value while U+0085 turns into '?';
        // fremdeZeichenWerdenAbgelehnt relies on that same difference.
        QTest::newRow("C1-steuerzeichen") << QStringLiteral("a\u0081\u0085") << QByteArray("a\x81?");
    }
    void zeichensatz() {
        QFETCH(QString, bezeichnung);
        QFETCH(QByteArray, bytes);
        TestZellen z(2);
        z.setText(1, spalte::Bezeichnung, bezeichnung);
        // dokumentInhalt builds the bytes in memory without a file; the passed info line is
        // written unchanged, and the position line starts with an empty field, then the empty
        // number, the description, and six separators for the remaining columns.
        QCOMPARE(dokumentInhalt(QStringLiteral(";1"), z), QByteArray(";1\r\n;;") + bytes + ";;;;;;\r\n");
    }

    // Two refusals that write nothing: a grid with no rows at all gives OhneZeilen and no message,
    // and an empty path gives OhneName with a message asking for an invoice number but without a
    // title.
    void ohneZeilenOderNameWirdNichtsGeschrieben() {
        QTemporaryDir dir;
        TestZellen leer(0);
        const QString pfad = dir.filePath(QStringLiteral("1.rcn"));
        const Speicherergebnis a = dokumentSpeichern(pfad, Dokumentkopf{}, leer);
        QCOMPARE(a.status, Speicherstatus::OhneZeilen);
        QVERIFY(!speicherMeldung(a, pfad));
        TestZellen z;
        const Speicherergebnis b = dokumentSpeichern(QString(), Dokumentkopf{}, z);
        QCOMPARE(b.status, Speicherstatus::OhneName);
        const auto m = speicherMeldung(b, QString());
        QCOMPARE(m->text,
                 QStringLiteral("Es wurde keine Rechnungsnummer vergeben. Ohne Rechnungsnummer kann ich "
                                "nicht speichern"));
        QVERIFY(m->titel.isEmpty());
        // Neither refusal may leave any file behind in the folder.
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }

    // A missing parent folder is not created: the save fails with fehler::PfadNichtGefunden, and
    // the message ends with the text fehler_code gives for 76.
    void fehlenderOrdnerMeldet76() {
        QTemporaryDir dir;
        TestZellen z;
        beispielBlatt(z);
        const QString pfad = dir.filePath(QStringLiteral("2025/17.rcn"));
        const Speicherergebnis e = dokumentSpeichern(pfad, beispielKopf(), z);
        QCOMPARE(e.status, Speicherstatus::Fehler);
        QCOMPARE(e.fehler, fehler::PfadNichtGefunden);
        QVERIFY(!QFile::exists(pfad));
        const auto m = speicherMeldung(e, pfad);
        QCOMPARE(m->text, QStringLiteral("Rechnung konnte nicht gespeichert werden ! ") + fehler_code(76));
        QCOMPARE(m->titel, QStringLiteral("Rechnung speichern"));
    }

    // A save that cannot complete leaves the previous invoice byte for byte and no scratch file.
    void fehlgeschlagenesSpeichernBehaeltAlteDatei() {
        QTemporaryDir dir;
        const QString ordner = dir.filePath(QStringLiteral("2026"));
        QVERIFY(QDir().mkpath(ordner));
        const QString pfad = ordner + QStringLiteral("/17.rcn");
        const QByteArray alt(";17;alt;;;;;;;\r\n");
        QVERIFY(schreiben(pfad, alt));
        // If this environment cannot lock the folder the case cannot be staged, so any partial
        // lock is undone and UMGEBUNG_FEHLT reports it with SperreFehlt.
        if (!ordnerSperren(ordner)) {
            ordnerFreigeben(ordner);
            UMGEBUNG_FEHLT(SperreFehlt);
        }
        TestZellen z;
        beispielBlatt(z);
        const Speicherergebnis e = dokumentSpeichern(pfad, beispielKopf(), z);
        // The folder is released right after the save, before any QCOMPARE can return from the
        // test early, so the cleanup never meets a locked folder.
        ordnerFreigeben(ordner);
        QCOMPARE(e.status, Speicherstatus::Fehler);
        // Either errno value is accepted, each mapped through fehlerNummerAusErrno to the number
        // the result carries.
        QVERIFY(e.fehler == fehlerNummerAusErrno(EACCES) || e.fehler == fehlerNummerAusErrno(EPERM));
        QCOMPARE(lesen(pfad), alt);
        // Only the old file may remain, so a save that fails partway must remove whatever it
        // started writing.
        QCOMPARE(QDir(ordner).entryList(QDir::Files), QStringList{QStringLiteral("17.rcn")});
    }

    // Even as root: a target that is a folder cannot be replaced, and nothing is left beside it.
    void zielIstOrdner() {
        QTemporaryDir dir;
        const QString pfad = dir.filePath(QStringLiteral("17.rcn"));
        // A folder under the target name blocks the file without relying on permissions, which is
        // what makes the case hold for root too.
        QVERIFY(QDir().mkpath(pfad));
        TestZellen z;
        beispielBlatt(z);
        const Speicherergebnis e = dokumentSpeichern(pfad, beispielKopf(), z);
        QCOMPARE(e.status, Speicherstatus::Fehler);
        // Only a nonzero error is required, since the code for a folder in the way is not fixed by
        // this test.
        QVERIFY(e.fehler != 0);
        QVERIFY(QFileInfo(pfad).isDir());
        // An empty file list shows no scratch file was left next to the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{});
    }

    // What the file cannot hold never reaches it, whoever calls the writer: a ";" in a field becomes
    // "," (it would split the field), a line break or another control character a blank (it would
    // split the line, or make the file one the open dialog refuses). The tab stays.
    void schreiberHaeltDasFormat_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("feld");
        QTest::newRow("Strichpunkt") << QStringLiteral("Schrauben; M4") << QByteArray("Schrauben, M4");
        QTest::newRow("CR LF") << QStringLiteral("Kaffee\r\nBohnen") << QByteArray("Kaffee Bohnen");
        QTest::newRow("LF und CR") << QStringLiteral("a\nb\rc") << QByteArray("a b c");
        // The control characters are placed by index because a string literal would stop at the
        // NUL; each of the four becomes one blank, so the expected text has a blank in each
        // placeholder position.
        QString steuer = QStringLiteral("a_b_c_d_");
        steuer[1] = QChar(0x00);
        steuer[3] = QChar(0x01);
        steuer[5] = QChar(0x1B);
        steuer[7] = QChar(0x7F);
        QTest::newRow("NUL und Steuerzeichen") << steuer << QByteArray("a b c d ");
        // The tab is kept as it stands.
        QTest::newRow("Tab bleibt") << QStringLiteral("a\tb") << QByteArray("a\tb");
    }
    void schreiberHaeltDasFormat() {
        QFETCH(QString, text);
        QFETCH(QByteArray, feld);
        QTemporaryDir dir;
        const QString pfad = dir.filePath(QStringLiteral("17.rcn"));
        TestZellen z(2);
        // The same text goes into the description and the W column of the position and into the
        // first and last customer fields, so both kinds of line are checked.
        z.zeile(1, {"1", text, "2,00", "4,50", "19,00", "1,437", "9,00", text});
        Dokumentkopf k = beispielKopf();
        k.kunde[0] = text;
        k.kunde[5] = text;
        QCOMPARE(dokumentSpeichern(pfad, k, z).status, Speicherstatus::Gespeichert);
        // The info line's field order is number, amount, customer fields 0 to 4, date and kunde[5]
        // last; the literal is split after the \xDF escape so the following 'e' is not read as one
        // more hex digit.
        const QByteArray erwartet = ";17;119,50;" + feld +
                                    ";Hans M\xFCller;Hauptstra\xDF"
                                    "e 5;12345 Berlin;K-9;16.12.2026;" +
                                    feld + "\r\n;1;" + feld + ";2,00;4,50;19,00;1,437;9,00;" + feld + "\r\n";
        QCOMPARE(lesen(pfad), erwartet);
        // Read back, every field is where it was written.
        TestZellen neu(3);
        // Overload that reads from a path instead of bytes.
        const Ladeergebnis e = dokumentLaden(pfad, neu, [&neu](int n) { neu.setZeilen(n); });
        QVERIFY(e.vollstaendig);
        QCOMPARE(e.kunde[0], QString::fromLatin1(feld));
        QCOMPARE(e.kunde[5], QString::fromLatin1(feld));
        QCOMPARE(neu.text(1, spalte::Bezeichnung), QString::fromLatin1(feld));
        QCOMPARE(neu.text(1, spalte::Anzahl), QStringLiteral("2,00"));
        // dateiLesen followed by dokumentPruefen is the foreign-file check; an empty result means
        // the written file passes it.
        QVERIFY(dokumentPruefen(dateiLesen(pfad)).isEmpty());
        // A ready-made info line keeps its separators; only what would break the line goes.
        QCOMPARE(dokumentInhalt(QStringLiteral(";1;\r\n;a"), TestZellen(1)), QByteArray(";1; ;a\r\n"));
    }

    // A character Windows-1252 cannot hold would come back as "?": the writer refuses the document,
    // naming the field and the character, and the previous file stays.
    void fremdeZeichenWerdenAbgelehnt_data() {
        QTest::addColumn<int>("zeile"); // 0: the customer block's company name
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("meldung");
        // Shared message tail; each expected message names the field, adds the row for a position,
        // and quotes the first character that cannot be stored, as the Chinese case shows by
        // naming only the first of its two characters.
        const QString rest =
            QStringLiteral("“, das die Rechnungsdatei nicht speichern kann (möglich sind die "
                           "Zeichen des westeuropäischen Zeichensatzes Windows-1252, auch "
                           "Umlaute und €).");
        QTest::newRow("Emoji in der Bezeichnung")
            << 1 << QStringLiteral("Kaffee \U0001F600")
            << QString(QStringLiteral("Die Zelle „Bezeichnung“ in Zeile 1 enthält das Zeichen „\U0001F600") +
                       rest);
        QTest::newRow("chinesisch im Firmennamen")
            << 0 << QStringLiteral("\u53D1\u7968 GmbH")
            << QString(QStringLiteral("Das Feld „Firmenname“ enthält das Zeichen „\u53D1") + rest);
        // U+0085 is refused here while U+0081 was accepted in zeichensatz, matching the bytes that
        // test expects.
        QTest::newRow("C1-Steuerzeichen")
            << 1 << QStringLiteral("a\u0085")
            << QString(QStringLiteral("Die Zelle „Bezeichnung“ in Zeile 1 enthält das Zeichen „\u0085") +
                       rest);
    }
    void fremdeZeichenWerdenAbgelehnt() {
        QFETCH(int, zeile);
        QFETCH(QString, text);
        QFETCH(QString, meldung);
        QTemporaryDir dir;
        const QString pfad = dir.filePath(QStringLiteral("17.rcn"));
        // Old content that must survive the refused save unchanged.
        QVERIFY(schreiben(pfad, ";17;alt;;;;;;;\r\n"));
        TestZellen z;
        beispielBlatt(z);
        Dokumentkopf k = beispielKopf();
        if (zeile == 0)
            k.kunde[0] = text;
        else
            z.setText(zeile, spalte::Bezeichnung, text);
        const Speicherergebnis e = dokumentSpeichern(pfad, k, z);
        // Zeichen carries the message in e.text; speicherMeldung puts the same opening in front of
        // it as for any failed save.
        QCOMPARE(e.status, Speicherstatus::Zeichen);
        QCOMPARE(e.text, meldung);
        QCOMPARE(speicherMeldung(e, pfad)->text,
                 QStringLiteral("Rechnung konnte nicht gespeichert werden ! ") + meldung);
        QCOMPARE(lesen(pfad), QByteArray(";17;alt;;;;;;;\r\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("17.rcn")});
        // dokumentZeichenFehler runs the same check without saving, from the info line and the
        // grid, and gives the same message.
        QCOMPARE(dokumentZeichenFehler(infozeile(k), z), meldung);
    }

    void rundreise() {
        QTemporaryDir dir;
        TestZellen z;
        beispielBlatt(z);
        const QString pfad = dir.filePath(QStringLiteral("17.rcn"));
        QCOMPARE(dokumentSpeichern(pfad, beispielKopf(), z).status, Speicherstatus::Gespeichert);

        TestZellen neu(3);
        // Stale content in the target grid must be replaced by the read, and the reader must size
        // the grid through exactly one callback.
        neu.zeile(1, {"9", "alter Inhalt", "", "", "", "", "", ""});
        const Ladeergebnis e = dokumentLaden(pfad, neu, [&neu](int n) { neu.setZeilen(n); });
        QVERIFY(e.vollstaendig);
        QCOMPARE(e.nummer, QStringLiteral("17"));
        QCOMPARE(e.betrag, QStringLiteral("119,50"));
        QCOMPARE(e.kunde, beispielKopf().kunde);
        QCOMPARE(e.datum, QStringLiteral("16.12.2026"));
        // The currency comes from the first position's W column.
        QCOMPARE(e.waehrung, QStringLiteral("EUR"));
        // Four positions land in rows 1 to 4, so zeile 5 is the next free row and the grid keeps
        // one spare row: 6 in all.
        QCOMPARE(e.zeile, 5);
        QCOMPARE(neu.zeilen(), 6);
        QCOMPARE(neu.aufrufeZeilen, 1);
        for (int c = 0; c < spalte::Anzahl_Spalten; ++c) {
            QCOMPARE(neu.text(0, c), kopfzeile()[c]);
            QCOMPARE(neu.text(1, c), z.text(1, c));
            QCOMPARE(neu.text(2, c), z.text(2, c));
            // beispielBlatt's rows 3 and 5 were never written, so z's row 6 reads back as row 4;
            // row 3 is checked below because its ';' changed.
            QCOMPARE(neu.text(4, c), z.text(6, c));
            QVERIFY(neu.text(5, c).isEmpty());
        }
        // The ";" in the description was written as ",": the line reads back in its columns.
        QCOMPARE(neu.text(3, spalte::Bezeichnung), QStringLiteral("Schrauben, M4"));
        QCOMPARE(neu.text(3, spalte::Anzahl), QStringLiteral("10,00"));
        QCOMPARE(neu.text(3, spalte::W), QStringLiteral("EUR"));
    }

    // A Stornorechnung or Rechnungskorrektur: the file of the other kinds and one more line.
    void rundreiseMitBezug() {
        QTemporaryDir dir;
        TestZellen z;
        beispielBlatt(z);
        const QString pfad = dir.filePath(QStringLiteral("17.rcn"));
        // Fields are kind, number of the referenced invoice, its date and its year, the same order
        // in which the closing line holds them.
        const Rechnungsbezug bezug{Korrekturart::Stornorechnung, QStringLiteral("12"),
                                   QStringLiteral("01.12.2026"), 2026};
        // This overload takes a ready info line and an optional reference; the reference adds one
        // line after the positions and leaves every earlier byte as it was.
        QCOMPARE(dokumentSpeichern(pfad, infozeile(beispielKopf()), z, bezug).status, Speicherstatus::Gespeichert);
        QCOMPARE(lesen(pfad), lesen(fixture("rechnung.rcn")) + "#Bezug Stornorechnung 12 01.12.2026 2026\r\n");
        // Without a reference the bytes are exactly those of every other invoice.
        QCOMPARE(dokumentInhalt(infozeile(beispielKopf()), z, std::nullopt), lesen(fixture("rechnung.rcn")));

        // Reading the file with and without the closing line must fill the grid identically, so
        // the reference line never becomes a position.
        TestZellen ohne(3), mit(3);
        const Ladeergebnis a = laden(lesen(fixture("rechnung.rcn")), ohne);
        const Ladeergebnis e = laden(lesen(pfad), mit);
        QVERIFY(e.vollstaendig);
        QCOMPARE(e.bezug, std::optional<Rechnungsbezug>(bezug));
        QVERIFY(!a.bezug);
        QCOMPARE(e.zeile, a.zeile);
        QCOMPARE(mit.zeilen(), ohne.zeilen());
        for (int r = 0; r < mit.zeilen(); ++r)
            for (int c = 0; c < spalte::Anzahl_Spalten; ++c)
                QCOMPARE(mit.text(r, c), ohne.text(r, c));
        pruefeStimmig(mit, e);
    }

    void bezugszeilen_data() {
        QTest::addColumn<QByteArray>("datei");
        QTest::addColumn<QString>("art"); // "" no reference
        QTest::addColumn<bool>("vollstaendig");
        // An info line and one position shared by all rows; each row appends a closing line.
        const QByteArray kopf(";5;1,00;F;I;S;O;K;01.02.2026;\r\n;1;A;2,00;1,00;19,00;0,319;2,00;EUR\r\n");
        QTest::newRow("Stornorechnung") << kopf + "#Bezug Stornorechnung 4 01.01.2026 2026\r\n"
                                        << "Stornorechnung" << true;
        // The number may contain letters, '-' and '_', the date need not be zero-padded, and the
        // closing line may lack its line end.
        QTest::newRow("Rechnungskorrektur ohne Zeilenende")
            << kopf + "#Bezug Rechnungskorrektur R-4_a 1.1.2025 2025" << "Rechnungskorrektur" << true;
        // Refused: an unknown kind, an impossible date, a two-digit year, a path in the number, a
        // missing number (two blanks), an extra field; each leaves the read incomplete with no
        // reference.
        QTest::newRow("unbekannte Art") << kopf + "#Bezug Gutschrift 4 01.01.2026 2026\r\n" << "" << false;
        QTest::newRow("kein Datum") << kopf + "#Bezug Stornorechnung 4 31.02.2026 2026\r\n" << "" << false;
        QTest::newRow("kein Jahr") << kopf + "#Bezug Stornorechnung 4 01.01.2026 26\r\n" << "" << false;
        QTest::newRow("Nummer mit Pfad") << kopf + "#Bezug Stornorechnung ../4 01.01.2026 2026\r\n" << "" << false;
        QTest::newRow("ohne Nummer") << kopf + "#Bezug Stornorechnung  01.01.2026 2026\r\n" << "" << false;
        QTest::newRow("Feld zu viel") << kopf + "#Bezug Stornorechnung 4 01.01.2026 2026 x\r\n" << "" << false;
        // The reference must be the last line; a position after it makes the read incomplete.
        QTest::newRow("nicht die letzte Zeile")
            << kopf + "#Bezug Stornorechnung 4 01.01.2026 2026\r\n;2;B;;;;;;\r\n" << "" << false;
        // Without positions the reference may follow the info line directly.
        QTest::newRow("nur Infozeile") << QByteArray(";5;1,00;F;I;S;O;K;01.02.2026;\r\n#Bezug Stornorechnung 4 01.01.2026 2026\r\n")
                                       << "Stornorechnung" << true;
        // A reference line where the info line belongs is not taken as a reference.
        QTest::newRow("statt Infozeile") << QByteArray("#Bezug Stornorechnung 4 01.01.2026 2026\r\n") << "" << false;
    }
    void bezugszeilen() {
        QFETCH(QByteArray, datei);
        QFETCH(QString, art);
        TestZellen z(3);
        const Ladeergebnis e = laden(datei, z);
        QTEST(e.vollstaendig, "vollstaendig");
        // korrekturartText gives the kind's name as it stands in the file; an absent reference
        // compares as an empty string.
        QCOMPARE(e.bezug ? korrekturartText(e.bezug->art) : QString(), art);
        pruefeStimmig(z, e);
        // Never a field of the line in the sheet.
        for (int r = 0; r < z.zeilen(); ++r)
            for (int c = 0; c < spalte::Anzahl_Spalten; ++c)
                QVERIFY(!z.text(r, c).contains(QStringLiteral("Bezug")));
    }

    // A tax case other than Normal: one more line at the very end; a normal document keeps its bytes.
    void rundreiseMitSteuerfall_data() {
        QTest::addColumn<int>("fall");
        QTest::addColumn<QString>("ustid");
        QTest::addColumn<bool>("mitBezug");
        QTest::addColumn<QByteArray>("schluss");
        QTest::newRow("Kleinunternehmer") << int(Besteuerung::Kleinunternehmer) << "" << false
                                          << QByteArray("#Steuerfall Kleinunternehmer\r\n");
        // The buyer's VAT id is written normalised: 'de 123 456 789' becomes 'DE123456789'.
        QTest::newRow("13b") << int(Besteuerung::Steuerschuldnerschaft) << "de 123 456 789" << false
                             << QByteArray("#Steuerfall Steuerschuldnerschaft DE123456789\r\n");
        QTest::newRow("innergemeinschaftlich") << int(Besteuerung::Innergemeinschaftlich) << "ATU12345678" << false
                                               << QByteArray("#Steuerfall Innergemeinschaftlich ATU12345678\r\n");
        QTest::newRow("Ausfuhr") << int(Besteuerung::Ausfuhr) << "" << false << QByteArray("#Steuerfall Ausfuhr\r\n");
        // With both closing lines the reference comes first and the tax case last.
        QTest::newRow("Storno einer Ausfuhr")
            << int(Besteuerung::Ausfuhr) << "" << true
            << QByteArray("#Bezug Stornorechnung 12 01.12.2026 2026\r\n#Steuerfall Ausfuhr\r\n");
        // Normal writes no closing line even when a VAT id is given.
        QTest::newRow("Normal") << int(Besteuerung::Normal) << "DE123456789" << false << QByteArray();
    }
    void rundreiseMitSteuerfall() {
        QFETCH(int, fall);
        QFETCH(QString, ustid);
        QFETCH(bool, mitBezug);
        QFETCH(QByteArray, schluss);
        QTemporaryDir dir;
        TestZellen z;
        beispielBlatt(z);
        const QString pfad = dir.filePath(QStringLiteral("17.rcn"));
        const Steuerangabe steuer{static_cast<Besteuerung>(fall), ustid};
        std::optional<Rechnungsbezug> bezug;
        if (mitBezug)
            bezug = Rechnungsbezug{Korrekturart::Stornorechnung, QStringLiteral("12"), QStringLiteral("01.12.2026"), 2026};
        QCOMPARE(dokumentSpeichern(pfad, infozeile(beispielKopf()), z, bezug, steuer).status,
                 Speicherstatus::Gespeichert);
        QCOMPARE(lesen(pfad), lesen(fixture("rechnung.rcn")) + schluss);

        TestZellen ohne(3), mit(3);
        const Ladeergebnis a = laden(lesen(fixture("rechnung.rcn")), ohne);
        const Ladeergebnis e = laden(lesen(pfad), mit);
        QVERIFY(e.vollstaendig);
        QCOMPARE(e.bezug, bezug);
        QCOMPARE(e.steuer.fall, steuer.fall);
        // The id read back is empty for Normal or when none was given, otherwise the form
        // ustidNormiert gives.
        QCOMPARE(e.steuer.ustidKaeufer, steuer.normal() || ustid.isEmpty() ? QString() : ustidNormiert(ustid));
        QCOMPARE(e.zeile, a.zeile);
        QCOMPARE(mit.zeilen(), ohne.zeilen());
        for (int r = 0; r < mit.zeilen(); ++r)
            for (int c = 0; c < spalte::Anzahl_Spalten; ++c)
                QCOMPARE(mit.text(r, c), ohne.text(r, c));

        // Read as the file stands (CSV, database): the closing lines are no positions.
        const Beleg b = belegWieGespeichert(lesen(pfad), QStringLiteral("17.rcn"), Gebietsschema{});
        const Beleg o = belegWieGespeichert(lesen(fixture("rechnung.rcn")), QStringLiteral("17.rcn"), Gebietsschema{});
        // belegWieGespeichert must count the same positions with the closing lines as without, and
        // pick up the same tax case and reference.
        QCOMPARE(b.zeilen.size(), o.zeilen.size());
        QCOMPARE(b.steuer.fall, steuer.fall);
        QCOMPARE(b.bezug, bezug);
    }

    void steuerfallzeilen_data() {
        QTest::addColumn<QByteArray>("datei");
        QTest::addColumn<QString>("fall"); // "" Normal
        QTest::addColumn<bool>("vollstaendig");
        const QByteArray kopf(";5;1,00;F;I;S;O;K;01.02.2026;\r\n;1;A;2,00;1,00;0,00;0,000;2,00;EUR\r\n");
        // Like the reference, the tax case line may lack its line end.
        QTest::newRow("Ausfuhr ohne Zeilenende") << kopf + "#Steuerfall Ausfuhr" << "Ausfuhr" << true;
        QTest::newRow("unbekannter Fall") << kopf + "#Steuerfall Gutschrift\r\n" << "" << false;
        // Normal is never written, so a line naming it is refused.
        QTest::newRow("Normal steht nie da") << kopf + "#Steuerfall Normal\r\n" << "" << false;
        // A value that is not a VAT id, here one containing ';', is refused.
        QTest::newRow("keine USt-IdNr.") << kopf + "#Steuerfall Steuerschuldnerschaft 12;3\r\n" << "" << false;
        QTest::newRow("Feld zu viel") << kopf + "#Steuerfall Ausfuhr DE123456789 x\r\n" << "" << false;
        QTest::newRow("nicht die letzte Zeile") << kopf + "#Steuerfall Ausfuhr\r\n;2;B;;;;;;\r\n" << "" << false;
        // The tax case must come after the reference; the reverse order is refused.
        QTest::newRow("vor dem Bezug")
            << kopf + "#Steuerfall Ausfuhr\r\n#Bezug Stornorechnung 4 01.01.2026 2026\r\n" << "" << false;
        // At most two closing lines are accepted, one of each kind.
        QTest::newRow("drei Schlusszeilen")
            << kopf + "#Bezug Stornorechnung 4 01.01.2026 2026\r\n#Steuerfall Ausfuhr\r\n#Steuerfall Ausfuhr\r\n"
            << "" << false;
    }
    void steuerfallzeilen() {
        QFETCH(QByteArray, datei);
        QFETCH(QString, fall);
        TestZellen z(3);
        const Ladeergebnis e = laden(datei, z);
        QTEST(e.vollstaendig, "vollstaendig");
        // besteuerungName gives the case's name as it stands in the file; Normal compares as an
        // empty string.
        QCOMPARE(e.steuer.normal() ? QString() : besteuerungName(e.steuer.fall), fall);
        for (int r = 0; r < z.zeilen(); ++r)
            for (int c = 0; c < spalte::Anzahl_Spalten; ++c)
                QVERIFY(!z.text(r, c).contains(QStringLiteral("Steuerfall")));
    }

    void infozeilen_data() {
        QTest::addColumn<QByteArray>("datei");
        QTest::addColumn<QString>("datum"); // "-": not set
        QTest::addColumn<QString>("optional");
        QTest::addColumn<int>("zeile");
        // The reader counts the info line's separators: nine give date and optional field, eight
        // the date only.
        QTest::newRow("neun") << QByteArray(";5;1,00;F;I;S;O;K;01.02.2025;Opt\r\n;1;A;;;;;;\r\n")
                              << "01.02.2025"
                              << "Opt" << 2;
        QTest::newRow("acht") << QByteArray(";5;1,00;F;I;S;O;K;01.02.2025\r\n;1;A;;;;;;\r\n") << "01.02.2025"
                              << "" << 2;
        // Seven separators still read completely but leave the date unset and the optional field
        // empty.
        QTest::newRow("sieben") << QByteArray(";5;1,00;F;I;S;O;K\r\n;1;A;;;;;;\r\n") << "-"
                                << "" << 2;
        // Ten separators keep number, amount and customer fields but take neither date nor
        // optional field; with no position the next free row is 1.
        QTest::newRow("zehn") << QByteArray(";5;1,00;F;I;S;O;K;01.02.2025;Opt;x\r\n") << "-"
                              << "" << 1;
        // A bare LF and a missing final line end read the same as CR LF.
        QTest::newRow("nur LF") << QByteArray(";5;1,00;F;I;S;O;K;01.02.2025;Opt\n;1;A;;;;;;\n")
                                << "01.02.2025"
                                << "Opt" << 2;
        QTest::newRow("ohne Zeilenende")
            << QByteArray(";5;1,00;F;I;S;O;K;01.02.2025;Opt\r\n;1;A;;;;;;") << "01.02.2025"
            << "Opt" << 2;
    }
    void infozeilen() {
        QFETCH(QByteArray, datei);
        QFETCH(QString, datum);
        QFETCH(QString, optional);
        QFETCH(int, zeile);
        TestZellen z(3);
        const Ladeergebnis e = laden(datei, z);
        QVERIFY(e.vollstaendig);
        QCOMPARE(e.nummer, QStringLiteral("5"));
        QCOMPARE(e.betrag, QStringLiteral("1,00"));
        QCOMPARE(e.kunde[0], QStringLiteral("F"));
        QCOMPARE(e.kunde[4], QStringLiteral("K"));
        QCOMPARE(e.datum.value_or(QStringLiteral("-")), datum);
        QCOMPARE(e.kunde[5], optional);
        QCOMPARE(e.zeile, zeile);
        pruefeStimmig(z, e);
    }

    void positionen_data() {
        QTest::addColumn<QByteArray>("datei");
        QTest::addColumn<QStringList>("bezeichnungen"); // column 1 of rows 1..
        QTest::addColumn<int>("zeile");
        QTest::addColumn<bool>("vollstaendig");
        QTest::addColumn<QString>("waehrung"); // "-": unchanged
        const QByteArray info(";1;;;;;;;;\r\n");
        // Without positions zeile stays 1 and the currency is left unset.
        QTest::newRow("keine Positionen") << info << QStringList{} << 1 << true << "-";
        // An empty W column reads as EUR.
        QTest::newRow("W leer gibt EUR") << info + ";1;A;;;;;;\r\n" << QStringList{"A"} << 2 << true << "EUR";
        // Only the first position sets the currency; CHF survives the later EUR.
        QTest::newRow("W aus erster Zeile") << info + ";1;A;;;;;;CHF\r\n;2;B;;;;;;EUR\r\n"
                                            << QStringList{"A", "B"} << 3 << true << "CHF";
        // A blank line keeps its own row, so later positions keep their row numbers.
        QTest::newRow("leere Zeile") << info + ";1;A;;;;;;\r\n\r\n;3;C;;;;;;\r\n"
                                     << QStringList{"A", "", "C"} << 4 << true << "EUR";
        QTest::newRow("gleiche und wechselnde Texte")
            << info + ";1;A;;;;;;\r\n;2;A;;;;;;\r\n;3;B;;;;;;\r\n\r\n;5;A;;;;;;\r\n"
            << QStringList{"A", "A", "B", "", "A"} << 6 << true << "EUR";
        // The third position holds five separators: five cells of row 3, nothing after it.
        QTest::newRow("dritte Zeile kurz") << info + ";1;A;;;;;;\r\n;2;B;;;;;;\r\n;3;C;1;2\r\n;4;D;;;;;;\r\n"
                                           << QStringList{"A", "B", "C"} << 3 << false << "EUR";
        // A short position still puts its cells into its row but ends the read there: zeile points
        // at that row, the read is incomplete and here the currency is never set.
        QTest::newRow("erste Position kurz") << info + ";1;A\r\n" << QStringList{"A"} << 1 << false << "-";
    }
    void positionen() {
        QFETCH(QByteArray, datei);
        QFETCH(QStringList, bezeichnungen);
        QFETCH(int, zeile);
        QFETCH(bool, vollstaendig);
        QFETCH(QString, waehrung);
        TestZellen z(3);
        const Ladeergebnis e = laden(datei, z);
        QCOMPARE(e.vollstaendig, vollstaendig);
        QCOMPARE(e.zeile, zeile);
        QCOMPARE(e.waehrung.value_or(QStringLiteral("-")), waehrung);
        for (int i = 0; i < bezeichnungen.size(); ++i)
            QCOMPARE(z.text(i + 1, spalte::Bezeichnung), bezeichnungen[i]);
        pruefeStimmig(z, e);
    }

    void dritteZeileFuenfZellen() {
        TestZellen z(3);
        // A short position fills cells in order up to its last field: five fields fill columns 0
        // to 4, and the rest stay empty.
        laden(";1;;;;;;;;\r\n;1;A;;;;;;\r\n;2;B;;;;;;\r\n;3;C;1;2;19\r\n", z);
        QCOMPARE(z.text(3, 0), QStringLiteral("3"));
        QCOMPARE(z.text(3, 4), QStringLiteral("19"));
        QVERIFY(z.text(3, 5).isEmpty());
    }

    void kurzeInfozeileBehaeltGelesenes() {
        TestZellen z(3);
        z.zeile(1, {"x", "x", "x", "x", "x", "x", "x", "x"});
        // An info line with only four fields ends the read at row 0: what was read is kept, the
        // rest stays empty, and stale row 1 is cleared though no position follows.
        const Ladeergebnis e = laden(";5;1,00;Firma;Inhaber\r\n;1;A;;;;;;\r\n", z);
        QVERIFY(!e.vollstaendig);
        QCOMPARE(e.nummer, QStringLiteral("5"));
        QCOMPARE(e.kunde[1], QStringLiteral("Inhaber"));
        QVERIFY(e.kunde[2].isEmpty());
        QVERIFY(!e.datum);
        QCOMPARE(e.zeile, 0);
        QVERIFY(z.text(1, 1).isEmpty());
        pruefeStimmig(z, e);
    }

    void fehlendeDatei() {
        QTemporaryDir dir;
        TestZellen z(3);
        z.zeile(1, {"1", "alt", "", "", "", "", "", ""});
        const Ladeergebnis e =
            dokumentLaden(dir.filePath(QStringLiteral("fehlt.rcn")), z, [&z](int n) { z.setZeilen(n); });
        QVERIFY(!e.vollstaendig);
        QCOMPARE(e.zeile, 0);
        QVERIFY(!e.nummer && !e.betrag && !e.datum && !e.waehrung);
        QCOMPARE(e.kunde, (std::array<QString, 6>{}));
        QVERIFY(z.text(1, 1).isEmpty());
        QCOMPARE(z.text(0, 1), QStringLiteral("Bezeichnung"));
        QCOMPARE(z.zeilen(), 3);
        QCOMPARE(z.aufrufeZeilen, 0);
    }

    void leereDatei() {
        TestZellen z(3);
        // An empty file is a complete read of nothing: zeile 0, no number, and the grid keeps
        // three rows.
        const Ladeergebnis e = laden(QByteArray(), z);
        QVERIFY(e.vollstaendig);
        QCOMPARE(e.zeile, 0);
        QVERIFY(!e.nummer);
        QCOMPARE(z.zeilen(), 3);
    }

    // The reader's own splitting must agree with trennen, the failure included.
    void felderWieTrennen_data() {
        QTest::addColumn<QString>("zeile");
        QTest::newRow("leer") << QString();
        QTest::newRow("beispiel") << QStringLiteral(";12;A");
        QTest::newRow("ohne trenner") << QStringLiteral("abc");
        QTest::newRow("nur trenner") << QStringLiteral(";;;;;;;;;;;;;;;;;;;;");
        QTest::newRow("trenner am ende") << QStringLiteral(";a;b;");
        QTest::newRow("umlaute") << QStringLiteral(";Ä;ö;ß;€");
    }
    void felderWieTrennen() {
        QFETCH(QString, zeile);
        const Felder f(zeile);
        // Felder counts separators the same way CountChar does.
        QCOMPARE(f.trenner(), CountChar(zeile, QStringLiteral(";")));
        // Every field index below Felder::MaxFeld is compared: where trennen throws
        // BereichsFehler, Felder must report the field as absent.
        for (int nr = 0; nr < Felder::MaxFeld; ++nr) {
            bool geworfen = false;
            QString erwartet;
            try {
                erwartet = trennen(zeile, QStringLiteral(";"), nr);
            } catch (const BereichsFehler&) {
                geworfen = true;
            }
            QCOMPARE(f.hat(nr), !geworfen);
            if (!geworfen) QCOMPARE(f.feld(nr), erwartet);
        }
    }

    void vorschau_data() {
        QTest::addColumn<QByteArray>("datei");
        QTest::addColumn<QStringList>("felder"); // "-": not set
        QTest::newRow("neun") << QByteArray(";5;1,00;F;I;S;O;K;01.02.2025;Opt\r\n;1;A;;;;;;\r\n")
                              << QStringList{"5", "1,00", "F", "I", "S", "O", "K", "01.02.2025"};
        QTest::newRow("sieben") << QByteArray(";5;1,00;F;I;S;O;K\r\n")
                                << QStringList{"5", "1,00", "F", "I", "S", "O", "K", "-"};
        // Ten separators drop only the date, as in the full reader.
        QTest::newRow("zehn") << QByteArray(";5;1,00;F;I;S;O;K;D;O;x")
                              << QStringList{"5", "1,00", "F", "I", "S", "O", "K", "-"};
        // A short line leaves every missing value unset.
        QTest::newRow("kurz") << QByteArray(";5;1,00;F\r\n")
                              << QStringList{"5", "1,00", "F", "-", "-", "-", "-", "-"};
        QTest::newRow("leer") << QByteArray() << QStringList{"-", "-", "-", "-", "-", "-", "-", "-"};
        // An empty first line gives empty strings, not unset values, for the first seven, while
        // the date stays unset.
        QTest::newRow("leere erste Zeile")
            << QByteArray("\r\n;1;A") << QStringList{"", "", "", "", "", "", "", "-"};
        // A foreign file shows nothing rather than its bytes.
        QTest::newRow("binaer") << QByteArray(";5;\x00\xff\x01;\x02;I;S;O;K", 16)
                                << QStringList{"-", "-", "-", "-", "-", "-", "-", "-"};
    }
    void vorschau() {
        QFETCH(QByteArray, datei);
        QFETCH(QStringList, felder);
        QTemporaryDir dir;
        const QString pfad = dir.filePath(QStringLiteral("x.rcn"));
        QVERIFY(schreiben(pfad, datei));
        const auto v = infoVorschau(pfad);
        for (int i = 0; i < 8; ++i)
            QCOMPARE(v[i].value_or(QStringLiteral("-")), felder[i]);
    }

    void vorschauFehlendeDatei() {
        // A file that does not exist leaves every preview value unset.
        const auto v = infoVorschau(QStringLiteral("/gibt/es/nicht.rcn"));
        for (const auto& f : v)
            QVERIFY(!f);
    }

    // Past the bound a file is read up to its last line end within it, as if the rest were unreadable.
    void begrenztesLesen_data() {
        QTest::addColumn<QByteArray>("datei");
        QTest::addColumn<QByteArray>("gelesen");
        QTest::newRow("kürzer") << QByteArray("ab\ncd") << QByteArray("ab\ncd");
        // The bound is 10 bytes: 'abc\ndefgh\n' fits exactly.
        QTest::newRow("genau") << QByteArray("abc\ndefgh\n") << QByteArray("abc\ndefgh\n");
        // 'abc\ndefgh\nijkl' is cut right after the second line end, at byte 10.
        QTest::newRow("länger") << QByteArray("abc\ndefgh\nijkl") << QByteArray("abc\ndefgh\n");
        // The second line end sits at byte 14, past the bound, so only 'abc\n' remains.
        QTest::newRow("mitten in zeile") << QByteArray("abc\ndefghijkl\n") << QByteArray("abc\n");
        // No line end within the bound leaves nothing at all.
        QTest::newRow("ohne zeilenende") << QByteArray(100, 'x') << QByteArray();
    }
    void begrenztesLesen() {
        QFETCH(QByteArray, datei);
        QFETCH(QByteArray, gelesen);
        QTemporaryDir dir;
        const QString pfad = dir.filePath(QStringLiteral("x"));
        QVERIFY(schreiben(pfad, datei));
        const Gelesen g = dateiLesen(pfad, 10);
        // A file cut at the bound still counts as opened.
        QVERIFY(g.geoeffnet);
        QCOMPARE(g.bytes, gelesen);
        // A missing file and an empty path are both reported as not opened.
        QVERIFY(!dateiLesen(dir.filePath(QStringLiteral("fehlt"))).geoeffnet);
        QVERIFY(!dateiLesen(QString()).geoeffnet);
    }

    // Generated files of every awkward kind: the reader returns and the grid stays consistent.
    void beliebigeDateien() {
        // A fixed seed makes every run feed the same inputs, so a failure can be repeated.
        QRandomGenerator zufall(20261216);
        const QByteArray stuecke[] = {";",        ";;;;;;;;",          "\r\n",  "\n",      "\r", "EUR",
                                      "\xff\xfe", QByteArray("\0", 1), "12,50", "\x80\x9f"};
        // 480 runs give each of the six kinds 80 files.
        for (int lauf = 0; lauf < 480; ++lauf) {
            QByteArray datei;
            switch (lauf % 6) {
            case 0: // binary noise
                for (int i = 0, n = zufall.bounded(4096); i < n; ++i)
                    datei.append(static_cast<char>(zufall.bounded(256)));
                break;
            case 1: // pieces that look like a document
                for (int i = 0, n = zufall.bounded(300); i < n; ++i)
                    datei += stuecke[zufall.bounded(int(std::size(stuecke)))];
                break;
            case 2: // thousands of separators in one line, maybe more lines
                datei = QByteArray(zufall.bounded(1, 20000), ';');
                if (zufall.bounded(2)) datei += "\r\n" + QByteArray(zufall.bounded(1, 5000), ';');
                break;
            case 3: // one huge line without line end
                datei = QByteArray(zufall.bounded(100000, 2000000), 'x');
                break;
            case 4: // valid head, then noise without line end
                datei = ";1;2;3;4;5;6;7;8;9\r\n;1;A;;;;;;\r\n";
                for (int i = 0, n = zufall.bounded(2000); i < n; ++i)
                    datei.append(static_cast<char>(zufall.bounded(256)));
                break;
            case 5: { // a Stornorechnung whose last line is cut or has bytes changed
                QByteArray bezug("#Bezug Stornorechnung 4711 01.12.2026 2026");
                // Truncates to any length from 0 to the full line, so every prefix can occur.
                bezug.truncate(zufall.bounded(bezug.size() + 1));
                for (int i = 0, n = zufall.bounded(3); i < n && !bezug.isEmpty(); ++i)
                    bezug[zufall.bounded(int(bezug.size()))] = static_cast<char>(zufall.bounded(256));
                datei = ";1;2;3;4;5;6;7;8;9\r\n;1;A;1,00;2,00;19,00;0,319;2,00;EUR\r\n" + bezug +
                        (zufall.bounded(2) ? "\r\n" : "");
                break;
            }
            }
            TestZellen z(3);
            const Ladeergebnis e = laden(datei, z);
            pruefeStimmig(z, e);
            if (e.bezug) {
                // Any reference the reader accepts must pass nummerPruefen and carry a four-digit
                // year, however mangled the input was.
                QVERIFY(nummerPruefen(e.bezug->nummer).isEmpty());
                QVERIFY(e.bezug->jahr >= 1000 && e.bezug->jahr <= 9999);
            }
            // The exports read the same reference and leave its line out of the positions.
            const Beleg b = belegWieGespeichert(datei, QStringLiteral("1.rcn"), Gebietsschema::deutschland());
            // Only the sixth kind has a known position count: when a reference is accepted, the
            // single position is all that remains.
            if (lauf % 6 == 5) {
                QCOMPARE(b.bezug, e.bezug);
                if (e.bezug) QCOMPARE(b.zeilen.size(), std::size_t(1));
            }
        }
    }

    void fremdeDatei_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("abgelehnt");
        // A real invoice with a tab and a high byte inside a field is accepted, so only certain
        // control bytes mark a foreign file.
        const QByteArray rechnung =
            ";17;9,00;K\xFC;B;C;D;E;16.12.2026;\r\n;1;Kaffee\t\x80;2,00;4,50;;;9,00;EUR\r\n";
        QTest::newRow("Rechnung") << rechnung << false;
        // A lone CR inside a line is accepted.
        QTest::newRow("nur LF, einzelnes CR") << QByteArray(";1;2;3;4;5;6;7\n;\r;;;;;;;\n") << false;
        QTest::newRow("leer") << QByteArray() << false;
        // NUL, escape, form feed and DEL each make the file foreign.
        QTest::newRow("NUL") << rechnung + QByteArray("\0", 1) << true;
        QTest::newRow("Escape") << rechnung + "\x1b[0m" << true;
        QTest::newRow("Seitenvorschub") << rechnung + "\f" << true;
        QTest::newRow("DEL") << rechnung + "\x7f" << true;
        // The PNG signature stands for any binary file.
        QByteArray png("\x89PNG\r\n\x1a\n", 8);
        QTest::newRow("Bild") << png << true;
        // The invoice's two lines plus MaxDokumentzeilen - 2 line ends make exactly
        // MaxDokumentzeilen lines, which is still accepted; an unterminated last line counts as a
        // line too.
        QTest::newRow("100.000 Zeilen") << rechnung + QByteArray(MaxDokumentzeilen - 2, '\n') << false;
        QTest::newRow("100.000 Zeilen, die letzte ohne Ende")
            << rechnung + QByteArray(MaxDokumentzeilen - 3, '\n') + "x" << false;
        // One line more than MaxDokumentzeilen is refused, with or without a final line end.
        QTest::newRow("100.001 Zeilen") << rechnung + QByteArray(MaxDokumentzeilen - 1, '\n') << true;
        QTest::newRow("100.001 Zeilen, die letzte ohne Ende")
            << rechnung + QByteArray(MaxDokumentzeilen - 2, '\n') + "x" << true;
    }
    void fremdeDatei() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, abgelehnt);
        Gelesen g;
        // Gelesen is built by hand so the check sees exactly these bytes, with the file marked
        // opened and read in full.
        g.geoeffnet = g.vollstaendig = true;
        g.bytes = bytes;
        QCOMPARE(!dokumentPruefen(g).isEmpty(), abgelehnt);
    }
    void fremdeDateiOhneInhalt() {
        // Not a regular file, or larger than the reader takes: refused; not readable: read as described.
        Gelesen g;
        g.keineDatei = true;
        QVERIFY(!dokumentPruefen(g).isEmpty());
        g = Gelesen{};
        g.geoeffnet = true;
        // Opened but not read in full stands for a file past the size bound.
        QVERIFY(!dokumentPruefen(g).isEmpty());
        g = Gelesen{};
        // A file that could not be opened is not refused here; it is left to be read as an absent
        // file.
        QVERIFY(dokumentPruefen(g).isEmpty());
    }
};

// Runs the tests with a QCoreApplication and no GUI; the .moc include supplies the meta-object
// code for the Q_OBJECT class declared in this .cpp.
QTEST_GUILESS_MAIN(TstDokument)
#include "tst_dokument.moc"
