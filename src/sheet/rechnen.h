#pragma once

#include "amounts/gebiet.h"
#include "amounts/geld.h"
#include "sheet/zellen.h"

#include <QString>
#include <map>
#include <memory>
#include <optional>

class Rechenspeicher;

/// What one recalculation of the sheet reads besides the cells.
struct Rechenvorgaben {
    bool netto = false;         ///< net-price mode (settings box "Rechnung ist Netto-Rechnung")
    QString standardSteuersatz; ///< default tax rate text (settings field "Wert")
    QString waehrung;           ///< currency written into column W
    Gebietsschema gebiet;       ///< locale; land "Schweiz" computes plain decimals without tax
    /// The document's tax case has no tax: every priced line's rate becomes 0 (and a rate filled
    /// in is 0), so the sheet shows no tax.
    bool ohneSteuer = false;
    int zeile = 1;              ///< current row (the cell being left)
    int spalte = 0;             ///< current column
    QString editorText;         ///< text of the cell editor
    /// What earlier runs over the same sheet worked out; optional, never changes a result.
    Rechenspeicher* speicher = nullptr;
};

/// Per line, the conversions an earlier recalculation made (price, quantity, line total, tax and
/// the readings of the St and Gesamt cells), keyed by the texts they came from. Every leave-cell
/// recalculates the whole sheet while the user changes one cell; with this, unchanged lines cost
/// a few text comparisons instead of their conversions. The window keeps one per grid.
class Rechenspeicher {
public:
    Rechenspeicher();
    ~Rechenspeicher();
    Rechenspeicher(const Rechenspeicher&) = delete;
    Rechenspeicher& operator=(const Rechenspeicher&) = delete;
    struct Daten;
    Daten& daten() { return *m_daten; }

private:
    std::unique_ptr<Daten> m_daten;
};

/// The hidden totals and the document amount of the main window.
struct Summen {
    QString gesamt;      ///< Text3(0)
    QString netto;       ///< Text3(1)
    QString bruttoRechn; ///< Text3(2)
    QString steuer;      ///< Text3(3)
    QString betrag;      ///< Text5
};

/// Why a recalculation stopped.
enum class Rechenfehler {
    Keiner,
    MwstKeineZahl,    ///< the rate of a priced line is not a number
    SatzMinusHundert, ///< a rate of -100 in gross mode (division by zero)
    StKeineZahl,      ///< a cell of column St is not a number when the column is summed
    GesamtKeineZahl,  ///< a cell of column Gesamt is not a number when the column is summed
    ZuGross,          ///< a value, a line total, a tax or a sum is beyond what `Geld` holds
};

/// Title of the message shown when a recalculation stops at a non-number.
inline const QString FehlerTitel = QStringLiteral("Eingabe ist keine Zahl");

struct Rechenergebnis {
    bool summenGeschrieben = false; ///< at least one priced line wrote Steuer and Gesamt
    bool steuerGeschrieben = false; ///< Steuer was written (also when Gesamt's sum then failed)
    /// Text of the "Eingabe ist keine Zahl" message when the run stopped at a non-number.
    std::optional<QString> fehler;
    Rechenfehler art = Rechenfehler::Keiner;
    int fehlerZeile = 0; ///< row of the offending cell
};

/// Message text for a failure: a short description, a line feed and " Keine Zahl eingegeben !";
/// for a value too large `geldZuGrossText()`.
QString fehlertext(Rechenfehler art, int zeile);

// How the sheet reads its cells, for everything that works with a line's figures (the document
// value, the e-invoice). All amounts are in currency units. Outside Switzerland quantity and price
// are read as hundredths: `betrag_normieren`, then the leading number ("12,50" is 12,50; a price's
// commas are dropped first, so "12,5" as a price is 1,25 and as a quantity 0,12). In Switzerland
// they are plain decimals. A value beyond what `Geld` holds is invalid, and so is every figure
// worked out from it; the sheet refuses such a line (`Rechenfehler::ZuGross`).

/// Quantity of a line (column Anzahl).
Geld mengeAusZelle(const QString& anzahl, const Gebietsschema& g);
/// Unit price of a line (column Einzelpreis).
Geld preisAusZelle(const QString& preis, const Gebietsschema& g);
/// Whether a line is priced: numbered, totalled and taxed. True for every price text that holds
/// something besides commas and apostrophes (a price that is no number is priced and reads 0).
bool istBepreist(const QString& preis);
/// The line total before rounding, exactly `mengeAusZelle(anzahl) × preisAusZelle(preis)`
/// (`Geld::mal`); 0 for a line that is not priced. Gesamt is this rounded to cents.
Geld zeilensumme(const QString& anzahl, const QString& preis, const Gebietsschema& g);
/// Tax rate of a line (column MWST) in percent, the locale reading; nullopt when it is no number.
std::optional<Geld> satzAusZelle(const QString& mwst, const Gebietsschema& g);
/// The St of a line: gross rate ÷ (100 + rate) × total, net rate ÷ 100 × total, worked out from
/// the unrounded line total and rounded once to thousandths. nullopt for a rate of −100 in gross
/// mode (division by zero); invalid when too large.
std::optional<Geld> zeilensteuer(Geld satz, Geld summe, bool netto);

/// Tax of one line in the three-decimal form (`zeilensteuer`); nullopt where it cannot be computed
/// (rate −100 gross, or too large).
std::optional<QString> steuer_berechnen(Geld satz, Geld summe, bool netto, const Gebietsschema& g);
/// Sum of one column (rows 1..) in the two-decimal form; nullopt when a cell is not a number, or
/// a cell or the sum is too large.
std::optional<QString> spalte_summieren(const Zellen& z, int spalte, const Gebietsschema& g);

/// Commits the editor text into the current cell (columns 0..4) as the leave-cell event does;
/// nothing when the current row is not a line (outside 1 .. zeilen()-1).
void editorUebernehmen(Zellen& z, const Rechenvorgaben& v);
/// Recalculates every line and the totals in one pass over the lines (editor already committed).
/// Writes Steuer/Gesamt into `summen` when a priced line exists and then derives Netto or
/// BruttoRechn and the document amount as the totals' change follow-up does, also when a total's
/// text stayed the same. When a reading fails, the cells and totals written up to that point stay
/// and the result carries the message text. A cell is written only when its text changes.
///
/// Every figure is exact decimal arithmetic rounded half away from zero: a line's total is
/// rounded to cents, its St to thousandths from the unrounded total, the Steuer total is the St
/// column summed and rounded to cents. A priced line whose quantity, price, total or tax is too
/// large stops the run there (`ZuGross`); so does a column sum whose first failing cell from the
/// top is too large, or which is too large itself. A derived total too large to hold is emptied
/// and reported the same way once the run is through.
Rechenergebnis blattBerechnen(Zellen& z, const Rechenvorgaben& v, Summen& summen);
/// The totals' follow-up for one changed total (index 0..3): Netto or BruttoRechn and Text5.
/// Gesamt and Steuer are read in the locale, empty as 0; when one of them is not a number the
/// derived total keeps its text (there is no sound value for it) and Text5 is copied as usual.
/// A derived total too large to hold is emptied, never left standing with an earlier figure, and
/// the result is false.
bool summeAbleiten(int index, bool netto, const Gebietsschema& g, Summen& summen);

/// The priced lines' St and Gesamt per tax rate. A document whose priced lines carry more than one
/// rate shows its tax per rate, each rate's St cells summed and rounded to cents; its tax total is
/// the sum of those, so every shown figure adds up.
class Satzsammler {
public:
    struct Summe {
        Geld gesamt;
        Geld st;
        int positionen = 0;
    };
    explicit Satzsammler(const Gebietsschema& g) : m_g(g) {}
    /// One line's cells. Lines without a price or a rate, and cells that are no numbers, are passed
    /// over (the sheet refuses to compute them).
    void zeile(const QString& preis, const QString& mwst, const QString& st, const QString& gesamt);
    /// By rate (in ten-thousandths of a percent), ascending.
    const std::map<qint64, Summe>& saetze() const { return m_saetze; }
    /// Each rate's St rounded to cents, added up.
    Geld steuer() const;

private:
    Gebietsschema m_g;
    std::map<qint64, Summe> m_saetze;
};
