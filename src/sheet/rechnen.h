#pragma once

#include "amounts/gebiet.h"
#include "sheet/zellen.h"

#include <QString>
#include <memory>
#include <optional>

class Rechenspeicher;

/// What one recalculation of the sheet reads besides the cells.
struct Rechenvorgaben {
    bool netto = false;         ///< net-price mode (settings box "Rechnung ist Netto-Rechnung")
    QString standardSteuersatz; ///< default tax rate text (settings field "Wert")
    QString waehrung;           ///< currency written into column W
    Gebietsschema gebiet;       ///< locale; land "Schweiz" computes plain decimals without tax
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

/// Message text for a failure: a short description, a line feed and " Keine Zahl eingegeben !".
QString fehlertext(Rechenfehler art, int zeile);

/// Tax of one line in the three-decimal form; nullopt where it cannot be computed (rate -100 gross).
std::optional<QString> steuer_berechnen(double satz, double summe, bool netto, const Gebietsschema& g);
/// Sum of one column (rows 1..) in the two-decimal form; nullopt when a cell is not a number.
std::optional<QString> spalte_summieren(const Zellen& z, int spalte, const Gebietsschema& g);

/// Commits the editor text into the current cell (columns 0..4) as the leave-cell event does;
/// nothing when the current row is not a line (outside 1 .. zeilen()-1).
void editor_uebernehmen(Zellen& z, const Rechenvorgaben& v);
/// Recalculates every line and the totals in one pass over the lines (editor already committed).
/// Writes Steuer/Gesamt into `summen` when a priced line exists and then derives Netto or
/// BruttoRechn and the document amount as the totals' change follow-up does, also when a total's
/// text stayed the same. When a reading fails, the cells and totals written up to that point stay
/// and the result carries the message text. A cell is written only when its text changes.
Rechenergebnis blatt_berechnen(Zellen& z, const Rechenvorgaben& v, Summen& summen);
/// The totals' follow-up for one changed total (index 0..3): Netto or BruttoRechn and Text5.
/// Gesamt and Steuer are read in the locale, empty as 0; when one of them is not a number the
/// derived total keeps its text (there is no sound value for it) and Text5 is copied as usual.
void summe_ableiten(int index, bool netto, const Gebietsschema& g, Summen& summen);
