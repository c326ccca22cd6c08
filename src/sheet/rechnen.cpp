#include "sheet/rechnen.h"

#include "amounts/betrag.h"

#include <algorithm>
#include <vector>

namespace {

/// A written text with its locale reading.
struct GeschriebenerText {
    QString text;
    std::optional<double> wert;
};

/// Writes a cell only when its text changes (the grid redraws every written cell).
void schreiben(Zellen& z, int zeile, int spalte, const QString& text) {
    if (z.text(zeile, spalte) != text) z.setText(zeile, spalte, text);
}

/// Locale reading of a summed cell: empty counts as 0.
std::optional<double> summenwert(const QString& text, const Gebietsschema& g) {
    if (text.isEmpty()) return 0.0;
    return gebietsZahl(text, g);
}

/// Price text of a line: the price without its commas, normalised to hundredths.
QString preistextVon(const QString& preis, const QString& land) {
    if (!preis.contains(QLatin1Char(','))) return betrag_normieren(preis, land);
    QString ohneKomma = preis;
    ohneKomma.remove(QLatin1Char(','));
    return betrag_normieren(ohneKomma, land);
}

/// Whether a line is priced (its price text is not empty) and the value of that price text.
struct Preis {
    bool bepreist = false;
    double wert = 0;
};

Preis preisVon(const QString& preis, const QString& land) {
    if (preis.isEmpty()) return {};
    // Fast path for "-?digits" with commas anywhere, as the sheet writes prices: removing the
    // commas leaves a whole number.
    qsizetype i = preis[0] == QLatin1Char('-') ? 1 : 0;
    long long ganz = 0;
    int ziffern = 0;
    for (; i < preis.size(); ++i) {
        const char16_t c = preis[i].unicode();
        if (c >= u'0' && c <= u'9' && ziffern < 15) {
            ganz = ganz * 10 + (c - u'0');
            ++ziffern;
        } else if (c != u',') {
            break;
        }
    }
    if (i == preis.size() && ziffern > 0) {
        const double wert = static_cast<double>(ganz);
        return {true, preis[0] == QLatin1Char('-') ? -wert + 0.0 : wert};
    }
    const QString preistext = preistextVon(preis, land);
    return {!preistext.isEmpty(), fuehrendeZahl(preistext)};
}

} // namespace

struct Rechenspeicher::Daten {
    /// A cell text and its locale reading (empty reads as 0).
    struct Lesung {
        bool da = false;
        QString text;
        std::optional<double> wert;

        std::optional<double> von(const QString& t, const Gebietsschema& g) {
            if (!da || text != t) {
                da = true;
                text = t;
                wert = summenwert(t, g);
            }
            return wert;
        }
        void merken(const QString& t, std::optional<double> w) {
            da = true;
            text = t;
            wert = w;
        }
    };
    struct Zeile {
        bool da = false;
        QString preisZelle; // keys of bepreist and produkt
        QString anzahl;
        bool bepreist = false;
        double produkt = 0;
        bool gesamtDa = false; // line total of produkt
        GeschriebenerText gesamt;
        bool steuerDa = false; // tax of produkt at the rate mwst
        QString mwst;
        std::optional<double> satz;
        std::optional<GeschriebenerText> steuer;
        int position = 0;
        QString positionText;
        Lesung st;
        Lesung summe;
    };

    bool da = false; // the conditions the entries were worked out under
    Gebietsschema gebiet;
    bool netto = false;
    std::vector<Zeile> zeilen;
    bool einEintrag = false; // one entry serves every line (see blatt_berechnen)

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

/// The cells of one summed column as they stood before the run.
struct Ausgangsspalte {
    std::vector<double> wert;
    std::vector<char> keineZahl;
    std::vector<int> fehlerzeilen; // ascending

    void lesen(const Zellen& z, int spalte, int n, const Gebietsschema& g, Rechenspeicher::Daten& d) {
        wert.assign(static_cast<std::size_t>(n), 0.0);
        keineZahl.assign(static_cast<std::size_t>(n), 0);
        for (int j = 1; j < n; ++j) {
            Rechenspeicher::Daten::Zeile& c = d.zeile(j);
            const std::optional<double> w = (spalte == spalte::St ? c.st : c.summe).von(z.text(j, spalte), g);
            if (w) {
                wert[static_cast<std::size_t>(j)] = *w;
            } else {
                keineZahl[static_cast<std::size_t>(j)] = 1;
                fehlerzeilen.push_back(j);
            }
        }
    }
    /// First row below `zeile` whose original cell is not a number, 0 if none.
    int fehlerUnter(int zeile) const {
        const auto it = std::upper_bound(fehlerzeilen.begin(), fehlerzeilen.end(), zeile);
        return it == fehlerzeilen.end() ? 0 : *it;
    }
};

/// A column sum taken at a priced line: the rows down to that line in their state at that moment;
/// the rows below still held their original cells, which are added when the text is made.
struct Summenstand {
    bool da = false;
    int zeile = 0;
    double teilsumme = 0;

    QString text(const Ausgangsspalte& a, int n, const Gebietsschema& g) const {
        double s = teilsumme;
        for (int j = zeile + 1; j < n; ++j)
            s += a.wert[static_cast<std::size_t>(j)];
        return zweiStellen(s, g);
    }
};

/// A summed column during the run: the running sum of the rows already finished.
struct Laufspalte {
    double summe = 0;
    int ersterFehler = 0; // first finished row whose cell is not a number

    void abschliessen(int zeile, double wert, bool keineZahl) {
        if (keineZahl) {
            if (ersterFehler == 0) ersterFehler = zeile;
        } else {
            summe += wert;
        }
    }
    /// Row at which summing the column now fails (finished rows, then the current one, then the
    /// untouched ones below), 0 when it succeeds.
    int fehler(int zeile, bool aktuellKeineZahl, const Ausgangsspalte& a) const {
        if (ersterFehler != 0) return ersterFehler;
        if (aktuellKeineZahl) return zeile;
        return a.fehlerUnter(zeile);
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
    }
    return beschreibung.arg(zeile) + QLatin1Char('\n') + QStringLiteral(" Keine Zahl eingegeben !");
}

std::optional<QString> steuer_berechnen(double satz, double summe, bool netto, const Gebietsschema& g) {
    if (netto) return dreiStellen((satz / 100) * summe, g);
    const double nenner = satz + 100;
    if (nenner == 0) return std::nullopt;
    return dreiStellen((satz / nenner) * summe, g);
}

std::optional<QString> spalte_summieren(const Zellen& z, int spalte, const Gebietsschema& g) {
    double summe = 0;
    const int n = z.zeilen();
    for (int j = 1; j < n; ++j) {
        const std::optional<double> w = summenwert(z.text(j, spalte), g);
        if (!w) return std::nullopt;
        summe += *w;
    }
    return zweiStellen(summe, g);
}

void summe_ableiten(int index, bool netto, const Gebietsschema& g, Summen& summen) {
    if (index == 0 || index == 3) {
        const std::optional<double> gesamt = summenwert(summen.gesamt, g);
        const std::optional<double> steuer = summenwert(summen.steuer, g);
        if (gesamt && steuer) {
            if (netto)
                summen.bruttoRechn = zweiStellen(*gesamt + *steuer, g);
            else
                summen.netto = zweiStellen(*gesamt - *steuer, g);
        }
    }
    summen.betrag = netto ? summen.bruttoRechn : summen.gesamt;
}

void editor_uebernehmen(Zellen& z, const Rechenvorgaben& v) {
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
Rechenergebnis blatt_berechnen(Zellen& z, const Rechenvorgaben& v, Summen& summen) {
    Rechenergebnis e;
    const int n = z.zeilen();
    if (n < 2) return e;
    const Gebietsschema& g = v.gebiet;
    const QString& land = g.land;
    const bool schweiz = g.istSchweiz();

    // Pre-fill of the current row's rate; its conditions can only turn false during the run, so
    // doing it once before the first line is the same as testing it at every line.
    const int r = v.zeile;
    if (r >= 1 && r < n && !v.editorText.isEmpty() &&
        (v.spalte == spalte::Anzahl || v.spalte == spalte::Einzelpreis) &&
        z.text(r, spalte::MWST).isEmpty()) {
        const double anderer = v.spalte == spalte::Einzelpreis
                                   ? fuehrendeZahl(betrag_normieren(z.text(r, spalte::Anzahl), land))
                                   : fuehrendeZahl(preistextVon(z.text(r, spalte::Einzelpreis), land));
        if (anderer != 0) z.setText(r, spalte::MWST, zweiStellenText(v.standardSteuersatz, g));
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
            summen.steuer = steuerStand.text(alt5, n, g);
            if (gesamtStand.da) summen.gesamt = gesamtStand.text(alt6, n, g);
            summe_ableiten(3, v.netto, g, summen);
        }
        e.steuerGeschrieben = steuerStand.da;
        e.summenGeschrieben = gesamtStand.da;
    };
    const auto fehlschlag = [&](Rechenfehler art, int zeile) {
        abschluss();
        e.art = art;
        e.fehlerZeile = zeile;
        e.fehler = fehlertext(art, zeile);
        return e;
    };

    const QString nullAnzahl = QStringLiteral("0,00");
    int position = 0;
    for (int i = 1; i < n; ++i) {
        const std::size_t ui = static_cast<std::size_t>(i);
        Rechenspeicher::Daten::Zeile& c = d.zeile(i);
        const QString preisZelle = z.text(i, spalte::Einzelpreis);
        const QString anzahl = z.text(i, spalte::Anzahl);
        if (!c.da || c.preisZelle != preisZelle || c.anzahl != anzahl) {
            const Preis preis = preisVon(preisZelle, land);
            c.da = true;
            c.preisZelle = preisZelle;
            c.anzahl = anzahl;
            c.bepreist = preis.bepreist;
            c.produkt = preis.wert * normierterBetrag(anzahl, land);
            c.gesamtDa = false;
            c.steuerDa = false;
        }
        const double produkt = c.produkt;

        double st = alt5.wert[ui];
        bool stKeineZahl = alt5.keineZahl[ui];
        double gesamt = alt6.wert[ui];
        bool gesamtKeineZahl = alt6.keineZahl[ui];

        if (c.bepreist) {
            ++position;
            if (!c.gesamtDa) {
                c.gesamt.text = zweiStellen(schweiz ? produkt : produkt / 10000, g);
                c.gesamt.wert = gebietsZahl(c.gesamt.text, g);
                c.gesamtDa = true;
            }
            schreiben(z, i, spalte::Gesamt, c.gesamt.text);
            c.summe.merken(c.gesamt.text, c.gesamt.wert);
            gesamt = c.gesamt.wert.value_or(0);
            gesamtKeineZahl = !c.gesamt.wert;

            const QString mwst = z.text(i, spalte::MWST);
            if (!mwst.isEmpty() && !schweiz) {
                if (!c.gesamt.wert) return fehlschlag(Rechenfehler::GesamtKeineZahl, i);
                if (*c.gesamt.wert != 0) {
                    if (!c.steuerDa || c.mwst != mwst) {
                        c.mwst = mwst;
                        c.satz = gebietsZahl(mwst, g);
                        c.steuer.reset();
                        if (c.satz) {
                            if (std::optional<QString> t =
                                    steuer_berechnen(*c.satz, produkt / 10000, v.netto, g)) {
                                const std::optional<double> w = gebietsZahl(*t, g);
                                c.steuer = GeschriebenerText{std::move(*t), w};
                            }
                        }
                        c.steuerDa = true;
                    }
                    if (!c.satz) return fehlschlag(Rechenfehler::MwstKeineZahl, i);
                    if (!c.steuer) return fehlschlag(Rechenfehler::SatzMinusHundert, i);
                    schreiben(z, i, spalte::St, c.steuer->text);
                    c.st.merken(c.steuer->text, c.steuer->wert);
                    st = c.steuer->wert.value_or(0);
                    stKeineZahl = !c.steuer->wert;
                }
            }

            if (const int f = lauf5.fehler(i, stKeineZahl, alt5))
                return fehlschlag(Rechenfehler::StKeineZahl, f);
            steuerStand = {true, i, lauf5.summe + st};
            if (const int f = lauf6.fehler(i, gesamtKeineZahl, alt6))
                return fehlschlag(Rechenfehler::GesamtKeineZahl, f);
            gesamtStand = {true, i, lauf6.summe + gesamt};

            schreiben(z, i, spalte::W, v.waehrung);
            if (c.position != position || c.positionText.isEmpty()) {
                c.position = position;
                c.positionText = QString::number(position);
            }
            schreiben(z, i, spalte::Pos, c.positionText);
        }
        if (produkt == 0) {
            schreiben(z, i, spalte::St, QString());
            c.st.merken(QString(), 0.0);
            st = 0;
            stKeineZahl = false;
        }
        if (anzahl == nullAnzahl) {
            schreiben(z, i, spalte::Einzelpreis, QString());
            schreiben(z, i, spalte::Anzahl, QString());
            schreiben(z, i, spalte::Pos, QString());
            schreiben(z, i, spalte::Bezeichnung, QString());
        }
        lauf5.abschliessen(i, st, stKeineZahl);
        lauf6.abschliessen(i, gesamt, gesamtKeineZahl);
    }
    abschluss();
    return e;
}
