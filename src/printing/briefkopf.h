#pragma once

#include "amounts/gebiet.h"
#include "printing/seite.h"

#include <QImage>
#include <QString>
#include <array>

class Profil;

// The company's letterhead: five held texts, their composition into four padded lines, and the
// drawing of those lines (centred on fixed centre points) and the logo on the first page.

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

/// The settings load's adjustment of the held company name: blanks trimmed, then n blanks in front
/// for a shift n > 0 or -n blanks appended for n < 0; `combo4_0` is read in the locale's way (a text
/// that is no number gives no shift).
QString firmennameNachLaden(const QString& firmenname, const QString& combo4_0, const Gebietsschema& g);

/// The composed letterhead: four padded lines and the company-name font.
struct Briefkopf {
    QString zeile[4]; ///< company name, second line, address line, contact line
    Schrift firmenschrift{QStringLiteral("Arial"), 20.0};
};

/// The fixed fonts of lines 2 to 4.
Schrift briefkopfschrift(int zeile);

/// Composition: (v + 12) blanks, the company name and 9 blanks, v the leading number of the
/// company-name shift; the other lines with (2·v + 12) blanks. `schriftart` and `groesse` are the
/// stored "Schriftart" and "Große"; empty or unusable values give "Arial" and 20 points, as the
/// settings dialog itself would choose. A negative blank count gives no blanks.
Briefkopf briefkopf_setzen(const Briefkopftexte& gehalten, const std::array<QString, 4>& verschiebung,
                           const QString& schriftart, const QString& groesse);

/// How a letterhead is drawn: on the printer (print a line, an empty line before the logo) or on
/// the preview (draw without moving the pen, the logo directly).
enum class Zeichenart { Druck, Vorschau };

struct Logo {
    bool anzeigen = false; ///< "Grafik" (`Check5`)
    QImage bild;           ///< the logo holder's picture; none drawn when null
    double links = 0;      ///< leading number of `links`
    double oben = 0;       ///< leading number of `oben`
};

/// Draws the four composed lines and the logo. m is the caller's margin count, d the divisor of the
/// company-name line's reference width (2 for print, 2.1 for the preview).
void briefkopfZeichnen(Seite& s, const Briefkopf& b, int m, double d, const Logo& logo, Zeichenart art);

/// Print: x := c − width of the text / 2, then print the line.
void zentriert_drucken(Seite& s, const QString& text, double c);
/// Preview: draw the text without moving the pen.
void pic(Seite& s, const QString& text);
/// Preview: draw the text centred on c (width in the surface's, i.e. the printer's, metrics) at the
/// pen's y, without moving the pen.
void pic_center(Seite& s, const QString& text, double c);

/// Centre point of a letterhead line (0 … 3).
double briefkopfMitte(int zeile, int m, double d);
