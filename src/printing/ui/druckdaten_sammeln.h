#pragma once

#include "documents/beleg.h"
#include "printing/druck.h"

class Programm;

/// The document as the main window holds it now: its fields, the grid's header and rows, the
/// hidden totals and the amount box, worked out into a `Beleg` for an output.
Beleg belegAusHauptfenster(Programm& p);

/// Print data as the main window and the settings window hold them now: the document, the file
/// keys of the settings file and the live dialog fields. The letterhead holders are not filled in
/// (`vorschau::holderEinsetzen`).
Druckdaten druckdatenSammeln(Programm& p);
