#pragma once

#include "export/erechnung/erechnung.h"

#include <QByteArray>

/// Which rules a CII invoice declares it follows (BT-24).
enum class CiiProfil {
    XRechnung, ///< XRechnung 3.0, with the business process BT-23
    EN16931,   ///< the EN 16931 profile, as a ZUGFeRD PDF carries it
};

/// The invoice as UN/CEFACT Cross Industry Invoice D16B, UTF-8.
QByteArray ciiSchreiben(const ERechnung& r, CiiProfil profil = CiiProfil::XRechnung);
