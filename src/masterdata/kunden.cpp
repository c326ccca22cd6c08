/*
 * Keeps per-customer buyer data in an INI file and derives buyer details for an e-invoice. Each
 * customer maps to a section name built from the customer number or the company name, with unsafe
 * characters percent-encoded. Every read and write goes through ini_lesen or iniSchreibenAlle
 * under that name. Saving checks every value before writing any, and writes postcode, town and
 * country only when they hold, or held, something. plzOrtTrennen parses "PLZ Ort" text with a
 * regex and a table of country prefixes, and kaeuferangabenVorschlag prefers what it splits over
 * the stored values.
 */
#include "masterdata/kunden.h"

#include "documents/ansi.h"
#include "documents/dateihilfen.h"
#include "settings/ini.h"
#include "settings/ini_stapel.h"

#include <QRegularExpression>

namespace {

// Values longer than 254 characters are refused by wertFehler.
constexpr qsizetype MaxWertLaenge = 254;

// C0 controls, DEL (0x7F) and the C1 range 0x80–0x9F.
bool steuerzeichen(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

/// True when Windows-1252 holds the character, so it comes back from the file as written.
bool ansiFest(const QString& zeichen) {
    // A round trip through the encoding. A character the encoding cannot hold comes back
    // different, so the comparison fails.
    return ausAnsi(nachAnsi(zeichen)) == zeichen;
}

// Field 4 of the customer block holds the customer number, trimmed.
QString kundennummer(const Kundenfelder& kunde) {
    return kunde[4].trimmed();
}

/// Why a value cannot be stored as it is, or "".
QString wertFehler(const QString& wert, const QString& name) {
    if (wert.size() > MaxWertLaenge)
        return QStringLiteral("%1 ist zu lang (höchstens %2 Zeichen).").arg(name).arg(MaxWertLaenge);
    // toUcs4 checks code points, so a character outside the BMP is tested as one value, not as two
    // halves.
    for (const char32_t c : wert.toUcs4())
        if (steuerzeichen(c))
            return QStringLiteral("%1 darf keine Zeilenumbrüche oder Steuerzeichen enthalten.").arg(name);
    if (const QString zeichen = fremdzeichen(wert); !zeichen.isEmpty())
        return QStringLiteral("%1 enthält das Zeichen „%2“, das Kunden.ini nicht speichern kann.")
            .arg(name, zeichen);
    // Refuses a value that starts and ends with the same quote mark, such as "\"abc\"". A single
    // quote character alone passes, because the size must be at least 2.
    if (wert.size() >= 2 && (wert.front() == QLatin1Char('"') || wert.front() == QLatin1Char('\'')) &&
        wert.back() == wert.front())
        return QStringLiteral("%1 darf nicht in Anführungszeichen stehen.").arg(name);
    return {};
}

} // namespace

QString kundenIniPfad(const QString& programmverzeichnis) {
    QString pfad = programmverzeichnis;
    // Adds a slash only when one is missing: "C:/Prog" gives "C:/Prog/Kunden.ini".
    if (!pfad.endsWith(QLatin1Char('/'))) pfad += QLatin1Char('/');
    return pfad + kundenschluessel::Datei;
}

QString kundenAbschnitt(const Kundenfelder& kunde) {
    QString name = kundennummer(kunde);
    // Without a customer number, the trimmed company name (field 0) names the section.
    if (name.isEmpty()) name = kunde[0].trimmed();
    QString aus;
    for (const char32_t c : name.toUcs4()) {
        const QString zeichen = QString::fromUcs4(&c, 1);
        // A character is kept as it is only if it is no control character, no bracket, no "%", and
        // survives the Windows-1252 round trip.
        const bool sicher = !steuerzeichen(c) && c != U'[' && c != U']' && c != U'%' && ansiFest(zeichen);
        if (sicher) {
            aus += zeichen;
            continue;
        }
        // Each UTF-8 byte becomes "%" and two uppercase hex digits: "[" gives "%5B" and "%" gives
        // "%25", so an encoded name cannot be confused with a literal one.
        for (const char b : zeichen.toUtf8())
            aus +=
                QStringLiteral("%%1").arg(static_cast<unsigned char>(b), 2, 16, QLatin1Char('0')).toUpper();
    }
    return aus;
}

Kundendaten kundendatenLesen(const QString& datei, const Kundenfelder& kunde) {
    Kundendaten d;
    const QString abschnitt = kundenAbschnitt(kunde);
    if (!abschnitt.isEmpty()) {
        d.referenz = ini_lesen(abschnitt, kundenschluessel::Referenz, datei);
        d.email = ini_lesen(abschnitt, kundenschluessel::EMail, datei);
        d.plz = ini_lesen(abschnitt, kundenschluessel::PLZ, datei);
        d.ort = ini_lesen(abschnitt, kundenschluessel::Ort, datei);
        d.land = ini_lesen(abschnitt, kundenschluessel::Land, datei);
    }
    // With no stored reference, the customer number is offered. When the section name is empty,
    // both the number and the company name are empty, so the reference stays empty.
    if (d.referenz.isEmpty()) d.referenz = kundennummer(kunde);
    return d;
}

QString kundendatenSpeichern(const QString& datei, const Kundenfelder& kunde, const Kundendaten& daten) {
    const QString abschnitt = kundenAbschnitt(kunde);
    if (abschnitt.isEmpty())
        return QStringLiteral("Ohne Kundennummer und Firmenname können die Käuferdaten nicht gespeichert "
                              "werden.");
    // Values are trimmed before they are checked and before they are written.
    const std::pair<QString, QString> werte[] = {{kundenschluessel::Referenz, daten.referenz.trimmed()},
                                                 {kundenschluessel::EMail, daten.email.trimmed()},
                                                 {kundenschluessel::PLZ, daten.plz.trimmed()},
                                                 {kundenschluessel::Ort, daten.ort.trimmed()},
                                                 {kundenschluessel::Land, daten.land.trimmed()}};
    const QString namen[] = {QStringLiteral("Die Käuferreferenz"),
                             QStringLiteral("Die E-Mail-Adresse des Käufers"),
                             QStringLiteral("Die PLZ des Käufers"), QStringLiteral("Der Ort des Käufers"),
                             QStringLiteral("Das Land des Käufers")};
    // Postcode, town and country only where they hold something, or held something that is now cleared.
    const Kundendaten vorher = kundendatenLesen(datei, kunde);
    // Reference and e-mail are always written, even when empty. If the stored PLZ is "12345" and
    // the new one is empty, an empty PLZ is written to clear it. If neither holds anything, the
    // key is left out.
    const bool schreiben[] = {true, true, !werte[2].second.isEmpty() || !vorher.plz.isEmpty(),
                              !werte[3].second.isEmpty() || !vorher.ort.isEmpty(),
                              !werte[4].second.isEmpty() || !vorher.land.isEmpty()};
    QList<IniEintrag> eintraege;
    for (std::size_t i = 0; i < std::size(werte); ++i) {
        // The first invalid value returns its message before iniSchreibenAlle runs, so the file is
        // not touched.
        if (const QString fehler = wertFehler(werte[i].second, namen[i]); !fehler.isEmpty()) return fehler;
        if (schreiben[i]) eintraege.append({abschnitt, werte[i].first, werte[i].second});
    }
    // A nonzero result is an error number, appended to the message through fehler_code.
    if (const int n = iniSchreibenAlle(eintraege, datei))
        return QStringLiteral("Die Käuferdaten konnten nicht in %1 gespeichert werden.").arg(datei) +
               fehler_code(n);
    return {};
}

bool kundeIstVerbraucher(const QString& datei, const Kundenfelder& kunde) {
    const QString abschnitt = kundenAbschnitt(kunde);
    // Only the exact value "1" marks a consumer; an empty section name always means a business.
    return !abschnitt.isEmpty() && ini_lesen(abschnitt, kundenschluessel::Verbraucher, datei) == QStringLiteral("1");
}

PlzOrt plzOrtTrennen(const QString& text) {
    struct Form {
        const char* vorsatz;
        const char* land;
        int stellen;
    };
    // Country prefix, ISO country code, and the number of postcode digits that prefix requires.
    static constexpr Form Formen[] = {{"D", "DE", 5},  {"DE", "DE", 5}, {"A", "AT", 4},  {"AT", "AT", 4},
                                      {"CH", "CH", 4}, {"FL", "LI", 4}, {"LI", "LI", 4}, {"L", "LU", 4},
                                      {"LU", "LU", 4}, {"B", "BE", 4},  {"BE", "BE", 4}, {"F", "FR", 5},
                                      {"FR", "FR", 5}, {"I", "IT", 5},  {"IT", "IT", 5}};
    // An optional one- or two-letter prefix with a hyphen (blanks allowed around it), then digits,
    // whitespace, and a rest containing at least one letter.
    static const QRegularExpression muster(
        QStringLiteral("^(?:([A-Za-z]{1,2})\\s*-\\s*)?(\\d+)\\s+(.*\\p{L}.*)$"));
    PlzOrt aus;
    // simplified collapses runs of whitespace. For example, "d - 80331  München" yields prefix
    // "D", PLZ "80331" and town "München", and the D row gives land "DE". "1010 Wien" is split
    // with an empty land, and "123 X" stays unsplit.
    const QRegularExpressionMatch m = muster.match(text.simplified());
    if (!m.hasMatch()) return aus;
    const QString vorsatz = m.captured(1).toUpper();
    const QString plz = m.captured(2);
    if (vorsatz.isEmpty()) {
        if (plz.size() == 5)
            aus.land = QStringLiteral("DE");
        else if (plz.size() != 4)
            return aus;
    } else {
        const Form* form = nullptr;
        for (const Form& f : Formen)
            if (vorsatz == QLatin1String(f.vorsatz)) form = &f;
        if (!form || plz.size() != form->stellen) return aus;
        aus.land = QLatin1String(form->land);
    }
    aus.getrennt = true;
    aus.plz = plz;
    aus.ort = m.captured(3).trimmed();
    return aus;
}

Kaeuferangaben kaeuferangabenVorschlag(const Kundenfelder& kunde, const QString& kundenIni) {
    const Kundendaten d = kundendatenLesen(kundenIni, kunde);
    // Field 3 of the customer block holds "PLZ + Ort".
    const PlzOrt p = plzOrtTrennen(kunde[3]);
    Kaeuferangaben k;
    k.referenz = d.referenz;
    k.email = d.email;
    // When the split succeeds, its postcode and town replace the stored ones. The country comes
    // from the split only when it set one, so four digits without a prefix keep the stored land.
    k.plz = p.getrennt ? p.plz : d.plz;
    k.ort = p.getrennt ? p.ort : d.ort;
    k.land = !p.land.isEmpty() ? p.land : d.land;
    return k;
}
