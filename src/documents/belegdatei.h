#pragma once

#include "documents/beleg.h"

#include <QString>
#include <optional>

// A saved document file as a `Beleg`: what opening it in the main window and printing it gives.

/// The settings a saved document is recalculated under.
struct Belegvorgaben {
    bool netto = false; ///< net-price mode ("Netto")
    Gebietsschema gebiet;
};

struct Dateibeleg {
    std::optional<Beleg> beleg;
    int fehler = 0; ///< classic error number when the file could not be read
    QString text;   ///< German reason when there is no document
};

/// Reads the document file (refusing what is no document of this program), fills a sheet with it
/// as the open dialog does and recalculates it under `v`, as the main window would before printing.
/// The kind follows the file name (".ang" an offer) and the net mode; the clerk stays empty. A sheet
/// whose recalculation stops (a rate that is no number, an amount too large) is refused with the
/// recalculation's message.
Dateibeleg belegAusDatei(const QString& pfad, const Belegvorgaben& v);
