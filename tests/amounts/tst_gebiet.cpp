#include "amounts/gebiet.h"

#include <QLocale>
#include <QTest>

Q_DECLARE_METATYPE(Gebietsschema)

class TstGebiet : public QObject {
    Q_OBJECT
private slots:
    void auswahl_data() {
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("dezimal");
        QTest::addColumn<QString>("land");
        QTest::newRow("deutschland") << "de_DE"
                                     << ","
                                     << "Deutschland";
        QTest::newRow("österreich") << "de_AT"
                                    << "," << QStringLiteral("Österreich");
        QTest::newRow("schweiz deutsch") << "de_CH"
                                         << "."
                                         << "Schweiz";
        QTest::newRow("schweiz französisch") << "fr_CH"
                                             << "."
                                             << "Schweiz";
        QTest::newRow("schweiz italienisch") << "it_CH"
                                             << "."
                                             << "Schweiz";
        QTest::newRow("belgien französisch") << "fr_BE"
                                             << ","
                                             << "Belgien";
        QTest::newRow("luxemburg") << "de_LU"
                                   << ","
                                   << "Luxemburg";
        QTest::newRow("englisch usa") << "en_US"
                                      << ","
                                      << "Deutschland";
        QTest::newRow("englisch uk") << "en_GB"
                                     << ","
                                     << "Deutschland";
        QTest::newRow("französisch frankreich") << "fr_FR"
                                                << ","
                                                << "Deutschland";
        QTest::newRow("liechtenstein punkt") << "de_LI"
                                             << ","
                                             << "Deutschland";
        QTest::newRow("c") << "C"
                           << ","
                           << "Deutschland";
        QTest::newRow("posix") << "POSIX"
                               << ","
                               << "Deutschland";
    }
    void auswahl() {
        QFETCH(QString, system);
        QFETCH(QString, dezimal);
        QFETCH(QString, land);
        const Gebietsschema g = gebietAus(QLocale(system));
        QCOMPARE(QString(g.dezimal), dezimal);
        QCOMPARE(g.land, land);
        QCOMPARE(g.istSchweiz(), land == QStringLiteral("Schweiz"));
        QVERIFY(g.gruppe != g.dezimal);
    }
    void festeSchemata() {
        QCOMPARE(gebietAus(QLocale(QStringLiteral("de_DE"))), Gebietsschema::deutschland());
        QCOMPARE(gebietAus(QLocale(QStringLiteral("de_CH"))), Gebietsschema::schweiz());
        QCOMPARE(Gebietsschema::schweiz().gruppe, QLatin1Char('\''));
        QCOMPARE(Gebietsschema::deutschland().gruppe, QLatin1Char('.'));
    }
    void systemSchemaHatLand() { QVERIFY(!gebietAusSystem().land.isEmpty()); }
};

QTEST_GUILESS_MAIN(TstGebiet)
#include "tst_gebiet.moc"
