#pragma once

#include "einvoice/ui/erechnungansehen.h"

class Programm;

/// "E-Rechnung ansehen" as one of the program's windows: its messages go through the program's
/// message boxes.
class ERechnungAnsehenFenster : public ERechnungAnsehen {
public:
    explicit ERechnungAnsehenFenster(Programm& programm);
};
