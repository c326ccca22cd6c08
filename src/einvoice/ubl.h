#pragma once

#include "einvoice/modell.h"

#include <QByteArray>

/// The invoice as an OASIS UBL 2.1 Invoice, or as a CreditNote when its type code is one of a
/// credit note (381, …), UTF-8.
QByteArray ublSchreiben(const ERechnung& r);
