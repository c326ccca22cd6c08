#pragma once

#include "journal/belegstand.h"
#include "journal/buchung.h"
#include "journal/journallesen.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// The Rechnungsbuch of one year folder: "<ordner>/<Jahr>/Rechnungsbuch.csv" with the archive
// "<ordner>/<Jahr>/Archiv". Every booking reads the whole journal, checks it, archives what went
// out and appends its lines through the atomic writer, all under the lock of `ordner` (the folder
// that holds the year folders and "kontorix.lock", the same lock that saving and the invoice
// counter take), so that programs sharing the folder keep one chain. Lines are never changed or
// removed.
//
// Every event about a document goes into the journal of the year folder that holds the document:
// a payment in January on a December invoice goes into December's journal. A Stornorechnung or
// Rechnungskorrektur is issued into its own year's journal; the mark "storniert"/"korrigiert" goes
// into the original's journal, in the same write when both are one file.

namespace journal {

/// The outcome of a booking.
struct Buchungsergebnis {
    /// Classic error number of a file failure (61 full disk, 75 write-protected, 31036 the lock is
    /// held, 31037 the journal is damaged); 0 on success and for a refusal by the rules.
    int fehler = 0;
    /// German message when nothing was recorded; empty on success.
    QString meldung;
    /// On success: what the owner must still be told (the journal is damaged before the new lines).
    QString warnung;
    /// The lines written, in order, with Lfd, time, archived files and hash.
    std::vector<Ereignis> ereignisse;

    bool ok() const { return meldung.isEmpty(); }
};

/// One finding of a check.
struct Befund {
    int zeile = 0;  ///< journal line (header = 1); 0 for a file no line names
    QString nummer; ///< document number
    QString datei;  ///< archive file name, for a file finding
    QString text;   ///< German
};

struct Pruefergebnis {
    bool inOrdnung = true;
    /// In file order; the first is the first changed entry or file.
    std::vector<Befund> befunde;
    int eintraege = 0;
    int dateien = 0; ///< archived files checked
    QString letzterHash;
    QString text; ///< German summary: "... in Ordnung ..." or the first finding
};

/// What the journal says about one document, read without the lock (for a question before a
/// booking, which checks again under the lock).
struct Belegauskunft {
    /// The document's state; nullopt when no line issues it (never issued, or the journal cannot
    /// be read: see `zustand`).
    std::optional<Belegstand> stand;
    Journalzustand zustand = Journalzustand::Fehlt;
    /// German, when the journal is damaged, unusable or unreadable: the answer may lack lines, and
    /// nothing can be booked while it is unusable or unreadable.
    QString hinweis;
};

class Rechnungsbuch {
public:
    Rechnungsbuch(const QString& ordner, int jahr);

    static QString dateiname() { return QStringLiteral("Rechnungsbuch.csv"); }
    int jahr() const { return m_jahr; }
    QString ordner() const { return m_ordner; }
    QString jahresordner() const;
    QString pfad() const;
    QString archivordner() const;

    /// The clock for the time of each line; the system clock unless set (tests fix it).
    void setUhr(std::function<QDateTime()> uhr) { m_uhr = std::move(uhr); }

    /// The journal as it stands (no lock needed: it is only ever replaced whole).
    Journalstand lesen() const;
    /// The events of this journal and of the unreadable journals it replaced (kept in the archive
    /// and named by a "neu begonnen" line), those first; with the state found.
    Journalstand lesenMitVorgaengern() const;

    /// The state of the document `nummer` of this year after the lines of this journal and of the
    /// kept journals it replaced: whether it is issued, cancelled, corrected, paid.
    Belegauskunft belegauskunft(const QString& nummer) const;
    /// Why the document `nummer` of this year cannot be cancelled (`art` Stornorechnung) or
    /// corrected (Rechnungskorrektur) now, in German; "" when it can: not issued, already
    /// cancelled, itself a Stornorechnung, or a journal that takes no lines. Asked before a number
    /// is drawn for the new document; `ausstellen` checks the same again under the lock.
    /// `jahrDesNeuen`: the year folder of the new document, when it is not this one.
    QString bezugPruefen(const QString& nummer, Rechnungsart art, int jahrDesNeuen = 0) const;

    /// Records the issue of a document and archives exactly `ausgaben`. The first issue is
    /// "ausgestellt"; an issued document is issued again ("erneut ausgestellt", the archive keeps
    /// both versions) only when `a.festgeschrieben` is false. A Stornorechnung or Rechnungskorrektur
    /// also marks the document it refers to, which must be issued and not cancelled; a
    /// Stornorechnung's figures must be exactly the negated figures of that document. Nothing is
    /// recorded or archived when any step fails.
    Buchungsergebnis ausstellen(const Ausstellung& a, const std::vector<Ausgabe>& ausgaben) const;
    /// One output of the document `a` that leaves the program, decided and recorded in one reading
    /// of the journal under the lock. Not issued yet: as `ausstellen`. Issued with the same
    /// figures: the outputs whose bytes the archive does not hold yet for this version are
    /// archived with a line "weitere Ausgabe"; when it holds them all, nothing is written and the
    /// result has no lines. Issued with other figures: refused while `a.festgeschrieben`, otherwise
    /// "erneut ausgestellt". Cancelled: refused.
    Buchungsergebnis ausgeben(const Ausstellung& a, const std::vector<Ausgabe>& ausgaben) const;
    /// A payment on an issued, not cancelled document.
    Buchungsergebnis zahlungBuchen(const Zahlung& z) const;
    /// The counter-entry of a payment line of the document (never undone twice).
    Buchungsergebnis zahlungStornieren(const Zahlungsstorno& s) const;
    /// A reminder on an issued, not cancelled document; the letter is archived.
    Buchungsergebnis mahnungBuchen(const Mahnung& m, const std::vector<Ausgabe>& ausgaben) const;

    /// The owner's way on from an unusable journal (`Journalzustand::Unbrauchbar`): the file is kept
    /// unchanged in the archive ("Rechnungsbuch-<Zeitpunkt>.csv", read-only) and a new journal
    /// begins whose first line names it with its SHA-256. Refused for a journal that can be appended
    /// to.
    Buchungsergebnis neuBeginnen() const;

    /// Checks the chain and every archived file against its hash; also reports archive files no
    /// line names (lines removed at the end) and, for a Stornorechnung or Rechnungskorrektur of
    /// another year, a missing mark in that year's journal.
    Pruefergebnis pruefen() const;

private:
    struct Vorhaben;
    Buchungsergebnis buchen(const QString& vorgang, Vorhaben& v) const;
    Buchungsergebnis ausstellenOderAusgeben(const Ausstellung& a, const std::vector<Ausgabe>& ausgaben,
                                            bool ausgabe) const;
    QDateTime jetzt() const;

    QString m_ordner;
    int m_jahr = 0;
    std::function<QDateTime()> m_uhr;
};

/// True when the issue line `e` holds the figures of `a`: the same document output again.
bool gleicheFiguren(const Ereignis& e, const Ausstellung& a);

/// The years that have a year folder below `ordner`, ascending.
std::vector<int> jahresordnerIn(const QString& ordner);

} // namespace journal
