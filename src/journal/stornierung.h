#pragma once

#include "amounts/gebiet.h"
#include "documents/bezug.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>

class Zellen;

// Cancelling an issued invoice: the Stornorechnung is a document of its own with the next number
// of the invoice counter, today's date, every position of the original with its quantity negated
// and the reference to the original in its file and under its title. It is saved in the year
// folder of today, printed to a PDF beside it and issued into the Rechnungsbuch, which marks the
// original as cancelled and keeps the PDF in the archive.

namespace journal {

/// Negates the quantity of every priced line with a quantity (column Anzahl), so that the
/// recalculation gives every figure with the opposite sign. The new text is the old one with its
/// "-" added or taken away, or, where that would read differently, the negated quantity in the
/// two-decimal form. "" when done; otherwise the German reason (the cells may be half changed).
QString mengenUmkehren(Zellen& z, const Gebietsschema& g);

struct Stornoumgebung {
    QString programmverzeichnis; ///< the folder with the year folders, the lock and the settings
    QString inipfad;             ///< the settings file (counter "Rech-Nr", print settings, "Netto")
    Gebietsschema gebiet;
    QDate heute;                        ///< the Stornorechnung's date and year folder
    std::function<QDateTime()> uhr;     ///< the journal's clock; the system clock when unset
};

struct Stornoergebnis {
    QString pfad;    ///< the Stornorechnung's document file
    QString pdf;     ///< its PDF beside it
    QString nummer;  ///< its number
    /// German, when nothing was done: no file, no number, no journal line.
    QString meldung;
    /// German, when the Stornorechnung was issued but something after it failed (its PDF beside
    /// the document, the counter); the journal and the archive hold it.
    QString warnung;
    bool ok() const { return meldung.isEmpty(); }
};

/// Cancels the issued invoice saved in `datei` (a document file in a year folder of
/// `u.programmverzeichnis`). Refuses, with nothing written, an offer, a Stornorechnung, an invoice
/// the Rechnungsbuch does not hold as issued or holds as cancelled, and an invoice whose figures
/// are no longer those it was issued with. Everything from choosing the number to the journal line
/// happens under the folder's lock; the counter advances only once the journal holds the
/// Stornorechnung, so a refusal on the way gives back nothing, and the file written before is
/// removed again.
Stornoergebnis stornieren(const QString& datei, const Stornoumgebung& u);

/// The start of a Rechnungskorrektur of an issued invoice: a document without a number, dated
/// today, for the original's customer, with the original's positions and every quantity negated
/// (the user keeps what is credited and edits it), referring to the original.
struct Korrekturvorlage {
    QByteArray inhalt; ///< the document file's bytes, as the sheet loads them; no number yet
    Rechnungsbezug bezug;
    QString nummer;   ///< the original's number
    QString meldung;  ///< German, when no correction can be made
    bool ok() const { return meldung.isEmpty(); }
};

/// The Rechnungskorrektur of the invoice saved in `datei`, to be edited and saved by the user; its
/// first output issues it and marks the original "korrigiert". Writes nothing. Refused, in German,
/// for an offer, a Stornorechnung, an invoice the Rechnungsbuch does not hold as issued or holds as
/// cancelled, and a file outside the year folders of `u.programmverzeichnis`.
Korrekturvorlage korrekturVorbereiten(const QString& datei, const Stornoumgebung& u);

} // namespace journal
