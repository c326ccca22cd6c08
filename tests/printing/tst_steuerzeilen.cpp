// The closing block of a lawful invoice: tax per rate, date of supply and the GiroCode, on the
// recording surface, with sheets worked out by the sheet's own arithmetic.
#include "documents/beleg.h"
#include "printing/druck.h"
#include "printing/druckdaten.h"
#include "printing/seite.h"
#include "sheet/rechnen.h"
#include "testzellen.h"

#include <QtTest>

namespace {

// One sheet row as typed, with every field a German-formatted string (description, quantity,
// price, rate); a row with only a description, like Text below, is a text line with no amount.
struct Posten {
    QString bezeichnung, anzahl, preis, satz;
};

/// A sheet typed line by line and recalculated, as the main window holds it.
Druckdaten rechnung(const QList<Posten>& posten, bool netto, bool angebot = false) {
    // Each item becomes one appended row whose first cell stays empty, followed by description,
    // quantity, price and rate, under the header rows that mitKopf provides.
    TestZellen z = TestZellen::mitKopf();
    for (const Posten& p : posten)
        z.anhaengen({QString(), p.bezeichnung, p.anzahl, p.preis, p.satz});
    Rechenvorgaben v;
    v.netto = netto;
    v.waehrung = QStringLiteral("EUR");
    v.gebiet = Gebietsschema::deutschland();
    v.zeile = 0;
    Summen s;
    // blattBerechnen fills the totals s and returns a result; an error is only logged, so the test
    // goes on and fails later on the compared figures rather than here.
    const Rechenergebnis e = blattBerechnen(z, v, s);
    if (e.fehler) qWarning() << *e.fehler;
    Druckdaten d;
    d.beleg.gebiet = v.gebiet;
    d.beleg.nettoPreise = netto;
    // An offer takes precedence over the price mode, e.g. angebot=false with netto=true gives
    // Nettorechnung, and angebot=true gives Angebot whatever netto is.
    d.beleg.art = angebot ? Belegart::Angebot : netto ? Belegart::Nettorechnung : Belegart::Rechnung;
    d.beleg.nummer = QStringLiteral("4711");
    d.beleg.datum = QStringLiteral("16.12.2026");
    // The rows are copied only after the recalculation, and the totals are converted from s with
    // the same locale that the sheet was calculated with.
    zeilenUebernehmen(d.beleg, z);
    d.beleg.summen = belegsummen(s, v.gebiet);
    d.einstellungen.netto = netto;
    d.einstellungen.rand = QStringLiteral("2");
    return d;
}

// Sets the complete invoice on a recording surface and keeps only the text entries, in recording
// order, so image entries such as the GiroCode never reach the line comparisons.
QList<Eintrag> texte(const Druckdaten& d) {
    Aufzeichnung a;
    rechnungSetzen(a, d);
    QList<Eintrag> l;
    for (const Eintrag& e : a.eintraege())
        if (!e.istBild()) l << e;
    return l;
}

/// The totals block as printed.
QStringList summenblock(const Druckdaten& d) {
    // Passes the text entries to the overload of the same name that takes an entry list.
    return summenblock(texte(d));
}

/// The amount in a printed line "… 12,34 EUR", in cents.
qint64 cent(const QString& zeile) {
    // Splits at single spaces and takes the second-to-last token, the amount before the currency;
    // e.g. "MWSt. 19,00 % 3,19 EUR" gives "3,19", which becomes "319" once the sign and comma are
    // removed, so it needs exactly two decimals and no other separators.
    const QStringList teile = zeile.split(QLatin1Char(' '));
    QString betrag = teile.value(teile.size() - 2);
    const bool negativ = betrag.startsWith(QLatin1Char('-'));
    betrag.remove(QLatin1Char('-')).remove(QLatin1Char(','));
    return negativ ? -betrag.toLongLong() : betrag.toLongLong();
}

// Farbe is 2 × 10,00 = 20,00 at 19 %; Kaffee 9,99 at 7 %; Buch 5,00 at 0 %; Rabatt has quantity −1
// and so −5,00 at 19 %; Text has only a description and Null has quantity zero.
const Posten Farbe{"Farbe", "2,00", "10,00", "19,00"};
const Posten Kaffee{"Kaffee", "1,00", "9,99", "7,00"};
const Posten Buch{"Buch", "1,00", "5,00", "0,00"};
const Posten Rabatt{"Rabatt", "-1,00", "5,00", "19,00"};
const Posten Text{"Anfahrt am 15.12.", "", "", ""};
const Posten Null{"gestrichen", "0,00", "5,00", "19,00"};

} // namespace

// Registers the item list type so the QTest data columns below can carry it.
Q_DECLARE_METATYPE(QList<Posten>)

class TstSteuerzeilen : public QObject {
    Q_OBJECT
private slots:
    void jeSatz_data();
    void jeSatz();
    void leistungsdatum_data();
    void leistungsdatum();
    void girocode_data();
    void girocode();
    void vorschau();
};

void TstSteuerzeilen::jeSatz_data() {
    QTest::addColumn<QList<Posten>>("posten");
    QTest::addColumn<bool>("netto");
    QTest::addColumn<bool>("regelung");
    QTest::addColumn<QStringList>("erwartet");

    // Hand-worked figures. Gross: St 19/119 × 20 = 3,1932… → 3,193; 7/107 × 9,99 = 0,6535… → 0,654;
    // each rate's St rounded to cents: 3,19 and 0,65.
    QTest::newRow("ein Satz wie bisher")
        << QList<Posten>{Farbe} << false << false
        << QStringList{"NETTO = 16,81 EUR", "MWSt. = 3,19 EUR", "RECHNUNGSBETRAG = 20,00 EUR"};
    // The text row adds nothing, and the rates are listed in ascending order; NETTO is the gross
    // sum minus each rate's tax: 20,00 − 3,19 = 16,81 and 9,99 − 0,65 = 9,34, together 26,15.
    QTest::newRow("zwei Sätze brutto")
        << QList<Posten>{Farbe, Text, Kaffee} << false << false
        << QStringList{"NETTO = 26,15 EUR",       "Netto 7,00 % 9,34 EUR",  "MWSt. 7,00 % 0,65 EUR",
                       "Netto 19,00 % 16,81 EUR", "MWSt. 19,00 % 3,19 EUR", "RECHNUNGSBETRAG = 29,99 EUR"};
    // Net: 0,19 × 20 = 3,800; 0,07 × 9,99 = 0,6993 → 0,699 → 0,70.
    QTest::newRow("zwei Sätze netto")
        << QList<Posten>{Farbe, Kaffee} << true << false
        << QStringList{"NETTO = 29,99 EUR",       "Netto 7,00 % 9,99 EUR",  "MWSt. 7,00 % 0,70 EUR",
                       "Netto 19,00 % 20,00 EUR", "MWSt. 19,00 % 3,80 EUR", "RECHNUNGSBETRAG = 34,49 EUR"};
    // A zero rate still gets its own pair of lines, with a tax of 0,00, so NETTO grows by the full
    // 5,00 to 31,15.
    QTest::newRow("drei Sätze") << QList<Posten>{Farbe, Buch, Kaffee} << false << false
                                << QStringList{"NETTO = 31,15 EUR",      "Netto 0,00 % 5,00 EUR",
                                               "MWSt. 0,00 % 0,00 EUR",  "Netto 7,00 % 9,34 EUR",
                                               "MWSt. 7,00 % 0,65 EUR",  "Netto 19,00 % 16,81 EUR",
                                               "MWSt. 19,00 % 3,19 EUR", "RECHNUNGSBETRAG = 34,99 EUR"};
    // The discount's St is −19/119 × 5 = −0,798; 19 %: 3,193 − 0,798 = 2,395 → 2,40 (half away).
    QTest::newRow("Rabatt negativ") << QList<Posten>{Farbe, Rabatt, Kaffee} << false << false
                                    << QStringList{"NETTO = 21,94 EUR",      "Netto 7,00 % 9,34 EUR",
                                                   "MWSt. 7,00 % 0,65 EUR",  "Netto 19,00 % 12,60 EUR",
                                                   "MWSt. 19,00 % 2,40 EUR", "RECHNUNGSBETRAG = 24,99 EUR"};
    // A zero-quantity row and a text row leave the figures exactly as in "zwei Sätze brutto".
    QTest::newRow("Menge null und Textzeile")
        << QList<Posten>{Null, Farbe, Text, Kaffee} << false << false
        << QStringList{"NETTO = 26,15 EUR",       "Netto 7,00 % 9,34 EUR",  "MWSt. 7,00 % 0,65 EUR",
                       "Netto 19,00 % 16,81 EUR", "MWSt. 19,00 % 3,19 EUR", "RECHNUNGSBETRAG = 29,99 EUR"};
    // Under the rule the NETTO and per-rate lines are replaced by the special text, while the
    // total stays the gross sum 29,99.
    QTest::newRow("Regelung: keine Steuerzeilen")
        << QList<Posten>{Farbe, Kaffee} << false << true
        << QStringList{"Kein Ausweis der Umsatzsteuer nach § 19 UStG.", "RECHNUNGSBETRAG = 29,99 EUR"};
}

void TstSteuerzeilen::jeSatz() {
    QFETCH(QList<Posten>, posten);
    QFETCH(bool, netto);
    QFETCH(bool, regelung);
    QFETCH(QStringList, erwartet);
    // Rule and special text are set after the sheet was calculated because only the printing reads
    // them.
    Druckdaten d = rechnung(posten, netto);
    d.einstellungen.regelung = regelung;
    d.einstellungen.sondertext = QStringLiteral("Kein Ausweis der Umsatzsteuer nach § 19 UStG.");
    const QStringList block = summenblock(d);
    QCOMPARE(block, erwartet);

    // Every printed figure adds up: the rates' nets give NETTO, NETTO and the rates' taxes the total.
    if (erwartet.size() > 3) {
        // Only blocks with per-rate lines (more than three lines) are cross-checked; e.g. gross
        // with two rates: 934 + 1681 = 2615 cents for NETTO, and 2615 + 65 + 319 = 2999 for the
        // total.
        qint64 netze = 0, steuern = 0;
        for (const QString& z : block) {
            if (z.startsWith(QStringLiteral("Netto "))) netze += cent(z);
            if (z.startsWith(QStringLiteral("MWSt. "))) steuern += cent(z);
        }
        QCOMPARE(netze, cent(block.first()));
        QCOMPARE(cent(block.first()) + steuern, cent(block.last()));
    }
    // All totals lines end at the same column.
    Aufzeichnung a;
    rechnungSetzen(a, d);
    // A line with " % " is a per-rate line and "BETRAG =" matches RECHNUNGSBETRAG; the NETTO line
    // contains neither, so it is not measured.
    for (const Eintrag& e : texte(d))
        if (e.text.contains(QStringLiteral(" % ")) || e.text.contains(QStringLiteral("BETRAG =")))
            QCOMPARE(e.text.size(), 10 + 100);
}

// The date of supply should print only when the box is ticked and the document is an invoice; an
// offer suppresses it even when ticked.
void TstSteuerzeilen::leistungsdatum_data() {
    QTest::addColumn<bool>("drucken");
    QTest::addColumn<bool>("angebot");
    QTest::addColumn<bool>("gedruckt");
    QTest::newRow("angehakt") << true << false << true;
    QTest::newRow("nicht angehakt") << false << false << false;
    QTest::newRow("Angebot") << true << true << false;
}

void TstSteuerzeilen::leistungsdatum() {
    QFETCH(bool, drucken);
    QFETCH(bool, angebot);
    QFETCH(bool, gedruckt);
    // A single-item gross invoice or offer; the clerk is set so that the clerk line exists and can
    // be found.
    Druckdaten d = rechnung({Farbe}, false, angebot);
    d.einstellungen.leistungsdatumDrucken = drucken;
    d.beleg.bearbeiter = QStringLiteral("KM");
    const QList<Eintrag> t = texte(d);
    // Returns the first entry whose text starts with the prefix, or a default entry with empty
    // text when none matches, which is why the check below tests for empty text.
    const auto finde = [&t](const QString& anfang) {
        for (const Eintrag& e : t)
            if (e.text.startsWith(anfang)) return e;
        return Eintrag{};
    };
    const Eintrag datum = finde(QStringLiteral("Datum        :"));
    const Eintrag leistung = finde(QStringLiteral("Leistungsdatum entspricht Rechnungsdatum"));
    const Eintrag bearbeiter = finde(QStringLiteral("Bearbeiter.  :KM"));
    // The invoice date stays at 3800 in every case; the rows below it are 300 apart, so the clerk
    // line moves from 4400 up to 4100 when the date-of-supply line is absent.
    QCOMPARE(datum.y, 3800.0);
    QCOMPARE(!leistung.text.isEmpty(), gedruckt);
    if (gedruckt) {
        // Directly under the invoice date, at the data block's left edge; the clerk one row lower.
        QCOMPARE(leistung.x, 7000.0);
        QCOMPARE(leistung.y, 4100.0);
        QCOMPARE(bearbeiter.y, 4400.0);
    } else {
        QCOMPARE(bearbeiter.y, 4100.0);
    }
}

// The code should print only with the box ticked, an IBAN present, an invoice rather than an
// offer, and euros written as "EUR" or "€"; Swiss francs prevent it.
void TstSteuerzeilen::girocode_data() {
    QTest::addColumn<QString>("iban");
    QTest::addColumn<bool>("angehakt");
    QTest::addColumn<bool>("angebot");
    QTest::addColumn<QString>("waehrung");
    QTest::addColumn<bool>("gedruckt");
    const QString iban = QStringLiteral("DE02120300000000202051");
    QTest::newRow("Rechnung") << iban << true << false << "EUR" << true;
    QTest::newRow("Euro-Zeichen") << iban << true << false << "€" << true;
    QTest::newRow("nicht angehakt") << iban << false << false << "EUR" << false;
    QTest::newRow("ohne IBAN") << QString() << true << false << "EUR" << false;
    QTest::newRow("Angebot") << iban << true << true << "EUR" << false;
    QTest::newRow("Franken") << iban << true << false << "CHF" << false;
}

void TstSteuerzeilen::girocode() {
    QFETCH(QString, iban);
    QFETCH(bool, angehakt);
    QFETCH(bool, angebot);
    QFETCH(QString, waehrung);
    QFETCH(bool, gedruckt);
    // The currency, IBAN and company name are set on the print data after the two-rate sheet was
    // calculated.
    Druckdaten d = rechnung({Farbe, Kaffee}, false, angebot);
    d.beleg.waehrung = waehrung;
    d.einstellungen.iban = iban;
    d.einstellungen.girocode = angehakt;
    d.einstellungen.firmenname = QStringLiteral("Malerei Muster");
    Aufzeichnung a;
    rechnungSetzen(a, d);
    QList<Eintrag> bilder;
    // −1 means not found; the loop keeps the index of the last entry containing a run of 99
    // underscores (the rule) and of the last caption entry.
    int unterstrich = -1, beschriftung = -1;
    for (qsizetype i = 0; i < a.eintraege().size(); ++i) {
        const Eintrag& e = a.eintraege()[i];
        if (e.istBild()) bilder << e;
        if (e.text.contains(QString(99, QLatin1Char('_')))) unterstrich = int(i);
        if (e.text.contains(QStringLiteral("Bezahlen per GiroCode"))) beschriftung = int(i);
    }
    // Exactly one image, the code, is expected when printed and none otherwise.
    QCOMPARE(bilder.size(), gedruckt ? 1 : 0);
    QCOMPARE(beschriftung >= 0, gedruckt);
    // Returning here matters because otherwise the list lookups below would use an index of −1.
    if (!gedruckt) return;
    const Eintrag& code = bilder.first();
    const Eintrag& unter = a.eintraege()[unterstrich];
    const Eintrag& text = a.eintraege()[beschriftung];
    // About 3 cm square, above its caption, which stands above the closing block's rule; right
    // edge with the totals' right edge (margin 10 + 100 characters of 96 twips).
    QVERIFY(qAbs(code.breite - 1701) < 10);
    QVERIFY(code.y + code.hoehe <= text.y);
    QVERIFY(text.y < unter.y);
    QCOMPARE(code.x + code.breite, 110 * 96.0);
    QVERIFY(text.text.endsWith(QStringLiteral("Bezahlen per GiroCode")));
    // A one-page invoice keeps its closing block at the foot of page 1.
    QCOMPARE(unter.seite, 1);
}

// Uses the preview setter instead of the print setter; simplified() collapses the column padding,
// so "Netto 7,00 % 9,34 EUR" matches a line that is padded when printed.
void TstSteuerzeilen::vorschau() {
    Druckdaten d = rechnung({Farbe, Kaffee}, false);
    d.einstellungen.iban = QStringLiteral("DE02120300000000202051");
    d.einstellungen.girocode = true;
    d.einstellungen.firmenname = QStringLiteral("Malerei Muster");
    Aufzeichnung a;
    vorschauSetzen(a, d);
    QStringList zeilen;
    int bilder = 0;
    for (const Eintrag& e : a.eintraege()) {
        if (e.istBild()) ++bilder;
        zeilen << e.text.simplified();
    }
    QVERIFY(zeilen.contains(QStringLiteral("Netto 7,00 % 9,34 EUR")));
    QVERIFY(zeilen.contains(QStringLiteral("MWSt. 19,00 % 3,19 EUR")));
    QVERIFY(zeilen.contains(QStringLiteral("Bezahlen per GiroCode")));
    // The one image is the GiroCode, so the preview draws it just as printing does.
    QCOMPARE(bilder, 1);
}

QTEST_MAIN(TstSteuerzeilen)
#include "tst_steuerzeilen.moc"
