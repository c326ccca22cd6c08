/*
 * Turns the journal events of all year folders into the issued documents and received payments
 * that the VAT figures are computed from. umsatzAusOrdner gathers the events year by year as
 * jahresordnerIn lists them, stopping with only an error on an unreadable journal and noting
 * damaged ones. umsatzAusEreignissen then walks the events once, in order. Issues become
 * documents, a re-issue of an already seen document becomes a Neufassung holding only the per-rate
 * change, and payments and their reversals become payment entries carrying the figures of the
 * document they settle.
 */
#include "journal/umsatzausjournal.h"

#include "journal/belegstand.h"
#include "journal/rechnungsbuch.h"

#include <map>

namespace umsatz {

namespace {

using journal::Ereignis;
using journal::Ereignisart;

// A missing or any other Rechnungsart counts as an ordinary Rechnung.
Belegart belegartAus(std::optional<journal::Rechnungsart> a) {
    if (a == journal::Rechnungsart::Stornorechnung) return Belegart::Stornorechnung;
    if (a == journal::Rechnungsart::Rechnungskorrektur) return Belegart::Rechnungskorrektur;
    return Belegart::Rechnung;
}

/// The figures per rate of an issue line; a document without rates (no tax) is one line at 0 %.
std::vector<Satzbetrag> saetzeAus(const Ereignis& e) {
    // Example: no rate lines, netto 100,00, steuer invalid gives one line at rate Geld() with
    // 100,00 net and 0 tax. If netto is invalid as well, the result stays empty.
    std::vector<Satzbetrag> s;
    for (const journal::Satzbetrag& b : e.saetze)
        s.push_back({b.satz, b.netto, b.steuer});
    if (s.empty() && e.netto.gueltig())
        s.push_back({Geld(), e.netto, e.steuer.gueltig() ? e.steuer : Geld()});
    return s;
}

// For a reversed payment, net and tax of each discount line are negated, so they offset the
// discount booked with the original payment.
std::vector<Satzbetrag> skontoAus(const std::vector<journal::Satzbetrag>& skonto, bool negiert) {
    std::vector<Satzbetrag> s;
    for (const journal::Satzbetrag& b : skonto)
        s.push_back({b.satz, negiert ? -b.netto : b.netto, negiert ? -b.steuer : b.steuer});
    return s;
}

Ausgangsbeleg belegAus(const Ereignis& e) {
    Ausgangsbeleg b;
    b.nummer = e.nummer;
    b.art = belegartAus(e.belegart);
    b.datum = e.datum;
    b.steuerfall = e.steuerfall.value_or(Steuerfall::Normal);
    b.kundennummer = e.kundennummer;
    b.kunde = e.kunde;
    // The currency is overwritten only when the event names one; otherwise Ausgangsbeleg's own
    // value stays.
    if (!e.waehrung.isEmpty()) b.waehrung = e.waehrung;
    b.saetze = saetzeAus(e);
    if (e.bezug) b.bezugNummer = e.bezug->nummer;
    return b;
}

/// The change from `alt` to `neu` per rate (the rates of both).
std::vector<Satzbetrag> unterschied(const std::vector<Satzbetrag>& alt, const std::vector<Satzbetrag>& neu) {
    // Lines are keyed by the raw rate, so equal rates merge and the result comes sorted by rate.
    // Example: old 19 % 100/19 and new 19 % 120/22,80 plus 7 % 10/0,70 give 19 % 20/3,80 and 7 %
    // 10/0,70. A rate only in the old version comes out negative, and a rate whose net and tax
    // both cancel is dropped.
    std::map<qint64, Satzbetrag> m;
    for (const Satzbetrag& s : neu) {
        Satzbetrag& z = m[s.satz.roh()];
        z.satz = s.satz;
        z.netto += s.netto;
        z.steuer += s.steuer;
    }
    for (const Satzbetrag& s : alt) {
        Satzbetrag& z = m[s.satz.roh()];
        z.satz = s.satz;
        z.netto -= s.netto;
        z.steuer -= s.steuer;
    }
    std::vector<Satzbetrag> aus;
    for (const auto& [satz, s] : m)
        if (!s.netto.istNull() || !s.steuer.istNull()) aus.push_back(s);
    return aus;
}

} // namespace

Umsatzdaten umsatzAusEreignissen(const std::vector<Ereignis>& ereignisse) {
    Umsatzdaten d;
    const journal::Belegstaende staende = journal::belegstaende(ereignisse);
    // Keyed by year and number, so the same number in two years stays two documents.
    std::map<journal::Belegschluessel, Ausgangsbeleg> letzte; // the latest version of each document
    for (const Ereignis& e : ereignisse) {
        const journal::Belegschluessel schluessel{e.jahr, e.nummer};
        switch (e.art) {
        case Ereignisart::Ausgestellt:
        case Ereignisart::ErneutAusgestellt: {
            const Ausgangsbeleg b = belegAus(e);
            const auto vorher = letzte.find(schluessel);
            // A re-issue with no earlier issue among the events is booked in full, like a first
            // issue.
            if (e.art == Ereignisart::ErneutAusgestellt && vorher != letzte.end()) {
                Ausgangsbeleg n = b;
                n.art = Belegart::Neufassung;
                n.bezugNummer = b.nummer;
                n.saetze = unterschied(vorher->second.saetze, b.saetze);
                // A re-issue with unchanged figures adds nothing.
                if (!n.saetze.empty()) d.belege.push_back(n);
            } else {
                d.belege.push_back(b);
            }
            // The full new version is stored, not the difference, so the next re-issue is compared
            // with it.
            letzte[schluessel] = b;
            break;
        }
        case Ereignisart::Zahlung:
        case Ereignisart::ZahlungStorniert: {
            const bool storno = e.art == Ereignisart::ZahlungStorniert;
            // The state is looked up among all events; a payment on a number that was never issued
            // gets a note and is skipped.
            const journal::Belegstand* stand = journal::belegstandVon(staende, e.jahr, e.nummer);
            if (!stand) {
                d.hinweise << QStringLiteral("Die Zahlung vom %1 auf %2 gehört zu keinem ausgestellten Beleg und "
                                             "bleibt außer Betracht.")
                                  .arg(e.datum.toString(QStringLiteral("dd.MM.yyyy")), e.nummer);
                break;
            }
            Zahlungseingang z;
            z.nummer = e.nummer;
            z.datum = e.datum;
            z.text = e.text;
            // A counter-entry carries the amount and discount of the payment it undoes.
            z.betrag = e.betrag.gueltig() ? (storno ? -e.betrag : e.betrag) : Geld::ungueltig();
            z.skonto = skontoAus(e.skonto, storno);
            // Customer, currency, tax case and rates come from the issue held in the document's
            // state, not from the payment event, so each payment carries the rate split of its
            // document.
            const Ereignis& a = stand->ausgabe;
            z.steuerfall = a.steuerfall.value_or(Steuerfall::Normal);
            z.kundennummer = a.kundennummer;
            z.kunde = a.kunde;
            if (!a.waehrung.isEmpty()) z.waehrung = a.waehrung;
            z.belegSaetze = saetzeAus(a);
            d.zahlungen.push_back(z);
            break;
        }
        case Ereignisart::Storniert:
        case Ereignisart::Korrigiert:
        case Ereignisart::Mahnung:
        case Ereignisart::Neubeginn:
        case Ereignisart::WeitereAusgabe: // the same document in another form: nothing to book
            break;
        }
    }
    return d;
}

Umsatzdaten umsatzAusOrdner(const QString& ordner) {
    std::vector<Ereignis> alle;
    QStringList hinweise;
    for (const int jahr : journal::jahresordnerIn(ordner)) {
        const journal::Rechnungsbuch buch(ordner, jahr);
        const journal::Journalstand stand = buch.lesenMitVorgaengern();
        // One unreadable journal ends the whole read with just the error, since every figure would
        // be incomplete.
        if (stand.zustand == journal::Journalzustand::Unlesbar) {
            Umsatzdaten d;
            d.fehler = QStringLiteral("Das Rechnungsbuch %1 lässt sich nicht lesen; die Zahlen wären unvollständig.")
                           .arg(buch.pfad());
            return d;
        }
        // A damaged or unusable journal still contributes what can be read; only the first damage
        // is described.
        if (stand.zustand == journal::Journalzustand::Beschaedigt ||
            stand.zustand == journal::Journalzustand::Unbrauchbar) {
            QString text = QStringLiteral("Das Rechnungsbuch %1 ist nicht mehr so, wie es geschrieben wurde; "
                                          "gezählt wird, was sich lesen lässt.")
                               .arg(QString::number(jahr));
            if (!stand.schaeden.empty()) text += QLatin1Char(' ') + journal::schadenText(stand.schaeden.front());
            hinweise << text;
        }
        alle.insert(alle.end(), stand.ereignisse.begin(), stand.ereignisse.end());
    }
    Umsatzdaten d = umsatzAusEreignissen(alle);
    // The notes about the folders come before the notes raised by single events.
    d.hinweise = hinweise + d.hinweise;
    return d;
}

} // namespace umsatz
