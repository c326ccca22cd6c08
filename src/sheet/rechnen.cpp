#include "sheet/rechnen.h"

#include "amounts/betrag.h"
#include "amounts/gross.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

/// A column sum as the totals show it: rounded to cents.
Geld summeAus(Gross wert) {
    return geldAusGross(wert).gerundet(2);
}

/// Writes a cell only when its text changes (the grid redraws every written cell).
void schreiben(Zellen& z, int zeile, int spalte, const QString& text) {
    if (z.text(zeile, spalte) != text) z.setText(zeile, spalte, text);
}

/// Locale reading of a summed cell: empty counts as 0; nullopt when it is not a number, invalid
/// when it is too large.
std::optional<Geld> summenwert(const QString& text, const Gebietsschema& g) {
    if (text.isEmpty()) return Geld();
    return Geld::ausGebietsText(text, g);
}

/// The forms the sheet writes, "-?digits" with or without ",dd" (for a price commas anywhere,
/// since they are dropped): the digits as one whole number, as `betrag_normieren` and the leading
/// number read them in every country. nullopt for any other text.
std::optional<qint64> schlichteZahl(QStringView t, bool kommasUeberall) {
    if (t.isEmpty()) return std::nullopt;
    const bool negativ = t[0] == QLatin1Char('-');
    qint64 ganz = 0;
    int ziffern = 0;
    qsizetype komma = -1;
    for (qsizetype i = negativ ? 1 : 0; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c >= u'0' && c <= u'9') {
            if (++ziffern > 18) return std::nullopt;
            ganz = ganz * 10 + (c - u'0');
        } else if (c == u',' && (kommasUeberall || komma < 0)) {
            komma = i;
        } else {
            return std::nullopt;
        }
    }
    if (ziffern == 0 || (!kommasUeberall && komma >= 0 && komma != t.size() - 3)) return std::nullopt;
    return negativ ? -ganz : ganz;
}

/// Leading number of `betrag_normieren`(text) in currency units: hundredths outside Switzerland.
Geld normiert(const QString& text, const Gebietsschema& g) {
    if (text.isEmpty()) return Geld();
    const bool schweiz = g.istSchweiz();
    if (!schweiz) {
        if (const std::optional<qint64> n = schlichteZahl(text, false)) return Geld::ausCent(*n);
    } else if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('\''))) {
        return Geld::ausFuehrenderZahl(text); // what betrag_normieren returns unchanged
    }
    return Geld::ausFuehrenderZahl(betrag_normieren(text, g.land), schweiz ? 0 : 2);
}

} // namespace

Geld mengeAusZelle(const QString& anzahl, const Gebietsschema& g) {
    return normiert(anzahl, g);
}

Geld preisAusZelle(const QString& preis, const Gebietsschema& g) {
    if (!g.istSchweiz())
        if (const std::optional<qint64> n = schlichteZahl(preis, true)) return Geld::ausCent(*n);
    if (!preis.contains(QLatin1Char(','))) return normiert(preis, g);
    QString ohneKomma = preis;
    ohneKomma.remove(QLatin1Char(','));
    return normiert(ohneKomma, g);
}

bool istBepreist(const QString& preis) {
    // betrag_normieren of the price without its commas is empty only when apostrophes were all
    // there was (a point becomes "00" outside Switzerland).
    return std::any_of(preis.begin(), preis.end(),
                       [](QChar c) { return c != QLatin1Char(',') && c != QLatin1Char('\''); });
}

Geld zeilensumme(const QString& anzahl, const QString& preis, const Gebietsschema& g) {
    if (!istBepreist(preis)) return Geld();
    return mengeAusZelle(anzahl, g).mal(preisAusZelle(preis, g));
}

std::optional<Geld> satzAusZelle(const QString& mwst, const Gebietsschema& g) {
    return Geld::ausGebietsText(mwst, g);
}

std::optional<Geld> zeilensteuer(Geld satz, Geld summe, bool netto) {
    const Geld hundert = Geld::ausGanz(100);
    if (netto) return summe.anteil(satz, hundert, 3);
    const Geld nenner = satz + hundert;
    if (nenner.istNull()) return std::nullopt;
    return summe.anteil(satz, nenner, 3);
}

struct Rechenspeicher::Daten {
    /// A cell text and its locale reading (empty reads as 0).
    struct Lesung {
        QString text;
        std::optional<Geld> wert;
        bool da = false;

        std::optional<Geld> von(const QString& t, const Gebietsschema& g) {
            if (!da || text != t) {
                da = true;
                text = t;
                wert = summenwert(t, g);
            }
            return wert;
        }
        void merken(const QString& t, std::optional<Geld> w) {
            da = true;
            text = t;
            wert = w;
        }
    };
    // One per grid row, kept between runs: the flags sit together so that a row costs no padding.
    struct Zeile {
        QString preisZelle; // keys of bepreist and produkt
        QString anzahl;
        Geld produkt;
        Geld gesamt;
        QString gesamtText;
        QString mwst;
        std::optional<Geld> satz;
        std::optional<Geld> steuer;
        QString steuerText;
        QString positionText;
        Lesung st;
        Lesung summe;
        int position = 0;
        bool da = false;
        bool bepreist = false;
        bool gesamtDa = false; // line total of produkt
        bool steuerDa = false; // tax of produkt at the rate mwst
    };

    bool da = false; // the conditions the entries were worked out under
    Gebietsschema gebiet;
    bool netto = false;
    std::vector<Zeile> zeilen;
    bool einEintrag = false; // one entry serves every line (see blattBerechnen)

    void vorbereiten(const Gebietsschema& g, bool n, int anzahlZeilen, bool nurEiner) {
        einEintrag = nurEiner;
        if (nurEiner) anzahlZeilen = 1;
        if (!da || gebiet != g || netto != n) {
            zeilen.clear();
            da = true;
            gebiet = g;
            netto = n;
        }
        zeilen.resize(static_cast<std::size_t>(std::max(anzahlZeilen, 0)));
    }
    Zeile& zeile(int i) { return zeilen[einEintrag ? 0 : static_cast<std::size_t>(i)]; }
};

Rechenspeicher::Rechenspeicher() : m_daten(std::make_unique<Daten>()) {}
Rechenspeicher::~Rechenspeicher() = default;

namespace {

/// What a summed cell holds for the sum.
enum class Zellart : char { Zahl, KeineZahl, ZuGross };

/// Where summing a column fails: the row of the first failing cell and why; row 0 when it does not.
struct Fehlerstelle {
    int zeile = 0;
    Zellart art = Zellart::Zahl;
};

/// The cells of one summed column as they stood before the run.
struct Ausgangsspalte {
    std::vector<qint64> wert; // ten-thousandths; 0 for a failing cell
    std::vector<Zellart> art;
    std::vector<int> fehlerzeilen; // ascending
    Gross gesamt = 0;

    void lesen(const Zellen& z, int spalte, int n, const Gebietsschema& g, Rechenspeicher::Daten& d) {
        wert.assign(static_cast<std::size_t>(n), 0);
        art.assign(static_cast<std::size_t>(n), Zellart::Zahl);
        for (int j = 1; j < n; ++j) {
            Rechenspeicher::Daten::Zeile& c = d.zeile(j);
            const std::optional<Geld> w = (spalte == spalte::St ? c.st : c.summe).von(z.text(j, spalte), g);
            const std::size_t uj = static_cast<std::size_t>(j);
            if (w && w->gueltig()) {
                wert[uj] = w->roh();
                gesamt += w->roh();
            } else {
                art[uj] = w ? Zellart::ZuGross : Zellart::KeineZahl;
                fehlerzeilen.push_back(j);
            }
        }
    }
    /// First row below `zeile` whose original cell fails.
    Fehlerstelle fehlerUnter(int zeile) const {
        const auto it = std::upper_bound(fehlerzeilen.begin(), fehlerzeilen.end(), zeile);
        if (it == fehlerzeilen.end()) return {};
        return {*it, art[static_cast<std::size_t>(*it)]};
    }
};

/// A column sum taken at a priced line.
struct Summenstand {
    bool da = false;
    int zeile = 0;
    Geld summe;
};

/// A summed column during the run: the rows already finished, as they are now and as they were.
struct Laufspalte {
    Gross summe = 0;
    Gross bisherAlt = 0;
    Fehlerstelle erster; // first finished row whose cell fails

    void abschliessen(int zeile, qint64 wert, Zellart art, qint64 alt) {
        bisherAlt += alt;
        if (art != Zellart::Zahl) {
            if (erster.zeile == 0) erster = {zeile, art};
        } else {
            summe += wert;
        }
    }
    /// Where summing the column now fails (finished rows, then the current one, then the untouched
    /// ones below).
    Fehlerstelle fehler(int zeile, Zellart aktuell, const Ausgangsspalte& a) const {
        if (erster.zeile != 0) return erster;
        if (aktuell != Zellart::Zahl) return {zeile, aktuell};
        return a.fehlerUnter(zeile);
    }
    /// The column's sum now: finished rows, the current one, and the rows below as they were.
    Geld voll(int zeile, qint64 aktuell, const Ausgangsspalte& a) const {
        return summeAus(summe + aktuell + (a.gesamt - bisherAlt - a.wert[static_cast<std::size_t>(zeile)]));
    }
};

} // namespace

QString fehlertext(Rechenfehler art, int zeile) {
    QString beschreibung;
    switch (art) {
    case Rechenfehler::Keiner:
        return {};
    case Rechenfehler::MwstKeineZahl:
        beschreibung = QStringLiteral("Der Steuersatz (MWST) in Zeile %1 ist keine Zahl.");
        break;
    case Rechenfehler::SatzMinusHundert:
        beschreibung = QStringLiteral("Mit dem Steuersatz -100 in Zeile %1 lässt sich keine Steuer rechnen.");
        break;
    case Rechenfehler::StKeineZahl:
        beschreibung = QStringLiteral("In Zeile %1 steht in der Spalte St keine Zahl.");
        break;
    case Rechenfehler::GesamtKeineZahl:
        beschreibung = QStringLiteral("In Zeile %1 steht in der Spalte Gesamt keine Zahl.");
        break;
    case Rechenfehler::ZuGross:
        return geldZuGrossText();
    }
    return beschreibung.arg(zeile) + QLatin1Char('\n') + QStringLiteral(" Keine Zahl eingegeben !");
}

std::optional<QString> steuer_berechnen(Geld satz, Geld summe, bool netto, const Gebietsschema& g) {
    const std::optional<Geld> steuer = zeilensteuer(satz, summe, netto);
    if (!steuer || !steuer->gueltig()) return std::nullopt;
    return dreiStellen(*steuer, g);
}

std::optional<QString> spalte_summieren(const Zellen& z, int spalte, const Gebietsschema& g) {
    Gross summe = 0;
    const int n = z.zeilen();
    for (int j = 1; j < n; ++j) {
        const std::optional<Geld> w = summenwert(z.text(j, spalte), g);
        if (!w || !w->gueltig()) return std::nullopt;
        summe += w->roh();
    }
    const Geld s = summeAus(summe);
    if (!s.gueltig()) return std::nullopt;
    return zweiStellen(s, g);
}

bool summeAbleiten(int index, bool netto, const Gebietsschema& g, Summen& summen) {
    bool gehalten = true;
    if (index == 0 || index == 3) {
        const std::optional<Geld> gesamt = summenwert(summen.gesamt, g);
        const std::optional<Geld> steuer = summenwert(summen.steuer, g);
        if (gesamt && steuer) {
            const Geld wert = (netto ? *gesamt + *steuer : *gesamt - *steuer).gerundet(2);
            gehalten = wert.gueltig();
            // Too large to hold: the field is emptied rather than left with a stale total.
            (netto ? summen.bruttoRechn : summen.netto) = zweiStellen(wert, g);
        }
    }
    summen.betrag = netto ? summen.bruttoRechn : summen.gesamt;
    return gehalten;
}

void editorUebernehmen(Zellen& z, const Rechenvorgaben& v) {
    if (v.zeile < 1 || v.zeile >= z.zeilen()) return;
    switch (v.spalte) {
    case spalte::Pos:
    case spalte::Bezeichnung:
        z.setText(v.zeile, v.spalte, v.editorText);
        break;
    case spalte::Anzahl:
    case spalte::Einzelpreis:
    case spalte::MWST:
        z.setText(v.zeile, v.spalte, zweiStellenText(v.editorText, v.gebiet));
        break;
    default:
        break;
    }
}

// The sums of St and Gesamt are taken again at every priced line, so the totals are those of the
// last priced line reached, and a cell that is not a number stops the run as soon as a sum sees it.
// One pass reproduces that: the rows above the current line are finished and kept as a running
// sum, the current line is in its state at the sum, the rows below still hold what they held
// before the run (read once up front).
void Satzsammler::zeile(const QString& preis, const QString& mwst, const QString& st, const QString& gesamt) {
    if (m_g.istSchweiz() || !istBepreist(preis) || mwst.isEmpty()) return;
    const std::optional<Geld> satz = satzAusZelle(mwst, m_g);
    const std::optional<Geld> steuer = st.isEmpty() ? Geld() : Geld::ausGebietsText(st, m_g);
    const std::optional<Geld> summe = gesamt.isEmpty() ? Geld() : Geld::ausGebietsText(gesamt, m_g);
    if (!satz || !steuer || !summe || !satz->gueltig()) return;
    Summe& s = m_saetze[satz->roh()];
    s.gesamt += *summe;
    s.st += *steuer;
    ++s.positionen;
}

Geld Satzsammler::steuer() const {
    Geld summe;
    for (const auto& [satz, s] : m_saetze)
        summe += s.st.gerundet(2);
    return summe;
}

Rechenergebnis blattBerechnen(Zellen& z, const Rechenvorgaben& v, Summen& summen) {
    Rechenergebnis e;
    const int n = z.zeilen();
    if (n < 2) return e;
    const Gebietsschema& g = v.gebiet;
    const bool schweiz = g.istSchweiz();

    // Pre-fill of the current row's rate; its conditions can only turn false during the run, so
    // doing it once before the first line is the same as testing it at every line.
    const int r = v.zeile;
    if (r >= 1 && r < n && !v.editorText.isEmpty() &&
        (v.spalte == spalte::Anzahl || v.spalte == spalte::Einzelpreis) &&
        z.text(r, spalte::MWST).isEmpty()) {
        const Geld anderer = v.spalte == spalte::Einzelpreis
                                 ? mengeAusZelle(z.text(r, spalte::Anzahl), g)
                                 : preisAusZelle(z.text(r, spalte::Einzelpreis), g);
        if (!anderer.istNull())
            z.setText(r, spalte::MWST,
                      zweiStellenText(v.ohneSteuer ? QStringLiteral("0") : v.standardSteuersatz, g));
    }

    Rechenspeicher eigener;
    Rechenspeicher::Daten& d = (v.speicher ? *v.speicher : eigener).daten();
    // A run that keeps nothing uses one entry for all lines: every remembered value is keyed by the
    // texts it was worked out from, so what another line left there is reused only where it holds.
    d.vorbereiten(g, v.netto, n, v.speicher == nullptr);

    Ausgangsspalte alt5, alt6;
    alt5.lesen(z, spalte::St, n, g, d);
    alt6.lesen(z, spalte::Gesamt, n, g, d);
    Laufspalte lauf5, lauf6;
    Summenstand steuerStand, gesamtStand;

    const auto abschluss = [&] {
        if (steuerStand.da) {
            summen.steuer = zweiStellen(steuerStand.summe, g);
            if (gesamtStand.da) summen.gesamt = zweiStellen(gesamtStand.summe, g);
            if (!summeAbleiten(3, v.netto, g, summen) && e.art == Rechenfehler::Keiner) {
                e.art = Rechenfehler::ZuGross;
                e.fehlerZeile = steuerStand.zeile;
                e.fehler = fehlertext(e.art, e.fehlerZeile);
            }
        }
        e.steuerGeschrieben = steuerStand.da;
        e.summenGeschrieben = gesamtStand.da;
    };
    const auto fehlschlag = [&](Rechenfehler art, int zeile) {
        e.art = art;
        e.fehlerZeile = zeile;
        e.fehler = fehlertext(art, zeile);
        abschluss();
        return e;
    };
    const auto summenfehler = [](Zellart art, Rechenfehler keineZahl) {
        return art == Zellart::KeineZahl ? keineZahl : Rechenfehler::ZuGross;
    };

    const QString nullAnzahl = QStringLiteral("0,00");
    const QString nullSatz = v.ohneSteuer ? zweiStellenText(QStringLiteral("0"), g) : QString();
    int position = 0;
    std::optional<qint64> ersterSatz;
    bool mehrereSaetze = false;
    for (int i = 1; i < n; ++i) {
        const std::size_t ui = static_cast<std::size_t>(i);
        Rechenspeicher::Daten::Zeile& c = d.zeile(i);
        const QString preisZelle = z.text(i, spalte::Einzelpreis);
        const QString anzahl = z.text(i, spalte::Anzahl);
        if (!c.da || c.preisZelle != preisZelle || c.anzahl != anzahl) {
            c.da = true;
            c.preisZelle = preisZelle;
            c.anzahl = anzahl;
            c.bepreist = istBepreist(preisZelle);
            c.produkt = c.bepreist ? mengeAusZelle(anzahl, g).mal(preisAusZelle(preisZelle, g)) : Geld();
            c.gesamtDa = false;
            c.steuerDa = false;
        }

        qint64 st = alt5.wert[ui];
        Zellart stArt = alt5.art[ui];
        qint64 gesamt = alt6.wert[ui];
        Zellart gesamtArt = alt6.art[ui];

        if (c.bepreist) {
            ++position;
            if (!c.gesamtDa) {
                c.gesamt = c.produkt.gerundet(2);
                c.gesamtText = zweiStellen(c.gesamt, g);
                c.gesamtDa = true;
            }
            if (!c.gesamt.gueltig()) return fehlschlag(Rechenfehler::ZuGross, i);
            schreiben(z, i, spalte::Gesamt, c.gesamtText);
            c.summe.merken(c.gesamtText, c.gesamt);
            gesamt = c.gesamt.roh();
            gesamtArt = Zellart::Zahl;

            if (v.ohneSteuer && !z.text(i, spalte::MWST).isEmpty()) {
                const std::optional<Geld> satz = satzAusZelle(z.text(i, spalte::MWST), g);
                if (!satz || !satz->istNull()) schreiben(z, i, spalte::MWST, nullSatz);
            }
            const QString mwst = z.text(i, spalte::MWST);
            if (!mwst.isEmpty() && !schweiz && !c.gesamt.istNull()) {
                if (!c.steuerDa || c.mwst != mwst) {
                    c.mwst = mwst;
                    c.satz = satzAusZelle(mwst, g);
                    c.steuer = c.satz ? zeilensteuer(*c.satz, c.produkt, v.netto) : std::nullopt;
                    c.steuerText = c.steuer ? dreiStellen(*c.steuer, g) : QString();
                    c.steuerDa = true;
                }
                if (!c.satz) return fehlschlag(Rechenfehler::MwstKeineZahl, i);
                if (!c.satz->gueltig()) return fehlschlag(Rechenfehler::ZuGross, i);
                if (!c.steuer) return fehlschlag(Rechenfehler::SatzMinusHundert, i);
                if (!c.steuer->gueltig()) return fehlschlag(Rechenfehler::ZuGross, i);
                schreiben(z, i, spalte::St, c.steuerText);
                c.st.merken(c.steuerText, c.steuer);
                if (!ersterSatz)
                    ersterSatz = c.satz->roh();
                else if (*ersterSatz != c.satz->roh())
                    mehrereSaetze = true;
                st = c.steuer->roh();
                stArt = Zellart::Zahl;
            }

            if (const Fehlerstelle f = lauf5.fehler(i, stArt, alt5); f.zeile != 0)
                return fehlschlag(summenfehler(f.art, Rechenfehler::StKeineZahl), f.zeile);
            // A sum too large to show stops the run; the totals of the line before stay.
            const Geld steuerSumme = lauf5.voll(i, st, alt5);
            if (!steuerSumme.gueltig()) return fehlschlag(Rechenfehler::ZuGross, i);
            steuerStand = {true, i, steuerSumme};
            if (const Fehlerstelle f = lauf6.fehler(i, gesamtArt, alt6); f.zeile != 0)
                return fehlschlag(summenfehler(f.art, Rechenfehler::GesamtKeineZahl), f.zeile);
            const Geld gesamtSumme = lauf6.voll(i, gesamt, alt6);
            if (!gesamtSumme.gueltig()) return fehlschlag(Rechenfehler::ZuGross, i);
            gesamtStand = {true, i, gesamtSumme};

            schreiben(z, i, spalte::W, v.waehrung);
            if (c.position != position || c.positionText.isEmpty()) {
                c.position = position;
                c.positionText = QString::number(position);
            }
            schreiben(z, i, spalte::Pos, c.positionText);
        }
        if (c.produkt.istNull()) {
            schreiben(z, i, spalte::St, QString());
            c.st.merken(QString(), Geld());
            st = 0;
            stArt = Zellart::Zahl;
        }
        if (anzahl == nullAnzahl) {
            schreiben(z, i, spalte::Einzelpreis, QString());
            schreiben(z, i, spalte::Anzahl, QString());
            schreiben(z, i, spalte::Pos, QString());
            schreiben(z, i, spalte::Bezeichnung, QString());
        }
        lauf5.abschliessen(i, st, stArt, alt5.wert[ui]);
        lauf6.abschliessen(i, gesamt, gesamtArt, alt6.wert[ui]);
    }
    if (mehrereSaetze && steuerStand.da) {
        // Several rates: the tax is the sum of each rate's tax rounded to cents, as printed.
        Satzsammler sammler(g);
        for (int i = 1; i < n; ++i)
            sammler.zeile(z.text(i, spalte::Einzelpreis), z.text(i, spalte::MWST), z.text(i, spalte::St),
                          z.text(i, spalte::Gesamt));
        steuerStand.summe = sammler.steuer();
    }
    abschluss();
    return e;
}
