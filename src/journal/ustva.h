#pragma once

#include "journal/umsatzereignisse.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// The figures of the advance VAT return (Umsatzsteuer-Voranmeldung, form USt 1 A) that follow from
// the invoices a business issued, for a month or a quarter, by the form's Kennzahlen.
//
// Which period a figure belongs to:
// - Taxation by agreed amounts (Soll-Versteuerung, § 13 Abs. 1 Nr. 1 Buchst. a UStG): every
//   invoice, Stornorechnung and Rechnungskorrektur in the period of its own date; a discount
//   taken lowers the base in the period in which it was taken, the day of the payment (§ 17 Abs. 1
//   UStG: a change of the base is corrected for the period in which it occurs).
// - Taxation by amounts received (Ist-Versteuerung, § 20 UStG): taxable revenue in the period the
//   money came in, each payment spread over its document's rates in proportion to their gross
//   amounts; a discount needs nothing more (it was never received). Tax-free and § 13b revenue
//   stays with the document's date (§ 18b UStG asks that for intra-Community supplies).
// Kleinunternehmer documents (§ 19 UStG) are not part of the return.
//
// Amounts: a base is the sum of the exact net amounts in cents, cut to whole euros downwards
// (toward minus infinity, that is in the business's favour; the form takes bases in whole euros).
// The tax of Kz 81 and 86 is the whole-euro base times the rate, as the form computes it; the tax
// at other rates (Kz 36) is the sum of the documents' taxes.

namespace umsatz {

/// A month or a quarter.
struct Zeitraum {
    QDate von;
    QDate bis;
};
/// "2026-03" (month) or "2026-Q1" (quarter; "q" too); nullopt for anything else.
std::optional<Zeitraum> zeitraumAus(QStringView text);

enum class Versteuerung {
    Soll, ///< by agreed amounts (the rule)
    Ist,  ///< by amounts received
};

/// One line of the return.
struct Kennzahlzeile {
    QString kennzahl;    ///< "81"; "" for the tax of a line that has no number of its own
    QString bezeichnung; ///< the form's wording
    Geld betrag;
    int stellen = 0; ///< 0 for a base in whole euros, 2 for a tax in euros and cents
};

struct Voranmeldung {
    std::vector<Kennzahlzeile> zeilen;
    QString fehler; ///< German reason; no lines when set
    bool ok() const { return fehler.isEmpty(); }
};

/// The figures for `zeitraum` from every document and payment known (those outside the period are
/// left out). Lines: Kz 81 and its tax, Kz 86 and its tax, Kz 41, Kz 43, Kz 60 always; Kz 35 and 36
/// only when a document has another rate; a line without Kennzahl for taxable revenue at 0 % that
/// the return has no place for; and last the sum of the tax.
Voranmeldung voranmeldung(const std::vector<Ausgangsbeleg>& belege, const std::vector<Zahlungseingang>& zahlungen,
                          const Zeitraum& zeitraum, Versteuerung versteuerung);

/// The lines as text: "Kennzahl;Bezeichnung;Betrag" and one line per figure, amounts with a
/// decimal comma (bases "1234", taxes "234,46"), each line ended by "\n".
QString voranmeldungText(const Voranmeldung& v);

} // namespace umsatz
