#include "documents/beleg.h"
#include "documents/belegdatei.h"
#include "testdateien.h"

#include "sheet/rechnen.h"
#include "sheet/zellenliste.h"
#include <QTemporaryDir>

#include <QTest>

Q_DECLARE_METATYPE(std::vector<Belegzeile>)

class TestBeleg : public QObject {
    Q_OBJECT

private slots:
    void steuersaetze_data();
    void steuersaetze();
    void ausZellen();
    void ausDatei_data();
    void ausDatei();
};

namespace {
/// A row as the sheet leaves it: description, quantity, price, rate, St, Gesamt.
Belegzeile zeile(const QString& bez, const QString& anzahl, const QString& preis, const QString& satz,
                 const QString& st, const QString& gesamt) {
    Belegzeile z;
    z.zellen = {QString(), bez, anzahl, preis, satz, st, gesamt, QStringLiteral("EUR")};
    return z;
}

/// "rate:gross/net/tax/positions" per rate, joined by " | ".
QString beschreibung(const std::vector<Steuersatzsumme>& saetze) {
    QStringList teile;
    for (const Steuersatzsumme& s : saetze)
        teile << QStringLiteral("%1:%2/%3/%4/%5")
                     .arg(s.satz.punktText(2), s.brutto.punktText(2), s.netto.punktText(2),
                          s.steuer.punktText(2))
                     .arg(s.positionen);
    return teile.join(QStringLiteral(" | "));
}
} // namespace

void TestBeleg::steuersaetze_data() {
    QTest::addColumn<std::vector<Belegzeile>>("zeilen");
    QTest::addColumn<bool>("netto");
    QTest::addColumn<bool>("schweiz");
    QTest::addColumn<QString>("erwartet");

    // St cells as the sheet writes them: gross 19/119 × 20 = 3,1932…, 7/107 × 5 = 0,3271…,
    // 19/119 × 9,99 = 1,5950…; net 0,19 × 9,99 = 1,8981.
    const Belegzeile a = zeile("A", "2,00", "10,00", "19,00", "3,193", "20,00");
    const Belegzeile b = zeile("B", "1,00", "5,00", "7,00", "0,327", "5,00");
    const Belegzeile c = zeile("C", "1,00", "9,99", "19,00", "1,595", "9,99");
    const Belegzeile text = zeile("nur Text", "", "", "", "", "");
    QTest::newRow("ein Satz") << std::vector<Belegzeile>{a, text} << false << false
                              << "19.00:20.00/16.81/3.19/1";
    // The rate's St cells are summed first (4,788) and rounded once: 4,79, not 3,19 + 1,60.
    QTest::newRow("zwei Sätze brutto") << std::vector<Belegzeile>{a, b, c} << false << false
                                       << "7.00:5.00/4.67/0.33/1 | 19.00:29.99/25.20/4.79/2";
    QTest::newRow("zwei Sätze netto")
        << std::vector<Belegzeile>{zeile("A", "2,00", "10,00", "19,00", "3,800", "20,00"),
                                   zeile("B", "1,00", "5,00", "7,00", "0,350", "5,00"),
                                   zeile("C", "1,00", "9,99", "19,00", "1,898", "9,99")}
        << true << false << "7.00:5.35/5.00/0.35/1 | 19.00:35.69/29.99/5.70/2";
    QTest::newRow("drei Sätze, aufsteigend")
        << std::vector<Belegzeile>{a, zeile("Null", "1,00", "3,00", "0,00", "0,000", "3,00"), b} << false
        << false << "0.00:3.00/3.00/0.00/1 | 7.00:5.00/4.67/0.33/1 | 19.00:20.00/16.81/3.19/1";
    QTest::newRow("Rabatt negativ") << std::vector<Belegzeile>{a, zeile("Rabatt", "-1,00", "10,00", "19,00",
                                                                        "-1,597", "-10,00")}
                                    << false << false << "19.00:10.00/8.40/1.60/2";
    QTest::newRow("ohne Satz und Text zählen nicht")
        << std::vector<Belegzeile>{zeile("ohne", "1,00", "4,00", "", "", "4,00"), text, a} << false << false
        << "19.00:20.00/16.81/3.19/1";
    QTest::newRow("Menge null: Zeile geleert")
        << std::vector<Belegzeile>{zeile("", "", "", "19,00", "", "0,00"), a} << false << false
        << "19.00:20.00/16.81/3.19/1";
    QTest::newRow("Satz keine Zahl") << std::vector<Belegzeile>{zeile("X", "1,00", "2,00", "abc", "", "2,00"),
                                                                a}
                                     << false << false << "19.00:20.00/16.81/3.19/1";
    QTest::newRow("Schweiz ohne Steuer")
        << std::vector<Belegzeile>{zeile("A", "2.00", "12.50", "8.00", "", "25.00")} << false << true << "";
}

void TestBeleg::steuersaetze() {
    QFETCH(std::vector<Belegzeile>, zeilen);
    QFETCH(bool, netto);
    QFETCH(bool, schweiz);
    const Gebietsschema g = schweiz ? Gebietsschema::schweiz() : Gebietsschema::deutschland();
    QTEST(beschreibung(::steuersaetze(zeilen, netto, g)), "erwartet");
}

// The grid's rows, empty ones included, become the document's lines; the totals are read from the
// sheet's texts, where an empty total counts as zero and a damaged one is marked invalid.
void TestBeleg::ausZellen() {
    ZellenListe z(4);
    z.setZeile(0, {"Pos.", "Bezeichnung", "Anzahl", "Einzelpreis", "MWST", "St", "Gesamt", "W"});
    z.setZeile(1, {"1", "Farbe", "2,00", "10,00", "19,00", "3,193", "20,00", "EUR"});
    z.setZeile(3, {"2", "Pinsel", "1,00", "5,00", "7,00", "0,327", "5,00", "EUR"});
    Beleg b;
    zeilenUebernehmen(b, z);
    QCOMPARE(b.kopf[6], QStringLiteral("Gesamt"));
    QCOMPARE(b.zeilen.size(), std::size_t(3));
    QVERIFY(!b.zeilen[1].bepreist());
    QCOMPARE(b.zeilen[2].text(spalte::Bezeichnung), QStringLiteral("Pinsel"));
    QCOMPARE(beschreibung(b.saetze), QStringLiteral("7.00:5.00/4.67/0.33/1 | 19.00:20.00/16.81/3.19/1"));

    Summen s;
    s.gesamt = QStringLiteral("25,00");
    s.steuer = QStringLiteral(" 3,52 ");
    s.netto = QStringLiteral("21,48");
    s.betrag = QStringLiteral("25,00");
    s.bruttoRechn = QStringLiteral("x");
    const Belegsummen summen = belegsummen(s, Gebietsschema::deutschland());
    QCOMPARE(summen.gesamt.punktText(2), QStringLiteral("25.00"));
    QCOMPARE(summen.steuer.punktText(2), QStringLiteral("3.52"));
    QCOMPARE(summen.betrag.punktText(2), QStringLiteral("25.00"));
    QVERIFY(!summen.bruttoRechn.gueltig());
    QCOMPARE(belegsummen(Summen{}, Gebietsschema::deutschland()).gesamt, Geld());
}

void TestBeleg::ausDatei_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("inhalt");
    QTest::addColumn<bool>("netto");
    QTest::addColumn<QString>("erwartet"); // kind|number|customer|amount payable|tax|rates, or "!" + error

    // Cells as an older version saved them (the St of 9,99 one thousandth off): the file is
    // recalculated as the open dialog does, so the figures are today's.
    const QByteArray zwei = ";4711;29,99;B\xe4"
                            "ckerei Korn;Frau Korn;Markt 1;12345 Musterstadt;K-1;16.12.2026;\r\n"
                            ";1;Br\xf6"
                            "tchen;2,00;10,00;19,00;3,193;20,00;EUR\r\n"
                            ";;Anfahrt am 15.12.;;;;;;\r\n"
                            ";2;Kaffee;1,00;9,99;7,00;0,600;9,99;EUR\r\n";
    QTest::newRow("zwei Sätze brutto")
        << "4711.rcn" << zwei << false
        << "Rechnung|4711|Bäckerei Korn|29.99|3.84|7.00:9.99/9.34/0.65 19.00:20.00/16.81/3.19";
    QTest::newRow("zwei Sätze netto")
        << "4711.rcn" << zwei << true
        << "Nettorechnung|4711|Bäckerei Korn|34.49|4.50|7.00:10.69/9.99/0.70 19.00:23.80/20.00/3.80";
    QTest::newRow("Angebot")
        << "A-7.ANG" << zwei << false
        << "Angebot|4711|Bäckerei Korn|29.99|3.84|7.00:9.99/9.34/0.65 19.00:20.00/16.81/3.19";
    QTest::newRow("fremde Datei") << "x.rcn" << QByteArray("\x00\x01PK\x03\x04", 6) << false << "!";
    QTest::newRow("Satz keine Zahl") << "y.rcn"
                                     << QByteArray(
                                            ";1;1;a;b;c;d;e;16.12.2026;\r\n;1;X;1,00;2,00;neunzehn;;;\r\n")
                                     << false << "!";
}

void TestBeleg::ausDatei() {
    QFETCH(QString, name);
    QFETCH(QByteArray, inhalt);
    QFETCH(bool, netto);
    QFETCH(QString, erwartet);
    QTemporaryDir dir;
    const QString pfad = dir.filePath(name);
    QVERIFY(testdateien::schreiben(pfad, inhalt));
    const Dateibeleg d = belegAusDatei(pfad, {netto, Gebietsschema::deutschland()});
    if (erwartet == QStringLiteral("!")) {
        QVERIFY(!d.beleg);
        QVERIFY(!d.text.isEmpty());
        return;
    }
    QVERIFY2(d.beleg, qPrintable(d.text));
    const Beleg& b = *d.beleg;
    QStringList saetze;
    for (const Steuersatzsumme& s : b.saetze)
        saetze << QStringLiteral("%1:%2/%3/%4")
                      .arg(s.satz.punktText(2), s.brutto.punktText(2), s.netto.punktText(2),
                           s.steuer.punktText(2));
    const QString ist = QStringList{belegtitel(b.art),
                                    b.nummer,
                                    b.kunde[0],
                                    b.summen.betrag.punktText(2),
                                    b.summen.steuer.punktText(2),
                                    saetze.join(QLatin1Char(' '))}
                            .join(QLatin1Char('|'));
    QCOMPARE(ist, erwartet);
    QCOMPARE(b.datum, QStringLiteral("16.12.2026"));
    QCOMPARE(b.zeilen[1].text(spalte::Bezeichnung), QStringLiteral("Anfahrt am 15.12."));
}

QTEST_GUILESS_MAIN(TestBeleg)
#include "tst_beleg.moc"
