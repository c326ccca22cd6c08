#pragma once

#include "amounts/gebiet.h"
#include "settings/briefkopftexte.h"
#include "printing/seite.h"

#include <QImage>
#include <QString>
#include <array>

// The company's letterhead: the composition of its five texts into four padded lines, and the
// drawing of those lines (centred on fixed centre points) and the logo on the first page.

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
