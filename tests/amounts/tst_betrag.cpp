#include "amounts/betrag.h"

#include <QRegularExpression>
#include <QTest>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>

Q_DECLARE_METATYPE(Gebietsschema)

namespace {
const Gebietsschema de = Gebietsschema::deutschland();
const Gebietsschema ch = Gebietsschema::schweiz();
const Gebietsschema at = Gebietsschema::oesterreich();
} // namespace

/// The locale reading written down from its rule: blanks around, a sign, digits with group
/// separators before at most one decimal separator, at least one digit.
std::optional<double> gebietsZahlVonHand(const QString& text, const Gebietsschema& g) {
    const QString d = QRegularExpression::escape(QString(g.dezimal));
    const QString gr = QRegularExpression::escape(QString(g.gruppe));
    const QRegularExpression form(QStringLiteral("^\\s*([+-]?)([0-9%1]*)(?:%2([0-9]*))?\\s*$").arg(gr, d));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) return std::nullopt;
    QString ganz = m.captured(2);
    ganz.remove(g.gruppe);
    const QString nachkomma = m.captured(3);
    if (ganz.isEmpty() && nachkomma.isEmpty()) return std::nullopt;
    const QByteArray c =
        ((m.captured(1) == QLatin1String("-") ? QStringLiteral("-") : QString()) +
         (ganz.isEmpty() ? QStringLiteral("0") : ganz) + QLatin1Char('.') + nachkomma + QLatin1Char('0'))
            .toLatin1();
    double wert = 0;
    if (std::from_chars(c.data(), c.data() + c.size(), wert).ec != std::errc() || !std::isfinite(wert))
        return std::nullopt;
    return wert + 0.0;
}

class TstBetrag : public QObject {
    Q_OBJECT
private slots:
    // Computed amounts: exact values in ten-thousandths, written rounded half away from zero.
    void zweiStellen_data() {
        QTest::addColumn<QString>("wert");
        QTest::addColumn<Gebietsschema>("gebiet");
        QTest::addColumn<QString>("zwei");
        QTest::addColumn<QString>("drei");
        QTest::newRow("12,50") << "12.5" << de << "12,50"
                               << "12,500";
        QTest::newRow("0,99") << "0.99" << de << "0,99"
                              << "0,990";
        QTest::newRow("ohne gruppierung") << "1234" << de << "1234,00"
                                          << "1234,000";
        QTest::newRow("negativ") << "-3.5" << de << "-3,50"
                                 << "-3,500";
        QTest::newRow("null") << "0" << de << "0,00"
                              << "0,000";
        QTest::newRow("negativ auf null gerundet") << "-0.0004" << de << "0,00"
                                                   << "0,000";
        QTest::newRow("negativ halbe") << "-0.0005" << de << "0,00"
                                       << "-0,001";
        // 0,570 + 0,105: as a double just below 0,675 and written 0,67.
        QTest::newRow("summe genau halb") << "0.675" << de << "0,68"
                                          << "0,675";
        QTest::newRow("-2,675 weg von null") << "-2.675" << de << "-2,68"
                                             << "-2,675";
        QTest::newRow("knapp unter halb") << "0.1249" << de << "0,12"
                                          << "0,125";
        QTest::newRow("übertrag") << "9.995" << de << "10,00"
                                  << "9,995";
        QTest::newRow("übertrag groß") << "999999.9995" << de << "1000000,00"
                                       << "1000000,000";
        QTest::newRow("Menge mal Preis") << "30.725" << ch << "30.73"
                                         << "30.725";
        QTest::newRow("groß") << "922337203685477.5804" << de << "922337203685477,58"
                              << "922337203685477,580";
        QTest::newRow("österreich") << "1234.5" << at << "1234,50"
                                    << "1234,500";
    }
    void zweiStellen() {
        QFETCH(QString, wert);
        QFETCH(Gebietsschema, gebiet);
        const Geld g = *Geld::ausPunktText(wert);
        QTEST(::zweiStellen(g, gebiet), "zwei");
        QTEST(::dreiStellen(g, gebiet), "drei");
    }

    void nichtDarstellbar() {
        // Rounding past the largest amount, and an invalid one, give no text at all.
        const Geld groesster = Geld::ausRoh(std::numeric_limits<qint64>::max());
        QCOMPARE(::zweiStellen(groesster, de), QStringLiteral("922337203685477,58"));
        QCOMPARE(::dreiStellen(groesster, de), QString());
        QCOMPARE(::zweiStellen(Geld::ungueltig(), de), QString());
    }

    void textFormen_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Gebietsschema>("gebiet");
        QTest::addColumn<QString>("zwei");
        QTest::addColumn<QString>("drei");
        QTest::newRow("12,5") << "12,5" << de << "12,50"
                              << "12,500";
        QTest::newRow("0,125") << "0,125" << de << "0,13"
                               << "0,125";
        QTest::newRow("abc") << "abc" << de << "abc"
                             << "abc";
        QTest::newRow("Stück") << "Stück" << de << "Stück"
                               << "Stück";
        QTest::newRow("leer") << "" << de << ""
                              << "";
        QTest::newRow("gruppiert") << "1.234,5" << de << "1234,50"
                                   << "1234,500";
        QTest::newRow("punkt ist gruppe") << "12.5" << de << "125,00"
                                          << "125,000";
        QTest::newRow("blanks") << " 7 " << de << "7,00"
                                << "7,000";
        QTest::newRow("schweiz") << "1'234.5" << ch << "1234.50"
                                 << "1234.500";
        QTest::newRow("schweiz komma") << "12,5" << ch << "12,5"
                                       << "12,5";
        QTest::newRow("2,675") << "2,675" << de << "2,68"
                               << "2,675";
        // Rounded once, as typed: not first at the fourth decimal and then again.
        QTest::newRow("2,67499") << "2,67499" << de << "2,67"
                                 << "2,675";
        QTest::newRow("0,0004999") << "0,0004999" << de << "0,00"
                                   << "0,000";
        QTest::newRow("viele stellen") << "0,12499999999999999999" << de << "0,12"
                                       << "0,125";
        QTest::newRow("negativ wird null") << "-0,001" << de << "0,00"
                                           << "-0,001";
        QTest::newRow("groß") << "900000000000000,005" << de << "900000000000000,01"
                              << "900000000000000,005";
        // Beyond what can be computed, the form still holds the typed value (the sheet refuses it).
        QTest::newRow("zu groß") << "1000000000000000,5" << de << "1000000000000000,50"
                                 << "1000000000000000,500";
        QTest::newRow("sehr groß") << "-99999999999999999999999,995" << de << "-100000000000000000000000,00"
                                   << "-99999999999999999999999,995";
        QTest::newRow("nur komma") << "," << de << ","
                                   << ",";
        QTest::newRow("komma am ende") << "12," << de << "12,00"
                                       << "12,000";
        QTest::newRow("führende nullen") << "-007,10" << de << "-7,10"
                                         << "-7,100";
        QTest::newRow("exponent ist keine zahl") << "1e5" << de << "1e5"
                                                 << "1e5";
    }
    void textFormen() {
        QFETCH(QString, text);
        QFETCH(Gebietsschema, gebiet);
        QFETCH(QString, zwei);
        QFETCH(QString, drei);
        QCOMPARE(zweiStellenText(text, gebiet), zwei);
        QCOMPARE(dreiStellenText(text, gebiet), drei);
    }

    void vorzeichenstelle_data() {
        QTest::addColumn<qlonglong>("zahl");
        QTest::addColumn<QString>("text");
        QTest::newRow("17") << 17LL << " 17";
        QTest::newRow("0") << 0LL << " 0";
        QTest::newRow("-5") << -5LL << "-5";
        QTest::newRow("kleinste") << std::numeric_limits<qlonglong>::min() << "-9223372036854775808";
    }
    void vorzeichenstelle() {
        QFETCH(qlonglong, zahl);
        QFETCH(QString, text);
        QCOMPARE(mitVorzeichenstelle(zahl), text);
    }

    void fuehrendeZahl_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("wert");
        QTest::newRow("12,50") << "12,50" << 12.0;
        QTest::newRow("0,50") << "0,50" << 0.0;
        QTest::newRow("1250") << "1250" << 1250.0;
        QTest::newRow("punkt") << "12.50" << 12.5;
        QTest::newRow("blanks überall") << " 1 2\t3\n4" << 1234.0;
        QTest::newRow("cr ist anderes zeichen") << "12\r3" << 12.0;
        QTest::newRow("minus") << "-3.5x" << -3.5;
        QTest::newRow("plus") << "+7" << 7.0;
        QTest::newRow("zweiter punkt stoppt") << "1.2.3" << 1.2;
        QTest::newRow("nur punkt-ziffern") << ".5" << 0.5;
        QTest::newRow("minus punkt") << "-.5" << -0.5;
        QTest::newRow("leer") << "" << 0.0;
        QTest::newRow("wort") << "abc" << 0.0;
        QTest::newRow("nur minus") << "-" << 0.0;
        QTest::newRow("nur punkt") << "." << 0.0;
        QTest::newRow("doppeltes vorzeichen") << "--5" << 0.0;
        QTest::newRow("vorzeichenstelle") << " 1250" << 1250.0;
        QTest::newRow("exponent nicht gelesen") << "1e5" << 1.0;
        QTest::newRow("überlauf") << QString(400, QLatin1Char('9')) << 0.0;
        QTest::newRow("fremde ziffern") << QString::fromUtf8("\u0663") << 0.0;
    }
    void fuehrendeZahl() {
        QFETCH(QString, text);
        QFETCH(double, wert);
        QCOMPARE(::fuehrendeZahl(text), wert);
        QVERIFY(!std::signbit(::fuehrendeZahl(QStringLiteral("-0"))));
    }

    void gebietsZahl_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Gebietsschema>("gebiet");
        QTest::addColumn<bool>("gelesen");
        QTest::addColumn<double>("wert");
        QTest::newRow("12,50") << "12,50" << de << true << 12.5;
        QTest::newRow("1.234") << "1.234" << de << true << 1234.0;
        QTest::newRow("1.234,5") << "1.234,5" << de << true << 1234.5;
        QTest::newRow("blanks") << "  -3,5  " << de << true << -3.5;
        QTest::newRow("plus") << "+1" << de << true << 1.0;
        QTest::newRow(",5") << ",5" << de << true << 0.5;
        QTest::newRow("5,") << "5," << de << true << 5.0;
        QTest::newRow("leer") << "" << de << false << 0.0;
        QTest::newRow("nur blanks") << "   " << de << false << 0.0;
        QTest::newRow("wort") << "abc" << de << false << 0.0;
        QTest::newRow("zahl mit wort") << "12 Stück" << de << false << 0.0;
        QTest::newRow("zwei kommas") << "1,2,3" << de << false << 0.0;
        QTest::newRow("gruppe nach komma") << "1,234.5" << de << false << 0.0;
        QTest::newRow("nur komma") << "," << de << false << 0.0;
        QTest::newRow("nur minus") << "-" << de << false << 0.0;
        QTest::newRow("exponent") << "1e5" << de << false << 0.0;
        QTest::newRow("überlauf") << QString(400, QLatin1Char('9')) << de << false << 0.0;
        QTest::newRow("schweiz") << "1'234.50" << ch << true << 1234.5;
        QTest::newRow("schweiz komma") << "12,50" << ch << false << 0.0;
        QTest::newRow("österreich") << QStringLiteral("1\u00A0234,5") << at << true << 1234.5;
        QTest::newRow("eins") << "1" << de << true << 1.0;
        QTest::newRow("halber cent") << "2,675" << de << true << 2.675;
        QTest::newRow("-0,005") << "-0,005" << de << true << -0.005;
        QTest::newRow("15 stellen") << "1234567890,12345" << de << true << 1234567890.12345;
        QTest::newRow("16 stellen") << "1234567890123456" << de << true << 1234567890123456.0;
        QTest::newRow("führende nullen") << "007,10" << de << true << 7.1;
        QTest::newRow("schweiz schlicht") << "-12.05" << ch << true << -12.05;
    }
    void gebietsZahl() {
        QFETCH(QString, text);
        QFETCH(Gebietsschema, gebiet);
        QFETCH(bool, gelesen);
        QFETCH(double, wert);
        const std::optional<double> z = ::gebietsZahl(text, gebiet);
        QCOMPARE(z.has_value(), gelesen);
        if (gelesen) QCOMPARE(*z, wert);
    }

    void punktEntfernen_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("ergebnis");
        QTest::newRow("leer") << ""
                              << "";
        QTest::newRow("ohne punkt") << "12,50"
                                    << "12,50";
        QTest::newRow("ein punkt") << "1.234"
                                   << "123400";
        QTest::newRow("nur der erste") << "1.234.567"
                                       << "1234.56700";
        QTest::newRow("nur punkt") << "."
                                   << "00";
    }
    void punktEntfernen() {
        QFETCH(QString, text);
        QFETCH(QString, ergebnis);
        QCOMPARE(punkt_entfernen(text), ergebnis);
    }

    void normieren_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("land");
        QTest::addColumn<QString>("ergebnis");
        const QString deutschland = QStringLiteral("Deutschland");
        QTest::newRow("12,50") << "12,50" << deutschland << " 1250";
        QTest::newRow("2,00") << "2,00" << deutschland << " 200";
        QTest::newRow("0,99") << "0,99" << deutschland << " 99";
        QTest::newRow("-3,50") << "-3,50" << deutschland << "-350";
        QTest::newRow("-0,50") << "-0,50" << deutschland << "-50";
        QTest::newRow("1.234") << "1.234" << deutschland << "123400";
        QTest::newRow("1250") << "1250" << deutschland << "1250";
        QTest::newRow("leer") << "" << deutschland << "";
        QTest::newRow("nur apostroph") << "'" << deutschland << "";
        QTest::newRow("eine stelle") << "12,5" << deutschland << " 12";
        // Grouped texts never reach it: the appended "00" become the two last characters.
        QTest::newRow("gruppiert") << "1.234,56" << deutschland << " 123400";
        QTest::newRow("österreich") << "12,50" << QStringLiteral("Österreich") << " 1250";
        QTest::newRow("kein land") << "12,50" << QString() << " 1250";
        QTest::newRow("schweiz") << "1'234.50"
                                 << "Schweiz"
                                 << "1234.50";
        QTest::newRow("schweiz 12.50") << "12.50"
                                       << "Schweiz"
                                       << "12.50";
        QTest::newRow("groß/klein zählt") << "1.234"
                                          << "schweiz"
                                          << "123400";
        QTest::newRow("schweiz mit komma") << "12.5,30"
                                           << "Schweiz"
                                           << " 12.53";
        // Every digit, never an exponent.
        QTest::newRow("10^15 hundertstel") << "10000000000000,00" << deutschland << " 1000000000000000";
        QTest::newRow("20 stellen") << "12345678901234567890,12" << deutschland << " 1234567890123456789012";
        QTest::newRow("negativ groß") << "-99999999999999999,99" << deutschland << "-9999999999999999999";
        QTest::newRow("bruch bleibt genau") << "12.345.678,91" << deutschland << " 12345.678";
        QTest::newRow("minus null") << "-0,00" << deutschland << " 0";
        QTest::newRow("führende nullen") << "007,50" << deutschland << " 750";
        QTest::newRow("schweiz sehr klein") << "0.0000,01" << QStringLiteral("Schweiz") << " 0.000001";
    }
    void normieren() {
        QFETCH(QString, text);
        QFETCH(QString, land);
        QFETCH(QString, ergebnis);
        QCOMPARE(betrag_normieren(text, land), ergebnis);
    }

    // Hundredths survive the round trip through the two-decimal form for every cent amount.
    void centsHinUndZurueck() {
        for (int cent = -100000; cent <= 100000; cent += 7) {
            const QString text = ::zweiStellen(Geld::ausCent(cent), de);
            QCOMPARE(qRound(::fuehrendeZahl(betrag_normieren(text, QStringLiteral("Deutschland")))), cent);
            QCOMPARE(*::gebietsZahl(text, de), cent / 100.0);
        }
    }

    // The shortcut for the plain forms reads exactly as the general reading does, on generated
    // texts of digits, separators, signs and blanks.
    void lesungenWieAllgemein() {
        std::mt19937 zufall(20261216);
        const QString zeichen = QStringLiteral("0123456789012345678901234567890123456789,,.-'+ ");
        for (int k = 0; k < 60000; ++k) {
            QString text;
            const int laenge = std::uniform_int_distribution<int>(0, 20)(zufall);
            for (int i = 0; i < laenge; ++i)
                text += zeichen[std::uniform_int_distribution<qsizetype>(0, zeichen.size() - 1)(zufall)];
            for (const Gebietsschema& g : {de, ch}) {
                // The two-decimal form rounds the digits as written, as Geld's reading does
                // (beyond Geld's range see textFormen).
                const std::optional<Geld> geld = Geld::ausGebietsText(text, g, 2);
                const QString form = geld ? geld->text(2, g) : text;
                if ((!geld || geld->gueltig()) && zweiStellenText(text, g) != form)
                    QFAIL(qPrintable(QStringLiteral("zweiStellenText(\"%1\", %2) = %3, erwartet %4")
                                         .arg(text, g.land, zweiStellenText(text, g), form)));
                const std::optional<double> ist = ::gebietsZahl(text, g);
                const std::optional<double> erwartet = gebietsZahlVonHand(text, g);
                if (ist.has_value() != erwartet.has_value() || (ist && *ist != *erwartet))
                    QFAIL(qPrintable(
                        QStringLiteral("gebietsZahl(\"%1\", %2) = %3, erwartet %4")
                            .arg(text, g.land)
                            .arg(ist ? QString::number(*ist, 'g', 17) : QStringLiteral("keine Zahl"))
                            .arg(erwartet ? QString::number(*erwartet, 'g', 17)
                                          : QStringLiteral("keine Zahl"))));
            }
        }
    }

    void landAusSystem() { QCOMPARE(land_ermitteln(), gebietAusSystem().land); }
};

QTEST_GUILESS_MAIN(TstBetrag)
#include "tst_betrag.moc"
