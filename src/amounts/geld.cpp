#include "amounts/geld.h"

#include "amounts/fuehrendezahl.h"
#include "amounts/gross.h"

Gross teilenGerundet(Gross z, Gross n) {
    const bool negativ = (z < 0) != (n < 0);
    const GrossOhne az = z < 0 ? static_cast<GrossOhne>(-(z + 1)) + 1 : static_cast<GrossOhne>(z);
    const GrossOhne an = n < 0 ? static_cast<GrossOhne>(-(n + 1)) + 1 : static_cast<GrossOhne>(n);
    GrossOhne q = az / an;
    const GrossOhne r = az % an;
    if (r >= an - r) ++q; // r ≥ an / 2 without overflow
    const Gross g = static_cast<Gross>(q);
    return negativ ? -g : g;
}

Gross zehnHoch(int n) {
    Gross z = 1;
    for (int i = 0; i < n; ++i)
        z *= 10;
    return z;
}

Geld geldAusGross(Gross roh) {
    constexpr qint64 hoechstwert = std::numeric_limits<qint64>::max();
    if (roh > hoechstwert || roh < -hoechstwert) return Geld::ungueltig();
    return Geld::ausRoh(static_cast<qint64>(roh));
}

namespace {

constexpr qint64 Zehner[] = {1, 10, 100, 1000, 10000};
constexpr qint64 Hoechstwert = std::numeric_limits<qint64>::max();

/// Collects decimal digits of a number and rounds it once: `behalten` decimals of the number read
/// are kept, the next one decides the rounding (halves away from zero need no later digit), and
/// the kept value is scaled by `faktor` into ten-thousandths.
struct Ziffernsammler {
    int behalten = Geld::Stellen;
    Gross faktor = 1;
    Gross wert = 0;
    int nachkomma = 0;
    bool aufrunden = false;
    bool zuGross = false;
    bool ziffern = false;

    /// The number read rounded at `stellen` decimals of the amount, the number counting units of
    /// 10^-teilerStellen (both 0..4, stellen ≥ teilerStellen).
    Ziffernsammler(int stellen, int teilerStellen)
        : behalten(stellen - teilerStellen), faktor(Zehner[Geld::Stellen - stellen]) {}

    void ganz(int z) {
        ziffern = true;
        if (zuGross) return;
        wert = wert * 10 + z;
        if (wert > static_cast<Gross>(Hoechstwert) * 10) zuGross = true; // far beyond; stop growing
    }
    void bruch(int z) {
        ziffern = true;
        if (nachkomma < behalten) {
            if (!zuGross) wert = wert * 10 + z;
        } else if (nachkomma == behalten) {
            aufrunden = z >= 5;
        }
        ++nachkomma;
    }
    Geld ergebnis(bool negativ) const {
        if (zuGross) return Geld::ungueltig();
        Gross w = wert;
        for (int i = nachkomma; i < behalten; ++i)
            w *= 10;
        if (aufrunden) ++w;
        w *= faktor;
        return geldAusGross(negativ ? -w : w);
    }
};

int stellenIn(int stellen) {
    return stellen < 0 ? 0 : stellen > Geld::Stellen ? Geld::Stellen : stellen;
}

bool istZiffer(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

Geld Geld::ausCent(qint64 cent) {
    return geldAusGross(static_cast<Gross>(cent) * 100);
}

Geld Geld::ausGanz(qint64 einheiten) {
    return geldAusGross(static_cast<Gross>(einheiten) * Skala);
}

std::optional<Geld> Geld::ausGebietsText(QStringView text, const Gebietsschema& g, int stellen) {
    const QStringView t = text.trimmed();
    qsizetype i = 0;
    bool negativ = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        negativ = t[i] == QLatin1Char('-');
        ++i;
    }
    Ziffernsammler s(stellenIn(stellen), 0);
    bool dezimal = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (istZiffer(c)) {
            const int z = c.unicode() - u'0';
            dezimal ? s.bruch(z) : s.ganz(z);
        } else if (c == g.dezimal && !dezimal) {
            dezimal = true;
        } else if (c == g.gruppe && !dezimal) {
            continue;
        } else {
            return std::nullopt;
        }
    }
    if (!s.ziffern) return std::nullopt;
    return s.ergebnis(negativ);
}

Geld Geld::ausFuehrenderZahl(QStringView text, int teilerStellen) {
    Ziffernsammler s(Stellen, stellenIn(teilerStellen));
    const bool negativ =
        fuehrendeZahlLesen(text, [&s](int z, bool nachkomma) { nachkomma ? s.bruch(z) : s.ganz(z); });
    if (!s.ziffern) return Geld();
    return s.ergebnis(negativ);
}

std::optional<Geld> Geld::ausPunktText(QStringView text) {
    Gebietsschema punkt;
    punkt.dezimal = QLatin1Char('.');
    punkt.gruppe = QChar(0xFFFF); // no grouping
    return ausGebietsText(text, punkt);
}

Geld Geld::operator-() const {
    if (!gueltig()) return *this;
    return Geld(-m_roh);
}

Geld Geld::operator+(Geld b) const {
    if (!gueltig() || !b.gueltig()) return ungueltig();
    return geldAusGross(static_cast<Gross>(m_roh) + b.m_roh);
}

Geld Geld::operator-(Geld b) const {
    if (!gueltig() || !b.gueltig()) return ungueltig();
    return geldAusGross(static_cast<Gross>(m_roh) - b.m_roh);
}

Geld Geld::mal(Geld b) const {
    if (!gueltig() || !b.gueltig()) return ungueltig();
    return geldAusGross(teilenGerundet(static_cast<Gross>(m_roh) * b.m_roh, Skala));
}

Geld Geld::anteil(Geld zaehler, Geld nenner, int stellen) const {
    if (!gueltig() || !zaehler.gueltig() || !nenner.gueltig() || nenner.m_roh == 0) return ungueltig();
    if (stellen < 0 || stellen > Stellen) stellen = Stellen;
    // this × zaehler ÷ nenner in ten-thousandths; the product of two 64-bit values fits 127 bits.
    const Gross produkt = static_cast<Gross>(m_roh) * zaehler.m_roh;
    const Gross einheit = Zehner[Stellen - stellen];
    // Rounded at `stellen` decimals: (produkt ÷ (nenner × einheit)) in units of 10^-stellen.
    const Gross n = static_cast<Gross>(nenner.m_roh) * einheit;
    const Gross q = teilenGerundet(produkt, n);
    if (q > Hoechstwert / einheit || q < -Hoechstwert / einheit) return ungueltig();
    return Geld(static_cast<qint64>(q * einheit));
}

Geld Geld::gerundet(int stellen) const {
    if (!gueltig()) return *this;
    if (stellen >= Stellen) return *this;
    if (stellen < 0) stellen = 0;
    const Gross einheit = Zehner[Stellen - stellen];
    return geldAusGross(teilenGerundet(m_roh, einheit) * einheit);
}

namespace {

QString festkomma(Geld wert, int stellen, QChar dezimal) {
    if (!wert.gueltig()) return {};
    stellen = stellenIn(stellen);
    const qint64 roh = wert.gerundet(stellen).roh();
    if (roh == std::numeric_limits<qint64>::min()) return {}; // rounding went past the largest value
    quint64 rest = roh < 0 ? static_cast<quint64>(-(roh + 1)) + 1 : static_cast<quint64>(roh);
    rest /= static_cast<quint64>(Zehner[Geld::Stellen - stellen]); // in units of 10^-stellen
    // Written from the right into one buffer: amounts are formatted for every cell of a sheet.
    char16_t puffer[32];
    char16_t* const ende = puffer + sizeof puffer / sizeof *puffer;
    char16_t* p = ende;
    for (int i = 0; i < stellen; ++i, rest /= 10)
        *--p = static_cast<char16_t>(u'0' + rest % 10);
    if (stellen > 0) *--p = dezimal.unicode();
    do {
        *--p = static_cast<char16_t>(u'0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (roh < 0) *--p = u'-';
    return QString(reinterpret_cast<const QChar*>(p), ende - p);
}

} // namespace

QString Geld::text(int stellen, const Gebietsschema& g) const {
    return festkomma(*this, stellen, g.dezimal);
}

QString Geld::punktText(int stellen) const {
    return festkomma(*this, stellen, QLatin1Char('.'));
}

QString Geld::punktTextKurz(int mindestens) const {
    if (!gueltig()) return {};
    int stellen = Stellen;
    while (stellen > mindestens && m_roh % Zehner[Stellen - stellen + 1] == 0)
        --stellen;
    return punktText(stellen);
}

QString geldZuGrossText() {
    return QStringLiteral("Der Betrag ist zu groß: Kontorix rechnet mit Beträgen bis 900 Billionen.");
}
