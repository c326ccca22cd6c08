#include "documents/beleg.h"

#include "sheet/rechnen.h"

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
    Satzsammler sammler(g);
    for (const Belegzeile& z : zeilen)
        sammler.zeile(z.text(spalte::Einzelpreis), z.text(spalte::MWST), z.text(spalte::St),
                      z.text(spalte::Gesamt));
    std::vector<Steuersatzsumme> aus;
    aus.reserve(sammler.saetze().size());
    for (const auto& [satz, s] : sammler.saetze()) {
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

bool Belegzeile::bepreist() const {
    return istBepreist(text(spalte::Einzelpreis));
}

Belegart belegartAusTitel(const QString& titel) {
    if (titel == QStringLiteral("Angebot")) return Belegart::Angebot;
    if (titel == QStringLiteral("Nettorechnung")) return Belegart::Nettorechnung;
    return Belegart::Rechnung;
}

QString belegtitel(Belegart art) {
    switch (art) {
    case Belegart::Angebot:
        return QStringLiteral("Angebot");
    case Belegart::Nettorechnung:
        return QStringLiteral("Nettorechnung");
    case Belegart::Rechnung:
        break;
    }
    return QStringLiteral("Rechnung");
}

QString belegtitel(const Beleg& b) {
    return b.bezug ? korrekturartText(b.bezug->art) : belegtitel(b.art);
}

void zeilenUebernehmen(Beleg& b, const Zellen& z) {
    const int n = z.zeilen();
    for (int c = 0; c < spalte::Anzahl_Spalten; ++c)
        b.kopf[static_cast<std::size_t>(c)] = n > 0 ? z.text(0, c) : QString();
    b.zeilen.clear();
    b.zeilen.reserve(static_cast<std::size_t>(std::max(n - 1, 0)));
    for (int r = 1; r < n; ++r) {
        Belegzeile& zeile = b.zeilen.emplace_back();
        for (int c = 0; c < spalte::Anzahl_Spalten; ++c)
            zeile.zellen[static_cast<std::size_t>(c)] = z.text(r, c);
    }
    b.saetze = steuersaetze(b.zeilen, b.nettoPreise, b.gebiet);
}

Belegsummen belegsummen(const Summen& s, const Gebietsschema& g) {
    const auto wert = [&g](const QString& text) {
        return zellenwert(text.trimmed(), g).value_or(Geld::ungueltig());
    };
    return {wert(s.gesamt), wert(s.netto), wert(s.steuer), wert(s.bruttoRechn), wert(s.betrag)};
}
