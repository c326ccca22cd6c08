/*
 * Checks codes against fixed code lists and turns common codes into German display names. For
 * checking, enthaelt splits each list's blank-separated string from codeliste::codes into a QSet
 * on its first call, indexed by the Liste value. It then normalises a code before testing
 * membership. Each name function keeps its own static table and goes through nachschlagen, which
 * trims the code and returns a caller-given fallback when the code is unknown. All tables are
 * const once built.
 */
#include "einvoice/codes.h"

#include "einvoice/codelisten.h"

#include <QHash>
#include <QSet>
#include <array>

namespace codeliste {

namespace {

// Assumes Steuerdatum is the last enumerator of Liste and that the values run from 0 without gaps;
// an enumerator added after it would index past the array.
constexpr int AnzahlListen = static_cast<int>(Liste::Steuerdatum) + 1;

// Each list string is split at blanks with empty parts skipped, so leading and trailing blanks in
// strings like " 380 381 " add no empty code.
std::array<QSet<QString>, AnzahlListen> mengen() {
    std::array<QSet<QString>, AnzahlListen> m;
    for (int i = 0; i < AnzahlListen; ++i)
        for (const QString& c :
             QString::fromLatin1(codes(static_cast<Liste>(i))).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            m[static_cast<std::size_t>(i)].insert(c);
    return m;
}

} // namespace

bool enthaelt(Liste liste, const QString& code) {
    // Built on first use and kept for the rest of the run; C++ initialises a local static once,
    // even when first calls run concurrently.
    static const std::array<QSet<QString>, AnzahlListen> m = mengen();
    QString c = code.trimmed();
    // The sets were split at blanks, so no entry can hold an inner blank. " 380 " is checked as
    // 380, while "380 381" returns false at once.
    if (c.isEmpty() || c.contains(QLatin1Char(' '))) return false;
    // VATEX codes are upper-cased and MIME codes lower-cased before lookup. The stored entries of
    // these two lists must therefore be in that case for the comparison to ignore case. All other
    // lists compare exactly.
    if (liste == Liste::Befreiungsgrund) c = c.toUpper();
    if (liste == Liste::Mime) c = c.toLower();
    return m[static_cast<std::size_t>(liste)].contains(c);
}

} // namespace codeliste

namespace {

// The code is trimmed before lookup; the fallback is supplied by each caller and differs per
// function.
QString nachschlagen(const QHash<QString, QString>& namen, const QString& code, const QString& sonst) {
    const auto it = namen.constFind(code.trimmed());
    return it != namen.constEnd() ? *it : sonst;
}

} // namespace

QString rechnungsartName(const QString& code) {
    static const QHash<QString, QString> namen{
        {QStringLiteral("380"), QStringLiteral("Rechnung")},
        {QStringLiteral("381"), QStringLiteral("Gutschrift")},
        {QStringLiteral("384"), QStringLiteral("Rechnungskorrektur")},
        {QStringLiteral("389"), QStringLiteral("Selbst ausgestellte Rechnung")},
        {QStringLiteral("326"), QStringLiteral("Teilrechnung")},
        {QStringLiteral("383"), QStringLiteral("Belastungsanzeige")},
        {QStringLiteral("386"), QStringLiteral("Vorauszahlungsrechnung")},
        {QStringLiteral("261"), QStringLiteral("Selbst ausgestellte Gutschrift")},
        {QStringLiteral("262"), QStringLiteral("Sammelgutschrift")},
        {QStringLiteral("393"), QStringLiteral("Factoring-Rechnung")},
        {QStringLiteral("396"), QStringLiteral("Factoring-Gutschrift")},
        {QStringLiteral("751"), QStringLiteral("Rechnungsinformation für Buchungszwecke")},
        {QStringLiteral("875"), QStringLiteral("Abschlagsrechnung (Bauleistung)")},
        {QStringLiteral("876"), QStringLiteral("Teilschlussrechnung (Bauleistung)")},
        {QStringLiteral("877"), QStringLiteral("Schlussrechnung (Bauleistung)")},
    };
    // An unknown code gives "Rechnungsart" plus the trimmed code; for example " 999 " gives
    // Rechnungsart 999.
    return nachschlagen(namen, code, QStringLiteral("Rechnungsart ") + code.trimmed());
}

// Membership is tested on the trimmed code only; any code outside this set, such as 380 or 384, is
// not a credit note type.
bool istGutschriftArt(const QString& code) {
    static const QSet<QString> arten{QStringLiteral("81"),  QStringLiteral("83"),  QStringLiteral("261"),
                                     QStringLiteral("262"), QStringLiteral("296"), QStringLiteral("308"),
                                     QStringLiteral("381"), QStringLiteral("396"), QStringLiteral("420"),
                                     QStringLiteral("458"), QStringLiteral("532")};
    return arten.contains(code.trimmed());
}

QString steuerkategorieName(const QString& code) {
    static const QHash<QString, QString> namen{
        {QStringLiteral("S"), QStringLiteral("Umsatzsteuerpflichtig")},
        {QStringLiteral("Z"), QStringLiteral("Nullsatz")},
        {QStringLiteral("E"), QStringLiteral("Steuerbefreit")},
        {QStringLiteral("AE"), QStringLiteral("Steuerschuldnerschaft des Leistungsempfängers")},
        {QStringLiteral("K"), QStringLiteral("Innergemeinschaftliche Lieferung")},
        {QStringLiteral("G"), QStringLiteral("Ausfuhr in ein Drittland")},
        {QStringLiteral("O"), QStringLiteral("Nicht steuerbar")},
        {QStringLiteral("L"), QStringLiteral("IGIC (Kanarische Inseln)")},
        {QStringLiteral("M"), QStringLiteral("IPSI (Ceuta und Melilla)")},
        {QStringLiteral("B"), QStringLiteral("Geteilte Zahlung (Italien)")},
    };
    // An unknown category falls back to the trimmed code itself, with no prefix.
    return nachschlagen(namen, code, code.trimmed());
}

QString zahlungsartName(const QString& code) {
    static const QHash<QString, QString> namen{
        {QStringLiteral("1"), QStringLiteral("Nicht festgelegt")},
        {QStringLiteral("10"), QStringLiteral("Barzahlung")},
        {QStringLiteral("20"), QStringLiteral("Scheck")},
        {QStringLiteral("30"), QStringLiteral("Überweisung")},
        {QStringLiteral("31"), QStringLiteral("Überweisung")},
        {QStringLiteral("42"), QStringLiteral("Zahlung auf ein Bankkonto")},
        {QStringLiteral("48"), QStringLiteral("Kartenzahlung")},
        {QStringLiteral("49"), QStringLiteral("Lastschrift")},
        {QStringLiteral("54"), QStringLiteral("Kreditkarte")},
        {QStringLiteral("55"), QStringLiteral("Debitkarte")},
        {QStringLiteral("57"), QStringLiteral("Dauerauftrag")},
        {QStringLiteral("58"), QStringLiteral("SEPA-Überweisung")},
        {QStringLiteral("59"), QStringLiteral("SEPA-Lastschrift")},
        {QStringLiteral("68"), QStringLiteral("Online-Zahlungsdienst")},
        {QStringLiteral("97"), QStringLiteral("Verrechnung")},
        {QStringLiteral("ZZZ"), QStringLiteral("Gesondert vereinbarte Zahlungsart")},
    };
    return nachschlagen(namen, code, QStringLiteral("Zahlungsart ") + code.trimmed());
}

QString einheitName(const QString& code) {
    static const QHash<QString, QString> namen{
        {QStringLiteral("C62"), QStringLiteral("Stück")},
        {QStringLiteral("H87"), QStringLiteral("Stück")},
        {QStringLiteral("EA"), QStringLiteral("Stück")},
        {QStringLiteral("NAR"), QStringLiteral("Artikel")},
        {QStringLiteral("PR"), QStringLiteral("Paar")},
        {QStringLiteral("SET"), QStringLiteral("Satz")},
        {QStringLiteral("KT"), QStringLiteral("Bausatz")},
        {QStringLiteral("DZN"), QStringLiteral("Dutzend")},
        {QStringLiteral("LS"), QStringLiteral("Pauschale")},
        {QStringLiteral("E48"), QStringLiteral("Leistungseinheit")},
        {QStringLiteral("P1"), QStringLiteral("Prozent")},
        {QStringLiteral("SEC"), QStringLiteral("Sekunde")},
        {QStringLiteral("MIN"), QStringLiteral("Minute")},
        {QStringLiteral("HUR"), QStringLiteral("Stunde")},
        {QStringLiteral("DAY"), QStringLiteral("Tag")},
        {QStringLiteral("WEE"), QStringLiteral("Woche")},
        {QStringLiteral("MON"), QStringLiteral("Monat")},
        {QStringLiteral("QAN"), QStringLiteral("Quartal")},
        {QStringLiteral("ANN"), QStringLiteral("Jahr")},
        {QStringLiteral("MGM"), QStringLiteral("Milligramm")},
        {QStringLiteral("GRM"), QStringLiteral("Gramm")},
        {QStringLiteral("KGM"), QStringLiteral("Kilogramm")},
        {QStringLiteral("TNE"), QStringLiteral("Tonne")},
        {QStringLiteral("MMT"), QStringLiteral("Millimeter")},
        {QStringLiteral("CMT"), QStringLiteral("Zentimeter")},
        {QStringLiteral("DMT"), QStringLiteral("Dezimeter")},
        {QStringLiteral("MTR"), QStringLiteral("Meter")},
        {QStringLiteral("LM"), QStringLiteral("Laufender Meter")},
        {QStringLiteral("KMT"), QStringLiteral("Kilometer")},
        {QStringLiteral("CMK"), QStringLiteral("Quadratzentimeter")},
        {QStringLiteral("MTK"), QStringLiteral("Quadratmeter")},
        {QStringLiteral("HAR"), QStringLiteral("Hektar")},
        {QStringLiteral("MLT"), QStringLiteral("Milliliter")},
        {QStringLiteral("CLT"), QStringLiteral("Zentiliter")},
        {QStringLiteral("LTR"), QStringLiteral("Liter")},
        {QStringLiteral("DMQ"), QStringLiteral("Kubikdezimeter")},
        {QStringLiteral("MTQ"), QStringLiteral("Kubikmeter")},
        {QStringLiteral("WTT"), QStringLiteral("Watt")},
        {QStringLiteral("KWT"), QStringLiteral("Kilowatt")},
        {QStringLiteral("KWH"), QStringLiteral("Kilowattstunde")},
        {QStringLiteral("MWH"), QStringLiteral("Megawattstunde")},
        {QStringLiteral("XPK"), QStringLiteral("Packung")},
        {QStringLiteral("NMP"), QStringLiteral("Packung")},
        {QStringLiteral("XBX"), QStringLiteral("Kiste")},
        {QStringLiteral("XCT"), QStringLiteral("Karton")},
        {QStringLiteral("XPX"), QStringLiteral("Palette")},
        {QStringLiteral("XRO"), QStringLiteral("Rolle")},
        {QStringLiteral("XSA"), QStringLiteral("Sack")},
        {QStringLiteral("XBO"), QStringLiteral("Flasche")},
        {QStringLiteral("XCA"), QStringLiteral("Dose")},
        {QStringLiteral("XBE"), QStringLiteral("Bündel")},
        {QStringLiteral("XTU"), QStringLiteral("Tube")},
    };
    return nachschlagen(namen, code, code.trimmed());
}

// Only the three UNTDID 2005 codes are named. CII's own codes 5, 29 and 72 are not in the table
// and would come back as their bare number.
QString steuerdatumName(const QString& code) {
    static const QHash<QString, QString> namen{
        {QStringLiteral("3"), QStringLiteral("Rechnungsdatum")},
        {QStringLiteral("35"), QStringLiteral("Lieferdatum")},
        {QStringLiteral("432"), QStringLiteral("Zahlungsdatum")},
    };
    return nachschlagen(namen, code, code.trimmed());
}
