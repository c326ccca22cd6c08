/*
 * Tests the article list's plain functions without any window. It covers how an entry is built as
 * a fixed-width line of 58 characters (40 description, a tab, 12 price, 5 rate) and read back. It
 * also covers how entries are sorted and placed, and how the list file is loaded and saved in
 * Windows-1252 with CRLF line ends. The file tests also check that broken, random or missing files
 * load without crashing and that a save that cannot complete leaves the previous file unchanged.
 * Every file test works in its own temporary directory.
 */
#include "documents/schreibschutz.h"
#include "masterdata/artikel.h"
#include "testdateien.h"
#include "umgebung.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {
using testdateien::lesen;
using testdateien::schreiben;
// Builds the path of a fixture below the test data folder whose root the build passes in as
// KONTORIX_TESTDATEN.
QString fixture(const char* name) {
    return QStringLiteral(KONTORIX_TESTDATEN "/masterdata/daten/") + QLatin1String(name);
}
// All tests format and parse numbers with the German locale, so "4,50" uses a decimal comma.
const Gebietsschema De = Gebietsschema::deutschland();
} // namespace

class TstArtikel : public QObject {
    Q_OBJECT
private slots:
    void kaffee() {
        const NeuerArtikel n =
            artikelEintrag(QStringLiteral("Kaffee"), QStringLiteral("4,50"), QStringLiteral("7,00"), De);
        QVERIFY(n.fehler.isEmpty());
        // Description padded to 40, tab, price padded to 12, rate "7,00" padded to 5 with one
        // trailing blank.
        QCOMPARE(n.eintrag, QStringLiteral("Kaffee") + QString(34, ' ') + QStringLiteral("\t4,50") +
                                QString(8, ' ') + QStringLiteral("7,00 "));
        // 40 + 1 + 12 + 5 = 58, the fixed entry length ArtikelLaenge.
        QCOMPARE(n.eintrag.size(), 58);
        const auto a = artikelAuslesen(n.eintrag);
        QVERIFY(a);
        QCOMPARE(a->bezeichnung, QStringLiteral("Kaffee") + QString(34, ' '));
        // The editor text is the trimmed description followed by exactly one blank.
        QCOMPARE(a->editortext, QStringLiteral("Kaffee "));
        QCOMPARE(a->preis, QStringLiteral("4,50"));
        QCOMPARE(a->satz, QStringLiteral("7,00"));
    }

    void eintrag_data() {
        QTest::addColumn<QString>("bezeichnung");
        QTest::addColumn<QString>("preis");
        QTest::addColumn<QString>("satz");
        QTest::addColumn<bool>("angenommen");
        QTest::addColumn<QString>("preisfeld");
        // An empty price is accepted and stored as "0"; preisfeld reports the price text that was
        // used.
        QTest::newRow("leerer preis wird 0") << "Tee"
                                             << ""
                                             << "7,00" << true << "0";
        QTest::newRow("leere bezeichnung und satz") << ""
                                                    << "1,00"
                                                    << "" << true << "1,00";
        QTest::newRow("preis 12 zeichen") << "X"
                                          << "999999999,99"
                                          << "19,00" << true << "999999999,99";
        // Thirteen characters exceed the 12-character price column, so the entry is refused but
        // preisfeld still returns the text.
        QTest::newRow("preis 13 zeichen") << "X"
                                          << "9999999999,99"
                                          << "19,00" << false << "9999999999,99";
        // "100,00" has six characters, one more than the 5-character rate column allows.
        QTest::newRow("satz 6 zeichen") << "X"
                                        << "1,00"
                                        << "100,00" << false << "1,00";
        // A lone minus sign is not a number and is refused, while "-5,00" below is accepted.
        QTest::newRow("einzelnes minus") << "X"
                                         << "-"
                                         << "19,00" << false << "-";
        QTest::newRow("negativer preis") << "Rabatt"
                                         << "-5,00"
                                         << "19,00" << true << "-5,00";
        // A description of 41 characters does not fit the 40-character column.
        QTest::newRow("bezeichnung 41") << QString(41, 'b') << "1,00"
                                        << "" << false << "1,00";
    }
    void eintrag() {
        QFETCH(QString, bezeichnung);
        QFETCH(QString, preis);
        QFETCH(QString, satz);
        QFETCH(bool, angenommen);
        QFETCH(QString, preisfeld);
        const NeuerArtikel n = artikelEintrag(bezeichnung, preis, satz, De);
        QCOMPARE(n.fehler.isEmpty(), angenommen);
        QCOMPARE(n.eintrag.isEmpty(), !angenommen);
        QCOMPARE(n.preisfeld, preisfeld);
        if (angenommen) {
            QCOMPARE(n.eintrag.size(), ArtikelLaenge);
            const auto a = artikelAuslesen(n.eintrag);
            QVERIFY(a);
            // A price of 11 or 12 characters runs into the rate when read back, because the reader
            // takes only ten price characters, so the rate is compared only for shorter prices.
            if (preisfeld.size() <= 10) QCOMPARE(a->satz, satz);
        }
    }

    // The article list is a file of fixed columns, one entry a line, in Windows-1252: a line break in
    // a description becomes a blank (the entry keeps its 58 characters); a character the file cannot
    // hold is refused with its name rather than stored as "?".
    void wasDieDateiNichtHaelt() {
        const NeuerArtikel umbruch = artikelEintrag(QStringLiteral("Kaffee\r\nBohnen"),
                                                    QStringLiteral("4,50"), QStringLiteral("7,00"), De);
        QVERIFY(umbruch.fehler.isEmpty());
        QCOMPARE(umbruch.eintrag.size(), ArtikelLaenge);
        // Each of "\r" and "\n" becomes a blank, so the two-character line break yields two blanks
        // between the words.
        QCOMPARE(artikelAuslesen(umbruch.eintrag)->editortext, QStringLiteral("Kaffee  Bohnen "));

        const NeuerArtikel emoji = artikelEintrag(QStringLiteral("Kaffee \U0001F600"), QStringLiteral("4,50"),
                                                  QStringLiteral("7,00"), De);
        QVERIFY(emoji.eintrag.isEmpty());
        QCOMPARE(emoji.fehler,
                 QStringLiteral("Die Bezeichnung enthält das Zeichen „\U0001F600“, das die "
                                "Artikelliste nicht speichern kann (möglich sind die Zeichen des "
                                "westeuropäischen Zeichensatzes Windows-1252, auch Umlaute und €)."));

        // The writer itself: a line break inside an entry never splits it, a foreign character is
        // refused and the old file stays.
        QTemporaryDir dir;
        const QString pfad = artikelPfad(dir.path());
        const QString kaffee = umbruch.eintrag;
        QString zerbrochen = kaffee;
        // Index 6 is the first blank after "Kaffee". A raw "\n" there must not split the line on
        // disk, and loading returns the intact entry.
        zerbrochen[6] = QLatin1Char('\n');
        QCOMPARE(artikel_speichern(pfad, {zerbrochen}), 0);
        QCOMPARE(artikel_laden(pfad), QStringList{kaffee});
        const QByteArray alt = lesen(pfad);
        // "Ł" is outside Windows-1252, so the whole save is refused with a nonzero code instead of
        // writing a partial file.
        QCOMPARE(artikel_speichern(pfad, {kaffee, QStringLiteral("\u0141") + kaffee.mid(1)}), 31036);
        QCOMPARE(lesen(pfad), alt);
        // The refused save leaves no temporary or backup file beside artikel.dat.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("artikel.dat")});
    }

    void auslesen_data() {
        QTest::addColumn<QString>("eintrag");
        QTest::addColumn<bool>("einfuegbar");
        QTest::addColumn<QString>("bezeichnung");
        QTest::addColumn<QString>("preis");
        QTest::addColumn<QString>("satz");
        // An older 48-character layout (30 description, tab, 12,00, seven blanks, 19,00) is still
        // readable, and its description keeps its 30 characters.
        QTest::newRow("alt 48") << QStringLiteral("Altes Teil") + QString(20, ' ') + "\t12,00       19,00"
                                << true << QStringLiteral("Altes Teil") + QString(20, ' ') << "12,00"
                                << "19,00";
        // Only the first ten characters of a long price are taken; its last one runs into the rate.
        QTest::newRow("preis 12") << QString(40, 'x') + "\t999999999,99" + "19,00" << true << QString(40, 'x')
                                  << "999999999,"
                                  << "919,00";
        // Without the column padding the line does not have an accepted length, so it is not
        // insertable.
        QTest::newRow("blanks entfernt") << QStringLiteral("Kaffee\t4,50 7,00") << false << ""
                                         << ""
                                         << "";
        QTest::newRow("leer") << QString() << false << ""
                              << ""
                              << "";
    }
    void auslesen() {
        QFETCH(QString, eintrag);
        QFETCH(bool, einfuegbar);
        QFETCH(QString, bezeichnung);
        QFETCH(QString, preis);
        QFETCH(QString, satz);
        const auto a = artikelAuslesen(eintrag);
        QCOMPARE(bool(a), einfuegbar);
        if (a) {
            QCOMPARE(a->bezeichnung, bezeichnung);
            QCOMPARE(a->preis, preis);
            QCOMPARE(a->satz, satz);
        }
    }

    void sortierung() {
        // Sorting ignores case and places a letter with an umlaut right after its base letter. On
        // a tie, upper case comes first, for example "Apfel", "apfel", "Äpfel".
        QStringList l{"zucker", "Zwiebel", "Äpfel", "Birne", "apfel", "Apfel", "Öl", "Ofen"};
        artikelSortieren(l);
        QCOMPARE(l, (QStringList{"Apfel", "apfel", "Äpfel", "Birne", "Ofen", "Öl", "zucker", "Zwiebel"}));
        // artikelEinordnen inserts into the already sorted list and returns the index: "banane"
        // goes after "Äpfel" at index 3.
        QCOMPARE(artikelEinordnen(l, QStringLiteral("banane")), 3);
        QCOMPARE(l.at(3), QStringLiteral("banane"));
        const qsizetype ende = artikelEinordnen(l, QStringLiteral("Zz"));
        // A name that sorts after everything lands at the last index of the list, which has grown
        // by one.
        QCOMPARE(ende, l.size() - 1);
    }

    void ladenUndSpeichern() {
        const QStringList l = artikel_laden(fixture("artikel.dat"));
        // The fixture holds four lines. The broken line "kaputt" is kept as it stands instead of
        // being dropped.
        QCOMPARE(l.size(), 4);
        QVERIFY(l.at(0).startsWith(QStringLiteral("Altes Teil")));
        QVERIFY(l.at(1).startsWith(QStringLiteral("Apfel")));
        QCOMPARE(l.at(2), QStringLiteral("kaputt"));
        QTemporaryDir dir;
        const QString pfad = artikelPfad(dir.path());
        QCOMPARE(pfad, dir.path() + QStringLiteral("/artikel.dat"));
        QCOMPARE(artikel_speichern(pfad, l), 0);
        // Each entry is written verbatim with a CRLF ending, so short and malformed lines survive
        // a round trip.
        QCOMPARE(lesen(pfad), QByteArray("Altes Teil                    \t12,00       19,00\r\n"
                                         "Apfel                                   \t0,50        7,00 \r\n"
                                         "kaputt\r\n"
                                         "Zucker                                  \t1,20        7,00 \r\n"));
        QCOMPARE(artikel_laden(pfad), l);
    }

    void umlauteImDateiformat() {
        QTemporaryDir dir;
        const QString pfad = artikelPfad(dir.path());
        const NeuerArtikel n = artikelEintrag(QStringLiteral("Öl €"), QStringLiteral("1,00"), QString(), De);
        QCOMPARE(artikel_speichern(pfad, {n.eintrag}), 0);
        // Windows-1252 stores Ö and € as single bytes, which is why the bytes are checked
        // directly.
        QVERIFY(lesen(pfad).startsWith("\xD6l \x80 "));
        QCOMPARE(artikel_laden(pfad), QStringList{n.eintrag});
    }

    void schlechteDateien_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("eintraege");
        // An empty file gives no entries, a last line without an ending still counts, and a
        // one-megabyte line is read whole.
        QTest::newRow("leer") << QByteArray() << 0;
        QTest::newRow("ohne zeilenende") << QByteArray("abc") << 1;
        QTest::newRow("megabyte zeile") << QByteArray(1 << 20, 'x') + "\r\nb\r\n" << 2;
        // A thousand NUL bytes with no line break count as one entry.
        QTest::newRow("nullbytes") << QByteArray(1000, '\0') << 1;
    }
    void schlechteDateien() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, eintraege);
        QTemporaryDir dir;
        const QString pfad = artikelPfad(dir.path());
        QVERIFY(schreiben(pfad, bytes));
        QCOMPARE(artikel_laden(pfad).size(), eintraege);
    }

    void zufallsbytes() {
        // The fixed seed makes the 100 rounds repeat the same byte sequences. Each round writes up
        // to 4999 random bytes and parses every loaded line, and passes if nothing crashes.
        QRandomGenerator zufall(62);
        QTemporaryDir dir;
        const QString pfad = artikelPfad(dir.path());
        for (int lauf = 0; lauf < 100; ++lauf) {
            QByteArray b;
            for (int i = 0, n = zufall.bounded(5000); i < n; ++i)
                b.append(static_cast<char>(zufall.bounded(256)));
            QVERIFY(schreiben(pfad, b));
            for (const QString& e : artikel_laden(pfad))
                (void)artikelAuslesen(e);
        }
    }

    // A path whose folder does not exist loads as an empty list, not as an error.
    void fehlendeDatei() { QVERIFY(artikel_laden(QStringLiteral("/gibt/es/nicht/artikel.dat")).isEmpty()); }

    void speichernScheitertBehaeltAlteDatei() {
        QTemporaryDir dir;
        const QString ordner = dir.filePath(QStringLiteral("cwd"));
        QVERIFY(QDir().mkpath(ordner));
        const QString pfad = artikelPfad(ordner);
        // A first save creates the file whose contents must survive the failed save below.
        QCOMPARE(artikel_speichern(pfad, {QStringLiteral("alt")}), 0);
        // Some platforms cannot make a folder unwritable. Then the folder is unlocked again so the
        // temporary directory can be removed, and the test is skipped.
        if (!ordnerSperren(ordner)) {
            ordnerFreigeben(ordner);
            UMGEBUNG_FEHLT(SperreFehlt);
        }
        const int n = artikel_speichern(pfad, {QStringLiteral("neu")});
        // Unlocking comes before the checks because a failing QVERIFY leaves the function at once.
        ordnerFreigeben(ordner);
        QVERIFY(n != 0);
        QCOMPARE(lesen(pfad), QByteArray("alt\r\n"));
        // artikelSpeicherfehler turns the nonzero code into the user message, which always begins
        // with this sentence.
        QVERIFY(artikelSpeicherfehler(n).startsWith(
            QStringLiteral("Die Artikelliste konnte nicht gespeichert werden ! ")));
    }
};

// No widgets are used here, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TstArtikel)
#include "tst_artikel.moc"
