#pragma once

#include <QString>

// The code lists an e-invoice's codes are checked against, and German names for showing the codes
// a person meets on an invoice. The lists are those of the EN 16931 validation artefacts (code
// list version of 1.3.16).

namespace codeliste {
/// Kind of the code lists below.
enum class Liste {
    Rechnungsart,    ///< invoice type codes, UNTDID 1001 (BT-3)
    Waehrung,        ///< ISO 4217 alpha-3 (BT-5, BT-6, currencyID)
    Land,            ///< ISO 3166-1 alpha-2 (BT-40, BT-55, BT-69, BT-80, BT-159)
    Steuerkategorie, ///< UNCL 5305 as far as EN 16931 uses it (BT-95, BT-102, BT-118, BT-151)
    Zahlungsart,     ///< UNTDID 4461 (BT-81)
    Einheit,         ///< UN/ECE Recommendation 20 with Recommendation 21 (BT-130, BT-150)
    Abschlagsgrund,  ///< UNTDID 5189 (BT-98, BT-140)
    Zuschlagsgrund,  ///< UNTDID 7161 (BT-105, BT-145)
    Befreiungsgrund, ///< VATEX (BT-121)
    Mime,            ///< MIME codes of attachments (BT-125)
    Adressschema,    ///< CEF EAS (BT-34, BT-49 scheme)
    Kennungsschema,  ///< ISO 6523 ICD (BT-29, BT-30, BT-46, BT-47, BT-60, BT-61, BT-71, BT-157 schemes)
    Klassifikation,  ///< UNTDID 7143 (BT-158 scheme)
    Bemerkungsthema, ///< UNTDID 4451 (BT-21)
    Objektschema,    ///< UNTDID 1153 (BT-18, BT-128 scheme)
    Steuerdatum,     ///< UNTDID 2005 as far as EN 16931 uses it (BT-8): 3, 35, 432
};

/// True when `code` (compared as written, without surrounding blanks) is in the list. MIME codes
/// and VATEX codes compare case-insensitively, as the rules do.
bool enthaelt(Liste liste, const QString& code);
} // namespace codeliste

/// German name of an invoice type code: "Rechnung" (380), "Gutschrift" (381), "Rechnungskorrektur"
/// (384), "Selbst ausgestellte Rechnung" (389), …; "Rechnungsart <code>" for the others.
QString rechnungsartName(const QString& code);
/// True for the type codes of a credit note (UBL writes them as CreditNote): 81, 83, 261, 262, 296,
/// 308, 381, 396, 420, 458, 532.
bool istGutschriftArt(const QString& code);
/// German name of a VAT category: "Umsatzsteuerpflichtig" (S), "Steuerbefreit" (E), …; the code for
/// an unknown one.
QString steuerkategorieName(const QString& code);
/// German name of a payment means code: "SEPA-Überweisung" (58), "SEPA-Lastschrift" (59),
/// "Überweisung" (30), "Barzahlung" (10), …; "Zahlungsart <code>" for the others.
QString zahlungsartName(const QString& code);
/// German name of a common unit of measure (UN/ECE Rec. 20/21): "Stück" (C62, H87, EA), "Stunde"
/// (HUR), "Kilogramm" (KGM), "Meter" (MTR), "Quadratmeter" (MTK), "Pauschale" (LS), …; the code
/// itself for the others.
QString einheitName(const QString& code);
/// German name of a VAT point date code (UNTDID 2005): "Rechnungsdatum" (3), "Lieferdatum" (35),
/// "Zahlungsdatum" (432); the code for the others.
QString steuerdatumName(const QString& code);
