#pragma once

#include "amounts/gebiet.h"

#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <limits>
#include <optional>

/// An exact decimal amount: a signed 64-bit count of ten-thousandths. Quantity × price of two
/// two-decimal values is exact; products and shares are worked out in 128 bits and rounded once,
/// halves away from zero. A result the type cannot hold (beyond ±922 337 203 685 477) is not
/// wrapped: it is *ungültig*, and every operation on an invalid value stays invalid, so a chain of
/// sums is checked once at its end.
class Geld {
public:
    static constexpr int Stellen = 4;
    static constexpr qint64 Skala = 10000;

    constexpr Geld() = default;
    /// From ten-thousandths.
    static constexpr Geld ausRoh(qint64 zehntausendstel) { return Geld(zehntausendstel); }
    static Geld ausCent(qint64 cent);
    static Geld ausGanz(qint64 einheiten);
    static constexpr Geld ungueltig() { return Geld(Ungueltig); }

    constexpr bool gueltig() const { return m_roh != Ungueltig; }
    constexpr qint64 roh() const { return m_roh; }
    constexpr bool istNull() const { return m_roh == 0; }
    constexpr bool negativ() const { return gueltig() && m_roh < 0; }

    /// Locale reading: the whole text as a number in the locale's conventions (surrounding white
    /// space, a sign, group separators before the decimal separator, at most one decimal
    /// separator). nullopt for anything else and for "". A number too large to hold gives an invalid
    /// value. The number as written is rounded once at `stellen` decimals (0..4), so "2,67499" read
    /// with two decimals is 2,67 and not 2,675 rounded again.
    static std::optional<Geld> ausGebietsText(QStringView text, const Gebietsschema& g,
                                              int stellen = Stellen);
    /// Leading-number reading: never fails. Blanks, tabs and line feeds are skipped wherever they
    /// stand; an optional sign, digits, optionally a point and more digits; stops at any other
    /// character; no digits give 0. Too large: invalid. The number read counts units of
    /// 10^-`teilerStellen` (0..4; 2 for a count of hundredths), rounded at the fourth decimal.
    static Geld ausFuehrenderZahl(QStringView text, int teilerStellen = 0);
    /// A plain decimal with a point ("-12.5", "1234.5678"), as machine-readable formats write it.
    static std::optional<Geld> ausPunktText(QStringView text);

    Geld operator-() const;
    Geld operator+(Geld b) const;
    Geld operator-(Geld b) const;
    Geld& operator+=(Geld b) { return *this = *this + b; }
    Geld& operator-=(Geld b) { return *this = *this - b; }
    /// this × b, rounded at the fourth decimal.
    Geld mal(Geld b) const;
    /// this × zaehler ÷ nenner, worked out exactly and rounded once at `stellen` decimals (0..4);
    /// invalid when nenner is 0. rate ÷ (100 + rate) × total is `total.anteil(rate, 100 + rate, 3)`.
    Geld anteil(Geld zaehler, Geld nenner, int stellen = Stellen) const;
    /// Rounded at `stellen` decimals (0..4), halves away from zero.
    Geld gerundet(int stellen) const;

    /// Exactly `stellen` decimals (0..4) after rounding, the locale's decimal separator, no grouping,
    /// "-" only for a value that is not zero once rounded ("12,50", "-3,193", "0,00"). "" when invalid.
    QString text(int stellen, const Gebietsschema& g) const;
    /// The same with a point ("1234.50"), for machine-readable formats.
    QString punktText(int stellen) const;
    /// With a point and as few decimals as the value needs, at least `mindestens` ("12.5", "0.3333").
    QString punktTextKurz(int mindestens = 0) const;
    /// Whole cents, rounded (the value must be valid).
    qint64 cent() const { return gerundet(2).m_roh / 100; }

    friend constexpr bool operator==(Geld a, Geld b) = default;
    friend constexpr std::strong_ordering operator<=>(Geld a, Geld b) { return a.m_roh <=> b.m_roh; }

private:
    static constexpr qint64 Ungueltig = std::numeric_limits<qint64>::min();
    constexpr explicit Geld(qint64 roh) : m_roh(roh) {}
    qint64 m_roh = 0;
};

/// German message for a value beyond what the sheet can hold.
QString geldZuGrossText();
