// The rule table: a valid invoice of every VAT category passes without a finding, and for every rule
// one small broken variant of a valid invoice produces exactly that rule's id (a few rules can only
// be broken together with another, named in the row). The verdict, the finding lines, the German
// names of the codes, and the rule list in docs/erechnung-regeln.md.
#include "einvoice/abbildung.h"
#include "einvoice/codes.h"
#include "einvoice/pruefung.h"
#include "einvoice/rechner.h"
#include "erechnungsfall.h"
#include "testdateien.h"

#include <QSet>
#include <QTest>
#include <functional>
#include <map>

using namespace erechnungsfall;

namespace {

using Aenderung = std::function<void(ERechnung&)>;

// Tests regelnPruefen on invoices built and changed in memory, so every rule can be broken without
// writing XML. basis is a valid XRechnung; kategorie, hintergrundL, lastschrift and the allowance
// helpers derive further valid starting points, and neu recomputes breakdowns and totals so that
// only the deliberate change is wrong. verstoss_data pairs each variant with its rule id and any
// unavoidable companions, and verstoss records each id that passed in m_geprueft.
// jedeRegelHatEineVariante, declared after it, then requires every rule of regeln() to be covered;
// it relies on QTest running slots in declaration order.
Geld euro(const char* text) {
    // Takes point decimals such as "10.00"; the dereference requires text the parser accepts.
    return *Geld::ausPunktText(QString::fromLatin1(text));
}

/// Breakdowns and totals worked out anew from lines, allowances and charges; the exemption
/// reasons of each category kept.
void neu(ERechnung& r) {
    // Exemption reasons live only in the breakdowns, which steuergruppen rebuilds, so they are
    // saved per category first.
    std::map<QString, std::pair<QString, QString>> gruende;
    for (const Steueraufschluesselung& s : r.steuern)
        gruende[s.kategorie] = {s.befreiungsgrund, s.befreiungsCode};
    r.steuern = steuergruppen(r);
    for (Steueraufschluesselung& s : r.steuern) {
        // operator[] yields an empty pair for a category that had no breakdown before, so a new
        // category starts without reasons.
        std::tie(s.befreiungsgrund, s.befreiungsCode) = gruende[s.kategorie];
        if (!s.satz) s.satz = Geld(); // XRechnung wants a rate in every breakdown (BR-DE-14)
    }
    // Totals are worked out last, on the invoice with its rebuilt breakdowns.
    r.summen = summenBerechnen(r);
}

/// A valid XRechnung from the mapper: two lines at 19 % and 7 %, gross prices.
ERechnung basis() {
    const Beleg b =
        beleg({{"Montage", "6,00", "65,00", "19,00"}, {"Fachbuch", "2,00", "24,50", "7,00"}}, false);
    return *erechnungErstellen(b, verkaeufer(), kaeufer());
}

/// Every line in category `k` at a rate it allows, with what the category needs besides.
ERechnung kategorie(const QString& k) {
    ERechnung r = basis();
    // The basis invoice is returned as it is for S.
    if (k == QStringLiteral("S")) return r;
    for (Position& p : r.positionen) {
        p.kategorie = k;
        // O gets no rate at all; every other category gets rate 0.
        p.satz = k == QStringLiteral("O") ? std::nullopt : std::optional<Geld>(Geld());
    }
    // Old breakdowns are dropped so no S figures survive; neu then builds them for the new
    // category with empty reasons.
    r.steuern.clear();
    neu(r);
    // E carries a reason text but no code; Z has no entry and so keeps no reason.
    const std::map<QString, std::pair<QString, QString>> gruende{
        {QStringLiteral("E"), {QStringLiteral("Kleinunternehmer nach § 19 UStG"), {}}},
        {QStringLiteral("AE"),
         {QStringLiteral("Steuerschuldnerschaft des Leistungsempfängers"), QStringLiteral("VATEX-EU-AE")}},
        {QStringLiteral("K"),
         {QStringLiteral("Innergemeinschaftliche Lieferung"), QStringLiteral("VATEX-EU-IC")}},
        {QStringLiteral("G"), {QStringLiteral("Ausfuhrlieferung"), QStringLiteral("VATEX-EU-G")}},
        {QStringLiteral("O"), {QStringLiteral("Nicht steuerbar"), QStringLiteral("VATEX-EU-O")}}};
    if (const auto g = gruende.find(k); g != gruende.end())
        for (Steueraufschluesselung& s : r.steuern)
            std::tie(s.befreiungsgrund, s.befreiungsCode) = g->second;
    // AE and K need a buyer VAT ID.
    if (k == QStringLiteral("AE") || k == QStringLiteral("K"))
        r.kaeufer.ustid = QStringLiteral("ATU12345678");
    // K also needs a delivery address, given here in another country.
    if (k == QStringLiteral("K"))
        r.lieferung.anschrift = {
            QStringLiteral("Ring 1"), {}, {}, QStringLiteral("Wien"), QStringLiteral("1010"), {},
            QStringLiteral("AT")};
    // For O the seller keeps no VAT ID; the tax number moves into the seller identifiers instead.
    if (k == QStringLiteral("O")) {
        r.verkaeufer.ustid.clear();
        r.verkaeufer.kennungen = {{r.verkaeufer.steuernummer, {}}};
    }
    return r;
}

/// All lines in category L (IGIC), whose own rules are not checked: a background against which
/// the rules of one other category can be broken alone.
ERechnung hintergrundL() {
    ERechnung r = basis();
    // Only the category changes; the rates 19 and 7 of basis stay.
    for (Position& p : r.positionen)
        p.kategorie = QStringLiteral("L");
    r.steuern.clear();
    neu(r);
    return r;
}

// Reason texts are always set, so BR-33, BR-38, BR-42 and BR-44 only fire where a row clears them;
// the reason code is left empty.
AbUndZuschlag abUndZuschlag(bool zuschlag, const char* betrag, const QString& kat, std::optional<Geld> satz) {
    AbUndZuschlag a;
    a.zuschlag = zuschlag;
    a.betrag = euro(betrag);
    a.kategorie = kat;
    a.satz = satz;
    a.grund = zuschlag ? QStringLiteral("Fracht") : QStringLiteral("Rabatt");
    return a;
}

/// `r` with a document allowance or charge of its lines' first category and rate.
ERechnung mitAbUndZuschlag(ERechnung r, bool zuschlag, const char* betrag = "10.00") {
    // Category and rate come from the first line, so the allowance or charge falls into a
    // breakdown the lines already have.
    r.abUndZuschlaege.push_back(
        abUndZuschlag(zuschlag, betrag, r.positionen.front().kategorie, r.positionen.front().satz));
    // Recomputed so breakdowns and totals include the new amount; r is a copy, so the caller's
    // invoice stays unchanged.
    neu(r);
    return r;
}

/// `r` with a line allowance or charge on the first line.
ERechnung mitZeilenAbUndZuschlag(ERechnung r, bool zuschlag) {
    Position& p = r.positionen.front();
    // Line allowances and charges carry no category or rate of their own.
    p.abUndZuschlaege.push_back(abUndZuschlag(zuschlag, "10.00", {}, std::nullopt));
    // The line amount is recomputed before neu, which builds breakdowns and totals from line
    // amounts.
    p.betrag = zeilenbetrag(p);
    neu(r);
    return r;
}

/// Paid by SEPA direct debit.
ERechnung lastschrift() {
    ERechnung r = basis();
    // Code 59, which namen_data shows as SEPA-Lastschrift: credit-transfer accounts are removed
    // and mandate, creditor ID and debited account are added.
    r.zahlung.code = QStringLiteral("59");
    r.zahlung.konten.clear();
    r.zahlung.mandat = QStringLiteral("M-17");
    r.zahlung.glaeubigerId = QStringLiteral("DE98ZZZ09999999999");
    r.zahlung.belastetesKonto = QStringLiteral("DE75512108001245126199");
    return r;
}

// Stands for a finding a reader records. ort is read as UTF-8 because places such as
// "Steueraufschlüsselung 1" contain umlauts; the other texts are plain ASCII.
Lesebefund befund(Lesebefund::Art art, const char* feld, const char* ort, const char* text = "") {
    Lesebefund l;
    l.art = art;
    l.feld = QString::fromLatin1(feld);
    l.ort = QString::fromUtf8(ort);
    l.text = QString::fromLatin1(text);
    return l;
}

/// A line of 0 in category `k` (its rate 0 or none).
Position nullzeile(const QString& k, std::optional<Geld> satz = Geld()) {
    Position p;
    p.id = QStringLiteral("9");
    p.name = QStringLiteral("Hinweisposition");
    // Quantity 1 with no decimals and no price, so the line amount stays 0 and none of the totals
    // change.
    p.menge = {1, 0};
    p.einheit = QStringLiteral("C62");
    p.kategorie = k;
    p.satz = satz;
    return p;
}

void en16931(ERechnung& r) {
    // Leaves XRechnung for plain EN 16931, so the BR-DE rules no longer apply; several rows use
    // this to break an EN rule alone.
    r.spezifikation = erechnung::SpezifikationEN16931;
}

// The four flags pick positionen, ohneSteuer, steuer and mitSteuer in that order, and zahlbar
// always moves. For BR-CO-10, "0.50" with true, true, false, true raises line sum, net, gross and
// payable alike. The totals then agree with each other, and only the line sum disagrees with the
// unchanged lines.
void summenPlus(ERechnung& r, const char* betrag, bool ab106, bool ab109, bool ab110, bool ab112) {
    const Geld g = euro(betrag);
    if (ab106) *r.summen.positionen += g;
    if (ab109) *r.summen.ohneSteuer += g;
    if (ab110) *r.summen.steuer += g;
    if (ab112) *r.summen.mitSteuer += g;
    *r.summen.zahlbar += g;
}

// Duplicates collapse, so a rule firing twice still counts as one id.
QSet<QString> ids(const std::vector<Befund>& befunde) {
    QSet<QString> s;
    for (const Befund& b : befunde)
        s.insert(b.regel);
    return s;
}

// Only used in failure messages, one finding per line.
QString liste(const std::vector<Befund>& befunde) {
    QStringList t;
    for (const Befund& b : befunde)
        t << befundZeile(b);
    return t.join(QLatin1Char('\n'));
}

} // namespace

// Registering the types lets ERechnung (and the change function) be QTest data columns.
Q_DECLARE_METATYPE(Aenderung)
Q_DECLARE_METATYPE(ERechnung)

class TstRegeln : public QObject {
    Q_OBJECT

private slots:
    void gueltig_data();
    void gueltig();
    void verstoss_data();
    void verstoss();
    void jedeRegelHatEineVariante();
    void syntaxunterschiede_data();
    void syntaxunterschiede();
    void urteilUndZeilen();
    void vorDemSchreiben();
    void namen_data();
    void namen();
    void skonto();
    void dokumentation();

private:
    // Filled by verstoss only after all its checks pass, since a failing QVERIFY leaves the
    // function before the insert.
    QSet<QString> m_geprueft;
};

void TstRegeln::gueltig_data() {
    QTest::addColumn<ERechnung>("rechnung");
    for (const char* k : {"S", "Z", "E", "AE", "K", "G", "O"})
        QTest::addRow("Kategorie %s", k) << kategorie(QString::fromLatin1(k));
    // One allowance and one charge of 10.00 each, both in the first line's category and rate.
    QTest::newRow("Abschlag und Zuschlag") << mitAbUndZuschlag(mitAbUndZuschlag(basis(), false), true);
    QTest::newRow("Positionsab- und -zuschlag")
        << mitZeilenAbUndZuschlag(mitZeilenAbUndZuschlag(basis(), false), true);
    QTest::newRow("Lastschrift") << lastschrift();
    ERechnung en = basis();
    en16931(en);
    // A missing buyer reference and seller contact are accepted once the invoice is plain EN
    // 16931.
    en.kaeuferReferenz.clear();
    en.verkaeufer.kontakt = {};
    QTest::newRow("EN 16931 ohne XRechnung-Angaben") << en;
}

void TstRegeln::gueltig() {
    QFETCH(ERechnung, rechnung);
    const std::vector<Befund> b = regelnPruefen(rechnung);
    QVERIFY2(b.empty(), qPrintable(liste(b)));
    // The verdict text for an empty finding list.
    QCOMPARE(urteil(b), QStringLiteral("Formal in Ordnung"));
}

void TstRegeln::verstoss_data() {
    QTest::addColumn<ERechnung>("rechnung");
    QTest::addColumn<QString>("regel");
    QTest::addColumn<QStringList>("auch"); ///< rules that cannot be broken without this one

    using L = Lesebefund::Art;
    // r is taken by value, so shared starting invoices such as ab and zu are not changed by one
    // row's change.
    const auto row = [](const char* regel, ERechnung r, Aenderung a, QStringList auch = {}) {
        a(r);
        QTest::newRow(regel) << r << QString::fromLatin1(regel) << auch;
    };
    // b names basis, so each b() call returns a fresh valid invoice.
    const auto b = basis;

    // Mandatory terms.
    row("BR-01", b(), [](ERechnung& r) { r.spezifikation.clear(); });
    row("BR-02", b(), [](ERechnung& r) { r.nummer.clear(); });
    row("BR-03", b(), [](ERechnung& r) { r.datum = {}; });
    row("BR-04", b(), [](ERechnung& r) { r.art.clear(); });
    row("BR-05", b(), [](ERechnung& r) { r.waehrung.clear(); });
    row("BR-06", b(), [](ERechnung& r) { r.verkaeufer.name.clear(); });
    row("BR-07", b(), [](ERechnung& r) { r.kaeufer.name.clear(); });
    row("BR-08", b(), [](ERechnung& r) { r.verkaeufer.anschrift = {}; });
    row("BR-09", b(), [](ERechnung& r) { r.verkaeufer.anschrift.land.clear(); });
    row("BR-10", b(), [](ERechnung& r) { r.kaeufer.anschrift = {}; });
    row("BR-11", b(), [](ERechnung& r) { r.kaeufer.anschrift.land.clear(); });
    row("BR-12", b(), [](ERechnung& r) { r.summen.positionen.reset(); });
    row("BR-13", b(), [](ERechnung& r) { r.summen.ohneSteuer.reset(); });
    row("BR-14", b(), [](ERechnung& r) { r.summen.mitSteuer.reset(); });
    row("BR-15", b(), [](ERechnung& r) { r.summen.zahlbar.reset(); });
    row("BR-16", b(), [](ERechnung& r) {
        // The figures move into document charges, so nothing but the missing lines is wrong.
        for (const Position& p : r.positionen) {
            // Created with "0", then given the line's amount. Breakdowns and totals keep the same
            // figures while the lines disappear.
            r.abUndZuschlaege.push_back(abUndZuschlag(true, "0", p.kategorie, p.satz));
            r.abUndZuschlaege.back().betrag = p.betrag;
        }
        r.positionen.clear();
        r.summen = summenBerechnen(r);
    });
    row("BR-17", b(), [](ERechnung& r) { r.empfaenger.kennung = {QStringLiteral("ZE-1"), {}}; });
    // A complete tax representative; each of the four rows below adds it and then removes one
    // part.
    const auto vertreter = [](ERechnung& r) {
        r.vertreter = {QStringLiteral("Steuerbüro Süd"),
                       QStringLiteral("DE999999999"),
                       {QStringLiteral("Weg 2"),
                        {},
                        {},
                        QStringLiteral("Ulm"),
                        QStringLiteral("89073"),
                        {},
                        QStringLiteral("DE")}};
    };
    row("BR-18", b(), [vertreter](ERechnung& r) { vertreter(r), r.vertreter.name.clear(); });
    row("BR-19", b(), [vertreter](ERechnung& r) { vertreter(r), r.vertreter.anschrift = {}; });
    row("BR-20", b(), [vertreter](ERechnung& r) { vertreter(r), r.vertreter.anschrift.land.clear(); });
    row("BR-56", b(), [vertreter](ERechnung& r) { vertreter(r), r.vertreter.ustid.clear(); });

    // Lines.
    row("BR-21", b(), [](ERechnung& r) { r.positionen[1].id.clear(); });
    row("BR-22", b(),
        [](ERechnung& r) { r.lesebefunde.push_back(befund(L::Fehlt, "BT-129", "Position 1")); });
    row("BR-23", b(), [](ERechnung& r) { r.positionen[0].einheit.clear(); });
    row("BR-24", b(),
        [](ERechnung& r) { r.lesebefunde.push_back(befund(L::Fehlt, "BT-131", "Position 1")); });
    row("BR-25", b(), [](ERechnung& r) { r.positionen[0].name.clear(); });
    row("BR-26", b(),
        [](ERechnung& r) { r.lesebefunde.push_back(befund(L::Fehlt, "BT-146", "Position 2")); });
    // Negating both quantity and price leaves their product, and so the line amount, unchanged,
    // while the net price becomes negative.
    row("BR-27", b(), [](ERechnung& r) {
        Position& p = r.positionen[1];
        p.menge = {-p.menge.wert, p.menge.stellen};
        p.preis = {-p.preis.wert, p.preis.stellen};
    });
    // Dezimal{-100, 2} is −1.00.
    row("BR-28", b(), [](ERechnung& r) { r.positionen[0].bruttopreis = Dezimal{-100, 2}; });
    // The end date lies nine days before the start.
    row("BR-29", b(), [](ERechnung& r) { r.zeitraum = {QDate(2025, 12, 10), QDate(2025, 12, 1)}; });
    row("BR-30", b(), [](ERechnung& r) {
        r.positionen[0].zeitraum = {QDate(2025, 12, 10), QDate(2025, 12, 1)};
    });
    // A zero line without a category.
    row("BR-CO-04", b(), [](ERechnung& r) { r.positionen.push_back(nullzeile({})); });
    // An empty location marks a finding at document level.
    row("BR-CO-19", b(), [](ERechnung& r) { r.lesebefunde.push_back(befund(L::Fehlt, "BG-14", "")); });
    row("BR-CO-20", b(),
        [](ERechnung& r) { r.lesebefunde.push_back(befund(L::Fehlt, "BG-26", "Position 1")); });
    row("BR-54", b(), [](ERechnung& r) {
        // A property with a name but no value.
        r.positionen[0].eigenschaften.push_back({QStringLiteral("Farbe"), {}});
    });
    row("BR-64", b(), [](ERechnung& r) {
        // An identifier without its scheme; BR-65 does the same for a classification.
        r.positionen[0].standardKennung = {QStringLiteral("4012345000016"), {}};
    });
    row("BR-65", b(), [](ERechnung& r) {
        r.positionen[0].klassifikationen.push_back({QStringLiteral("350610"), {}});
    });

    // Allowances and charges.
    const ERechnung ab = mitAbUndZuschlag(basis(), false, "0.00");
    const ERechnung zu = mitAbUndZuschlag(basis(), true, "0.00");
    row("BR-31", ab, [](ERechnung& r) { r.lesebefunde.push_back(befund(L::Fehlt, "BT-92", "Abschlag 1")); });
    row("BR-32", ab, [](ERechnung& r) { r.abUndZuschlaege[0].kategorie.clear(); });
    row("BR-33", ab, [](ERechnung& r) { r.abUndZuschlaege[0].grund.clear(); });
    row("BR-36", zu, [](ERechnung& r) { r.lesebefunde.push_back(befund(L::Fehlt, "BT-99", "Zuschlag 1")); });
    row("BR-37", zu, [](ERechnung& r) { r.abUndZuschlaege[0].kategorie.clear(); });
    row("BR-38", zu, [](ERechnung& r) { r.abUndZuschlaege[0].grund.clear(); });
    const ERechnung zab = mitZeilenAbUndZuschlag(basis(), false);
    const ERechnung zzu = mitZeilenAbUndZuschlag(basis(), true);
    row("BR-41", zab,
        [](ERechnung& r) { r.lesebefunde.push_back(befund(L::Fehlt, "BT-136", "Position 1, Abschlag 1")); });
    row("BR-42", zab, [](ERechnung& r) { r.positionen[0].abUndZuschlaege[0].grund.clear(); });
    row("BR-43", zzu,
        [](ERechnung& r) { r.lesebefunde.push_back(befund(L::Fehlt, "BT-141", "Position 1, Zuschlag 1")); });
    row("BR-44", zzu, [](ERechnung& r) { r.positionen[0].abUndZuschlaege[0].grund.clear(); });

    // VAT breakdown and payment.
    row("BR-45", b(),
        [](ERechnung& r) { r.lesebefunde.push_back(befund(L::Fehlt, "BT-116", "Steueraufschlüsselung 1")); });
    row("BR-46", b(),
        [](ERechnung& r) { r.lesebefunde.push_back(befund(L::Fehlt, "BT-117", "Steueraufschlüsselung 1")); });
    row("BR-47", b(), [](ERechnung& r) { r.steuern[0].kategorie.clear(); });
    // Under XRechnung a missing rate would also raise BR-DE-14, so this row drops to EN 16931.
    row("BR-48", kategorie(QStringLiteral("E")), [](ERechnung& r) { en16931(r), r.steuern[0].satz.reset(); });
    row("BR-49", b(), [](ERechnung& r) { r.zahlung.code.clear(); });
    row("BR-50", b(),
        [](ERechnung& r) { r.zahlung.code = QStringLiteral("ZZZ"), r.zahlung.konten[0].iban.clear(); });
    row("BR-51", b(), [](ERechnung& r) {
        r.zahlung.code = QStringLiteral("48");
        r.zahlung.konten.clear();
        // The full card number of a test card, with the payment code changed and no transfer
        // accounts left.
        r.zahlung.kartennummer = QStringLiteral("4111111111111111");
    });
    row("BR-52", b(), [](ERechnung& r) {
        // An attachment given only by an external link, without an identifier.
        r.anhaenge.push_back({{}, {}, QStringLiteral("https://example.org/a.pdf"), {}, {}, {}});
    });
    // A tax currency without a tax total in it; BR-CL-05 sets that total so BR-53 stays silent
    // there.
    row("BR-53", b(), [](ERechnung& r) { r.steuerwaehrung = QStringLiteral("USD"); });
    // A preceding invoice with a date but no number.
    row("BR-55", b(), [](ERechnung& r) { r.vorrechnungen.push_back({{}, QDate(2025, 1, 2)}); });
    row("BR-57", b(), [](ERechnung& r) {
        // A delivery address without a country.
        r.lieferung.anschrift = {QStringLiteral("Weg 1"), {}, {}, QStringLiteral("Ulm"),
                                 QStringLiteral("89073"), {}, {}};
    });
    // Plain EN 16931, so BR-DE-23-a does not fire together with BR-61 as it does further down.
    row("BR-61", b(), [](ERechnung& r) { en16931(r), r.zahlung.konten.clear(); });
    row("BR-62", b(), [](ERechnung& r) { r.verkaeufer.elektronischeAdresse.schema.clear(); });
    row("BR-63", b(), [](ERechnung& r) { r.kaeufer.elektronischeAdresse.schema.clear(); });
    // Both a tax point date and its code are set.
    row("BR-CO-03", b(),
        [](ERechnung& r) { r.steuerdatum = r.datum, r.steuerdatumCode = QStringLiteral("3"); });
    // The seller VAT ID has no letters in front.
    row("BR-CO-09", b(), [](ERechnung& r) { r.verkaeufer.ustid = QStringLiteral("123456789"); });
    // L lines are used so no category rule fires beside the missing breakdown; the totals are
    // recomputed without breakdowns.
    row("BR-CO-18", hintergrundL(), [](ERechnung& r) { r.steuern.clear(), r.summen = summenBerechnen(r); });
    // Neither a due date nor payment terms.
    row("BR-CO-25", b(), [](ERechnung& r) { r.faellig = {}, r.zahlungsbedingungen.clear(); });
    // Only the seller VAT ID is removed.
    row("BR-CO-26", b(), [](ERechnung& r) { r.verkaeufer.ustid.clear(); });

    // Calculations.
    row("BR-CO-10", b(), [](ERechnung& r) { summenPlus(r, "0.50", true, true, false, true); });
    // Allowance sum +0.50 and net, gross and payable −0.50: the totals stay consistent with each
    // other, and only the allowance sum disagrees with the allowances.
    row("BR-CO-11", mitAbUndZuschlag(basis(), false), [](ERechnung& r) {
        *r.summen.abschlaege += euro("0.50");
        summenPlus(r, "-0.50", false, true, false, true);
    });
    // The same for charges: +0.50 in the charge sum, net, gross and payable.
    row("BR-CO-12", mitAbUndZuschlag(basis(), true), [](ERechnung& r) {
        *r.summen.zuschlaege += euro("0.50");
        summenPlus(r, "0.50", false, true, false, true);
    });
    // Net +0.50 with line sum, allowances and charges unchanged.
    row("BR-CO-13", b(), [](ERechnung& r) { summenPlus(r, "0.50", false, true, false, true); });
    // The VAT total grows by 0.50 while the breakdowns stay, and gross and payable follow.
    row("BR-CO-14", b(), [](ERechnung& r) { summenPlus(r, "0.50", false, false, true, true); });
    // Only gross and payable grow; 658 leaves even gross as it was.
    row("BR-CO-15", b(), [](ERechnung& r) { summenPlus(r, "0.50", false, false, false, true); });
    row("BR-CO-16", b(), [](ERechnung& r) { summenPlus(r, "0.50", false, false, false, false); });
    // L breakdown tax +1.00, with VAT total, gross and payable following. Only tax versus base ×
    // rate is wrong, and no category rule fires.
    row("BR-CO-17", hintergrundL(), [](ERechnung& r) {
        r.steuern[0].steuer += euro("1.00");
        summenPlus(r, "1.00", false, false, true, true);
    });
    // Dezimal{1000, 2} is a net price of 10.00, while the line amount keeps the old price.
    row("KX-01", b(), [](ERechnung& r) { r.positionen[0].preis = {1000, 2}; });

    // The VAT categories.
    const struct {
        const char* code;
        // K is checked under the BR-IC prefix.
        const char* praefix;
    } kategorien[] = {{"S", "BR-S"},  {"Z", "BR-Z"}, {"E", "BR-E"}, {"AE", "BR-AE"},
                      {"K", "BR-IC"}, {"G", "BR-G"}, {"O", "BR-O"}};
    for (const auto& [code, praefix] : kategorien) {
        const QString k = QString::fromLatin1(code);
        // For example praefix "BR-AE" and n = 3 give "BR-AE-03".
        const auto id = [praefix](int n) {
            return QStringLiteral("%1-%2")
                .arg(QLatin1String(praefix))
                .arg(n, 2, 10, QLatin1Char('0'))
                .toLatin1();
        };
        const ERechnung basisK = kategorie(k);
        const bool s = k == QStringLiteral("S");
        const bool o = k == QStringLiteral("O");
        // A rate each category forbids: 0 for S and for O, and 7 for the zero-rate and exempt
        // categories.
        const std::optional<Geld> falscherSatz = s ? Geld() : o ? std::optional<Geld>(Geld()) : euro("7");
        const auto zeile = [&](int n, ERechnung r, Aenderung a, QStringList auch = {}) {
            a(r);
            QTest::newRow(id(n).constData()) << r << QString::fromLatin1(id(n)) << auch;
        };
        // 01: lines of the category but no breakdown of it (an L breakdown of 0 stands in).
        zeile(1, basisK, [k](ERechnung& r) {
            // With basisK's single category breakdown removed, only the L breakdown of 0 below
            // remains.
            std::erase_if(r.steuern, [&](const Steueraufschluesselung& st) { return st.kategorie == k; });
            Steueraufschluesselung l;
            l.kategorie = QStringLiteral("L");
            l.satz = Geld();
            r.steuern.push_back(l);
            r.summen = summenBerechnen(r);
        });
        // 02–04: the tax identifiers the category needs are missing (or, for O, present).
        const auto kennungBrechen = [k](ERechnung& r) {
            // AE and K lose the buyer VAT ID, and O gains one.
            if (k == QStringLiteral("AE")) {
                r.kaeufer.ustid.clear();
            } else if (k == QStringLiteral("K")) {
                r.kaeufer.ustid.clear();
            } else if (k == QStringLiteral("O")) {
                r.kaeufer.ustid = QStringLiteral("DE111111111");
            } else {
                en16931(r); // XRechnung asks the same (BR-DE-16)
                // The seller keeps only a plain identifier, no VAT ID and, except for G, no tax
                // number.
                r.verkaeufer.kennungen = {{QStringLiteral("LF-1"), {}}};
                r.verkaeufer.ustid.clear();
                if (k != QStringLiteral("G")) r.verkaeufer.steuernummer.clear();
            }
        };
        zeile(2, basisK, kennungBrechen);
        // For allowances and charges alone the lines stand in category L (or O, which allows none other).
        const QStringList mitO = o ? QStringList{QStringLiteral("BR-O-02")} : QStringList{};
        ERechnung abK = o ? basisK : hintergrundL();
        // The delivery address is taken from basisK, where K has set one.
        abK.lieferung.anschrift = basisK.lieferung.anschrift;
        // A 5.00 allowance in category k, at 19 for S, no rate for O and 0 otherwise.
        abK.abUndZuschlaege.push_back(abUndZuschlag(false, "5.00", k,
                                                    s   ? euro("19")
                                                    : o ? std::nullopt
                                                        : std::optional<Geld>(Geld())));
        neu(abK);
        // neu gives a category new to the invoice empty reasons, so k's breakdown gets basisK's
        // reason back.
        for (Steueraufschluesselung& st : abK.steuern)
            if (st.kategorie == k && !s)
                std::tie(st.befreiungsgrund, st.befreiungsCode) =
                    std::pair(basisK.steuern.front().befreiungsgrund, basisK.steuern.front().befreiungsCode);
        // The charge copy flips the kind and is recomputed, since a charge adds to the totals
        // where an allowance subtracts.
        ERechnung zuK = abK;
        zuK.abUndZuschlaege[0].zuschlag = true;
        neu(zuK);
        zeile(3, abK, kennungBrechen, mitO);
        zeile(4, zuK, kennungBrechen, mitO);
        // 05–07: a rate the category does not allow.
        zeile(5, basisK,
              [k, falscherSatz](ERechnung& r) { r.positionen.push_back(nullzeile(k, falscherSatz)); });
        // Zero allowance and zero charge with the forbidden rate, leaving every total as it was.
        zeile(6, mitAbUndZuschlag(basisK, false, "0.00"),
              [falscherSatz](ERechnung& r) { r.abUndZuschlaege[0].satz = falscherSatz; });
        zeile(7, mitAbUndZuschlag(basisK, true, "0.00"),
              [falscherSatz](ERechnung& r) { r.abUndZuschlaege[0].satz = falscherSatz; });
        // 08: the taxable amount does not match the lines (S allows less than 1.00).
        zeile(8, basisK, [s](ERechnung& r) { r.steuern[0].basis += s ? euro("1.00") : euro("0.01"); });
        // 09: the tax does not match (S: off by 1.00, which BR-CO-17 sees too; others: not 0).
        zeile(
            9, basisK,
            [s](ERechnung& r) {
                // Breakdown tax, VAT total, gross and payable all grow, so only the breakdown's
                // tax against its base is wrong.
                r.steuern[0].steuer += s ? euro("1.00") : euro("0.01");
                summenPlus(r, s ? "1.00" : "0.01", false, false, true, true);
            },
            s ? QStringList{QStringLiteral("BR-CO-17")} : QStringList{});
        // 10: an exemption reason where none is allowed, or none where one is needed.
        zeile(10, basisK, [k](ERechnung& r) {
            // S and Z get a reason, which they must not have; the other categories lose the reason
            // they need.
            if (k == QStringLiteral("S") || k == QStringLiteral("Z"))
                r.steuern[0].befreiungsgrund = QStringLiteral("steuerfrei");
            else
                r.steuern[0].befreiungsgrund.clear(), r.steuern[0].befreiungsCode.clear();
        });
    }
    // The delivery date is removed under EN 16931, since under XRechnung BR-DE-TMP-32 would fire
    // as well.
    row("BR-IC-11", kategorie(QStringLiteral("K")), [](ERechnung& r) { en16931(r), r.lieferung.datum = {}; });
    // A K invoice with no delivery address.
    row("BR-IC-12", kategorie(QStringLiteral("K")), [](ERechnung& r) { r.lieferung.anschrift = {}; });
    const ERechnung o = kategorie(QStringLiteral("O"));
    // An extra zero L breakdown beside the O one.
    row("BR-O-11", o, [](ERechnung& r) {
        Steueraufschluesselung l;
        l.kategorie = QStringLiteral("L");
        l.satz = Geld();
        r.steuern.push_back(l);
    });
    // A zero line in L on an O invoice; the next two rows add a zero allowance and a zero charge
    // in L.
    row("BR-O-12", o, [](ERechnung& r) { r.positionen.push_back(nullzeile(QStringLiteral("L"))); });
    row("BR-O-13", o, [](ERechnung& r) {
        r.abUndZuschlaege.push_back(abUndZuschlag(false, "0", QStringLiteral("L"), Geld()));
        r.summen = summenBerechnen(r);
    });
    row("BR-O-14", o, [](ERechnung& r) {
        r.abUndZuschlaege.push_back(abUndZuschlag(true, "0", QStringLiteral("L"), Geld()));
        r.summen = summenBerechnen(r);
    });

    // Decimals and readable numbers, as a reader notes them.
    const std::pair<const char*, const char*> dezimalen[] = {
        {"BR-DEC-01", "BT-92"},  {"BR-DEC-02", "BT-93"},  {"BR-DEC-05", "BT-99"},  {"BR-DEC-06", "BT-100"},
        {"BR-DEC-09", "BT-106"}, {"BR-DEC-10", "BT-107"}, {"BR-DEC-11", "BT-108"}, {"BR-DEC-12", "BT-109"},
        {"BR-DEC-13", "BT-110"}, {"BR-DEC-14", "BT-112"}, {"BR-DEC-15", "BT-111"}, {"BR-DEC-16", "BT-113"},
        {"BR-DEC-17", "BT-114"}, {"BR-DEC-18", "BT-115"}, {"BR-DEC-19", "BT-116"}, {"BR-DEC-20", "BT-117"},
        {"BR-DEC-23", "BT-131"}, {"BR-DEC-24", "BT-136"}, {"BR-DEC-25", "BT-137"}, {"BR-DEC-27", "BT-141"},
        {"BR-DEC-28", "BT-142"}};
    // Each row adds a read finding of too many decimals for one term, with "12.345" as the text
    // read.
    for (const auto& [regel, feld] : dezimalen) {
        // The field name is copied into a plain pointer for the capture.
        const char* f = feld;
        row(regel, b(),
            [f](ERechnung& r) { r.lesebefunde.push_back(befund(L::ZuVieleStellen, f, "", "12.345")); });
    }
    // A quantity that is a word, not a number.
    row("KX-02", b(),
        [](ERechnung& r) { r.lesebefunde.push_back(befund(L::KeineZahl, "BT-131", "Position 1", "zwölf")); });

    // Code lists.
    row("BR-CL-01", b(), [](ERechnung& r) { en16931(r), r.art = QStringLiteral("999"); });
    // The currency and unit rows below replace one code by one outside its list.
    row("BR-CL-04", b(), [](ERechnung& r) { r.waehrung = QStringLiteral("EUX"); });
    // A tax total in tax currency is set, so BR-53 stays silent and only the unknown code is
    // reported.
    row("BR-CL-05", b(),
        [](ERechnung& r) { r.steuerwaehrung = QStringLiteral("EUX"), r.summen.steuerBuchung = Geld(); });
    row("BR-CL-06", b(), [](ERechnung& r) { r.steuerdatumCode = QStringLiteral("9"); });
    row("BR-CL-07", b(), [](ERechnung& r) { r.objekt = {QStringLiteral("A-1"), QStringLiteral("ZZZ9")}; });
    row("BR-CL-08", b(), [](ERechnung& r) {
        r.bemerkungen.push_back({QStringLiteral("Text"), QStringLiteral("XYZ")});
    });
    row("BR-CL-10", b(), [](ERechnung& r) { r.kaeufer.kennungen[0].schema = QStringLiteral("9999"); });
    row("BR-CL-11", b(), [](ERechnung& r) {
        r.verkaeufer.registrierung = {QStringLiteral("HRB 1"), QStringLiteral("9999")};
    });
    row("BR-CL-13", b(), [](ERechnung& r) {
        r.positionen[0].klassifikationen.push_back({QStringLiteral("123"), QStringLiteral("QQ")});
    });
    row("BR-CL-14", b(), [](ERechnung& r) { r.kaeufer.anschrift.land = QStringLiteral("XX"); });
    row("BR-CL-15", b(), [](ERechnung& r) { r.positionen[0].herkunftsland = QStringLiteral("XX"); });
    row("BR-CL-16", b(), [](ERechnung& r) { r.zahlung.code = QStringLiteral("999"); });
    // A zero allowance whose category is unknown; BR-CL-18 tries the same on a zero line.
    row("BR-CL-17", mitAbUndZuschlag(basis(), false, "0.00"),
        [](ERechnung& r) { r.abUndZuschlaege[0].kategorie = QStringLiteral("Q"); });
    row("BR-CL-18", b(), [](ERechnung& r) { r.positionen.push_back(nullzeile(QStringLiteral("Q"))); });
    row("BR-CL-19", mitAbUndZuschlag(basis(), false),
        [](ERechnung& r) { r.abUndZuschlaege[0].grundCode = QStringLiteral("999"); });
    row("BR-CL-20", mitAbUndZuschlag(basis(), true),
        [](ERechnung& r) { r.abUndZuschlaege[0].grundCode = QStringLiteral("ZZZ9"); });
    row("BR-CL-21", b(), [](ERechnung& r) {
        r.positionen[0].standardKennung = {QStringLiteral("1"), QStringLiteral("9999")};
    });
    row("BR-CL-22", kategorie(QStringLiteral("E")),
        [](ERechnung& r) { r.steuern[0].befreiungsCode = QStringLiteral("VATEX-XX-1"); });
    row("BR-CL-23", b(), [](ERechnung& r) { r.positionen[0].einheit = QStringLiteral("STÜCK"); });
    row("BR-CL-24", b(), [](ERechnung& r) {
        r.anhaenge.push_back({QStringLiteral("A1"),
                              {},
                              {},
                              QByteArray("PK"),
                              QStringLiteral("application/zip"),
                              QStringLiteral("a.zip")});
    });
    row("BR-CL-25", b(),
        [](ERechnung& r) { r.verkaeufer.elektronischeAdresse.schema = QStringLiteral("XX"); });
    row("BR-CL-26", b(), [](ERechnung& r) {
        r.lieferung.ort = {QStringLiteral("1"), QStringLiteral("9999")};
    });

    // XRechnung.
    row("BR-DE-1", b(), [](ERechnung& r) { r.zahlung = {}; });
    // Each XRechnung row removes or damages one part of basis.
    row("BR-DE-2", b(), [](ERechnung& r) { r.verkaeufer.kontakt = {}; });
    row("BR-DE-3", b(), [](ERechnung& r) { r.verkaeufer.anschrift.ort.clear(); });
    row("BR-DE-4", b(), [](ERechnung& r) { r.verkaeufer.anschrift.plz.clear(); });
    row("BR-DE-5", b(), [](ERechnung& r) { r.verkaeufer.kontakt.name.clear(); });
    row("BR-DE-6", b(), [](ERechnung& r) { r.verkaeufer.kontakt.telefon.clear(); });
    row("BR-DE-7", b(), [](ERechnung& r) { r.verkaeufer.kontakt.email.clear(); });
    row("BR-DE-8", b(), [](ERechnung& r) { r.kaeufer.anschrift.ort.clear(); });
    row("BR-DE-9", b(), [](ERechnung& r) { r.kaeufer.anschrift.plz.clear(); });
    row("BR-DE-10", b(), [](ERechnung& r) {
        r.lieferung.anschrift = {QStringLiteral("Weg 1"), {}, {}, {}, QStringLiteral("89073"), {},
                                 QStringLiteral("DE")};
    });
    row("BR-DE-11", b(), [](ERechnung& r) {
        r.lieferung.anschrift = {QStringLiteral("Weg 1"), {}, {}, QStringLiteral("Ulm"), {}, {},
                                 QStringLiteral("DE")};
    });
    // O's breakdown loses its rate, which only XRechnung requires.
    row("BR-DE-14", kategorie(QStringLiteral("O")), [](ERechnung& r) { r.steuern[0].satz.reset(); });
    row("BR-DE-15", b(), [](ERechnung& r) { r.kaeuferReferenz.clear(); });
    // L lines keep every category's identifier rule quiet while the seller has neither VAT ID nor
    // tax number.
    row("BR-DE-16", hintergrundL(), [](ERechnung& r) {
        r.verkaeufer.ustid.clear();
        r.verkaeufer.steuernummer.clear();
        r.verkaeufer.kennungen = {{QStringLiteral("LF-1"), {}}};
    });
    row("BR-DE-17", b(), [](ERechnung& r) { r.art = QStringLiteral("383"); });
    // The percentage is written as 2, where the lines skonto() reads use 2.00.
    row("BR-DE-18", b(),
        [](ERechnung& r) { r.zahlungsbedingungen = QStringLiteral("#SKONTO#TAGE=14#PROZENT=2#\n"); });
    row("BR-DE-19", b(),
        [](ERechnung& r) { r.zahlung.konten[0].iban = QStringLiteral("DE89370400440532013001"); });
    // The debited account differs from lastschrift's in its last digit.
    row("BR-DE-20", lastschrift(),
        [](ERechnung& r) { r.zahlung.belastetesKonto = QStringLiteral("DE75512108001245126198"); });
    row("BR-DE-21", b(), [](ERechnung& r) {
        r.spezifikation =
            QStringLiteral("urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_2.3");
    });
    row("BR-DE-22", b(), [](ERechnung& r) {
        // Two attachments with the same file name.
        for (const char* id : {"A1", "A2"})
            r.anhaenge.push_back({QString::fromLatin1(id),
                                  {},
                                  {},
                                  QByteArray("%PDF-"),
                                  QStringLiteral("application/pdf"),
                                  QStringLiteral("beleg.pdf")});
    });
    // Removing the accounts also breaks BR-61 under XRechnung.
    row("BR-DE-23-a", b(), [](ERechnung& r) { r.zahlung.konten.clear(); }, {QStringLiteral("BR-61")});
    row("BR-DE-23-b", b(), [](ERechnung& r) { r.zahlung.kartennummer = QStringLiteral("1234"); });
    row("BR-DE-24-a", b(),
        [](ERechnung& r) { r.zahlung.code = QStringLiteral("48"), r.zahlung.konten.clear(); });
    row("BR-DE-24-b", b(), [](ERechnung& r) {
        r.zahlung.code = QStringLiteral("48"), r.zahlung.kartennummer = QStringLiteral("1234");
    });
    row("BR-DE-25-a", b(),
        [](ERechnung& r) { r.zahlung.code = QStringLiteral("59"), r.zahlung.konten.clear(); });
    row("BR-DE-25-b", lastschrift(), [](ERechnung& r) {
        r.zahlung.konten.push_back({QStringLiteral("DE02120300000000202051"), {}, {}});
    });
    row("BR-DE-26", b(), [](ERechnung& r) { r.art = erechnung::Korrekturart; });
    // BR-DE-27 is a warning; the text has fewer than three digits, as urteilUndZeilen shows.
    row("BR-DE-27", b(), [](ERechnung& r) { r.verkaeufer.kontakt.telefon = QStringLiteral("auf Anfrage"); });
    // An e-mail address without an @.
    row("BR-DE-28", b(),
        [](ERechnung& r) { r.verkaeufer.kontakt.email = QStringLiteral("rechnung(at)beispiel.example"); });
    row("BR-DE-30", lastschrift(), [](ERechnung& r) { r.zahlung.glaeubigerId.clear(); });
    row("BR-DE-31", lastschrift(), [](ERechnung& r) { r.zahlung.belastetesKonto.clear(); });
    row("BR-DE-TMP-32", b(), [](ERechnung& r) { r.lieferung.datum = {}; });
    row("BR-TMP-2", b(), [](ERechnung& r) {
        // An attachment given by a relative path.
        r.anhaenge.push_back({QStringLiteral("A1"), {}, QStringLiteral("belege/88.pdf"), {}, {}, {}});
    });
}

void TstRegeln::verstoss() {
    QFETCH(ERechnung, rechnung);
    QFETCH(QString, regel);
    QFETCH(QStringList, auch);
    const std::vector<Befund> b = regelnPruefen(rechnung);
    // The expected ids are the row's rule plus its companions; comparing sets rejects any further
    // finding too.
    QSet<QString> erwartet{regel};
    for (const QString& a : auch)
        erwartet.insert(a);
    QVERIFY2(ids(b) == erwartet, qPrintable(liste(b)));
    for (const Befund& x : b) {
        // Each finding text must be a sentence of more than 15 characters ending in a full stop.
        QVERIFY2(x.text.size() > 15 && x.text.endsWith(QLatin1Char('.')), qPrintable(x.text));
        // The level is the table's.
        for (const Regel& t : regeln())
            if (t.id == x.regel) QCOMPARE(x.stufe, t.stufe);
    }
    // Only reached when every check above has passed.
    m_geprueft.insert(regel);
}

void TstRegeln::jedeRegelHatEineVariante() {
    // Depends on verstoss having run before, in the same object; a rule that has no row, or whose
    // row failed, is reported by id.
    for (const Regel& r : regeln())
        QVERIFY2(m_geprueft.contains(r.id), qPrintable(r.id));
}

void TstRegeln::syntaxunterschiede_data() {
    QTest::addColumn<ERechnung>("rechnung");
    // Expected finding lists under the three Pruefsyntax values, in the order regelnPruefen
    // returns them.
    QTest::addColumn<QStringList>("streng");
    QTest::addColumn<QStringList>("cii");
    QTest::addColumn<QStringList>("ubl");
    // UBL lets a standard rate's taxable amount differ from its lines by less than 1.00.
    ERechnung basisAb = basis();
    // 0.50 added to the base of the second breakdown, which stays under the 1.00 that UBL allows.
    basisAb.steuern[1].basis += euro("0.50");
    QTest::newRow("BR-S-08 um 0,50") << basisAb << QStringList{"BR-S-08"} << QStringList{"BR-S-08"}
                                     << QStringList{};
    // CII lets the tax differ from taxable × rate by exactly 1.00.
    ERechnung steuerAb = hintergrundL();
    // The L breakdown is used so only BR-CO-17 can fire; the totals follow the extra 1.00.
    steuerAb.steuern[0].steuer += euro("1.00");
    summenPlus(steuerAb, "1.00", false, false, true, true);
    QTest::newRow("BR-CO-17 um 1,00")
        << steuerAb << QStringList{"BR-CO-17"} << QStringList{} << QStringList{"BR-CO-17"};
    // A tax currency equal to the invoice currency: UBL reads BT-110 as BT-111, CII refuses it.
    ERechnung waehrung = basis();
    // The tax currency equals the invoice currency: under CII and strict checking BR-53 fires,
    // under UBL it does not.
    waehrung.steuerwaehrung = QStringLiteral("EUR");
    QTest::newRow("BR-53 gleiche Währung")
        << waehrung << QStringList{"BR-53"} << QStringList{"BR-53"} << QStringList{};
}

void TstRegeln::syntaxunterschiede() {
    QFETCH(ERechnung, rechnung);
    const std::pair<Pruefsyntax, const char*> formen[] = {
        {Pruefsyntax::Streng, "streng"}, {Pruefsyntax::Cii, "cii"}, {Pruefsyntax::Ubl, "ubl"}};
    for (const auto& [syntax, spalte] : formen) {
        QStringList gefunden;
        for (const Befund& b : regelnPruefen(rechnung, syntax))
            gefunden << b.regel;
        // QTest::qData looks up the current row's column by a name chosen at run time, which
        // QFETCH cannot do.
        QCOMPARE(gefunden, *static_cast<QStringList*>(QTest::qData(spalte, qMetaTypeId<QStringList>())));
    }
}

void TstRegeln::urteilUndZeilen() {
    ERechnung r = basis();
    r.nummer.clear();
    // Two errors and one warning: no number, no buyer reference, and a telephone of "-".
    r.kaeuferReferenz.clear();
    r.verkaeufer.kontakt.telefon = QStringLiteral("-");
    const std::vector<Befund> b = regelnPruefen(r);
    // anzahlFehler counts only errors, so the warning leaves it at 2.
    QCOMPARE(anzahlFehler(b), 2);
    QCOMPARE(urteil(b), QStringLiteral("Fehlerhaft: 2 Fehler"));
    QStringList zeilen;
    for (const Befund& x : b)
        zeilen << befundZeile(x);
    QCOMPARE(
        zeilen,
        (QStringList{
            "Fehler BR-02: Die Rechnungsnummer (BT-1) fehlt.",
            "Fehler BR-DE-15: Die Käuferreferenz (BT-10), etwa die Leitweg-ID, fehlt.",
            "Warnung BR-DE-27: Die Telefonnummer des Verkäufers „-“ (BT-42) hat weniger als drei Ziffern."}));
    // A sum rule names both figures.
    ERechnung s = basis();
    // Only payable moves by 0.50, so the line shows 439,50 against the 439,00 that BT-112 − BT-113
    // + BT-114 give.
    summenPlus(s, "0.50", false, false, false, false);
    QCOMPARE(befundZeile(regelnPruefen(s).front()),
             QStringLiteral("Fehler BR-CO-16: Der fällige Betrag (BT-115) ist 439,50, BT-112 − BT-113 + "
                            "BT-114 ergeben 439,00."));
}

void TstRegeln::vorDemSchreiben() {
    // What the rule check rejects is not written, even where the program's own figures agree: a
    // seller VAT ID without a country code passes the mapper's look at the settings (it starts
    // with two letters), but not BR-CO-09.
    Firmendaten f = verkaeufer();
    f.ustid = QStringLiteral("XY123456789");
    const Beleg b = beleg({{"Beratung", "2,00", "10,00", "19,00"}}, false);
    ERechnungsPruefung p;
    // The mapper returns no invoice and writes the rule check's rejection into p.
    QVERIFY(!erechnungErstellen(b, f, kaeufer(), &p));
    QCOMPARE(
        p.abgelehnt,
        QStringLiteral("Die E-Rechnung würde die Prüfung nicht bestehen:\nFehler BR-CO-09: Die USt-IdNr. "
                       "des Verkäufers „XY123456789“ (BT-31) beginnt nicht mit einem Ländercode."));
    // erechnungPruefen gives the same rejection text without building the invoice.
    QCOMPARE(erechnungPruefen(b, f, kaeufer()).abgelehnt, p.abgelehnt);
}

void TstRegeln::namen_data() {
    QTest::addColumn<QString>("ist");
    QTest::addColumn<QString>("soll");
    QTest::newRow("380") << rechnungsartName(QStringLiteral("380")) << "Rechnung";
    QTest::newRow("381") << rechnungsartName(QStringLiteral("381")) << "Gutschrift";
    QTest::newRow("384") << rechnungsartName(QStringLiteral("384")) << "Rechnungskorrektur";
    QTest::newRow("389") << rechnungsartName(QStringLiteral("389")) << "Selbst ausgestellte Rechnung";
    QTest::newRow("875") << rechnungsartName(QStringLiteral("875")) << "Abschlagsrechnung (Bauleistung)";
    // Unknown invoice types fall back to "Rechnungsart" followed by the code.
    QTest::newRow("unbekannte Art") << rechnungsartName(QStringLiteral("71")) << "Rechnungsart 71";
    QTest::newRow("S") << steuerkategorieName(QStringLiteral("S")) << "Umsatzsteuerpflichtig";
    QTest::newRow("AE") << steuerkategorieName(QStringLiteral("AE"))
                        << "Steuerschuldnerschaft des Leistungsempfängers";
    QTest::newRow("O") << steuerkategorieName(QStringLiteral("O")) << "Nicht steuerbar";
    QTest::newRow("58") << zahlungsartName(QStringLiteral("58")) << "SEPA-Überweisung";
    QTest::newRow("59") << zahlungsartName(QStringLiteral("59")) << "SEPA-Lastschrift";
    QTest::newRow("10") << zahlungsartName(QStringLiteral("10")) << "Barzahlung";
    QTest::newRow("C62") << einheitName(QStringLiteral("C62")) << "Stück";
    QTest::newRow("H87") << einheitName(QStringLiteral("H87")) << "Stück";
    QTest::newRow("HUR") << einheitName(QStringLiteral("HUR")) << "Stunde";
    QTest::newRow("KGM") << einheitName(QStringLiteral("KGM")) << "Kilogramm";
    QTest::newRow("MTK") << einheitName(QStringLiteral("MTK")) << "Quadratmeter";
    QTest::newRow("LS") << einheitName(QStringLiteral("LS")) << "Pauschale";
    // A93 is in the unit list (checked in namen) but has no German name, so the code itself is
    // returned.
    QTest::newRow("seltene Einheit") << einheitName(QStringLiteral("A93")) << "A93";
    QTest::newRow("35") << steuerdatumName(QStringLiteral("35")) << "Lieferdatum";
}

void TstRegeln::namen() {
    QFETCH(QString, ist);
    QFETCH(QString, soll);
    QCOMPARE(ist, soll);
    // These checks do not depend on the row, so they run again for every row.
    QVERIFY(istGutschriftArt(QStringLiteral("381")) && !istGutschriftArt(QStringLiteral("380")));
    QVERIFY(codeliste::enthaelt(codeliste::Liste::Einheit, QStringLiteral("A93")));
    // The lower-case code is accepted, so the lookup ignores case; "EUR EUR" shows the whole text
    // must match one entry.
    QVERIFY(codeliste::enthaelt(codeliste::Liste::Befreiungsgrund, QStringLiteral("vatex-eu-ae")));
    QVERIFY(!codeliste::enthaelt(codeliste::Liste::Waehrung, QStringLiteral("EUR EUR")));
}

void TstRegeln::skonto() {
    const QString t = QStringLiteral("Zahlbar binnen 30 Tagen.\n#SKONTO#TAGE=10#PROZENT=2.00#\n"
                                     "#SKONTO#TAGE=14#PROZENT=1.50#BASISBETRAG=100.00#\n");
    // Only lines of the #SKONTO# form count; the free text line does not.
    const std::vector<Skonto> s = skontoZeilen(t);
    QCOMPARE(s.size(), std::size_t(2));
    QCOMPARE(skontoText(s[0], QStringLiteral("EUR")),
             QStringLiteral("2,00 % Skonto bei Zahlung innerhalb von 10 Tagen"));
    // A base amount adds "auf", the amount and the currency; percentages and amounts use German
    // decimal commas.
    QCOMPARE(skontoText(s[1], QStringLiteral("EUR")),
             QStringLiteral("1,50 % Skonto bei Zahlung innerhalb von 14 Tagen auf 100,00 EUR"));
    // zahlungsbedingungTexte returns only the lines that are not skonto lines.
    QCOMPARE(zahlungsbedingungTexte(t), QStringList{QStringLiteral("Zahlbar binnen 30 Tagen.")});
}

void TstRegeln::dokumentation() {
    // The documentation lists every rule of the table with its level.
    const QString doku = QString::fromUtf8(
        testdateien::lesen(QStringLiteral(KONTORIX_TESTDATEN "/../docs/erechnung-regeln.md")));
    // An empty result would mean the file was not found under the test data path.
    QVERIFY(!doku.isEmpty());
    for (const Regel& r : regeln()) {
        // Each rule needs a table row with its id and the German name of its level, separated
        // exactly as "| id | level |".
        const QString zeile = QStringLiteral("| %1 | %2 |").arg(r.id, stufeName(r.stufe));
        QVERIFY2(doku.contains(zeile), qPrintable(zeile));
    }
}

QTEST_GUILESS_MAIN(TstRegeln)
#include "tst_regeln.moc"
