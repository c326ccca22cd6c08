#include "amounts/betrag.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

/// A number as decimal digits: value = 0.ziffern × 10^punkt, i.e. `punkt` digits stand before the
/// decimal point (punkt may be ≤ 0 or beyond the digits).
struct Dezimal {
    bool negativ = false;
    std::string ziffern;
    int punkt = 0;
};

/// The shortest decimal text that reads back as `wert` (finite values only).
Dezimal kuerzesteDezimal(double wert) {
    char puffer[64];
    const auto [ende, fehler] =
        std::to_chars(puffer, puffer + sizeof puffer, wert, std::chars_format::scientific);
    Dezimal d;
    if (fehler != std::errc() || wert == 0) return d;
    const char* p = puffer;
    if (*p == '-') {
        d.negativ = true;
        ++p;
    }
    while (p < ende && *p != 'e') {
        if (*p != '.') d.ziffern.push_back(*p);
        ++p;
    }
    int exponent = 0;
    if (p < ende) std::from_chars(*(p + 1) == '+' ? p + 2 : p + 1, ende, exponent);
    d.punkt = exponent + 1;
    return d;
}

/// Rounds to `stellen` decimals, halves away from zero, on the decimal digits themselves.
Dezimal gerundet(double wert, int stellen) {
    Dezimal d = kuerzesteDezimal(wert);
    const long long behalten = static_cast<long long>(d.punkt) + stellen;
    if (behalten >= static_cast<long long>(d.ziffern.size())) return d;
    if (behalten < 0) {
        d.ziffern.clear();
        return d;
    }
    const bool aufrunden = d.ziffern[static_cast<std::size_t>(behalten)] >= '5';
    d.ziffern.resize(static_cast<std::size_t>(behalten));
    if (aufrunden) {
        std::size_t i = d.ziffern.size();
        while (i > 0 && d.ziffern[i - 1] == '9') {
            d.ziffern[i - 1] = '0';
            --i;
        }
        if (i == 0) {
            d.ziffern.insert(d.ziffern.begin(), '1');
            ++d.punkt;
        } else {
            ++d.ziffern[i - 1];
        }
    }
    if (d.ziffern.find_first_not_of('0') == std::string::npos) d.ziffern.clear(); // zero carries no sign
    return d;
}

/// Fixed-point text with exactly `stellen` decimals and the given separator.
QString festkommaAllgemein(double wert, int stellen, QChar dezimal) {
    QString aus;
    const Dezimal d = gerundet(wert, stellen);
    if (d.negativ && !d.ziffern.empty()) aus += QLatin1Char('-');
    const auto ziffer = [&d](long long i) {
        return (i >= 0 && i < static_cast<long long>(d.ziffern.size())) ? QLatin1Char(d.ziffern[i])
                                                                        : QLatin1Char('0');
    };
    if (d.ziffern.empty() || d.punkt <= 0)
        aus += QLatin1Char('0');
    else
        for (long long i = 0; i < d.punkt; ++i)
            aus += ziffer(i);
    if (stellen > 0) {
        aus += dezimal;
        for (long long i = d.punkt; i < static_cast<long long>(d.punkt) + stellen; ++i)
            aus += d.ziffern.empty() ? QLatin1Char('0') : ziffer(i);
    }
    return aus;
}

/// The same for the amounts a sheet holds: rounds the shortest fixed-point text in a stack buffer
/// and builds the result in one allocation. Falls back to the general form for large magnitudes.
QString festkomma(double wert, int stellen, QChar dezimal) {
    if (!std::isfinite(wert))
        wert = 0; // no field ever shows "inf"; such values only arise from absurd inputs
    if (std::fabs(wert) >= 1e15 || std::fabs(wert) < 1e-9 || stellen < 1 || stellen > 3)
        return festkommaAllgemein(wert, stellen, dezimal);
    char puffer[48];
    const auto [ende, fehler] =
        std::to_chars(puffer + 1, puffer + sizeof puffer, std::fabs(wert), std::chars_format::fixed);
    if (fehler != std::errc()) return festkommaAllgemein(wert, stellen, dezimal);
    // puffer[0] takes a carry into a new leading digit.
    puffer[0] = '0';
    char* const anfang = puffer + 1;
    char* punkt = std::find(anfang, ende, '.');
    char nachkomma[4] = {'0', '0', '0', '0'};
    bool aufrunden = false;
    if (punkt != ende) {
        const char* z = punkt + 1;
        for (int i = 0; i < stellen && z < ende; ++i, ++z)
            nachkomma[i] = *z;
        aufrunden = z < ende && *z >= '5';
    }
    char* ganzEnde = punkt;
    char* ganzAnfang = anfang;
    if (aufrunden) {
        int i = stellen - 1;
        while (i >= 0 && nachkomma[i] == '9')
            nachkomma[i--] = '0';
        if (i >= 0) {
            ++nachkomma[i];
        } else {
            char* z = ganzEnde;
            while (z > ganzAnfang && *(z - 1) == '9')
                *--z = '0';
            if (z == ganzAnfang) {
                *--ganzAnfang = '1';
            } else {
                ++*(z - 1);
            }
        }
    }
    bool null = true;
    for (const char* z = ganzAnfang; z < ganzEnde && null; ++z)
        null = *z == '0';
    for (int i = 0; i < stellen && null; ++i)
        null = nachkomma[i] == '0';
    QString aus;
    aus.reserve((ganzEnde - ganzAnfang) + stellen + 2);
    if (wert < 0 && !null) aus += QLatin1Char('-'); // a value that rounds to zero carries no sign
    aus += QLatin1StringView(ganzAnfang, ganzEnde - ganzAnfang);
    aus += dezimal;
    aus += QLatin1StringView(nachkomma, stellen);
    return aus;
}

double ausAscii(const std::string& text) {
    double wert = 0;
    const auto [ende, fehler] = std::from_chars(text.data(), text.data() + text.size(), wert);
    (void)ende;
    if (fehler != std::errc() || !std::isfinite(wert)) return 0;
    return wert + 0.0; // no negative zero
}

bool istZiffer(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

/// A double written as the sign-position form: whole numbers as digits, others in their shortest
/// decimal text.
QString zahlMitVorzeichenstelle(double wert) {
    if (std::isfinite(wert) && wert == std::trunc(wert) && std::fabs(wert) < 1e15)
        return mitVorzeichenstelle(static_cast<long long>(wert));
    QString text = QString::number(wert, 'g', QLocale::FloatingPointShortest);
    return wert < 0 ? text : QLatin1Char(' ') + text;
}

} // namespace

double runden(double wert, int stellen) {
    if (!std::isfinite(wert)) return wert;
    const Dezimal d = gerundet(wert, stellen);
    if (d.ziffern.empty()) return 0;
    std::string text = d.negativ ? "-0." : "0.";
    text += d.ziffern;
    text += 'e';
    text += std::to_string(d.punkt);
    double ergebnis = 0;
    std::from_chars(text.data(), text.data() + text.size(), ergebnis);
    return ergebnis;
}

QString zweiStellen(double wert, const Gebietsschema& g) {
    return festkomma(wert, 2, g.dezimal);
}

QString dreiStellen(double wert, const Gebietsschema& g) {
    return festkomma(wert, 3, g.dezimal);
}

QString zweiStellenText(const QString& text, const Gebietsschema& g) {
    const std::optional<double> zahl = gebietsZahl(text, g);
    return zahl ? zweiStellen(*zahl, g) : text;
}

QString dreiStellenText(const QString& text, const Gebietsschema& g) {
    const std::optional<double> zahl = gebietsZahl(text, g);
    return zahl ? dreiStellen(*zahl, g) : text;
}

QString mitVorzeichenstelle(long long zahl) {
    return zahl < 0 ? QString::number(zahl) : QLatin1Char(' ') + QString::number(zahl);
}

double fuehrendeZahl(const QString& text) {
    std::string ascii;
    bool vorzeichenMoeglich = true;
    bool punktGesehen = false;
    bool zifferGesehen = false;
    for (const QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) continue;
        if (vorzeichenMoeglich && (c == QLatin1Char('-') || c == QLatin1Char('+'))) {
            if (c == QLatin1Char('-')) ascii += '-';
            vorzeichenMoeglich = false;
            continue;
        }
        vorzeichenMoeglich = false;
        if (istZiffer(c)) {
            ascii += static_cast<char>(c.unicode());
            zifferGesehen = true;
        } else if (c == QLatin1Char('.') && !punktGesehen) {
            ascii += '.';
            punktGesehen = true;
        } else {
            break;
        }
    }
    if (!zifferGesehen) return 0;
    if (ascii.back() == '.') ascii.pop_back();
    if (ascii[0] == '.' || (ascii[0] == '-' && ascii[1] == '.'))
        ascii.insert(ascii[0] == '-' ? 1 : 0, 1, '0');
    return ausAscii(ascii);
}

namespace {

/// A plain number text: optional "-", 1 to 15 digits, at most one separator after the first digit.
/// The digits are read as one whole number, which a double holds exactly.
struct Schlicht {
    bool gueltig = false;
    bool negativ = false;
    long long ganz = 0;
    qsizetype trenner = -1; // index of the separator, -1 without one
};

Schlicht schlichtLesen(QStringView t, QChar trenner) {
    Schlicht s;
    qsizetype i = 0;
    s.negativ = !t.isEmpty() && t[0] == QLatin1Char('-');
    if (s.negativ) ++i;
    int ziffern = 0;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c >= u'0' && c <= u'9') {
            if (++ziffern > 15) return {};
            s.ganz = s.ganz * 10 + (c - u'0');
        } else if (t[i] == trenner && s.trenner < 0 && ziffern > 0) {
            s.trenner = i;
        } else {
            return {};
        }
    }
    s.gueltig = ziffern > 0;
    return s;
}

double mitVorzeichen(const Schlicht& s, double betrag) {
    return s.negativ ? -betrag + 0.0 : betrag; // no negative zero
}

} // namespace

std::optional<double> gebietsZahl(const QString& text, const Gebietsschema& g) {
    // Fast path for the plain forms the program writes. The digits as a whole number divided by a
    // power of ten round exactly as reading the decimal text does.
    if (const Schlicht s = schlichtLesen(text, g.dezimal); s.gueltig && s.trenner != text.size() - 1) {
        static constexpr double zehner[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const qsizetype nachkomma = s.trenner < 0 ? 0 : text.size() - 1 - s.trenner;
        return mitVorzeichen(s, static_cast<double>(s.ganz) / zehner[nachkomma]);
    }
    const QString t = text.trimmed();
    std::string ascii;
    qsizetype i = 0;
    if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+'))) {
        if (t.at(i) == QLatin1Char('-')) ascii += '-';
        ++i;
    }
    bool dezimalGesehen = false;
    bool zifferGesehen = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (istZiffer(c)) {
            ascii += static_cast<char>(c.unicode());
            zifferGesehen = true;
        } else if (c == g.dezimal && !dezimalGesehen) {
            if (!zifferGesehen) ascii += '0';
            ascii += '.';
            dezimalGesehen = true;
        } else if (c == g.gruppe && !dezimalGesehen) {
            continue;
        } else {
            return std::nullopt;
        }
    }
    if (!zifferGesehen) return std::nullopt;
    if (ascii.back() == '.') ascii.pop_back();
    double wert = 0;
    const auto [ende, fehler] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), wert);
    (void)ende;
    if (fehler != std::errc() || !std::isfinite(wert)) return std::nullopt;
    return wert + 0.0;
}

QString punkt_entfernen(const QString& text) {
    const qsizetype p = text.indexOf(QLatin1Char('.'));
    if (p < 0) return text;
    return text.left(p) + text.mid(p + 1) + QStringLiteral("00");
}

QString betrag_normieren(const QString& text, const QString& land) {
    QString t = land == QStringLiteral("Schweiz") ? text : punkt_entfernen(text);
    t.remove(QLatin1Char('\''));
    if (t.isEmpty()) return t;
    const qsizetype p = t.indexOf(QLatin1Char(','));
    if (p < 0) return t;
    // The last two characters of the whole text, not the two after the comma: exact for the
    // two-decimal texts the sheet passes.
    return zahlMitVorzeichenstelle(fuehrendeZahl(t.left(p) + t.right(2)));
}

double normierterBetrag(const QString& text, const QString& land) {
    // Fast path for "", "-?digits" and "-?digits,dd", which every country treats alike: the digits
    // (those after the comma included) as a whole number.
    if (text.isEmpty()) return 0;
    if (const Schlicht s = schlichtLesen(text, QLatin1Char(','));
        s.gueltig && (s.trenner < 0 || s.trenner == text.size() - 3))
        return mitVorzeichen(s, static_cast<double>(s.ganz));
    return fuehrendeZahl(betrag_normieren(text, land));
}

QString land_ermitteln() {
    return gebietAusSystem().land;
}
