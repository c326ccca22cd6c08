#pragma once

#include "amounts/geld.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

// The tax adviser's booking batch: a file in the DATEV format ("DATEV-Format", header version
// 700), format category 21 "Buchungsstapel", format version 13, as DATEV describes it for programs
// outside DATEV (developer.datev.de, "DATEV-Format", pages "Header" and "Buchungsstapel").
//
// The file is Windows-1252 with CR LF after every line. Line 1 is the header of 31 fields, line 2
// the 125 column names, then one line of 125 fields per booking. Fields are separated by ";"; text
// fields stand in double quotes (a quote inside doubled), numbers without; amounts have a decimal
// comma and exactly two decimals, no grouping and no sign; dates are JJJJMMTT in the header and
// TTMM in a booking (the year is the batch's). What the format cannot hold is refused with a German
// message; nothing is shortened, rounded or replaced.

namespace datev {

enum class Kontenrahmen { SKR03, SKR04 };

/// The debit/credit mark of a booking; it refers to the field "Konto".
enum class SollHaben { Soll, Haben };

/// One booking line, as far as this program fills it.
struct Buchung {
    Geld umsatz;                              ///< amount, > 0, whole cents
    SollHaben sollHaben = SollHaben::Soll;    ///< side of `konto`
    QString wkz = QStringLiteral("EUR");      ///< currency of `umsatz`; the batch's
    QString konto;                            ///< account (digits)
    QString gegenkonto;                       ///< contra account (digits)
    QString buSchluessel;                     ///< BU key, 1 to 4 digits, or "" (none)
    QDate belegdatum;                         ///< inside the batch's period; written TTMM
    QString belegfeld1;                       ///< invoice number, the key of open items
    QString belegfeld2;                       ///< second document field, usually ""
    QString buchungstext;                     ///< at most 60 characters
    QString euLandUstId;                      ///< customer's VAT ID for EU supplies ("DE133546770"), or ""
};

/// The batch's header data.
struct Stapelkopf {
    QDateTime erzeugtAm;                    ///< when the file was made
    QString herkunft = QStringLiteral("RE"); ///< two-letter origin mark (DATEV replaces it on import)
    QString exportiertVon;                  ///< user name, letters, digits and "_", up to 25, or ""
    qint64 berater = 0;                     ///< consultant number, 1001 to 9999999
    qint64 mandant = 0;                     ///< client number, 1 to 99999
    QDate wjBeginn;                         ///< first day of the fiscal year
    int sachkontenlaenge = 4;               ///< digits of a general ledger account, 4 to 8
    QDate von;                              ///< first day of the batch
    QDate bis;                              ///< last day of the batch
    QString bezeichnung;                    ///< label, up to 30 characters
    QString diktatkuerzel;                  ///< "" or two capital letters
    bool festschreibung = false;            ///< the batch is locked once imported
    QString wkz = QStringLiteral("EUR");
    Kontenrahmen kontenrahmen = Kontenrahmen::SKR03;
};

/// The file, or why it cannot be written.
struct Stapeldatei {
    QByteArray bytes; ///< the whole file; empty when `fehler` is set
    QString fehler;   ///< German reason, "" when the file is complete
    bool ok() const { return fehler.isEmpty(); }
};

/// The booking batch for `kopf` and `buchungen` (in the order given). Every field is checked
/// before anything is put together; the first thing the format cannot hold is named.
Stapeldatei buchungsstapel(const Stapelkopf& kopf, const std::vector<Buchung>& buchungen);

/// Why `kopf` cannot head a batch, in German; "" when it can.
QString kopfPruefen(const Stapelkopf& kopf);
/// Why `b` cannot be a line of a batch headed by `kopf`, in German; "" when it can.
QString buchungPruefen(const Buchung& b, const Stapelkopf& kopf);

/// The 125 column names of line 2, in field order.
const QStringList& spaltennamen();

/// "03" or "04", as the header's field 27 holds it.
QString kontenrahmenKennung(Kontenrahmen r);

/// The file name DATEV's import recognises: "EXTF_Buchungsstapel_<von>_<bis>.csv" (JJJJMMTT).
QString dateiname(const Stapelkopf& kopf);

/// Whether every character of `text` is one Windows-1252 holds (so it is written as it is).
bool windows1252(const QString& text);

/// The sums one account received in a set of bookings: what was booked to its debit and credit
/// side, as `konto` or as `gegenkonto`.
struct Kontensumme {
    QString konto;
    Geld soll;
    Geld haben;
    Geld saldo() const { return soll - haben; }
};
/// Per account, ascending by account number (shorter numbers first).
std::vector<Kontensumme> kontensummen(const std::vector<Buchung>& buchungen);

} // namespace datev
