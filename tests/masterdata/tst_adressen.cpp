/*
 * Tests the address list: fixed-width customer lines, their binary file, reading and saving with
 * numeric result codes, and the CSV export. adresszeile pads six fields into one line and
 * adresseAufteilen splits a line back into fields, also for the shorter 155- and 130-character
 * layouts. The file is a 16-byte header (built by kopf) followed by length-prefixed lines.
 * ReadArray and adressenAusBytes turn any malformed input into an empty list. SaveArray returns 0
 * on success; it leaves the old file in place on failure and first copies a damaged file aside.
 */
#include "documents/schreibschutz.h"
#include "masterdata/adressen.h"
#include "testdateien.h"
#include "umgebung.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {
using testdateien::lesen;
using testdateien::schreiben;
QString fixture(const char* name) {
    // The folder comes from the compile-time macro KONTORIX_TESTDATEN, so the fixtures are found
    // wherever the test runs.
    return QStringLiteral(KONTORIX_TESTDATEN "/masterdata/daten/") + QLatin1String(name);
}

// leftJustified pads but does not cut by default, so a field longer than breite stays whole and
// shifts the following columns.
QString gepolstert(const QStringList& felder, int breite) {
    QString z;
    for (const QString& f : felder)
        z += f.leftJustified(breite, QLatin1Char(' '));
    return z;
}
// Six fields of 31 characters give the full 186-character line.
const QString Zeile186 =
    gepolstert({"Müller GmbH", "Hans Müller", "Hauptstraße 5", "12345 Berlin", "K-9", "Hinterhaus"}, 31);
// Five fields of 31 give 155 characters, and five of 26 give 130; these are the shorter layouts
// the reader still accepts.
const QString Zeile155 = gepolstert({"Alt & Co, KG", "Erna Alt", "Weg 1", "99999 Dorf", "77"}, 31);
const QString Zeile130 = gepolstert({"Uralt", "Otto", "Gasse 2", "1010 Wien", "1"}, 26);

// The header has five little-endian fields at offsets 0, 4, 6, 8 and 12. For a single line the
// call is kopf(0, 0x2008, 1, 1, 0): the highest index 0 is one less than the count of 1.
QByteArray kopf(qint32 hoechster, quint16 typ, quint16 dims, qint32 anzahl, qint32 unten) {
    QByteArray b(16, '\0');
    qToLittleEndian(hoechster, b.data());
    qToLittleEndian(typ, b.data() + 4);
    qToLittleEndian(dims, b.data() + 6);
    qToLittleEndian(anzahl, b.data() + 8);
    qToLittleEndian(unten, b.data() + 12);
    return b;
}
} // namespace

class TstAdressen : public QObject {
    Q_OBJECT
private slots:
    void adresszeileZehnZeichen() {
        const QString z = adresszeile({"Firma 1234", "Inhaber 12", "", "", "", ""});
        QCOMPARE(z.size(), 186);
        // 10 characters plus 21 blanks fill one 31-column field; two such fields make 62, and the
        // four empty fields add 4 × 31 = 124 blanks, for 186 in total.
        QCOMPARE(z, QStringLiteral("Firma 1234") + QString(21, ' ') + QStringLiteral("Inhaber 12") +
                        QString(21, ' ') + QString(124, ' '));
        QCOMPARE(
            adresszeile({"Müller GmbH", "Hans Müller", "Hauptstraße 5", "12345 Berlin", "K-9", "Hinterhaus"}),
            Zeile186);
    }

    // The fixed layout keeps its columns even for fields it cannot hold: a field is cut to 30
    // characters, a line break or another control character becomes a blank.
    void adresszeileUeberlangUndZeilenumbruch() {
        const QString lang(40, 'x');
        const QString z = adresszeile({lang, "Hans\r\nMüller", "Weg\n1", "a\tb\x01", "", ""});
        QCOMPARE(z.size(), 186);
        const Kundenfelder k = adresseAufteilen(z);
        QCOMPARE(k[0], QString(30, 'x'));
        // "\r\n" becomes a single blank, not two. In the fourth field the expected value keeps the
        // tab, and the \x01 leaves nothing behind once the field is split.
        QCOMPARE(k[1], QStringLiteral("Hans Müller"));
        QCOMPARE(k[2], QStringLiteral("Weg 1"));
        QCOMPARE(k[3], QStringLiteral("a\tb"));
    }

    // A character Windows-1252 cannot hold is never stored as "?": the customer is refused with the
    // field and the character named, and a line holding one is not written.
    void fremdeZeichenWerdenAbgelehnt() {
        // Only the first character that cannot be stored is named, together with its field; the
        // emoji after it goes unmentioned.
        const Kundenfelder kunde{"Bäckerei Korn", "\u0141ukasz \U0001F600", "", "", "", ""};
        QCOMPARE(adressZeichenFehler(kunde),
                 QStringLiteral("Das Feld „Inhaber“ enthält das Zeichen „\u0141“, das die Adressliste nicht "
                                "speichern kann (möglich sind die Zeichen des westeuropäischen Zeichensatzes "
                                "Windows-1252, auch Umlaute und €)."));
        // € and Œ are part of Windows-1252, so this customer yields no error text.
        QCOMPARE(adressZeichenFehler({"Bäckerei Korn €", "Œuvre", "", "", "", ""}), QString());
        QTemporaryDir dir;
        const QString pfad = adressenPfad(dir.path());
        const QByteArray alt = adressenBytes({Zeile186});
        QVERIFY(schreiben(pfad, alt));
        // A line with an unstorable character makes the whole save fail with a non-zero code. The
        // next two checks show the old bytes are kept and no extra file is left behind.
        QCOMPARE(SaveArray(pfad, {Zeile186, adresszeile(kunde)}), 31036);
        QCOMPARE(lesen(pfad), alt);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Adressen.dat")});
    }

    void aufteilen_data() {
        QTest::addColumn<QString>("zeile");
        QTest::addColumn<QStringList>("felder");
        QTest::newRow("186") << Zeile186 << QStringList{"Müller GmbH",  "Hans Müller", "Hauptstraße 5",
                                                        "12345 Berlin", "K-9",         "Hinterhaus"};
        QTest::newRow("155") << Zeile155
                             << QStringList{"Alt & Co, KG", "Erna Alt", "Weg 1", "99999 Dorf", "77", ""};
        QTest::newRow("130") << Zeile130 << QStringList{"Uralt", "Otto", "Gasse 2", "1010 Wien", "1", ""};
        QTest::newRow("platzhalter") << AdressPlatzhalter << QStringList{"", "", "", "", "", ""};
        // A line one character short of 186 matches none of the known lengths, so all six fields
        // come out empty.
        QTest::newRow("185") << Zeile186.left(185) << QStringList{"", "", "", "", "", ""};
        // Only the trailing padding is stripped, so leading blanks in a field are kept.
        QTest::newRow("führende blanks bleiben")
            << gepolstert({"  A", "B", "", "", "", ""}, 31) << QStringList{"  A", "B", "", "", "", ""};
    }
    void aufteilen() {
        QFETCH(QString, zeile);
        QFETCH(QStringList, felder);
        const Kundenfelder k = adresseAufteilen(zeile);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(k[i], felder[i]);
    }

    void platzhalter() {
        // An empty list gets a single-blank placeholder line; a non-empty list is returned
        // unchanged.
        QCOMPARE(mitPlatzhalter({}), QStringList{QStringLiteral(" ")});
        QCOMPARE(mitPlatzhalter({"a"}), QStringList{QStringLiteral("a")});
    }

    void dateiByteGenau() {
        const QStringList zeilen{Zeile186, Zeile155, Zeile130};
        QCOMPARE(adressenBytes(zeilen), lesen(fixture("Adressen.dat")));
        QCOMPARE(ReadArray(fixture("Adressen.dat")), zeilen);
        QTemporaryDir dir;
        const QString pfad = adressenPfad(dir.path());
        // Success is 0, and the result must match the fixture byte for byte.
        QCOMPARE(pfad, dir.path() + QStringLiteral("/Adressen.dat"));
        QCOMPARE(SaveArray(pfad, zeilen), 0);
        QCOMPARE(lesen(pfad), lesen(fixture("Adressen.dat")));
    }

    void platzhalterRundreise() {
        const QByteArray b = adressenBytes(mitPlatzhalter({}));
        // The placeholder file is 19 bytes: the header, then the 2-byte little-endian length 1 and
        // the blank.
        QCOMPARE(b, kopf(0, 0x2008, 1, 1, 0) + QByteArray("\x01\x00 ", 3));
        QCOMPARE(adressenAusBytes(b), QStringList{QStringLiteral(" ")});
    }

    void fehlendeDateiGibtLeereListe() {
        // A missing file is not an error; it simply reads as an empty list.
        QVERIFY(ReadArray(QStringLiteral("/gibt/es/nicht/Adressen.dat")).isEmpty());
    }

    void unpassendeDateien_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray gut = lesen(fixture("Adressen.dat"));
        QTest::newRow("leer") << QByteArray();
        QTest::newRow("drei bytes") << QByteArray("\x00\x00\x00", 3);
        QTest::newRow("nur präfix") << gut.left(4);
        QTest::newRow("abgeschnitten im kopf") << gut.left(10);
        // Each row breaks one rule. Some are truncated, some have type 0x2009, two dimensions or
        // lower bound 1, and some have a highest index that is not the count minus one (5 against
        // 1). Others claim a count of two billion with three data bytes, a negative count, a count
        // of 0x80000000 whose minus one matches 0x7fffffff only through wraparound, or a line
        // length of 0xffff that runs past the end.
        QTest::newRow("abgeschnitten in zeile") << gut.left(gut.size() - 1);
        QTest::newRow("falscher typ") << kopf(0, 0x2009, 1, 1, 0) + QByteArray("\x01\x00 ", 3);
        QTest::newRow("zwei dimensionen") << kopf(0, 0x2008, 2, 1, 0) + QByteArray("\x01\x00 ", 3);
        QTest::newRow("untergrenze 1") << kopf(0, 0x2008, 1, 1, 1) + QByteArray("\x01\x00 ", 3);
        QTest::newRow("präfix passt nicht") << kopf(5, 0x2008, 1, 1, 0) + QByteArray("\x01\x00 ", 3);
        QTest::newRow("zwei milliarden")
            << kopf(1999999999, 0x2008, 1, 2000000000, 0) + QByteArray("\x01\x00 ", 3);
        QTest::newRow("negativ") << kopf(-2, 0x2008, 1, -1, 0);
        QTest::newRow("höchster int") << kopf(0x7fffffff, 0x2008, 1, static_cast<qint32>(0x80000000u), 0);
        QTest::newRow("länge über ende") << kopf(0, 0x2008, 1, 1, 0) + QByteArray("\xff\xff abc", 6);
        QTest::newRow("megabyte müll") << QByteArray(1 << 20, '\xA5');
    }
    void unpassendeDateien() {
        QFETCH(QByteArray, bytes);
        QVERIFY(adressenAusBytes(bytes).isEmpty());
        QTemporaryDir dir;
        const QString pfad = dir.filePath(QStringLiteral("Adressen.dat"));
        QVERIFY(schreiben(pfad, bytes));
        // The byte parser and the file reader must both reject the input.
        QVERIFY(ReadArray(pfad).isEmpty());
    }

    void zufallsbytes() {
        // The fixed seed 61 makes the 500 runs repeat exactly. Each run changes 1 to 7 bytes
        // (bounded excludes 8) and then truncates at a random point. The only requirement is no
        // more lines than the fixture's 3.
        QRandomGenerator zufall(61);
        const QByteArray gut = lesen(fixture("Adressen.dat"));
        for (int lauf = 0; lauf < 500; ++lauf) {
            QByteArray b = gut;
            for (int i = 0, n = zufall.bounded(1, 8); i < n; ++i)
                b[zufall.bounded(int(b.size()))] = static_cast<char>(zufall.bounded(256));
            b.truncate(zufall.bounded(int(b.size()) + 1));
            const QStringList l = adressenAusBytes(b);
            QVERIFY(l.size() <= 3);
        }
    }

    void beschaedigteDateiBleibt() {
        // A damaged file is kept under a free name before the next save replaces it.
        QTemporaryDir dir;
        const QString pfad = dir.filePath(QStringLiteral("Adressen.dat"));
        QVERIFY(!adressenLesen(pfad).defekt);
        QVERIFY(schreiben(pfad, lesen(fixture("Adressen.dat"))));
        QVERIFY(!adressenLesen(pfad).defekt);
        QCOMPARE(adressenLesen(pfad).zeilen.size(), 3);
        QString aufbewahrt;
        QCOMPARE(SaveArray(pfad, {Zeile186}, &aufbewahrt), 0);
        // Saving over a whole file keeps no copy, so the returned name stays empty.
        QVERIFY(aufbewahrt.isEmpty());

        for (const char* name : {"Adressen.dat.defekt", "Adressen.dat.defekt2"}) {
            // Appending the name makes each damaged content unique. The first copy takes
            // ".defekt"; because that name is then taken, the second takes ".defekt2", and each
            // copy must hold exactly its damaged bytes.
            const QByteArray kaputt = lesen(fixture("Adressen.dat")).left(100) + name;
            QVERIFY(schreiben(pfad, kaputt));
            QVERIFY(adressenLesen(pfad).defekt);
            QVERIFY(adressenLesen(pfad).zeilen.isEmpty());
            QCOMPARE(SaveArray(pfad, {Zeile186}, &aufbewahrt), 0);
            QCOMPARE(aufbewahrt, dir.filePath(QLatin1String(name)));
            QCOMPARE(lesen(aufbewahrt), kaputt);
            QCOMPARE(ReadArray(pfad), QStringList{Zeile186});
        }
    }

    void speichernScheitertOhneOrdner() {
        QTemporaryDir dir;
        const int n = SaveArray(dir.filePath(QStringLiteral("fehlt/Adressen.dat")), {Zeile186});
        // A missing parent folder gives the code 76, and adressenSpeicherfehler turns that code
        // into the user message.
        QCOMPARE(n, 76);
        QVERIFY(adressenSpeicherfehler(n).startsWith(
            QStringLiteral("Die Adressliste konnte nicht gespeichert werden ! ")));
    }

    void speichernScheitertBehaeltAlteDatei() {
        QTemporaryDir dir;
        const QString ordner = dir.filePath(QStringLiteral("prog"));
        QVERIFY(QDir().mkpath(ordner));
        const QString pfad = adressenPfad(ordner);
        QCOMPARE(SaveArray(pfad, {Zeile186}), 0);
        const QByteArray alt = lesen(pfad);
        // If the folder cannot be locked here, it is released again before UMGEBUNG_FEHLT is
        // reached.
        if (!ordnerSperren(ordner)) {
            ordnerFreigeben(ordner);
            UMGEBUNG_FEHLT(SperreFehlt);
        }
        const int n = SaveArray(pfad, {Zeile155, Zeile130});
        // The folder is released before the checks so that a failing QCOMPARE does not leave it
        // locked for QTemporaryDir's cleanup.
        ordnerFreigeben(ordner);
        QVERIFY(n != 0);
        QCOMPARE(lesen(pfad), alt);
    }

    void csv_data() {
        QTest::addColumn<QStringList>("zeilen");
        QTest::addColumn<QByteArray>("erwartet");
        QTest::newRow("drei längen") << QStringList{Zeile186, Zeile155, Zeile130}
                                     << lesen(fixture("Adressen.csv"));
        // Each CSV row is the first four fields joined by commas and ended by CRLF, so the
        // placeholder and a short line both produce three commas.
        QTest::newRow("platzhalter") << QStringList{" "} << QByteArray(",,,\r\n");
        QTest::newRow("leer") << QStringList{} << QByteArray();
        QTest::newRow("kurze zeile") << QStringList{"abc"} << QByteArray("abc,,,\r\n");
    }
    void csv() {
        QFETCH(QStringList, zeilen);
        QFETCH(QByteArray, erwartet);
        QCOMPARE(adressenCsv(zeilen), erwartet);
    }

    void csvKommaImFirmennamen() {
        const QByteArray z = adressenCsv({adresszeile({"Meier, Sohn", "B", "C", "D", "E", "F"})});
        // Commas are not quoted, so "Meier, Sohn" adds a fifth column; fields five and six are
        // never exported.
        QCOMPARE(z.count(','), 4);
        QCOMPARE(z, QByteArray("Meier, Sohn,B,C,D\r\n"));
    }

    void csvAufDenDesktop() {
        QTemporaryDir dir;
        QCOMPARE(adressenCsvSpeichern(dir.path(), {Zeile186, Zeile155, Zeile130}), 0);
        QCOMPARE(lesen(dir.filePath(QStringLiteral("Adressen.csv"))), lesen(fixture("Adressen.csv")));
        const int n = adressenCsvSpeichern(dir.filePath(QStringLiteral("Desktop")), {Zeile186});
        QCOMPARE(n, 76);
        // A missing Desktop folder and an empty folder path both fail with 76.
        QCOMPARE(adressenCsvSpeichern(QString(), {Zeile186}), 76);
        QVERIFY(adressenCsvFehler(n).startsWith(QStringLiteral("Adressen.csv konnte nicht")));
        QCOMPARE(CsvGespeichert, QStringLiteral("Datei als Adressen.csv auf dem Desktop gespeichert"));
        QCOMPARE(CsvGespeichertTitel, QStringLiteral("Speichern"));
    }
};

QTEST_GUILESS_MAIN(TstAdressen)
#include "tst_adressen.moc"
