/*
 * Checks that firmendatenLaden reads the seller's data from a settings file by the dialog's rules.
 * Each test writes its ini text into a temporary folder and loads it. vorgaben compares company,
 * country, GiroCode, service-date text and payment period against each row. regelung puts a
 * Regelung value in front of a Sondertext line and checks the box and that text.
 */
#include "settings/firmendaten.h"

#include "testdateien.h"

#include <QTemporaryDir>
#include <QTest>

class TestFirmendaten : public QObject {
    Q_OBJECT

private slots:
    void vorgaben_data();
    void vorgaben();
    void regelung_data();
    void regelung();
};

void TestFirmendaten::vorgaben_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("firma");
    QTest::addColumn<QString>("land");
    QTest::addColumn<bool>("girocode");
    QTest::addColumn<QString>("leistungsdatum");
    QTest::addColumn<int>("frist");

    // An empty row writes no file at all, so every field falls back: no company, country DE,
    // GiroCode off, the default service-date text and a payment period of 0.
    QTest::newRow("leer") << QByteArray() << ""
                          << "DE" << false << "Leistungsdatum entspricht Rechnungsdatum" << 0;
    // The company defaults to the letterhead's name; the GiroCode is on once an IBAN is set.
    QTest::newRow("Vorgaben aus Briefkopf und IBAN")
        << QByteArray("[Briefkopf]\r\nFirmenname=  Malerei Muster  "
                      "\r\n[Einstellungen]\r\nIBAN=DE02120300000000202051\r\n")
        << "Malerei Muster"
        << "DE" << true << "Leistungsdatum entspricht Rechnungsdatum" << 0;
    // A stored GiroCode=0 wins over the IBAN that would otherwise switch it on, and "14 Tage"
    // gives 14 days from its leading digits.
    QTest::newRow("eigene Werte")
        << QByteArray("[Einstellungen]\r\nIBAN=DE02120300000000202051\r\n[Zusatz]\r\nGiroCode=0\r\n"
                      "Leistungsdatum=Leistung im Mai\r\n[ERechnung]\r\nFirma=Muster GmbH\r\nLand=AT\r\n"
                      "Zahlungsfrist=14 Tage\r\n")
        << "Muster GmbH"
        << "AT" << false << "Leistung im Mai" << 14;
    // A period far beyond the int range is capped at 3650 days rather than overflowing or falling
    // back to 0.
    QTest::newRow("absurde Frist") << QByteArray("[ERechnung]\r\nZahlungsfrist=99999999999999999999\r\n")
                                   << ""
                                   << "DE" << false << "Leistungsdatum entspricht Rechnungsdatum" << 3650;
}

void TestFirmendaten::vorgaben() {
    QFETCH(QByteArray, ini);
    QTemporaryDir dir;
    const QString pfad = dir.filePath(QStringLiteral("kontorix.ini"));
    // Empty ini data writes no file, so firmendatenLaden is also tried on a path that does not
    // exist.
    if (!ini.isEmpty()) QVERIFY(testdateien::schreiben(pfad, ini));
    const Firmendaten f = firmendatenLaden(pfad);
    QTEST(f.firma, "firma");
    QTEST(f.land, "land");
    QTEST(f.girocode, "girocode");
    QTEST(f.leistungsdatum, "leistungsdatum");
    QTEST(f.zahlungsfristTage, "frist");
}

void TestFirmendaten::regelung_data() {
    QTest::addColumn<QByteArray>("wert");
    QTest::addColumn<bool>("regelung");

    // The dialog's rule: the leading number 1 ticks the box.
    QTest::newRow("fehlt") << QByteArray() << false;
    QTest::newRow("1") << QByteArray("1") << true;
    // Leading blanks are skipped and the leading number 01 is 1, so the trailing letters do not
    // matter; "1.5" in the next row is not the number 1.
    QTest::newRow("führende Zahl 1") << QByteArray(" 01abc") << true;
    QTest::newRow("1.5") << QByteArray("1.5") << false;
    QTest::newRow("0") << QByteArray("0") << false;
}

void TestFirmendaten::regelung() {
    QFETCH(QByteArray, wert);
    QTemporaryDir dir;
    const QString pfad = dir.filePath(QStringLiteral("kontorix.ini"));
    // The Sondertext line follows the Regelung line, so each row also shows that an odd Regelung
    // value does not disturb the next key. Its single raw byte must read back as the text compared
    // below.
    QVERIFY(testdateien::schreiben(pfad, "[Einstellungen]\r\nRegelung=" + wert +
                                             "\r\nSondertext=Kleinunternehmer gem. \xa7 19 UStG\r\n"));
    const Firmendaten f = firmendatenLaden(pfad);
    QTEST(f.regelung, "regelung");
    QCOMPARE(f.sondertext, QStringLiteral("Kleinunternehmer gem. § 19 UStG"));
}

QTEST_GUILESS_MAIN(TestFirmendaten)
#include "tst_firmendaten.moc"
