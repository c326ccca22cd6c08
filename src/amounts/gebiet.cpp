#include "amounts/gebiet.h"

#include <QLocale>

Gebietsschema Gebietsschema::deutschland() { return {}; }

Gebietsschema Gebietsschema::schweiz() {
    return {QLatin1Char('.'), QLatin1Char('\''), QStringLiteral("Schweiz")};
}

Gebietsschema Gebietsschema::oesterreich() {
    // Austria groups with a non-breaking space in current locale data; the decimal comma is what matters.
    return {QLatin1Char(','), QChar(0x00A0), QStringLiteral("Österreich")};
}

Gebietsschema gebietAus(const QLocale& system) {
    const QLocale::Territory land = system.territory();
    if (land == QLocale::AnyTerritory || system.language() == QLocale::C)
        return Gebietsschema::deutschland();
    if (land == QLocale::Switzerland)
        return Gebietsschema::schweiz();
    const QLocale deutsch(QLocale::German, land);
    // A territory without German conventions falls back to German of Germany; so do point-decimal ones.
    if (deutsch.territory() != land || deutsch.decimalPoint() != QStringLiteral(","))
        return Gebietsschema::deutschland();
    Gebietsschema g;
    g.dezimal = deutsch.decimalPoint().at(0);
    const QString gruppe = deutsch.groupSeparator();
    g.gruppe = gruppe.isEmpty() ? QLatin1Char('.') : gruppe.at(0);
    g.land = deutsch.nativeTerritoryName();
    return g;
}

Gebietsschema gebietAusSystem() { return gebietAus(QLocale::system()); }
