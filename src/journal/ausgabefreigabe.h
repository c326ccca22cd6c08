#pragma once

#include "journal/buchung.h"
#include "settings/zahlungsbedingungen.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

struct Beleg;

// Every output of a document that leaves the program ("Alles drucken", "Als PDF speichern", the PDF
// export, the e-invoice, the command line) asks here first. An invoice is issued by its first
// output: the Rechnungsbuch records it and the archive keeps exactly the bytes that go out. Only
// when that succeeded may the output leave; offers are output without a record.

namespace journal {

/// What the settings file says about issuing, read once.
struct Ausstellungsregeln {
    /// "Ausgestellte Rechnungen festschreiben (GoBD)": an issued invoice is not issued again with
    /// other figures.
    bool festschreiben = true;
    /// Days from the document date to the due date (the e-invoice's payment term); 0: none.
    int zahlungsfristTage = 0;
    /// The seller's VAT ID ("USTID"), which an intra-Community supply must name.
    QString ustid{};
    /// Payment terms of the settings: due days and cash discount; a customer's entry in
    /// `kundenIni` overrides them.
    Zahlungsbedingungen bedingungen{};
    QString kundenIni{};
};

/// The rules of the settings file `myinifile` (one read). A missing file gives the rules of a new
/// installation.
Ausstellungsregeln ausstellungsregeln(const QString& myinifile);

/// The year folder of the program folder `ordner` that a saved document `datei` belongs to: the
/// folder it lies in when that is a year folder of `ordner`, otherwise the year of `heute` (where
/// the main window saves).
int belegjahr(const QString& ordner, const QString& datei, const QDate& heute);

/// The answer for one output.
struct Ausgabefreigabe {
    bool freigegeben = false; ///< the output may leave the program
    /// Classic error number when a file failure stopped the record (see `Buchungsergebnis`).
    int fehler = 0;
    QString meldung; ///< German, when the output must not leave
    QString warnung; ///< German, what the owner must still be told after a record
    /// The line written: "ausgestellt" or "erneut ausgestellt"; none for an offer or an invoice
    /// output again unchanged.
    std::optional<Ereignisart> eingetragen;
};

/// Issues the document `b` of the year folder `jahr` below `ordner` for the output `ausgaben` (its
/// exact bytes): an offer is released without a record. An invoice issued before with the same
/// figures (the same document) is released without a new line. One whose figures changed is
/// refused while `r.festschreiben` is on, and recorded as "erneut ausgestellt" with the new
/// version archived while it is off. A cancelled invoice is not output again, nor one whose tax
/// case lacks a VAT ID it needs (`steuerfallMeldung`). Any failure of the
/// record (full disk, lock held, damaged journal) refuses the output. `belegSha256`: the hash of
/// the saved document file the output was made from, when there is one. `uhr` sets the journal's
/// clock (tests).
Ausgabefreigabe belegAusstellen(const QString& ordner, int jahr, const Beleg& b, const Ausstellungsregeln& r,
                                const std::vector<Ausgabe>& ausgaben, const QString& belegSha256 = {},
                                const std::function<QDateTime()>& uhr = {});

/// `belegAusstellen` for an output made from the saved document file `dokument` (whose bytes have
/// the SHA-256 `sha256`; both may be empty for a document not read from a file), with the rules of
/// the settings file `myinifile`, into the year folder `belegjahr` gives.
Ausgabefreigabe dateibelegAusstellen(const QString& ordner, const QString& myinifile, const QString& dokument,
                                     const QString& sha256, const Beleg& b, const std::vector<Ausgabe>& ausgaben,
                                     const QDate& heute = QDate::currentDate());

/// What the archive holds of an issued document as one kind of output.
struct ArchivierteFassung {
    /// The archived bytes, checked against their hash; nullopt when there is nothing to hand out
    /// (an offer, not issued, issued with other figures, no such output archived) or on a fault.
    std::optional<QByteArray> bytes;
    QString name;    ///< the archive file
    QString meldung; ///< German, when the archive file is missing or changed: nothing may go out
};

/// The archived output (`zusatz`, `endung`, as `Ausgabe`) of the document `b` of the year folder
/// `jahr` below `ordner`, when `b` is issued with exactly these figures: the first such file of its
/// latest version, read and checked against the SHA-256 in the journal. A locked, issued invoice
/// is handed out as exactly these bytes when output as that file again.
ArchivierteFassung archivierteFassung(const QString& ordner, int jahr, const Beleg& b, const QString& zusatz,
                                      const QString& endung);

/// The SHA-256 of `bytes` as 64 lowercase hex digits.
QString sha256Hex(const QByteArray& bytes);

} // namespace journal
