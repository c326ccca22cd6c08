#pragma once

#include "printing/briefkopf.h"

#include <QString>

// The seller's data as one value, read from the settings file: the letterhead texts, bank details,
// tax identifiers, payment term, closing line, and what an electronic invoice needs besides.

/// Section and keys of the additions for the lawful invoice.
namespace zusatzschluessel {
inline const QString Abschnitt = QStringLiteral("Zusatz");
inline const QString Leistungsdatum = QStringLiteral("Leistungsdatum");
inline const QString LeistungsdatumDrucken = QStringLiteral("LeistungsdatumDrucken");
inline const QString GiroCode = QStringLiteral("GiroCode");
inline const QString LeistungsdatumStandard = QStringLiteral("Leistungsdatum entspricht Rechnungsdatum");
} // namespace zusatzschluessel

/// Section and keys of the seller's e-invoice data.
namespace erechnungsschluessel {
inline const QString Abschnitt = QStringLiteral("ERechnung");
inline const QString Firma = QStringLiteral("Firma");
inline const QString Strasse = QStringLiteral("Strasse");
inline const QString PLZ = QStringLiteral("PLZ");
inline const QString Ort = QStringLiteral("Ort");
inline const QString Land = QStringLiteral("Land");
inline const QString Kontakt = QStringLiteral("Kontakt");
inline const QString Telefon = QStringLiteral("Telefon");
inline const QString EMail = QStringLiteral("EMail");
inline const QString Zahlungsfrist = QStringLiteral("Zahlungsfrist");
} // namespace erechnungsschluessel

struct Firmendaten {
    Briefkopftexte briefkopf;

    QString iban;          ///< "IBAN"
    QString bic;           ///< "BIC"
    QString inhaber;       ///< "INHABER": account holder
    QString ustid;         ///< "USTID"
    QString steuerNr;      ///< "Steuer_Nr"
    QString zahlungsziel;  ///< "Zahlungsziel": payment-term text
    QString schlusszeile;  ///< "SZeile1": closing line
    bool regelung = false; ///< "Regelung": the special sentence is printed instead of the tax
    QString sondertext;    ///< "Sondertext": that sentence (e.g. the small-business exemption)

    // Lawful-invoice additions (section "Zusatz").
    QString leistungsdatum = zusatzschluessel::LeistungsdatumStandard;
    bool leistungsdatumDrucken = false;
    bool girocode = false; ///< "GiroCode"; ticked by default once an IBAN is set

    // E-invoice seller data (section "ERechnung").
    QString firma; ///< defaults to the letterhead's company name
    QString strasse;
    QString plz;
    QString ort;
    QString land = QStringLiteral("DE");
    QString kontakt;
    QString telefon;
    QString email;
    int zahlungsfristTage = 0; ///< days until due; 0: none set
};

/// Reads the seller's data from the settings file (missing keys give their defaults).
Firmendaten firmendaten_laden(const QString& myinifile);
