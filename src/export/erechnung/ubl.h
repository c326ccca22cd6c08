#pragma once

#include "export/erechnung/erechnung.h"

#include <QByteArray>

/// The invoice as an OASIS UBL 2.1 Invoice declaring XRechnung 3.0, UTF-8.
QByteArray ublSchreiben(const ERechnung& r);
