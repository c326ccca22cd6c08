/*
 * Turns a loaded document into the journal's values. belegfiguren pulls the date, customer,
 * currency, rates and totals out of a Beleg. ausstellungAus builds on those figures to fill an
 * Ausstellung, or to give a German reason why it makes none. steuerfallAus and datumAusText are
 * the small conversions both of them rely on.
 */
#include "journal/belegausstellung.h"

#include "documents/beleg.h"

namespace journal {

// Normal, and any value no case names, falls through to the return after the switch and becomes
// Steuerfall::Normal.
Steuerfall steuerfallAus(Besteuerung f) {
    switch (f) {
    case Besteuerung::Kleinunternehmer:
        return Steuerfall::Kleinunternehmer;
    case Besteuerung::Steuerschuldnerschaft:
        return Steuerfall::Steuerschuldnerschaft;
    case Besteuerung::Innergemeinschaftlich:
        return Steuerfall::Innergemeinschaftlich;
    case Besteuerung::Ausfuhr:
        return Steuerfall::Ausfuhr;
    case Besteuerung::Normal:
        break;
    }
    return Steuerfall::Normal;
}

QDate datumAusText(const QString& t) {
    // The zero-padded form is tried first. "4.3.2026" fails "dd.MM.yyyy" and is then read by
    // "d.M.yyyy". Blanks around the text are trimmed, and empty or other text gives an invalid
    // QDate.
    QDate d = QDate::fromString(t.trimmed(), QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid()) d = QDate::fromString(t.trimmed(), QStringLiteral("d.M.yyyy"));
    return d;
}

Belegfiguren belegfiguren(const Beleg& b) {
    Belegfiguren f;
    f.datum = datumAusText(b.datum);
    // The second customer entry is used only when the first is blank; the result is trimmed either
    // way.
    f.kunde = (b.kunde[0].trimmed().isEmpty() ? b.kunde[1] : b.kunde[0]).trimmed();
    f.kundennummer = b.kunde[4].trimmed();
    f.waehrung = b.waehrung.trimmed();
    for (const Steuersatzsumme& s : b.saetze)
        f.saetze.push_back({s.satz, s.netto, s.steuer});
    const Belegsummen& s = b.summen;
    // The amounts are set only when both the sheet total and its tax are valid. Otherwise all
    // three keep their invalid defaults, which ausstellungAus and dokumenteLesen detect through
    // netto.
    if (s.gesamt.gueltig() && s.steuer.gueltig()) {
        f.steuer = s.steuer;
        // With net prices the sheet total excludes tax: total 100 and tax 19 give brutto 119 and
        // netto 100. With gross prices a total of 119 is already brutto, and netto is 119 − 19 =
        // 100.
        f.brutto = b.nettoPreise ? s.gesamt + s.steuer : s.gesamt;
        f.netto = f.brutto - f.steuer;
    }
    return f;
}

Ausstellungsvorlage ausstellungAus(const Beleg& b) {
    Ausstellungsvorlage v;
    // Each refusal returns a Vorlage with only grund set and no ausstellung; the checks run in
    // this order.
    if (b.istAngebot()) {
        v.grund = QStringLiteral("Ein Angebot wird nicht ausgestellt und nicht ins Rechnungsbuch eingetragen.");
        return v;
    }
    const Belegfiguren f = belegfiguren(b);
    if (!f.datum.isValid()) {
        v.grund = QStringLiteral("Die Rechnung %1 hat kein gültiges Datum („%2“).").arg(b.nummer, b.datum);
        return v;
    }
    if (!f.netto.gueltig()) {
        v.grund = QStringLiteral("Die Beträge der Rechnung %1 lassen sich nicht berechnen.").arg(b.nummer);
        return v;
    }
    Ausstellung a;
    a.nummer = b.nummer;
    a.datum = f.datum;
    a.kundennummer = f.kundennummer;
    a.kunde = f.kunde;
    a.netto = f.netto;
    a.steuer = f.steuer;
    a.brutto = f.brutto;
    a.saetze = f.saetze;
    // An empty currency is recorded as EUR.
    a.waehrung = f.waehrung.isEmpty() ? QStringLiteral("EUR") : f.waehrung;
    a.steuerfall = steuerfallAus(b.steuer.fall);
    // With a reference, Korrekturart::Stornorechnung makes the kind a Stornorechnung and every
    // other Korrekturart a Rechnungskorrektur; without one the kind stays Rechnung. The reference
    // date goes through the same text parsing, so it can be invalid.
    if (b.bezug) {
        a.art = b.bezug->art == Korrekturart::Stornorechnung ? Rechnungsart::Stornorechnung
                                                             : Rechnungsart::Rechnungskorrektur;
        a.bezug = Belegbezug{b.bezug->nummer, datumAusText(b.bezug->datum), b.bezug->jahr};
    }
    v.ausstellung = std::move(a);
    return v;
}

} // namespace journal
