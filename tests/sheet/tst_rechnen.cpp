// Line and invoice totals: the arithmetic of the sheet, against worked cases and against a step by
// step recalculation that sums both columns at every priced line.
#include "amounts/betrag.h"
#include "sheet/rechnen.h"
#include "sheet/zellenliste.h"

#include <QTest>
#include <map>
#include <set>

#include <array>
#include <limits>
#include <random>

namespace {

// Checks the sheet's arithmetic by three routes: worked cases with fixed expected cells and
// totals; woertlich, a recalculation built on the sheet's own per-line readings, compared with
// blattBerechnen on thousands of generated sheets, both with and without a Rechenspeicher; and
// genau::rechnen, a whole-number model compared on realistic and on very large sheets. The helpers
// build a ZellenListe from semicolon rows below a header row 0 and turn Summen into the
// five-element list every comparison uses. Column indices follow the header: 0 Pos, 1 Bezeichnung,
// 2 Anzahl, 3 Einzelpreis, 4 MWST, 5 St, 6 Gesamt, 7 W. Every random generator has a fixed seed,
// so each run sees the same sheets.
const QString Steuersatz = QStringLiteral("19");
// genau::rechnen writes the literal "EUR" into W, so the worked and reference sheets expect
// exactly this currency text.
const QString Waehrung = QStringLiteral("EUR");

/// A sheet of the header row and `zeilen` empty lines.
ZellenListe leeresBlatt(int zeilen) {
    // The sheet has zeilen + 1 rows because row 0 is the header. The i-th text row therefore lands
    // at index i + 1, and every loop over lines starts at 1.
    ZellenListe z(zeilen + 1);
    z.setZeile(0, {QStringLiteral("Pos."), QStringLiteral("Bezeichnung"), QStringLiteral("Anzahl"),
                   QStringLiteral("Einzelpreis"), QStringLiteral("MWST"), QStringLiteral("St"),
                   QStringLiteral("Gesamt"), QStringLiteral("W")});
    return z;
}

/// A sheet from rows written as "Pos;Bezeichnung;Anzahl;Einzelpreis;MWST;St;Gesamt;W".
ZellenListe blatt(const QStringList& zeilen) {
    // Converts the list's size to int. An empty list gives a sheet of only the header row.
    ZellenListe z = leeresBlatt(static_cast<int>(zeilen.size()));
    for (int i = 0; i < zeilen.size(); ++i)
        z.setZeile(i + 1, zeilen.at(i).split(QLatin1Char(';')));
    return z;
}

// The inverse of blatt: each line after the header is joined with ';', so expected sheets can be
// written in the same row notation. The header row is never compared.
QStringList zeilenVon(const ZellenListe& z) {
    QStringList zeilen;
    for (int i = 1; i < z.zeilen(); ++i)
        zeilen << z.zeile(i).join(QLatin1Char(';'));
    return zeilen;
}

/// Totals in the order Gesamt, Netto, BruttoRechn, Steuer, Text5.
Summen summenAus(const QStringList& t) {
    // QStringList::value returns an empty string past the end, so a shorter list leaves the
    // remaining totals empty.
    return {t.value(0), t.value(1), t.value(2), t.value(3), t.value(4)};
}
QStringList alsListe(const Summen& s) {
    // Uses the same order as summenAus, so a list read with summenAus comes back unchanged.
    return {s.gesamt, s.netto, s.bruttoRechn, s.steuer, s.betrag};
}

Rechenvorgaben vorgaben(bool netto, bool schweiz, int zeile = 1, int spalte = 1, const QString& editor = {}) {
    Rechenvorgaben v;
    v.netto = netto;
    v.standardSteuersatz = Steuersatz;
    v.waehrung = Waehrung;
    v.gebiet = schweiz ? Gebietsschema::schweiz() : Gebietsschema::deutschland();
    v.zeile = zeile;
    v.spalte = spalte;
    v.editorText = editor;
    return v;
}

// The recalculation exactly as the leave-cell routine describes it: both columns are summed
// again at every priced line and the run stops where a reading fails. Every write of a total is
// followed by the totals' follow-up (also when its text stays the same). The readings and the
// arithmetic of one line are the sheet's own (amounts are exact there); what this checks is the
// order of the steps, the sums and where a run stops.
Rechenergebnis woertlich(Zellen& z, const Rechenvorgaben& v, Summen& s) {
    Rechenergebnis e;
    const Gebietsschema& g = v.gebiet;
    const int r = v.zeile;
    const int c = v.spalte;
    const int n = z.zeilen();
    // Returns a copy of e at the moment of failure, so steuerGeschrieben and summenGeschrieben
    // show which totals were already written when the run stopped.
    const auto halt = [&](Rechenfehler art, int zeile) {
        e.art = art;
        e.fehlerZeile = zeile;
        e.fehler = fehlertext(art, zeile);
        return e;
    };
    // Why summing a column failed: its first cell from the top that is not a number or too large,
    // else the sum itself, taken at line i.
    const auto summenfehler = [&](int sp, Rechenfehler keineZahl, int i) {
        for (int j = 1; j < n; ++j) {
            const QString t = z.text(j, sp);
            if (t.isEmpty()) continue;
            const std::optional<Geld> w = Geld::ausGebietsText(t, g);
            if (!w) return halt(keineZahl, j);
            if (!w->gueltig()) return halt(Rechenfehler::ZuGross, j);
        }
        return halt(Rechenfehler::ZuGross, i);
    };
    bool abgeleitet = true; // the last follow-up could hold its derived total
    // Holds the raw value of every rate for which this run wrote an St cell. Its size later
    // decides between rounding the whole St column once and rounding each rate's sum.
    std::set<qint64> geschriebeneSaetze;
    // letzte is the last priced line that wrote totals; a failed final derivation is reported
    // there. position counts priced lines, including lines that a zero quantity empties
    // afterwards.
    int letzte = 0;
    int position = 0;
    for (int i = 1; i < n; ++i) {
        const QString preis = z.text(i, 3);
        // Computed for every line and before the pre-fill below. zeilensumme of an empty price is
        // zero, so text lines get a zero product, and that later empties their St.
        const Geld produkt = zeilensumme(z.text(i, 2), preis, g);
        if (r >= 1 && r < n) {
            if (!mengeAusZelle(z.text(r, 2), g).istNull() && z.text(r, 4).isEmpty() && c == 3 &&
                !v.editorText.isEmpty())
                z.setText(r, 4, zweiStellenText(v.standardSteuersatz, g));
            if (!preisAusZelle(z.text(r, 3), g).istNull() && z.text(r, 4).isEmpty() && c == 2 &&
                !v.editorText.isEmpty())
                z.setText(r, 4, zweiStellenText(v.standardSteuersatz, g));
        }
        // On a priced line the line total is written first and its St is computed if it has a
        // rate. Then both whole columns are summed again and the totals re-derived, and only after
        // that are W and Pos set. A failure anywhere in between leaves Pos and W unwritten, which
        // is what the error cases expect.
        if (istBepreist(preis)) {
            ++position;
            // Only the line total rounded to cents has to fit. For example, 100000000,00 ×
            // 100000000,00 = 10^16 does not, and the run stops here before Gesamt is written.
            if (!produkt.gerundet(2).gueltig()) return halt(Rechenfehler::ZuGross, i);
            z.setText(i, 6, zweiStellen(produkt, g));
            // There is no tax in the Swiss locale or with an empty rate. The check reads back the
            // Gesamt text just written, so a total that rounds to 0,00 skips the tax and leaves
            // the St cell to be emptied below.
            if (!z.text(i, 4).isEmpty() && !g.istSchweiz()) {
                const std::optional<Geld> gesamt = Geld::ausGebietsText(z.text(i, 6), g);
                if (!gesamt) return halt(Rechenfehler::GesamtKeineZahl, i);
                if (!gesamt->istNull()) {
                    const std::optional<Geld> satz = satzAusZelle(z.text(i, 4), g);
                    if (!satz) return halt(Rechenfehler::MwstKeineZahl, i);
                    if (!satz->gueltig()) return halt(Rechenfehler::ZuGross, i);
                    // A zeilensteuer that gives nothing is reported as the -100 error. The worked
                    // cases show this for -100 in gross mode but not in net mode, where 10,00 at
                    // -100 gives -10,000.
                    if (!zeilensteuer(*satz, produkt, v.netto))
                        return halt(Rechenfehler::SatzMinusHundert, i);
                    // St comes from the unrounded product, not from the written cent total: 5,00 ×
                    // 3,99 = 19,95 at 19 % net gives 3,7905, written as 3,791.
                    const std::optional<QString> st = steuer_berechnen(*satz, produkt, v.netto, g);
                    if (!st) return halt(Rechenfehler::ZuGross, i);
                    z.setText(i, 5, *st);
                    geschriebeneSaetze.insert(satz->roh());
                }
            }
            // Sums over every line, not only the priced ones, so old St values in text lines still
            // count here. Each later priced line sums again, so the last priced line's sums are
            // the ones that stand.
            const std::optional<QString> steuer = spalte_summieren(z, 5, g);
            // Steuer is written before Gesamt is summed. In the case with a bad Gesamt in a text
            // line above, Steuer 1,60 and a Netto of -1,60 (derived from the empty old Gesamt) are
            // already written when the run stops.
            if (!steuer) return summenfehler(5, Rechenfehler::StKeineZahl, i);
            s.steuer = *steuer;
            e.steuerGeschrieben = true;
            // Re-derives the totals from the new Steuer (index 3) even when its text did not
            // change. Only the most recent derivation's result is kept in abgeleitet.
            abgeleitet = summeAbleiten(3, v.netto, g, s);
            letzte = i;
            const std::optional<QString> gesamt = spalte_summieren(z, 6, g);
            if (!gesamt) return summenfehler(6, Rechenfehler::GesamtKeineZahl, i);
            s.gesamt = *gesamt;
            e.summenGeschrieben = true;
            // Index 0 derives from Gesamt. Gross: 20,00 − 3,19 gives Netto 16,81, and Text5 takes
            // Gesamt 20,00. Net: 20,00 + 3,80 gives BruttoRechn 23,80, and Text5 takes that.
            abgeleitet = summeAbleiten(0, v.netto, g, s);
            // W and Pos are written last. position counts priced lines only, so text lines keep
            // whatever Pos and W they had.
            z.setText(i, 7, v.waehrung);
            z.setText(i, 0, QString::number(position));
        }
        // Runs for every line after its totals, so a line whose total turned zero still had its
        // old St counted. A quantity of 0,00 with St 3,193 leaves Steuer 3,19 and Netto −3,19,
        // while the St cell ends up empty.
        if (produkt.istNull()) z.setText(i, 5, QString());
        // Only the literal German text "0,00" empties the line, and only after the line received
        // its Pos number, so the next priced line counts on: with A at 0,00 followed by B, B gets
        // Pos 2. Rate, Gesamt and W stay; St was already emptied by the zero product.
        if (z.text(i, 2) == QStringLiteral("0,00")) {
            z.setText(i, 3, QString());
            z.setText(i, 2, QString());
            z.setText(i, 0, QString());
            z.setText(i, 1, QString());
        }
    }
    // Priced lines of more than one rate: the tax is each rate's St sum rounded to cents, added.
    // Whether there are several rates is decided by the St cells this run wrote; the sum then
    // takes every priced line with a rate (an empty St counts 0, cells that are no numbers none).
    std::map<qint64, Geld> proSatz;
    // Skipped unless at least two distinct rates were written. Only cells that read as a valid
    // rate and a valid St amount are added.
    for (int i = 1; i < n && geschriebeneSaetze.size() > 1; ++i) {
        if (!istBepreist(z.text(i, 3)) || z.text(i, 4).isEmpty()) continue;
        const std::optional<Geld> satz = satzAusZelle(z.text(i, 4), g);
        const std::optional<Geld> st =
            z.text(i, 5).isEmpty() ? Geld() : Geld::ausGebietsText(z.text(i, 5), g);
        if (satz && st && satz->gueltig()) proSatz[satz->roh()] += *st;
    }
    if (geschriebeneSaetze.size() > 1) {
        Geld steuer;
        // Each rate's sum is rounded to cents before adding: 0,570 at 19 % and 0,105 at 7 % give
        // 0,57 + 0,11 = 0,68.
        for (const auto& [satz, st] : proSatz)
            steuer += st.gerundet(2);
        s.steuer = zweiStellen(steuer, g);
        // The replaced Steuer is derived again, so Netto or BruttoRechn follow the per-rate
        // figure.
        abgeleitet = summeAbleiten(3, v.netto, g, s);
    }
    // Only the last derivation decides. An overflow there, such as Netto 900000000000000,00 −
    // (−900000000000000,00), ends the run as ZuGross at the last priced line, after all cells were
    // written.
    if (!abgeleitet) return halt(Rechenfehler::ZuGross, letzte);
    return e;
}

/// Texts for generated sheets: plausible amounts in both locales and hostile ones.
class Erzeuger {
public:
    // The fixed seed makes the whole generated sequence repeat from run to run.
    explicit Erzeuger(unsigned saat) : m_zufall(saat) {}

    // Both bounds are included. Each call builds a fresh distribution and draws directly from the
    // engine.
    int zahl(int von, int bis) { return std::uniform_int_distribution<int>(von, bis)(m_zufall); }
    // True with about prozent percent probability: wurf(0) is never true and wurf(100) always is.
    bool wurf(int prozent) { return zahl(1, 100) <= prozent; }
    // Picks a uniform element. The list must not be empty, because zahl(0, -1) has no valid range.
    template <class T> const T& eins(const QList<T>& liste) {
        return liste.at(zahl(0, int(liste.size()) - 1));
    }

    QString betrag(const Gebietsschema& g) {
        // Draws cents from -0,50 to 200,00; one time in ten the value is multiplied by 1000,
        // reaching up to 200000,00. The result is written with two places in the given locale.
        return zweiStellen(Geld::ausCent(qint64(zahl(-50, 20000)) * (wurf(10) ? 1000 : 1)), g);
    }
    QString feindlich() {
        // Fixed hostile texts: empty and blank cells, both decimal marks and grouping forms,
        // signs, too many places, overflowing digit strings, full-width digits, several
        // separators, and the row separator ';' inside a cell.
        static const QStringList feste = {QString(),
                                          QStringLiteral(" "),
                                          QStringLiteral("0,00"),
                                          QStringLiteral("0.00"),
                                          QStringLiteral("-0,00"),
                                          QStringLiteral("abc"),
                                          QStringLiteral("Stück"),
                                          QStringLiteral("1,5"),
                                          QStringLiteral("12,5"),
                                          QStringLiteral("1.234,50"),
                                          QStringLiteral("1'234.50"),
                                          QStringLiteral("-100,00"),
                                          QStringLiteral("-100"),
                                          QStringLiteral("-100.00"),
                                          QStringLiteral(","),
                                          QStringLiteral("."),
                                          QStringLiteral("'"),
                                          QStringLiteral("--1"),
                                          QStringLiteral("+5"),
                                          QStringLiteral(" 3,19 "),
                                          QStringLiteral("3,193"),
                                          QStringLiteral("\t1\n"),
                                          QStringLiteral("1e5"),
                                          QStringLiteral("0,001"),
                                          QStringLiteral("99999999999999999999,99"),
                                          QString(400, QLatin1Char('9')),
                                          QStringLiteral("１２"),
                                          QStringLiteral("1,2,3"),
                                          QStringLiteral("7;8"),
                                          QStringLiteral("0"),
                                          QStringLiteral("-3,50"),
                                          QStringLiteral("19,00"),
                                          QStringLiteral("7,00"),
                                          QStringLiteral("2.5")};
        // Seven in ten draws take a fixed text. Otherwise the text is up to eight random
        // characters drawn from digits, separators, signs, a blank, letters and a tab, and it may
        // be empty.
        if (wurf(70)) return eins(feste);
        static const QString zeichen = QStringLiteral("0123456789,.'- +abx\t");
        QString t;
        for (int k = zahl(0, 8); k > 0; --k)
            t += zeichen.at(zahl(0, int(zeichen.size()) - 1));
        return t;
    }
    QString zelle(const Gebietsschema& g, int feindlichProzent, int leerProzent) {
        // First decides on an empty cell with leerProzent, then on a hostile text with
        // feindlichProzent of the rest, and otherwise returns a plausible amount. leerProzent 100
        // always gives an empty cell.
        if (wurf(leerProzent)) return {};
        return wurf(feindlichProzent) ? feindlich() : betrag(g);
    }

private:
    std::mt19937 m_zufall;
};

/// Exact decimal arithmetic of its own for the expected figures: whole numbers of hundredths,
/// thousandths and ten-thousandths, 128 bits wide, rounded half away from zero.
namespace genau {

// __extension__ silences pedantic warnings for the compiler's non-standard __int128. The 128 bits
// keep products such as rate × product on large sheets from overflowing before they are checked
// against Hoechstwert.
__extension__ typedef __int128 Zahl;

/// n ÷ d rounded half away from zero (d > 0).
Zahl teilen(Zahl n, Zahl d) {
    // Rounds the magnitude with (2b + d) / (2d), which is floor(b/d + 1/2), and then restores the
    // sign. So 7/2 gives 4 and −7/2 gives −4.
    const Zahl b = n < 0 ? -n : n;
    const Zahl q = (2 * b + d) / (2 * d);
    return n < 0 ? -q : q;
}

// Builds 10^n by repeated multiplication; any n ≤ 0 gives 1.
Zahl zehnHoch(int n) {
    Zahl z = 1;
    while (n-- > 0)
        z *= 10;
    return z;
}

// Produces the digits of a non-negative value. The do-while writes "0" for zero.
QString ziffern(Zahl w) {
    QString t;
    do {
        t.prepend(QLatin1Char(char('0' + int(w % 10))));
        w /= 10;
    } while (w != 0);
    return t;
}

/// A count of 10^-stellen units as the sheet writes it: no grouping, "-" only when not zero.
QString text(Zahl wert, int stellen, QChar dezimal) {
    // Works on the magnitude and adds the sign at the end, so −5 with two places gives "-0,05" and
    // zero never reads "-0,00".
    const Zahl b = wert < 0 ? -wert : wert;
    const Zahl einheit = zehnHoch(stellen);
    QString t = ziffern(b / einheit);
    // rightJustified pads the fraction: 1234 hundredths give "12" and "34", and 5 gives "0" and
    // "05".
    if (stellen > 0) t += dezimal + ziffern(b % einheit).rightJustified(stellen, QLatin1Char('0'));
    return wert < 0 ? QLatin1Char('-') + t : t;
}

/// One line as typed: quantity and price in hundredths, the rate in hundredths of a percent.
struct Posten {
    bool textzeile = false; ///< no price
    bool mitMenge = true;   ///< a text line may leave the quantity empty
    bool mitSatz = true;
    // A quantity of 100 hundredths is 1,00, and a rate of 1900 hundredths of a percent is 19,00 %.
    Zahl menge = 100;
    Zahl preis = 0;
    Zahl satz = 1900;
};

// A generated sheet as the model sees it: the mode, the locale, the current cell and the lines in
// order.
struct Blatt {
    bool netto = false;
    bool schweiz = false;
    int zeile = 1; ///< current cell; the pre-fill happens for column 2 or 3 with an editor text
    int spalte = 1;
    std::vector<Posten> posten;
};

// Figures are compared only after scaling to ten-thousandths: cents are multiplied by 100 and
// thousandths by 10.
const Zahl Hoechstwert = std::numeric_limits<qint64>::max(); // in ten-thousandths

/// The expected sheet and totals, in the order of the leave-cell routine's steps, for a sheet
/// whose computed cells are still empty. `zuGross` tells whether some figure lies beyond the
/// amounts the program computes with.
struct Erwartet {
    QList<QStringList> zeilen;
    QStringList summen; // Gesamt, Netto, BruttoRechn, Steuer, Text5
    bool zuGross = false;
    bool halb = false; ///< a line total, an St or the Steuer total lay exactly on a half
};

/// n ÷ d lies exactly halfway between two whole numbers (d > 0).
bool genauHalb(Zahl n, Zahl d) {
    // 2b mod 2d equals d exactly when b mod d is d/2. For b = 7 and d = 2, 14 mod 4 = 2.
    const Zahl b = n < 0 ? -n : n;
    return (2 * b) % (2 * d) == d;
}

/// The cells of a line as typed, the computed ones empty.
QStringList eingabe(const Posten& p, QChar d) {
    // Returns the cells in header order. Pos, St, Gesamt and W are empty and Bezeichnung is always
    // "Ware". The quantity and rate are empty when absent, and the price is empty on a text line.
    return {QString(),
            QStringLiteral("Ware"),
            p.mitMenge ? text(p.menge, 2, d) : QString(),
            p.textzeile ? QString() : text(p.preis, 2, d),
            p.mitSatz ? text(p.satz, 2, d) : QString(),
            QString(),
            QString(),
            QString()};
}

// Takes the sheet by value because the pre-fill may change a line's rate. The steps follow the
// leave-cell order, but every figure is an exact integer.
Erwartet rechnen(Blatt b) {
    // Swiss sheets use '.' as the decimal mark; all others use ','.
    const QChar d = b.schweiz ? QLatin1Char('.') : QLatin1Char(',');
    Erwartet e;
    // Marks the sheet too large when any figure, scaled to ten-thousandths, exceeds the largest
    // qint64 in either direction. The computation carries on, so the rows are still filled.
    const auto pruefen = [&](Zahl zehntausendstel) {
        if (zehntausendstel > Hoechstwert || zehntausendstel < -Hoechstwert) e.zuGross = true;
    };
    const int n = int(b.posten.size());
    // Mirrors the sheet's pre-fill: leaving the price needs a non-zero quantity, and leaving the
    // quantity needs a non-zero price. A missing quantity, or the price of a text line, counts as
    // 0. The editor text is taken as non-empty, which holds because vorgabenFuer passes "1".
    if (b.zeile >= 1 && b.zeile <= n && (b.spalte == 2 || b.spalte == 3)) {
        Posten& p = b.posten[size_t(b.zeile - 1)];
        const Zahl anderer = b.spalte == 3 ? (p.mitMenge ? p.menge : 0) : (p.textzeile ? 0 : p.preis);
        if (!p.mitSatz && anderer != 0) {
            p.mitSatz = true;
            p.satz = 1900;
        }
    }
    int position = 0;
    // Records whether any line is priced; without one, all totals stay empty.
    bool bepreist = false;
    Zahl st = 0;                    // thousandths
    Zahl gesamt = 0;                // hundredths
    std::map<Zahl, Zahl> stProSatz; // thousandths by rate, lines whose St is written
    for (const Posten& p : b.posten) {
        QStringList zelle = eingabe(p, d);
        const QString menge = zelle[2];
        // Hundredths times hundredths gives ten-thousandths: 2,00 × 10,00 is 200 × 1000 = 200000,
        // i.e. 20,0000.
        const Zahl produkt = p.textzeile ? 0 : (p.mitMenge ? p.menge : 0) * p.preis; // ten-thousandths
        if (!p.textzeile) {
            bepreist = true;
            ++position;
            pruefen(produkt);
            // Rounds the line total to cents, half away from zero: 2,50 × 12,29 = 307250
            // ten-thousandths gives 3073 cents, i.e. 30,73.
            const Zahl cent = teilen(produkt, 100);
            e.halb |= genauHalb(produkt, 100);
            zelle[6] = text(cent, 2, d);
            gesamt += cent;
            // Uses the same conditions as the sheet: the line has a rate, the locale is not Swiss,
            // and the line total does not round to zero.
            if (p.mitSatz && !b.schweiz && cent != 0) {
                // With rate r in hundredths of a percent and product p in ten-thousandths, net St
                // in thousandths is r·p/100000 and gross St is r·p/((r + 10000)·10). For example,
                // gross 1900 × 200000 / 119000 = 3193.27, written as 3,193.
                const Zahl nenner = b.netto ? 100000 : (p.satz + 10000) * 10;
                const Zahl tausendstel = teilen(p.satz * produkt, nenner);
                e.halb |= genauHalb(p.satz * produkt, nenner);
                pruefen(tausendstel * 10);
                zelle[5] = text(tausendstel, 3, d);
                st += tausendstel;
                stProSatz[p.satz] += tausendstel;
            }
            // The running St and Gesamt sums are checked after every priced line, just as the
            // sheet sums both columns at each one.
            pruefen(st * 10);
            pruefen(gesamt * 100);
            zelle[7] = QStringLiteral("EUR");
            zelle[0] = QString::number(position);
        }
        // Empties the line on "0,00" only after its cells were computed, so it keeps its rate,
        // Gesamt and W and has already used up a Pos number. Only German texts can match.
        if (menge == QStringLiteral("0,00")) zelle[3] = zelle[2] = zelle[0] = zelle[1] = QString();
        e.zeilen << zelle;
    }
    // All five totals start empty, as in a fresh Summen.
    e.summen = QStringList{"", "", "", "", ""};
    if (bepreist) {
        // One rate: the St column rounded once; several: each rate's St rounded, then added.
        Zahl steuer = teilen(st, 10);
        e.halb |= genauHalb(st, 10);
        if (stProSatz.size() > 1) {
            steuer = 0;
            for (const auto& [satz, summe] : stProSatz) {
                steuer += teilen(summe, 10);
                e.halb |= genauHalb(summe, 10);
            }
        }
        e.summen[0] = text(gesamt, 2, d);
        e.summen[3] = text(steuer, 2, d);
        // Gross writes Netto = Gesamt − Steuer into index 1; net writes BruttoRechn = Gesamt +
        // Steuer into index 2. Text5 copies BruttoRechn in net mode and Gesamt in gross mode.
        const Zahl abgeleitet = b.netto ? gesamt + steuer : gesamt - steuer;
        pruefen(abgeleitet * 100);
        e.summen[b.netto ? 2 : 1] = text(abgeleitet, 2, d);
        e.summen[4] = e.summen[b.netto ? 2 : 0];
    }
    return e;
}

} // namespace genau

} // namespace

// A Qt Test case: each slot is one test, and a slot ending in _data supplies the rows for the slot
// of the same name.
class TestRechnen : public QObject {
    Q_OBJECT

private slots:
    void steuer_data();
    void steuer();
    void ohneSteuer_data();
    void ohneSteuer();
    void summieren();
    void ableiten_data();
    void ableiten();
    void uebernehmen_data();
    void uebernehmen();
    void berechnen_data();
    void berechnen();
    void differenz();
    void lesungen();
    void referenz();
    void grosseBetraege();
};

// Each row gives a rate, an amount as dot text, the mode and the expected St with three places. An
// empty expectation means steuer_berechnen must give nothing.
void TestRechnen::steuer_data() {
    QTest::addColumn<QString>("satz");
    QTest::addColumn<QString>("summe");
    QTest::addColumn<bool>("netto");
    QTest::addColumn<QString>("erwartet");
    // Gross takes the tax out of the amount: 20 × 19/119 = 3,19327…, written as 3,193. Net adds it
    // on top: 20 × 0,19 = 3,800.
    QTest::newRow("brutto 19 von 20") << "19"
                                      << "20" << false << QStringLiteral("3,193");
    QTest::newRow("netto 19 auf 20") << "19"
                                     << "20" << true << QStringLiteral("3,800");
    QTest::newRow("brutto unter 1") << "19"
                                    << "0.5" << false << QStringLiteral("0,080");
    QTest::newRow("Satz 0") << "0"
                            << "20" << false << QStringLiteral("0,000");
    QTest::newRow("netto -100") << "-100"
                                << "10" << true << QStringLiteral("-10,000");
    // At -100, the gross formula's divisor is 100 + (−100) = 0, so no result is expected.
    QTest::newRow("brutto -100") << "-100"
                                 << "10" << false << QString();
    // From the unrounded line total, rounded once: 5 × 3,99 = 19,95 and 19 % of it 3,7905.
    QTest::newRow("netto genau halb") << "19"
                                      << "19.95" << true << QStringLiteral("3,791");
    QTest::newRow("netto halb negativ") << "19"
                                        << "-19.95" << true << QStringLiteral("-3,791");
    QTest::newRow("netto 7 auf 1,50") << "7"
                                      << "1.5" << true << QStringLiteral("0,105");
    QTest::newRow("brutto 7 von 107") << "7"
                                      << "107" << false << QStringLiteral("7,000");
    // 9,50 × 19/119 = 1,51680…, which rounds to 1,517.
    QTest::newRow("brutto unrundbar") << "19"
                                      << "9.5" << false << QStringLiteral("1,517");
    // 200 % of 900000000000000 is 1,8 × 10^15, which is beyond the largest amount held.
    QTest::newRow("zu groß") << "200"
                             << "900000000000000" << true << QString();
}

void TestRechnen::steuer() {
    QFETCH(QString, satz);
    QFETCH(QString, summe);
    QFETCH(bool, netto);
    QFETCH(QString, erwartet);
    // ausPunktText reads dot-decimal text. Every row uses texts it can read, so the optionals are
    // dereferenced directly.
    const std::optional<QString> st = steuer_berechnen(*Geld::ausPunktText(satz), *Geld::ausPunktText(summe),
                                                       netto, Gebietsschema::deutschland());
    // A result must exist exactly when a text is expected, and must then match it.
    QCOMPARE(st.has_value(), !erwartet.isEmpty());
    if (st) QCOMPARE(*st, erwartet);
}

void TestRechnen::ohneSteuer_data() {
    QTest::addColumn<bool>("netto");
    QTest::addColumn<QStringList>("summen");
    // 2 × 10,00 + 1 × 5,35: no tax in either mode, the amount is the sum of the lines.
    QTest::newRow("brutto") << false << QStringList{"25,35", "25,35", "", "0,00", "25,35"};
    QTest::newRow("netto") << true << QStringList{"25,35", "", "25,35", "0,00", "25,35"};
}

void TestRechnen::ohneSteuer() {
    // A case without tax: every priced line's rate becomes 0, whatever was typed; a rate filled in
    // for a new line is 0; text lines keep their empty rate.
    QFETCH(bool, netto);
    ZellenListe z = blatt({";Farbe;2,00;10,00;19,00;3,193;20,00;EUR", ";Anfahrt am 3.;;;;;;",
                           ";Buch;1,00;5,35;;;;"});
    Rechenvorgaben v = vorgaben(netto, false, 3, spalte::Einzelpreis, QStringLiteral("5,35"));
    v.ohneSteuer = true;
    // The editor text is written into the current cell before the recalculation, the same order
    // differenz uses.
    editorUebernehmen(z, v);
    Summen s;
    const Rechenergebnis e = blattBerechnen(z, v, s);
    QVERIFY(!e.fehler);
    QCOMPARE(zeilenVon(z), (QStringList{"1;Farbe;2,00;10,00;0,00;0,000;20,00;EUR", ";Anfahrt am 3.;;;;;;",
                                        "2;Buch;1,00;5,35;0,00;0,000;5,35;EUR"}));
    QTEST(alsListe(s), "summen");
}

void TestRechnen::summieren() {
    ZellenListe z = blatt({QStringLiteral(";;;;;3,193;20,00;"), QStringLiteral(";;;;;;;"),
                           QStringLiteral(";;;;;-1,5;1.000,50;")});
    z.setText(0, spalte::St, QStringLiteral("kein Wert im Kopf"));
    const Gebietsschema de = Gebietsschema::deutschland();
    // 3,193 + (−1,5) = 1,693, written with two places as 1,69. The header's text in the St column
    // is not read as a line.
    QCOMPARE(spalte_summieren(z, spalte::St, de), QStringLiteral("1,69"));
    // German grouping is read: 20,00 + 1.000,50 = 1020,50, and the sum is written without
    // grouping.
    QCOMPARE(spalte_summieren(z, spalte::Gesamt, de), QStringLiteral("1020,50"));
    // A sheet of only the header row sums to 0,00 rather than to nothing.
    QCOMPARE(spalte_summieren(ZellenListe(1), spalte::St, de), QStringLiteral("0,00"));
    z.setText(2, spalte::St, QStringLiteral("x"));
    // A single cell that is not a number makes the whole sum fail.
    QVERIFY(!spalte_summieren(z, spalte::St, de));

    ZellenListe ch = blatt({QStringLiteral(";;;;;;1'000.50;"), QStringLiteral(";;;;;;2.25;")});
    // Swiss apostrophe grouping is read too: 1'000.50 + 2.25 = 1002.75.
    QCOMPARE(spalte_summieren(ch, spalte::Gesamt, Gebietsschema::schweiz()), QStringLiteral("1002.75"));

    // Exactly 0,675, which doubles sum to just below and round to 0,67.
    ZellenListe halb = blatt({QStringLiteral(";;;;;0,570;;"), QStringLiteral(";;;;;0,105;;")});
    QCOMPARE(spalte_summieren(halb, spalte::St, de), QStringLiteral("0,68"));
    halb.setText(2, spalte::St, QStringLiteral("-1,245"));
    // 0,570 − 1,245 = −0,675, and the half goes away from zero to −0,68.
    QCOMPARE(spalte_summieren(halb, spalte::St, de), QStringLiteral("-0,68"));
    // A cell or a sum too large to hold gives no sum rather than a wrapped one.
    ZellenListe gross = blatt({QStringLiteral(";;;;;;900000000000000,00;"), QStringLiteral(";;;;;;-1,00;")});
    // 900000000000000,00 − 1,00 still fits.
    QCOMPARE(spalte_summieren(gross, spalte::Gesamt, de), QStringLiteral("899999999999999,00"));
    gross.setText(2, spalte::Gesamt, QStringLiteral("900000000000000,00"));
    // Two cells of 900000000000000,00 each fit, but their sum does not.
    QVERIFY(!spalte_summieren(gross, spalte::Gesamt, de));
    gross.setText(2, spalte::Gesamt, QStringLiteral("-900000000000000,00"));
    // The same pair with opposite signs sums to zero.
    QCOMPARE(spalte_summieren(gross, spalte::Gesamt, de), QStringLiteral("0,00"));
    gross.setText(1, spalte::Gesamt, QStringLiteral("99999999999999999999,00"));
    // A single cell of 10^20 cannot be read as an amount, so the sum fails.
    QVERIFY(!spalte_summieren(gross, spalte::Gesamt, de));
}

// index names the total that was just written (0 Gesamt, 1 Netto, 2 BruttoRechn, 3 Steuer). vorher
// and nachher hold all five totals.
void TestRechnen::ableiten_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("netto");
    QTest::addColumn<QStringList>("vorher");
    QTest::addColumn<QStringList>("nachher");
    const QStringList voll = {QStringLiteral("20,00"), QStringLiteral("alt"), QStringLiteral("alt"),
                              QStringLiteral("3,19"), QStringLiteral("alt")};
    // Gross, after Steuer or after Gesamt: Netto = 20,00 − 3,19 = 16,81 and Text5 takes Gesamt,
    // while BruttoRechn stays as it was.
    QTest::newRow("brutto Steuer") << 3 << false << voll
                                   << QStringList{"20,00", "16,81", "alt", "3,19", "20,00"};
    QTest::newRow("brutto Gesamt") << 0 << false << voll
                                   << QStringList{"20,00", "16,81", "alt", "3,19", "20,00"};
    // Net: BruttoRechn = 20,00 + 3,19 = 23,19 and Text5 takes it, while Netto stays as it was.
    QTest::newRow("netto Gesamt") << 0 << true << voll
                                  << QStringList{"20,00", "alt", "23,19", "3,19", "23,19"};
    // After a Netto change in gross mode, only Text5 follows Gesamt. After a BruttoRechn change in
    // net mode, nothing changes at all.
    QTest::newRow("brutto Netto geändert")
        << 1 << false << voll << QStringList{"20,00", "alt", "alt", "3,19", "20,00"};
    QTest::newRow("netto BruttoRechn geändert")
        << 2 << true << voll << QStringList{"20,00", "alt", "alt", "3,19", "alt"};
    // An empty Steuer counts as 0. A Steuer that is not a number leaves the old Netto standing but
    // still sets Text5.
    QTest::newRow("leere Steuer zählt 0")
        << 0 << false << QStringList{"5,00", "", "", "", ""} << QStringList{"5,00", "5,00", "", "", "5,00"};
    QTest::newRow("keine Zahl lässt Netto stehen") << 0 << false << QStringList{"5,00", "alt", "", "x", ""}
                                                   << QStringList{"5,00", "alt", "", "x", "5,00"};
    // 4,50 + 0,68 gives exactly 5,18.
    QTest::newRow("genau") << 0 << true << QStringList{"4,50", "", "", "0,68", ""}
                           << QStringList{"4,50", "", "5,18", "0,68", "5,18"};
    // Too large to hold: emptied rather than left standing with an old figure.
    QTest::newRow("zu groß") << 0 << false
                             << QStringList{"900000000000000,00", "alt", "", "-900000000000000,00", ""}
                             << QStringList{"900000000000000,00", "", "", "-900000000000000,00",
                                            "900000000000000,00"};
    // A Gesamt of 10^17 is beyond the amounts held. Netto is emptied even though only Steuer was
    // written, and Text5 still copies Gesamt.
    QTest::newRow("Summe zu groß") << 3 << false << QStringList{"99999999999999999,00", "alt", "", "1,00", ""}
                                   << QStringList{"99999999999999999,00", "", "", "1,00",
                                                  "99999999999999999,00"};
}

void TestRechnen::ableiten() {
    QFETCH(int, index);
    QFETCH(bool, netto);
    QFETCH(QStringList, vorher);
    QFETCH(QStringList, nachher);
    Summen s = summenAus(vorher);
    // The return value says whether the derived total could be held. It is expected to be false
    // exactly for the rows whose tag contains "zu groß".
    const bool gehalten = summeAbleiten(index, netto, Gebietsschema::deutschland(), s);
    QCOMPARE(alsListe(s), nachher);
    QCOMPARE(gehalten, !QByteArray(QTest::currentDataTag()).contains("zu groß"));
}

void TestRechnen::uebernehmen_data() {
    QTest::addColumn<int>("zeile");
    QTest::addColumn<int>("spalte");
    QTest::addColumn<bool>("schweiz");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("zelle");
    QTest::addColumn<QString>("erwartet");
    const QString alt = QStringLiteral("alt");
    QTest::newRow("Pos unverändert") << 1 << 0 << false << "7" << alt << "7";
    QTest::newRow("Bezeichnung unverändert") << 1 << 1 << false << "Tisch 1,5" << alt << "Tisch 1,5";
    // Quantity, price and rate get two places, so a price of 0,125 rounds to 0,13. Text that is
    // not a number is kept as typed.
    QTest::newRow("Anzahl zwei Stellen") << 1 << 2 << false << "1,5" << alt << "1,50";
    QTest::newRow("Preis gerundet") << 1 << 3 << false << "0,125" << alt << "0,13";
    QTest::newRow("Preis keine Zahl") << 1 << 3 << false << "abc" << alt << "abc";
    QTest::newRow("MWST ganze Zahl") << 1 << 4 << false << "19" << alt << "19,00";
    QTest::newRow("MWST leer") << 1 << 4 << false << "" << alt << "";
    // Swiss grouping is dropped: 1'234.5 becomes 1234.50.
    QTest::newRow("Schweiz") << 1 << 2 << true << "1'234.5" << alt << "1234.50";
    // St, Gesamt and W are computed columns and are never written from the editor.
    QTest::newRow("St nicht") << 1 << 5 << false << "1" << alt << alt;
    QTest::newRow("Gesamt nicht") << 1 << 6 << false << "1" << alt << alt;
    QTest::newRow("W nicht") << 1 << 7 << false << "1" << alt << alt;
    // Row 3 lies past the last row (the list holds rows 0 to 2) and row 0 is the header; both
    // leave the sheet unchanged.
    QTest::newRow("Zeile hinter der letzten") << 3 << 2 << false << "1" << alt << alt;
    QTest::newRow("Kopfzeile") << 0 << 1 << false << "1" << alt << alt;
}

void TestRechnen::uebernehmen() {
    QFETCH(int, zeile);
    QFETCH(int, spalte);
    QFETCH(bool, schweiz);
    QFETCH(QString, editor);
    QFETCH(QString, zelle);
    QFETCH(QString, erwartet);
    ZellenListe z(3);
    for (int s = 0; s < spalte::Anzahl_Spalten; ++s)
        z.setText(1, s, zelle);
    const ZellenListe vorher = z;
    editorUebernehmen(z, vorgaben(false, schweiz, zeile, spalte, editor));
    // For any row other than 1, the whole sheet, header included, must be unchanged.
    if (zeile != 1) {
        QVERIFY(z == vorher);
        return;
    }
    for (int s = 0; s < spalte::Anzahl_Spalten; ++s)
        QCOMPARE(z.text(1, s), s == spalte ? erwartet : zelle);
}

// Each row gives the mode, locale, current cell and editor text; the sheet and totals before; and
// the sheet, totals and error text expected after blattBerechnen.
void TestRechnen::berechnen_data() {
    QTest::addColumn<bool>("netto");
    QTest::addColumn<bool>("schweiz");
    QTest::addColumn<int>("zeile");
    QTest::addColumn<int>("spalte");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QStringList>("vorher");
    QTest::addColumn<QStringList>("summenVorher");
    QTest::addColumn<QStringList>("nachher");
    QTest::addColumn<QStringList>("summenNachher"); // Gesamt, Netto, BruttoRechn, Steuer, Text5
    QTest::addColumn<QString>("fehler");
    const QStringList leer = {"", "", "", "", ""};
    // Every error text in these rows ends with this suffix.
    const QString keineZahl = QStringLiteral("\n Keine Zahl eingegeben !");

    // 2,00 × 10,00 = 20,00. Gross St is 20 × 19/119 = 3,193, so Steuer is 3,19 and Netto 16,81.
    QTest::newRow("Beispiel brutto") << false << false << 1 << 1 << ""
                                     << QStringList{";Tisch;2,00;10,00;19,00;;;"} << leer
                                     << QStringList{"1;Tisch;2,00;10,00;19,00;3,193;20,00;EUR"}
                                     << QStringList{"20,00", "16,81", "", "3,19", "20,00"} << "";
    QTest::newRow("Beispiel netto") << true << false << 1 << 1 << ""
                                    << QStringList{";Tisch;2,00;10,00;19,00;;;"} << leer
                                    << QStringList{"1;Tisch;2,00;10,00;19,00;3,800;20,00;EUR"}
                                    << QStringList{"20,00", "", "23,80", "3,80", "23,80"} << "";
    // 0,50 × 19/119 = 0,0798, written as 0,080; Steuer is 0,08 and Netto 0,50 − 0,08 = 0,42.
    QTest::newRow("Summe unter 1") << false << false << 1 << 1 << "" << QStringList{";A;1,00;0,50;19,00;;;"}
                                   << leer << QStringList{"1;A;1,00;0,50;19,00;0,080;0,50;EUR"}
                                   << QStringList{"0,50", "0,42", "", "0,08", "0,50"} << "";
    // Leaving the price with editor text and a non-zero quantity fills in the standard rate 19,00:
    // 0,50 × 10,00 = 5,00, and St is 5 × 19/119 = 0,798.
    QTest::newRow("Vorbelegung beim Verlassen des Preises")
        << false << false << 1 << 3 << "10,00" << QStringList{";A;0,50;10,00;;;;"} << leer
        << QStringList{"1;A;0,50;10,00;19,00;0,798;5,00;EUR"}
        << QStringList{"5,00", "4,20", "", "0,80", "5,00"} << "";
    // Leaving the quantity with a non-zero price fills in the rate too: 2,00 × 0,50 = 1,00, and St
    // is 0,160.
    QTest::newRow("Vorbelegung beim Verlassen der Anzahl")
        << false << false << 1 << 2 << "2,00" << QStringList{";A;2,00;0,50;;;;"} << leer
        << QStringList{"1;A;2,00;0,50;19,00;0,160;1,00;EUR"}
        << QStringList{"1,00", "0,84", "", "0,16", "1,00"} << "";
    QTest::newRow("Vorbelegung nur in der aktuellen Zeile")
        << false << false << 2 << 3 << "10,00" << QStringList{";A;1,00;10,00;;;;", ";B;1,00;10,00;;;;"}
        << leer << QStringList{"1;A;1,00;10,00;;;10,00;EUR", "2;B;1,00;10,00;19,00;1,597;10,00;EUR"}
        << QStringList{"20,00", "18,40", "", "1,60", "20,00"} << "";
    // No rate is filled in without a quantity. The line is still priced, so it gets Gesamt 0,00, W
    // and Pos, and every total becomes zero.
    QTest::newRow("keine Vorbelegung bei leerer Anzahl")
        << false << false << 1 << 3 << "10,00" << QStringList{";A;;10,00;;;;"} << leer
        << QStringList{"1;A;;10,00;;;0,00;EUR"} << QStringList{"0,00", "0,00", "", "0,00", "0,00"} << "";
    QTest::newRow("keine Vorbelegung bei leerem Editor")
        << false << false << 1 << 3 << "" << QStringList{";A;2,00;10,00;;;;"} << leer
        << QStringList{"1;A;2,00;10,00;;;20,00;EUR"} << QStringList{"20,00", "20,00", "", "0,00", "20,00"}
        << "";
    // St is summed before the zero line total empties the St cell, so the old 3,193 still gives
    // Steuer 3,19 and Netto 0,00 − 3,19 = −3,19. Rate, Gesamt and W remain, while Pos,
    // Bezeichnung, Anzahl and Einzelpreis are emptied.
    QTest::newRow("Anzahl 0,00 leert die Zeile")
        << false << false << 1 << 1 << "" << QStringList{"1;Alt;0,00;10,00;19,00;3,193;20,00;EUR"} << leer
        << QStringList{";;;;19,00;;0,00;EUR"} << QStringList{"0,00", "-3,19", "", "3,19", "0,00"} << "";
    // Line A is emptied by its zero quantity but was still counted, so B gets Pos 2.
    QTest::newRow("geleerte Zeile zählt bei den Positionen mit")
        << false << false << 1 << 1 << "" << QStringList{";A;0,00;5,00;;;;", ";B;1,00;5,00;;;;"} << leer
        << QStringList{";;;;;;0,00;EUR", "2;B;1,00;5,00;;;5,00;EUR"}
        << QStringList{"5,00", "5,00", "", "0,00", "5,00"} << "";
    // Swiss sheets get no St even with a rate, so Steuer is 0.00 and Netto equals Gesamt.
    QTest::newRow("Schweiz") << false << true << 1 << 1 << "" << QStringList{";A;2.00;12.50;19.00;;;"} << leer
                             << QStringList{"1;A;2.00;12.50;19.00;;25.00;EUR"}
                             << QStringList{"25.00", "25.00", "", "0.00", "25.00"} << "";
    // A price of 12,5 reads as 1,25 (compare lesungen), so the line total is 1,25.
    QTest::newRow("Preis mit einer Nachkommastelle")
        << false << false << 1 << 1 << "" << QStringList{";A;1,00;12,5;;;;"} << leer
        << QStringList{"1;A;1,00;12,5;;;1,25;EUR"} << QStringList{"1,25", "1,25", "", "0,00", "1,25"} << "";
    QTest::newRow("Satz 0,00") << false << false << 1 << 1 << "" << QStringList{";A;2,00;10,00;0,00;;;"}
                               << leer << QStringList{"1;A;2,00;10,00;0,00;0,000;20,00;EUR"}
                               << QStringList{"20,00", "20,00", "", "0,00", "20,00"} << "";
    // The text line keeps Pos, Gesamt and W from before but loses its St because its product is
    // zero. Its old Gesamt 20,00 still counts: 20,00 + 10,00 = 30,00, and 30,00 − 1,60 = 28,40.
    QTest::newRow("Textzeile behält Pos, Gesamt und W")
        << false << false << 1 << 1 << ""
        << QStringList{"7;Alt;;;19,00;3,193;20,00;DM", ";B;1,00;10,00;19,00;;;"} << leer
        << QStringList{"7;Alt;;;19,00;;20,00;DM", "1;B;1,00;10,00;19,00;1,597;10,00;EUR"}
        << QStringList{"30,00", "28,40", "", "1,60", "30,00"} << "";
    // Without a priced line no sum is taken, so the totals stand unchanged; only the text line's
    // St is emptied.
    QTest::newRow("ohne Preiszeile bleiben die Summen")
        << false << false << 1 << 1 << "" << QStringList{"1;Tisch;2,00;;19,00;3,193;20,00;EUR"}
        << QStringList{"20,00", "16,81", "", "3,19", "20,00"} << QStringList{"1;Tisch;2,00;;19,00;;20,00;EUR"}
        << QStringList{"20,00", "16,81", "", "3,19", "20,00"} << "";
    // The totals' texts do not change, yet Text5 99,99 is rewritten to 20,00 and Netto is derived,
    // because every write runs the follow-up.
    QTest::newRow("gleiche Summen, veralteter Betrag")
        << false << false << 1 << 1 << "" << QStringList{";Tisch;2,00;10,00;19,00;;;"}
        << QStringList{"20,00", "", "", "3,19", "99,99"}
        << QStringList{"1;Tisch;2,00;10,00;19,00;3,193;20,00;EUR"}
        << QStringList{"20,00", "16,81", "", "3,19", "20,00"} << "";
    // In net mode BruttoRechn 20,00 + 3,80 = 23,80 is derived, while the loaded Netto 16,81 is
    // left as it was.
    QTest::newRow("netto geladen, Summen schon gleich")
        << true << false << 1 << 1 << "" << QStringList{"1;Tisch;2,00;10,00;19,00;3,800;20,00;EUR"}
        << QStringList{"20,00", "16,81", "", "3,80", "20,00"}
        << QStringList{"1;Tisch;2,00;10,00;19,00;3,800;20,00;EUR"}
        << QStringList{"20,00", "16,81", "23,80", "3,80", "23,80"} << "";

    QTest::newRow("MWST keine Zahl") << false << false << 1 << 1 << ""
                                     << QStringList{";A;1,00;10,00;19,00;;;", ";B;1,00;10,00;abc;;;",
                                                    ";C;1,00;10,00;19,00;;;"}
                                     << leer
                                     << QStringList{"1;A;1,00;10,00;19,00;1,597;10,00;EUR",
                                                    ";B;1,00;10,00;abc;;10,00;", ";C;1,00;10,00;19,00;;;"}
                                     << QStringList{"10,00", "8,40", "", "1,60", "10,00"}
                                     << QStringLiteral("Der Steuersatz (MWST) in Zeile 2 ist keine Zahl.") +
                                            keineZahl;
    // Gross at -100 stops after Gesamt is written and before any total.
    QTest::newRow("Satz -100 brutto")
        << false << false << 1 << 1 << "" << QStringList{";A;1,00;10,00;-100,00;;;"} << leer
        << QStringList{";A;1,00;10,00;-100,00;;10,00;"} << leer
        << QStringLiteral("Mit dem Steuersatz -100 in Zeile 1 lässt sich keine Steuer rechnen.") + keineZahl;
    // Net at -100 works: St is -10,000, and BruttoRechn is 10,00 + (−10,00) = 0,00.
    QTest::newRow("Satz -100 netto") << true << false << 1 << 1 << ""
                                     << QStringList{";A;1,00;10,00;-100,00;;;"} << leer
                                     << QStringList{"1;A;1,00;10,00;-100,00;-10,000;10,00;EUR"}
                                     << QStringList{"10,00", "", "0,00", "-10,00", "0,00"} << "";
    QTest::newRow("St keine Zahl unter der ersten Preiszeile")
        << false << false << 1 << 1 << "" << QStringList{";A;1,00;10,00;19,00;;;", "9;Alt;;;;x;;"} << leer
        << QStringList{";A;1,00;10,00;19,00;1,597;10,00;", "9;Alt;;;;x;;"} << leer
        << QStringLiteral("In Zeile 2 steht in der Spalte St keine Zahl.") + keineZahl;
    // Without a rate no St is computed, so the line's own x stays and fails the St sum.
    QTest::newRow("St keine Zahl in einer Preiszeile ohne Satz")
        << false << false << 1 << 1 << "" << QStringList{";A;1,00;10,00;;x;;"} << leer
        << QStringList{";A;1,00;10,00;;x;10,00;"} << leer
        << QStringLiteral("In Zeile 1 steht in der Spalte St keine Zahl.") + keineZahl;
    QTest::newRow("Gesamt keine Zahl in einer Textzeile darüber")
        << false << false << 1 << 1 << "" << QStringList{";Alt;;;;;abc;", ";A;1,00;10,00;19,00;;;"} << leer
        << QStringList{";Alt;;;;;abc;", ";A;1,00;10,00;19,00;1,597;10,00;"}
        << QStringList{"", "-1,60", "", "1,60", ""}
        << QStringLiteral("In Zeile 1 steht in der Spalte Gesamt keine Zahl.") + keineZahl;
    QTest::newRow("keine Zahl nach der letzten Preiszeile schon beim ersten Summieren")
        << false << false << 1 << 1 << ""
        << QStringList{";A;1,00;10,00;19,00;;;", ";B;1,00;10,00;19,00;;;", ";Alt;;;;;?;"}
        << QStringList{"1,00", "", "", "0,10", ""}
        << QStringList{";A;1,00;10,00;19,00;1,597;10,00;", ";B;1,00;10,00;19,00;;;", ";Alt;;;;;?;"}
        << QStringList{"1,00", "-0,60", "", "1,60", "1,00"}
        << QStringLiteral("In Zeile 3 steht in der Spalte Gesamt keine Zahl.") + keineZahl;

    // The four sheets that came out a cent off while the arithmetic used binary doubles.
    QTest::newRow("netto 3,00 zu 19 und 1,50 zu 7")
        << true << false << 1 << 1 << "" << QStringList{";A;1,00;3,00;19,00;;;", ";B;1,00;1,50;7,00;;;"}
        << leer << QStringList{"1;A;1,00;3,00;19,00;0,570;3,00;EUR", "2;B;1,00;1,50;7,00;0,105;1,50;EUR"}
        << QStringList{"4,50", "", "5,18", "0,68", "5,18"} << "";
    // One rate: 1,517 + 0,158 = 1,675, rounded once to 1,68, and 10,49 − 1,68 = 8,81.
    QTest::newRow("brutto 9,50 und 0,99 zu 19")
        << false << false << 1 << 1 << "" << QStringList{";A;1,00;9,50;19,00;;;", ";B;1,00;0,99;19,00;;;"}
        << leer << QStringList{"1;A;1,00;9,50;19,00;1,517;9,50;EUR", "2;B;1,00;0,99;19,00;0,158;0,99;EUR"}
        << QStringList{"10,49", "8,81", "", "1,68", "10,49"} << "";
    // 2.50 × 12.29 = 30.725, and the half rounds up to 30.73.
    QTest::newRow("Schweiz 2.50 x 12.29") << false << true << 1 << 1 << "" << QStringList{";A;2.50;12.29;;;;"}
                                          << leer << QStringList{"1;A;2.50;12.29;;;30.73;EUR"}
                                          << QStringList{"30.73", "30.73", "", "0.00", "30.73"} << "";
    // 5,00 × 3,99 = 19,95; St is 3,7905 → 3,791, Steuer 3,79 and BruttoRechn 23,74.
    QTest::newRow("netto 5,00 x 3,99 zu 19")
        << true << false << 1 << 1 << "" << QStringList{";A;5,00;3,99;19,00;;;"} << leer
        << QStringList{"1;A;5,00;3,99;19,00;3,791;19,95;EUR"}
        << QStringList{"19,95", "", "23,74", "3,79", "23,74"} << "";
    // A credit rounds its halves away from zero, giving the same figures with a minus sign.
    QTest::newRow("Gutschrift halbe weg von null")
        << true << false << 1 << 1 << "" << QStringList{";A;-5,00;3,99;19,00;;;"} << leer
        << QStringList{"1;A;-5,00;3,99;19,00;-3,791;-19,95;EUR"}
        << QStringList{"-19,95", "", "-23,74", "-3,79", "-23,74"} << "";

    // Amounts beyond what can be computed: refused where they arise, never wrapped.
    const QString zuGross = geldZuGrossText();
    // 10^13 × 0,01 = 10^11 is held and computed exactly.
    QTest::newRow("Menge 10^13 mal 0,01")
        << false << false << 1 << 1 << "" << QStringList{";A;10000000000000,00;0,01;;;;"} << leer
        << QStringList{"1;A;10000000000000,00;0,01;;;100000000000,00;EUR"}
        << QStringList{"100000000000,00", "100000000000,00", "", "0,00", "100000000000,00"} << "";
    // The quantity 10^16 cannot be held, so the line is left as it was and no total is written.
    QTest::newRow("Menge zu groß") << false << false << 1 << 1 << ""
                                   << QStringList{";A;10000000000000000,00;1,00;19,00;;;"} << leer
                                   << QStringList{";A;10000000000000000,00;1,00;19,00;;;"} << leer << zuGross;
    // Line B's total of 10^16 is refused before its Gesamt is written, and line A's totals stand.
    QTest::newRow("Zeilensumme zu groß")
        << false << false << 1 << 1 << ""
        << QStringList{";A;1,00;10,00;;;;", ";B;100000000,00;100000000,00;;;;"} << leer
        << QStringList{"1;A;1,00;10,00;;;10,00;EUR", ";B;100000000,00;100000000,00;;;;"}
        << QStringList{"10,00", "10,00", "", "0,00", "10,00"} << zuGross;
    // Each line total of 5 × 10^14 fits, but their sum of 10^15 does not. B's Gesamt is written,
    // the sum fails, and the totals from A remain.
    QTest::newRow("Gesamtsumme zu groß")
        << false << false << 1 << 1 << ""
        << QStringList{";A;1,00;500000000000000,00;;;;", ";B;1,00;500000000000000,00;;;;"} << leer
        << QStringList{"1;A;1,00;500000000000000,00;;;500000000000000,00;EUR",
                       ";B;1,00;500000000000000,00;;;500000000000000,00;"}
        << QStringList{"500000000000000,00", "500000000000000,00", "", "0,00", "500000000000000,00"}
        << zuGross;
    QTest::newRow("Gesamt zu groß in einer Textzeile")
        << false << false << 1 << 1 << ""
        << QStringList{";Alt;;;;;99999999999999999999,00;", ";A;1,00;10,00;;;;"} << leer
        << QStringList{";Alt;;;;;99999999999999999999,00;", ";A;1,00;10,00;;;10,00;"}
        << QStringList{"", "0,00", "", "0,00", ""} << zuGross;
    // A rate of 10^20 is refused after the line's Gesamt has been written.
    QTest::newRow("Satz zu groß") << false << false << 1 << 1 << ""
                                  << QStringList{";A;1,00;10,00;99999999999999999999,00;;;"} << leer
                                  << QStringList{";A;1,00;10,00;99999999999999999999,00;;10,00;"} << leer
                                  << zuGross;
    // 200 % net of 9 × 10^14 is 1,8 × 10^15, too large for St.
    QTest::newRow("Steuer zu groß") << true << false << 1 << 1 << ""
                                    << QStringList{";A;1,00;900000000000000,00;200,00;;;"} << leer
                                    << QStringList{";A;1,00;900000000000000,00;200,00;;900000000000000,00;"}
                                    << leer << zuGross;
    // Every cell and every sum can be held, but Netto 900000000000000,00 − (−900000000000000,00)
    // cannot. Netto is emptied, the run finishes, and the error comes from the final derivation;
    // the text line's St is emptied because its product is zero.
    QTest::newRow("Netto zu groß")
        << false << false << 1 << 1 << ""
        << QStringList{";A;1,00;900000000000000,00;;;;", ";Alt;;;;-900000000000000,000;;"} << leer
        << QStringList{"1;A;1,00;900000000000000,00;;;900000000000000,00;EUR", ";Alt;;;;;;"}
        << QStringList{"900000000000000,00", "", "", "-900000000000000,00", "900000000000000,00"} << zuGross;
}

// Runs each worked case through blattBerechnen and then the same input through woertlich; both
// must give the expected cells, totals and error text.
void TestRechnen::berechnen() {
    QFETCH(bool, netto);
    QFETCH(bool, schweiz);
    QFETCH(int, zeile);
    QFETCH(int, spalte);
    QFETCH(QString, editor);
    QFETCH(QStringList, vorher);
    QFETCH(QStringList, summenVorher);
    QFETCH(QStringList, nachher);
    QFETCH(QStringList, summenNachher);
    QFETCH(QString, fehler);

    // Built once and used for both runs, so both see the same current cell and editor text.
    const Rechenvorgaben v = vorgaben(netto, schweiz, zeile, spalte, editor);
    ZellenListe z = blatt(vorher);
    Summen s = summenAus(summenVorher);
    const Rechenergebnis e = blattBerechnen(z, v, s);
    QCOMPARE(zeilenVon(z), nachher);
    QCOMPARE(alsListe(s), summenNachher);
    // value_or gives an empty string when there is no error, which matches an empty expected text.
    QCOMPARE(e.fehler.value_or(QString()), fehler);

    // The step by step recalculation agrees on every worked case.
    ZellenListe zw = blatt(vorher);
    Summen sw = summenAus(summenVorher);
    const Rechenergebnis ew = woertlich(zw, v, sw);
    QCOMPARE(zeilenVon(zw), nachher);
    QCOMPARE(alsListe(sw), summenNachher);
    QCOMPARE(ew.fehler.value_or(QString()), fehler);
}

// Thousands of generated sheets, from tidy to hostile, computed both ways.
void TestRechnen::differenz() {
    // The fixed seed makes every run generate the same sheets.
    Erzeuger x(20261216);
    const QList<Gebietsschema> gebiete = {Gebietsschema::deutschland(), Gebietsschema::schweiz(),
                                          Gebietsschema::oesterreich()};
    // Standard rates the runs may use, ranging from proper ones to texts that are not numbers,
    // -100 and a blank.
    const QStringList saetze = {"19,00", "19", "7", "", "abc", "-100", "-100,00", "0,00", " ", "19.00"};
    // Counts how each run ended, so that the end of the test can check every kind was reached.
    QMap<Rechenfehler, int> arten;
    int mitSummen = 0;
    int mitVorbelegung = 0;
    const int laeufe = 6000;
    Rechenspeicher speicher;
    ZellenListe vorige;
    Rechenvorgaben vorigeVorgaben;
    for (int lauf = 0; lauf < laeufe; ++lauf) {
        // How hostile this sheet is: many are tidy so that runs get far.
        const int feindlich = x.eins(QList<int>{0, 0, 2, 5, 15, 40});
        Rechenvorgaben v;
        v.gebiet = x.eins(gebiete);
        v.netto = x.wurf(50);
        v.standardSteuersatz = x.wurf(70) ? QStringLiteral("19,00") : x.eins(saetze);
        v.waehrung = x.wurf(80) ? QStringLiteral("EUR") : x.feindlich();
        const Gebietsschema& g = v.gebiet;
        ZellenListe z;
        int n = 0;
        if (lauf > 0 && x.wurf(50)) {
            // The sheet of the last run with a few cells changed, as between two leave-cell runs;
            // mode and locale mostly stay, so the remembered results of that run are reused.
            z = vorige;
            n = z.zeilen();
            v.gebiet = vorigeVorgaben.gebiet;
            // One time in ten the mode flips while the remembered results stay, so the memory
            // meets a changed mode.
            v.netto = x.wurf(90) ? vorigeVorgaben.netto : !vorigeVorgaben.netto;
            for (int k = x.zahl(0, 3); k > 0 && n > 1; --k)
                z.setText(x.zahl(1, n - 1), x.zahl(0, 7), x.zelle(g, feindlich, 20));
        } else {
            // Three in a hundred sheets have no row or only the header. The row count includes
            // header row 0, which stays empty on these sheets.
            n = x.wurf(3) ? x.zahl(0, 1) : x.zahl(2, 25);
            z = ZellenListe(n);
            for (int i = 1; i < n; ++i) {
                const bool textzeile = x.wurf(15);
                // gerechnet lines already carry Pos, St, Gesamt and W, as if computed in an
                // earlier run; other lines mostly leave these cells empty.
                const bool gerechnet = x.wurf(50);
                z.setText(i, spalte::Pos, gerechnet ? QString::number(i) : x.zelle(g, feindlich, 80));
                z.setText(i, spalte::Bezeichnung,
                          x.wurf(80) ? QStringLiteral("Ware %1").arg(i) : x.feindlich());
                z.setText(i, spalte::Anzahl,
                          x.wurf(8) ? QStringLiteral("0,00") : x.zelle(g, feindlich, x.wurf(10) ? 100 : 5));
                z.setText(i, spalte::Einzelpreis, textzeile ? QString() : x.zelle(g, feindlich, 5));
                z.setText(i, spalte::MWST, x.wurf(5) ? x.eins(saetze) : x.zelle(g, feindlich, 20));
                z.setText(i, spalte::St, x.zelle(g, feindlich, gerechnet ? 10 : 70));
                z.setText(i, spalte::Gesamt, x.zelle(g, feindlich, gerechnet ? 5 : 70));
                z.setText(i, spalte::W, gerechnet ? QStringLiteral("EUR") : QString());
            }
        }
        // Mostly picks a line of the sheet; in 5 % of runs it picks from −1 to n + 1, to reach a
        // current cell before the first line or past the last. std::max keeps the range valid when
        // n ≤ 1.
        v.zeile = x.wurf(95) ? x.zahl(1, std::max(1, n - 1)) : x.zahl(-1, n + 1);
        // Mostly picks columns 1 to 4; otherwise −1 to 8, beyond both ends of the eight columns.
        v.spalte = x.wurf(90) ? x.zahl(1, 4) : x.zahl(-1, 8);
        // Empty in 20 % of runs. Otherwise a cell text that its own draw never leaves empty
        // (leerProzent 0), though a hostile text may still be empty.
        v.editorText = x.wurf(20) ? QString() : x.zelle(g, feindlich, 0);
        Summen s0;
        // 70 % of runs start with loaded totals, which may be hostile or empty; the rest start
        // with an empty Summen.
        if (x.wurf(70))
            s0 = {x.zelle(g, feindlich, 30), x.zelle(g, feindlich, 30), x.zelle(g, feindlich, 30),
                  x.zelle(g, feindlich, 30), x.zelle(g, feindlich, 30)};

        // The editor text is taken over once, and all three runs start from copies of the result.
        editorUebernehmen(z, v);
        ZellenListe zl = z;
        ZellenListe zw = z;
        ZellenListe zf = z;
        Summen sl = s0;
        Summen sw = s0;
        Summen sf = s0;
        const Rechenergebnis ew = woertlich(zw, v, sw);
        // The first run has no speicher. The second uses the same input with the shared speicher,
        // which carries results from earlier runs, and both must agree exactly in cells, totals
        // and error.
        const Rechenergebnis ef = blattBerechnen(zf, v, sf); // nothing remembered
        v.speicher = &speicher;
        const Rechenergebnis el = blattBerechnen(zl, v, sl);
        QVERIFY(zf == zl);
        QVERIFY(alsListe(sf) == alsListe(sl));
        QVERIFY(ef.fehler == el.fehler);
        // This run's sheet and settings become the base for the next run's reuse.
        vorige = zl;
        vorigeVorgaben = v;

        const QByteArray wo = QByteArray("Lauf ") + QByteArray::number(lauf);
        // Compares row by row with woertlich, naming the run, the line and both texts when they
        // differ.
        for (int i = 0; i < n; ++i)
            QVERIFY2(zl.zeile(i) == zw.zeile(i),
                     QByteArray(wo + " Zeile " + QByteArray::number(i) + ": " + zl.zeile(i).join('|').toUtf8() +
                                " statt " + zw.zeile(i).join('|').toUtf8())
                         .constData());
        QVERIFY2(alsListe(sl) == alsListe(sw),
                 QByteArray(wo + ": " + alsListe(sl).join('|').toUtf8() + " statt " + alsListe(sw).join('|').toUtf8())
                     .constData());
        // The error kind and line must match, not only the text.
        QVERIFY2(el.fehler == ew.fehler && el.art == ew.art && el.fehlerZeile == ew.fehlerZeile,
                 QByteArray(wo + ": " + el.fehler.value_or("-").toUtf8() + " statt " + ew.fehler.value_or("-").toUtf8())
                     .constData());
        QVERIFY2(el.summenGeschrieben == ew.summenGeschrieben && el.steuerGeschrieben == ew.steuerGeschrieben,
                 wo.constData());
        ++arten[el.art];
        mitSummen += el.summenGeschrieben;
        // Counts runs in which the current line's rate was empty after the take-over and filled in
        // by the run, i.e. the pre-fill happened.
        if (zl.zeilen() > 1 && v.zeile >= 1 && v.zeile < n && z.text(v.zeile, spalte::MWST).isEmpty() &&
            !zl.text(v.zeile, spalte::MWST).isEmpty())
            ++mitVorbelegung;
    }
    // The generator must reach every way a run can end, or the comparison proves little.
    QVERIFY2(arten.value(Rechenfehler::Keiner) > laeufe / 4,
             QByteArray::number(arten.value(Rechenfehler::Keiner)));
    // Each error kind must end more than 50 of the 6000 runs.
    for (Rechenfehler art : {Rechenfehler::MwstKeineZahl, Rechenfehler::SatzMinusHundert,
                             Rechenfehler::StKeineZahl, Rechenfehler::GesamtKeineZahl, Rechenfehler::ZuGross})
        QVERIFY2(arten.value(art) > 50,
                 QByteArray(QByteArray::number(int(art)) + ": " + QByteArray::number(arten.value(art))));
    // More than a third of the runs must write the totals, and more than 50 must pre-fill a rate.
    QVERIFY(mitSummen > laeufe / 3);
    QVERIFY(mitVorbelegung > 50);
}

// The shortcuts for the plain forms read exactly as `betrag_normieren` and the leading number do,
// on generated texts of digits, separators, signs and blanks.
void TestRechnen::lesungen() {
    // The fixed seed repeats the texts. The character set lists the digits four times, so most
    // texts look like numbers.
    std::mt19937 zufall(20261217);
    const QString zeichen = QStringLiteral("0123456789012345678901234567890123456789,,.-'+ ");
    for (int k = 0; k < 40000; ++k) {
        QString text;
        // Every hundredth text may reach 30 characters and the others 12; a length of 0 gives the
        // empty text.
        const int laenge = std::uniform_int_distribution<int>(0, k % 100 == 0 ? 30 : 12)(zufall);
        for (int i = 0; i < laenge; ++i)
            text += zeichen[std::uniform_int_distribution<qsizetype>(0, zeichen.size() - 1)(zufall)];
        for (const Gebietsschema& g : {Gebietsschema::deutschland(), Gebietsschema::schweiz()}) {
            // teiler is 0 for Swiss and 2 otherwise, passed to ausFuehrenderZahl the way the
            // reference reading takes it.
            const int teiler = g.istSchweiz() ? 0 : 2;
            QString ohneKomma = text;
            ohneKomma.remove(QLatin1Char(','));
            // The reference quantity reads the normalized text with its commas; the reference
            // price reads it with every comma removed first.
            const Geld menge = Geld::ausFuehrenderZahl(betrag_normieren(text, g.land), teiler);
            const Geld preis = Geld::ausFuehrenderZahl(betrag_normieren(ohneKomma, g.land), teiler);
            // All three readings must agree, and istBepreist must be true exactly when the
            // comma-less normalized text is not empty.
            if (mengeAusZelle(text, g) != menge || preisAusZelle(text, g) != preis ||
                istBepreist(text) != !betrag_normieren(ohneKomma, g.land).isEmpty())
                QFAIL(
                    qPrintable(QStringLiteral("\"%1\" in %2: Menge %3 statt %4, Preis %5 statt %6")
                                   .arg(text, g.land, mengeAusZelle(text, g).punktText(4), menge.punktText(4),
                                        preisAusZelle(text, g).punktText(4), preis.punktText(4))));
        }
    }
    const Gebietsschema de = Gebietsschema::deutschland();
    const Gebietsschema ch = Gebietsschema::schweiz();
    // The same text reads differently by role: in the German locale "12,5" is 0.12 as a quantity
    // and 1.25 as a price.
    QCOMPARE(mengeAusZelle(QStringLiteral("12,5"), de).punktText(4), QStringLiteral("0.1200"));
    QCOMPARE(preisAusZelle(QStringLiteral("12,5"), de).punktText(4), QStringLiteral("1.2500"));
    QCOMPARE(preisAusZelle(QStringLiteral("1'234.50"), ch).punktText(4), QStringLiteral("1234.5000"));
    // The product is not rounded: 2.50 × 12.29 = 30.7250.
    QCOMPARE(zeilensumme(QStringLiteral("2.50"), QStringLiteral("12.29"), ch).punktText(4),
             QStringLiteral("30.7250"));
    // An empty price gives a zero line total.
    QCOMPARE(zeilensumme(QStringLiteral("2,00"), QString(), de), Geld());
    // 400 nines are read, but not as a valid amount.
    QVERIFY(!mengeAusZelle(QString(400, QLatin1Char('9')), de).gueltig());
    QCOMPARE(satzAusZelle(QStringLiteral("7,00"), de), Geld::ausGanz(7));
    // A rate that is not a number gives no value at all.
    QVERIFY(!satzAusZelle(QStringLiteral("abc"), de));
}

namespace {

/// Realistic sheets: one to eight lines mostly, ordinary quantities and prices, 19 % and 7 %,
/// credits, text lines, zero quantities and empty rates.
genau::Blatt realistischesBlatt(std::mt19937& zufall) {
    // Both bounds are included; long long keeps the large draws in range.
    const auto zahl = [&](long long von, long long bis) {
        return std::uniform_int_distribution<long long>(von, bis)(zufall);
    };
    const auto wurf = [&](int prozent) { return zahl(1, 100) <= prozent; };
    genau::Blatt b;
    b.netto = wurf(50);
    b.schweiz = wurf(30);
    // 95 % of sheets have one to eight lines; the rest have nine to thirty.
    const int n = wurf(95) ? int(zahl(1, 8)) : int(zahl(9, 30));
    for (int i = 0; i < n; ++i) {
        genau::Posten p;
        p.textzeile = wurf(10);
        const int m = int(zahl(1, 100));
        // Quantity in hundredths: a whole 1 to 10 in 55 % of lines, one of 0,25 … 12,50 in 15 %,
        // 0,01 to 100,00 in 20 %, zero in 5 %, and a credit of −1 to −5 in 5 %.
        p.menge = m <= 55   ? zahl(1, 10) * 100
                  : m <= 70 ? std::array<long long, 6>{25, 50, 75, 150, 250, 1250}[size_t(zahl(0, 5))]
                  : m <= 90 ? zahl(1, 10000)
                  : m <= 95 ? 0
                            : -zahl(1, 5) * 100;
        // Priced lines always have a quantity; text lines keep one in only 30 % of cases.
        p.mitMenge = !p.textzeile || wurf(30);
        const int q = int(zahl(1, 100));
        // Price in hundredths: up to 100,00 in half the lines, then 1,00 to 1000,00 or 1000,00 to
        // 100000,00 in most of the rest, and a negative price down to −50,00 in 5 %.
        p.preis = q <= 50   ? zahl(1, 10000)
                  : q <= 85 ? zahl(100, 100000)
                  : q <= 95 ? zahl(100000, 10000000)
                            : -zahl(1, 5000);
        const int r = int(zahl(1, 100));
        // The rate is 19,00 for draws up to 60, 7,00 up to 94, 0,00 up to 97 and 16,00 above that,
        // but draws up to 8 leave the rate cell empty.
        p.mitSatz = r > 8;
        p.satz = r <= 60 ? 1900 : r <= 94 ? 700 : r <= 97 ? 0 : 1600;
        b.posten.push_back(p);
    }
    // The current line can be any line. The column is 2 or 3 in 30 % of sheets, which may pre-fill
    // that line's rate, and 1 otherwise.
    b.zeile = int(zahl(1, n));
    b.spalte = wurf(30) ? int(zahl(2, 3)) : 1;
    return b;
}

/// The sheet as cells, its computed cells empty.
ZellenListe alsZellen(const genau::Blatt& b) {
    // Uses the model's own eingabe, so the cells fed to the sheet are exactly those genau::rechnen
    // starts from.
    ZellenListe z = leeresBlatt(int(b.posten.size()));
    for (std::size_t i = 0; i < b.posten.size(); ++i)
        z.setZeile(int(i) + 1, genau::eingabe(b.posten[i], b.schweiz ? QLatin1Char('.') : QLatin1Char(',')));
    return z;
}

/// The lines of a sheet, each as its eight cells.
QList<QStringList> zellenVon(const ZellenListe& z) {
    // Unlike zeilenVon, keeps each line as a list of cells, the form genau::Erwartet::zeilen uses;
    // the header is skipped.
    QList<QStringList> zeilen;
    for (int i = 1; i < z.zeilen(); ++i)
        zeilen << z.zeile(i);
    return zeilen;
}

QString alsText(const QList<QStringList>& zeilen) {
    QStringList t;
    for (const QStringList& z : zeilen)
        t << z.join(QLatin1Char(';'));
    // Joins cells with ';' and lines with newlines, for failure messages.
    return t.join(QLatin1Char('\n'));
}

Rechenvorgaben vorgabenFuer(const genau::Blatt& b) {
    // The editor text "1" is never empty, so the pre-fill depends only on the current column and
    // the cells, as genau::rechnen assumes. The rate 19 matches the model's 1900.
    Rechenvorgaben v = vorgaben(b.netto, b.schweiz, b.zeile, b.spalte, QStringLiteral("1"));
    v.standardSteuersatz = QStringLiteral("19");
    return v;
}

} // namespace

// Tens of thousands of realistic sheets against expected figures worked out in whole numbers.
void TestRechnen::referenz() {
    // The fixed seed makes the sheets repeatable.
    std::mt19937 zufall(20261218);
    const int blaetter = 20000;
    int halbeCent = 0; // sheets on which some figure lies exactly on a half
    QMap<QString, int> arten;
    for (int k = 0; k < blaetter; ++k) {
        const genau::Blatt b = realistischesBlatt(zufall);
        const genau::Erwartet soll = genau::rechnen(b);
        // Realistic sheets must stay within the amounts held, so any refusal on them counts as a
        // difference.
        QVERIFY(!soll.zuGross);
        ZellenListe z = alsZellen(b);
        Summen s;
        const Rechenergebnis e = blattBerechnen(z, vorgabenFuer(b), s);
        // Any error, or any cell or total that differs, fails with the sheet number, locale, mode
        // and both versions.
        if (e.fehler || zellenVon(z) != soll.zeilen || alsListe(s) != soll.summen)
            QFAIL(qPrintable(QStringLiteral("Blatt %1 (%2, %3):\n%4\n| %5\nstatt\n%6\n| %7\n%8")
                                 .arg(k)
                                 .arg(b.schweiz ? "Schweiz" : "Deutschland", b.netto ? "netto" : "brutto")
                                 .arg(alsText(zellenVon(z)), alsListe(s).join(" | "), alsText(soll.zeilen),
                                      soll.summen.join(" | "), e.fehler.value_or(QString()))));
        // Counts sheets, not figures: a sheet with several halves adds one.
        halbeCent += soll.halb;
        ++arten[QString::fromLatin1(b.schweiz ? "CH " : "DE ") + (b.netto ? "netto" : "brutto")];
    }
    qInfo("%d Blätter, %d mit einem Betrag genau auf einem halben Cent oder Tausendstel", blaetter,
          halbeCent);
    // The comparison proves something only if it meets the halves the doubles got wrong.
    QVERIFY2(halbeCent > blaetter / 20, QByteArray::number(halbeCent));
    for (const char* art : {"DE brutto", "DE netto", "CH brutto", "CH netto"})
        QVERIFY2(arten.value(QString::fromLatin1(art)) > blaetter / 10, art);
}

// Amounts far beyond any invoice: exact up to the largest amount held, refused beyond it.
void TestRechnen::grosseBetraege() {
    // The fixed seed makes the large sheets repeatable.
    std::mt19937 zufall(20261219);
    const auto zahl = [&](long long von, long long bis) {
        return std::uniform_int_distribution<long long>(von, bis)(zufall);
    };
    int genaueBlaetter = 0;
    int abgelehnt = 0;
    for (int k = 0; k < 3000; ++k) {
        genau::Blatt b = realistischesBlatt(zufall);
        for (genau::Posten& p : b.posten) {
            // Magnitudes from 10^9 up to beyond 10^15 in the line total.
            p.menge = zahl(1, 100) * genau::zehnHoch(int(zahl(0, 7)));
            p.preis = zahl(-999, 99999) * genau::zehnHoch(int(zahl(2, 11)));
        }
        const genau::Erwartet soll = genau::rechnen(b);
        ZellenListe z = alsZellen(b);
        Summen s;
        const Rechenergebnis e = blattBerechnen(z, vorgabenFuer(b), s);
        // Where the model finds any figure beyond the largest amount held, the sheet must refuse
        // with ZuGross and the standard text; otherwise it must match the model exactly.
        if (soll.zuGross) {
            QCOMPARE(e.art, Rechenfehler::ZuGross);
            QCOMPARE(e.fehler.value_or(QString()), geldZuGrossText());
            ++abgelehnt;
        } else {
            QVERIFY2(!e.fehler, qPrintable(e.fehler.value_or(QString())));
            QCOMPARE(zellenVon(z), soll.zeilen);
            QCOMPARE(alsListe(s), soll.summen);
            ++genaueBlaetter;
        }
    }
    qInfo("%d große Blätter genau, %d abgelehnt", genaueBlaetter, abgelehnt);
    // Both outcomes must be frequent: more than 500 of the 3000 sheets each.
    QVERIFY(genaueBlaetter > 500);
    QVERIFY(abgelehnt > 500);
}

// Runs the test class under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestRechnen)
#include "tst_rechnen.moc"
