/*
 * Composes the company letterhead and draws it. briefkopf_setzen pads four texts with blanks
 * according to their shifts and picks the company-name font, falling back to the stored defaults
 * where the given values are unusable. briefkopfZeichnen then sets each line's font and top from
 * the linien table, centres the line on briefkopfMitte and places the logo between the second and
 * third lines. Because centring measures the blanks too, leading blanks push the visible text to
 * the right, which is how a shift takes effect.
 */
#include "printing/briefkopf.h"

#include "amounts/betrag.h"
#include "settings/einstellungstabelle.h"

#include <cmath>

namespace {
// Example: 2.5 gives 2 blanks, 3.5 gives 4, and −1 gives none.
QString blanks(double anzahl) {
    // Counts are rounded halves to even; a negative count yields nothing.
    const double n = std::nearbyint(anzahl);
    return n > 0 ? QString(static_cast<qsizetype>(n), QLatin1Char(' ')) : QString();
}

struct Linie {
    double oben;
    double referenzbreite;
};
// For each line, the top and a reference width from which briefkopfMitte takes the centre.
constexpr Linie linien[4] = {{500, 11820}, {1300, 10020}, {1800, 10290}, {2200, 10215}};
} // namespace

// Example: shift "3" puts three blanks before the trimmed name and "-2" two blanks after it; a
// text that is no number leaves the name just trimmed.
QString firmennameNachLaden(const QString& firmenname, const QString& combo4_0, const Gebietsschema& g) {
    QString t = firmenname.trimmed();
    const double n = gebietsZahl(combo4_0, g).value_or(0.0);
    if (n > 0)
        t = blanks(n) + t;
    else if (n < 0)
        t += blanks(-n);
    return t;
}

Schrift briefkopfschrift(int zeile) {
    switch (zeile) {
    case 1:
        return {QStringLiteral("Arial Narrow"), 18.0};
    case 2:
        return {QStringLiteral("MS Sans Serif"), 12.0};
    case 3:
        return {QStringLiteral("Arial"), 12.0};
    default:
        return {QStringLiteral("Arial"), 20.0};
    }
}

Briefkopf briefkopf_setzen(const Briefkopftexte& gehalten, const std::array<QString, 4>& verschiebung,
                           const QString& schriftart, const QString& groesse) {
    Briefkopf b;
    const QString name = schriftart.trimmed();
    b.firmenschrift.name = name.isEmpty() ? einstellung(Schluessel::Schriftart).vorgabe : name;
    const double punkte = fuehrendeZahl(groesse);
    // Only sizes above 0 and up to 500 points are taken; otherwise the leading number of the
    // stored default applies.
    b.firmenschrift.groesse =
        punkte > 0 && punkte <= 500 ? punkte : fuehrendeZahl(einstellung(Schluessel::Groesse).vorgabe);

    const QString hinten(9, QLatin1Char(' '));
    b.zeile[0] = blanks(fuehrendeZahl(verschiebung[0]) + 12) + gehalten.firmenname + hinten;
    b.zeile[1] = blanks(2 * fuehrendeZahl(verschiebung[1]) + 12) + gehalten.zeile2 + hinten;
    b.zeile[2] = blanks(2 * fuehrendeZahl(verschiebung[2]) + 12) + gehalten.anschrift + hinten;
    b.zeile[3] = blanks(2 * fuehrendeZahl(verschiebung[3]) + 12) + gehalten.kontakt + hinten;
    return b;
}

void zentriert_drucken(Seite& s, const QString& text, double c) {
    // The blanks belong to the width, so leading blanks move the visible text to the right.
    s.setX(c - s.textbreite(text) / 2);
    s.zeile(text);
}

void pic(Seite& s, const QString& text) {
    s.text(text);
}

void pic_center(Seite& s, const QString& text, double c) {
    const double x = s.x();
    s.setX(c - s.textbreite(text) / 2);
    s.text(text);
    s.setX(x);
}

double briefkopfMitte(int zeile, int m, double d) {
    if (zeile == 0) return linien[0].referenzbreite / d + 50.0 * m;
    return linien[zeile].referenzbreite / 2 + 100.0 * m;
}

void briefkopfZeichnen(Seite& s, const Briefkopf& b, int m, double d, const Logo& logo, Zeichenart art) {
    auto linie = [&](int i) {
        s.setSchrift(i == 0 ? Schrift{b.firmenschrift.name, b.firmenschrift.groesse} : briefkopfschrift(i));
        s.setY(linien[i].oben);
        if (art == Zeichenart::Druck)
            zentriert_drucken(s, b.zeile[i], briefkopfMitte(i, m, d));
        else
            pic_center(s, b.zeile[i], briefkopfMitte(i, m, d));
    };
    linie(0);
    linie(1);
    if (logo.anzeigen) {
        // On the printer an empty line is printed before the logo; the logo itself is placed at
        // its own left and top.
        if (art == Zeichenart::Druck) s.zeile(QString());
        s.bild(logo.bild, logo.links, logo.oben);
    }
    linie(2);
    linie(3);
}
