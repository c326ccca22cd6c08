#include "amounts/geld.h"

#include <QTest>

class TestGeld : public QObject {
    Q_OBJECT

private slots:
    void gebietsText_data();
    void gebietsText();
    void fuehrendeZahl_data();
    void fuehrendeZahl();
    void einmalGerundet_data();
    void einmalGerundet();
    void hundertstel_data();
    void hundertstel();
    void rechnen_data();
    void rechnen();
    void anteil_data();
    void anteil();
    void ueberlauf();
    void punktTextKurz_data();
    void punktTextKurz();
};

namespace {
// Expected values are written as exact texts with four decimals ("" for invalid, "-" for no number).
QString vierStellen(const std::optional<Geld>& g) {
    if (!g) return QStringLiteral("-");
    return g->punktText(4);
}
} // namespace

void TestGeld::gebietsText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("schweiz");
    QTest::addColumn<QString>("erwartet");
    QTest::addColumn<QString>("zweiStellen");

    QTest::newRow("komma") << "12,50" << false << "12.5000"
                           << "12,50";
    QTest::newRow("gruppe") << "1.234,5" << false << "1234.5000"
                            << "1234,50";
    QTest::newRow("nur Gruppe") << "1.234" << false << "1234.0000"
                                << "1234,00";
    QTest::newRow("Blanks und Plus") << "  +7 " << false << "7.0000"
                                     << "7,00";
    QTest::newRow("halbe aufwärts") << "2,675" << false << "2.6750"
                                    << "2,68";
    QTest::newRow("halbe negativ") << "-2,675" << false << "-2.6750"
                                   << "-2,68";
    QTest::newRow("0,125") << "0,125" << false << "0.1250"
                           << "0,13";
    QTest::newRow("fünfte Stelle rundet") << "0,12345" << false << "0.1235"
                                          << "0,12";
    QTest::newRow("nur Nachkomma") << ",5" << false << "0.5000"
                                   << "0,50";
    QTest::newRow("Komma am Ende") << "12," << false << "12.0000"
                                   << "12,00";
    QTest::newRow("negativ null") << "-0,001" << false << "-0.0010"
                                  << "0,00";
    QTest::newRow("Wort") << "abc" << false << "-"
                          << "";
    QTest::newRow("leer") << "" << false << "-"
                          << "";
    QTest::newRow("nur Vorzeichen") << "-" << false << "-"
                                    << "";
    QTest::newRow("zwei Kommas") << "1,2,3" << false << "-"
                                 << "";
    QTest::newRow("Gruppe nach Komma") << "1,2.3" << false << "-"
                                       << "";
    QTest::newRow("Schweiz") << "1'234.50" << true << "1234.5000"
                             << "1234.50";
    QTest::newRow("Schweiz Komma") << "12,50" << true << "-"
                                   << "";
    QTest::newRow("groß") << "900000000000000" << false << "900000000000000.0000"
                          << "900000000000000,00";
    QTest::newRow("zu groß") << "1000000000000000" << false << ""
                             << "";
    QTest::newRow("viel zu groß") << QString(400, QLatin1Char('9')) << false << ""
                                  << "";
}

void TestGeld::gebietsText() {
    QFETCH(QString, text);
    QFETCH(bool, schweiz);
    QFETCH(QString, erwartet);
    QFETCH(QString, zweiStellen);
    const Gebietsschema g = schweiz ? Gebietsschema::schweiz() : Gebietsschema::deutschland();
    const std::optional<Geld> wert = Geld::ausGebietsText(text, g);
    QCOMPARE(vierStellen(wert), erwartet);
    if (wert) QCOMPARE(wert->text(2, g), zweiStellen);
}

void TestGeld::fuehrendeZahl_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("erwartet");

    QTest::newRow("Komma beendet") << "12,50"
                                   << "12.0000";
    QTest::newRow("Punkt") << "12.50"
                           << "12.5000";
    QTest::newRow("Blanks überall") << " 1 2\t3\n"
                                    << "123.0000";
    QTest::newRow("Vorzeichen") << "-350"
                                << "-350.0000";
    QTest::newRow("nur Punkt davor") << ".5"
                                     << "0.5000";
    QTest::newRow("keine Ziffer") << "abc"
                                  << "0.0000";
    QTest::newRow("zweiter Punkt endet") << "1.2.3"
                                         << "1.2000";
    QTest::newRow("kein Exponent") << "1e15"
                                   << "1.0000";
    QTest::newRow("lange Ziffern") << "10000000000000"
                                   << "10000000000000.0000";
    QTest::newRow("zu groß") << "99999999999999999999"
                             << "";
}

void TestGeld::fuehrendeZahl() {
    QFETCH(QString, text);
    QFETCH(QString, erwartet);
    QCOMPARE(Geld::ausFuehrenderZahl(text).punktText(4), erwartet);
}

void TestGeld::einmalGerundet_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("stellen");
    QTest::addColumn<QString>("erwartet");

    // The digit after the last kept one decides, whatever follows: no second rounding.
    QTest::newRow("2,67499 zwei") << "2,67499" << 2 << "2.6700";
    QTest::newRow("2,67499 vier") << "2,67499" << 4 << "2.6750";
    QTest::newRow("2,675 zwei") << "2,675" << 2 << "2.6800";
    QTest::newRow("negativ halbe") << "-0,125" << 2 << "-0.1300";
    QTest::newRow("negativ auf null") << "-0,0049" << 2 << "0.0000";
    QTest::newRow("drei") << "3,1925" << 3 << "3.1930";
    QTest::newRow("ganz") << "7,5" << 0 << "8.0000";
    QTest::newRow("übertrag") << "9,999" << 2 << "10.0000";
    QTest::newRow("lange nachkommastellen") << "0,12499999999999999999999" << 2 << "0.1200";
    QTest::newRow("stellen über vier") << "1,23456" << 9 << "1.2346";
    QTest::newRow("zu groß") << "922337203685477,99" << 2 << "";
}

void TestGeld::einmalGerundet() {
    QFETCH(QString, text);
    QFETCH(int, stellen);
    QFETCH(QString, erwartet);
    QCOMPARE(vierStellen(Geld::ausGebietsText(text, Gebietsschema::deutschland(), stellen)), erwartet);
}

void TestGeld::hundertstel_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("teilerStellen");
    QTest::addColumn<QString>("erwartet");

    QTest::newRow("1250 hundertstel") << " 1250" << 2 << "12.5000";
    QTest::newRow("negativ") << "-350" << 2 << "-3.5000";
    QTest::newRow("bruch") << " 12.3" << 2 << "0.1230";
    QTest::newRow("bruch gerundet") << "12.345" << 2 << "0.1235";
    QTest::newRow("bruch negativ gerundet") << "-12.345" << 2 << "-0.1235";
    QTest::newRow("10^15 hundertstel") << " 1000000000000000" << 2 << "10000000000000.0000";
    QTest::newRow("größte hundertstel") << "92233720368547758" << 2 << "922337203685477.5800";
    QTest::newRow("zu viele hundertstel") << "92233720368547759" << 2 << "";
    QTest::newRow("ohne teiler") << "12.5" << 0 << "12.5000";
    QTest::newRow("zehntausendstel") << "12345" << 4 << "1.2345";
}

void TestGeld::hundertstel() {
    QFETCH(QString, text);
    QFETCH(int, teilerStellen);
    QTEST(Geld::ausFuehrenderZahl(text, teilerStellen).punktText(4), "erwartet");
}

void TestGeld::rechnen_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("summe");
    QTest::addColumn<QString>("differenz");
    QTest::addColumn<QString>("produkt");

    // 0,570 + 0,105 is 0,675 exactly; in binary it falls just below and rounded to 0,67.
    QTest::newRow("binär knapp") << "0.570"
                                 << "0.105"
                                 << "0.6750"
                                 << "0.4650"
                                 << "0.0599";
    QTest::newRow("Menge mal Preis") << "2.5"
                                     << "12.29"
                                     << "14.7900"
                                     << "-9.7900"
                                     << "30.7250";
    QTest::newRow("negativ") << "-3.5"
                             << "2"
                             << "-1.5000"
                             << "-5.5000"
                             << "-7.0000";
    QTest::newRow("Produkt rundet") << "0.0001"
                                    << "0.5"
                                    << "0.5001"
                                    << "-0.4999"
                                    << "0.0001";
    QTest::newRow("Produkt negativ rundet") << "-0.0001"
                                            << "0.5"
                                            << "0.4999"
                                            << "-0.5001"
                                            << "-0.0001";
}

void TestGeld::rechnen() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    const Geld x = *Geld::ausPunktText(a);
    const Geld y = *Geld::ausPunktText(b);
    QTEST((x + y).punktText(4), "summe");
    QTEST((x - y).punktText(4), "differenz");
    QTEST(x.mal(y).punktText(4), "produkt");
}

void TestGeld::anteil_data() {
    QTest::addColumn<QString>("betrag");
    QTest::addColumn<QString>("zaehler");
    QTest::addColumn<QString>("nenner");
    QTest::addColumn<int>("stellen");
    QTest::addColumn<QString>("erwartet");

    // Gross: rate ÷ (100 + rate) × total; net: rate ÷ 100 × total; rounded once at three decimals.
    QTest::newRow("brutto 19 von 20") << "20"
                                      << "19"
                                      << "119" << 3 << "3.1930";
    QTest::newRow("netto 19 von 20") << "20"
                                     << "19"
                                     << "100" << 3 << "3.8000";
    QTest::newRow("netto 5 x 3,99") << "19.95"
                                    << "19"
                                    << "100" << 3 << "3.7910";
    QTest::newRow("brutto unter 1") << "0.5"
                                    << "19"
                                    << "119" << 3 << "0.0800";
    QTest::newRow("halb genau") << "0.5"
                                << "1"
                                << "1000" << 3 << "0.0010";
    QTest::newRow("halb negativ") << "-0.5"
                                  << "1"
                                  << "1000" << 3 << "-0.0010";
    QTest::newRow("Cent") << "10"
                          << "1"
                          << "3" << 2 << "3.3300";
    QTest::newRow("Cent zwei Drittel") << "20"
                                       << "1"
                                       << "3" << 2 << "6.6700";
    QTest::newRow("ganz") << "7"
                          << "1"
                          << "2" << 0 << "4.0000";
    QTest::newRow("negativer Nenner") << "7"
                                      << "1"
                                      << "-2" << 0 << "-4.0000";
    QTest::newRow("Satz null") << "20"
                               << "0"
                               << "100" << 3 << "0.0000";
}

void TestGeld::anteil() {
    QFETCH(QString, betrag);
    QFETCH(QString, zaehler);
    QFETCH(QString, nenner);
    QFETCH(int, stellen);
    const Geld w = Geld::ausPunktText(betrag)->anteil(*Geld::ausPunktText(zaehler),
                                                      *Geld::ausPunktText(nenner), stellen);
    QTEST(w.punktText(4), "erwartet");
}

void TestGeld::ueberlauf() {
    const Geld gross = *Geld::ausPunktText(QStringLiteral("900000000000000"));
    QVERIFY(gross.gueltig());
    QVERIFY(!(gross + gross).gueltig());
    QVERIFY(!(-gross - gross).gueltig());
    QVERIFY(!gross.mal(gross).gueltig());
    QVERIFY(!gross.anteil(gross, Geld::ausGanz(1)).gueltig());
    QVERIFY(!gross.anteil(Geld::ausGanz(1), Geld()).gueltig());
    // Invalid stays invalid through every later step and writes no text.
    const Geld kaputt = (gross + gross) - gross;
    QVERIFY(!kaputt.gueltig());
    QVERIFY(!(-kaputt).gueltig());
    QVERIFY(kaputt.text(2, Gebietsschema::deutschland()).isEmpty());
    QVERIFY(!Geld::ausGanz(std::numeric_limits<qint64>::max()).gueltig());
    QVERIFY(!Geld::ausCent(std::numeric_limits<qint64>::min()).gueltig());
    // Large but holdable values keep every digit.
    QCOMPARE((gross + Geld::ausCent(1)).text(2, Gebietsschema::deutschland()),
             QStringLiteral("900000000000000,01"));
    QCOMPARE(Geld::ausCent(-1).cent(), -1);
}

void TestGeld::punktTextKurz_data() {
    QTest::addColumn<QString>("wert");
    QTest::addColumn<int>("mindestens");
    QTest::addColumn<QString>("erwartet");
    QTest::newRow("ganz") << "12" << 0 << "12";
    QTest::newRow("ganz zwei") << "12" << 2 << "12.00";
    QTest::newRow("eine") << "12.5" << 0 << "12.5";
    QTest::newRow("vier") << "0.3333" << 2 << "0.3333";
    QTest::newRow("negativ") << "-1.05" << 0 << "-1.05";
}

void TestGeld::punktTextKurz() {
    QFETCH(QString, wert);
    QFETCH(int, mindestens);
    QTEST(Geld::ausPunktText(wert)->punktTextKurz(mindestens), "erwartet");
}

QTEST_GUILESS_MAIN(TestGeld)
#include "tst_geld.moc"
