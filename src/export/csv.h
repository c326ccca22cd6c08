#pragma once

#include <QByteArray>
#include <QString>

// Text export of one saved invoice: header, the position rows, a separator row and seven labelled
// summary rows (number, amount under "Gesamt", company, owner, street, place, customer number).

struct CsvInhalt {
    QByteArray bytes; ///< Windows-1252, CR LF; complete only when `fehler` is 0
    int fehler = 0;   ///< 9 when a position line or the info line lacks a field
};
/// The export of a document's bytes. The header takes the current tax term and currency.
CsvInhalt csv_inhalt(const QByteArray& dokument, const QString& steuerbegriff, const QString& waehrung);

/// File name without ".rcn" (case-sensitive, as the classic export does).
QString csv_basisname(const QString& dokumentname);

struct CsvErgebnis {
    bool erfolgreich = false;
    int fehler = 0;  ///< on failure the classic number for `fehler_code` (0: none known)
    QString ausgabe; ///< the written file (zielordner/Export/base.csv)
    QString meldung; ///< text of the message to show
    QString titel;   ///< its title
};
/// `exportieren_csv` without the window: creates zielordner/Export when needed, reads the document,
/// writes the file atomically (nothing is left behind on failure).
CsvErgebnis exportieren_csv(const QString& dokument, const QString& zielordner, const QString& steuerbegriff,
                            const QString& waehrung);
