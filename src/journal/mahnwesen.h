#pragma once

#include "amounts/geld.h"
#include "journal/belegstand.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>
#include <vector>

class Profil;

// Reminders as pure rules: the levels, the fee of each, the deadline a reminder sets, and the
// default interest of § 288 BGB.
//
// Interest rules:
// - It runs from the day after the due date up to and including the reminder's date.
// - Each day bears the rate of that day: the base rate in force (the last entry of the list whose
//   date is not after the day) plus 9 percentage points between businesses, 5 for a consumer.
// - Day count actual/actual: a day's interest is amount × rate ÷ 100 ÷ the number of days of its
//   calendar year (365, or 366 in a leap year).
// - The amount is the open amount of the invoice on the reminder's date.
// - The sum over all days is worked out exactly and rounded once to the cent, halves away from zero.

namespace journal {

constexpr int Zahlungserinnerung = 0;
constexpr int HoechsteMahnstufe = 2;

/// "Zahlungserinnerung", "1. Mahnung", "2. Mahnung"; "" for -1 (none sent).
QString mahnstufeText(int stufe);

/// One entry of the base-rate list: the rate in percent (may be negative) from `ab` on.
struct Basiszins {
    QDate ab;
    Geld satz;
    friend bool operator==(const Basiszins&, const Basiszins&) = default;
};

struct Basiszinsliste {
    std::vector<Basiszins> eintraege; ///< ascending by date
    QString fehler;                   ///< German, when the text cannot be used
};

/// Reads "2025-01-01:2,27 2025-07-01:1,27": entries separated by blanks or ";", each a date
/// JJJJ-MM-TT, ":" and the rate with "," or "." (at most two decimals). The dates must rise.
Basiszinsliste basiszinsLesen(const QString& text);
/// The list in that form, with decimal commas.
QString basiszinsText(const std::vector<Basiszins>& liste);
/// The first day of the half-year that holds `tag` (1 January or 1 July).
QDate halbjahresbeginn(const QDate& tag);
/// German, when the list holds no rate for the half-year of `stichtag`: its latest entry is older
/// than that half-year (or there is none). "" when it is current.
QString basiszinsVeraltet(const std::vector<Basiszins>& liste, const QDate& stichtag);

/// A stretch of days with one rate, within one calendar year.
struct Zinsabschnitt {
    QDate von;
    QDate bis; ///< inclusive
    int tage = 0;
    int jahrestage = 365; ///< days of the calendar year: the divisor of each day
    Geld basiszins;       ///< percent
    Geld zinssatz;        ///< percent: base rate plus the surcharge
};

struct Zinsberechnung {
    Geld betrag;  ///< the amount that bears interest
    Geld zinsen;  ///< rounded to the cent
    std::vector<Zinsabschnitt> abschnitte;
    QString fehler; ///< German, when no interest could be worked out (no base rate for a day)
    bool ok() const { return fehler.isEmpty(); }
};

/// Percentage points over the base rate: 9 between businesses, 5 for a consumer (§ 288 BGB).
int zinsaufschlag(bool verbraucher);

/// The default interest on `betrag` for the days `faellig` + 1 … `bis`; none when `bis` is not
/// after `faellig` or the amount is not above zero.
Zinsberechnung verzugszinsen(Geld betrag, const QDate& faellig, const QDate& bis,
                             const std::vector<Basiszins>& basiszins, bool verbraucher);

/// The reminder settings of section "Mahnwesen".
struct Mahnregeln {
    std::array<Geld, HoechsteMahnstufe + 1> gebuehr{};
    int fristTage = 14;
    std::vector<Basiszins> basiszins;
    QString fehler; ///< German, when a setting cannot be used (names the setting)
};
Mahnregeln mahnregelnAus(const Profil& p);
Mahnregeln mahnregelnLaden(const QString& myinifile);

/// What is still to be paid on the invoice: its gross amount less the payments not undone and the
/// discount taken with them.
Geld offenerBetrag(const Belegstand& s);
/// The due date the journal recorded when the invoice was issued; without one, 30 days after the
/// invoice date (when a debtor is in default at the latest without a reminder).
QDate faelligkeit(const Belegstand& s);

/// A reminder as it would be written, or why none can be.
struct Mahnvorschlag {
    QString meldung; ///< German, when no reminder may be written
    int stufe = Zahlungserinnerung;
    QDate datum;   ///< the reminder's date
    QDate faellig; ///< the invoice's due date
    QDate frist;   ///< the new deadline the letter sets
    QDate vorigeMahnung; ///< the date of the last reminder before, null for none
    int vorigeStufe = -1;
    Geld brutto;
    Geld bezahlt;
    Geld offen;
    Geld gebuehr;
    Zinsberechnung zinsen; ///< none for a Zahlungserinnerung
    Geld summe;            ///< open amount, fee and interest
    bool verbraucher = false;
    bool ok() const { return meldung.isEmpty(); }
};

/// The reminder for the invoice `s` on `heute`: the next level, or `stufe` when given. Refused for
/// an invoice cancelled, a Stornorechnung, one settled, one not yet due, a level not above the last
/// one sent, a level beyond the 2. Mahnung, a new level before the last reminder's deadline
/// (`letzteFrist`, the deadline that reminder set) has passed, and a Mahnung whose interest cannot be
/// worked out (no base rate for the current half-year).
Mahnvorschlag mahnungVorschlagen(const Belegstand& s, const QDate& letzteFrist, const Mahnregeln& r,
                                 const QDate& heute, std::optional<int> stufe, bool verbraucher);

/// The deadline the last reminder of `nummer` set, from the events of its journal; null for none.
QDate letzteMahnfrist(const std::vector<Ereignis>& ereignisse, int jahr, const QString& nummer);

} // namespace journal
