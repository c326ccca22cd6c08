#pragma once

// The database export: the positions of one saved invoice into a new ".mdb" file with a single
// table "Artikel". The export window calls `exportieren_mdb_datei` and shows the message it returns.

#include "amounts/gebiet.h"
#include "export/jet/jetschreiber.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <optional>
#include <variant>

/// One row of table "Artikel".
struct ArtikelZeile {
    double pos = 0;
    QString bezeichnung;
    double anzahl = 0;
    double preis = 0;
    QString ust;
    double steuer = 0;
    double gesamt = 0;
    QString w;
    int zeile = 0; ///< line number in the document file
};

/// A position line that could not be stored, with the reasons in German.
struct AusgelassenePosition {
    int zeile = 0; ///< line number in the document file (the info line is line 1)
    QString pos;
    QString bezeichnung;
    QStringList gruende;
};

struct MdbInhalt {
    QList<ArtikelZeile> zeilen;
    QList<AusgelassenePosition> ausgelassen;
};

/// Outcome of one export, with the message to show (title "Speichern").
struct MdbErgebnis {
    bool gespeichert = false; ///< the file is in place
    int zeilen = 0;           ///< rows stored
    QList<AusgelassenePosition> ausgelassen;
    QString titel;
    QString text;
    bool warnung = false; ///< some positions were left out, or the export failed
    int fehler = 0;       ///< classic error number of a failed file operation (`fehler_code`)
};

/// Table "Artikel": Pos, Bezeichnung (30), Anzahl, Preis, UST (8), Steuer, gesamt, W (5).
jet::Tabelle Datenbank_anlegen();

/// A number as the database engine reads a text handed to a number field: blanks around it, an
/// optional sign, digits with the locale's group separators, at most one decimal separator and an
/// optional exponent. Empty or anything else: no number.
std::optional<double> zahlWieEngine(QStringView text, const Gebietsschema& g);

/// One position line (fields 1 to 8 after the leading ";") as a row, or why it cannot be stored.
/// `zeilenNr` is the line's number in the file, for the report.
std::variant<ArtikelZeile, AusgelassenePosition> artikelAusZeile(QStringView zeile, int zeilenNr,
                                                                 const Gebietsschema& g);

/// Every position line of a document file (its bytes; the info line is skipped) in file order, each
/// handed to `ablegen` or to `auslassen`. Blank lines are no positions and are passed over.
void positionenLesen(const QByteArray& dokument, const Gebietsschema& g,
                     const std::function<void(const ArtikelZeile&)>& ablegen,
                     const std::function<void(const AusgelassenePosition&)>& auslassen);

/// The rows a document gives, and the positions left out.
MdbInhalt liste_view_als_mdb(const QByteArray& dokument, const Gebietsschema& g);

/// The row values for the writer, in table order.
std::vector<jet::Wert> alsWerte(const ArtikelZeile& z);

/// "Erfolgreich als " + datei + " gespeichert."
QString mdbErfolgsText(const QString& datei);
/// The message when positions were left out: which, and why (at most 20 listed).
QString mdbAuslassungsText(const QString& datei, int gespeichert, const QList<AusgelassenePosition>& aus);

/// Largest document file read (bytes).
constexpr qint64 MaxDokumentGroesse = 64 * 1024 * 1024;

/// Writes the positions of the document file `rechnungsDatei` into a new database `zielDatei`,
/// replacing an existing file only when the new one is complete. Never throws.
MdbErgebnis exportieren_mdb_datei(const QString& rechnungsDatei, const QString& zielDatei,
                                  const Gebietsschema& g);
