#pragma once

#include "einvoice/modell.h"

#include <QByteArray>

/// Which rules a CII invoice declares it follows (BT-24).
enum class CiiProfil {
    XRechnung, ///< as the model says (an XRechnung 3.0 with its business process BT-23)
    EN16931,   ///< the EN 16931 profile, as a ZUGFeRD PDF carries it: no business process
};

/// The invoice as UN/CEFACT Cross Industry Invoice D16B, UTF-8.
QByteArray ciiSchreiben(const ERechnung& r, CiiProfil profil = CiiProfil::XRechnung);

/// The VAT point date code as CII writes it (UNTDID 2475: 5, 29, 72) for the model's code
/// (UNTDID 2005: 3, 35, 432), and back; other codes stay as they are.
QString ciiSteuerdatumCode(const QString& code);
QString steuerdatumCodeAusCii(const QString& code);
