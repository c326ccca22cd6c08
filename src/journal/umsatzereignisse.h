#pragma once

#include "amounts/geld.h"
#include "journal/buchung.h"

#include <QDate>
#include <QString>
#include <vector>

// What the tax adviser's export and the VAT return figures read of the invoices' life: issued
// documents (invoice, Stornorechnung, Rechnungskorrektur) and payments received on them, as plain
// values. They are filled from the Rechnungsbuch; nothing here reads a file.

namespace umsatz {

/// How a document is taxed: the journal's cases.
using Steuerfall = journal::Steuerfall;

enum class Belegart {
    Rechnung,
    Stornorechnung,     ///< cancels a document: its figures are the original's, negated
    Rechnungskorrektur, ///< corrects a document; its figures are the change (negative for a credit)
    /// An invoice issued again after a change (only where issued invoices are not locked): its
    /// figures are the change against the version before, dated as the new version.
    Neufassung,
};

/// The figures of one tax rate: net amount and the tax on it, both in whole cents.
struct Satzbetrag {
    Geld satz;   ///< rate in percent ("19", "7"); 0 where the case carries no tax
    Geld netto;  ///< net amount at this rate, negative on a Stornorechnung
    Geld steuer; ///< tax on it as the document shows it
    Geld brutto() const { return netto + steuer; }
};

/// A document that went out: invoice, Stornorechnung or Rechnungskorrektur.
struct Ausgangsbeleg {
    QString nummer;
    Belegart art = Belegart::Rechnung;
    QDate datum; ///< document date
    Steuerfall steuerfall = Steuerfall::Normal;
    QString kundennummer; ///< "" when the document names none
    QString kunde;        ///< customer name as printed
    QString ustIdNr;      ///< the customer's VAT ID ("" when none)
    QString waehrung = QStringLiteral("EUR");
    /// One entry per tax rate. A case without tax may hold a single entry at rate 0.
    std::vector<Satzbetrag> saetze;
    /// The document a Stornorechnung or Rechnungskorrektur refers to ("" for an invoice).
    QString bezugNummer;
};

/// Money received on a document (or, with negative amounts, a counter-entry of such a payment).
/// It carries what the bookings need of the document it pays, so that a payment on a document of
/// an earlier period stands on its own.
struct Zahlungseingang {
    QString nummer; ///< the document paid
    QDate datum;    ///< day the money came in
    Geld betrag;    ///< amount received; negative for a counter-entry or a refund
    /// Cash discount the customer took, per rate as net and tax (negated in a counter-entry).
    std::vector<Satzbetrag> skonto;
    QString text; ///< optional note

    // Of the document paid:
    Steuerfall steuerfall = Steuerfall::Normal;
    QString kundennummer;
    QString kunde;
    QString waehrung = QStringLiteral("EUR");
    /// Its figures per rate, by which a payment is spread over the rates (actual-receipt taxation).
    std::vector<Satzbetrag> belegSaetze;
};

/// "Rechnung", "Stornorechnung", "Rechnungskorrektur".
QString belegartText(Belegart a);
/// "normal", "Kleinunternehmer (§ 19 UStG)", ... for messages.
QString steuerfallText(Steuerfall f);
/// The rate as a percentage text for messages and booking texts: "19 %", "5,5 %".
QString satzText(Geld satz);

} // namespace umsatz
