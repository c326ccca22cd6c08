#pragma once

#include "journal/buchung.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

// One line of the Rechnungsbuch: its columns, how an event becomes a line and a line an event, and
// the hash that chains it to the line before. The format is described for the owner and the tax
// adviser in docs/rechnungsbuch.md.

namespace journal {

/// The columns, in file order.
enum Spalte {
    SpLfd,
    SpZeitpunkt,
    SpEreignis,
    SpNummer,
    SpArt,
    SpDatum,
    SpSteuerfall,
    SpKundennummer,
    SpKunde,
    SpNetto,
    SpSteuer,
    SpBrutto,
    SpSteuersaetze,
    SpWaehrung,
    SpFaellig,
    SpBetrag,
    SpSkonto,
    SpMahnstufe,
    SpGebuehr,
    SpZinsen,
    SpBezug,
    SpBezugsdatum,
    SpBezugsjahr,
    SpText,
    SpDateien,
    SpDateiHashes,
    SpBelegHash,
    SpHash,
    Spaltenzahl
};

/// The file's first line without its line end: the UTF-8 byte order mark (so that a spreadsheet
/// takes the file as UTF-8) and the column names. It also marks the format's version.
QByteArray kopfzeile();

/// The chain's start: the hash the first line is chained to, SHA-256 over "Rechnungsbuch <Jahr>".
QByteArray startwert(int jahr);

/// SHA-256 over the previous line's hash (64 hex digits) followed by `inhalt`, as 64 lowercase hex
/// digits. `inhalt` is a line up to (not including) its last ";".
QByteArray zeilenhash(QByteArrayView vorgaenger, QByteArrayView inhalt);

/// SHA-256 of `bytes` as 64 lowercase hex digits.
QString sha256Hex(QByteArrayView bytes);

/// Why `e` cannot be written as a line, in German; "" when it can. Checks what each kind of event
/// needs and that every value has its exact form: amounts in whole cents, single-line texts,
/// numbers and file names that are safe as file names.
QString ereignisPruefen(const Ereignis& e);

/// The line for `e` (checked by `ereignisPruefen`) without its line end, chained to `vorgaenger`.
/// `e.hash` is not read; the line's own hash is its last field.
QByteArray zeileSchreiben(const Ereignis& e, QByteArrayView vorgaenger);

/// What reading one line (without its line end) gave.
struct Zeilenlesung {
    /// The event, when every field but the hash has its exact form (`hash` is then empty for a
    /// damaged hash field).
    std::optional<Ereignis> ereignis;
    QString grund;   ///< German reason when not
    QString nummer;  ///< the document number field, where it could be read
    int lfd = 0;     ///< the Lfd field, where it could be read (else 0)
    QByteArray hash; ///< the last field when it is 64 hex digits (else empty)
    /// The line before the separator of its last field (what its hash covers); empty when the line
    /// has not every field.
    QByteArrayView inhalt;
    /// Not turned into an event: the line is about none of the numbers asked for.
    bool ausgelassen = false;
};
/// Reads one line. With `nurZu` (document numbers in UTF-8), the event is read only for a line
/// whose number or reference is one of them, and for a new start; the others are only split and
/// their Lfd, number and hash read (what a booking needs of them).
Zeilenlesung zeileLesen(QByteArrayView zeile, const std::vector<QByteArray>* nurZu = nullptr);

/// A field text as the line holds it: enclosed in quotes, inner quotes doubled, when it contains ";"
/// or a quote (RFC 4180); as it is otherwise.
QByteArray feldText(const QString& text);

/// True for a name an archived file may have: letters, digits, "-", "_" and ".", not starting with
/// ".", at most 200 characters.
bool archivnameGueltig(QStringView name);

/// True for a document number the journal and archive take: 1 to 64 letters, digits, "-" and "_".
bool nummerGueltig(QStringView nummer);

} // namespace journal
