#pragma once

#include "printing/druck.h"
#include "sheet/ui/flexzellen.h"

#include <memory>

class Programm;

/// Print data as the main window and the settings window hold them now: the document fields, the
/// hidden totals, the grid with what was typed into the cell editor committed first, the file keys
/// of the settings file and the live dialog fields. The
/// letterhead holders are not filled in (`vorschau::holder_einsetzen`). Keeps the grid view alive
/// for as long as the data is used.
struct GesammelteDruckdaten {
    std::unique_ptr<FlexZellen> zellen;
    Druckdaten daten;
};

GesammelteDruckdaten druckdaten_sammeln(Programm& p);
