#pragma once

#include "documents/beleg.h"

#include <QByteArray>
#include <QString>
#include <optional>

// A saved document file as a `Beleg`: what opening it in the main window and printing it gives, or
// the file's texts as they stand.

struct Gelesen;

/// The settings a saved document is recalculated under.
struct Belegvorgaben {
    bool netto = false; ///< net-price mode ("Netto")
    Gebietsschema gebiet;
};

struct Dateibeleg {
    std::optional<Beleg> beleg;
    int fehler = 0; ///< classic error number when the file could not be read
    QString text;   ///< German reason when there is no document
};

/// Reads the document file (refusing what is no document of this program), fills a sheet with it
/// as the open dialog does and recalculates it under `v`, as the main window would before printing.
/// The kind follows the file name (".ang" an offer) and the net mode; the clerk stays empty. A sheet
/// whose recalculation stops (a rate that is no number, an amount too large) is refused with the
/// recalculation's message.
Dateibeleg belegAusDatei(const QString& pfad, const Belegvorgaben& v);
/// The same over the file `pfad` already read.
Dateibeleg belegAusDatei(const Gelesen& datei, const QString& pfad, const Belegvorgaben& v);

/// The document file's bytes as they stand, for the outputs defined on the saved texts: every line
/// after the info line is a row, in file order, blank and damaged lines included; its cells are the
/// line's fields 1 to 8 (fields beyond are dropped, missing ones stay empty) and `Belegzeile::datei`
/// tells its line number, how many fields it had and whether it is blank. The info line gives
/// number, customer block and date as the open dialog takes them, and `Beleg::ablage` the amount
/// text and how many fields the line had. Nothing is recalculated (the figures stay zero) and no
/// content is refused. The kind follows `dateiname` (".ang" an offer).
Beleg belegWieGespeichert(const QByteArray& inhalt, const QString& dateiname, const Gebietsschema& g);
/// `belegWieGespeichert` over a file read with `dateiLesen`, refusing with the open dialog's reason
/// (`dokumentPruefen`) what it refuses to open: bytes no document holds, too many lines, too large.
Dateibeleg belegWieGespeichert(const Gelesen& datei, const QString& dateiname, const Gebietsschema& g);
/// One line of a document file as such a row; `nummer` is its line number.
Belegzeile dateizeile(QStringView zeile, int nummer);
