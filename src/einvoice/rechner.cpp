/*
 * Works out the EN 16931 figures: a line's net amount from quantity, price and base quantity in
 * 128-bit integers, the VAT breakdown grouped by category and rate, and the document totals.
 * steuergruppen and summenBerechnen add up the net amount already stored in each line (`betrag`)
 * rather than calling zeilenbetrag. summenBerechnen also takes its tax from the breakdown the
 * invoice already holds, so lines and breakdown have to be filled before the totals are worked
 * out.
 */
#include "einvoice/rechner.h"

#include "amounts/gross.h"

namespace {

// A group matches on category and rate together; an unset rate matches only another unset rate, so
// S without a rate and S at 19 form two groups.
bool gleicheGruppe(const QString& kategorie, const std::optional<Geld>& satz,
                   const Steueraufschluesselung& s) {
    return s.kategorie == kategorie && s.satz == satz;
}

} // namespace

// For example 19.99 at rate 19 gives 3.7981, which rounds to 3.80.
Geld steuerBetrag(Geld basis, Geld satz) {
    return basis.anteil(satz, Geld::ausGanz(100), 2);
}

bool kategorieMitSteuer(const QString& kategorie) {
    return kategorie == QStringLiteral("S") || kategorie == QStringLiteral("L") ||
           kategorie == QStringLiteral("M");
}

// Traced with quantity 2.5 (25, one decimal), price 3.99 (399, two decimals) and no base quantity:
// the product is 9975 with three decimals and hoch is 0 + 2 − 3 = −1. The divisor becomes 10, and
// 9975 ÷ 10 rounds to 998 cents, 9.98.
Geld zeilenbetrag(const Position& p) {
    // quantity × price ÷ base in cents: m·10^-a × q·10^-b ÷ (k·10^-c) × 100
    const Dezimal basis = p.basismenge.value_or(Dezimal{1, 0});
    if (basis.wert == 0 || p.menge.stellen > 18 || p.preis.stellen > 18 || basis.stellen > 18)
        return Geld::ungueltig();
    const int aStellen = p.menge.stellen + p.preis.stellen;
    // |m·q| < 10^36 fits 127 bits; scale by 10^(c + 2) and divide by k·10^(a+b)
    Gross zaehler = static_cast<Gross>(p.menge.wert) * p.preis.wert;
    int hoch = basis.stellen + 2 - aStellen;
    // The divisor is kept positive and a negative base quantity's sign is moved onto the
    // numerator, so the rounding division only sees a positive divisor.
    Gross nenner = basis.wert < 0 ? -static_cast<Gross>(basis.wert) : basis.wert;
    if (basis.wert < 0) zaehler = -zaehler;
    // Scaling up stops at 2^120 and returns invalid rather than overflowing the 128-bit numerator.
    constexpr Gross Grenze = Gross(1) << 120;
    if (hoch >= 0) {
        for (int i = 0; i < hoch; ++i) {
            if (zaehler > Grenze / 10 || zaehler < -Grenze / 10) return Geld::ungueltig();
            zaehler *= 10;
        }
    } else {
        // Only quantities and prices with very many decimals get here; beyond what 128 bits hold
        // the last digits of the product are dropped.
        for (; hoch < 0; ++hoch) {
            if (nenner <= Grenze / 10)
                nenner *= 10;
            else
                zaehler /= 10;
        }
    }
    const Gross cent = teilenGerundet(zaehler, nenner);
    if (cent > std::numeric_limits<qint64>::max() / 100 || cent < std::numeric_limits<qint64>::min() / 100)
        return Geld::ungueltig();
    Geld betrag = Geld::ausCent(static_cast<qint64>(cent));
    // The line's own charges and allowances are applied after the product has been rounded to
    // cents.
    for (const AbUndZuschlag& a : p.abUndZuschlaege)
        betrag = a.zuschlag ? betrag + a.betrag : betrag - a.betrag;
    return betrag;
}

std::vector<Steueraufschluesselung> steuergruppen(const ERechnung& r) {
    std::vector<Steueraufschluesselung> gruppen;
    const auto dazu = [&gruppen](const QString& kategorie, const std::optional<Geld>& satz, Geld betrag) {
        for (Steueraufschluesselung& s : gruppen)
            if (gleicheGruppe(kategorie, satz, s)) {
                s.basis += betrag;
                return;
            }
        Steueraufschluesselung s;
        s.kategorie = kategorie;
        s.satz = satz;
        s.basis = betrag;
        gruppen.push_back(s);
    };
    for (const Position& p : r.positionen)
        dazu(p.kategorie, p.satz, p.betrag);
    for (const AbUndZuschlag& a : r.abUndZuschlaege)
        dazu(a.kategorie, a.satz, a.zuschlag ? a.betrag : -a.betrag);
    for (Steueraufschluesselung& s : gruppen)
        s.steuer = kategorieMitSteuer(s.kategorie) && s.satz ? steuerBetrag(s.basis, *s.satz) : Geld();
    return gruppen;
}

ERechnungsSummen summenBerechnen(const ERechnung& r) {
    ERechnungsSummen s;
    Geld positionen;
    for (const Position& p : r.positionen)
        positionen += p.betrag;
    s.positionen = positionen;
    Geld abschlaege, zuschlaege;
    bool mitAbschlag = false, mitZuschlag = false;
    for (const AbUndZuschlag& a : r.abUndZuschlaege) {
        if (a.zuschlag) {
            zuschlaege += a.betrag;
            mitZuschlag = true;
        } else {
            abschlaege += a.betrag;
            mitAbschlag = true;
        }
    }
    // BT-107 and BT-108 are set once any allowance or charge exists, even when they sum to 0.
    if (mitAbschlag) s.abschlaege = abschlaege;
    if (mitZuschlag) s.zuschlaege = zuschlaege;
    s.ohneSteuer = positionen - abschlaege + zuschlaege;
    Geld steuer;
    for (const Steueraufschluesselung& st : r.steuern)
        steuer += st.steuer;
    s.steuer = steuer;
    s.steuerBuchung = r.summen.steuerBuchung;
    s.mitSteuer = *s.ohneSteuer + steuer;
    s.vorausbezahlt = r.summen.vorausbezahlt;
    s.rundung = r.summen.rundung;
    // For example 119.00 with 20.00 prepaid and 0.01 rounding gives 99.01 payable.
    s.zahlbar = *s.mitSteuer - s.vorausbezahlt.value_or(Geld()) + s.rundung.value_or(Geld());
    return s;
}
