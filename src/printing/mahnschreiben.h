#pragma once

#include "printing/druck.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <vector>

// The reminder letter: the letterhead and the customer's address window as on the invoice, a data
// block with the level as title, the invoice(s) concerned with date, due date, amount, paid and
// open, the fee, the default interest with its stretches and rates, the total and the deadline.

/// One invoice the letter is about.
struct Mahnposten {
    QString nummer;
    QDate datum;
    QDate faellig;
    Geld brutto;
    Geld bezahlt;
    Geld offen;
};

/// A stretch of days with one interest rate.
struct Mahnzinsabschnitt {
    QDate von;
    QDate bis;
    int tage = 0;
    int jahrestage = 365;
    Geld basiszins; ///< percent
    Geld zinssatz;  ///< percent
};

/// What the letter says.
struct Mahnbrief {
    int stufe = 0;        ///< 0 Zahlungserinnerung, 1 the 1. Mahnung, 2 the 2. Mahnung
    QString titel;        ///< "Zahlungserinnerung", "1. Mahnung", "2. Mahnung"
    QString vorigerTitel; ///< the reminder before, "" for none
    QDate vorigeMahnung;
    bool letzteStufe = false; ///< no level follows
    QDate datum;
    QDate frist;
    std::vector<Mahnposten> posten;
    Geld gebuehr;
    bool mitZinsen = false; ///< a Mahnung bears the default interest, a Zahlungserinnerung none
    Geld zinsen;
    Geld zinsbetrag;   ///< the amount that bears interest
    int aufschlag = 9; ///< percentage points over the base rate
    std::vector<Mahnzinsabschnitt> abschnitte;
    Geld summe;
    QString waehrung = QStringLiteral("EUR");
};

/// Draws the letter (one page, more when it has many invoices). `d` gives settings, letterhead and
/// the customer block (`d.beleg.kunde`). Throws Druckfehler.
void mahnschreibenSetzen(Seite& s, const Druckdaten& d, const Mahnbrief& m);

/// The letter as PDF/A-1b in memory ("1. Mahnung zur Rechnung 17" as title). Throws Druckfehler.
QByteArray mahnschreibenPdf(const Druckdaten& d, const Mahnbrief& m);

/// "17-Zahlungserinnerung.pdf", "17-Mahnung1.pdf", "17-Mahnung2.pdf".
QString mahnschreibenDateiname(const QString& nummer, int stufe);
