/*
 * Qt Test cases that build e-invoices from sheet-style receipt rows, seller data and buyer data,
 * then check what comes out by reading it back. Data-driven slots pair an x_data table with a body
 * that fetches its columns by name, and QTEST compares a value with the column of the same name.
 * Most bodies take one path: beleg builds a Beleg, and erechnungErstellen either returns an
 * ERechnung or fills an ERechnungsPruefung with what is missing or refused. alleSchreiben then
 * writes the CII, UBL and EN 16931 files, and lesenUndPruefen, xpath queries, schema checks and
 * regelnPruefen on the reread invoice verify the result. Each slot builds its own receipt, seller
 * and buyer data and its own temporary directory, so no state passes between slots.
 */
#include "erechnungsfall.h"
#include "erechnungsleser.h"
#include "einvoice/cii.h"
#include "einvoice/leser.h"
#include "einvoice/pruefung.h"
#include "einvoice/ubl.h"
#include "testdateien.h"
#include "xmlwerkzeug.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <map>

using namespace erechnungsfall;
using namespace erechnungsleser;

// Registers the row vector as a metatype so that QTest::addColumn and QFETCH can carry a whole
// list of input rows in one column. The macro specializes a template in the global namespace,
// which is why it sits outside the anonymous namespace.
Q_DECLARE_METATYPE(std::vector<erechnungsfall::Eingabe>)

namespace {

// Joins name onto dir and writes xml there. It returns the full path, or an empty string when
// testdateien::schreiben reports failure, so callers get no separate failure flag and pass the
// result straight on.
QString schreiben(const QTemporaryDir& dir, const QString& name, const QByteArray& xml) {
    const QString pfad = dir.filePath(name);
    return testdateien::schreiben(pfad, xml) ? pfad : QString();
}

/// The invoice in the three forms: XRechnung CII, XRechnung UBL, CII with the EN 16931 profile.
struct Dateien {
    // Paths as returned by schreiben, each empty if its write failed. zugferd is written by
    // ciiSchreiben with CiiProfil::EN16931, while cii is written by the same function without a
    // profile argument.
    QString cii, ubl, zugferd;
};

// Writes the same invoice three times under fixed file names, so a second call with the same
// directory overwrites the earlier files. For that reason the skonto test creates a fresh
// QTemporaryDir on each pass of its loop.
Dateien alleSchreiben(const QTemporaryDir& dir, const ERechnung& r) {
    return {schreiben(dir, QStringLiteral("r-cii.xml"), ciiSchreiben(r)),
            schreiben(dir, QStringLiteral("r-ubl.xml"), ublSchreiben(r)),
            schreiben(dir, QStringLiteral("r-zugferd.xml"), ciiSchreiben(r, CiiProfil::EN16931))};
}

using Aenderung = std::function<void(Beleg&, Firmendaten&, Kaeuferangaben&)>;

} // namespace

// Registers the edit callback so a _data table can hold one lambda per row. The body applies it to
// freshly built default data, so each row states only how it differs from a receipt that the
// "vollständig" row shows to be complete.
Q_DECLARE_METATYPE(Aenderung)

class TestERechnung : public QObject {
    Q_OBJECT

private slots:
    // QTest runs each x_data slot before the slot x of the same name and feeds x one row at a
    // time, so the two names must match exactly.
    void stornorechnung_data();
    void stornorechnung();
    void steuerfaelle_data();
    void steuerfaelle();
    void steuerfallOhneUstid_data();
    void steuerfallOhneUstid();
    void summenregeln_data();
    void summenregeln();
    // Has no _data slot; it generates its own cases in a loop from a seeded generator.
    void zufallsrechnungen();
    void fehlendeAngaben_data();
    void fehlendeAngaben();
    // Checks the message text that is shown when creation fails, including how several missing
    // items are joined.
    void meldungVorDemSchreiben();
    void abgelehnt_data();
    void abgelehnt();
    void kopfUndParteien();
    void leistungsdatum_data();
    void leistungsdatum();
    void nurSteuernummer();
    void zugferdProfil();
    void texteAusDemBlatt();
    void skontoInDenZahlungsbedingungen();
};


// Columns hold the input rows, the price mode, and the correction kind as text that the body maps
// to Korrekturart. The last two columns hold the expected breakdown and payable amount, in the
// "rate:taxable/tax" and dot-decimal form that lesenUndPruefen returns.
void TestERechnung::stornorechnung_data() {
    QTest::addColumn<std::vector<Eingabe>>("eingaben");
    QTest::addColumn<bool>("netto");
    QTest::addColumn<QString>("art");
    QTest::addColumn<QString>("saetze");
    QTest::addColumn<QString>("zahlbar");
    // The cancellation of "zwei Sätze brutto, Textzeile": every quantity negated.
    QTest::newRow("Stornorechnung brutto, zwei Sätze")
        << std::vector<Eingabe>{{"Montage Einbauschrank", "-6,00", "65,00", "19,00"},
                                {"inklusive Anfahrt", "", "", ""},
                                {"Fachbuch Holzverbindungen", "-2,00", "24,50", "7,00"}}
        << false << "Stornorechnung"
        << "7:-45.79/-3.21 | 19:-327.73/-62.27"
        << "-439.00";
    // Net mode, worked through: 19 % lines are −2.5 × 40.00 = −100.00 and −1 × −15.00 = +15.00,
    // which gives a taxable −85.00 and tax −16.15. The 7 % line is −4 × 2.99 = −11.96 with tax
    // −0.8372 → −0.84. Together −85.00 − 16.15 − 11.96 − 0.84 = −113.95.
    QTest::newRow("Stornorechnung netto, Rabattzeile")
        << std::vector<Eingabe>{{"Leistung", "-2,50", "40,00", "19,00"},
                                {"Rabatt", "-1,00", "-15,00", "19,00"},
                                {"Lebensmittel", "-4,00", "2,99", "7,00"}}
        << true << "Stornorechnung"
        << "7:-11.96/-0.84 | 19:-85.00/-16.15"
        << "-113.95";
    // A partial credit: one position taken back.
    QTest::newRow("Rechnungskorrektur, Teilgutschrift")
        << std::vector<Eingabe>{{"Rücknahme Fachbuch", "-1,00", "24,50", "7,00"}} << false << "Rechnungskorrektur"
        << "7:-22.90/-1.60"
        << "-24.50";
}

// Besides the round trip, this test also inspects raw XML paths in both syntaxes for the type code
// and the reference block.
void TestERechnung::stornorechnung() {
    // A Stornorechnung or Rechnungskorrektur is a corrected invoice (384) that names the invoice it
    // refers to (BT-25, BT-26), with negative quantities and amounts; it passes the schemas and the
    // rule check, read back from each file.
    XMLLINT_NOETIG();
    QFETCH(std::vector<Eingabe>, eingaben);
    QFETCH(bool, netto);
    QFETCH(QString, art);
    // Rows carry negative quantities, so the sums and tax of the receipt are already negative
    // before any e-invoice is built.
    Beleg b = beleg(eingaben, netto);
    // The invoice's own number must differ from the referenced one, because the XML checks below
    // look for the referenced number in the reference elements.
    b.nummer = QStringLiteral("RE-2025-0160");
    // Any text other than "Stornorechnung" selects Rechnungskorrektur. The reference carries the
    // earlier number and its date as sheet text in dd.MM.yyyy form, which must arrive parsed as a
    // QDate in vorrechnungen.
    b.bezug = Rechnungsbezug{art == QStringLiteral("Stornorechnung") ? Korrekturart::Stornorechnung
                                                                     : Korrekturart::Rechnungskorrektur,
                             QStringLiteral("RE-2025-0147"), QStringLiteral("01.12.2025"), 2025};
    ERechnungsPruefung p;
    // Passing &p keeps the reasons when creation fails; QVERIFY2 then prints p.meldung() as the
    // failure text.
    const std::optional<ERechnung> r = erechnungErstellen(b, verkaeufer(), kaeufer(), &p);
    QVERIFY2(r, qPrintable(p.meldung()));
    QCOMPARE(r->art, QStringLiteral("384"));
    // Both kinds map to type code 384. This line proves that the reference list is built from the
    // Rechnungsbezug, with the dotted date converted into a QDate.
    QCOMPARE(r->vorrechnungen, (std::vector<Vorrechnung>{{QStringLiteral("RE-2025-0147"), QDate(2025, 12, 1)}}));
    QTemporaryDir dir;
    const Dateien d = alleSchreiben(dir, *r);
    // The zugferd file is checked with the CII syntax because it is CII with a different profile.
    // The braced list of pairs forms an initializer_list that the structured binding unpacks.
    for (const auto& [datei, syntax] :
         {std::pair{d.cii, cii()}, std::pair{d.ubl, ubl()}, std::pair{d.zugferd, cii()}}) {
        // Schema and reread checks come first. Only then does the program's own reader parse the
        // file, so a failure already tells whether the writer or the reader is at fault.
        const Rueckgelesen g = lesenUndPruefen(datei, syntax);
        QVERIFY2(g.verstoesse.isEmpty(),
                 qPrintable(syntax.name + QStringLiteral(": ") + g.verstoesse.join(QStringLiteral("\n"))));
        // Breakdowns are joined in the order lesenUndPruefen yields them, and the expected strings
        // list them by rising rate.
        QTEST(g.saetze.join(QStringLiteral(" | ")), "saetze");
        QTEST(g.zahlbar, "zahlbar");
        const ERechnungGelesen gelesen = erechnungLesen(testdateien::lesen(datei));
        QVERIFY2(gelesen.rechnung, qPrintable(gelesen.fehler));
        // regelnPruefen receives the syntax the reader detected, not the loop variable, so the
        // rule set follows the file's content. Only findings at Stufe::Fehler fail the test; lower
        // levels are ignored.
        const std::vector<Befund> befunde = regelnPruefen(*gelesen.rechnung, gelesen.pruefsyntax);
        QStringList fehler;
        for (const Befund& f : befunde)
            if (f.stufe == Stufe::Fehler) fehler << befundZeile(f);
        QVERIFY2(fehler.isEmpty(), qPrintable(syntax.name + QStringLiteral(": ") + fehler.join('\n')));
        QCOMPARE(gelesen.rechnung->art, QStringLiteral("384"));
        // Compares the reread references with the ones built, so writer and reader agree on number
        // and date in all three files.
        QCOMPARE(gelesen.rechnung->vorrechnungen, r->vorrechnungen);
    }
    // UBL keeps the reference under BillingReference with an ISO date; CII keeps it under
    // InvoiceReferencedDocument with a date string that has no separators.
    QCOMPARE(xpathText(d.ubl, QStringLiteral("/Invoice/InvoiceTypeCode")), QStringLiteral("384"));
    QCOMPARE(xpathText(d.ubl, QStringLiteral("/Invoice/BillingReference/InvoiceDocumentReference/ID")),
             QStringLiteral("RE-2025-0147"));
    QCOMPARE(xpathText(d.ubl, QStringLiteral("/Invoice/BillingReference/InvoiceDocumentReference/IssueDate")),
             QStringLiteral("2025-12-01"));
    QCOMPARE(xpathText(d.cii, QStringLiteral("//ExchangedDocument/TypeCode")), QStringLiteral("384"));
    QCOMPARE(xpathText(d.cii, QStringLiteral("//InvoiceReferencedDocument/IssuerAssignedID")),
             QStringLiteral("RE-2025-0147"));
    QCOMPARE(xpathText(d.cii, QStringLiteral("//InvoiceReferencedDocument/FormattedIssueDateTime/DateTimeString")),
             QStringLiteral("20251201"));
    // Only the first UBL line is checked for a leading minus. That is enough to show that negative
    // quantities are written as quantities and not turned into negative prices.
    QVERIFY(xpathText(d.ubl, QStringLiteral("//InvoiceLine[1]/InvoicedQuantity")).startsWith(QLatin1Char('-')));
}

// fall holds a Besteuerung as int because the enum is not registered as a metatype; the body casts
// it back. An empty code or lieferland means the XML text there must read empty.
void TestERechnung::steuerfaelle_data() {
    QTest::addColumn<int>("fall");
    QTest::addColumn<bool>("netto");
    QTest::addColumn<QString>("land"); // the buyer's country
    QTest::addColumn<QString>("kategorie");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("grund");
    QTest::addColumn<QString>("lieferland"); // "" none
    QTest::newRow("Kleinunternehmer") << int(Besteuerung::Kleinunternehmer) << false << "DE" << "E" << ""
                                      << "Gemäß § 19 UStG wird keine Umsatzsteuer berechnet." << "";
    // Net mode with a domestic buyer: the reverse-charge category needs no delivery country, so
    // lieferland stays empty.
    QTest::newRow("13b") << int(Besteuerung::Steuerschuldnerschaft) << true << "DE" << "AE" << "VATEX-EU-AE"
                         << "Steuerschuldnerschaft des Leistungsempfängers" << "";
    QTest::newRow("innergemeinschaftlich")
        << int(Besteuerung::Innergemeinschaftlich) << true << "AT" << "K" << "VATEX-EU-IC"
        << "Steuerfreie innergemeinschaftliche Lieferung nach § 4 Nr. 1b i. V. m. § 6a UStG" << "AT";
    // With every rate at 0, gross and net entry give the same amounts, so this row only varies the
    // mode and uses a non-EU buyer country.
    QTest::newRow("Ausfuhr brutto") << int(Besteuerung::Ausfuhr) << false << "CH" << "G" << "VATEX-EU-G"
                                    << "Steuerfreie Ausfuhrlieferung nach § 4 Nr. 1a i. V. m. § 6 UStG" << "CH";
}

void TestERechnung::steuerfaelle() {
    // Every case without tax: one category at rate 0 with its reason, the schemas and the rule
    // check pass for each form, read back by xmllint.
    XMLLINT_NOETIG();
    // The body fetches only the columns it reads directly; expected values for kategorie and the
    // others are compared through the fetched variables.
    QFETCH(int, fall);
    QFETCH(bool, netto);
    QFETCH(QString, land);
    QFETCH(QString, kategorie);
    QFETCH(QString, code);
    QFETCH(QString, grund);
    QFETCH(QString, lieferland);
    // As the sheet leaves a case without tax: every rate 0.
    Beleg b = beleg({{QStringLiteral("Dielen Eiche"), QStringLiteral("12,50"), QStringLiteral("48,20"), QStringLiteral("0,00")},
                     {QStringLiteral("Montage"), QStringLiteral("3,00"), QStringLiteral("65,00"), QStringLiteral("0,00")}},
                    netto);
    // The same buyer VAT ID is given for every case, including the small business, and it is
    // expected in both syntaxes below.
    b.steuer = Steuerangabe{static_cast<Besteuerung>(fall), QStringLiteral("ATU12345678")};
    Firmendaten f = verkaeufer();
    f.sondertext.clear(); // the small business then names § 19 in the program's own sentence
    Kaeuferangaben k = kaeufer();
    // Only the buyer's country varies; the cross-border rows expect it back as the delivery
    // country.
    k.land = land;
    ERechnungsPruefung p;
    const std::optional<ERechnung> r = erechnungErstellen(b, f, k, &p);
    QVERIFY2(r, qPrintable(p.meldung()));
    // All lines share the one exempt category at rate 0, so exactly one breakdown results.
    QCOMPARE(r->steuern.size(), std::size_t(1));
    QTemporaryDir dir;
    const Dateien d = alleSchreiben(dir, *r);
    for (const auto& [datei, syntax] :
         {std::pair{d.cii, cii()}, std::pair{d.ubl, ubl()}, std::pair{d.zugferd, cii()}}) {
        const Rueckgelesen g = lesenUndPruefen(datei, syntax);
        QVERIFY2(g.verstoesse.isEmpty(),
                 qPrintable(syntax.name + QStringLiteral(": ") + g.verstoesse.join(QStringLiteral("\n"))));
        QCOMPARE(g.zahlbar, QStringLiteral("797.50")); // 12.5 × 48.20 + 3 × 65.00, no tax
        const ERechnungGelesen gelesen = erechnungLesen(testdateien::lesen(datei));
        QVERIFY2(gelesen.rechnung, qPrintable(gelesen.fehler));
        QStringList fehler;
        for (const Befund& x : regelnPruefen(*gelesen.rechnung, gelesen.pruefsyntax))
            if (x.stufe == Stufe::Fehler) fehler << befundZeile(x);
        QVERIFY2(fehler.isEmpty(), qPrintable(syntax.name + QStringLiteral(": ") + fehler.join('\n')));
    }
    // Only UBL is checked for rate, tax amount and line categories; the CII checks below cover
    // category and reasons in both CII files.
    const QString sub = QStringLiteral("/Invoice/TaxTotal/TaxSubtotal/");
    QCOMPARE(xpathText(d.ubl, sub + QStringLiteral("TaxCategory/ID")), kategorie);
    QCOMPARE(xpathText(d.ubl, sub + QStringLiteral("TaxCategory/Percent")), QStringLiteral("0"));
    QCOMPARE(xpathText(d.ubl, sub + QStringLiteral("TaxAmount")), QStringLiteral("0.00"));
    QCOMPARE(xpathText(d.ubl, sub + QStringLiteral("TaxCategory/TaxExemptionReason")), grund);
    QCOMPARE(xpathText(d.ubl, sub + QStringLiteral("TaxCategory/TaxExemptionReasonCode")), code);
    // Both priced lines must carry the breakdown's category, since a line category without a
    // matching breakdown would not fit the breakdown.
    for (int zeile = 1; zeile <= 2; ++zeile)
        QCOMPARE(xpathText(d.ubl, QStringLiteral("//InvoiceLine[%1]/Item/ClassifiedTaxCategory/ID").arg(zeile)),
                 kategorie);
    const QString steuer = QStringLiteral("//ApplicableHeaderTradeSettlement/ApplicableTradeTax/");
    for (const QString& datei : {d.cii, d.zugferd}) {
        QCOMPARE(xpathText(datei, steuer + QStringLiteral("CategoryCode")), kategorie);
        QCOMPARE(xpathText(datei, steuer + QStringLiteral("ExemptionReason")), grund);
        QCOMPARE(xpathText(datei, steuer + QStringLiteral("ExemptionReasonCode")), code);
    }
    // The customer's VAT ID goes with the invoice wherever the sheet names it (BT-48).
    QCOMPARE(xpathText(d.ubl, QStringLiteral("/Invoice/AccountingCustomerParty/Party/PartyTaxScheme/CompanyID")),
             QStringLiteral("ATU12345678"));
    QCOMPARE(xpathText(d.cii, QStringLiteral("//BuyerTradeParty/SpecifiedTaxRegistration/ID")),
             QStringLiteral("ATU12345678"));
    // The delivery country must equal lieferland: the foreign country for the two cross-border
    // rows, empty text for the domestic ones.
    QCOMPARE(xpathText(d.ubl, QStringLiteral("/Invoice/Delivery/DeliveryLocation/Address/Country/IdentificationCode")),
             lieferland);
    QCOMPARE(xpathText(d.cii, QStringLiteral("//ShipToTradeParty/PostalTradeAddress/CountryID")), lieferland);
    // The delivery date is the same fixed value for every row, taken from the default seller and
    // receipt data.
    QCOMPARE(xpathText(d.ubl, QStringLiteral("/Invoice/Delivery/ActualDeliveryDate")), QStringLiteral("2025-12-15"));
}

// Each row leaves out or spoils one VAT ID that its case needs. fehlt is one entry the check must
// list, not the full list.
void TestERechnung::steuerfallOhneUstid_data() {
    QTest::addColumn<int>("fall");
    QTest::addColumn<QString>("ustidKaeufer");
    QTest::addColumn<QString>("ustidVerkaeufer");
    QTest::addColumn<QString>("fehlt");
    QTest::newRow("13b ohne Kunde") << int(Besteuerung::Steuerschuldnerschaft) << "" << "DE123456789"
                                    << "USt-IdNr. des Käufers";
    QTest::newRow("ig. Lieferung ohne Kunde") << int(Besteuerung::Innergemeinschaftlich) << "" << "DE123456789"
                                              << "USt-IdNr. des Käufers";
    // A buyer ID without a country prefix gives the "gültige … mit Ländercode" entry instead of
    // the plain missing entry.
    QTest::newRow("ig. Lieferung, Kunde ungültig") << int(Besteuerung::Innergemeinschaftlich) << "12345" << "DE123456789"
                                                   << "gültige USt-IdNr. des Käufers (mit Ländercode, z. B. ATU12345678)";
    QTest::newRow("ig. Lieferung ohne eigene") << int(Besteuerung::Innergemeinschaftlich) << "ATU12345678" << ""
                                               << "USt-IdNr. des Verkäufers";
    // Both IDs are empty here, but only the seller's is asserted; since the body tests with
    // contains, the row says nothing about a buyer entry.
    QTest::newRow("Ausfuhr ohne eigene") << int(Besteuerung::Ausfuhr) << "" << "" << "USt-IdNr. des Verkäufers";
}

void TestERechnung::steuerfallOhneUstid() {
    QFETCH(int, fall);
    QFETCH(QString, ustidKaeufer);
    QFETCH(QString, ustidVerkaeufer);
    QFETCH(QString, fehlt);
    Beleg b = beleg({{QStringLiteral("Dielen"), QStringLiteral("1,00"), QStringLiteral("10,00"), QStringLiteral("0,00")}},
                    true);
    // For these cases the buyer's ID comes from the Steuerangabe; the Kaeuferangaben stay at their
    // defaults.
    b.steuer = Steuerangabe{static_cast<Besteuerung>(fall), ustidKaeufer};
    Firmendaten f = verkaeufer();
    f.ustid = ustidVerkaeufer;
    Kaeuferangaben k = kaeufer();
    // The buyer country is fixed to a foreign one so that every failure comes from the IDs and not
    // from the country.
    k.land = QStringLiteral("AT");
    ERechnungsPruefung p;
    // Creation must return no invoice. The row's entry then has to be among p.fehlt, compared by
    // contains so that other missing items do not matter.
    QVERIFY(!erechnungErstellen(b, f, k, &p));
    QVERIFY2(p.fehlt.contains(fehlt), qPrintable(p.meldung()));
}

// saetze lists "rate:taxable/tax" per breakdown, and zeilen lists "quantity*price[/base]=net" plus
// category code and rate per priced line. zahlbar is the payable amount, and steuerAbstand is a
// per-breakdown difference in dot notation.
void TestERechnung::summenregeln_data() {
    QTest::addColumn<std::vector<Eingabe>>("eingaben");
    QTest::addColumn<bool>("netto");
    QTest::addColumn<bool>("regelung");
    QTest::addColumn<QString>("waehrung");
    QTest::addColumn<QString>("saetze");
    QTest::addColumn<QString>("zeilen");
    QTest::addColumn<QString>("zahlbar");
    // The last row shows a value of 0.01 here: the difference allowed between the printed tax and
    // rate × taxable, which all other rows keep at 0.00.
    QTest::addColumn<QString>("steuerAbstand");

    // Gross: 19/119 × 20 = 3,193 → tax 3,19, taxable 16,81 = 2 × 8,405.
    QTest::newRow("ein Satz brutto, €")
        << std::vector<Eingabe>{{"Beratung", "2,00", "10,00", "19,00"}} << false << false << "€"
        << "19:16.81/3.19"
        << "2*8.405=16.81 S19"
        << "20.00"
        << "0.00";
    // 6 × 65 = 390, St 62,269; 2 × 24,50 = 49, St 3,206. 327,73 ÷ 6 does not end: base quantity 6.
    QTest::newRow("zwei Sätze brutto, Textzeile")
        << std::vector<Eingabe>{{"Montage Einbauschrank", "6,00", "65,00", "19,00"},
                                {"inklusive Anfahrt", "", "", ""},
                                {"Fachbuch Holzverbindungen", "2,00", "24,50", "7,00"}}
        << false << false << "EUR"
        << "7:45.79/3.21 | 19:327.73/62.27"
        << "6*327.73/6=327.73 S19 | 2*22.895=45.79 S7"
        << "439.00"
        << "0.00 | 0.00";
    // The example invoice of the e-invoice material: net 439,00 + 77,53.
    QTest::newRow("zwei Sätze netto")
        << std::vector<Eingabe>{{"Montage Einbauschrank", "6,00", "65,00", "19,00"},
                                {"Fachbuch Holzverbindungen", "2,00", "24,50", "7,00"}}
        << true << false << "EUR"
        << "7:49.00/3.43 | 19:390.00/74.10"
        << "6*65.00=390.00 S19 | 2*24.50=49.00 S7"
        << "516.53"
        << "0.00 | 0.00";
    // 19 %: 29,97 − 5,00 gross, St 4,785 − 0,798 → 3,99; nets 25,18 and −4,20 add up to 20,98.
    QTest::newRow("drei Sätze brutto, Rabatt, Nullsatz")
        << std::vector<Eingabe>{{"Schrauben", "3,00", "9,99", "19,00"},
                                {"Rabatt", "-1,00", "5,00", "19,00"},
                                {"Buch", "1,00", "12,50", "7,00"},
                                {"Solarmodul", "1,00", "80,00", "0,00"}}
        << false << false << "EUR"
        << "0:80.00/0.00 | 7:11.68/0.82 | 19:20.98/3.99"
        << "3*25.18/3=25.18 S19 | -1*4.20=-4.20 S19 | 1*11.68=11.68 S7 | 1*80.00=80.00 Z0"
        << "117.47"
        << "0.00 | 0.00 | 0.00";
    // A negative price becomes a negative quantity at the positive price.
    QTest::newRow("drei Sätze netto, negativer Preis, Textzeile")
        << std::vector<Eingabe>{{"Leistung", "2,50", "40,00", "19,00"},
                                {"Gutschrift", "1,00", "-15,00", "19,00"},
                                {"Lebensmittel", "4,00", "2,99", "7,00"},
                                {"Lieferung frei Haus", "", "", ""},
                                {"Photovoltaikanlage", "1,00", "500,00", "0,00"}}
        << true << false << "EUR"
        << "0:500.00/0.00 | 7:11.96/0.84 | 19:85.00/16.15"
        << "2.5*40.00=100.00 S19 | -1*15.00=-15.00 S19 | 4*2.99=11.96 S7 | 1*500.00=500.00 Z0"
        << "613.95"
        << "0.00 | 0.00 | 0.00";
    // 1,50 × 3,33 = 4,995 shows as 5,00; 5,00 ÷ 1,5 does not end, so the price is for 1,5 units.
    QTest::newRow("netto, Preis mit Basismenge")
        << std::vector<Eingabe>{{"Kabel", "1,50", "3,33", "19,00"}} << true << false << "EUR"
        << "19:5.00/0.95"
        << "1.5*5.00/1.5=5.00 S19"
        << "5.95"
        << "0.00";
    // 3 × 0,10 gross: tax 0,048 → 0,05, taxable 0,25; shares 0,084 each → 0,08 + the cent left over
    // to the first line.
    // 1,28 × 0,78 = 0,9984 shows as 1,00; 1,00 ÷ 1,28 = 0,78125 exactly.
    QTest::newRow("netto, Preis mit fünf Dezimalen")
        << std::vector<Eingabe>{{"Draht", "1,28", "0,78", "19,00"}} << true << false << "EUR"
        << "19:1.00/0.19"
        << "1.28*0.78125=1.00 S19"
        << "1.19"
        << "0.00";
    // A priced row without quantity is a line of 0; its price is the typed one without tax.
    QTest::newRow("brutto, Position ohne Anzahl")
        << std::vector<Eingabe>{{"Muster", "", "5,95", "19,00"}, {"Ware", "1,00", "11,90", "19,00"}} << false
        << false << "EUR"
        << "19:10.00/1.90"
        << "0*5.00=0.00 S19 | 1*10.00=10.00 S19"
        << "11.90"
        << "0.00";
    // The line nets 0.09 + 0.08 + 0.08 add up to exactly the breakdown's 0.25. Handing the odd
    // cent to one line is what keeps the line sum equal to the taxable amount.
    QTest::newRow("brutto, Cent verteilt") << std::vector<Eingabe>{{"A", "1,00", "0,10", "19,00"},
                                                                   {"B", "1,00", "0,10", "19,00"},
                                                                   {"C", "1,00", "0,10", "19,00"}}
                                           << false << false << "EUR"
                                           << "19:0.25/0.05"
                                           << "1*0.09=0.09 S19 | 1*0.08=0.08 S19 | 1*0.08=0.08 S19"
                                           << "0.30"
                                           << "0.00";
    // 10.00 gross at 19 % gives 8.403 → 8.40 net, and the cancelling line gives −8.40. The
    // breakdown therefore holds only the 1.19 gross of the last line: 1.00 taxable and 0.19 tax.
    QTest::newRow("brutto, Storno hebt auf") << std::vector<Eingabe>{{"Ware", "1,00", "10,00", "19,00"},
                                                                     {"Storno", "-1,00", "10,00", "19,00"},
                                                                     {"Rest", "1,00", "1,19", "19,00"}}
                                             << false << false << "EUR"
                                             << "19:1.00/0.19"
                                             << "1*8.40=8.40 S19 | -1*8.40=-8.40 S19 | 1*1.00=1.00 S19"
                                             << "1.19"
                                             << "0.00";
    // Net mode: 8 × 120.00 = 960.00, 19 % of that is 182.40, payable 1142.40. The currency code
    // CHF is expected unchanged in the file.
    QTest::newRow("CHF netto") << std::vector<Eingabe>{{"Beratung", "8,00", "120,00", "19,00"}} << true
                               << false << "CHF"
                               << "19:960.00/182.40"
                               << "8*120.00=960.00 S19"
                               << "1142.40"
                               << "0.00";
    // § 19: no tax, one breakdown E at 0 with the special sentence; lines need no rate.
    QTest::newRow("Regelung (§ 19)") << std::vector<Eingabe>{{"Gartenpflege", "3,00", "25,00", ""},
                                                             {"Pflanzen", "2,00", "7,50", "7,00"}}
                                     << false << true << "EUR"
                                     << "0:90.00/0.00"
                                     << "3*25.00=75.00 E0 | 2*7.50=15.00 E0"
                                     << "90.00"
                                     << "0.00";
    // 9,99 gross: St 1,595 → printed tax 1,60 and net 8,39, but 8,39 × 19 % = 1,59. The e-invoice
    // carries the printed figures; the official checks allow the cent.
    QTest::newRow("brutto, gedruckte Steuer einen Cent über Satz")
        << std::vector<Eingabe>{{"Kleinteil", "1,00", "9,99", "19,00"}} << false << false << "EUR"
        << "19:8.39/1.60"
        << "1*8.39=8.39 S19"
        << "9.99"
        << "0.01";
}

void TestERechnung::summenregeln() {
    XMLLINT_NOETIG();
    QFETCH(std::vector<Eingabe>, eingaben);
    QFETCH(bool, netto);
    QFETCH(bool, regelung);
    QFETCH(QString, waehrung);
    QFETCH(QString, zahlbar);
    // The row's currency text goes to beleg; "€" has to come out as EUR in the XML, as mapped
    // further below.
    const Beleg b = beleg(eingaben, netto, waehrung);
    // Checked before any XML is made: the receipt's own printed total must already equal the
    // expected amount. The later comparison then shows that the e-invoice carries exactly that
    // figure.
    QCOMPARE(b.summen.betrag.punktText(2), zahlbar); // the printed amount payable
    Firmendaten f = verkaeufer();
    // Only the § 19 row sets regelung; every other row keeps the default flag from verkaeufer().
    f.regelung = regelung;
    ERechnungsPruefung p;
    const std::optional<ERechnung> r = erechnungErstellen(b, f, kaeufer(), &p);
    QVERIFY2(r, qPrintable(p.meldung()));
    QTemporaryDir dir;
    const Dateien d = alleSchreiben(dir, *r);
    for (const auto& [datei, syntax] :
         {std::pair{d.cii, cii()}, std::pair{d.ubl, ubl()}, std::pair{d.zugferd, cii()}}) {
        const Rueckgelesen g = lesenUndPruefen(datei, syntax);
        QVERIFY2(g.verstoesse.isEmpty(),
                 qPrintable(syntax.name + QStringLiteral(": ") + g.verstoesse.join(QStringLiteral("\n"))));
        // Line order follows the sheet, with text rows dropped, so the joined string lists priced
        // lines in input order.
        QTEST(g.saetze.join(QStringLiteral(" | ")), "saetze");
        QTEST(g.zeilen.join(QStringLiteral(" | ")), "zeilen");
        QTEST(g.zahlbar, "zahlbar");
        // One difference per breakdown, in the same order as saetze.
        QTEST(g.steuerAbstaende.join(QStringLiteral(" | ")), "steuerAbstand");
        // "€" is the only alias; any other currency text is expected verbatim as the code.
        const QString code = waehrung == QStringLiteral("€") ? QStringLiteral("EUR") : waehrung;
        // The element name differs by syntax. syntax.name is "CII" for the zugferd file too, since
        // that file is checked with cii().
        QCOMPARE(xpathText(datei, syntax.name == QStringLiteral("CII")
                                      ? QStringLiteral("//InvoiceCurrencyCode")
                                      : QStringLiteral("//DocumentCurrencyCode")),
                 code);
    }
}

void TestERechnung::zufallsrechnungen() {
    XMLLINT_NOETIG();
    // Many shapes the table does not list: every sum rule holds and the amount payable is the
    // printed one, in both modes and syntaxes.
    QRandomGenerator zufall(1716);
    // Rates in the sheet's comma notation; zero is among them, so exempt-rate lines mix with taxed
    // ones.
    const QStringList saetze{"19,00", "7,00", "0,00", "5,50", "16,00"};
    // bounded(1, hoechstCent) yields 1 to hoechstCent − 1 cents and never zero. With vorzeichen
    // set, a draw of 0 from bounded(5), about one case in five, negates it. For 2000 the quantity
    // lies between 0.01 and 19.99, or the negative range.
    auto zweiStellen = [&](int hoechstCent, bool vorzeichen) {
        int cent = zufall.bounded(1, hoechstCent);
        if (vorzeichen && zufall.bounded(5) == 0) cent = -cent;
        return text(Bruch{cent, 100}, 2);
    };
    QTemporaryDir dir;
    for (int lauf = 0; lauf < 24; ++lauf) {
        std::vector<Eingabe> eingaben;
        // One to seven priced rows, each preceded by a text row when bounded(6) draws 0.
        const int zeilen = zufall.bounded(1, 8);
        for (int i = 0; i < zeilen; ++i) {
            if (zufall.bounded(6) == 0) eingaben.push_back({QStringLiteral("Text %1").arg(i), "", "", ""});
            // Quantity and price may both be negative, so every sign combination of line amounts
            // occurs.
            eingaben.push_back({QStringLiteral("Position %1").arg(i), zweiStellen(2000, true),
                                zweiStellen(100000, true), saetze[zufall.bounded(saetze.size())]});
        }
        // The price mode is drawn once per run and applies to all rows of that receipt.
        const bool netto = zufall.bounded(2) == 1;
        const Beleg b = beleg(eingaben, netto);
        ERechnungsPruefung p;
        const std::optional<ERechnung> r = erechnungErstellen(b, verkaeufer(), kaeufer(), &p);
        QVERIFY2(r, qPrintable(p.meldung()));
        // Each run overwrites the same two files, and no EN 16931 profile file is written here.
        const QString cii = schreiben(dir, QStringLiteral("z.xml"), ciiSchreiben(*r));
        const QString ubl = schreiben(dir, QStringLiteral("z-ubl.xml"), ublSchreiben(*r));
        // The local QString variables cii and ubl shadow the free functions, so ::cii() and
        // ::ubl() name the global ones explicitly.
        for (const auto& [datei, syntax] : {std::pair{cii, ::cii()}, std::pair{ubl, ::ubl()}}) {
            const Rueckgelesen g = lesenUndPruefen(datei, syntax);
            QVERIFY2(g.verstoesse.isEmpty(),
                     qPrintable(QStringLiteral("Lauf %1 %2: ").arg(lauf).arg(syntax.name) +
                                g.verstoesse.join(QLatin1Char('\n'))));
            // The reread payable amount must equal the receipt's printed total, formatted with a
            // dot and two decimals.
            QCOMPARE(g.zahlbar, b.summen.betrag.punktText(2));
        }
    }
}

// fehlt is the complete expected list in the order the check emits it. QTEST on a QStringList
// therefore checks both the content and the order.
void TestERechnung::fehlendeAngaben_data() {
    QTest::addColumn<Aenderung>("aenderung");
    QTest::addColumn<QStringList>("fehlt");

    QTest::newRow("vollständig") << Aenderung([](Beleg&, Firmendaten&, Kaeuferangaben&) {}) << QStringList();
    QTest::newRow("Käufer ohne E-Mail, Referenz, PLZ und Ort (BR-DE-15, -8, -9)")
        << Aenderung([](Beleg&, Firmendaten&, Kaeuferangaben& k) {
               k.email.clear();
               // A reference of blanks only must count as missing, so the check looks past
               // whitespace.
               k.referenz = QStringLiteral("  ");
               k.plz.clear();
               k.ort.clear();
           })
        << QStringList{"PLZ des Käufers", "Ort des Käufers", "Käuferreferenz (Leitweg-ID)",
                       "E-Mail-Adresse des Käufers"};
    // With postcode and city cleared, the check turns to kunde[3], the line its message quotes. A
    // line that cannot be split yields one combined entry instead of two.
    QTest::newRow("PLZ und Ort nicht zu trennen") << Aenderung([](Beleg& b, Firmendaten&, Kaeuferangaben& k) {
        b.kunde[3] = QStringLiteral("Musterstadt, Rathaus");
        k.plz.clear();
        k.ort.clear();
    }) << QStringList{"PLZ und Ort des Käufers („Musterstadt, Rathaus“ lässt sich nicht trennen)"};
    QTest::newRow("Käufer ohne Namen und Land, E-Mail ungültig")
        << Aenderung([](Beleg& b, Firmendaten&, Kaeuferangaben& k) {
               // Both name lines are cleared; the single entry "Firmenname oder Name" shows that
               // either one suffices.
               b.kunde[0].clear();
               b.kunde[1].clear();
               k.land.clear();
               // An address without a dotted domain part is reported as invalid, not as missing.
               k.email = QStringLiteral("eingang@musterstadt");
           })
        << QStringList{"Firmenname oder Name des Käufers", "Ländercode des Käufers",
                       "gültige E-Mail-Adresse des Käufers"};
    QTest::newRow("Verkäufer ohne Kontakt (BR-DE-2, -5, -6, -7) und Anschrift (BR-DE-3, -4)")
        << Aenderung([](Beleg&, Firmendaten& f, Kaeuferangaben&) {
               f.kontakt.clear();
               f.telefon.clear();
               f.email.clear();
               f.plz.clear();
               f.ort.clear();
               // Firma is cleared last but still heads the expected list, which shows the order
               // comes from the check and not from the edits.
               f.firma.clear();
           })
        << QStringList{"Firmenname des Verkäufers",    "PLZ des Verkäufers",
                       "Ort des Verkäufers",           "Ansprechpartner des Verkäufers",
                       "Telefonnummer des Verkäufers", "E-Mail-Adresse des Verkäufers"};
    QTest::newRow("Verkäufer mit unbrauchbaren Angaben")
        << Aenderung([](Beleg&, Firmendaten& f, Kaeuferangaben&) {
               // Each field is present but unusable, so every entry reads "gültige …" rather than
               // plain missing.
               f.telefon = QStringLiteral("folgt");
               f.land = QStringLiteral("Deutschland");
               // A VAT ID of digits only lacks the country prefix the check requires.
               f.ustid = QStringLiteral("123456789");
               f.iban = QStringLiteral("DE89 3704 0044 0532 0130 01");
           })
        << QStringList{"gültiger Ländercode des Verkäufers (z. B. DE)",
                       "gültige Telefonnummer des Verkäufers",
                       "gültige USt-IdNr. des Verkäufers (mit Ländercode, z. B. DE123456789)",
                       "gültige IBAN des Verkäufers"};
    // Either identifier suffices, so only one combined entry appears when both are empty.
    QTest::newRow("ohne USt-IdNr. und Steuernummer (BR-DE-16), ohne IBAN (BR-DE-23)")
        << Aenderung([](Beleg&, Firmendaten& f, Kaeuferangaben&) {
               f.ustid.clear();
               f.steuerNr.clear();
               f.iban.clear();
           })
        << QStringList{"USt-IdNr. oder Steuernummer des Verkäufers", "IBAN des Verkäufers"};
    QTest::newRow("fälliger Betrag ohne Zahlungsbedingungen")
        << Aenderung([](Beleg&, Firmendaten& f, Kaeuferangaben&) {
               f.zahlungsziel.clear();
               // A day count of 0 counts as no term; the next row shows the day count alone is
               // enough when the text is empty.
               f.zahlungsfristTage = 0;
           })
        << QStringList{"Zahlungsbedingungen (Zahlungsziel oder Zahlungsfrist in Tagen)"};
    QTest::newRow("Frist genügt ohne Text")
        << Aenderung([](Beleg&, Firmendaten& f, Kaeuferangaben&) { f.zahlungsziel.clear(); })
        << QStringList();
    QTest::newRow("Regelung ohne Sondertext (BR-E-10)")
        << Aenderung([](Beleg&, Firmendaten& f, Kaeuferangaben&) {
               // In small-business mode a blank special text is reported, because it serves as the
               // exemption reason. Clearing ustid adds no entry, so a VAT ID is not demanded in
               // this mode.
               f.regelung = true;
               f.sondertext = QStringLiteral(" ");
               f.ustid.clear();
           })
        << QStringList{"Sondertext als Grund der Steuerbefreiung"};
    QTest::newRow("Positionen ohne Satz, Bezeichnung und Anzahl")
        << Aenderung([](Beleg& b, Firmendaten&, Kaeuferangaben&) {
               // Positions are counted among priced rows only. zeilen[2] is the third sheet row
               // but is reported as Position 2, because the text row at index 1 is skipped.
               b.zeilen[0].zellen[spalte::MWST].clear();
               b.zeilen[2].zellen[spalte::Bezeichnung].clear();
               // A quantity that is not a number is reported as invalid, not as missing.
               b.zeilen[2].zellen[spalte::Anzahl] = QStringLiteral("zwei");
           })
        << QStringList{"Steuersatz der Position 1", "Bezeichnung der Position 2",
                       "gültige Anzahl der Position 2"};
    QTest::newRow("Rechnung ohne Nummer, Datum und Positionen")
        << Aenderung([](Beleg& b, Firmendaten&, Kaeuferangaben&) {
               b.nummer.clear();
               // A date with a day the month does not have fails the TT.MM.JJJJ check even though
               // its shape fits.
               b.datum = QStringLiteral("31.02.2025");
               // Clearing both the rows and the rate sums leaves no priced position at all.
               b.zeilen.clear();
               b.saetze.clear();
           })
        << QStringList{"Rechnungsnummer", "gültiges Rechnungsdatum (TT.MM.JJJJ)",
                       "mindestens eine Position mit Preis"};
}

void TestERechnung::fehlendeAngaben() {
    QFETCH(Aenderung, aenderung);
    // The default receipt has two priced rows around one text row, which the row-index edits in
    // the table rely on.
    Beleg b = beleg(
        {{"Montage", "6,00", "65,00", "19,00"}, {"Text", "", "", ""}, {"Fachbuch", "2,00", "24,50", "7,00"}},
        false);
    Firmendaten f = verkaeufer();
    Kaeuferangaben k = kaeufer();
    aenderung(b, f, k);
    // erechnungPruefen only checks and builds nothing. abgelehnt must stay empty because every row
    // here makes the receipt incomplete, not unusable.
    const ERechnungsPruefung p = erechnungPruefen(b, f, k);
    QCOMPARE(p.abgelehnt, QString());
    QTEST(p.fehlt, "fehlt");
}

// Shows that erechnungErstellen and erechnungPruefen report the same findings in the same wording.
void TestERechnung::meldungVorDemSchreiben() {
    const Beleg b = beleg({{"Montage", "6,00", "65,00", "19,00"}}, true);
    Kaeuferangaben k = kaeufer();
    k.email.clear();
    ERechnungsPruefung p;
    // Creation runs the check and fills p; the message puts a fixed lead-in before the items and
    // ends with a period.
    QVERIFY(!erechnungErstellen(b, verkaeufer(), k, &p));
    QCOMPARE(p.meldung(), QStringLiteral("Für die E-Rechnung fehlt: E-Mail-Adresse des Käufers."));
    // k keeps the cleared e-mail from above, so the second check reports two items joined by a
    // comma, postcode first.
    k.plz.clear();
    QCOMPARE(erechnungPruefen(b, verkaeufer(), k).meldung(),
             QStringLiteral("Für die E-Rechnung fehlt: PLZ des Käufers, E-Mail-Adresse des Käufers."));
}

// Each row makes the receipt unfit as a whole. The expected text is the complete refusal, which
// goes to abgelehnt rather than fehlt.
void TestERechnung::abgelehnt_data() {
    QTest::addColumn<Aenderung>("aenderung");
    QTest::addColumn<QString>("meldung");

    QTest::newRow("Angebot") << Aenderung([](Beleg& b, Firmendaten&, Kaeuferangaben&) {
        b.art = Belegart::Angebot;
    }) << "Ein Angebot ist keine Rechnung: Für Angebote wird keine E-Rechnung erstellt.";
    QTest::newRow("Währung")
        << Aenderung([](Beleg& b, Firmendaten&, Kaeuferangaben&) { b.waehrung = QStringLiteral("Taler"); })
        << "Die Währung „Taler“ kann eine E-Rechnung nicht angeben. Möglich sind EUR (auch „€“) und "
           "CHF.";
    QTest::newRow("Schweiz") << Aenderung([](Beleg& b, Firmendaten&, Kaeuferangaben&) {
        // Only the locale changes; the refusal comes from the Swiss receipt being computed without
        // VAT.
        b.gebiet = Gebietsschema::schweiz();
    })
                             << "Schweizer Belege werden ohne Umsatzsteuer berechnet; eine E-Rechnung "
                                "braucht für jede Position die "
                                "Steuer. Für diesen Beleg wird keine E-Rechnung erstellt.";
    // A text row that kept the Gesamt of its former price still counts in the printed total.
    QTest::newRow("Betrag nicht aus den Positionen")
        << Aenderung([](Beleg& b, Firmendaten&, Kaeuferangaben&) {
               // The base receipt is 2 × 10.00 gross = 20.00. Adding 10.00 to gesamt and betrag
               // gives 30.00, while positions and taxes still add to 20.00.
               b.summen.gesamt += Geld::ausCent(1000);
               b.summen.betrag = b.summen.gesamt;
           })
        << "Die Zahlen des Belegs passen nicht zusammen: der Rechnungsbetrag 30,00 ist nicht die Summe der "
           "Positionen und Steuern (20,00). Bitte den Beleg neu berechnen lassen und speichern.";
    // Net lines of 1,50 × 3,33: each Gesamt 5,00 but St 0,949 (19 % of 4,995), so the printed tax
    // of 1100 lines is 1043,90 where 19 % of the net 5500,00 is 1045,00.
    QTest::newRow("Steuer weicht mehr als 1,00 ab")
        << Aenderung([](Beleg& b, Firmendaten&, Kaeuferangaben&) {
               // Replaces the whole receipt. The difference is 1045.00 − 1043.90 = 1.10, which is
               // above the allowed limit.
               b = beleg(std::vector<Eingabe>(1100, {"Kabel", "1,50", "3,33", "19,00"}), true);
           })
        << "Die Steuer zu 19 % (1043,90) ist die Summe der Steuern der Positionen und weicht um mehr als "
           "1,00 "
           "von 19 % des Nettobetrags (1045,00) ab; eine solche E-Rechnung wird bei der Prüfung abgewiesen. "
           "Bitte die Positionen auf mehrere Rechnungen verteilen.";
    // Gross lines of 1,50 × 0,99 = 1,485 (Gesamt 1,49, St 0,237): 930 of them print a tax of 220,41
    // on a net of 1165,29, whose 19 % are 221,41. The official checks allow strictly less than 1,00.
    QTest::newRow("Steuer weicht genau 1,00 ab")
        << Aenderung([](Beleg& b, Firmendaten&, Kaeuferangaben&) {
               // Here 221.41 − 220.41 = 1.00 exactly, yet it is still refused, because the limit
               // is strictly below 1.00.
               b = beleg(std::vector<Eingabe>(930, {"Klemme", "1,50", "0,99", "19,00"}), false);
           })
        << "Die Steuer zu 19 % (220,41) ist die Summe der Steuern der Positionen und weicht um mehr als "
           "1,00 "
           "von 19 % des Nettobetrags (221,41) ab; eine solche E-Rechnung wird bei der Prüfung abgewiesen. "
           "Bitte die Positionen auf mehrere Rechnungen verteilen.";
    // Clearing the Gesamt cell of the only line leaves the 19 % sums without a line to match, so
    // both faults appear in one message.
    QTest::newRow("Position nicht berechnet")
        << Aenderung(
               [](Beleg& b, Firmendaten&, Kaeuferangaben&) { b.zeilen[0].zellen[spalte::Gesamt].clear(); })
        << "Die Zahlen des Belegs passen nicht zusammen: Position 1 ist nicht berechnet; die Summen zu 19 % "
           "stimmen nicht mit den Positionen überein. Bitte den Beleg neu berechnen lassen und speichern.";
}

void TestERechnung::abgelehnt() {
    QFETCH(Aenderung, aenderung);
    Beleg b = beleg({{"Beratung", "2,00", "10,00", "19,00"}}, false);
    Firmendaten f = verkaeufer();
    Kaeuferangaben k = kaeufer();
    aenderung(b, f, k);
    ERechnungsPruefung p;
    // Creation must fail. The refusal text lands in abgelehnt and is compared in full with the
    // row.
    QVERIFY(!erechnungErstellen(b, f, k, &p));
    QTEST(p.abgelehnt, "meldung");
}

void TestERechnung::kopfUndParteien() {
    XMLLINT_NOETIG();
    const Beleg b =
        beleg({{"Beratung", "2,00", "10,00", "19,00"}, {"Termin nach Absprache", "", "", ""}}, false);
    // No Pruefung pointer is passed; the call still works and only the optional result is used.
    const std::optional<ERechnung> r = erechnungErstellen(b, verkaeufer(), kaeufer());
    QVERIFY(r);
    QTemporaryDir dir;
    const Dateien d = alleSchreiben(dir, *r);
    // One entry per value: the CII path, the UBL path and the expected text, or "" for an element
    // that must be absent.
    struct Erwartet {
        const char* pfadCii;
        const char* pfadUbl;
        const char* wert;
    };
    // With the VAT ID present, the seller ID element is expected absent; nurSteuernummer covers
    // the case where the tax number takes that place.
    const Erwartet erwartet[] = {
        {"//GuidelineSpecifiedDocumentContextParameter/ID", "/Invoice/CustomizationID",
         "urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0"},
        {"//BusinessProcessSpecifiedDocumentContextParameter/ID", "/Invoice/ProfileID",
         "urn:fdc:peppol.eu:2017:poacc:billing:01:1.0"},
        {"/CrossIndustryInvoice/ExchangedDocument/ID", "/Invoice/ID", "RE-2025-0147"},
        {"//ExchangedDocument/TypeCode", "/Invoice/InvoiceTypeCode", "380"},
        {"//IncludedNote/Content", "/Invoice/Note", "Termin nach Absprache"},
        {"//BuyerReference", "/Invoice/BuyerReference", "04011000-12345-03"},
        {"//SellerTradeParty/Name", "//AccountingSupplierParty//RegistrationName",
         "Tischlerei Beispiel GmbH"},
        {"//SellerTradeParty/ID", "//AccountingSupplierParty//PartyIdentification/ID", ""},
        {"//SellerTradeParty//PersonName", "//AccountingSupplierParty//Contact/Name", "Anna Beispiel"},
        {"//SellerTradeParty//CompleteNumber", "//AccountingSupplierParty//Telephone", "+49 30 1234567"},
        {"//SellerTradeParty//EmailURIUniversalCommunication/URIID",
         "//AccountingSupplierParty//ElectronicMail", "rechnung@tischlerei-beispiel.example"},
        {"//SellerTradeParty/URIUniversalCommunication/URIID[@schemeID='EM']",
         "//AccountingSupplierParty//EndpointID[@schemeID='EM']", "rechnung@tischlerei-beispiel.example"},
        {"//SellerTradeParty//PostcodeCode", "//AccountingSupplierParty//PostalZone", "10115"},
        {"//SellerTradeParty//CityName", "//AccountingSupplierParty//CityName", "Berlin"},
        {"//SellerTradeParty//CountryID", "//AccountingSupplierParty//IdentificationCode", "DE"},
        {"//SpecifiedTaxRegistration/ID[@schemeID='VA']", "//PartyTaxScheme[TaxScheme/ID='VAT']/CompanyID",
         "DE123456789"},
        {"//SpecifiedTaxRegistration/ID[@schemeID='FC']", "//PartyTaxScheme[TaxScheme/ID='FC']/CompanyID",
         "30/123/45678"},
        {"//BuyerTradeParty/ID", "//AccountingCustomerParty//PartyIdentification/ID", "K-17"},
        {"//BuyerTradeParty/Name", "//AccountingCustomerParty//RegistrationName",
         "Stadtverwaltung Musterstadt"},
        {"//BuyerTradeParty//PersonName", "//AccountingCustomerParty//Contact/Name", "Frau Muster"},
        {"//BuyerTradeParty//LineOne", "//AccountingCustomerParty//StreetName", "Rathausplatz 1"},
        {"//BuyerTradeParty//LineTwo", "//AccountingCustomerParty//AdditionalStreetName", "Amt für Finanzen"},
        {"//BuyerTradeParty//PostcodeCode", "//AccountingCustomerParty//PostalZone", "12345"},
        {"//BuyerTradeParty//CityName", "//AccountingCustomerParty//CityName", "Musterstadt"},
        {"//BuyerTradeParty/URIUniversalCommunication/URIID[@schemeID='EM']",
         "//AccountingCustomerParty//EndpointID[@schemeID='EM']", "eingangsrechnungen@musterstadt.example"},
        {"//SpecifiedTradeSettlementPaymentMeans/TypeCode", "//PaymentMeans/PaymentMeansCode", "58"},
        {"//IBANID", "//PayeeFinancialAccount/ID", "DE89370400440532013000"},
        {"//AccountName", "//PayeeFinancialAccount/Name", "Tischlerei Beispiel GmbH"},
        {"//BICID", "//FinancialInstitutionBranch/ID", "COBADEFFXXX"},
        {"//PaymentReference", "//PaymentMeans/PaymentID", "RE-2025-0147"},
        {"//SpecifiedTradePaymentTerms/Description", "//PaymentTerms/Note",
         "Zahlbar innerhalb von 14 Tagen ohne Abzug."},
    };
    // The root elements carry the prefixes rsm and ubl, so the writers declare these exact
    // prefixes.
    QCOMPARE(xpathText(d.cii, QStringLiteral("name(/*)")), QStringLiteral("rsm:CrossIndustryInvoice"));
    QCOMPARE(xpathText(d.ubl, QStringLiteral("name(/*)")), QStringLiteral("ubl:Invoice"));
    // Each value exactly once; "" means the element is left out.
    for (const Erwartet& e : erwartet) {
        // xpath returns every matching text node. An empty expectation demands no node at all, and
        // a single value demands exactly one, so any duplicate fails the comparison.
        const QStringList wert = *e.wert ? QStringList{QString::fromUtf8(e.wert)} : QStringList();
        // Appending /text() makes the query return node contents rather than whole elements.
        QCOMPARE(xpath(d.cii, QLatin1String(e.pfadCii) + QStringLiteral("/text()")), wert);
        QCOMPARE(xpath(d.ubl, QLatin1String(e.pfadUbl) + QStringLiteral("/text()")), wert);
    }
    // Dates: CII CCYYMMDD with format 102, UBL YYYY-MM-DD; due 14 days after 15.12.2025.
    QCOMPARE(xpathText(d.cii, QStringLiteral("//IssueDateTime/DateTimeString[@format='102']")),
             QStringLiteral("20251215"));
    // The due date is fourteen days after the issue date, matching the payment-terms text of the
    // default seller.
    QCOMPARE(xpathText(d.cii, QStringLiteral("//DueDateDateTime/DateTimeString[@format='102']")),
             QStringLiteral("20251229"));
    QCOMPARE(
        xpathText(d.cii, QStringLiteral("//ActualDeliverySupplyChainEvent//DateTimeString[@format='102']")),
        QStringLiteral("20251215"));
    QCOMPARE(xpathText(d.ubl, QStringLiteral("/Invoice/IssueDate")), QStringLiteral("2025-12-15"));
    QCOMPARE(xpathText(d.ubl, QStringLiteral("/Invoice/DueDate")), QStringLiteral("2025-12-29"));
    QCOMPARE(xpathText(d.ubl, QStringLiteral("//Delivery/ActualDeliveryDate")), QStringLiteral("2025-12-15"));
    // A query on an attribute returns the attribute as name="value", so name and quotes belong to
    // the expected text. value(0) takes the first match and trimmed drops surrounding blanks.
    QCOMPARE(xpath(d.cii, QStringLiteral("//BilledQuantity/@unitCode")).value(0).trimmed(),
             QStringLiteral("unitCode=\"C62\""));
    QCOMPARE(xpath(d.ubl, QStringLiteral("//InvoicedQuantity/@unitCode")).value(0).trimmed(),
             QStringLiteral("unitCode=\"C62\""));
}

// text is the seller's printed service-date text. lieferung is the expected delivery date in ISO
// form, zeitraum is "start/end" or empty, and bemerkungen are the expected notes.
void TestERechnung::leistungsdatum_data() {
    QTest::addColumn<bool>("drucken");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lieferung");
    QTest::addColumn<QString>("zeitraum");
    QTest::addColumn<QStringList>("bemerkungen");

    // When the text is not printed it is ignored, and the delivery date equals that of the default
    // "Vorgabe" row.
    QTest::newRow("nicht gedruckt") << false << "Leistung am 01.12.2025"
                                    << "2025-12-15"
                                    << "" << QStringList();
    QTest::newRow("Vorgabe") << true << "Leistungsdatum entspricht Rechnungsdatum"
                             << "2025-12-15"
                             << "" << QStringList();
    // A single-digit day is accepted and yields that date as delivery.
    QTest::newRow("ein Datum") << true << "Leistungsdatum: 1.12.2025"
                               << "2025-12-01"
                               << "" << QStringList();
    // For a period the delivery date is expected as the period's end, and the period itself is
    // written as well.
    QTest::newRow("Zeitraum") << true << "Leistungszeitraum 01.11.2025 bis 30.11.2025"
                              << "2025-11-30"
                              << "2025-11-01/2025-11-30" << QStringList();
    // Text with no date becomes a note, and the delivery date stays at its default.
    QTest::newRow("ohne Datum wird Bemerkung") << true << "Leistung im November"
                                               << "2025-12-15"
                                               << "" << QStringList{"Leistung im November"};
}

void TestERechnung::leistungsdatum() {
    XMLLINT_NOETIG();
    QFETCH(bool, drucken);
    QFETCH(QString, text);
    QFETCH(QString, zeitraum);
    Firmendaten f = verkaeufer();
    f.leistungsdatumDrucken = drucken;
    f.leistungsdatum = text;
    const std::optional<ERechnung> r =
        erechnungErstellen(beleg({{"Beratung", "2,00", "10,00", "19,00"}}, false), f, kaeufer());
    QVERIFY(r);
    QTemporaryDir dir;
    const Dateien d = alleSchreiben(dir, *r);
    // Only schema checks are done here; sums and rules are covered elsewhere.
    QVERIFY(schemaFehler(d.cii, cii().schema).isEmpty());
    QVERIFY(schemaFehler(d.ubl, ubl().schema).isEmpty());
    QTEST(xpathText(d.ubl, QStringLiteral("//Delivery/ActualDeliveryDate")), "lieferung");
    // The CII date is parsed from yyyyMMdd into ISO form so that one column serves both syntaxes.
    QTEST(QDate::fromString(
              xpathText(d.cii, QStringLiteral("//ActualDeliverySupplyChainEvent//DateTimeString")),
              QStringLiteral("yyyyMMdd"))
              .toString(Qt::ISODate),
          "lieferung");
    const QString ublZeitraum = xpathText(d.ubl, QStringLiteral("//InvoicePeriod/StartDate")) +
                                QLatin1Char('/') +
                                xpathText(d.ubl, QStringLiteral("//InvoicePeriod/EndDate"));
    // Without a period both lookups give empty text and the joined string is "/", which is mapped
    // to empty before comparing.
    QCOMPARE(ublZeitraum == QStringLiteral("/") ? QString() : ublZeitraum, zeitraum);
    const QString ciiZeitraum =
        xpathText(d.cii, QStringLiteral("//BillingSpecifiedPeriod/StartDateTime/DateTimeString")) +
        QLatin1Char('/') +
        xpathText(d.cii, QStringLiteral("//BillingSpecifiedPeriod/EndDateTime/DateTimeString"));
    // CII dates have no separators, so the dashes are removed from the column before comparing;
    // "/" stands for no period.
    QCOMPARE(ciiZeitraum,
             zeitraum.isEmpty() ? QStringLiteral("/") : QString(zeitraum).remove(QLatin1Char('-')));
    // Rows whose date was understood expect no notes at all, so the service-date text is not also
    // copied into a note.
    QTEST(xpath(d.ubl, QStringLiteral("/Invoice/Note/text()")), "bemerkungen");
    QTEST(xpath(d.cii, QStringLiteral("//IncludedNote/Content/text()")), "bemerkungen");
}

void TestERechnung::nurSteuernummer() {
    XMLLINT_NOETIG();
    // Without a VAT ID the tax number also identifies the seller (BR-CO-26 wants BT-29, -30 or -31).
    Firmendaten f = verkaeufer();
    // Clearing the VAT ID leaves only the tax number from the defaults as an identifier.
    f.ustid.clear();
    const std::optional<ERechnung> r =
        erechnungErstellen(beleg({{"Beratung", "2,00", "10,00", "19,00"}}, false), f, kaeufer());
    QVERIFY(r);
    QTemporaryDir dir;
    const Dateien d = alleSchreiben(dir, *r);
    QVERIFY(schemaFehler(d.cii, cii().schema).isEmpty());
    QVERIFY(schemaFehler(d.ubl, ubl().schema).isEmpty());
    // The tax number moves into the seller ID element, and the VAT-scheme registration must vanish
    // in both syntaxes.
    QCOMPARE(xpathText(d.cii, QStringLiteral("//SellerTradeParty/ID")), QStringLiteral("30/123/45678"));
    QCOMPARE(xpath(d.cii, QStringLiteral("//SpecifiedTaxRegistration/ID[@schemeID='VA']/text()")),
             QStringList());
    QCOMPARE(xpathText(d.ubl, QStringLiteral("//AccountingSupplierParty//PartyIdentification/ID")),
             QStringLiteral("30/123/45678"));
    QCOMPARE(xpath(d.ubl, QStringLiteral("//PartyTaxScheme[TaxScheme/ID='VAT']/CompanyID/text()")),
             QStringList());
}

void TestERechnung::zugferdProfil() {
    XMLLINT_NOETIG();
    const std::optional<ERechnung> r =
        erechnungErstellen(beleg({{"Beratung", "2,00", "10,00", "19,00"}}, true), verkaeufer(), kaeufer());
    QVERIFY(r);
    QTemporaryDir dir;
    const Dateien d = alleSchreiben(dir, *r);
    // The EN 16931 profile carries the guideline ID without the suffix that kopfUndParteien
    // expects in the default CII file, and it has no business-process element.
    QCOMPARE(xpath(d.zugferd, QStringLiteral("//GuidelineSpecifiedDocumentContextParameter/ID/text()")),
             QStringList{"urn:cen.eu:en16931:2017"});
    QCOMPARE(xpath(d.zugferd, QStringLiteral("//BusinessProcessSpecifiedDocumentContextParameter")),
             QStringList());
    // The profile file still has to pass the same CII schema as the default file.
    QVERIFY(schemaFehler(d.zugferd, cii().schema).isEmpty());
}

void TestERechnung::texteAusDemBlatt() {
    XMLLINT_NOETIG();
    // Cell and customer texts are the user's: markup characters are escaped, characters XML cannot
    // carry become blanks, and the result still passes the schema.
    Beleg b = beleg({{QStringLiteral("Schrank <Eiche> & \"Buche\"\x01"), "1,00", "100,00", "19,00"},
                     {QStringLiteral("Hinweis\tmit ]]> Ende"), "", "", ""}},
                    false);
    // kunde[0] feeds the buyer name, so customer text goes through the same escaping as cell text.
    b.kunde[0] = QStringLiteral("Müller & Söhne <GmbH>");
    const std::optional<ERechnung> r = erechnungErstellen(b, verkaeufer(), kaeufer());
    QVERIFY(r);
    QTemporaryDir dir;
    const Dateien d = alleSchreiben(dir, *r);
    for (const auto& [datei, syntax] : {std::pair{d.cii, cii()}, std::pair{d.ubl, ubl()}}) {
        const Rueckgelesen g = lesenUndPruefen(datei, syntax);
        QVERIFY2(g.verstoesse.isEmpty(), qPrintable(g.verstoesse.join(QLatin1Char('\n'))));
    }
    QCOMPARE(xpathText(d.cii, QStringLiteral("//SpecifiedTradeProduct/Name")),
             QStringLiteral("Schrank <Eiche> & \"Buche\""));
    // Both syntaxes give back the markup characters literally, and nothing remains where the
    // control character stood.
    QCOMPARE(xpathText(d.ubl, QStringLiteral("//Item/Name")), QStringLiteral("Schrank <Eiche> & \"Buche\""));
    // The tab reads back as one blank, and "]]>" survives literally, which a plain CDATA section
    // could not hold.
    QCOMPARE(xpathText(d.ubl, QStringLiteral("/Invoice/Note")), QStringLiteral("Hinweis mit ]]> Ende"));
    QCOMPARE(xpathText(d.cii, QStringLiteral("//BuyerTradeParty/Name")),
             QStringLiteral("Müller & Söhne <GmbH>"));
}

void TestERechnung::skontoInDenZahlungsbedingungen() {
    XMLLINT_NOETIG();
    // The payment terms carry the cash discount as XRechnung writes it: the seller's text, then one
    // line per discount ended by a line break; the due date stays BT-9. A customer's own terms
    // from Kunden.ini win.
    Firmendaten f = verkaeufer();
    // The seller grants 2 % for payment within 10 days; the customer pass below overrides only the
    // percentage and the payment term.
    f.bedingungen.skontoProzent = Geld::ausGanz(2);
    f.bedingungen.skontoTage = 10;
    Kaeuferangaben k = kaeufer();
    const Beleg b = beleg({{"Beratung", "2,00", "10,00", "19,00"}}, false);
    // First pass: no customer overrides, so the seller's 2 % applies and the due date falls 14
    // days after issue. Second pass: the customer's 30 days and 3,5 % apply, so the line shows
    // 3.50 while the discount days stay at the seller's 10.
    for (const auto& [kundenfrist, kundenprozent, zeile, faellig] :
         {std::tuple{"", "", "#SKONTO#TAGE=10#PROZENT=2.00#", "2025-12-29"},
          std::tuple{"30", "3,5", "#SKONTO#TAGE=10#PROZENT=3.50#", "2026-01-14"}}) {
        // Empty strings stand for no customer override, so the seller's values apply in the first
        // pass.
        k.zahlungsfrist = QString::fromUtf8(kundenfrist);
        k.skontoProzent = QString::fromUtf8(kundenprozent);
        ERechnungsPruefung pruefung;
        const std::optional<ERechnung> r = erechnungErstellen(b, f, k, &pruefung);
        QVERIFY2(r, qPrintable(pruefung.meldung()));
        // The seller's sentence, then the discount line, each ended by a line break, so the whole
        // text ends with a line break.
        QCOMPARE(r->zahlungsbedingungen,
                 QStringLiteral("Zahlbar innerhalb von 14 Tagen ohne Abzug.\n") + QString::fromUtf8(zeile) + "\n");
        QTemporaryDir dir;
        const Dateien d = alleSchreiben(dir, *r);
        QCOMPARE(schemaFehler(d.cii, cii().schema), QString());
        QCOMPARE(schemaFehler(d.ubl, ubl().schema), QString());
        for (const QString& datei : {d.cii, d.ubl}) {
            const QString pfad = datei == d.cii ? QStringLiteral("//SpecifiedTradePaymentTerms/Description")
                                                : QStringLiteral("//PaymentTerms/Note");
            // Exactly one terms element, so the discount is part of one text and not a separate
            // term.
            QCOMPARE(xpath(datei, QStringLiteral("count(") + pfad + QLatin1Char(')')), QStringList{"1"});
            QStringList zeilen = xpath(datei, pfad + QStringLiteral("/text()"));
            // The expected lines end with an empty string for the final line break.
            QCOMPARE(zeilen, (QStringList{"Zahlbar innerhalb von 14 Tagen ohne Abzug.", QString::fromUtf8(zeile), ""}));
        }
        // The due date stays in its own element in both syntaxes, apart from the terms text.
        QCOMPARE(QDate::fromString(xpathText(d.cii, QStringLiteral("//SpecifiedTradePaymentTerms/DueDateDateTime/DateTimeString")),
                                   QStringLiteral("yyyyMMdd"))
                     .toString(Qt::ISODate),
                 QString::fromUtf8(faellig));
        QCOMPARE(xpathText(d.ubl, QStringLiteral("/Invoice/DueDate")), QString::fromUtf8(faellig));
    }
    // "0" switches the discount off for the customer.
    k.skontoProzent = QStringLiteral("0");
    QVERIFY(!erechnungErstellen(b, f, k)->zahlungsbedingungen.contains(QLatin1Char('#')));
}

// QTEST_GUILESS_MAIN creates a QCoreApplication and runs every private slot of TestERechnung in
// declaration order.
QTEST_GUILESS_MAIN(TestERechnung)
#include "tst_erechnung.moc"
