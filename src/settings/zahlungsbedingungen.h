#pragma once

#include "amounts/geld.h"

#include <QDate>
#include <QString>
#include <optional>

class Profil;
struct Gebietsschema;

// The payment terms of an invoice: days until it is due and an optional cash discount (Skonto),
// as the settings give them and a customer's entry in Kunden.ini overrides them. Pure functions
// for what follows from them: due date, last day of the discount, the amount to pay with it.
//
// Rounding: the discount is the gross amount × percent ÷ 100, rounded once to the cent, halves
// away from zero; the amount to pay with discount is the gross amount minus that discount, so the
// two always add up to the gross amount exactly. The discount period counts calendar days from the
// invoice date; a payment dated on its last day is still in time.

struct Zahlungsbedingungen {
    int fristTage = 0;  ///< days from the invoice date to the due date; 0: no due date
    Geld skontoProzent; ///< cash discount in percent (at most two decimals); 0: none
    int skontoTage = 0; ///< days from the invoice date within which the discount may be taken

    bool mitSkonto() const { return skontoProzent > Geld() && skontoTage > 0; }
    friend bool operator==(const Zahlungsbedingungen&, const Zahlungsbedingungen&) = default;
};

/// Invoice date + `fristTage`; null when no term is set or the date is invalid.
QDate faelligAm(const Zahlungsbedingungen& z, const QDate& rechnungsdatum);
/// Invoice date + `skontoTage`: the last day a payment earns the discount; null without discount.
QDate skontoBis(const Zahlungsbedingungen& z, const QDate& rechnungsdatum);
/// The discount on `brutto` (rounded to the cent, halves away from zero); 0 without discount or
/// for an amount that is not positive.
Geld skontoAbzug(const Zahlungsbedingungen& z, Geld brutto);
/// `brutto` − `skontoAbzug`.
Geld zahlbetragMitSkonto(const Zahlungsbedingungen& z, Geld brutto);

/// The percent as printed: as few decimals as it needs, the locale's separator ("2", "2,5").
QString prozentText(Geld prozent, const Gebietsschema& g);
/// The printed sentence "Bei Zahlung bis 30.12.2026 abzüglich 2 % Skonto: 490,91 EUR"; "" without
/// discount or for an amount that is not positive.
QString skontoSatz(const Zahlungsbedingungen& z, const QDate& rechnungsdatum, Geld brutto,
                   const QString& waehrung, const Gebietsschema& g);
/// The payment-terms line of an electronic invoice, "#SKONTO#TAGE=14#PROZENT=2.00#"; "" without
/// discount. The discount applies to the whole amount, so no base amount is named.
QString skontoZeile(const Zahlungsbedingungen& z);
/// The discount of the first such line found in `text` (fristTage stays 0); nullopt when there is
/// none.
std::optional<Zahlungsbedingungen> skontoAusText(QStringView text);

/// A percent as typed ("2", "2,5", "2.50"): 0 to 100, at most two decimals; nullopt otherwise.
std::optional<Geld> prozentLesen(QStringView text);
/// A day count as typed: digits only, at most 3650; nullopt otherwise.
std::optional<int> tageLesen(QStringView text);

/// The terms of the settings (section "ERechnung": "Zahlungsfrist", "SkontoProzent",
/// "SkontoTage"); unusable values count as not set.
Zahlungsbedingungen zahlungsbedingungenAus(const Profil& p);
/// `standard` with a customer's own values where they are set: an empty text keeps the default,
/// "0" switches the term or the discount off for the customer; an unusable text keeps the default.
Zahlungsbedingungen mitKundenwerten(Zahlungsbedingungen standard, const QString& fristTage,
                                    const QString& skontoProzent, const QString& skontoTage);
