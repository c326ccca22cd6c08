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

/// The 186-character line of a customer. Characters Windows-1252 cannot hold become "?" here
/// already, so the line keeps its length in the file.
QString adresszeile(const Kundenfelder& kunde);
/// The fields of a 130-, 155- or 186-character line without trailing blanks; all empty for any
/// other length (the placeholder included).
Kundenfelder adresse_aufteilen(const QString& zeile);
/// The list as it is stored: the placeholder when it is empty.
QStringList mit_platzhalter(QStringList zeilen);

QString adressen_pfad(const QString& programmverzeichnis);

/// File layout: highest index (int32), then one array value: type 0x2008 (int16), one dimension
/// (int16), element count (int32), lower bound 0 (int32), then per line its length (uint16) and
/// its Windows-1252 bytes; little-endian.
QByteArray adressen_bytes(const QStringList& zeilen);
/// The lines of such bytes; an empty list for anything that does not fit the layout exactly.
QStringList adressen_aus_bytes(const QByteArray& bytes);

/// Writes the file atomically; 0 or the classic error number (the old file then stays).
int SaveArray(const QString& pfad, const QStringList& zeilen);
/// The stored lines; empty when the file is missing, unreadable or does not fit.
QStringList ReadArray(const QString& pfad);

/// "Adressen.csv": company, owner, street and town of every line without trailing blanks, joined
/// by ",", CR LF after each line (fields of 31 characters for 155/186-character lines, else 26).
QByteArray adressen_csv(const QStringList& zeilen);
/// Writes desktopOrdner/Adressen.csv atomically; 0 or the classic error number (76 when the
/// desktop folder does not exist).
int adressen_csv_speichern(const QString& desktopOrdner, const QStringList& zeilen);

// Messages: text and title.
inline const QString AdressenGespeichert = QStringLiteral("Adresseliste aktualisiert");
inline const QString AdressenGespeichertTitel = QStringLiteral("Adresse speichern");
QString adressen_speicherfehler(int fehler);
inline const QString CsvGespeichert = QStringLiteral("Datei als Adressen.csv auf dem Desktop gespeichert");
inline const QString CsvGespeichertTitel = QStringLiteral("Speichern");
QString adressen_csv_fehler(int fehler);
