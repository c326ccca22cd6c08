#include "printing/druck.h"

#include "amounts/betrag.h"
#include "printing/girocode.h"
#include "settings/profil.h"

#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <span>

namespace {
const QString CRLF = QStringLiteral("\r\n");
const QString Rumpf = QStringLiteral("Courier New");

QString blanks(qsizetype n) {
    return n > 0 ? QString(n, QLatin1Char(' ')) : QString();
}
QString zeichen(qsizetype n, char c) {
    return n > 0 ? QString(n, QLatin1Char(c)) : QString();
}

/// Blank count of a margin: rounded halves to even, never below zero.
qsizetype randbreite(double m) {
    const double n = std::nearbyint(m);
    return n > 0 ? static_cast<qsizetype>(std::min(n, 1000.0)) : 0;
}

bool istAngebot(const Druckdaten& d) {
    return d.beleg.art == Belegart::Angebot;
}

/// A hidden total as printed: a total that is not a number stops the job (13).
QString summentext(Geld wert, const QString& waehrung, const Gebietsschema& g) {
    if (!wert.gueltig()) throw Druckfehler{druckfehler::Typ};
    return fmt(wert, waehrung, g);
}

/// The amount the printed total line shows (and the GiroCode asks for).
Geld rechnungsbetrag(const Druckdaten& d) {
    return d.beleg.art == Belegart::Nettorechnung ? d.beleg.summen.bruttoRechn : d.beleg.summen.gesamt;
}

/// p: blanks that keep amounts of currencies shorter than five characters in line.
QString waehrungsluecke(const QString& waehrung) {
    const qsizetype n = 5 - waehrung.size();
    if (n < 0) throw Druckfehler{druckfehler::Aufruf};
    return blanks(n);
}

/// A text in a column of a fixed-pitch line: the characters [anfang, anfang + breite) after the margin.
struct Spalte {
    QString text;
    qsizetype anfang = 0;
    qsizetype breite = 0;
    bool rechts = true; ///< right-aligned (numbers), or left-aligned from `anfang`
};

/// Sets the texts into their columns, blanks between, and fills the line up to `breite` characters.
/// No text is cut: a right-aligned text wider than its column takes the blanks in front of it, up to
/// one blank before the text there, which moves left in its own column where that has room. Only
/// where the blanks run out do the texts to the right move on, and the line grows beyond `breite`.
QString spaltenSetzen(std::span<const Spalte> spalten, qsizetype breite) {
    QVarLengthArray<qsizetype, 8> beginn(static_cast<qsizetype>(spalten.size()));
    std::optional<qsizetype> rechts; // where the nearest text to the right begins
    for (qsizetype i = beginn.size() - 1; i >= 0; --i) {
        const Spalte& sp = spalten[static_cast<std::size_t>(i)];
        if (sp.rechts) {
            qsizetype ende = sp.anfang + sp.breite;
            if (rechts) ende = std::min(ende, *rechts - 1);
            beginn[i] = std::max<qsizetype>(0, ende - sp.text.size());
        } else {
            beginn[i] = sp.anfang;
        }
        if (!sp.text.isEmpty()) rechts = beginn[i];
    }
    QString zeile;
    zeile.reserve(breite + 16);
    qsizetype frei = 0; // the first place a text may take: one blank after the text before it
    for (qsizetype i = 0; i < beginn.size(); ++i) {
        const QString& text = spalten[static_cast<std::size_t>(i)].text;
        if (text.isEmpty()) continue;
        zeile.resize(std::max(beginn[i], frei), QLatin1Char(' '));
        zeile += text;
        frei = zeile.size() + 1;
    }
    if (zeile.size() < breite) zeile.resize(breite, QLatin1Char(' '));
    return zeile;
}

/// Prints M and a line of the current type that belongs into `breite` characters after it. A longer
/// line (an amount that found no more blanks in front of it) keeps every character: it is set in the
/// size at which it ends where those characters end. `vorschub`: print a line, else draw at the pen.
void eingepasst(Seite& s, const QString& M, const QString& text, qsizetype breite, bool vorschub) {
    if (text.size() <= breite) {
        if (vorschub)
            s.zeile(M + text);
        else
            s.text(M + text);
        return;
    }
    const double platz = s.textbreite(blanks(breite));
    Schrift klein = s.schrift();
    klein.groesse *= platz / std::max(1.0, s.textbreite(text));
    // Real fonts do not shrink exactly in proportion; step down until the text fits.
    while (klein.groesse > 1.0 && s.metrik().breite(klein, text) > platz)
        klein.groesse *= 0.99;
    const double x0 = s.x();
    s.setX(x0 + s.textbreite(M));
    s.textInGroesse(text, klein.groesse);
    s.setX(x0);
    if (vorschub) s.zeile(QString());
}

/// Right-aligned in n characters; a longer text stays whole.
QString rechtsbuendigGanz(const QString& text, qsizetype n) {
    return text.rightJustified(n, QLatin1Char(' '));
}

/// The 16-bit counters of the job.
void zaehlen(int& zaehler, int um = 1) {
    if (zaehler > std::numeric_limits<qint16>::max() - um) throw Druckfehler{druckfehler::Ueberlauf};
    zaehler += um;
}

/// Totals: dash line, tax part, total line in bold, rule. Each line goes through `aus` as its text
/// after the margin and the characters it belongs into. `breite` is the right edge of the amounts,
/// `regel` that of the rule; the dash line has `striche`. An amount wider than its field is never
/// cut: it takes the blanks in front of its caption (and the line a smaller type where those run out).
template <class Ausgabe>
int summenAusgeben(const Druckdaten& d, int striche, int breite, int regel, Seite& s, Ausgabe aus) {
    const Druckeinstellungen& e = d.einstellungen;
    const Gebietsschema& g = d.beleg.gebiet;
    const QString& w = d.beleg.waehrung;
    const Belegsummen& summen = d.beleg.summen;
    const auto betrag = [&](Geld wert) { return summentext(wert, w, g); };
    int gedruckt = 0;
    // A caption and its amount field; an amount that fills its field still keeps a blank after the
    // caption ("Netto 7,00 % 4672897,20 EUR").
    const auto summe = [&](const QString& beschriftung, const QString& feld) {
        const QString luecke = beschriftung.endsWith(QLatin1Char(' ')) || feld.startsWith(QLatin1Char(' '))
                                   ? QString()
                                   : blanks(1);
        aus(rechtsbuendigGanz(beschriftung + luecke + feld, breite), breite);
    };
    const auto frei = [&](const QString& text) { aus(text, text.size()); };
    frei(zeichen(striche, '-'));
    ++gedruckt;
    const QString p = waehrungsluecke(w);
    if (!e.netto && e.regelung) {
        frei(e.sondertext);
        ++gedruckt;
    } else if (!(e.netto && e.regelung)) {
        if (!e.netto)
            summe(QStringLiteral("NETTO = "), rechtsbuendigGanz(betrag(summen.netto) + p, 13));
        else
            summe(QStringLiteral("NETTO = "), rechtsbuendigGanz(betrag(summen.gesamt), 13) + p);
        ++gedruckt;
        if (d.beleg.saetze.size() > 1) {
            // Several rates: net amount and tax per rate in place of the one tax line, so the tax
            // of every rate stands on the invoice; the total tax is their sum.
            for (const Steuersatzsumme& r : d.beleg.saetze) {
                const QString satz = QLatin1Char(' ') + r.satz.text(2, g) + QStringLiteral(" %");
                summe(QStringLiteral("Netto") + satz, rechtsbuendigGanz(betrag(r.netto) + p, 15));
                summe(e.steuerbegriff + satz, rechtsbuendigGanz(betrag(r.steuer) + p, 15));
                gedruckt += 2;
            }
        } else {
            summe(e.steuerbegriff + QStringLiteral(" = "), rechtsbuendigGanz(betrag(summen.steuer) + p, 13));
            ++gedruckt;
        }
    }
    s.setFontBold(true);
    if (istAngebot(d))
        summe(QStringLiteral("ANGEBOTSBETRAG  = "), rechtsbuendigGanz(betrag(summen.gesamt) + p, 13));
    else
        summe(QStringLiteral("RECHNUNGSBETRAG = "), rechtsbuendigGanz(betrag(rechnungsbetrag(d)) + p, 15));
    s.setFontBold(false);
    frei(rechts_buendig(zeichen(33, '='), regel));
    return gedruckt + 2;
}

/// The customer's address window: four lines at a pitch of 257 twips, five with the optional line.
void adressfenster(Seite& s, const std::array<QString, 6>& kunde, const QString& M, double links, double av) {
    s.setSchrift({QStringLiteral("Courier New"), 12.0});
    const bool optional = !kunde[5].isEmpty();
    const double e = optional ? 257 : 0;
    struct Adresszeile {
        double oben;
        const QString& feld;
    };
    QList<Adresszeile> adresse{{av + 3294, kunde[0]}, {av + 3551, kunde[1]}};
    if (optional) adresse.append({av + 3808, kunde[5]});
    adresse.append({av + 3808 + e, kunde[2]});
    adresse.append({av + 4065 + e, kunde[3]});
    for (const Adresszeile& a : adresse) {
        s.setPosition(links, a.oben);
        if (links > 0)
            s.text(M + a.feld);
        else
            s.zeile(M + a.feld);
    }
}

void kundeUndDaten(Seite& s, const Druckdaten& d, const QString& M, double links, double av) {
    const Beleg& b = d.beleg;
    adressfenster(s, b.kunde, M, links, av);

    // The data block is not moved by "Adress-v".
    const QString kopf = istAngebot(d) ? QStringLiteral("Angebot Nr.  :")
                         : b.bezug   ? belegtitel(b) + QStringLiteral(" Nr. :")
                                     : QStringLiteral("Rechnung Nr. :");
    struct Datenzeile {
        double oben;
        QString text;
        bool fett;
        double groesse;
    };
    QList<Datenzeile> daten{{3200, kopf + b.nummer + CRLF, true, 12.0}};
    // A Stornorechnung or Rechnungskorrektur names the invoice it refers to under its title, in
    // the small type of the date of supply; the lines below move down.
    const double v = b.bezug ? 250 : 0;
    if (b.bezug) daten.append({3450, bezugstext(*b.bezug) + CRLF, false, 8.0});
    daten.append({3500 + v, QStringLiteral("Kund.- Nr.   :") + b.kunde[4] + CRLF, false, 10.0});
    daten.append({3800 + v, QStringLiteral("Datum        :") + b.datum + CRLF, false, 10.0});
    // The date of supply stands under the invoice date, in a smaller type so that the sentence
    // fits the page; the clerk moves down one row.
    const Druckeinstellungen& st = d.einstellungen;
    const bool leistung = st.leistungsdatumDrucken && !st.leistungsdatum.isEmpty() && !istAngebot(d);
    if (leistung) daten.append({4100 + v, st.leistungsdatum + CRLF, false, 8.0});
    daten.append(
        {(leistung ? 4400.0 : 4100.0) + v, QStringLiteral("Bearbeiter.  :") + b.bearbeiter + CRLF, false, 10.0});
    for (const Datenzeile& z : daten) {
        s.setSchrift({QStringLiteral("Courier New"), z.groesse, z.fett});
        s.setPosition(7000, z.oben);
        if (links > 0)
            s.text(z.text);
        else
            s.zeile(z.text);
    }
}
} // namespace

void absenderzeile(Seite& s, const Druckdaten& d, const QString& M) {
    const double av = 65.0 * fuehrendeZahl(d.einstellungen.adressV);
    s.setSchrift({QStringLiteral("Arial"), 7.0});
    s.setPosition(0, av + 3136);
    const QString fueller = QString(QChar(0x00A0)) + blanks(4) + QString(2, QChar(0x00A0));
    s.zeile(M + M + M + fueller + d.absender);
}

void anschriftDrucken(Seite& s, const Druckdaten& d, const QString& M) {
    absenderzeile(s, d, M);
    adressfenster(s, d.beleg.kunde, M, 0, 65.0 * fuehrendeZahl(d.einstellungen.adressV));
}

QString rechts_buendig(const QString& text, int n) {
    if (n <= 0) return {};
    return text.left(n).rightJustified(n, QLatin1Char(' '));
}

QString links_buendig(const QString& text, int n) {
    if (n <= 0) return {};
    return text.left(n).leftJustified(n, QLatin1Char(' '));
}

QString fmt(Geld wert, const QString& waehrung, const Gebietsschema& g) {
    const QString text = zweiStellen(wert, g);
    if (text.isEmpty()) throw Druckfehler{druckfehler::Ueberlauf};
    return text + QLatin1Char(' ') + waehrung;
}

QImage girocodeFuer(const Druckdaten& d) {
    const Druckeinstellungen& e = d.einstellungen;
    const Geld betrag = rechnungsbetrag(d);
    if (!e.girocode || !betrag.gueltig()) return {};
    GiroCodeDaten daten;
    daten.bic = e.bic;
    daten.inhaber = e.inhaber;
    daten.firma = e.firmenname.trimmed();
    daten.iban = e.iban;
    daten.cent = betrag.cent();
    daten.nummer = d.beleg.nummer;
    if (!giroCodeAnwendbar(daten, istAngebot(d), d.beleg.waehrung, e.girocode)) return {};
    return giroCodeBild(giroCodeNutzdaten(daten));
}

QString fmt(const QString& summe, const QString& waehrung, const Gebietsschema& g) {
    if (summe.trimmed().isEmpty()) return fmt(Geld(), waehrung, g);
    const std::optional<Geld> wert = Geld::ausGebietsText(summe, g);
    if (!wert) throw Druckfehler{druckfehler::Typ};
    return fmt(*wert, waehrung, g);
}

double rand_m0(const Druckeinstellungen& e) {
    return fuehrendeZahl(e.rand.isEmpty() ? e.combo3 : e.rand);
}

Druckeinstellungen druckeinstellungenAus(const Profil& p, const Gebietsschema& g) {
    using S = Schluessel;
    auto datei = [&](S s) { return gespeichert(p, s); };
    auto feld = [&](S s) { return ladewert(p, s, g); };
    auto kasten = [&](S s) { return ladekasten(p, s, g); };
    Druckeinstellungen e;
    e.drucker = datei(S::Drucker);
    e.rand = datei(S::Rand);
    e.adressV = datei(S::AdressV);
    e.schriftart = datei(S::Schriftart);
    e.groesse = datei(S::Groesse);
    e.zahlungsziel = datei(S::Zahlungsziel);

    e.combo3 = feld(S::Rand);
    e.rText = feld(S::RText);
    e.grafik = kasten(S::Grafik);
    e.links = feld(S::Links);
    e.oben = feld(S::Oben);
    for (std::size_t i = 0; i < e.firmentext.size(); ++i)
        e.firmentext[i] = feld(static_cast<S>(static_cast<int>(S::Firmentext0) + static_cast<int>(i)));
    e.netto = kasten(S::Netto);
    e.regelung = kasten(S::Regelung);
    // The dialog's rule: the special sentence and net mode exclude each other.
    if (e.regelung) e.netto = false;
    e.sondertext = feld(S::Sondertext);
    e.steuerbegriff = feld(S::Steuerbegriff);
    e.iban = feld(S::IBAN);
    e.bic = feld(S::BIC);
    e.inhaber = feld(S::Inhaber);
    e.ustidName = feld(S::UstidName);
    e.ustid = feld(S::Ustid);
    e.ustidSichtbar = kasten(S::UstidSichtbar);
    e.steuerNrName = feld(S::SteuerNrName);
    e.steuerNr = feld(S::SteuerNr);
    e.steuerNrSichtbar = kasten(S::SteuerNrSichtbar);
    e.zzAnzeigen = kasten(S::ZZanzeigen);
    e.szeile1 = feld(S::SZeile1);
    e.leistungsdatum = feld(S::Leistungsdatum);
    e.leistungsdatumDrucken = kasten(S::LeistungsdatumDrucken);
    e.girocode = kasten(S::GiroCode);
    e.firmenname = feld(S::Firma);
    return e;
}

Druckeinstellungen druckeinstellungenLaden(const QString& myinifile, const Gebietsschema& g) {
    return druckeinstellungenAus(Profil::laden(myinifile), g);
}

Briefkopf briefkopf_setzen(const Briefkopftexte& gehalten, const Druckeinstellungen& e) {
    return briefkopf_setzen(gehalten, e.firmentext, e.schriftart, e.groesse);
}

Tabellenkopf tabellenkopf(const Kopfzeile& kopf, const QString& M) {
    auto h = [&](int c) { return kopf[static_cast<std::size_t>(c)]; };
    Tabellenkopf k;
    k.H = M + rechts_buendig(h(spalte::Pos), 4) + blanks(3) + links_buendig(h(spalte::Bezeichnung), 38) +
          blanks(1) + rechts_buendig(h(spalte::Anzahl), 12) + blanks(5) +
          rechts_buendig(h(spalte::Einzelpreis), 8) + blanks(1) + rechts_buendig(h(spalte::MWST), 8) +
          blanks(4) + rechts_buendig(h(spalte::Gesamt), 9);
    k.W = static_cast<int>(k.H.size() - M.size());
    return k;
}

qsizetype tabellenzeilenbreite(const Belegzeile& z) {
    // Each column is followed by a blank; the currency text stands as it is.
    return 95 + z.text(spalte::W).size() + 1;
}

QString tabellenzeile(const Belegzeile& z, const QString& M) {
    // Columns after the margin: Pos. 0-3, three blanks, Bezeichnung 8-47, Anzahl 49-58,
    // Einzelpreis 60-71, two blanks, MWST 75-82, the unprinted St, Gesamt 85-93, the currency from 95.
    // Only the description is cut to its column.
    const std::array<Spalte, 7> spalten{{{z.text(spalte::Pos), 0, 4},
                                         {z.text(spalte::Bezeichnung).left(40), 8, 40, false},
                                         {z.text(spalte::Anzahl), 49, 10},
                                         {z.text(spalte::Einzelpreis), 60, 12},
                                         {z.text(spalte::MWST), 75, 8},
                                         {z.text(spalte::Gesamt), 85, 9},
                                         {z.text(spalte::W), 95, 0, false}}};
    return M + spaltenSetzen(spalten, tabellenzeilenbreite(z));
}

void rechnungSetzen(Seite& s, const Druckdaten& d) {
    const Druckeinstellungen& e = d.einstellungen;
    const double m0 = rand_m0(e);
    QString M = blanks(randbreite(m0 + 2));
    const Schrift firma = d.briefkopf.firmenschrift;
    s.setSchrift(firma);
    const Tabellenkopf kopf = tabellenkopf(d.beleg.kopf, M + blanks(3));
    M += blanks(3);
    const int m = static_cast<int>(M.size());

    // First page.
    s.setPosition(0, 0);
    s.zeile(QStringLiteral(" "));
    briefkopfZeichnen(s, d.briefkopf, m, 2.0,
                       {e.grafik, d.logo, fuehrendeZahl(e.links), fuehrendeZahl(e.oben)}, Zeichenart::Druck);

    const double av = 65.0 * fuehrendeZahl(e.adressV);
    absenderzeile(s, d, M);
    kundeUndDaten(s, d, M, 0, av);

    s.setSchrift({Rumpf, 10.0});
    s.zeile(CRLF);
    s.zeile(CRLF);
    s.zeile(istAngebot(d) ? QString(M + blanks(1)) : QString(M + blanks(2) + e.rText));

    s.setSchrift({Rumpf, 8.0});
    s.rumpfBeginnt();
    s.zeile(QStringLiteral(" "));
    s.zeile(blanks(4) + kopf.H);
    int W = kopf.W + 6;
    M += blanks(3);
    s.zeile(M + zeichen(W, '-') + CRLF);

    // Positions with carry-over.
    int zeilen = 0, seite = 0, zuletzt = 0;
    Geld summe;
    const Gebietsschema& g = d.beleg.gebiet;
    const QString& waehrung = d.beleg.waehrung;
    const std::size_t n = d.beleg.zeilen.size();
    for (std::size_t r = 0; r < n; ++r) {
        const Belegzeile& belegzeile = d.beleg.zeilen[r];
        // The carry-over adds the line totals as printed.
        const QString& gesamt = belegzeile.text(spalte::Gesamt);
        if (!gesamt.trimmed().isEmpty()) {
            const std::optional<Geld> wert = Geld::ausGebietsText(gesamt, g);
            if (!wert) throw Druckfehler{druckfehler::Typ};
            summe += *wert;
        }
        eingepasst(s, M, tabellenzeile(belegzeile, QString()), tabellenzeilenbreite(belegzeile), true);
        zaehlen(zeilen);
        s.setSchrift({Rumpf, 8.0});
        if (seite == 0 && zeilen > 39) {
            s.zeile(QString());
            s.zeile(M + QStringLiteral("Übertrag auf Seite 2 = ") + fmt(summe, waehrung, g) + CRLF);
            s.neueSeite();
            for (int i = 0; i < 4; ++i)
                s.zeile(QStringLiteral(" "));
            s.zeile(M + QStringLiteral("Übertrag von Seite 1       ") + fmt(summe, waehrung, g));
            s.zeile(M + zeichen(W, '-'));
            seite = 2;
            zuletzt = 40;
        }
        if (zeilen >= zuletzt + 81) {
            for (int i = 0; i < 3; ++i)
                s.zeile(QStringLiteral(" "));
            s.zeile(M);
            s.zeile(M + QStringLiteral("Übertrag auf Seite ") + mitVorzeichenstelle(seite + 1) +
                    QStringLiteral(" = ") + fmt(summe, waehrung, g) + CRLF);
            s.neueSeite();
            for (int i = 0; i < 3; ++i)
                s.zeile(QStringLiteral(" "));
            s.zeile(M + QStringLiteral("Übertrag von Seite ") + mitVorzeichenstelle(seite) + blanks(6) +
                    fmt(summe, waehrung, g));
            s.zeile(M + zeichen(W, '-'));
            zaehlen(seite);
            zuletzt = zeilen;
        }
        if (r + 1 == n)
            zaehlen(zeilen, summenAusgeben(d, W, W + 1, W, s, [&](const QString& t, qsizetype breite) {
                        eingepasst(s, M, t, breite, true);
                    }));
    }

    // The GiroCode stands right-aligned with the totals, in blank lines just above the closing
    // block: the code, then its caption, then one blank line.
    const QImage code = girocodeFuer(d);
    int codeZeilen = 0;
    if (!code.isNull())
        codeZeilen = static_cast<int>(std::ceil(bildGroesseTwips(code).height() / s.zeilenhoehe())) + 2;
    const auto codeZeichnen = [&] {
        const double rechts = s.textbreite(M + blanks(W + 1));
        s.bildAmStift(code, rechts - bildGroesseTwips(code).width());
        for (int i = 0; i < codeZeilen - 2; ++i)
            s.zeile(QStringLiteral(" "));
        s.zeile(M + rechts_buendig(QStringLiteral("Bezahlen per GiroCode"), W + 1));
        s.zeile(QStringLiteral(" "));
    };

    // Closing block, towards the foot of page 1.
    if (seite == 0) {
        for (int i = zeilen; i < 42 - codeZeilen; ++i)
            s.zeile(QStringLiteral(" "));
    } else {
        const int L = seite == 2 ? zeilen + 39 : zeilen;
        if (seite * 80 - L < 3 + codeZeilen) {
            s.neueSeite();
            s.zeile(QStringLiteral(" "));
            s.zeile(QStringLiteral(" "));
        }
    }
    if (codeZeilen > 0) codeZeichnen();
    s.zeile(M + zeichen(W, '_'));
    if (!e.iban.isEmpty())
        s.zeile(M + QStringLiteral("Bankverbindung: ") + e.ibanName + blanks(1) + e.iban + blanks(2) +
                e.bicName + blanks(1) + e.bic + blanks(3) + e.inhaberName + blanks(1) + e.inhaber);
    if (e.ustidSichtbar && e.steuerNrSichtbar)
        s.zeile(M + e.ustidName + blanks(1) + e.ustid + blanks(7) + e.steuerNrName + blanks(1) + e.steuerNr);
    else if (e.ustidSichtbar)
        s.zeile(M + e.ustidName + blanks(1) + e.ustid);
    else if (e.steuerNrSichtbar)
        s.zeile(M + e.steuerNrName + blanks(1) + e.steuerNr);
    if (!istAngebot(d)) s.zeile(M + (e.zzAnzeigen && !e.zahlungsziel.isEmpty() ? e.zahlungsziel : QString()));
    if (!e.szeile1.isEmpty()) s.zeile(M + e.szeile1);
    s.dokumentEnde();
}

Tabellenkopf vorschaukopf(const Kopfzeile& kopf, const QString& M) {
    auto h = [&](int c) { return kopf[static_cast<std::size_t>(c)]; };
    Tabellenkopf k;
    k.H = M + h(spalte::Pos).trimmed() + blanks(3) + links_buendig(h(spalte::Bezeichnung), 38) +
          rechts_buendig(h(spalte::Anzahl), 9) + blanks(4) + rechts_buendig(h(spalte::Einzelpreis), 8) +
          rechts_buendig(h(spalte::MWST), 9) + blanks(2) + rechts_buendig(h(spalte::Gesamt), 9);
    k.W = static_cast<int>(k.H.size() - M.size()) + 6;
    return k;
}

QString vorschauzeile(const Belegzeile& z, const QString& M) {
    auto c = [&](int s) { return z.text(s).trimmed(); };
    // Pos. 0-2, three blanks, Bezeichnung 6-41 (cut), then right-aligned: Anzahl to 53, Einzelpreis
    // to 65, MWST to 75, Gesamt to 84 and the currency to 89.
    const std::array<Spalte, 7> spalten{{{c(spalte::Pos), 0, 3},
                                         {c(spalte::Bezeichnung).left(36), 6, 36, false},
                                         {c(spalte::Anzahl), 42, 12},
                                         {c(spalte::Einzelpreis), 54, 12},
                                         {c(spalte::MWST), 66, 10},
                                         {c(spalte::Gesamt), 76, 9},
                                         {c(spalte::W), 85, 5}}};
    return M + spaltenSetzen(spalten, 90);
}

void vorschauSetzen(Seite& s, const Druckdaten& d) {
    const Druckeinstellungen& e = d.einstellungen;
    const double m0 = rand_m0(e);
    const QString M = blanks(randbreite(m0));
    const int m = static_cast<int>(M.size());
    const Tabellenkopf kopf = vorschaukopf(d.beleg.kopf, M);

    briefkopfZeichnen(s, d.briefkopf, m, 2.1,
                       {e.grafik, d.logo, fuehrendeZahl(e.links), fuehrendeZahl(e.oben)},
                       Zeichenart::Vorschau);

    const double av = 65.0 * fuehrendeZahl(e.adressV);
    s.setSchrift({QStringLiteral("Arial"), 7.0});
    s.setPosition(500, av + 3136);
    pic(s, M + M + M + QString(QChar(0x00A0)) + blanks(3) + d.absender);

    kundeUndDaten(s, d, M, 500, av);

    s.setSchrift({Rumpf, 10.0});
    s.setPosition(500, 5500);
    pic(s, istAngebot(d) ? QString(M + blanks(1)) : QString(M + blanks(2) + e.rText));

    s.setSchrift({Rumpf, 8.0});
    s.setPosition(500, 5670);
    pic(s, QStringLiteral(" "));
    s.setPosition(500, 5840);
    pic(s, M + kopf.H);
    s.setPosition(500, 6010);
    pic(s, M + zeichen(kopf.W - 1, '-') + CRLF);
    double y = 6180;

    const std::size_t n = d.beleg.zeilen.size();
    for (std::size_t r = 0; r < n; ++r) {
        s.setPosition(500, y);
        eingepasst(s, M, vorschauzeile(d.beleg.zeilen[r], QString()), 90, false);
        if (r + 1 >= 21) break;
        y += 170;
        if (r + 1 == n) {
            summenAusgeben(d, kopf.W, kopf.W, kopf.W, s, [&](const QString& t, qsizetype breite) {
                s.setPosition(500, y);
                eingepasst(s, M, t, breite, false);
                y += 170;
            });
            const QImage code = girocodeFuer(d);
            if (!code.isNull()) {
                // The code right-aligned under the totals, its caption below it.
                const double rechts = 500 + s.textbreite(M + blanks(kopf.W));
                const QSizeF groesse = bildGroesseTwips(code);
                s.bild(code, rechts - groesse.width(), y);
                y += groesse.height();
                s.setPosition(500, y);
                pic(s, M + rechts_buendig(QStringLiteral("Bezahlen per GiroCode"), kopf.W));
                y += 170;
            }
        }
    }
    s.setPosition(500, y);
    pic(s, CRLF + CRLF + M + QStringLiteral("               ... Vorschau Ende"));
}
