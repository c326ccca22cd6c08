#include "amounts/zifferntaste.h"

#include <QTest>

namespace {
enum class Feld { Keins, Leer, Text };
}
Q_DECLARE_METATYPE(Feld)

class TstZifferntaste : public QObject {
    Q_OBJECT
private slots:
    void taste_data() {
        QTest::addColumn<int>("taste");
        QTest::addColumn<bool>("dezimal");
        QTest::addColumn<bool>("negativ");
        QTest::addColumn<bool>("mitFeld");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("auswahlStart");
        QTest::addColumn<int>("auswahlLaenge");
        QTest::addColumn<QString>("land");
        QTest::addColumn<int>("ergebnis");
        const QString de = QStringLiteral("Deutschland");
        const QString ch = QStringLiteral("Schweiz");
        // clang-format off
        QTest::newRow("ziffer 0") << int('0') << false << false << true << "12" << 2 << 2 << 0 << de << int('0');
        QTest::newRow("ziffer 9 ohne feld") << int('9') << false << false << false << "" << 0 << 0 << 0 << de << int('9');
        QTest::newRow("rücktaste") << 8 << false << false << true << "12" << 2 << 2 << 0 << de << 8;
        QTest::newRow("eingabe") << 13 << false << false << true << "12" << 2 << 2 << 0 << de << 13;
        QTest::newRow("punkt wird komma") << int('.') << true << false << true << "12" << 2 << 2 << 0 << de << int(',');
        QTest::newRow("komma bleibt") << int(',') << true << false << true << "12" << 2 << 2 << 0 << de << int(',');
        QTest::newRow("zweites komma") << int(',') << true << false << true << "1,2" << 3 << 3 << 0 << de << 0;
        QTest::newRow("punkt bei vorhandenem komma") << int('.') << true << false << true << "1,2" << 3 << 3 << 0 << de << 0;
        QTest::newRow("komma über ausgewähltem komma") << int(',') << true << false << true << "1,2" << 0 << 0 << 3 << de << 0;
        QTest::newRow("punkt im text zählt nicht") << int(',') << true << false << true << "1.2" << 3 << 3 << 0 << de << int(',');
        QTest::newRow("komma ohne feld") << int('.') << true << false << false << "" << 0 << 0 << 0 << de << int(',');
        QTest::newRow("komma nicht erlaubt") << int(',') << false << true << true << "" << 0 << 0 << 0 << de << 0;
        QTest::newRow("schweiz komma wird punkt") << int(',') << true << false << true << "12" << 2 << 2 << 0 << ch << int('.');
        QTest::newRow("schweiz zweiter punkt") << int('.') << true << false << true << "1.2" << 3 << 3 << 0 << ch << 0;
        QTest::newRow("schweiz komma im text zählt nicht") << int('.') << true << false << true << "1,2" << 3 << 3 << 0 << ch << int('.');
        QTest::newRow("minus am anfang") << int('-') << false << true << true << "12" << 0 << 0 << 0 << de << int('-');
        QTest::newRow("minus in leerem feld") << int('-') << false << true << true << "" << 0 << 0 << 0 << de << int('-');
        QTest::newRow("minus über ganze auswahl") << int('-') << false << true << true << "12" << 2 << 0 << 2 << de << int('-');
        QTest::newRow("minus über auswahl ab 0") << int('-') << false << true << true << "123" << 2 << 0 << 2 << de << int('-');
        QTest::newRow("minus mitten") << int('-') << false << true << true << "12" << 1 << 1 << 0 << de << 0;
        QTest::newRow("minus am ende") << int('-') << false << true << true << "12" << 2 << 2 << 0 << de << 0;
        QTest::newRow("minus über teilauswahl") << int('-') << false << true << true << "123" << 1 << 1 << 2 << de << 0;
        QTest::newRow("zweites minus am anfang") << int('-') << false << true << true << "-12" << 0 << 0 << 0 << de << int('-');
        QTest::newRow("minus nicht erlaubt") << int('-') << true << false << true << "" << 0 << 0 << 0 << de << 0;
        QTest::newRow("minus ohne feld") << int('-') << true << true << false << "" << 0 << 0 << 0 << de << 0;
        QTest::newRow("buchstabe") << int('a') << true << true << true << "" << 0 << 0 << 0 << de << 0;
        QTest::newRow("blank") << int(' ') << true << true << true << "" << 0 << 0 << 0 << de << 0;
        QTest::newRow("apostroph") << int('\'') << true << true << true << "1" << 1 << 1 << 0 << ch << 0;
        QTest::newRow("strg-c") << 3 << true << true << true << "1" << 1 << 1 << 0 << de << 0;
        QTest::newRow("strg-v") << 22 << true << true << true << "1" << 1 << 1 << 0 << de << 0;
        QTest::newRow("plus") << int('+') << true << true << true << "" << 0 << 0 << 0 << de << 0;
        QTest::newRow("umlaut") << 0xE4 << true << true << true << "" << 0 << 0 << 0 << de << 0;
        // clang-format on
    }
    void taste() {
        QFETCH(int, taste);
        QFETCH(bool, dezimal);
        QFETCH(bool, negativ);
        QFETCH(bool, mitFeld);
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(int, auswahlStart);
        QFETCH(int, auswahlLaenge);
        QFETCH(QString, land);
        QFETCH(int, ergebnis);
        const TextfeldZustand feld{text, cursor, auswahlStart, auswahlLaenge};
        QCOMPARE(Check_NumericKey(taste, dezimal, negativ, mitFeld ? &feld : nullptr, land), ergebnis);
    }
};

QTEST_GUILESS_MAIN(TstZifferntaste)
#include "tst_zifferntaste.moc"
