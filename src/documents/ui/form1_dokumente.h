#pragma once

#include "documents/dokument.h"

#include <QString>

class FlexGrid;
class Form1;
class Programm;

// The main window's side of the document file: saving the sheet with its messages, and reading a
// document into the sheet. The file format itself is documents/dokument.h.

/// `flex_save`: writes the grid and the ready-made info line to `dateiname` (atomically; a failure
/// leaves a previous file as it was) and shows the success, refusal or failure message.
Speicherergebnis flex_save(Programm& p, FlexGrid& flex, const QString& dateiname, const QString& Infos);

/// `flex_laden`: empties the customer block and the grid, fills them and the number, amount, date
/// and currency from the file, and puts the cursor on column 1 of the first row after the last
/// position (the failing line's row when reading stopped early). Reports nothing. The caller sets
/// the grid to three rows first and recalculates afterwards (`MSFlexGrid1_LeaveCell`).
/// Afterwards every cell holds what the file holds and the editor shows its cell's text.
Ladeergebnis flex_laden(Form1& f, const QString& datei);
/// The same over a file already read (`dateiLesen`).
Ladeergebnis flex_laden(Form1& f, const Gelesen& datei);

/// Opens the document file `pfad` in the main window as "Rechnung / Angebot laden" does: a foreign
/// or damaged file is refused with a message before the sheet is touched; an offer ticks the offer
/// box; the sheet is recalculated. The main window must have been shown (its start-up has run).
/// Answers whether the document was loaded.
bool belegOeffnen(Programm& p, const QString& pfad);
