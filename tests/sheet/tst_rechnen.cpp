// Line and invoice totals: the arithmetic of the sheet, against worked cases and against a step by
// step recalculation that sums both columns at every priced line.
#include "amounts/betrag.h"
#include "sheet/rechnen.h"
#include "sheet/zellenliste.h"

#include <QTest>

#include <random>

namespace {

const QString Steuersatz = QStringLiteral("19");
const QString Waehrung = QStringLiteral("EUR");

/// A sheet from rows written as "Pos;Bezeichnung;Anzahl;Einzelpreis;MWST;St;Gesamt;W".
ZellenListe blatt(const QStringList& zeilen) {
    ZellenListe z(static_cast<int>(zeilen.size()) + 1);
    z.setZeile(0, {QStringLiteral("Pos."), QStringLiteral("Bezeichnung"), QStringLiteral("Anzahl"),
                   QStringLiteral("Einzelpreis"), QStringLiteral("MWST"), QStringLiteral("St"),
                   QStringLiteral("Gesamt"), QStringLiteral("W")});
    for (int i = 0; i < zeilen.size(); ++i)
        z.setZeile(i + 1, zeilen.at(i).split(QLatin1Char(';')));
    return z;
}

QStringList zeilenVon(const ZellenListe& z) {
    QStringList zeilen;
    for (int i = 1; i < z.zeilen(); ++i)
        zeilen << z.zeile(i).join(QLatin1Char(';'));
    return zeilen;
}

/// Totals in the order Gesamt, Netto, BruttoRechn, Steuer, Text5.
Summen summenAus(const QStringList& t) {
    return {t.value(0), t.value(1), t.value(2), t.value(3), t.value(4)};
}
QStringList alsListe(const Summen& s) {
    return {s.gesamt, s.netto, s.bruttoRechn, s.steuer, s.betrag};
}

Rechenvorgaben vorgaben(bool netto, bool schweiz, int zeile = 1, int spalte = 1, const QString& editor = {}) {
    Rechenvorgaben v;
    v.netto = netto;
    v.standardSteuersatz = Steuersatz;
    v.waehrung = Waehrung;
    v.gebiet = schweiz ? Gebietsschema::schweiz() : Gebietsschema::deutschland();
    v.zeile = zeile;
    v.spalte = spalte;
    v.editorText = editor;
    return v;
}

// The recalculation exactly as the leave-cell routine describes it: both columns are summed
// again at every priced line and the run stops where a reading fails. Every write of a total is
// followed by the totals' follow-up (also when its text stays the same).
Rechenergebnis woertlich(Zellen& z, const Rechenvorgaben& v, Summen& s) {
    Rechenergebnis e;
    const Gebietsschema& g = v.gebiet;
    const QString& land = g.land;
    const int r = v.zeile;
    const int c = v.spalte;
    const int n = z.zeilen();
    const auto halt = [&](Rechenfehler art, int zeile) {
        e.art = art;
        e.fehlerZeile = zeile;
        e.fehler = fehlertext(art, zeile);
        return e;
    };
    const auto ersteKeineZahl = [&](int sp) {
        for (int j = 1; j < n; ++j)
            if (!z.text(j, sp).isEmpty() && !gebietsZahl(z.text(j, sp), g)) return j;
        return 0;
    };
    const auto preisWert = [&](const QString& preis, QString* preistext) {
        QString t = preis;
        t.remove(QLatin1Char(','));
        const QString normiert = betrag_normieren(t, land);
        if (preistext) *preistext = normiert;
        return fuehrendeZahl(normiert);
    };
    int position = 0;
    for (int i = 1; i < n; ++i) {
        QString preistext;
        const double p = preisWert(z.text(i, 3), &preistext);
        const double q = fuehrendeZahl(betrag_normieren(z.text(i, 2), land));
        const double produkt = p * q;
        if (r >= 1 && r < n) {
            if (fuehrendeZahl(betrag_normieren(z.text(r, 2), land)) != 0 && z.text(r, 4).isEmpty() &&
                c == 3 && !v.editorText.isEmpty())
                z.setText(r, 4, zweiStellenText(v.standardSteuersatz, g));
            if (preisWert(z.text(r, 3), nullptr) != 0 && z.text(r, 4).isEmpty() && c == 2 &&
                !v.editorText.isEmpty())
                z.setText(r, 4, zweiStellenText(v.standardSteuersatz, g));
        }
        if (!preistext.isEmpty()) {
            ++position;
            z.setText(i, 6, zweiStellen(g.istSchweiz() ? produkt : produkt / 10000, g));
            if (!z.text(i, 4).isEmpty() && !g.istSchweiz()) {
                const std::optional<double> gesamt = gebietsZahl(z.text(i, 6), g);
                if (!gesamt) return halt(Rechenfehler::GesamtKeineZahl, i);
                if (*gesamt != 0) {
                    const std::optional<double> satz = gebietsZahl(z.text(i, 4), g);
                    if (!satz) return halt(Rechenfehler::MwstKeineZahl, i);
                    const std::optional<QString> st = steuer_berechnen(*satz, produkt / 10000, v.netto, g);
                    if (!st) return halt(Rechenfehler::SatzMinusHundert, i);
                    z.setText(i, 5, *st);
                }
            }
            const std::optional<QString> steuer = spalte_summieren(z, 5, g);
            if (!steuer) return halt(Rechenfehler::StKeineZahl, ersteKeineZahl(5));
            s.steuer = *steuer;
            e.steuerGeschrieben = true;
            summe_ableiten(3, v.netto, g, s);
            const std::optional<QString> gesamt = spalte_summieren(z, 6, g);
            if (!gesamt) return halt(Rechenfehler::GesamtKeineZahl, ersteKeineZahl(6));
            s.gesamt = *gesamt;
            e.summenGeschrieben = true;
            summe_ableiten(0, v.netto, g, s);
            z.setText(i, 7, v.waehrung);
            z.setText(i, 0, QString::number(position));
        }
        if (produkt == 0) z.setText(i, 5, QString());
        if (z.text(i, 2) == QStringLiteral("0,00")) {
            z.setText(i, 3, QString());
            z.setText(i, 2, QString());
            z.setText(i, 0, QString());
            z.setText(i, 1, QString());
        }
    }
    return e;
}

/// Texts for generated sheets: plausible amounts in both locales and hostile ones.
class Erzeuger {
public:
    explicit Erzeuger(unsigned saat) : m_zufall(saat) {}

    int zahl(int von, int bis) { return std::uniform_int_distribution<int>(von, bis)(m_zufall); }
    bool wurf(int prozent) { return zahl(1, 100) <= prozent; }
    template <class T> const T& eins(const QList<T>& liste) {
        return liste.at(zahl(0, int(liste.size()) - 1));
    }

    QString betrag(const Gebietsschema& g) {
        const double w = zahl(-50, 20000) / 100.0 * (wurf(10) ? 1000 : 1);
        return zweiStellen(w, g);
    }
    QString feindlich() {
        static const QStringList feste = {QString(),
                                          QStringLiteral(" "),
                                          QStringLiteral("0,00"),
                                          QStringLiteral("0.00"),
                                          QStringLiteral("-0,00"),
                                          QStringLiteral("abc"),
                                          QStringLiteral("Stück"),
                                          QStringLiteral("1,5"),
                                          QStringLiteral("12,5"),
                                          QStringLiteral("1.234,50"),
                                          QStringLiteral("1'234.50"),
                                          QStringLiteral("-100,00"),
                                          QStringLiteral("-100"),
                                          QStringLiteral("-100.00"),
                                          QStringLiteral(","),
                                          QStringLiteral("."),
                                          QStringLiteral("'"),
                                          QStringLiteral("--1"),
                                          QStringLiteral("+5"),
                                          QStringLiteral(" 3,19 "),
                                          QStringLiteral("3,193"),
                                          QStringLiteral("\t1\n"),
                                          QStringLiteral("1e5"),
                                          QStringLiteral("0,001"),
                                          QStringLiteral("99999999999999999999,99"),
                                          QString(400, QLatin1Char('9')),
                                          QStringLiteral("１２"),
                                          QStringLiteral("1,2,3"),
                                          QStringLiteral("7;8"),
                                          QStringLiteral("0"),
                                          QStringLiteral("-3,50"),
                                          QStringLiteral("19,00"),
                                          QStringLiteral("7,00"),
                                          QStringLiteral("2.5")};
        if (wurf(70)) return eins(feste);
        static const QString zeichen = QStringLiteral("0123456789,.'- +abx\t");
        QString t;
        for (int k = zahl(0, 8); k > 0; --k)
            t += zeichen.at(zahl(0, int(zeichen.size()) - 1));
        return t;
    }
    QString zelle(const Gebietsschema& g, int feindlichProzent, int leerProzent) {
        if (wurf(leerProzent)) return {};
        return wurf(feindlichProzent) ? feindlich() : betrag(g);
    }

private:
    std::mt19937 m_zufall;
};

} // namespace

class TestRechnen : public QObject {
    Q_OBJECT

private slots:
    void steuer_data();
    void steuer();
    void summieren();
    void ableiten_data();
    void ableiten();
    void uebernehmen_data();
    void uebernehmen();
    void berechnen_data();
    void berechnen();
    void differenz();
};

void TestRechnen::steuer_data() {
    QTest::addColumn<double>("satz");
    QTest::addColumn<double>("summe");
    QTest::addColumn<bool>("netto");
    QTest::addColumn<QString>("erwartet");
    QTest::newRow("brutto 19 von 20") << 19.0 << 20.0 << false << QStringLiteral("3,193");
    QTest::newRow("netto 19 auf 20") << 19.0 << 20.0 << true << QStringLiteral("3,800");
    QTest::newRow("brutto unter 1") << 19.0 << 0.5 << false << QStringLiteral("0,080");
    QTest::newRow("Satz 0") << 0.0 << 20.0 << false << QStringLiteral("0,000");
    QTest::newRow("netto -100") << -100.0 << 10.0 << true << QStringLiteral("-10,000");
    QTest::newRow("brutto -100") << -100.0 << 10.0 << false << QString();
}

void TestRechnen::steuer() {
    QFETCH(double, satz);
    QFETCH(double, summe);
    QFETCH(bool, netto);
    QFETCH(QString, erwartet);
    const std::optional<QString> st = steuer_berechnen(satz, summe, netto, Gebietsschema::deutschland());
    QCOMPARE(st.has_value(), !erwartet.isEmpty());
    if (st) QCOMPARE(*st, erwartet);
}

void TestRechnen::summieren() {
    ZellenListe z = blatt({QStringLiteral(";;;;;3,193;20,00;"), QStringLiteral(";;;;;;;"),
                           QStringLiteral(";;;;;-1,5;1.000,50;")});
    z.setText(0, spalte::St, QStringLiteral("kein Wert im Kopf"));
    const Gebietsschema de = Gebietsschema::deutschland();
    QCOMPARE(spalte_summieren(z, spalte::St, de), QStringLiteral("1,69"));
    QCOMPARE(spalte_summieren(z, spalte::Gesamt, de), QStringLiteral("1020,50"));
    QCOMPARE(spalte_summieren(ZellenListe(1), spalte::St, de), QStringLiteral("0,00"));
    z.setText(2, spalte::St, QStringLiteral("x"));
    QVERIFY(!spalte_summieren(z, spalte::St, de));

    ZellenListe ch = blatt({QStringLiteral(";;;;;;1'000.50;"), QStringLiteral(";;;;;;2.25;")});
    QCOMPARE(spalte_summieren(ch, spalte::Gesamt, Gebietsschema::schweiz()), QStringLiteral("1002.75"));
}

void TestRechnen::ableiten_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("netto");
    QTest::addColumn<QStringList>("vorher");
    QTest::addColumn<QStringList>("nachher");
    const QStringList voll = {QStringLiteral("20,00"), QStringLiteral("alt"), QStringLiteral("alt"),
                              QStringLiteral("3,19"), QStringLiteral("alt")};
    QTest::newRow("brutto Steuer") << 3 << false << voll
                                   << QStringList{"20,00", "16,81", "alt", "3,19", "20,00"};
    QTest::newRow("brutto Gesamt") << 0 << false << voll
                                   << QStringList{"20,00", "16,81", "alt", "3,19", "20,00"};
    QTest::newRow("netto Gesamt") << 0 << true << voll
                                  << QStringList{"20,00", "alt", "23,19", "3,19", "23,19"};
    QTest::newRow("brutto Netto geändert")
        << 1 << false << voll << QStringList{"20,00", "alt", "alt", "3,19", "20,00"};
    QTest::newRow("netto BruttoRechn geändert")
        << 2 << true << voll << QStringList{"20,00", "alt", "alt", "3,19", "alt"};
    QTest::newRow("leere Steuer zählt 0")
        << 0 << false << QStringList{"5,00", "", "", "", ""} << QStringList{"5,00", "5,00", "", "", "5,00"};
    QTest::newRow("keine Zahl lässt Netto stehen") << 0 << false << QStringList{"5,00", "alt", "", "x", ""}
                                                   << QStringList{"5,00", "alt", "", "x", "5,00"};
}

void TestRechnen::ableiten() {
    QFETCH(int, index);
    QFETCH(bool, netto);
    QFETCH(QStringList, vorher);
    QFETCH(QStringList, nachher);
    Summen s = summenAus(vorher);
    summe_ableiten(index, netto, Gebietsschema::deutschland(), s);
    QCOMPARE(alsListe(s), nachher);
}

void TestRechnen::uebernehmen_data() {
    QTest::addColumn<int>("zeile");
    QTest::addColumn<int>("spalte");
    QTest::addColumn<bool>("schweiz");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("zelle");
    QTest::addColumn<QString>("erwartet");
    const QString alt = QStringLiteral("alt");
    QTest::newRow("Pos unverändert") << 1 << 0 << false << "7" << alt << "7";
    QTest::newRow("Bezeichnung unverändert") << 1 << 1 << false << "Tisch 1,5" << alt << "Tisch 1,5";
    QTest::newRow("Anzahl zwei Stellen") << 1 << 2 << false << "1,5" << alt << "1,50";
    QTest::newRow("Preis gerundet") << 1 << 3 << false << "0,125" << alt << "0,13";
    QTest::newRow("Preis keine Zahl") << 1 << 3 << false << "abc" << alt << "abc";
    QTest::newRow("MWST ganze Zahl") << 1 << 4 << false << "19" << alt << "19,00";
    QTest::newRow("MWST leer") << 1 << 4 << false << "" << alt << "";
    QTest::newRow("Schweiz") << 1 << 2 << true << "1'234.5" << alt << "1234.50";
    QTest::newRow("St nicht") << 1 << 5 << false << "1" << alt << alt;
    QTest::newRow("Gesamt nicht") << 1 << 6 << false << "1" << alt << alt;
    QTest::newRow("W nicht") << 1 << 7 << false << "1" << alt << alt;
    QTest::newRow("Zeile hinter der letzten") << 3 << 2 << false << "1" << alt << alt;
    QTest::newRow("Kopfzeile") << 0 << 1 << false << "1" << alt << alt;
}

void TestRechnen::uebernehmen() {
    QFETCH(int, zeile);
    QFETCH(int, spalte);
    QFETCH(bool, schweiz);
    QFETCH(QString, editor);
    QFETCH(QString, zelle);
    QFETCH(QString, erwartet);
    ZellenListe z(3);
    for (int s = 0; s < spalte::Anzahl_Spalten; ++s)
        z.setText(1, s, zelle);
    const ZellenListe vorher = z;
    editor_uebernehmen(z, vorgaben(false, schweiz, zeile, spalte, editor));
    if (zeile != 1) {
        QVERIFY(z == vorher);
        return;
    }
    for (int s = 0; s < spalte::Anzahl_Spalten; ++s)
        QCOMPARE(z.text(1, s), s == spalte ? erwartet : zelle);
}

void TestRechnen::berechnen_data() {
    QTest::addColumn<bool>("netto");
    QTest::addColumn<bool>("schweiz");
    QTest::addColumn<int>("zeile");
    QTest::addColumn<int>("spalte");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QStringList>("vorher");
    QTest::addColumn<QStringList>("summenVorher");
    QTest::addColumn<QStringList>("nachher");
    QTest::addColumn<QStringList>("summenNachher"); // Gesamt, Netto, BruttoRechn, Steuer, Text5
    QTest::addColumn<QString>("fehler");
    const QStringList leer = {"", "", "", "", ""};
    const QString keineZahl = QStringLiteral("\n Keine Zahl eingegeben !");

    QTest::newRow("Beispiel brutto") << false << false << 1 << 1 << ""
                                     << QStringList{";Tisch;2,00;10,00;19,00;;;"} << leer
                                     << QStringList{"1;Tisch;2,00;10,00;19,00;3,193;20,00;EUR"}
                                     << QStringList{"20,00", "16,81", "", "3,19", "20,00"} << "";
    QTest::newRow("Beispiel netto") << true << false << 1 << 1 << ""
                                    << QStringList{";Tisch;2,00;10,00;19,00;;;"} << leer
                                    << QStringList{"1;Tisch;2,00;10,00;19,00;3,800;20,00;EUR"}
                                    << QStringList{"20,00", "", "23,80", "3,80", "23,80"} << "";
    QTest::newRow("Summe unter 1") << false << false << 1 << 1 << "" << QStringList{";A;1,00;0,50;19,00;;;"}
                                   << leer << QStringList{"1;A;1,00;0,50;19,00;0,080;0,50;EUR"}
                                   << QStringList{"0,50", "0,42", "", "0,08", "0,50"} << "";
    QTest::newRow("Vorbelegung beim Verlassen des Preises")
        << false << false << 1 << 3 << "10,00" << QStringList{";A;0,50;10,00;;;;"} << leer
        << QStringList{"1;A;0,50;10,00;19,00;0,798;5,00;EUR"}
        << QStringList{"5,00", "4,20", "", "0,80", "5,00"} << "";
    QTest::newRow("Vorbelegung beim Verlassen der Anzahl")
        << false << false << 1 << 2 << "2,00" << QStringList{";A;2,00;0,50;;;;"} << leer
        << QStringList{"1;A;2,00;0,50;19,00;0,160;1,00;EUR"}
        << QStringList{"1,00", "0,84", "", "0,16", "1,00"} << "";
    QTest::newRow("Vorbelegung nur in der aktuellen Zeile")
        << false << false << 2 << 3 << "10,00" << QStringList{";A;1,00;10,00;;;;", ";B;1,00;10,00;;;;"}
        << leer << QStringList{"1;A;1,00;10,00;;;10,00;EUR", "2;B;1,00;10,00;19,00;1,597;10,00;EUR"}
        << QStringList{"20,00", "18,40", "", "1,60", "20,00"} << "";
    QTest::newRow("keine Vorbelegung bei leerer Anzahl")
        << false << false << 1 << 3 << "10,00" << QStringList{";A;;10,00;;;;"} << leer
        << QStringList{"1;A;;10,00;;;0,00;EUR"} << QStringList{"0,00", "0,00", "", "0,00", "0,00"} << "";
    QTest::newRow("keine Vorbelegung bei leerem Editor")
        << false << false << 1 << 3 << "" << QStringList{";A;2,00;10,00;;;;"} << leer
        << QStringList{"1;A;2,00;10,00;;;20,00;EUR"} << QStringList{"20,00", "20,00", "", "0,00", "20,00"}
        << "";
    QTest::newRow("Anzahl 0,00 leert die Zeile")
        << false << false << 1 << 1 << "" << QStringList{"1;Alt;0,00;10,00;19,00;3,193;20,00;EUR"} << leer
        << QStringList{";;;;19,00;;0,00;EUR"} << QStringList{"0,00", "-3,19", "", "3,19", "0,00"} << "";
    QTest::newRow("geleerte Zeile zählt bei den Positionen mit")
        << false << false << 1 << 1 << "" << QStringList{";A;0,00;5,00;;;;", ";B;1,00;5,00;;;;"} << leer
        << QStringList{";;;;;;0,00;EUR", "2;B;1,00;5,00;;;5,00;EUR"}
        << QStringList{"5,00", "5,00", "", "0,00", "5,00"} << "";
    QTest::newRow("Schweiz") << false << true << 1 << 1 << "" << QStringList{";A;2.00;12.50;19.00;;;"} << leer
                             << QStringList{"1;A;2.00;12.50;19.00;;25.00;EUR"}
                             << QStringList{"25.00", "25.00", "", "0.00", "25.00"} << "";
    QTest::newRow("Preis mit einer Nachkommastelle")
        << false << false << 1 << 1 << "" << QStringList{";A;1,00;12,5;;;;"} << leer
        << QStringList{"1;A;1,00;12,5;;;1,25;EUR"} << QStringList{"1,25", "1,25", "", "0,00", "1,25"} << "";
    QTest::newRow("Satz 0,00") << false << false << 1 << 1 << "" << QStringList{";A;2,00;10,00;0,00;;;"}
                               << leer << QStringList{"1;A;2,00;10,00;0,00;0,000;20,00;EUR"}
                               << QStringList{"20,00", "20,00", "", "0,00", "20,00"} << "";
    QTest::newRow("Textzeile behält Pos, Gesamt und W")
        << false << false << 1 << 1 << ""
        << QStringList{"7;Alt;;;19,00;3,193;20,00;DM", ";B;1,00;10,00;19,00;;;"} << leer
        << QStringList{"7;Alt;;;19,00;;20,00;DM", "1;B;1,00;10,00;19,00;1,597;10,00;EUR"}
        << QStringList{"30,00", "28,40", "", "1,60", "30,00"} << "";
    QTest::newRow("ohne Preiszeile bleiben die Summen")
        << false << false << 1 << 1 << "" << QStringList{"1;Tisch;2,00;;19,00;3,193;20,00;EUR"}
        << QStringList{"20,00", "16,81", "", "3,19", "20,00"} << QStringList{"1;Tisch;2,00;;19,00;;20,00;EUR"}
        << QStringList{"20,00", "16,81", "", "3,19", "20,00"} << "";
    QTest::newRow("gleiche Summen, veralteter Betrag")
        << false << false << 1 << 1 << "" << QStringList{";Tisch;2,00;10,00;19,00;;;"}
        << QStringList{"20,00", "", "", "3,19", "99,99"}
        << QStringList{"1;Tisch;2,00;10,00;19,00;3,193;20,00;EUR"}
        << QStringList{"20,00", "16,81", "", "3,19", "20,00"} << "";
    QTest::newRow("netto geladen, Summen schon gleich")
        << true << false << 1 << 1 << "" << QStringList{"1;Tisch;2,00;10,00;19,00;3,800;20,00;EUR"}
        << QStringList{"20,00", "16,81", "", "3,80", "20,00"}
        << QStringList{"1;Tisch;2,00;10,00;19,00;3,800;20,00;EUR"}
        << QStringList{"20,00", "16,81", "23,80", "3,80", "23,80"} << "";

    QTest::newRow("MWST keine Zahl") << false << false << 1 << 1 << ""
                                     << QStringList{";A;1,00;10,00;19,00;;;", ";B;1,00;10,00;abc;;;",
                                                    ";C;1,00;10,00;19,00;;;"}
                                     << leer
                                     << QStringList{"1;A;1,00;10,00;19,00;1,597;10,00;EUR",
                                                    ";B;1,00;10,00;abc;;10,00;", ";C;1,00;10,00;19,00;;;"}
                                     << QStringList{"10,00", "8,40", "", "1,60", "10,00"}
                                     << QStringLiteral("Der Steuersatz (MWST) in Zeile 2 ist keine Zahl.") +
                                            keineZahl;
    QTest::newRow("Satz -100 brutto")
        << false << false << 1 << 1 << "" << QStringList{";A;1,00;10,00;-100,00;;;"} << leer
        << QStringList{";A;1,00;10,00;-100,00;;10,00;"} << leer
        << QStringLiteral("Mit dem Steuersatz -100 in Zeile 1 lässt sich keine Steuer rechnen.") + keineZahl;
    QTest::newRow("Satz -100 netto") << true << false << 1 << 1 << ""
                                     << QStringList{";A;1,00;10,00;-100,00;;;"} << leer
                                     << QStringList{"1;A;1,00;10,00;-100,00;-10,000;10,00;EUR"}
                                     << QStringList{"10,00", "", "0,00", "-10,00", "0,00"} << "";
    QTest::newRow("St keine Zahl unter der ersten Preiszeile")
        << false << false << 1 << 1 << "" << QStringList{";A;1,00;10,00;19,00;;;", "9;Alt;;;;x;;"} << leer
        << QStringList{";A;1,00;10,00;19,00;1,597;10,00;", "9;Alt;;;;x;;"} << leer
        << QStringLiteral("In Zeile 2 steht in der Spalte St keine Zahl.") + keineZahl;
    QTest::newRow("St keine Zahl in einer Preiszeile ohne Satz")
        << false << false << 1 << 1 << "" << QStringList{";A;1,00;10,00;;x;;"} << leer
        << QStringList{";A;1,00;10,00;;x;10,00;"} << leer
        << QStringLiteral("In Zeile 1 steht in der Spalte St keine Zahl.") + keineZahl;
    QTest::newRow("Gesamt keine Zahl in einer Textzeile darüber")
        << false << false << 1 << 1 << "" << QStringList{";Alt;;;;;abc;", ";A;1,00;10,00;19,00;;;"} << leer
        << QStringList{";Alt;;;;;abc;", ";A;1,00;10,00;19,00;1,597;10,00;"}
        << QStringList{"", "-1,60", "", "1,60", ""}
        << QStringLiteral("In Zeile 1 steht in der Spalte Gesamt keine Zahl.") + keineZahl;
    QTest::newRow("keine Zahl nach der letzten Preiszeile schon beim ersten Summieren")
        << false << false << 1 << 1 << ""
        << QStringList{";A;1,00;10,00;19,00;;;", ";B;1,00;10,00;19,00;;;", ";Alt;;;;;?;"}
        << QStringList{"1,00", "", "", "0,10", ""}
        << QStringList{";A;1,00;10,00;19,00;1,597;10,00;", ";B;1,00;10,00;19,00;;;", ";Alt;;;;;?;"}
        << QStringList{"1,00", "-0,60", "", "1,60", "1,00"}
        << QStringLiteral("In Zeile 3 steht in der Spalte Gesamt keine Zahl.") + keineZahl;
}

void TestRechnen::berechnen() {
    QFETCH(bool, netto);
    QFETCH(bool, schweiz);
    QFETCH(int, zeile);
    QFETCH(int, spalte);
    QFETCH(QString, editor);
    QFETCH(QStringList, vorher);
    QFETCH(QStringList, summenVorher);
    QFETCH(QStringList, nachher);
    QFETCH(QStringList, summenNachher);
    QFETCH(QString, fehler);

    const Rechenvorgaben v = vorgaben(netto, schweiz, zeile, spalte, editor);
    ZellenListe z = blatt(vorher);
    Summen s = summenAus(summenVorher);
    const Rechenergebnis e = blatt_berechnen(z, v, s);
    QCOMPARE(zeilenVon(z), nachher);
    QCOMPARE(alsListe(s), summenNachher);
    QCOMPARE(e.fehler.value_or(QString()), fehler);

    // The step by step recalculation agrees on every worked case.
    ZellenListe zw = blatt(vorher);
    Summen sw = summenAus(summenVorher);
    const Rechenergebnis ew = woertlich(zw, v, sw);
    QCOMPARE(zeilenVon(zw), nachher);
    QCOMPARE(alsListe(sw), summenNachher);
    QCOMPARE(ew.fehler.value_or(QString()), fehler);
}

// Thousands of generated sheets, from tidy to hostile, computed both ways.
void TestRechnen::differenz() {
    Erzeuger x(20261216);
    const QList<Gebietsschema> gebiete = {Gebietsschema::deutschland(), Gebietsschema::schweiz(),
                                          Gebietsschema::oesterreich()};
    const QStringList saetze = {"19,00", "19", "7", "", "abc", "-100", "-100,00", "0,00", " ", "19.00"};
    QMap<Rechenfehler, int> arten;
    int mitSummen = 0;
    int mitVorbelegung = 0;
    const int laeufe = 6000;
    Rechenspeicher speicher;
    ZellenListe vorige;
    Rechenvorgaben vorigeVorgaben;
    for (int lauf = 0; lauf < laeufe; ++lauf) {
        // How hostile this sheet is: many are tidy so that runs get far.
        const int feindlich = x.eins(QList<int>{0, 0, 2, 5, 15, 40});
        Rechenvorgaben v;
        v.gebiet = x.eins(gebiete);
        v.netto = x.wurf(50);
        v.standardSteuersatz = x.wurf(70) ? QStringLiteral("19,00") : x.eins(saetze);
        v.waehrung = x.wurf(80) ? QStringLiteral("EUR") : x.feindlich();
        const Gebietsschema& g = v.gebiet;
        ZellenListe z;
        int n = 0;
        if (lauf > 0 && x.wurf(50)) {
            // The sheet of the last run with a few cells changed, as between two leave-cell runs;
            // mode and locale mostly stay, so the remembered results of that run are reused.
            z = vorige;
            n = z.zeilen();
            v.gebiet = vorigeVorgaben.gebiet;
            v.netto = x.wurf(90) ? vorigeVorgaben.netto : !vorigeVorgaben.netto;
            for (int k = x.zahl(0, 3); k > 0 && n > 1; --k)
                z.setText(x.zahl(1, n - 1), x.zahl(0, 7), x.zelle(g, feindlich, 20));
        } else {
            n = x.wurf(3) ? x.zahl(0, 1) : x.zahl(2, 25);
            z = ZellenListe(n);
            for (int i = 1; i < n; ++i) {
                const bool textzeile = x.wurf(15);
                const bool gerechnet = x.wurf(50);
                z.setText(i, spalte::Pos, gerechnet ? QString::number(i) : x.zelle(g, feindlich, 80));
                z.setText(i, spalte::Bezeichnung,
                          x.wurf(80) ? QStringLiteral("Ware %1").arg(i) : x.feindlich());
                z.setText(i, spalte::Anzahl,
                          x.wurf(8) ? QStringLiteral("0,00") : x.zelle(g, feindlich, x.wurf(10) ? 100 : 5));
                z.setText(i, spalte::Einzelpreis, textzeile ? QString() : x.zelle(g, feindlich, 5));
                z.setText(i, spalte::MWST, x.wurf(5) ? x.eins(saetze) : x.zelle(g, feindlich, 20));
                z.setText(i, spalte::St, x.zelle(g, feindlich, gerechnet ? 10 : 70));
                z.setText(i, spalte::Gesamt, x.zelle(g, feindlich, gerechnet ? 5 : 70));
                z.setText(i, spalte::W, gerechnet ? QStringLiteral("EUR") : QString());
            }
        }
        v.zeile = x.wurf(95) ? x.zahl(1, std::max(1, n - 1)) : x.zahl(-1, n + 1);
        v.spalte = x.wurf(90) ? x.zahl(1, 4) : x.zahl(-1, 8);
        v.editorText = x.wurf(20) ? QString() : x.zelle(g, feindlich, 0);
        Summen s0;
        if (x.wurf(70))
            s0 = {x.zelle(g, feindlich, 30), x.zelle(g, feindlich, 30), x.zelle(g, feindlich, 30),
                  x.zelle(g, feindlich, 30), x.zelle(g, feindlich, 30)};

        editor_uebernehmen(z, v);
        ZellenListe zl = z;
        ZellenListe zw = z;
        ZellenListe zf = z;
        Summen sl = s0;
        Summen sw = s0;
        Summen sf = s0;
        const Rechenergebnis ew = woertlich(zw, v, sw);
        const Rechenergebnis ef = blatt_berechnen(zf, v, sf); // nothing remembered
        v.speicher = &speicher;
        const Rechenergebnis el = blatt_berechnen(zl, v, sl);
        QVERIFY(zf == zl);
        QVERIFY(alsListe(sf) == alsListe(sl));
        QVERIFY(ef.fehler == el.fehler);
        vorige = zl;
        vorigeVorgaben = v;

        const QByteArray wo = QByteArray("Lauf ") + QByteArray::number(lauf);
        for (int i = 0; i < n; ++i)
            QVERIFY2(zl.zeile(i) == zw.zeile(i),
                     (wo + " Zeile " + QByteArray::number(i) + ": " + zl.zeile(i).join('|').toUtf8() +
                      " statt " + zw.zeile(i).join('|').toUtf8())
                         .constData());
        QVERIFY2(alsListe(sl) == alsListe(sw),
                 (wo + ": " + alsListe(sl).join('|').toUtf8() + " statt " + alsListe(sw).join('|').toUtf8())
                     .constData());
        QVERIFY2(el.fehler == ew.fehler && el.art == ew.art && el.fehlerZeile == ew.fehlerZeile,
                 (wo + ": " + el.fehler.value_or("-").toUtf8() + " statt " + ew.fehler.value_or("-").toUtf8())
                     .constData());
        QVERIFY2(el.summenGeschrieben == ew.summenGeschrieben && el.steuerGeschrieben == ew.steuerGeschrieben,
                 wo.constData());
        ++arten[el.art];
        mitSummen += el.summenGeschrieben;
        if (zl.zeilen() > 1 && v.zeile >= 1 && v.zeile < n && z.text(v.zeile, spalte::MWST).isEmpty() &&
            !zl.text(v.zeile, spalte::MWST).isEmpty())
            ++mitVorbelegung;
    }
    // The generator must reach every way a run can end, or the comparison proves little.
    QVERIFY2(arten.value(Rechenfehler::Keiner) > laeufe / 4,
             QByteArray::number(arten.value(Rechenfehler::Keiner)));
    for (Rechenfehler art : {Rechenfehler::MwstKeineZahl, Rechenfehler::SatzMinusHundert,
                             Rechenfehler::StKeineZahl, Rechenfehler::GesamtKeineZahl})
        QVERIFY2(arten.value(art) > 50,
                 QByteArray::number(int(art)) + ": " + QByteArray::number(arten.value(art)));
    QVERIFY(mitSummen > laeufe / 3);
    QVERIFY(mitVorbelegung > 50);
}

QTEST_GUILESS_MAIN(TestRechnen)
#include "tst_rechnen.moc"
