#include "settings/firmendaten.h"

#include "testdateien.h"

#include <QTemporaryDir>
#include <QTest>

class TestFirmendaten : public QObject {
    Q_OBJECT

private slots:
    void vorgaben_data();
    void vorgaben();
};

void TestFirmendaten::vorgaben_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("firma");
    QTest::addColumn<QString>("land");
    QTest::addColumn<bool>("girocode");
    QTest::addColumn<QString>("leistungsdatum");
    QTest::addColumn<int>("frist");

    QTest::newRow("leer") << QByteArray() << ""
                          << "DE" << false << "Leistungsdatum entspricht Rechnungsdatum" << 0;
    // The company defaults to the letterhead's name; the GiroCode is on once an IBAN is set.
    QTest::newRow("Vorgaben aus Briefkopf und IBAN")
        << QByteArray("[Briefkopf]\r\nFirmenname=  Malerei Muster  "
                      "\r\n[Einstellungen]\r\nIBAN=DE02120300000000202051\r\n")
        << "Malerei Muster"
        << "DE" << true << "Leistungsdatum entspricht Rechnungsdatum" << 0;
    QTest::newRow("eigene Werte")
        << QByteArray("[Einstellungen]\r\nIBAN=DE02120300000000202051\r\n[Zusatz]\r\nGiroCode=0\r\n"
                      "Leistungsdatum=Leistung im Mai\r\n[ERechnung]\r\nFirma=Muster GmbH\r\nLand=AT\r\n"
                      "Zahlungsfrist=14 Tage\r\n")
        << "Muster GmbH"
        << "AT" << false << "Leistung im Mai" << 14;
    QTest::newRow("absurde Frist") << QByteArray("[ERechnung]\r\nZahlungsfrist=99999999999999999999\r\n")
                                   << ""
                                   << "DE" << false << "Leistungsdatum entspricht Rechnungsdatum" << 3650;
}

void TestFirmendaten::vorgaben() {
    QFETCH(QByteArray, ini);
    QTemporaryDir dir;
    const QString pfad = dir.filePath(QStringLiteral("kontorix.ini"));
    if (!ini.isEmpty()) QVERIFY(testdateien::schreiben(pfad, ini));
    const Firmendaten f = firmendaten_laden(pfad);
    QTEST(f.firma, "firma");
    QTEST(f.land, "land");
    QTEST(f.girocode, "girocode");
    QTEST(f.leistungsdatum, "leistungsdatum");
    QTEST(f.zahlungsfristTage, "frist");
}

QTEST_GUILESS_MAIN(TestFirmendaten)
#include "tst_firmendaten.moc"
