#pragma once

#include "export/datev.h"
#include "journal/umsatzereignisse.h"
#include "settings/steuerberatung.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// From the invoices' life to DATEV bookings: which account each figure goes to, for the charts of
// accounts SKR03 and SKR04, and the bookings of a period.
//
// An invoice gives one booking per tax rate: the customer's account against the revenue account of
// its case and rate, for the gross amount of that rate (DATEV works the tax out of the gross amount
// on an automatic account, or with the BU key on another one). A Stornorechnung or a
// Rechnungskorrektur books the same way with its own (usually negative) figures, that is on the
// other side. A payment books bank against the customer; a discount taken books, per rate, the
// discount account of the invoice's case and rate against the customer.

namespace datev {

/// An account and how DATEV treats it.
struct Konto {
    QString nummer;
    /// An automatic account ("Automatikkonto", AM in the chart): DATEV computes the tax from the
    /// account itself, and a BU key on a booking to it is an error.
    bool automatik = false;
    /// Key written on bookings to a non-automatic account ("" for none).
    QString buSchluessel;
};

/// A revenue or discount account of one tax rate (for the case with tax).
struct Satzkonto {
    Geld satz;
    Konto konto;
};

/// Where the customer side of a booking goes.
enum class Debitoren {
    Sammelkonto, ///< one collective account for every customer
    Kundennummer ///< the customer number added to a base (10000 + 17 = 10017); collective without one
};

/// Every account the bookings use. Editable in the settings; `standardKontenplan` gives the
/// defaults.
struct Kontenplan {
    Kontenrahmen rahmen = Kontenrahmen::SKR03;
    std::vector<Satzkonto> erloese; ///< revenue with tax, per rate
    Konto erloeseInnergemeinschaftlich;
    Konto erloeseAusfuhr;
    Konto erloeseSteuerschuldnerschaft;
    Konto erloeseKleinunternehmer;
    std::vector<Satzkonto> skonti; ///< discounts granted on revenue with tax, per rate
    Konto skontiInnergemeinschaftlich;
    Konto skontiAusfuhr;
    Konto skontiSteuerschuldnerschaft;
    Konto skontiKleinunternehmer;
    Konto bank;
    Debitoren debitoren = Debitoren::Sammelkonto;
    QString sammeldebitor = QStringLiteral("10000");
    qint64 debitorBasis = 10000;
};

/// The default accounts of a chart (DATEV standard charts SKR03 and SKR04).
Kontenplan standardKontenplan(Kontenrahmen r);
/// The accounts as set in the settings (the chart's standard account where none is set).
Kontenplan kontenplanAus(const Steuerberatung& s);

/// The bookings of a period, or why there are none.
struct Buchungsliste {
    std::vector<Buchung> buchungen;
    /// Notes for the user that do not stop the export, in German (for example where DATEV will
    /// work out a tax that differs by a cent from the invoice's).
    QStringList hinweise;
    QString fehler; ///< German reason; no bookings when set
    bool ok() const { return fehler.isEmpty(); }
};

/// The bookings of `belege` and `zahlungen` (those dated from `von` to `bis`; others are left out),
/// documents first in the order given, then payments. `sachkontenlaenge` is the batch's: general
/// ledger accounts must have exactly that many digits, customer accounts one more.
Buchungsliste buchungenAus(const std::vector<umsatz::Ausgangsbeleg>& belege,
                           const std::vector<umsatz::Zahlungseingang>& zahlungen, const Kontenplan& plan,
                           int sachkontenlaenge, const QDate& von, const QDate& bis);

/// The customer account of `kundennummer` under `plan`, or a German reason why there is none.
struct Debitorkonto {
    QString nummer;
    QString fehler;
};
Debitorkonto debitorkonto(const Kontenplan& plan, const QString& kundennummer, int sachkontenlaenge);

/// The tax DATEV works out of `brutto` at `satz` percent: brutto × satz ÷ (100 + satz), rounded to
/// cents, halves away from zero.
Geld steuerAusBrutto(Geld brutto, Geld satz);

} // namespace datev
