#pragma once

#include "journal/buchung.h"
#include "journal/umsatzereignisse.h"

#include <QString>
#include <QStringList>
#include <vector>

// The documents and payments of the Rechnungsbuch as the DATEV export and the VAT return read them.
//
// - An issue line ("ausgestellt") of an invoice, Stornorechnung or Rechnungskorrektur is a document
//   with its own figures per rate. The marks "storniert"/"korrigiert" add nothing: the Stornorechnung
//   and the Rechnungskorrektur are documents of their own with their (negative) figures.
// - "erneut ausgestellt" (a changed invoice issued again, only without locking) is the change
//   against the version before, per rate, dated as the new version.
// - A payment ("Zahlung") carries what the bookings need of the document it pays (case, customer,
//   currency, figures per rate); its counter-entry ("Zahlung storniert") is the same payment with
//   the amount and the discount negated, dated as the counter-entry.
// - Reminders are not revenue and are left out.

namespace umsatz {

struct Umsatzdaten {
    std::vector<Ausgangsbeleg> belege;
    std::vector<Zahlungseingang> zahlungen;
    /// German notes that do not stop the figures: a damaged journal (its lines are used, but are
    /// not checked), a payment on a document the journal does not issue.
    QStringList hinweise;
    /// German reason when a journal cannot be read at all; the figures would be incomplete.
    QString fehler;
    bool ok() const { return fehler.isEmpty(); }
};

/// From the events of one or more journals (each event with its journal's year), in file order.
Umsatzdaten umsatzAusEreignissen(const std::vector<journal::Ereignis>& ereignisse);

/// From the journals of every year folder below `ordner` (with the kept journals they replaced).
Umsatzdaten umsatzAusOrdner(const QString& ordner);

} // namespace umsatz
