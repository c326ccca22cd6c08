/*
 * Folds journal events into one Belegstand per (year, number) in two passes. The first pass walks
 * the events in order: it opens a state on each issue line, applies later lines to that state and
 * collects cross-references. These come from Stornorechnungen, Rechnungskorrekturen and
 * "storniert"/"korrigiert" lines. The second pass applies those references and then sets every
 * status. Payments are also tracked by journal year and Lfd, so that a counter-entry can take off
 * exactly what its payment added.
 */
#include "journal/belegstand.h"

#include <algorithm>

namespace journal {

QString statusText(Belegstatus s) {
    switch (s) {
    case Belegstatus::NichtAusgestellt:
        return QStringLiteral("nicht ausgestellt");
    case Belegstatus::Ausgestellt:
        return QStringLiteral("ausgestellt");
    case Belegstatus::Storniert:
        return QStringLiteral("storniert");
    case Belegstatus::Korrektur:
        return QStringLiteral("Korrektur");
    case Belegstatus::Stornorechnung:
        return QStringLiteral("Stornorechnung");
    }
    return {};
}

// Reverses statusText with an exact, case-sensitive comparison against each text; any other text
// gives nullopt.
std::optional<Belegstatus> statusAus(QStringView text) {
    for (Belegstatus s : {Belegstatus::NichtAusgestellt, Belegstatus::Ausgestellt, Belegstatus::Storniert,
                          Belegstatus::Korrektur, Belegstatus::Stornorechnung})
        if (text == statusText(s)) return s;
    return std::nullopt;
}

Belegstaende belegstaende(const std::vector<Ereignis>& ereignisse) {
    Belegstaende staende;
    // A reference collected in the first pass: the document referred to, the document doing the
    // referring, and whether it cancels or only corrects. References are applied after every event
    // is read, so they work whatever order the issue lines come in.
    struct Verweis {
        Belegschluessel ziel;
        Belegbezug durch;
        bool storno;
    };
    std::vector<Verweis> verweise;
    // Payments by (journal year, Lfd), for their counter-entries.
    struct Gezahlt {
        Belegschluessel beleg;
        Geld betrag;
        Geld skonto;
    };
    std::map<std::pair<int, int>, Gezahlt> zahlungen;

    for (const Ereignis& e : ereignisse) {
        const Belegschluessel schluessel{e.jahr, e.nummer};
        if (e.istAusgabe()) {
            // operator[] creates the state on the first issue of the key. A later issue of the
            // same key overwrites ausgabe and dateien, while versionen counts every issue.
            Belegstand& s = staende[schluessel];
            s.jahr = e.jahr;
            s.nummer = e.nummer;
            s.ausgabe = e;
            s.dateien = e.dateien;
            ++s.versionen;
            // geprueft can only turn from true to false, so one unverified line marks the whole
            // document.
            s.geprueft = s.geprueft && e.geprueft;
            const Rechnungsart art = e.belegart.value_or(Rechnungsart::Rechnung);
            if (e.bezug && (art == Rechnungsart::Stornorechnung || art == Rechnungsart::Rechnungskorrektur)) {
                s.bezug = e.bezug;
                // A reference without a year folder (jahr 0 or less) is taken to lie in the
                // issuing journal's year.
                const int jahr = e.bezug->jahr > 0 ? e.bezug->jahr : e.jahr;
                verweise.push_back({{jahr, e.bezug->nummer},
                                    {e.nummer, e.datum, e.jahr},
                                    art == Rechnungsart::Stornorechnung});
            }
            continue;
        }
        // The state is looked up here, not created, so a line that comes before any issue of its
        // key is skipped as well.
        const auto it = staende.find(schluessel);
        if (it == staende.end()) continue;
        Belegstand& s = it->second;
        s.geprueft = s.geprueft && e.geprueft;
        switch (e.art) {
        case Ereignisart::Storniert:
        case Ereignisart::Korrigiert:
            if (e.bezug) {
                Belegbezug durch = *e.bezug;
                if (durch.jahr <= 0) durch.jahr = e.jahr;
                verweise.push_back({schluessel, durch, e.art == Ereignisart::Storniert});
            }
            break;
        case Ereignisart::Zahlung:
            // A payment with an invalid amount is ignored entirely.
            if (e.betrag.gueltig()) {
                s.zahlungen.push_back(e.lfd);
                Geld skonto;
                // The discount taken adds net and tax over all rates: 2.00 net and 0.38 tax give
                // 2.38.
                for (const Satzbetrag& t : e.skonto)
                    skonto += t.netto + t.steuer;
                s.bezahlt += e.betrag;
                s.skonto += skonto;
                // Lfd counts within one file, and the events can span several journals, so the
                // journal year is part of the key.
                zahlungen[{e.jahr, e.lfd}] = {schluessel, e.betrag, skonto};
            }
            break;
        case Ereignisart::ZahlungStorniert: {
            if (!e.bezug) break;
            // The counter-entry names the payment's Lfd as text. It matches only a payment in the
            // same journal year, and only one booked on this same document.
            const int lfd = e.bezug->nummer.toInt();
            const auto z = zahlungen.find({e.jahr, lfd});
            if (z == zahlungen.end() || z->second.beleg != schluessel) break;
            // Removing the Lfd means a second counter-entry of the same payment finds nothing and
            // subtracts nothing.
            const auto pos = std::find(s.zahlungen.begin(), s.zahlungen.end(), lfd);
            if (pos == s.zahlungen.end()) break; // undone before
            s.zahlungen.erase(pos);
            s.bezahlt -= z->second.betrag;
            s.skonto -= z->second.skonto;
            break;
        }
        case Ereignisart::WeitereAusgabe:
            s.dateien.insert(s.dateien.end(), e.dateien.begin(), e.dateien.end());
            break;
        case Ereignisart::Mahnung:
            // The highest level and the latest date are kept independently, so a reminder recorded
            // out of order lowers neither.
            if (e.mahnstufe > s.mahnstufe) s.mahnstufe = e.mahnstufe;
            if (e.datum > s.letzteMahnung) s.letzteMahnung = e.datum;
            break;
        default:
            break;
        }
    }

    // Only the first cancellation is kept. Corrections are kept once per number and year, with the
    // date ignored, so an issue line and a "korrigiert" line naming the same pair count once.
    for (const Verweis& v : verweise) {
        const auto it = staende.find(v.ziel);
        if (it == staende.end()) continue;
        Belegstand& s = it->second;
        if (v.storno) {
            if (!s.storniertDurch) s.storniertDurch = v.durch;
        } else if (std::none_of(s.korrigiertDurch.begin(), s.korrigiertDurch.end(),
                                [&v](const Belegbezug& b) {
                                    return b.nummer == v.durch.nummer && b.jahr == v.durch.jahr;
                                })) {
            s.korrigiertDurch.push_back(v.durch);
        }
    }
    // A Stornorechnung keeps that status even when it is cancelled itself, and cancellation
    // outranks being a Korrektur. NichtAusgestellt is never set here, since every state comes from
    // an issue line.
    for (auto& [schluessel, s] : staende) {
        const Rechnungsart art = s.ausgabe.belegart.value_or(Rechnungsart::Rechnung);
        if (art == Rechnungsart::Stornorechnung)
            s.status = Belegstatus::Stornorechnung;
        else if (s.storniertDurch)
            s.status = Belegstatus::Storniert;
        else if (art == Rechnungsart::Rechnungskorrektur)
            s.status = Belegstatus::Korrektur;
        else
            s.status = Belegstatus::Ausgestellt;
    }
    return staende;
}

// The pointer points into s and is valid only while s lives unchanged; it is nullptr when the key
// is absent.
const Belegstand* belegstandVon(const Belegstaende& s, int jahr, const QString& nummer) {
    const auto it = s.find({jahr, nummer});
    return it == s.end() ? nullptr : &it->second;
}

} // namespace journal
