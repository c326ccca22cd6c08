#pragma once

#include <QChar>
#include <QString>

class QLocale;

/// The number conventions all amount texts are written and read in. Logic takes it as an argument,
/// so tests pin it; the program passes the one chosen from the system by `gebietAusSystem`.
struct Gebietsschema {
    QChar dezimal = QLatin1Char(',');
    QChar gruppe = QLatin1Char('.');
    /// Country name in German as the program compares it ("Schweiz" switches to decimal point).
    QString land = QStringLiteral("Deutschland");

    static Gebietsschema deutschland();
    static Gebietsschema schweiz();
    static Gebietsschema oesterreich();

    bool istSchweiz() const { return land == QStringLiteral("Schweiz"); }
    bool operator==(const Gebietsschema&) const = default;
};

/// The German-language conventions of the system locale's territory; Germany's where that territory
/// has none, has no decimal comma (Switzerland excepted), or the locale names no country (C, POSIX).
Gebietsschema gebietAusSystem();
/// The same choice for a given locale (tests).
Gebietsschema gebietAus(const QLocale& system);
