#pragma once

#include "export/ui/datevexportfenster.h"
#include "journal/ui/voranmeldungsfenster.h"

class Programm;
class RechnungsbuchFenster;

/// "DATEV-Export" as one of the program's windows: the program's folder and settings, its message
/// boxes, and "Einstellungen …" opens "DATEV und Umsatzsteuer".
class DatevFenster : public DatevExportfenster {
public:
    explicit DatevFenster(Programm& programm);
};

/// "Umsatzsteuer-Voranmeldung" as one of the program's windows.
class VoranmeldungFenster : public Voranmeldungsfenster {
public:
    explicit VoranmeldungFenster(Programm& programm);
};

/// Adds "DATEV-Export" and "Umsatzsteuer-Voranmeldung" to the buttons of the window "Rechnungsbuch".
void steuerknoepfeEinfuegen(RechnungsbuchFenster& f, Programm& programm);
