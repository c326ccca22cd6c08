#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

// The address book "Adressen.dat": one line per customer, the six customer fields each padded with
// blanks to 31 characters. Older lines of 130 (five fields of 26) and 155 characters (five of 31)
// are still taken into the invoice.

/// Customer fields in the order of the main window's Text4(0..5): company, owner, street, postcode
/// and town, customer number, optional line.
using Kundenfelder = std::array<QString, 6>;

constexpr int AdressFeldbreite = 31;
/// A field longer than this is cut so that the fixed layout keeps its columns.
constexpr int AdressFeldMax = 30;
/// The line stored when the list would otherwise be empty.
inline const QString AdressPlatzhalter = QStringLiteral(" ");

/// The 186-character line of a customer: each field cut to 30 characters, line breaks and other
/// control characters as blanks (the line is shown and exported as one line). A character
/// Windows-1252 cannot hold stays; `SaveArray` refuses such a line (`adressZeichenFehler` says why).
QString adresszeile(const Kundenfelder& kunde);
/// Why the customer cannot go into the address book: the field and the character Windows-1252
/// cannot hold, as a German sentence; "" when it can.
QString adressZeichenFehler(const Kundenfelder& kunde);
/// The fields of a 130-, 155- or 186-character line without trailing blanks; all empty for any
/// other length (the placeholder included).
Kundenfelder adresseAufteilen(const QString& zeile);
/// The list as it is stored: the placeholder when it is empty.
QStringList mitPlatzhalter(QStringList zeilen);

QString adressenPfad(const QString& programmverzeichnis);

/// File layout: highest index (int32), then one array value: type 0x2008 (int16), one dimension
/// (int16), element count (int32), lower bound 0 (int32), then per line its length (uint16) and
/// its Windows-1252 bytes; little-endian.
QByteArray adressenBytes(const QStringList& zeilen);
/// The lines of such bytes; an empty list for anything that does not fit the layout exactly.
QStringList adressenAusBytes(const QByteArray& bytes);

/// What the address book file holds.
struct Adressliste {
    QStringList zeilen;
    bool defekt = false; ///< the file exists but could not be read or does not fit the layout
};
Adressliste adressenLesen(const QString& pfad);

/// Writes the file atomically; 0 or the classic error number (the old file then stays). A line
/// holding a character Windows-1252 cannot hold is refused (31036) rather than stored as "?". A
/// damaged file at `pfad` is first kept beside it (`adressenAufbewahren`), so that no address it may still
/// hold is lost; `aufbewahrt` receives the name it got.
int SaveArray(const QString& pfad, const QStringList& zeilen, QString* aufbewahrt = nullptr);
/// The stored lines; empty when the file is missing, unreadable or does not fit.
QStringList ReadArray(const QString& pfad);
/// Renames a damaged address book to "<name>.defekt" (".defekt2", ... when that is taken): 0 and
/// the new path in `neu`, or the classic error number.
int adressenAufbewahren(const QString& pfad, QString* neu);

/// "Adressen.csv": company, owner, street and town of every line without trailing blanks, joined
/// by ",", CR LF after each line (fields of 31 characters for 155/186-character lines, else 26).
QByteArray adressenCsv(const QStringList& zeilen);
/// Writes desktopOrdner/Adressen.csv atomically; 0 or the classic error number (76 when the
/// desktop folder does not exist).
int adressenCsvSpeichern(const QString& desktopOrdner, const QStringList& zeilen);

// Messages: text and title.
inline const QString AdressenGespeichert = QStringLiteral("Adresseliste aktualisiert");
inline const QString AdressenGespeichertTitel = QStringLiteral("Adresse speichern");
QString adressenSpeicherfehler(int fehler);
/// Told when the address book opens on a damaged file.
QString adressenDefektMeldung(const QString& pfad);
/// Added to the success message when a damaged file was kept.
QString adressenAufbewahrtHinweis(const QString& neu);
inline const QString CsvGespeichert = QStringLiteral("Datei als Adressen.csv auf dem Desktop gespeichert");
/// Told when the address book opens on a damaged file.
QString adressenDefektMeldung(const QString& pfad);
/// Added to the success message when a damaged file was kept.
QString adressenAufbewahrtHinweis(const QString& neu);
inline const QString CsvGespeichertTitel = QStringLiteral("Speichern");
QString adressenCsvFehler(int fehler);
