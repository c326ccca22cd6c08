#include "amounts/betrag.h"

#include "amounts/fuehrendezahl.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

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

/// The digits the leading-number reading takes, without leading zeros before and trailing zeros
/// after the point.
struct FuehrendeZiffern {
    bool negativ = false;
    std::string ganz;
    std::string bruch;

    explicit FuehrendeZiffern(QStringView text) {
        negativ = fuehrendeZahlLesen(text, [this](int z, bool nachkomma) {
            if (nachkomma)
                bruch += static_cast<char>('0' + z);
            else if (z != 0 || !ganz.empty())
                ganz += static_cast<char>('0' + z);
        });
        while (!bruch.empty() && bruch.back() == '0')
            bruch.pop_back();
    }
    bool null() const { return ganz.empty() && bruch.empty(); }
};

/// The leading-number reading written with a sign position and every digit it read (" 1250",
/// "-350", " 12.3", " 0"): never an exponent and never a rounded digit, however long the number.
QString fuehrendeZahlMitVorzeichenstelle(QStringView text) {
    const FuehrendeZiffern z(text);
    if (z.null()) return QStringLiteral(" 0"); // zero carries no sign
    std::string aus = z.negativ ? "-" : " ";
    aus += z.ganz.empty() ? "0" : z.ganz;
    if (!z.bruch.empty()) aus += '.' + z.bruch;
    return QString::fromLatin1(aus);
}

} // namespace

QString zweiStellen(Geld wert, const Gebietsschema& g) {
    return wert.text(2, g);
}

QString dreiStellen(Geld wert, const Gebietsschema& g) {
    return wert.text(3, g);
}

namespace {

/// A typed or stored number rounded once, as written, at `stellen` decimals, halves away from zero,
/// with every digit it has: also a number too large to compute with keeps its value (the sheet
/// then refuses it). Texts that are no number in the locale come back unchanged.
QString stellenText(const QString& text, int stellen, const Gebietsschema& g) {
    const QStringView t = QStringView(text).trimmed();
    qsizetype i = 0;
    const bool negativ = i < t.size() && t[i] == QLatin1Char('-');
    if (i < t.size() && (negativ || t[i] == QLatin1Char('+'))) ++i;
    std::string ziffern; // the digits before the separator, then the kept decimals
    qsizetype nachkomma = -1;
    bool aufrunden = false;
    bool zifferGesehen = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (istZiffer(c)) {
            zifferGesehen = true;
            if (nachkomma < 0 || nachkomma < stellen)
                ziffern += static_cast<char>(c.unicode());
            else if (nachkomma == stellen)
                aufrunden = c >= QLatin1Char('5');
            if (nachkomma >= 0) ++nachkomma;
        } else if (c == g.dezimal && nachkomma < 0) {
            nachkomma = 0;
        } else if (c == g.gruppe && nachkomma < 0) {
            continue;
        } else {
            return text;
        }
    }
    if (!zifferGesehen) return text;
    for (qsizetype k = std::max<qsizetype>(nachkomma, 0); k < stellen; ++k)
        ziffern += '0';
    if (aufrunden) {
        std::size_t k = ziffern.size();
        while (k > 0 && ziffern[k - 1] == '9')
            ziffern[--k] = '0';
        if (k == 0)
            ziffern.insert(ziffern.begin(), '1');
        else
            ++ziffern[k - 1];
    }
    const std::size_t ganzEnde = ziffern.size() - static_cast<std::size_t>(stellen);
    const std::size_t erste = std::min(ziffern.find_first_not_of('0'), ganzEnde);
    const bool null = ziffern.find_first_not_of('0') == std::string::npos;
    QString aus;
    if (negativ && !null) aus += QLatin1Char('-'); // a value that rounds to zero carries no sign
    aus += erste == ganzEnde ? QStringLiteral("0")
                             : QString::fromLatin1(ziffern.substr(erste, ganzEnde - erste));
    if (stellen > 0) aus += g.dezimal + QString::fromLatin1(ziffern.substr(ganzEnde));
    return aus;
}

} // namespace

QString zweiStellenText(const QString& text, const Gebietsschema& g) {
    return stellenText(text, 2, g);
}

QString dreiStellenText(const QString& text, const Gebietsschema& g) {
    return stellenText(text, 3, g);
}

QString mitVorzeichenstelle(long long zahl) {
    return zahl < 0 ? QString::number(zahl) : QLatin1Char(' ') + QString::number(zahl);
}

double fuehrendeZahl(const QString& text) {
    const FuehrendeZiffern z(text);
    if (z.null()) return 0;
    std::string ascii = z.negativ ? "-" : "";
    ascii += z.ganz.empty() ? "0" : z.ganz;
    if (!z.bruch.empty()) ascii += '.' + z.bruch;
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
    return fuehrendeZahlMitVorzeichenstelle(QString(t.left(p) + t.right(2)));
}

QString land_ermitteln() {
    return gebietAusSystem().land;
}
