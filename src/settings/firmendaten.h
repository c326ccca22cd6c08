#pragma once

#include "settings/briefkopftexte.h"
#include "settings/einstellungstabelle.h"
#include "settings/zahlungsbedingungen.h"

#include <QString>

class Profil;

// The seller's data as one value, read from the settings: the letterhead texts, bank details, tax
// identifiers, payment term, closing line, and what an electronic invoice needs besides.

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
    QString land = erechnungsschluessel::LandStandard;
    QString kontakt;
    QString telefon;
    QString email;
    int zahlungsfristTage = 0; ///< days until due; 0: none set
    /// Due days and cash discount ("Zahlungsfrist", "SkontoProzent", "SkontoTage").
    Zahlungsbedingungen bedingungen{};
};

/// The seller's data in a settings profile, each key under the settings load's rule (missing keys
/// give their defaults).
Firmendaten firmendatenAus(const Profil& profil);
/// The same, read from the settings file.
Firmendaten firmendatenLaden(const QString& myinifile);
