#pragma once

#include <QChar>
#include <QStringView>

/// The grammar of the leading-number reading, for its readers (exact, as double, as digit text):
/// blanks, tabs and line feeds are skipped wherever they stand; an optional sign first, then
/// digits, at most one point and more digits; reading stops at any other character. Each digit
/// goes to `ziffer(wert, nachkomma)`; the result says whether the sign was a minus.
template <class Ziffer> bool fuehrendeZahlLesen(QStringView text, Ziffer&& ziffer) {
    bool vorzeichenMoeglich = true;
    bool negativ = false;
    bool punkt = false;
    for (const QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) continue;
        if (vorzeichenMoeglich && (c == QLatin1Char('-') || c == QLatin1Char('+'))) {
            negativ = c == QLatin1Char('-');
            vorzeichenMoeglich = false;
            continue;
        }
        vorzeichenMoeglich = false;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ziffer(c.unicode() - u'0', punkt);
        else if (c == QLatin1Char('.') && !punkt)
            punkt = true;
        else
            break;
    }
    return negativ;
}
