#pragma once

#include <QString>

class Profil;

// The company's five letterhead texts and where the settings file keeps them.

/// The five company texts as the preview window holds them (`Text2` … `Text5`, `Absender`).
struct Briefkopftexte {
    QString firmenname; ///< `Text2`
    QString zeile2;     ///< `Text3`: slogan or owner
    QString anschrift;  ///< `Text4`: street, postcode and town
    QString kontakt;    ///< `Text5`: telephone, e-mail, web
    QString absender;   ///< `Absender`: sender line above the address window
    bool operator==(const Briefkopftexte&) const = default;
};

/// Section and keys of the company texts in the settings file.
namespace briefkopfschluessel {
inline const QString Abschnitt = QStringLiteral("Briefkopf");
inline const QString Firmenname = QStringLiteral("Firmenname");
inline const QString Zeile2 = QStringLiteral("Zeile2");
inline const QString Anschrift = QStringLiteral("Anschrift");
inline const QString Kontakt = QStringLiteral("Kontakt");
inline const QString Absender = QStringLiteral("Absender");
} // namespace briefkopfschluessel

/// The five texts of section "Briefkopf" of a settings profile (missing keys give "").
Briefkopftexte briefkopfAus(const Profil& profil);
/// The same, read from the settings file.
Briefkopftexte briefkopfLaden(const QString& myinifile);
/// Writes the five texts in one replacement of the file; false when it could not be written.
bool briefkopfSpeichern(const Briefkopftexte& texte, const QString& myinifile);
