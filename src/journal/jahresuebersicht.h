#pragma once

#include "journal/belegstand.h"
#include "journal/buchung.h"
#include "journal/mahnwesen.h"

#include "amounts/gebiet.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

struct Belegvorgaben;

// The year's overview: every invoice of a year folder, issued or not, with its figures and state,
// as the Rechnungsbuch window and "kontorix --journal <Jahr>" list it. Built from the journal and
// from the saved invoice files that the journal does not know (saved before it existed, or never
// output). Offers are no part of it: they are never issued.

namespace journal {

/// A saved invoice file as read for the overview.
struct Dokumentangabe {
    QString nummer; ///< from the file name
    QString datei;  ///< path
    QDate datum;
    QString kundennummer;
    QString kunde;
    Geld netto = Geld::ungueltig();
    Geld steuer = Geld::ungueltig();
    Geld brutto = Geld::ungueltig();
    std::vector<Satzbetrag> saetze;
    QString waehrung;
    QString fehler; ///< German reason when the figures could not be read ("" when they could)
};

struct Uebersichtszeile {
    QString nummer;
    Rechnungsart art = Rechnungsart::Rechnung;
    QDate datum;
    QString kundennummer;
    QString kunde;
    Geld netto = Geld::ungueltig(); ///< invalid when the file's figures could not be read
    Geld steuer = Geld::ungueltig();
    Geld brutto = Geld::ungueltig();
    std::vector<Satzbetrag> saetze;
    QString waehrung;
    Belegstatus status = Belegstatus::NichtAusgestellt;
    QString bezug; ///< "Storno zu 17", "storniert durch 23", "korrigiert durch 24, 25", ...
    QDate faellig;
    Geld bezahlt;
    /// What is still to pay after payments and discount (below zero: overpaid); invalid for a
    /// document not issued. See offeneposten.h.
    Geld offen = Geld::ungueltig();
    bool fordert = false; ///< an issued, not cancelled invoice that asks for payment
    int mahnstufe = -1;
    QString datei;        ///< the invoice file, when there is one
    QString hinweis;      ///< why the figures are missing, or that a journal line is damaged
    bool geprueft = true; ///< every journal line about it is as written
};

struct Jahresuebersicht {
    int jahr = 0;
    /// Sorted by number (numbers compared as numbers where they are).
    std::vector<Uebersichtszeile> zeilen;
    /// German note about the journal when it is damaged or unreadable ("" otherwise).
    QString journalhinweis;
};

/// The overview of `jahr` from the invoice files found there and the events of its journal (more
/// journals' events may be passed; only documents of `jahr` are listed). A file whose number the
/// journal issued is shown with the journal's figures.
Jahresuebersicht jahresuebersicht(int jahr, const std::vector<Dokumentangabe>& dateien,
                                  const std::vector<Ereignis>& ereignisse);

/// Filter of the window: text (in number, customer, customer number, kind, state and reference;
/// case ignored), month of the document date (1-12; 0 all), state.
struct Uebersichtsfilter {
    QString text;
    int monat = 0;
    std::optional<Belegstatus> status;
    /// "offen": invoices that ask for payment and are not settled; "überfällig": those past their due
    /// date at `stichtag`.
    enum class Zahlstand { Alle, Offen, Ueberfaellig };
    Zahlstand zahlstand = Zahlstand::Alle;
    QDate stichtag = QDate::currentDate();
    bool passt(const Uebersichtszeile& z) const;
};

/// Open: an issued invoice that asks for payment and is not settled.
bool istOffen(const Uebersichtszeile& z);
/// Days past the due date at `stichtag` while the row is open; 0 otherwise.
int tageUeberfaellig(const Uebersichtszeile& z, const QDate& stichtag);

/// Indexes of the rows the filter shows, in order.
std::vector<int> gefiltert(const std::vector<Uebersichtszeile>& zeilen, const Uebersichtsfilter& f);

/// Sums of the shown rows per currency and rate, and per currency in total. A row without rates
/// counts with its net at 0 %; a row whose figures are missing is left out (and counted).
struct Satzsumme {
    QString waehrung;
    Geld satz;
    Geld netto;
    Geld steuer;
};
struct Waehrungssumme {
    QString waehrung;
    Geld netto;
    Geld steuer;
    Geld brutto;
    int belege = 0;
    Geld offen;      ///< what the shown open invoices still ask for
    int offene = 0;  ///< how many of the shown invoices are open
};
struct Uebersichtssummen {
    std::vector<Satzsumme> jeSatz;      ///< by currency, then rate ascending
    std::vector<Waehrungssumme> gesamt; ///< by currency
    int ohneBetraege = 0;               ///< shown rows without figures
};
Uebersichtssummen summieren(const std::vector<Uebersichtszeile>& zeilen, const std::vector<int>& gezeigt);

/// The shown rows as CSV: "Nummer;Art;Datum;Kundennummer;Kunde;Netto;Steuer;Brutto;Waehrung;Status;Bezug;
/// Bezahlt;Offen;Faellig;Mahnstufe" (the last four empty for a document not issued, the level empty
/// when no reminder was sent),
/// UTF-8, dates as "2026-03-14", amounts as the program writes them in `g` ("1234,50": decimal
/// separator of the locale, no grouping), a field with ";", a quote or a line break quoted (RFC 4180),
/// lines ended by LF. `mitBom`: a byte order mark first, for a file a spreadsheet opens.
QByteArray uebersichtCsv(const std::vector<Uebersichtszeile>& zeilen, const std::vector<int>& gezeigt,
                         const Gebietsschema& g, bool mitBom = false);

/// The sums as the window shows them below the list, in German, one line per currency total and
/// one per rate: "Gesamt (3 Belege): Netto 150,00 EUR · Steuer 22,50 EUR · Brutto 172,50 EUR",
/// "  19 %: Netto 100,00 EUR · Steuer 19,00 EUR", a line "  Offen (2 Rechnungen): 300,00 EUR" where
/// shown invoices are open, and a line for rows without figures.
QString summenText(const Uebersichtssummen& s, const Gebietsschema& g);

/// Reads the invoice files ("*.rcn") of the year folder `jahresordner`, except those whose number is
/// in `bekannt` (sorted), recalculated under `v` as the open dialog shows them.
std::vector<Dokumentangabe> dokumenteLesen(const QString& jahresordner, const Belegvorgaben& v,
                                           const std::vector<QString>& bekannt);

/// The overview of `jahr` below `ordner` (the folder holding the year folders): the journal with
/// its kept predecessors, and the invoice files it does not know.
Jahresuebersicht jahresuebersichtLaden(const QString& ordner, int jahr, const Belegvorgaben& v);

} // namespace journal
