#pragma once

// The database export: the positions of one saved invoice into a new ".mdb" file with a single
// table "Artikel". It is defined on the file's texts: it reads the document as the file stands and
// reports the lines it cannot store (damaged lines, texts that are no numbers, texts too long).

#include "amounts/gebiet.h"
#include "export/exportformat.h"
#include "export/jet/jetschreiber.h"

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

struct MdbInhalt {
    QList<ArtikelZeile> zeilen;
    QList<AusgelassenePosition> ausgelassen;
};

/// Table "Artikel": Pos, Bezeichnung (30), Anzahl, Preis, UST (8), Steuer, gesamt, W (5).
jet::Tabelle Datenbank_anlegen();

/// A number as the database engine reads a text handed to a number field: blanks around it, an
/// optional sign, digits with the locale's group separators, at most one decimal separator and an
/// optional exponent. Empty or anything else: no number.
std::optional<double> zahlWieEngine(QStringView text, const Gebietsschema& g);

/// One row of the document as a table row, or why it cannot be stored.
std::variant<ArtikelZeile, AusgelassenePosition> artikelAusZeile(const Belegzeile& zeile,
                                                                 const Gebietsschema& g);

/// Every row the document file holds, in file order, each handed to `ablegen` or to `auslassen`.
/// Blank lines are no positions and are passed over.
void positionenLesen(const Beleg& beleg, const std::function<void(const ArtikelZeile&)>& ablegen,
                     const std::function<void(const AusgelassenePosition&)>& auslassen);

/// The rows a document gives, and the positions left out.
MdbInhalt liste_view_als_mdb(const Beleg& beleg);

/// The row values for the writer, in table order.
std::vector<jet::Wert> alsWerte(const ArtikelZeile& z);

/// "Erfolgreich als " + datei + " gespeichert."
QString mdbErfolgsText(const QString& datei);
/// The message when positions were left out: which, and why (at most 20 listed).
QString mdbAuslassungsText(const QString& datei, int gespeichert, const QList<AusgelassenePosition>& aus);

class MdbExport : public Exportformat {
public:
    QString name() const override { return QStringLiteral("Export als Datenbank (MDB)"); }
    QString namensfilter() const override { return QStringLiteral("*.MDB"); }
    /// The document's file name with ".rcn" replaced by ".mdb" (only a lower-case ".rcn").
    QString dateiname(const Beleg& beleg, const QString& dokumentname) const override;
    Dateibeleg belegLesen(const Gelesen& datei, const QString& pfad, const Belegvorgaben& v) const override;

    /// Rows stored by the last `schreiben`, and the positions it left out.
    int zeilen() const { return m_zeilen; }
    const QList<AusgelassenePosition>& ausgelassen() const { return m_ausgelassen; }

protected:
    /// Numbers are read in the document's conventions. Positions left out make a success with the
    /// note `mdbAuslassungsText`.
    Exportergebnis ausgeben(const Beleg& beleg, const QString& pfad) override;

private:
    int m_zeilen = 0;
    QList<AusgelassenePosition> m_ausgelassen;
};
