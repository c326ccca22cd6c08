#pragma once

#include "amounts/gebiet.h"
#include "amounts/geld.h"
#include "documents/bezug.h"
#include "documents/steuerfall.h"
#include "sheet/zellen.h"

struct Summen;

#include <QString>
#include <array>
#include <optional>
#include <vector>

// The document as a value: what an output (print, preview, PDF, exports, e-invoice) reads. It is
// built when an output needs it, from the main window or from a saved document file, and holds the
// cell texts exactly as the sheet shows them together with the figures worked out from them.
//
// A saved file is read in one of two ways (belegdatei.h): recalculated as the open dialog and the
// printout show it, or as it stands, for the exports whose files are defined on the saved texts
// (CSV, database). The latter keeps every line of the file with what its damaged-line rules need
// (`Belegzeile::datei`, `Beleg::ablage`) and works nothing out.

enum class Belegart {
    Rechnung,      ///< invoice, prices include tax
    Nettorechnung, ///< invoice, net prices, tax on top
    Angebot,       ///< offer
};

/// Where a row stands in a file read as it stands. Rows of the sheet keep the defaults: a complete
/// line that belongs to no file.
struct Dateizeile {
    int nummer = 0; ///< line number in the file; the info line is line 1
    /// Separators after the line's first ";", i.e. the fields it holds; an empty line holds every
    /// field (empty), a line of blanks none.
    int felder = spalte::Anzahl_Spalten;
    bool leer = false; ///< nothing but blanks (or nothing at all)
    /// Fields beyond the eighth: a text that held ";" (an older file) pushed the fields after it one
    /// column on, so the cells do not hold what their columns say.
    int ueberzaehlig = 0;
};

/// One grid row below the header: the eight cell texts as they stand.
struct Belegzeile {
    std::array<QString, spalte::Anzahl_Spalten> zellen;
    Dateizeile datei;

    const QString& text(int spalte) const { return zellen[static_cast<std::size_t>(spalte)]; }
    /// A priced line has a price; it is numbered, totalled and taxed (as the sheet decides it).
    bool bepreist() const;
};

/// The figures of one tax rate over the priced lines that carry it.
struct Steuersatzsumme {
    Geld satz;   ///< rate in percent
    Geld brutto; ///< gross: net + tax
    Geld netto;  ///< taxable amount
    Geld steuer; ///< the rate's St cells summed and rounded to cents
    int positionen = 0;
};

/// The document's totals as the sheet shows them (the hidden totals and the amount box).
struct Belegsummen {
    Geld gesamt;      ///< sum of the Gesamt column
    Geld netto;       ///< gross mode: Gesamt − Steuer
    Geld steuer;      ///< the document's tax
    Geld bruttoRechn; ///< net mode: Gesamt + Steuer
    Geld betrag;      ///< amount payable (the amount box)
};

struct Beleg {
    Belegart art = Belegart::Rechnung;
    QString nummer;
    QString datum;                ///< "dd.mm.yyyy" as the date box shows it
    QString bearbeiter;           ///< clerk (printed, not saved)
    std::array<QString, 6> kunde; ///< company, owner, street, postcode + town, customer no., optional line
    QString waehrung = QStringLiteral("EUR");
    Gebietsschema gebiet;
    /// Prices in the grid are net prices and the tax comes on top (the sheet's net mode).
    bool nettoPreise = false;
    /// A Stornorechnung or Rechnungskorrektur (an invoice of either price mode): the invoice it
    /// refers to. Unset for the other kinds.
    std::optional<Rechnungsbezug> bezug;
    /// How the document is taxed, and the buyer's VAT ID it names (Normal: as the settings say).
    Steuerangabe steuer;
    /// The header row's texts (row 0 of the grid).
    std::array<QString, spalte::Anzahl_Spalten> kopf;
    /// Rows 1 .. of the grid, empty rows included, in grid order; read as the file stands, every line
    /// after the info line in file order.
    std::vector<Belegzeile> zeilen;

    Belegsummen summen;
    /// Per tax rate, ascending; lines without a rate or in Switzerland carry none.
    std::vector<Steuersatzsumme> saetze;

    /// Only in a Beleg read as the file stands: what its info line held beyond the fields above.
    struct Ablage {
        bool infozeile = false; ///< the file has a first line (an empty file has none)
        int infofelder = 9; ///< fields of the info line after its first ";"; an empty or missing line: all
        QString betrag;     ///< field 2, the amount as the amount box showed it
    };
    std::optional<Ablage> ablage;

    bool istAngebot() const { return art == Belegart::Angebot; }
    /// True for a row the document file holds: every row of a Beleg read as the file stands, and
    /// of one built from the sheet the rows with a description, as saving writes them.
    bool imDokument(const Belegzeile& z) const { return ablage || !z.text(spalte::Bezeichnung).isEmpty(); }
};

/// The per-rate figures of the priced lines: each line's rate (MWST, read in the locale), its St and
/// Gesamt. A rate's tax is its St cells summed and rounded to cents; gross mode: net = Gesamt sum −
/// tax, net mode: net = Gesamt sum and gross = net + tax. Lines whose rate or amounts are not numbers
/// are left out (the sheet refuses to compute them).
std::vector<Steuersatzsumme> steuersaetze(const std::vector<Belegzeile>& zeilen, bool nettoPreise,
                                          const Gebietsschema& g);

/// The kind for the main window's title ("Rechnung", "Nettorechnung", "Angebot"); printing decides by
/// the title, so an unknown one counts as an invoice.
Belegart belegartAusTitel(const QString& titel);
/// The title of a kind: "Rechnung", "Nettorechnung", "Angebot".
QString belegtitel(Belegart art);
/// The document's title: "Stornorechnung" or "Rechnungskorrektur" for a document with a reference,
/// else the title of its kind.
QString belegtitel(const Beleg& b);

/// Takes the header row and rows 1 .. of the cells, and works out the per-rate figures.
void zeilenUebernehmen(Beleg& b, const Zellen& z);
/// The sheet's total texts as amounts: empty counts as zero, a text that is not a number is invalid.
Belegsummen belegsummen(const Summen& s, const Gebietsschema& g);
