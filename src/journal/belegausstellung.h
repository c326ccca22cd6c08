#pragma once

#include "documents/steuerfall.h"
#include "journal/buchung.h"

#include <QDate>
#include <QString>
#include <optional>

struct Beleg;

// From the document as every output sees it (`Beleg`) to what the Rechnungsbuch records of its
// issue and what the year overview shows of a saved invoice.

namespace journal {

/// The document's figures as the journal holds them.
struct Belegfiguren {
    QDate datum; ///< invalid when the date box holds no date
    QString kundennummer;
    QString kunde; ///< the company, or the owner where no company is named
    Geld netto = Geld::ungueltig(); ///< invalid when the sheet's totals are no amounts
    Geld steuer = Geld::ungueltig();
    Geld brutto = Geld::ungueltig();
    std::vector<Satzbetrag> saetze;
    QString waehrung;
};

Belegfiguren belegfiguren(const Beleg& b);

/// A date as the date box holds it ("14.03.2026", also "4.3.2026"); invalid for anything else.
QDate datumAusText(const QString& text);

struct Ausstellungsvorlage {
    std::optional<Ausstellung> ausstellung;
    QString grund; ///< German, when there is none
};

/// The journal's tax case of a document's case.
Steuerfall steuerfallAus(Besteuerung f);

/// The issue of the invoice `b` as `Rechnungsbuch::ausstellen` takes it: kind Rechnung (a document
/// with a reference: Stornorechnung or Rechnungskorrektur, referring to that invoice), the
/// document's tax case, issued documents locked. The caller sets what the sheet does not hold: the
/// due date, the saved file's hash and the setting for locking. Refused for an offer (offers are
/// never issued), a document without a date and one whose totals are no amounts.
Ausstellungsvorlage ausstellungAus(const Beleg& b);

} // namespace journal
