#pragma once

#include "journal/belegstand.h"
#include "journal/buchung.h"
#include "journal/rechnungsbuch.h"
#include "settings/zahlungsbedingungen.h"

#include "amounts/gebiet.h"

#include <QByteArray>
#include <QDate>
#include <QStringList>
#include <QString>
#include <optional>
#include <vector>

// Open items: what an issued invoice still asks for, read from its state in the Rechnungsbuch.
// Pure functions over `Belegstand`; the rules:
//
// - Owed is the invoice's gross amount plus the gross amounts of its Rechnungskorrekturen (a partial
//   credit lowers it). A Stornorechnung, a Rechnungskorrektur and a cancelled invoice owe nothing
//   of their own: the cancellation or correction settles through the invoice it refers to.
// - Open = owed − paid − discount taken. Below zero the invoice is overpaid by that much.
// - Settled: open is zero or below.
// - Discount: only when the invoice offered one (its issue line names "#SKONTO#…"), only on the
//   payment dated within the discount period (invoice date + days, that day included) that brings
//   the payments to at least the owed amount less the offered discount (rounded to the cent, halves
//   away from zero), and only once. The discount taken is then exactly what is still missing to the
//   owed amount, so the invoice is settled; it is split over the rates in proportion to their net
//   and tax amounts (see `skontoAufteilen`).
// - Days overdue at a reference date: the days after the due date while the invoice is open; 0
//   before or on the due date, without due date, or once settled.

namespace journal {

struct OffenerPosten {
    int jahr = 0;
    QString nummer;
    Rechnungsart art = Rechnungsart::Rechnung;
    Belegstatus status = Belegstatus::Ausgestellt;
    QDate datum;
    QString kundennummer;
    QString kunde;
    QString waehrung;
    Geld brutto;  ///< the invoice's own gross amount
    Geld soll;    ///< owed: gross amount with its corrections; 0 for what owes nothing of its own
    Geld bezahlt; ///< payments not undone
    Geld skonto;  ///< discount taken
    Geld offen;   ///< soll − bezahlt − skonto; below zero: overpaid
    QDate faellig;
    /// The discount offered (days and percent; `fristTage` stays 0), when there is one.
    std::optional<Zahlungsbedingungen> angeboten;
    int mahnstufe = -1; ///< highest reminder level sent, -1 for none
    QDate letzteMahnung;

    /// The invoice owes something of its own (an issued, not cancelled invoice).
    bool fordert() const;
    bool erledigt() const { return offen <= Geld(); }
    /// Overpaid by this much (0 when not).
    Geld ueberzahlt() const { return offen < Geld() ? -offen : Geld(); }
};

/// The discount `s`'s issue line offers.
std::optional<Zahlungsbedingungen> angebotenesSkonto(const Belegstand& s);
/// The open item of `s`; `alle` (states of all years known) gives the amounts of its corrections.
OffenerPosten offenerPosten(const Belegstand& s, const Belegstaende& alle);
/// Days after the due date at `stichtag` while the item is open and asks for payment; else 0.
int tageUeberfaellig(const OffenerPosten& p, const QDate& stichtag);
/// Open, asking for payment and past its due date at `stichtag`.
bool ueberfaellig(const OffenerPosten& p, const QDate& stichtag);
/// Asks for payment and is not settled.
bool offen(const OffenerPosten& p);

/// `abzug` split over the rates in proportion to their net and tax amounts: every rate's net and
/// tax share is worked out exactly and rounded down to the cent, the cents left over going to the
/// shares that lost most (ties: the earlier, net before tax), so the parts add up to `abzug`
/// exactly. A document without rates gets one rate 0 holding everything as net.
std::vector<Satzbetrag> skontoAufteilen(const std::vector<Satzbetrag>& saetze, Geld brutto, Geld abzug);

/// The discount a payment of `betrag` dated `datum` takes on `s` (empty for none), per the rules
/// above. `alle` as for `offenerPosten`.
std::vector<Satzbetrag> skontoFuerZahlung(const Belegstand& s, const Belegstaende& alle, const QDate& datum,
                                          Geld betrag);

/// The states of the documents of every year folder below `ordner` (each journal with its kept
/// predecessors). `hinweise` gets a German line per journal that is damaged or unreadable.
/// `schnell`: each journal read without recomputing every line's hash and without its kept
/// predecessors (the hint at start; the window and the command line read in full).
Belegstaende alleBelegstaende(const QString& ordner, QStringList* hinweise = nullptr, bool schnell = false);

/// The open items of `staende` that ask for payment and are not settled, or are overpaid, sorted
/// by year and number.
std::vector<OffenerPosten> offenePosten(const Belegstaende& staende);

/// "Nummer;Datum;Kunde;Brutto;Bezahlt;Offen;Faellig;TageUeberfaellig;Mahnstufe" and one line per
/// item: UTF-8, LF, dates "2026-03-14", amounts with the decimal separator of `g` and no grouping,
/// the reminder level empty when none was sent; fields quoted as RFC 4180 where needed.
QByteArray offenePostenCsv(const std::vector<OffenerPosten>& posten, const QDate& stichtag, const Gebietsschema& g);

/// The line the main window shows at start: "3 Rechnungen sind überfällig (zusammen 1.234,50 EUR
/// offen)."; "" when none is.
QString ueberfaelligHinweis(const std::vector<OffenerPosten>& posten, const QDate& stichtag, const Gebietsschema& g);

} // namespace journal

namespace journal {
/// Records a payment of `betrag` dated `datum` on the document `nummer` of the year folder `jahr`
/// below `ordner`, with the discount worked out under the lock. Refused (German message) for an
/// amount that is not above zero or a missing date, and as `Rechnungsbuch::zahlungBuchen` refuses.
Buchungsergebnis zahlungErfassen(const QString& ordner, int jahr, const QString& nummer, Geld betrag,
                                 const QDate& datum, const QString& text = {});
} // namespace journal
