#pragma once

#include "journal/jahresuebersicht.h"

class Programm;

/// "Mahnung schreiben…" of the window "Rechnungsbuch": the dialog for the invoice's reminder, printed
/// on the configured printer or saved as PDF, recorded in the Rechnungsbuch first.
void mahnungSchreiben(Programm& p, const journal::Uebersichtszeile& z);
