#pragma once

#include "einvoice/modell.h"
#include "einvoice/xmlbaum.h"

// The two XML syntaxes into the model; the root is known to be the syntax's (leser.h decides).

/// A UN/CEFACT Cross Industry Invoice (D16B, as EN 16931 binds it).
ERechnung ciiLesen(const XmlKnoten& wurzel);
/// A UBL 2.1 Invoice or CreditNote.
ERechnung ublLesen(const XmlKnoten& wurzel);
