/*
 * Maps document kinds, tax cases and rates to the fixed German phrases that messages and booking
 * texts show; each function is a plain lookup that keeps no state.
 */
#include "journal/umsatzereignisse.h"

namespace umsatz {

QString belegartText(Belegart a) {
    switch (a) {
    case Belegart::Rechnung:
        return QStringLiteral("Rechnung");
    case Belegart::Stornorechnung:
        return QStringLiteral("Stornorechnung");
    case Belegart::Rechnungskorrektur:
        return QStringLiteral("Rechnungskorrektur");
    case Belegart::Neufassung:
        return QStringLiteral("Neufassung");
    }
    // Reached only for a value outside the named enumerators; the caller then gets an empty text.
    return {};
}

QString steuerfallText(Steuerfall f) {
    switch (f) {
    case Steuerfall::Normal:
        return QStringLiteral("steuerpflichtig");
    case Steuerfall::Kleinunternehmer:
        return QStringLiteral("Kleinunternehmer (§ 19 UStG)");
    case Steuerfall::Steuerschuldnerschaft:
        return QStringLiteral("Steuerschuldnerschaft des Leistungsempfängers (§ 13b UStG)");
    case Steuerfall::Innergemeinschaftlich:
        return QStringLiteral("steuerfreie innergemeinschaftliche Lieferung");
    case Steuerfall::Ausfuhr:
        return QStringLiteral("Ausfuhrlieferung");
    }
    return {};
}

QString satzText(Geld satz) {
    QString t = satz.punktTextKurz();
    // Rates are shown with a German decimal comma: "5.5" becomes "5,5 %", while "19" has no point
    // and gives "19 %".
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t + QStringLiteral(" %");
}

} // namespace umsatz
