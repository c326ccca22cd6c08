/*
 * Tests the font list offered for selection. schriftartenAuswahl merges the screen and printer
 * font names. It keeps only names that do not sort after Symbol in case-sensitive order, trims
 * names, drops blanks and bracketed suffixes, removes case-insensitive duplicates and sorts
 * without regard to case. A second test runs it on the installed fonts.
 */
#include "settings/schriftarten.h"

#include <QTest>

class TstSchriftarten : public QObject {
    Q_OBJECT
private slots:
    void auswahl_data() {
        QTest::addColumn<QStringList>("bildschirm");
        QTest::addColumn<QStringList>("drucker");
        QTest::addColumn<QStringList>("liste");
        QTest::newRow("bis Symbol einschließlich")
            << QStringList{"Verdana", "Symbol", "Arial",       "Times New Roman",
                           "System",  "Tahoma", "Courier New", "MS Sans Serif"}
            << QStringList{} << QStringList{"Arial", "Courier New", "MS Sans Serif", "Symbol"};
        // The cut-off compares case-sensitively: lowercase names sort after the capital S, SymboL
        // stays because L sorts before l, and Symbola is longer than Symbol and so after it.
        QTest::newRow("Kleinbuchstaben sortieren hinter Symbol")
            << QStringList{"cantarell", "aakar", "Symbola", "SymboL", "Sylfaen"} << QStringList{}
            << QStringList{"Sylfaen", "SymboL"};
        // A printer name is added only if no screen name matches it ignoring case, and the screen
        // spelling is the one kept.
        QTest::newRow("Drucker ergänzt ohne Doppelte")
            << QStringList{"Arial", "Courier New"}
            << QStringList{"ARIAL", "Helvetica", "Tahoma", "courier new"}
            << QStringList{"Arial", "Courier New", "Helvetica"};
        // The bracketed suffix is cut before duplicates are removed, so both C059 entries give
        // one.
        QTest::newRow("Hersteller abgetrennt")
            << QStringList{"C059 [UKWN]", "C059 [urw]", "DejaVu Sans", "Nimbus Sans [urw]"} << QStringList{}
            << QStringList{"C059", "DejaVu Sans", "Nimbus Sans"};
        // Unlike the cut-off, the final order ignores case.
        QTest::newRow("Reihenfolge ohne Groß/klein")
            << QStringList{"Bitstream", "DejaVu", "ARCH", "Abc"} << QStringList{}
            << QStringList{"Abc", "ARCH", "Bitstream", "DejaVu"};
        // Blank names vanish after trimming, from either list.
        QTest::newRow("leer und Leerzeichen")
            << QStringList{"", "  ", " Arial "} << QStringList{""} << QStringList{"Arial"};
        QTest::newRow("nichts installiert") << QStringList{} << QStringList{} << QStringList{};
    }
    void auswahl() {
        QFETCH(QStringList, bildschirm);
        QFETCH(QStringList, drucker);
        QTEST(schriftartenAuswahl(bildschirm, drucker), "liste");
    }

    void installierteBisSymbol() {
        // Every name offered must also pass schriftartAngeboten, and removeDuplicates returning 0
        // shows no name appears twice.
        QStringList liste = schriftartenAuswahl(schriftartenInstalliert(), schriftartenInstalliert());
        for (const QString& n : liste)
            QVERIFY2(schriftartAngeboten(n), qPrintable(n));
        QCOMPARE(liste.removeDuplicates(), 0);
    }
};

QTEST_MAIN(TstSchriftarten)
#include "tst_schriftarten.moc"
