/*
 * Builds a DATEV booking-batch file (EXTF, format category 21, version 13) from a header and
 * bookings, checking both first. buchungsstapel runs kopfPruefen, the batch size limit and
 * buchungPruefen for each booking in turn, and returns the first German error with the booking
 * named. Only when all pass does it join the header line, the 125 column names and one line per
 * booking, converted by zeilenNachAnsi. Text fields are quoted, numbers and accounts are not;
 * kontensummen totals debit and credit per account without any checks.
 */
#include "export/datev.h"

#include "base/ansi.h"

#include <QRegularExpression>
#include <algorithm>
#include <map>

namespace datev {

namespace {

// Fields in every booking line; spaltennamen asserts it has exactly this many names.
constexpr int Spaltenzahl = 125;
// Upper bound in cents: twelve nines are 9,999,999,999.99, ten digits before the comma.
constexpr qint64 HoechsterUmsatzCent = 999999999999; // ten digits before the comma

// Field numbers (from 1) of the booking line that this program fills.
enum Feld {
    FUmsatz = 1,
    FSollHaben = 2,
    FWkz = 3,
    FKonto = 7,
    FGegenkonto = 8,
    FBuSchluessel = 9,
    FBelegdatum = 10,
    FBelegfeld1 = 11,
    FBelegfeld2 = 12,
    FBuchungstext = 14,
    // Field 40 is the 40th name in spaltennamen, EU-Land u. UStID (Bestimmung), just as 14 is
    // Buchungstext.
    FEuLandUstId = 40,
};

// Quotes a text field and doubles any quote inside, so a"b becomes "a""b"; an empty text gives two
// quotes, not an empty field.
QString text(const QString& t) {
    QString aus = t;
    aus.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + aus + QLatin1Char('"');
}

// The raw value counts hundredths of a cent, so dividing by 100 gives cents, e.g. raw 1234500
// gives 12345 cents and "123,45". The division cuts off any fraction; buchungPruefen refuses such
// amounts before a line is written.
QString betragText(Geld g) {
    const qint64 cent = g.roh() / 100;
    return QString::number(cent / 100) + QLatin1Char(',') +
           QStringLiteral("%1").arg(cent % 100, 2, 10, QLatin1Char('0'));
}

// Year, month and day as eight digits without separators, as the header's date fields and the file
// name use them.
QString datum8(const QDate& d) {
    return d.toString(QStringLiteral("yyyyMMdd"));
}

bool passt(const QString& t, const QRegularExpression& muster) {
    return muster.match(t).hasMatch();
}

// C0 controls below U+0020, DEL and the C1 range U+0080 to U+009F.
bool steuerzeichen(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

/// The first character of `t` that is a control character or that Windows-1252 cannot hold, as a
/// readable text for a message; "" when there is none.
QString fremdesZeichen(const QString& t) {
    // Walks code points rather than UTF-16 units, so a character outside the Basic Multilingual
    // Plane is tested and quoted whole; a control character is named by its code, since it could
    // not be shown.
    for (const char32_t c : t.toUcs4()) {
        const QString z = QString::fromUcs4(&c, 1);
        if (steuerzeichen(c))
            return QStringLiteral("ein Steuerzeichen (U+%1)").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0'));
        if (!windows1252(z)) return QStringLiteral("„%1“").arg(z);
    }
    return {};
}

// Valid and with a year from 2000 to 2099 inclusive.
bool datumIm20Jh(const QDate& d) {
    return d.isValid() && d.year() >= 2000 && d.year() <= 2099;
}

// Letters without umlauts, digits and $ & % * + - /, up to 36 or 12 characters, empty allowed. Any
// length other than 36 gets the 12-character pattern; both are built once as statics.
const QRegularExpression& belegfeldMuster(int laenge) {
    static const QRegularExpression m36(QStringLiteral("^[A-Za-z0-9$&%*+\\-/]{0,36}$"));
    static const QRegularExpression m12(QStringLiteral("^[A-Za-z0-9$&%*+\\-/]{0,12}$"));
    return laenge == 36 ? m36 : m12;
}

QString belegfeldFehler(const QString& wert, const QString& name, int laenge) {
    if (passt(wert, belegfeldMuster(laenge))) return {};
    // The pattern failed; an overlong value is reported as too long even if it also holds a wrong
    // character.
    if (wert.size() > laenge)
        return QStringLiteral("%1 „%2“ ist länger als %3 Zeichen.").arg(name, wert, QString::number(laenge));
    return QStringLiteral("%1 „%2“ enthält ein Zeichen, das DATEV dort nicht annimmt. Erlaubt sind "
                          "Buchstaben ohne Umlaute, Ziffern und $ & % * + - /.")
        .arg(name, wert);
}

// An account is one to nine digits, not all zeros, and at most one digit longer than the
// Sachkontenlänge: with 4, "12345" passes and "123456" fails.
QString kontoFehler(const QString& konto, const QString& name, int sachkontenlaenge) {
    static const QRegularExpression ziffern(QStringLiteral("^[0-9]{1,9}$"));
    static const QRegularExpression nullen(QStringLiteral("^0+$"));
    if (konto.isEmpty()) return QStringLiteral("Das %1 fehlt.").arg(name);
    if (!passt(konto, ziffern) || passt(konto, nullen))
        return QStringLiteral("Das %1 „%2“ ist keine Kontonummer.").arg(name, konto);
    if (konto.size() > sachkontenlaenge + 1)
        return QStringLiteral("Das %1 %2 hat mehr als %3 Stellen (Sachkontenlänge %4).")
            .arg(name, konto, QString::number(sachkontenlaenge + 1), QString::number(sachkontenlaenge));
    return {};
}

// Length is tested before characters, so an overlong text with a bad character gets the length
// message.
QString textFehler(const QString& wert, const QString& name, int laenge) {
    if (wert.size() > laenge)
        return QStringLiteral("%1 „%2“ ist länger als %3 Zeichen.").arg(name, wert, QString::number(laenge));
    const QString zeichen = fremdesZeichen(wert);
    if (!zeichen.isEmpty())
        return QStringLiteral("%1 „%2“ enthält %3, das die DATEV-Datei nicht aufnehmen kann.")
            .arg(name, wert, zeichen);
    return {};
}

// The 31 header fields in fixed order, joined by semicolons; quoted fields become "" when empty,
// numeric and reserved ones stay empty.
QString kopfzeile(const Stapelkopf& k) {
    const QStringList f = {
        text(QStringLiteral("EXTF")),                      // 1 Kennzeichen: from a program outside DATEV
        QStringLiteral("700"),                             // 2 Versionsnummer of the header
        QStringLiteral("21"),                              // 3 Formatkategorie: Buchungsstapel
        text(QStringLiteral("Buchungsstapel")),            // 4 Formatname
        QStringLiteral("13"),                              // 5 Formatversion
        k.erzeugtAm.toString(QStringLiteral("yyyyMMddHHmmsszzz")), // 6 Erzeugt am
        QString(),                                         // 7 Importiert (DATEV's)
        text(k.herkunft),                                  // 8 Herkunft
        text(k.exportiertVon),                             // 9 Exportiert von
        text(QString()),                                   // 10 Importiert von (DATEV's)
        QString::number(k.berater),                        // 11 Beraternummer
        QString::number(k.mandant),                        // 12 Mandantennummer
        datum8(k.wjBeginn),                                // 13 WJ-Beginn
        QString::number(k.sachkontenlaenge),               // 14 Sachkontenlänge
        datum8(k.von),                                     // 15 Datum vom
        datum8(k.bis),                                     // 16 Datum bis
        text(k.bezeichnung),                               // 17 Bezeichnung
        text(k.diktatkuerzel),                             // 18 Diktatkürzel
        QStringLiteral("1"),                               // 19 Buchungstyp: Finanzbuchführung
        QStringLiteral("0"),                               // 20 Rechnungslegungszweck: unabhängig
        k.festschreibung ? QStringLiteral("1") : QStringLiteral("0"), // 21 Festschreibung
        text(k.wkz),                                       // 22 WKZ
        QString(),                                         // 23 reserviert
        text(QString()),                                   // 24 Derivatskennzeichen
        QString(),                                         // 25 reserviert
        QString(),                                         // 26 reserviert
        text(kontenrahmenKennung(k.kontenrahmen)),         // 27 Sachkontenrahmen
        QString(),                                         // 28 ID der Branchenlösung
        QString(),                                         // 29 reserviert
        text(QString()),                                   // 30 reserviert
        text(QString()),                                   // 31 Anwendungsinformation
    };
    return f.join(QLatin1Char(';'));
}

QString buchungszeile(const Buchung& b) {
    // Starts with 125 empty fields, so every field this program does not fill stays empty between
    // its semicolons.
    QStringList f(Spaltenzahl);
    // Field numbers count from 1, the list from 0.
    auto setze = [&f](int feld, const QString& wert) { f[feld - 1] = wert; };
    setze(FUmsatz, betragText(b.umsatz));
    setze(FSollHaben, text(b.sollHaben == SollHaben::Soll ? QStringLiteral("S") : QStringLiteral("H")));
    setze(FWkz, text(b.wkz));
    // Account numbers go in unquoted, as numbers.
    setze(FKonto, b.konto);
    setze(FGegenkonto, b.gegenkonto);
    setze(FBuSchluessel, text(b.buSchluessel));
    // Day and month only, four digits; the checks keep the batch within one calendar year so the
    // year is clear.
    setze(FBelegdatum, b.belegdatum.toString(QStringLiteral("ddMM")));
    setze(FBelegfeld1, text(b.belegfeld1));
    setze(FBelegfeld2, text(b.belegfeld2));
    setze(FBuchungstext, text(b.buchungstext));
    // Unlike the other text fields, an empty USt-IdNr leaves field 40 empty instead of writing two
    // quotes.
    if (!b.euLandUstId.isEmpty()) setze(FEuLandUstId, text(b.euLandUstId));
    return f.join(QLatin1Char(';'));
}

// The position counts from 1 for the message, e.g. index 0 with Belegfeld 1 "R17" gives "Buchung 1
// (Beleg R17)".
QString buchungsname(const Buchung& b, std::size_t index) {
    return b.belegfeld1.isEmpty()
               ? QStringLiteral("Buchung %1").arg(index + 1)
               : QStringLiteral("Buchung %1 (Beleg %2)").arg(index + 1).arg(b.belegfeld1);
}

} // namespace

// True only when the text survives the round trip through Windows-1252 unchanged; any character
// the conversion does not preserve makes it false.
bool windows1252(const QString& text) {
    return ausAnsi(nachAnsi(text)) == text;
}

// Only SKR03 gives "03"; every other value gives "04".
QString kontenrahmenKennung(Kontenrahmen r) {
    return r == Kontenrahmen::SKR03 ? QStringLiteral("03") : QStringLiteral("04");
}

const QStringList& spaltennamen() {
    // Line 2 as DATEV's own sample files of format version 13 spell it.
    static const QStringList namen = [] {
        QStringList n = {
            QStringLiteral("Umsatz (ohne Soll/Haben-Kz)"),
            QStringLiteral("Soll/Haben-Kennzeichen"),
            QStringLiteral("WKZ Umsatz"),
            QStringLiteral("Kurs"),
            QStringLiteral("Basis-Umsatz"),
            QStringLiteral("WKZ Basis-Umsatz"),
            QStringLiteral("Konto"),
            QStringLiteral("Gegenkonto (ohne BU-Schlüssel)"),
            QStringLiteral("BU-Schlüssel"),
            QStringLiteral("Belegdatum"),
            QStringLiteral("Belegfeld 1"),
            QStringLiteral("Belegfeld 2"),
            QStringLiteral("Skonto"),
            QStringLiteral("Buchungstext"),
            QStringLiteral("Postensperre"),
            QStringLiteral("Diverse Adressnummer"),
            QStringLiteral("Geschäftspartnerbank"),
            QStringLiteral("Sachverhalt"),
            QStringLiteral("Zinssperre"),
            QStringLiteral("Beleglink"),
        };
        // Eight pairs of Beleginfo kind and content, names 21 to 36.
        for (int i = 1; i <= 8; ++i)
            n << QStringLiteral("Beleginfo - Art %1").arg(i) << QStringLiteral("Beleginfo - Inhalt %1").arg(i);
        n << QStringLiteral("KOST1 - Kostenstelle") << QStringLiteral("KOST2 - Kostenstelle")
          << QStringLiteral("Kost-Menge") << QStringLiteral("EU-Land u. UStID (Bestimmung)")
          << QStringLiteral("EU-Steuersatz (Bestimmung)") << QStringLiteral("Abw. Versteuerungsart")
          << QStringLiteral("Sachverhalt L+L") << QStringLiteral("Funktionsergänzung L+L")
          << QStringLiteral("BU 49 Hauptfunktionstyp") << QStringLiteral("BU 49 Hauptfunktionsnummer")
          << QStringLiteral("BU 49 Funktionsergänzung");
        // Twenty pairs of Zusatzinformation kind and content, names 48 to 87.
        for (int i = 1; i <= 20; ++i)
            n << QStringLiteral("Zusatzinformation - Art %1").arg(i)
              << QStringLiteral("Zusatzinformation- Inhalt %1").arg(i);
        n << QStringLiteral("Stück") << QStringLiteral("Gewicht") << QStringLiteral("Zahlweise")
          << QStringLiteral("Forderungsart") << QStringLiteral("Veranlagungsjahr")
          << QStringLiteral("Zugeordnete Fälligkeit") << QStringLiteral("Skontotyp")
          << QStringLiteral("Auftragsnummer") << QStringLiteral("Buchungstyp")
          << QStringLiteral("USt-Schlüssel (Anzahlungen)") << QStringLiteral("EU-Land (Anzahlungen)")
          << QStringLiteral("Sachverhalt L+L (Anzahlungen)") << QStringLiteral("EU-Steuersatz (Anzahlungen)")
          << QStringLiteral("Erlöskonto (Anzahlungen)") << QStringLiteral("Herkunft-Kz")
          << QStringLiteral("Buchungs GUID") << QStringLiteral("KOST-Datum")
          << QStringLiteral("SEPA-Mandatsreferenz") << QStringLiteral("Skontosperre")
          << QStringLiteral("Gesellschaftername") << QStringLiteral("Beteiligtennummer")
          << QStringLiteral("Identifikationsnummer") << QStringLiteral("Zeichnernummer")
          << QStringLiteral("Postensperre bis") << QStringLiteral("Bezeichnung SoBil-Sachverhalt")
          << QStringLiteral("Kennzeichen SoBil-Buchung") << QStringLiteral("Festschreibung")
          << QStringLiteral("Leistungsdatum") << QStringLiteral("Datum Zuord. Steuerperiode")
          << QStringLiteral("Fälligkeit") << QStringLiteral("Generalumkehr (GU)") << QStringLiteral("Steuersatz")
          << QStringLiteral("Land") << QStringLiteral("Abrechnungsreferenz") << QStringLiteral("BVV-Position")
          << QStringLiteral("EU-Land u. UStID (Ursprung)") << QStringLiteral("EU-Steuersatz (Ursprung)")
          << QStringLiteral("Abw. Skontokonto");
        Q_ASSERT(n.size() == Spaltenzahl);
        return n;
    }();
    return namen;
}

QString kopfPruefen(const Stapelkopf& k) {
    // Herkunft and Diktatkürzel may be empty or exactly two capitals, while the currency code is
    // required.
    static const QRegularExpression herkunft(QStringLiteral("^([A-Z]{2})?$"));
    static const QRegularExpression benutzer(QStringLiteral("^[A-Za-z0-9_]{0,25}$"));
    static const QRegularExpression kuerzel(QStringLiteral("^([A-Z]{2})?$"));
    static const QRegularExpression waehrung(QStringLiteral("^[A-Z]{3}$"));

    // Checks run in this order and the first failure is returned; an empty string means the header
    // is usable.
    if (!k.erzeugtAm.isValid() || !datumIm20Jh(k.erzeugtAm.date()))
        return QStringLiteral("Der Zeitpunkt der Erstellung fehlt.");
    if (!passt(k.herkunft, herkunft))
        return QStringLiteral("Die Herkunft „%1“ muss aus zwei Großbuchstaben bestehen.").arg(k.herkunft);
    if (!passt(k.exportiertVon, benutzer))
        return QStringLiteral("„Exportiert von“ darf höchstens 25 Buchstaben ohne Umlaute, Ziffern oder "
                              "„_“ enthalten: „%1“.")
            .arg(k.exportiertVon);
    if (k.berater < 1001 || k.berater > 9999999)
        return QStringLiteral("Die Beraternummer %1 liegt nicht zwischen 1001 und 9999999.").arg(k.berater);
    if (k.mandant < 1 || k.mandant > 99999)
        return QStringLiteral("Die Mandantennummer %1 liegt nicht zwischen 1 und 99999.").arg(k.mandant);
    if (!datumIm20Jh(k.wjBeginn))
        return QStringLiteral("Der Beginn des Wirtschaftsjahres fehlt oder liegt nicht zwischen 2000 und 2099.");
    if (k.sachkontenlaenge < 4 || k.sachkontenlaenge > 8)
        return QStringLiteral("Die Sachkontenlänge %1 liegt nicht zwischen 4 und 8.").arg(k.sachkontenlaenge);
    if (!datumIm20Jh(k.von) || !datumIm20Jh(k.bis))
        return QStringLiteral("Der Zeitraum des Buchungsstapels fehlt.");
    if (k.bis < k.von)
        return QStringLiteral("Der Zeitraum endet (%1) vor seinem Beginn (%2).")
            .arg(k.bis.toString(QStringLiteral("dd.MM.yyyy")), k.von.toString(QStringLiteral("dd.MM.yyyy")));
    // A booking carries day and month only: the batch must leave no doubt about the year.
    const QDate wjEnde = k.wjBeginn.addYears(1).addDays(-1);
    // The business year ends the day before its start one year later, e.g. a start on the first of
    // April ends on the last of March; von and bis must share a calendar year and lie inside that
    // span.
    if (k.von.year() != k.bis.year() || k.von < k.wjBeginn || k.bis > wjEnde)
        return QStringLiteral("Der Zeitraum %1 bis %2 muss in einem Kalenderjahr und im Wirtschaftsjahr "
                              "%3 bis %4 liegen.")
            .arg(k.von.toString(QStringLiteral("dd.MM.yyyy")), k.bis.toString(QStringLiteral("dd.MM.yyyy")),
                 k.wjBeginn.toString(QStringLiteral("dd.MM.yyyy")), wjEnde.toString(QStringLiteral("dd.MM.yyyy")));
    if (k.bezeichnung.size() > 30)
        return QStringLiteral("Die Bezeichnung „%1“ ist länger als 30 Zeichen.").arg(k.bezeichnung);
    // Tested per UTF-16 unit: letters and digits only where Windows-1252 has them, plus _ . - /
    // and space.
    for (const QChar c : k.bezeichnung)
        if (!((c.isLetterOrNumber() && windows1252(QString(c))) || c == QLatin1Char('_') ||
              c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char(' ')))
            return QStringLiteral("Die Bezeichnung „%1“ darf nur Buchstaben, Ziffern, Leerzeichen und _ . - / "
                                  "enthalten.")
                .arg(k.bezeichnung);
    if (!passt(k.diktatkuerzel, kuerzel))
        return QStringLiteral("Das Diktatkürzel „%1“ muss aus zwei Großbuchstaben bestehen.").arg(k.diktatkuerzel);
    if (!passt(k.wkz, waehrung))
        return QStringLiteral("Das Währungskennzeichen „%1“ ist kein ISO-Code aus drei Großbuchstaben.").arg(k.wkz);
    return {};
}

QString buchungPruefen(const Buchung& b, const Stapelkopf& k) {
    static const QRegularExpression bu(QStringLiteral("^[0-9]{1,4}$"));
    static const QRegularExpression ustId(QStringLiteral("^[A-Z]{2}[A-Z0-9+*]{2,13}$"));

    // As in kopfPruefen the first failing check is returned, in this order: amount, currency,
    // accounts, BU key, date, document fields, text, USt-IdNr.
    if (!b.umsatz.gueltig() || b.umsatz.roh() <= 0)
        return QStringLiteral("Der Umsatz muss größer als 0 sein.");
    if (b.umsatz.roh() % 100 != 0)
        return QStringLiteral("Der Umsatz %1 hat Bruchteile eines Cents.")
            .arg(b.umsatz.punktTextKurz(2).replace(QLatin1Char('.'), QLatin1Char(',')));
    // roh()/100 is the amount in cents, compared with the twelve-digit cent limit.
    if (b.umsatz.roh() / 100 > HoechsterUmsatzCent)
        return QStringLiteral("Der Umsatz %1 hat mehr als zehn Stellen vor dem Komma.").arg(betragText(b.umsatz));
    // Every booking must be in the header's currency; the line's WKZ field is written from the
    // booking itself.
    if (b.wkz != k.wkz)
        return QStringLiteral("Der Betrag ist in „%1“; der Buchungsstapel nimmt nur Beträge in %2 auf.")
            .arg(b.wkz, k.wkz);
    QString f = kontoFehler(b.konto, QStringLiteral("Konto"), k.sachkontenlaenge);
    // Gegenkonto is only checked once Konto has passed, so one error is reported at a time.
    if (f.isEmpty()) f = kontoFehler(b.gegenkonto, QStringLiteral("Gegenkonto"), k.sachkontenlaenge);
    if (!f.isEmpty()) return f;
    if (!b.buSchluessel.isEmpty() && !passt(b.buSchluessel, bu))
        return QStringLiteral("Der BU-Schlüssel „%1“ besteht nicht aus ein bis vier Ziffern.").arg(b.buSchluessel);
    if (!b.belegdatum.isValid())
        return QStringLiteral("Das Belegdatum fehlt.");
    // Inside von to bis, which kopfPruefen has limited to one calendar year.
    if (b.belegdatum < k.von || b.belegdatum > k.bis)
        return QStringLiteral("Das Belegdatum %1 liegt nicht im Zeitraum %2 bis %3.")
            .arg(b.belegdatum.toString(QStringLiteral("dd.MM.yyyy")), k.von.toString(QStringLiteral("dd.MM.yyyy")),
                 k.bis.toString(QStringLiteral("dd.MM.yyyy")));
    f = belegfeldFehler(b.belegfeld1, QStringLiteral("Belegfeld 1"), 36);
    if (f.isEmpty()) f = belegfeldFehler(b.belegfeld2, QStringLiteral("Belegfeld 2"), 12);
    if (f.isEmpty()) f = textFehler(b.buchungstext, QStringLiteral("Der Buchungstext"), 60);
    if (!f.isEmpty()) return f;
    // Two capitals for the country, then 2 to 13 capitals, digits, + or *.
    if (!b.euLandUstId.isEmpty() && !passt(b.euLandUstId, ustId))
        return QStringLiteral("„%1“ ist keine USt-IdNr. aus Länderkennzeichen und 2 bis 13 Zeichen.")
            .arg(b.euLandUstId);
    return {};
}

// On any failure bytes stay empty and fehler names the problem; with no bookings the file holds
// just the header and column-name lines.
Stapeldatei buchungsstapel(const Stapelkopf& kopf, const std::vector<Buchung>& buchungen) {
    Stapeldatei d;
    d.fehler = kopfPruefen(kopf);
    if (!d.fehler.isEmpty()) return d;
    // DATEV takes at most 99,999 bookings in one batch.
    if (buchungen.size() > 99999) {
        d.fehler = QStringLiteral("Ein Buchungsstapel nimmt höchstens 99999 Buchungen auf (hier %1).")
                       .arg(buchungen.size());
        return d;
    }
    // All bookings are checked before any line is built, so a failing batch produces no bytes at
    // all.
    for (std::size_t i = 0; i < buchungen.size(); ++i) {
        const QString f = buchungPruefen(buchungen[i], kopf);
        if (!f.isEmpty()) {
            d.fehler = buchungsname(buchungen[i], i) + QStringLiteral(": ") + f;
            return d;
        }
    }
    QStringList zeilen;
    zeilen.reserve(static_cast<qsizetype>(buchungen.size()) + 2);
    zeilen << kopfzeile(kopf) << spaltennamen().join(QLatin1Char(';'));
    for (const Buchung& b : buchungen)
        zeilen << buchungszeile(b);
    d.bytes = zeilenNachAnsi(zeilen);
    return d;
}

QString dateiname(const Stapelkopf& kopf) {
    // Named from the period: EXTF_Buchungsstapel_, then von and bis as eight-digit dates separated
    // by an underscore, then .csv.
    return QStringLiteral("EXTF_Buchungsstapel_%1_%2.csv").arg(datum8(kopf.von), datum8(kopf.bis));
}

// Sums per account without validation; each booking adds its amount to Konto on its own side and
// to Gegenkonto on the opposite side, so the totals of all Soll and all Haben columns match.
std::vector<Kontensumme> kontensummen(const std::vector<Buchung>& buchungen) {
    // Shorter account numbers sort first, then by text, giving numeric order for digit strings
    // without leading zeros: "900" before "1200".
    auto kleiner = [](const QString& a, const QString& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    };
    std::map<QString, Kontensumme, decltype(kleiner)> summen(kleiner);
    auto buche = [&summen](const QString& konto, bool soll, Geld betrag) {
        // operator[] creates a default-constructed entry for an account seen the first time; konto
        // is set so the copied-out value carries its number.
        Kontensumme& s = summen[konto];
        s.konto = konto;
        (soll ? s.soll : s.haben) += betrag;
    };
    for (const Buchung& b : buchungen) {
        const bool soll = b.sollHaben == SollHaben::Soll;
        buche(b.konto, soll, b.umsatz);
        buche(b.gegenkonto, !soll, b.umsatz);
    }
    std::vector<Kontensumme> aus;
    aus.reserve(summen.size());
    // The map's order carries over, so the result is sorted by that account order.
    for (const auto& [konto, s] : summen)
        aus.push_back(s);
    return aus;
}

} // namespace datev
