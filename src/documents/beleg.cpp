#include "documents/beleg.h"

#include <algorithm>
#include <map>

namespace {

/// Locale reading of a summed cell: empty counts as zero, anything else that is not a number as none.
std::optional<Geld> zellenwert(const QString& text, const Gebietsschema& g) {
    if (text.isEmpty()) return Geld();
    return Geld::ausGebietsText(text, g);
}

} // namespace

std::vector<Steuersatzsumme> steuersaetze(const std::vector<Belegzeile>& zeilen, bool nettoPreise,
                                          const Gebietsschema& g) {
    struct Stand {
        Geld gesamt;
        Geld st;
        int positionen = 0;
    };
    std::map<qint64, Stand> proSatz;
    if (g.istSchweiz()) return {};
    for (const Belegzeile& z : zeilen) {
        if (!z.bepreist() || z.text(spalte::MWST).isEmpty()) continue;
        const std::optional<Geld> satz = Geld::ausGebietsText(z.text(spalte::MWST), g);
        const std::optional<Geld> st = zellenwert(z.text(spalte::St), g);
        const std::optional<Geld> gesamt = zellenwert(z.text(spalte::Gesamt), g);
        if (!satz || !st || !gesamt || !satz->gueltig()) continue;
        Stand& s = proSatz[satz->roh()];
        s.gesamt += *gesamt;
        s.st += *st;
        ++s.positionen;
    }
    std::vector<Steuersatzsumme> aus;
    aus.reserve(proSatz.size());
    for (const auto& [satz, s] : proSatz) {
        Steuersatzsumme r;
        r.satz = Geld::ausRoh(satz);
        r.steuer = s.st.gerundet(2);
        if (nettoPreise) {
            r.netto = s.gesamt;
            r.brutto = s.gesamt + r.steuer;
        } else {
            r.brutto = s.gesamt;
            r.netto = s.gesamt - r.steuer;
        }
        r.positionen = s.positionen;
        aus.push_back(r);
    }
    return aus;
}
