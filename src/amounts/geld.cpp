#include "amounts/geld.h"

namespace {

__extension__ typedef __int128 Gross;
__extension__ typedef unsigned __int128 GrossOhne;

constexpr qint64 Zehner[] = {1, 10, 100, 1000, 10000};
constexpr qint64 Hoechstwert = std::numeric_limits<qint64>::max();

Geld ausGross(Gross wert) {
    if (wert > Hoechstwert || wert < -Hoechstwert) return Geld::ungueltig();
    return Geld::ausRoh(static_cast<qint64>(wert));
}

/// z ÷ n rounded to a whole number, halves away from zero (n ≠ 0, |n| > 0).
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

/// Collects decimal digits into ten-thousandths: digits before the point scale up, the fifth
/// decimal decides the rounding, later ones are looked at no more.
struct Ziffernsammler {
    Gross wert = 0;
    int nachkomma = 0;
    bool aufrunden = false;
    bool zuGross = false;
    bool ziffern = false;

    void ganz(int z) {
        ziffern = true;
        if (zuGross) return;
        wert = wert * 10 + z;
        if (wert > static_cast<Gross>(Hoechstwert) * 10) zuGross = true; // far beyond; stop growing
    }
    void bruch(int z) {
        ziffern = true;
        if (nachkomma < Geld::Stellen) {
            if (!zuGross) wert = wert * 10 + z;
        } else if (nachkomma == Geld::Stellen) {
            aufrunden = z >= 5;
        }
        ++nachkomma;
    }
    Geld ergebnis(bool negativ) const {
        if (zuGross) return Geld::ungueltig();
        Gross w = wert;
        for (int i = nachkomma; i < Geld::Stellen; ++i)
            w *= 10;
        if (aufrunden) ++w;
        return ausGross(negativ ? -w : w);
    }
};

bool istZiffer(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

Geld Geld::ausCent(qint64 cent) {
    return ausGross(static_cast<Gross>(cent) * 100);
}

Geld Geld::ausGanz(qint64 einheiten) {
    return ausGross(static_cast<Gross>(einheiten) * Skala);
}

std::optional<Geld> Geld::ausGebietsText(QStringView text, const Gebietsschema& g) {
    const QStringView t = text.trimmed();
    qsizetype i = 0;
    bool negativ = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        negativ = t[i] == QLatin1Char('-');
        ++i;
    }
    Ziffernsammler s;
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

Geld Geld::ausFuehrenderZahl(QStringView text) {
    bool vorzeichenMoeglich = true;
    bool negativ = false;
    bool punkt = false;
    Ziffernsammler s;
    for (const QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) continue;
        if (vorzeichenMoeglich && (c == QLatin1Char('-') || c == QLatin1Char('+'))) {
            negativ = c == QLatin1Char('-');
            vorzeichenMoeglich = false;
            continue;
        }
        vorzeichenMoeglich = false;
        if (istZiffer(c)) {
            const int z = c.unicode() - u'0';
            punkt ? s.bruch(z) : s.ganz(z);
        } else if (c == QLatin1Char('.') && !punkt) {
            punkt = true;
        } else {
            break;
        }
    }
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
    return ausGross(static_cast<Gross>(m_roh) + b.m_roh);
}

Geld Geld::operator-(Geld b) const {
    if (!gueltig() || !b.gueltig()) return ungueltig();
    return ausGross(static_cast<Gross>(m_roh) - b.m_roh);
}

Geld Geld::mal(Geld b) const {
    if (!gueltig() || !b.gueltig()) return ungueltig();
    return ausGross(teilenGerundet(static_cast<Gross>(m_roh) * b.m_roh, Skala));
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
    return ausGross(teilenGerundet(m_roh, einheit) * einheit);
}

namespace {

QString festkomma(Geld wert, int stellen, QChar dezimal) {
    if (!wert.gueltig()) return {};
    if (stellen < 0) stellen = 0;
    if (stellen > Geld::Stellen) stellen = Geld::Stellen;
    const qint64 roh = wert.gerundet(stellen).roh();
    const quint64 betrag = roh < 0 ? static_cast<quint64>(-(roh + 1)) + 1 : static_cast<quint64>(roh);
    const quint64 einheit = static_cast<quint64>(Zehner[Geld::Stellen - stellen]);
    const quint64 skaliert = betrag / einheit; // value in units of 10^-stellen
    const quint64 teiler = static_cast<quint64>(Zehner[stellen]);
    QString aus;
    aus.reserve(24);
    if (roh < 0) aus += QLatin1Char('-');
    aus += QString::number(skaliert / teiler);
    if (stellen > 0) {
        aus += dezimal;
        aus += QString::number(skaliert % teiler).rightJustified(stellen, QLatin1Char('0'));
    }
    return aus;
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
