#pragma once

#include "documents/beleg.h"
#include "einvoice/modell.h"
#include "masterdata/kaeuferangaben.h"

#include <QString>
#include <QStringList>
#include <optional>

struct Firmendaten;

// The mapper: the one place that reads a `Beleg` for an e-invoice. It builds the EN 16931 model
// from the document value, the seller's data and what the buyer's e-invoice needs beyond the
// customer block, and says in the program's own words what is missing.
//
// How the sheet becomes an EN 16931 invoice:
// - Type code 380 for an invoice (gross or net); offers are refused. Specification XRechnung 3.0
//   with the PEPPOL billing process.
// - Every priced row is an invoice line (unit C62); rows without a price are document notes, in
//   grid order. Line ids count the priced rows from 1, as the sheet numbers them.
// - Net mode: a line's net amount is its Gesamt cell. Gross mode: per rate the taxable amount is
//   the rate's gross sum minus its printed tax; it is shared out over the rate's lines by their
//   gross amounts, each share rounded to cents, the cents left over going to the lines whose
//   rounding lost most (ties: larger gross, then earlier row), never changing a line's sign.
// - The net unit price makes quantity × price equal the line amount exactly: the quotient itself
//   when it has at most eight decimals, otherwise the line amount as price for a base quantity
//   equal to the quantity. A negative line is a negative quantity at a non-negative price.
// - Per rate one VAT breakdown with the printed per-rate net and tax, so every figure equals the
//   printed invoice; rate > 0 is category S, rate 0 is Z. The printed tax is the sum of the line
//   taxes, so it may differ from taxable × rate by a cent or so, which the official checks allow
//   (strictly less than 1.00); a difference of 1.00 or more is refused. A priced row without a
//   rate is reported as missing: nothing tells which category it belongs to.
// - The amount payable is the printed one; figures that do not add up to it (e.g. a text row that
//   kept the Gesamt of an earlier price) are refused rather than written. The totals come from the
//   calculator (rechner.h).
// - "Regelung" (the special sentence instead of tax, e.g. § 19 UStG): every line category E at
//   rate 0, one breakdown, the sentence as exemption reason.
// - A tax case without tax (`Beleg::steuer`): every line of one category at rate 0, one breakdown
//   with the printed sentence as reason: small business E (no code), § 13b AE (VATEX-EU-AE, the
//   buyer's VAT ID required), intra-Community supply K (VATEX-EU-IC, both VAT IDs, the buyer's
//   address as the delivery address, so its country is the country of delivery), export G
//   (VATEX-EU-G, the buyer's address as delivery address). AE, K and G need the seller's VAT ID.
// - Currency "EUR" or "CHF" ("€" is EUR); offers and Swiss documents (no tax) are refused.
// - Date of supply: when the date-of-supply line is printed, the date in it, or the two dates of a
//   period (the supply then counts as made on the last day); otherwise the invoice date. A printed
//   line without a date other than the default becomes a note. Due date: invoice date + the days of
//   "Zahlungsfrist".
// - Seller identifier (BT-29): the tax number when there is no VAT ID, so a seller with only a tax
//   number is still identified (BR-CO-26). Electronic addresses are the e-mail addresses (EM).
// - Finally the model goes through the rule check (pruefung.h): an invoice with a finding of level
//   Fehler is refused, so nothing is written that the program's own check would reject.

/// Why no e-invoice can be made: a refusal (offer, currency, Swiss document, figures that do not
/// add up, a finding of the rule check) and the mandatory data that are missing or unusable,
/// named in German.
struct ERechnungsPruefung {
    QString abgelehnt;
    QStringList fehlt;

    bool ok() const { return abgelehnt.isEmpty() && fehlt.isEmpty(); }
    /// The refusal and "Für die E-Rechnung fehlt: …." on lines of their own; "" when all is well.
    QString meldung() const;
};

/// Every reason why the document cannot become an e-invoice, before anything is written.
ERechnungsPruefung erechnungPruefen(const Beleg& beleg, const Firmendaten& firma,
                                    const Kaeuferangaben& kaeufer);
/// The invoice model; nullopt when the check finds anything (`pruefung` then says what).
std::optional<ERechnung> erechnungErstellen(const Beleg& beleg, const Firmendaten& firma,
                                            const Kaeuferangaben& kaeufer,
                                            ERechnungsPruefung* pruefung = nullptr);

/// The invoice type code of a document kind (BT-3): "380" for an invoice; "" for an offer. A
/// Stornorechnung or Rechnungskorrektur (`Beleg::bezug`) is written with "384", the corrected
/// invoice, and the invoice it refers to as preceding invoice (BT-25, BT-26).
QString rechnungsartFuer(Belegart art);
/// The ISO code of a document currency: "EUR" for "EUR" or "€", "CHF"; "" for anything else.
QString waehrungsCode(const QString& waehrung);
/// Plausible e-mail address: one "@" with text on both sides, a dot inside the domain, no blanks.
bool emailGueltig(const QString& adresse);
