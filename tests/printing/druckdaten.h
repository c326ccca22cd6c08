#pragma once

// Print data for the printing tests: the grid and the sheet's total texts taken into the document.

#include "printing/druck.h"
#include "sheet/rechnen.h"

inline Druckdaten mitBeleg(Druckdaten d, const Zellen& zellen, const Summen& summen) {
    zeilenUebernehmen(d.beleg, zellen);
    d.beleg.summen = belegsummen(summen, d.beleg.gebiet);
    return d;
}
