#pragma once

#include "masterdata/kaeuferangaben.h"
#include "masterdata/adressen.h"

#include <QString>

// What a buyer's e-invoice needs beyond the customer block, remembered per customer in
// "Kunden.ini" beside Adressen.dat (which keeps its format): one section per customer number, or
// per company name when there is none, with the keys "Referenz" (buyer reference, Leitweg-ID) and
// "EMail" (the buyer's electronic address), and "PLZ", "Ort" and "Land" as the user gave them where
// the customer block's "PLZ + Ort" does not tell them. And the split of "PLZ + Ort".

namespace kundenschluessel {
inline const QString Datei = QStringLiteral("Kunden.ini");
inline const QString Referenz = QStringLiteral("Referenz");
inline const QString EMail = QStringLiteral("EMail");
inline const QString PLZ = QStringLiteral("PLZ");
inline const QString Ort = QStringLiteral("Ort");
inline const QString Land = QStringLiteral("Land");
/// "1": the customer is a consumer (default interest 5 instead of 9 points over the base rate);
/// missing or anything else: a business.
inline const QString Verbraucher = QStringLiteral("Verbraucher");
} // namespace kundenschluessel

struct Kundendaten {
    QString referenz;
    QString email;
    QString plz{};
    QString ort{};
    QString land{};
    bool operator==(const Kundendaten&) const = default;
};

/// Program directory + "/Kunden.ini".
QString kundenIniPfad(const QString& programmverzeichnis);

/// The customer's section name: the customer number, or the company name when there is none,
/// trimmed; "" when both are empty. The name comes from user input, so everything that could break
/// the file or fail to come back as written (brackets, line breaks and other control characters,
/// characters Windows-1252 cannot hold, "%") is written as "%" and two hex digits per UTF-8 byte.
QString kundenAbschnitt(const Kundenfelder& kunde);

/// The stored data; the reference defaults to the customer number.
Kundendaten kundendatenLesen(const QString& datei, const Kundenfelder& kunde);
/// Stores the keys in the customer's section, all or none. "" on success, else the German message;
/// values that the file cannot hold (line breaks and other control characters, characters
/// Windows-1252 cannot hold, more than 254 characters) are refused and nothing is written.
QString kundendatenSpeichern(const QString& datei, const Kundenfelder& kunde, const Kundendaten& daten);

/// True when Kunden.ini marks the customer as a consumer ("Verbraucher=1" in its section).
bool kundeIstVerbraucher(const QString& datei, const Kundenfelder& kunde);

/// "12345 Musterstadt" split into postcode and town, with the country the form tells: five digits
/// are German; a country prefix ("D-", "DE-", "A-", "AT-", "CH-", "FL-", "LI-", "L-", "LU-",
/// "B-", "BE-", "F-", "FR-", "I-", "IT-") gives that country with its number of digits; four digits
/// without a prefix are split but leave the country open. `getrennt` is false when the text has
/// no such form (no postcode, no town, wrong number of digits).
struct PlzOrt {
    bool getrennt = false;
    QString plz;
    QString ort;
    QString land;
};
PlzOrt plzOrtTrennen(const QString& text);

/// The buyer data to offer for a document: Kunden.ini's reference and e-mail, postcode, town and
/// country split from the customer block (the country of a German-looking postcode is "DE"); what
/// the split does not give, from Kunden.ini.
Kaeuferangaben kaeuferangabenVorschlag(const Kundenfelder& kunde, const QString& kundenIni);
