#pragma once

#include "journal/ui/rechnungsbuchansicht.h"

class Programm;

/// "Rechnungsbuch" as one of the program's windows: a document opens on the main sheet, issuing and
/// cancelling go to the program, messages through the program's message boxes.
class RechnungsbuchFenster : public Rechnungsbuchansicht {
public:
    explicit RechnungsbuchFenster(Programm& programm);
};
