/*
 * Tests the booking-batch export from several sides: the header and booking lines written by
 * buchungsstapel, the bookings buchungenAus derives from invoices and payments, debitor account
 * numbers, the settings kept in a Profil, and the whole run of datevExport from a journal folder.
 * A separate reader in the anonymous namespace parses the written bytes itself, checking line
 * endings and quoting and decoding Windows-1252 through the iconv program, so each test sees the
 * file as a receiver would and not through the writer's types. Fixtures give a fixed header, one
 * booking and a March 2026 month of documents and payments whose debit and credit per account were
 * worked out by hand. summenAusDatei recomputes those sums from the file for comparison.
 * Data-driven slots pair each x_data function with slot x, and rejection tests compare only the
 * start of the error message.
 */
#include "export/datev.h"
#include "export/datevbuchungen.h"
#include "export/datevexport.h"
#include "journal/umsatzjournal.h"
#include "settings/profil.h"
#include "umgebung.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <map>

using namespace datev;
using umsatz::Ausgangsbeleg;
using umsatz::Belegart;
using umsatz::Satzbetrag;
using umsatz::Steuerfall;
using umsatz::Zahlungseingang;

// Registers both types with Qt's meta-type system so that abgelehnt_data can put them into QTest
// data columns and QFETCH can read them back out.
Q_DECLARE_METATYPE(datev::Stapelkopf)
Q_DECLARE_METATYPE(datev::Buchung)

namespace {

// Builds an amount from a literal with a decimal point, such as "1234.56"; every call in this file
// passes a fixed literal written in that form.
Geld g(const char* punktText) {
    return Geld::ausPunktText(QString::fromLatin1(punktText)).value();
}

// ---------------------------------------------------------------------------------------------
// A reader of the DATEV format written from its description, not from the writer: the file is
// Windows-1252 (decoded here by iconv), every line ends with CR LF, fields are separated by ";",
// a text field stands in double quotes with inner quotes doubled, a number field has none.

struct Feld {
    // One field as the reader found it: the text without its quotes, plus whether it was quoted,
    // since the format tells a text field from a number field only by its quotes.
    QString wert;
    bool text = false; ///< stood in quotes
};
using Zeile = QList<Feld>;

// Decodes the bytes by running the external iconv program rather than a Qt codec, so the reader
// does not share the writer's conversion table; iconv must be on the test host's path.
QString ausWindows1252(const QByteArray& bytes) {
    QProcess iconv;
    iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("WINDOWS-1252"), QStringLiteral("-t"),
                                          QStringLiteral("UTF-8")});
    iconv.write(bytes);
    // Closing the write channel ends iconv's input; without it iconv would keep waiting for more
    // bytes and waitForFinished would only return on its timeout.
    iconv.closeWriteChannel();
    iconv.waitForFinished();
    return QString::fromUtf8(iconv.readAllStandardOutput());
}

/// The lines of a DATEV file, or a description of what breaks the format in `fehler`.
QList<Zeile> lies(const QByteArray& bytes, QString* fehler) {
    // The lines are collected here and only returned if every line parses; any format error
    // returns an empty list and leaves its reason in fehler.
    QList<Zeile> zeilen;
    // The final line must end in CR LF as well; this is checked before splitting, because the
    // split result would not show a missing last terminator.
    if (!bytes.endsWith("\r\n")) {
        *fehler = QStringLiteral("letzte Zeile ohne CR LF");
        return {};
    }
    // Every LF and every CR must belong to a CR LF pair, so a lone LF or CR anywhere fails:
    // "a\r\nb\n" has two LF but only one CR LF.
    if (bytes.count('\n') != bytes.count("\r\n") || bytes.count('\r') != bytes.count("\r\n")) {
        *fehler = QStringLiteral("Zeilenende nicht CR LF");
        return {};
    }
    const QString inhalt = ausWindows1252(bytes);
    QStringList teile = inhalt.split(QStringLiteral("\r\n"));
    // Splitting "x\r\ny\r\n" gives "x", "y" and an empty tail; the tail is not a line, and the
    // check above guarantees it is there to drop.
    teile.removeLast(); // after the last CR LF
    for (const QString& z : teile) {
        Zeile zeile;
        qsizetype i = 0;
        // Each pass reads one field starting at i; a field ends at ";" or at the end of the line,
        // so "a;" gives two fields, the second an empty number field, and an empty line gives one
        // empty field.
        while (true) {
            Feld f;
            // A field starting with a quote is a text field; its value is read up to the single
            // closing quote, which is not part of the value.
            if (i < z.size() && z[i] == QLatin1Char('"')) {
                f.text = true;
                ++i;
                while (true) {
                    if (i >= z.size()) {
                        *fehler = QStringLiteral("Anführungszeichen nicht geschlossen: ") + z;
                        return {};
                    }
                    if (z[i] == QLatin1Char('"')) {
                        // Two quotes in a row inside a text field stand for one literal quote, so
                        // the field "b""c" reads as b"c.
                        if (i + 1 < z.size() && z[i + 1] == QLatin1Char('"')) {
                            f.wert += QLatin1Char('"');
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    f.wert += z[i++];
                }
                // After the closing quote only a separator or the end of the line may follow; a
                // field such as "a"b is rejected.
                if (i < z.size() && z[i] != QLatin1Char(';')) {
                    *fehler = QStringLiteral("Zeichen nach dem schließenden Anführungszeichen: ") + z;
                    return {};
                }
            } else {
                // An unquoted field is a number field and runs to the next separator; a quote
                // anywhere inside it breaks the format.
                while (i < z.size() && z[i] != QLatin1Char(';')) {
                    if (z[i] == QLatin1Char('"')) {
                        *fehler = QStringLiteral("Anführungszeichen in einem Zahlfeld: ") + z;
                        return {};
                    }
                    f.wert += z[i++];
                }
            }
            zeile.append(f);
            // The last field of a line ends the loop; otherwise the separator is skipped and a
            // further field is read, even if it turns out empty.
            if (i >= z.size()) break;
            ++i; // ";"
        }
        zeilen.append(zeile);
    }
    return zeilen;
}

// Meant for bytes the writer produced: a format error only logs a warning and yields an empty
// list, so it is the caller's size comparison that fails the test.
QList<Zeile> liesOk(const QByteArray& bytes) {
    QString fehler;
    const QList<Zeile> z = lies(bytes, &fehler);
    if (!fehler.isEmpty()) qWarning("%s", qPrintable(fehler));
    return z;
}

/// Per account, debit and credit as the file states them: field 1 the amount, 2 the side of the
/// account in field 7, field 8 takes the other side.
std::map<QString, std::pair<Geld, Geld>> summenAusDatei(const QList<Zeile>& zeilen) {
    // Maps each account number to its debit total (first) and credit total (second); operator[]
    // adds an account with default totals the first time it is named.
    std::map<QString, std::pair<Geld, Geld>> s;
    for (qsizetype i = 2; i < zeilen.size(); ++i) {
        const Zeile& z = zeilen[i];
        QString betrag = z[0].wert;
        // The file writes amounts with a decimal comma, e.g. "1234,56"; replacing it with a point
        // lets the point parser read 1234.56.
        const Geld umsatz = *Geld::ausPunktText(betrag.replace(QLatin1Char(','), QLatin1Char('.')));
        // With "S" the account in field 7 is debited and the counter account in field 8 credited,
        // with "H" the sides swap, so each booking adds its amount once to a debit and once to a
        // credit total.
        const bool soll = z[1].wert == QLatin1String("S");
        (soll ? s[z[6].wert].first : s[z[6].wert].second) += umsatz;
        (soll ? s[z[7].wert].second : s[z[7].wert].first) += umsatz;
    }
    return s;
}

// ---------------------------------------------------------------------------------------------

Stapelkopf kopf() {
    // A valid header for March 2026 with account length 4 and the SKR03 chart; tests copy it and
    // change one field to reach a rejection or a variant.
    Stapelkopf k;
    k.erzeugtAm = QDateTime(QDate(2026, 4, 2), QTime(14, 4, 40, 439));
    k.berater = 29098;
    k.mandant = 55003;
    k.wjBeginn = QDate(2026, 1, 1);
    k.sachkontenlaenge = 4;
    k.von = QDate(2026, 3, 1);
    k.bis = QDate(2026, 3, 31);
    k.bezeichnung = QStringLiteral("Rechnungen März 2026");
    k.diktatkuerzel = QStringLiteral("WD");
    k.kontenrahmen = Kontenrahmen::SKR03;
    return k;
}

// A valid booking dated inside March, five-digit customer account against four-digit revenue
// account; its text holds an umlaut and inner quotes so the Windows-1252 encoding and quote
// doubling are exercised.
Buchung buchung() {
    Buchung b;
    b.umsatz = g("1234.56");
    b.konto = QStringLiteral("10017");
    b.gegenkonto = QStringLiteral("8400");
    b.belegdatum = QDate(2026, 3, 5);
    b.belegfeld1 = QStringLiteral("RE-2026/17");
    b.buchungstext = QStringLiteral("Rechnung RE-2026/17 Müller \"Bau\" GmbH");
    return b;
}

// One amount per tax rate: rate, net and tax, each given as a point literal.
Satzbetrag satz(const char* s, const char* netto, const char* steuer) {
    return {g(s), g(netto), g(steuer)};
}

// Builds an outgoing document; the customer name is made from the customer number, which is why
// expected booking texts read "Kunde 17", or just "Kunde" for an empty number. bezug names the
// document that a cancellation or correction refers to and stays empty otherwise.
Ausgangsbeleg beleg(const char* nummer, Belegart art, QDate datum, Steuerfall fall, const char* kunde,
                    std::vector<Satzbetrag> saetze, const char* bezug = "") {
    Ausgangsbeleg b;
    b.nummer = QLatin1String(nummer);
    b.art = art;
    b.datum = datum;
    b.steuerfall = fall;
    b.kundennummer = QLatin1String(kunde);
    b.kunde = QStringLiteral("Kunde ") + QLatin1String(kunde);
    b.saetze = std::move(saetze);
    b.bezugNummer = QLatin1String(bezug);
    return b;
}

// Builds a payment received; skonto holds the discount granted per rate and is left empty when the
// full amount was paid, and a negative betrag is a payment taken back.
Zahlungseingang zahlung(const char* nummer, QDate datum, const char* betrag, Steuerfall fall, const char* kunde,
                        std::vector<Satzbetrag> skonto = {}) {
    Zahlungseingang z;
    z.nummer = QLatin1String(nummer);
    z.datum = datum;
    z.betrag = g(betrag);
    z.steuerfall = fall;
    z.kundennummer = QLatin1String(kunde);
    z.kunde = QStringLiteral("Kunde ") + QLatin1String(kunde);
    z.skonto = std::move(skonto);
    return z;
}

/// March 2026 of a business that meets every case: two rates, a cancellation, a correction,
/// payments with and without discount, a payment taken back, one document and one payment outside
/// the month.
struct Maerz {
    // The order of both vectors is the order in which buchungenImEinzelnen expects the bookings to
    // come out; R9 and its payment lie outside March and give none.
    std::vector<Ausgangsbeleg> belege;
    std::vector<Zahlungseingang> zahlungen;
};
Maerz maerz() {
    Maerz m;
    // R5 is built apart so its VAT ID can be set; the ID is given in lowercase with spaces, and
    // buchungenImEinzelnen expects it on the booking as "ATU12345678".
    Ausgangsbeleg igl = beleg("R5", Belegart::Rechnung, {2026, 3, 5}, Steuerfall::Innergemeinschaftlich, "23",
                              {satz("0", "3000.00", "0")});
    igl.ustIdNr = QStringLiteral("atu 1234 5678");
    // Indices matter to zuordnungAbgelehnt and buSchluessel: belege[0] is R1 with rates 19 % and 7
    // %, belege[5] is the export R6, and R9 dated in February lies before the period.
    m.belege = {
        beleg("R1", Belegart::Rechnung, {2026, 3, 2}, Steuerfall::Normal, "17",
              {satz("19", "1000.00", "190.00"), satz("7", "200.00", "14.00")}),
        beleg("R2", Belegart::Rechnung, {2026, 3, 3}, Steuerfall::Normal, "", {satz("19", "500.00", "95.00")}),
        beleg("S3", Belegart::Stornorechnung, {2026, 3, 10}, Steuerfall::Normal, "", {satz("19", "-500.00", "-95.00")},
              "R2"),
        beleg("K4", Belegart::Rechnungskorrektur, {2026, 3, 12}, Steuerfall::Normal, "17",
              {satz("19", "-100.00", "-19.00")}, "R1"),
        igl,
        beleg("R6", Belegart::Rechnung, {2026, 3, 6}, Steuerfall::Ausfuhr, "24", {satz("0", "800.00", "0")}),
        beleg("R7", Belegart::Rechnung, {2026, 3, 7}, Steuerfall::Steuerschuldnerschaft, "25",
              {satz("0", "2500.00", "0")}),
        beleg("R8", Belegart::Rechnung, {2026, 3, 8}, Steuerfall::Kleinunternehmer, "26", {satz("0", "300.00", "0")}),
        beleg("R9", Belegart::Rechnung, {2026, 2, 27}, Steuerfall::Normal, "17", {satz("19", "100.00", "19.00")}),
    };
    // zahlungen[0] is R1's payment: 1404.00 - 119.00 = 1285.00, 2 % of it is 25.70, split as 21.42
    // at 19 % (18.00 + 3.42) and 4.28 at 7 % (4.00 + 0.28), which leaves 1259.30 paid.
    m.zahlungen = {
        // R1 less K4 (1404.00 - 119.00) less 2 % discount per rate.
        zahlung("R1", {2026, 3, 20}, "1259.30", Steuerfall::Normal, "17",
                {satz("19", "18.00", "3.42"), satz("7", "4.00", "0.28")}),
        zahlung("R5", {2026, 3, 21}, "1000.00", Steuerfall::Innergemeinschaftlich, "23"),
        zahlung("R5", {2026, 3, 22}, "-1000.00", Steuerfall::Innergemeinschaftlich, "23"),
        zahlung("R6", {2026, 3, 23}, "784.00", Steuerfall::Ausfuhr, "24", {satz("0", "16.00", "0")}),
        zahlung("R8", {2026, 3, 24}, "294.00", Steuerfall::Kleinunternehmer, "26", {satz("0", "6.00", "0")}),
        zahlung("R7", {2026, 3, 25}, "2450.00", Steuerfall::Steuerschuldnerschaft, "25", {satz("0", "50.00", "0")}),
        zahlung("R9", {2026, 4, 1}, "119.00", Steuerfall::Normal, "17"),
    };
    return m;
}

// The standard plan of the chosen chart, but with each customer booked to an account derived from
// the customer number instead of the collective account, which the expected 100xx accounts assume.
Kontenplan plan(Kontenrahmen r) {
    Kontenplan p = standardKontenplan(r);
    p.debitoren = Debitoren::Kundennummer;
    return p;
}

/// Debit and credit per account, as worked out by hand from the March figures (SKR03 numbers).
struct Erwartet {
    // Expected debit and credit of one account as point literals, "0" for an untouched side.
    const char* konto;
    const char* soll;
    const char* haben;
};
// Each booking adds equal amounts to both sides, so the table balances: debits and credits each
// total 16198.00. For 8400, debit 714.00 = 595.00 + 119.00 and credit 1785.00 = 1190.00 + 595.00.
const Erwartet MaerzSummen[] = {
    {"1200", "5787.30", "1000.00"}, // 1259.30 + 1000 + 784 + 294 + 2450; the payment taken back
    {"8120", "0", "800.00"},       {"8125", "0", "3000.00"},    {"8195", "0", "300.00"},
    {"8300", "0", "214.00"},       {"8337", "0", "2500.00"},
    {"8400", "714.00", "1785.00"}, // S3 595 + K4 119; R1 1190 + R2 595
    {"8705", "16.00", "0"},        {"8730", "6.00", "0"},       {"8731", "4.28", "0"},
    {"8736", "21.42", "0"},        {"8741", "50.00", "0"},
    {"10000", "595.00", "595.00"},                               // R2 and its cancellation, no customer number
    {"10017", "1404.00", "1404.00"}, // R1 1190 + 214; K4 119 + 1259.30 + 21.42 + 4.28
    {"10023", "4000.00", "1000.00"}, // R5 3000 + the payment taken back; the payment
    {"10024", "800.00", "800.00"},   {"10025", "2500.00", "2500.00"}, {"10026", "300.00", "300.00"},
};
/// SKR04 numbers of the SKR03 accounts above (customer accounts stay).
QString inSkr04(const QString& konto) {
    // Lists only SKR03 accounts whose SKR04 number differs; any other account, such as the
    // customer accounts from 10000 up, falls through the lookup below unchanged.
    static const std::map<QString, QString> tabelle = {
        {"1200", "1800"}, {"8120", "4120"}, {"8125", "4125"}, {"8195", "4185"}, {"8300", "4300"},
        {"8337", "4337"}, {"8400", "4400"}, {"8705", "4705"}, {"8730", "4730"}, {"8731", "4731"},
        {"8736", "4736"}, {"8741", "4741"}};
    const auto it = tabelle.find(konto);
    return it == tabelle.end() ? konto : it->second;
}

} // namespace

// Qt Test case: each private slot is one test, and a slot named x_data supplies the data rows that
// slot x reads with QFETCH.
class TstDatev : public QObject {
    Q_OBJECT
private slots:
    // The header of DATEV's own example (developer.datev.de, "Header"), made from the same data.
    void kopfWieDatevsBeispiel() {
        // Chart and account length are left unset; the expected line shows 4 in field 14 and "03"
        // in field 27, so unset values are expected to give those.
        Stapelkopf k;
        k.erzeugtAm = QDateTime(QDate(2024, 1, 30), QTime(14, 4, 40, 439));
        k.berater = 29098;
        k.mandant = 55003;
        k.wjBeginn = QDate(2024, 1, 1);
        k.von = QDate(2024, 1, 1);
        k.bis = QDate(2024, 8, 31);
        k.bezeichnung = QStringLiteral("Buchungsstapel");
        k.diktatkuerzel = QStringLiteral("WD");
        // A batch with no bookings is expected to succeed, and only its first line, up to the
        // first CR LF, is compared.
        const Stapeldatei d = buchungsstapel(k, {});
        QVERIFY2(d.ok(), qPrintable(d.fehler));
        QCOMPARE(d.bytes.left(d.bytes.indexOf("\r\n")),
                 QByteArray("\"EXTF\";700;21;\"Buchungsstapel\";13;20240130140440439;;\"RE\";\"\";\"\";29098;55003;"
                            "20240101;4;20240101;20240831;\"Buchungsstapel\";\"WD\";1;0;0;\"EUR\";;\"\";;;\"03\";;;"
                            "\"\";\"\""));
    }

    void kopfFeldweise() {
        Stapelkopf k = kopf();
        // Compared with the example line above, festschreibung switches header field 21 from 0 to
        // 1 and SKR04 turns field 27 into "04".
        k.festschreibung = true;
        k.kontenrahmen = Kontenrahmen::SKR04;
        const QList<Zeile> z = liesOk(buchungsstapel(k, {buchung()}).bytes);
        // Header, column names and the single booking make three lines.
        QCOMPARE(z.size(), 3);
        const Zeile& f = z[0];
        // The header has 31 fields; the last two are empty text fields.
        QCOMPARE(f.size(), 31);
        struct Soll {
            int nr;
            const char* wert;
            bool text;
        };
        // Field by field as the header's description gives them: number, value, text or number.
        const Soll soll[] = {
            {1, "EXTF", true},        {2, "700", false},           {3, "21", false},      {4, "Buchungsstapel", true},
            {5, "13", false},         {6, "20260402140440439", false}, {7, "", false},    {8, "RE", true},
            {9, "", true},            {10, "", true},              {11, "29098", false},  {12, "55003", false},
            {13, "20260101", false},  {14, "4", false},            {15, "20260301", false}, {16, "20260331", false},
            {17, "Rechnungen März 2026", true}, {18, "WD", true},  {19, "1", false},      {20, "0", false},
            {21, "1", false},         {22, "EUR", true},           {23, "", false},       {24, "", true},
            {25, "", false},          {26, "", false},             {27, "04", true},      {28, "", false},
            {29, "", false},          {30, "", true},              {31, "", true},
        };
        // Value and quoting are both compared, since an empty text field ("") and an empty number
        // field (nothing) differ only in their quotes.
        for (const Soll& s : soll) {
            QCOMPARE(f[s.nr - 1].wert, QString::fromUtf8(s.wert));
            QCOMPARE(f[s.nr - 1].text, s.text);
        }
        // Field 6, the creation time, is yyyyMMddhhmmss plus milliseconds: 2026-04-02 14:04:40.439
        // gives the 17 digits 20260402140440439.
        QVERIFY(QRegularExpression(QStringLiteral("^20\\d{15}$")).match(f[5].wert).hasMatch());
    }

    void spaltenzeile() {
        // With no bookings only the header and the column-name line are written.
        const QList<Zeile> z = liesOk(buchungsstapel(kopf(), {}).bytes);
        QCOMPARE(z.size(), 2);
        const Zeile& s = z[1];
        // The column line has one name for each of the 125 booking fields, and none is quoted even
        // though the names are text.
        QCOMPARE(s.size(), 125);
        for (const Feld& f : s)
            QVERIFY(!f.text);
        // Spot checks at the start, at group boundaries and at the end; the umlauts, slashes and
        // hyphens must come back unchanged through Windows-1252.
        const std::pair<int, const char*> namen[] = {
            {1, "Umsatz (ohne Soll/Haben-Kz)"}, {2, "Soll/Haben-Kennzeichen"}, {3, "WKZ Umsatz"}, {4, "Kurs"},
            {5, "Basis-Umsatz"}, {6, "WKZ Basis-Umsatz"}, {7, "Konto"}, {8, "Gegenkonto (ohne BU-Schlüssel)"},
            {9, "BU-Schlüssel"}, {10, "Belegdatum"}, {11, "Belegfeld 1"}, {12, "Belegfeld 2"}, {13, "Skonto"},
            {14, "Buchungstext"}, {20, "Beleglink"}, {36, "Beleginfo - Inhalt 8"}, {37, "KOST1 - Kostenstelle"},
            {40, "EU-Land u. UStID (Bestimmung)"}, {48, "Zusatzinformation - Art 1"},
            {87, "Zusatzinformation- Inhalt 20"}, {88, "Stück"}, {114, "Festschreibung"}, {115, "Leistungsdatum"},
            {116, "Datum Zuord. Steuerperiode"}, {117, "Fälligkeit"}, {118, "Generalumkehr (GU)"},
            {119, "Steuersatz"}, {120, "Land"}, {125, "Abw. Skontokonto"}};
        for (const auto& [nr, name] : namen)
            QCOMPARE(s[nr - 1].wert, QString::fromUtf8(name));
    }

    // Each filled field against the expression of its description; every other field empty.
    void buchungszeileFeldweise() {
        // The second booking changes side, counter account, BU key and VAT ID, uses a five-cent
        // amount and the period's last day, so each checked field is seen with two values.
        Buchung b2 = buchung();
        b2.sollHaben = SollHaben::Haben;
        b2.gegenkonto = QStringLiteral("8125");
        b2.buSchluessel = QStringLiteral("3");
        b2.euLandUstId = QStringLiteral("ATU12345678");
        b2.umsatz = g("0.05");
        b2.belegdatum = QDate(2026, 3, 31);
        const QList<Zeile> z = liesOk(buchungsstapel(kopf(), {buchung(), b2}).bytes);
        QCOMPARE(z.size(), 4);
        struct Soll {
            int nr;
            const char* muster; ///< the description's expression, quotes stripped
            bool text;
            const char* erste;
            const char* zweite;
        };
        // Field 10 holds day and month as ddMM, so 5 March gives "0503" and 31 March "3103"; field
        // 1 carries the amount with a decimal comma and no sign, the side stands in field 2.
        const Soll soll[] = {
            {1, "^\\d{1,10}[,]\\d{2}$", false, "1234,56", "0,05"},
            {2, "^(S|H)$", true, "S", "H"},
            {3, "^[A-Z]{3}$", true, "EUR", "EUR"},
            {7, "^\\d{1,9}$", false, "10017", "10017"},
            {8, "^\\d{1,9}$", false, "8400", "8125"},
            {9, "^(\\d{1,4})?$", true, "", "3"},
            {10, "^\\d{4}$", false, "0503", "3103"},
            {11, "^[A-Za-z0-9$&%*+\\-/]{0,36}$", true, "RE-2026/17", "RE-2026/17"},
            {12, "^[A-Za-z0-9$&%*+\\-/]{0,12}$", true, "", ""},
            {14, "^.{0,60}$", true, "Rechnung RE-2026/17 Müller \"Bau\" GmbH", "Rechnung RE-2026/17 Müller \"Bau\" GmbH"},
            {40, "^([A-Z]{2}[A-Z0-9+*]{2,13})?$", true, "", "ATU12345678"},
        };
        for (int zeile : {2, 3}) {
            const Zeile& f = z[zeile];
            QCOMPARE(f.size(), 125);
            // Collects the numbers of the checked fields so that the loop below can demand every
            // other field be empty and unquoted.
            QList<int> gefuellt;
            for (const Soll& s : soll) {
                const Feld& feld = f[s.nr - 1];
                const QString erwartet = QString::fromUtf8(zeile == 2 ? s.erste : s.zweite);
                QCOMPARE(feld.wert, erwartet);
                QVERIFY2(QRegularExpression(QString::fromUtf8(s.muster)).match(feld.wert).hasMatch(),
                         qPrintable(QStringLiteral("Feld %1: %2").arg(s.nr).arg(feld.wert)));
                // An empty text field of the first booking's line stands as "" (number fields as nothing);
                // the VAT ID field stays empty without quotes when there is none.
                QCOMPARE(feld.text, s.text && !(s.nr == 40 && erwartet.isEmpty()));
                gefuellt << s.nr;
            }
            for (int nr = 1; nr <= 125; ++nr)
                if (!gefuellt.contains(nr)) {
                    // The message names the number of the field that is not empty.
                    QVERIFY2(f[nr - 1].wert.isEmpty() && !f[nr - 1].text, qPrintable(QString::number(nr)));
                }
        }
    }

    // The bytes themselves: Windows-1252 without byte order mark, CR LF after every line,
    // quotes doubled, the euro sign as 0x80.
    void zeichensatzUndZeilenenden() {
        // The second text holds the euro sign and two typographic quotes, which Windows-1252 has
        // and Latin-1 lacks, beside an umlaut.
        Buchung b = buchung();
        b.buchungstext = QStringLiteral("Preis 5 € „Spezial“ Müller");
        const Stapeldatei d = buchungsstapel(kopf(), {buchung(), b});
        QVERIFY2(d.ok(), qPrintable(d.fehler));
        // The file must not start with the UTF-8 byte order mark.
        QVERIFY(!d.bytes.startsWith("\xEF\xBB\xBF"));
        // Four lines (header, column names, two bookings) give four CR LF, and an LF count of four
        // as well shows that no LF stands alone.
        QCOMPARE(d.bytes.count("\r\n"), 4);
        QVERIFY(d.bytes.endsWith("\r\n"));
        QCOMPARE(d.bytes.count('\n'), 4);
        // Inner quotes of the first text are doubled in the bytes, and ü is the single byte 0xFC.
        QVERIFY(d.bytes.contains("\"Rechnung RE-2026/17 M\xFCller \"\"Bau\"\" GmbH\""));
        // Each of €, „, “ and ü is written as one byte.
        QVERIFY(d.bytes.contains("\"Preis 5 \x80 \x84Spezial\x93 M\xFCller\""));
        QVERIFY(d.bytes.contains("Gegenkonto (ohne BU-Schl\xFCssel)"));
        // Read back through iconv, field 14 of the second booking line equals the source text, so
        // no character was lost or replaced.
        QCOMPARE(liesOk(d.bytes)[3][13].wert, b.buchungstext);
    }

    void abgelehnt_data() {
        QTest::addColumn<Stapelkopf>("k");
        QTest::addColumn<Buchung>("b");
        QTest::addColumn<QString>("fehler");
        // Both helpers copy the valid fixture and apply one change, so each row differs from a
        // valid batch in a single field.
        auto kopfMit = [](auto aendern) {
            Stapelkopf k = kopf();
            aendern(k);
            return k;
        };
        auto buchungMit = [](auto aendern) {
            Buchung b = buchung();
            aendern(b);
            return b;
        };
        const Buchung b = buchung();
        const Stapelkopf k = kopf();
        // Expected messages are prefixes, as abgelehnt compares only the start; the two berater
        // rows lie just outside the allowed range 1001 to 9999999 on either side.
        QTest::newRow("berater zu klein") << kopfMit([](Stapelkopf& k) { k.berater = 1000; }) << b
                                          << "Die Beraternummer 1000 liegt nicht zwischen 1001 und 9999999.";
        QTest::newRow("berater zu groß") << kopfMit([](Stapelkopf& k) { k.berater = 10000000; }) << b
                                         << "Die Beraternummer 10000000";
        QTest::newRow("mandant 0") << kopfMit([](Stapelkopf& k) { k.mandant = 0; }) << b << "Die Mandantennummer 0";
        QTest::newRow("mandant zu groß") << kopfMit([](Stapelkopf& k) { k.mandant = 100000; }) << b
                                         << "Die Mandantennummer 100000";
        QTest::newRow("sachkontenlänge 3") << kopfMit([](Stapelkopf& k) { k.sachkontenlaenge = 3; }) << b
                                           << "Die Sachkontenlänge 3";
        QTest::newRow("sachkontenlänge 9") << kopfMit([](Stapelkopf& k) { k.sachkontenlaenge = 9; }) << b
                                           << "Die Sachkontenlänge 9";
        // Swapping gives a period from 31.03.2026 to 01.03.2026; the message starts with the end
        // date.
        QTest::newRow("zeitraum verkehrt")
            << kopfMit([](Stapelkopf& k) { std::swap(k.von, k.bis); }) << b << "Der Zeitraum endet (01.03.2026)";
        // A fiscal year from 1 July 2025 covers the period, but the period spans two calendar
        // years and is rejected.
        QTest::newRow("zeitraum über jahresende")
            << kopfMit([](Stapelkopf& k) {
                   k.wjBeginn = QDate(2025, 7, 1);
                   k.von = QDate(2025, 12, 1);
                   k.bis = QDate(2026, 1, 31);
               })
            << b << "Der Zeitraum 01.12.2025 bis 31.01.2026 muss in einem Kalenderjahr";
        // With a fiscal year from 01.04.2026 to 31.03.2027 the March period lies before it.
        QTest::newRow("zeitraum vor dem wirtschaftsjahr")
            << kopfMit([](Stapelkopf& k) { k.wjBeginn = QDate(2026, 4, 1); }) << b
            << "Der Zeitraum 01.03.2026 bis 31.03.2026 muss in einem Kalenderjahr und im Wirtschaftsjahr 01.04.2026 "
               "bis 31.03.2027 liegen.";
        // 31 characters are one more than the 30 allowed for the description.
        QTest::newRow("bezeichnung 31 zeichen")
            << kopfMit([](Stapelkopf& k) { k.bezeichnung = QString(31, QLatin1Char('a')); }) << b
            << "Die Bezeichnung „aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa“ ist länger als 30 Zeichen.";
        QTest::newRow("bezeichnung mit strichpunkt")
            << kopfMit([](Stapelkopf& k) { k.bezeichnung = QStringLiteral("März; April"); }) << b
            << "Die Bezeichnung „März; April“ darf nur";
        QTest::newRow("diktatkürzel klein") << kopfMit([](Stapelkopf& k) { k.diktatkuerzel = QStringLiteral("wd"); })
                                            << b << "Das Diktatkürzel „wd“";
        QTest::newRow("exportiert von mit leerzeichen")
            << kopfMit([](Stapelkopf& k) { k.exportiertVon = QStringLiteral("Max Muster"); }) << b
            << "„Exportiert von“";
        // From here the header stays valid and the single booking changes; messages name the
        // booking's position, counted from 1, and its Belegfeld 1.
        QTest::newRow("umsatz null") << k << buchungMit([](Buchung& b) { b.umsatz = Geld(); })
                                     << "Buchung 1 (Beleg RE-2026/17): Der Umsatz muss größer als 0 sein.";
        QTest::newRow("umsatz negativ") << k << buchungMit([](Buchung& b) { b.umsatz = g("-1.00"); })
                                        << "Buchung 1 (Beleg RE-2026/17): Der Umsatz muss größer als 0 sein.";
        // 1.005 needs a tenth of a cent, which a two-decimal amount field cannot hold; the message
        // shows it with a decimal comma.
        QTest::newRow("umsatz bruchteil cent")
            << k << buchungMit([](Buchung& b) { b.umsatz = g("1.005"); }) << "Buchung 1 (Beleg RE-2026/17): Der Umsatz 1,005 hat Bruchteile eines Cents.";
        // Ten digits before the comma are the limit: 9999999999.99 passes below, while
        // 10000000000.00 with eleven is rejected.
        QTest::newRow("umsatz elf stellen") << k << buchungMit([](Buchung& b) { b.umsatz = g("10000000000.00"); })
                                            << "Buchung 1 (Beleg RE-2026/17): Der Umsatz 10000000000,00 hat mehr als zehn Stellen";
        QTest::newRow("umsatz zehn stellen geht")
            << k << buchungMit([](Buchung& b) { b.umsatz = g("9999999999.99"); }) << QString();
        QTest::newRow("fremdwährung") << k << buchungMit([](Buchung& b) { b.wkz = QStringLiteral("CHF"); })
                                      << "Buchung 1 (Beleg RE-2026/17): Der Betrag ist in „CHF“";
        QTest::newRow("konto mit buchstaben") << k << buchungMit([](Buchung& b) { b.konto = QStringLiteral("1001A"); })
                                              << "Buchung 1 (Beleg RE-2026/17): Das Konto „1001A“ ist keine Kontonummer.";
        // An account of zeros is refused just as one with a letter is.
        QTest::newRow("konto nullen") << k << buchungMit([](Buchung& b) { b.konto = QStringLiteral("0000"); })
                                      << "Buchung 1 (Beleg RE-2026/17): Das Konto „0000“ ist keine Kontonummer.";
        // With account length 4 the counter account may have at most 5 digits, so "840000" with 6
        // fails.
        QTest::newRow("gegenkonto zu lang")
            << k << buchungMit([](Buchung& b) { b.gegenkonto = QStringLiteral("840000"); })
            << "Buchung 1 (Beleg RE-2026/17): Das Gegenkonto 840000 hat mehr als 5 Stellen (Sachkontenlänge 4).";
        QTest::newRow("gegenkonto fehlt") << k << buchungMit([](Buchung& b) { b.gegenkonto.clear(); })
                                          << "Buchung 1 (Beleg RE-2026/17): Das Gegenkonto fehlt.";
        QTest::newRow("bu fünfstellig") << k << buchungMit([](Buchung& b) { b.buSchluessel = QStringLiteral("12345"); })
                                        << "Buchung 1 (Beleg RE-2026/17): Der BU-Schlüssel „12345“";
        QTest::newRow("belegdatum außerhalb")
            << k << buchungMit([](Buchung& b) { b.belegdatum = QDate(2026, 4, 1); })
            << "Buchung 1 (Beleg RE-2026/17): Das Belegdatum 01.04.2026 liegt nicht im Zeitraum 01.03.2026 bis 31.03.2026.";
        // 37 and 36 characters sit on either side of the limit of 36 for Belegfeld 1; the Beleg
        // part of the message quotes the field as given.
        QTest::newRow("belegfeld 1 mit 37 zeichen")
            << k << buchungMit([](Buchung& b) { b.belegfeld1 = QString(37, QLatin1Char('7')); })
            << "Buchung 1 (Beleg 7777777777777777777777777777777777777): Belegfeld 1 „7777777777777777777777777777777777777“ ist länger als 36 Zeichen.";
        QTest::newRow("belegfeld 1 mit 36 zeichen geht")
            << k << buchungMit([](Buchung& b) { b.belegfeld1 = QString(36, QLatin1Char('7')); }) << QString();
        // Belegfeld 1 takes only letters A to Z and a to z, digits and $&%*+-/: a space, an umlaut
        // or a point fails, while the row with all the allowed signs passes.
        QTest::newRow("belegfeld 1 mit leerzeichen")
            << k << buchungMit([](Buchung& b) { b.belegfeld1 = QStringLiteral("RE 17"); })
            << "Buchung 1 (Beleg RE 17): Belegfeld 1 „RE 17“ enthält ein Zeichen";
        QTest::newRow("belegfeld 1 mit umlaut") << k << buchungMit([](Buchung& b) { b.belegfeld1 = QStringLiteral("Rü1"); })
                                                << "Buchung 1 (Beleg Rü1): Belegfeld 1 „Rü1“ enthält ein Zeichen";
        QTest::newRow("belegfeld 1 mit punkt") << k << buchungMit([](Buchung& b) { b.belegfeld1 = QStringLiteral("R.1"); })
                                               << "Buchung 1 (Beleg R.1): Belegfeld 1";
        QTest::newRow("belegfeld 1 sonderzeichen gehen")
            << k << buchungMit([](Buchung& b) { b.belegfeld1 = QStringLiteral("$&%*+-/aZ09"); }) << QString();
        // Belegfeld 2 allows 12 characters, so 13 fail.
        QTest::newRow("belegfeld 2 mit 13 zeichen")
            << k << buchungMit([](Buchung& b) { b.belegfeld2 = QString(13, QLatin1Char('1')); })
            << "Buchung 1 (Beleg RE-2026/17): Belegfeld 2 „1111111111111“ ist länger als 12 Zeichen.";
        // 61 characters fail; the next row uses 60 copies of ü, which Windows-1252 holds, so it is
        // the 60-character limit that is tested, with non-ASCII text.
        QTest::newRow("buchungstext 61 zeichen")
            << k << buchungMit([](Buchung& b) { b.buchungstext = QString(61, QLatin1Char('x')); })
            << "Buchung 1 (Beleg RE-2026/17): Der Buchungstext „" + QString(61, QLatin1Char('x')) +
                   "“ ist länger als 60 Zeichen.";
        QTest::newRow("buchungstext 60 zeichen geht")
            << k << buchungMit([](Buchung& b) { b.buchungstext = QString(60, QChar(0xFC)); }) << QString();
        // á and Ö exist in Windows-1252 but ő does not; the message names that character.
        QTest::newRow("buchungstext außerhalb windows-1252")
            << k << buchungMit([](Buchung& b) { b.buchungstext = QStringLiteral("Kovács Ödön Kft. ő"); })
            << "Buchung 1 (Beleg RE-2026/17): Der Buchungstext „Kovács Ödön Kft. ő“ enthält „ő“, das die DATEV-Datei "
               "nicht aufnehmen kann.";
        // A line break in the text would end the file line early; control characters are refused
        // and named by their code point.
        QTest::newRow("buchungstext mit zeilenumbruch")
            << k << buchungMit([](Buchung& b) { b.buchungstext = QStringLiteral("a\nb"); })
            << "Buchung 1 (Beleg RE-2026/17): Der Buchungstext „a\nb“ enthält ein Steuerzeichen (U+000a)";
        // A VAT ID with a space is refused at this stage, while maerz hands one with spaces to
        // buchungenAus and expects it normalised on the booking.
        QTest::newRow("ustid falsch") << k << buchungMit([](Buchung& b) { b.euLandUstId = QStringLiteral("AT 123"); })
                                      << "Buchung 1 (Beleg RE-2026/17): „AT 123“ ist keine USt-IdNr.";
    }
    void abgelehnt() {
        QFETCH(Stapelkopf, k);
        QFETCH(Buchung, b);
        QFETCH(QString, fehler);
        const Stapeldatei d = buchungsstapel(k, {b});
        // An empty expected message marks a row that must pass; its file then has header, column
        // names and one booking line.
        if (fehler.isEmpty()) {
            QVERIFY2(d.ok(), qPrintable(d.fehler));
            QCOMPARE(liesOk(d.bytes).size(), 3);
            return;
        }
        QVERIFY(!d.ok());
        // A refused batch is expected to carry no bytes at all, so no partial file can reach the
        // disk.
        QVERIFY(d.bytes.isEmpty());
        QVERIFY2(d.fehler.startsWith(fehler), qPrintable(d.fehler));
    }

    void dateiname() {
        // The name joins the fixed prefix with the period's first and last day as yyyyMMdd.
        QCOMPARE(datev::dateiname(kopf()), QStringLiteral("EXTF_Buchungsstapel_20260301_20260331.csv"));
    }

    // The bookings of a month in both charts, written, read back by the reader above and summed per
    // account: every account holds exactly the figures of the documents and payments.
    void kontensummenDesMonats_data() {
        // The chart travels as an int so the data column needs no meta-type registration of its
        // own.
        QTest::addColumn<int>("rahmen");
        QTest::newRow("SKR03") << int(Kontenrahmen::SKR03);
        QTest::newRow("SKR04") << int(Kontenrahmen::SKR04);
    }
    void kontensummenDesMonats() {
        QFETCH(int, rahmen);
        const auto r = static_cast<Kontenrahmen>(rahmen);
        const Maerz m = maerz();
        // Books March with account length 4, so R9 from February and its payment on 1 April fall
        // outside the period.
        const Buchungsliste l = buchungenAus(m.belege, m.zahlungen, plan(r), 4, {2026, 3, 1}, {2026, 3, 31});
        QVERIFY2(l.ok(), qPrintable(l.fehler));
        // Nine invoice bookings (R1 split into two rates) and eleven payment and discount bookings
        // make 20.
        QCOMPARE(l.buchungen.size(), std::size_t(20));
        // No notice is expected, unlike in steuerAbweichungWirdGemeldet, where a stated tax
        // differs from the one computed from the gross.
        QVERIFY(l.hinweise.isEmpty());

        Stapelkopf k = kopf();
        k.kontenrahmen = r;
        const Stapeldatei d = buchungsstapel(k, l.buchungen);
        QVERIFY2(d.ok(), qPrintable(d.fehler));
        const QList<Zeile> zeilen = liesOk(d.bytes);
        // Header, column names and the 20 bookings make 22 lines.
        QCOMPARE(zeilen.size(), 22);
        // Header field 27 must carry the identifier that kontenrahmenKennung gives for the chosen
        // chart.
        QCOMPARE(zeilen[0][26].wert, kontenrahmenKennung(r));
        const auto ausDatei = summenAusDatei(zeilen);

        std::map<QString, std::pair<Geld, Geld>> erwartet;
        for (const Erwartet& e : MaerzSummen) {
            // For SKR04 the SKR03 numbers of the table are translated, and customer accounts pass
            // unchanged.
            const QString konto = r == Kontenrahmen::SKR04 ? inSkr04(QLatin1String(e.konto)) : QLatin1String(e.konto);
            erwartet[konto] = {g(e.soll), g(e.haben)};
        }
        // Equal sizes together with the lookups below show that the file touches exactly the
        // expected accounts, no more and no fewer.
        QCOMPARE(ausDatei.size(), erwartet.size());
        for (const auto& [konto, sh] : erwartet) {
            QVERIFY2(ausDatei.count(konto), qPrintable(konto));
            QCOMPARE(ausDatei.at(konto).first, sh.first);
            QCOMPARE(ausDatei.at(konto).second, sh.second);
        }
        // The program's own sums for the preview say the same.
        const std::vector<Kontensumme> vorschau = kontensummen(l.buchungen);
        QCOMPARE(vorschau.size(), erwartet.size());
        for (const Kontensumme& s : vorschau) {
            QCOMPARE(s.soll, erwartet.at(s.konto).first);
            QCOMPARE(s.haben, erwartet.at(s.konto).second);
        }
        // A four-digit account must come first and customer account 10026 last, an order a plain
        // string sort would not give, since "10000" sorts before "1200".
        QVERIFY(vorschau.front().konto.size() == 4 && vorschau.back().konto == QLatin1String("10026"));

        // No BU key: every default account used is an automatic one or has no tax.
        for (qsizetype i = 2; i < zeilen.size(); ++i)
            QCOMPARE(zeilen[i][8].wert, QString());
    }

    // What each booking of the month carries besides its amount.
    void buchungenImEinzelnen() {
        // Rows come out as the inputs go: documents first, R1 split per rate, then each payment
        // followed by one discount booking per rate.
        const Maerz m = maerz();
        const Buchungsliste l =
            buchungenAus(m.belege, m.zahlungen, plan(Kontenrahmen::SKR03), 4, {2026, 3, 1}, {2026, 3, 31});
        QVERIFY2(l.ok(), qPrintable(l.fehler));
        struct Soll {
            const char* konto;
            const char* gegenkonto;
            SollHaben sh;
            const char* umsatz;
            QDate datum;
            const char* belegfeld1;
            const char* text;
            const char* ustId;
        };
        const auto S = SollHaben::Soll;
        const auto H = SollHaben::Haben;
        // Cancellation S3 and correction K4 are credited with the original's number, R2 or R1, in
        // Belegfeld 1; discounts debit the discount account against the customer, and a payment
        // taken back credits the bank.
        const Soll soll[] = {
            {"10017", "8400", S, "1190.00", {2026, 3, 2}, "R1", "Rechnung R1 Kunde 17", ""},
            {"10017", "8300", S, "214.00", {2026, 3, 2}, "R1", "Rechnung R1 Kunde 17", ""},
            {"10000", "8400", S, "595.00", {2026, 3, 3}, "R2", "Rechnung R2 Kunde", ""},
            {"10000", "8400", H, "595.00", {2026, 3, 10}, "R2", "Storno S3 zu R2 Kunde", ""},
            {"10017", "8400", H, "119.00", {2026, 3, 12}, "R1", "Korrektur K4 zu R1 Kunde 17", ""},
            {"10023", "8125", S, "3000.00", {2026, 3, 5}, "R5", "Rechnung R5 Kunde 23", "ATU12345678"},
            {"10024", "8120", S, "800.00", {2026, 3, 6}, "R6", "Rechnung R6 Kunde 24", ""},
            {"10025", "8337", S, "2500.00", {2026, 3, 7}, "R7", "Rechnung R7 Kunde 25", ""},
            {"10026", "8195", S, "300.00", {2026, 3, 8}, "R8", "Rechnung R8 Kunde 26", ""},
            {"1200", "10017", S, "1259.30", {2026, 3, 20}, "R1", "Zahlung R1 Kunde 17", ""},
            {"8736", "10017", S, "21.42", {2026, 3, 20}, "R1", "Skonto R1 19 %", ""},
            {"8731", "10017", S, "4.28", {2026, 3, 20}, "R1", "Skonto R1 7 %", ""},
            {"1200", "10023", S, "1000.00", {2026, 3, 21}, "R5", "Zahlung R5 Kunde 23", ""},
            {"1200", "10023", H, "1000.00", {2026, 3, 22}, "R5", "Rückbuchung Zahlung R5 Kunde 23", ""},
            {"1200", "10024", S, "784.00", {2026, 3, 23}, "R6", "Zahlung R6 Kunde 24", ""},
            {"8705", "10024", S, "16.00", {2026, 3, 23}, "R6", "Skonto R6 0 %", ""},
            {"1200", "10026", S, "294.00", {2026, 3, 24}, "R8", "Zahlung R8 Kunde 26", ""},
            {"8730", "10026", S, "6.00", {2026, 3, 24}, "R8", "Skonto R8 0 %", ""},
            {"1200", "10025", S, "2450.00", {2026, 3, 25}, "R7", "Zahlung R7 Kunde 25", ""},
            {"8741", "10025", S, "50.00", {2026, 3, 25}, "R7", "Skonto R7 0 %", ""},
        };
        // One booking per expected row, compared position by position.
        QCOMPARE(l.buchungen.size(), std::size(soll));
        for (std::size_t i = 0; i < std::size(soll); ++i) {
            const Buchung& b = l.buchungen[i];
            const Soll& s = soll[i];
            QCOMPARE(b.konto, QLatin1String(s.konto));
            QCOMPARE(b.gegenkonto, QLatin1String(s.gegenkonto));
            QCOMPARE(b.sollHaben, s.sh);
            QCOMPARE(b.umsatz, g(s.umsatz));
            QCOMPARE(b.belegdatum, s.datum);
            QCOMPARE(b.belegfeld1, QLatin1String(s.belegfeld1));
            QCOMPARE(b.buchungstext, QString::fromUtf8(s.text));
            QCOMPARE(b.euLandUstId, QLatin1String(s.ustId));
            // Every booking carries the currency EUR.
            QCOMPARE(b.wkz, QStringLiteral("EUR"));
        }
    }

    // A BU key only on an account without automatic function.
    void buSchluessel_data() {
        QTest::addColumn<bool>("automatik");
        QTest::addColumn<QString>("schluessel");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("automatikkonto") << true << "3" << "";
        QTest::newRow("ohne automatik") << false << "3" << "3";
        QTest::newRow("ohne automatik, ohne schlüssel") << false << "" << "";
    }
    void buSchluessel() {
        QFETCH(bool, automatik);
        QFETCH(QString, schluessel);
        QFETCH(QString, erwartet);
        Kontenplan p = plan(Kontenrahmen::SKR03);
        // The revenue and discount entries at index 0 are swapped for accounts 8000 and 8700 with
        // the row's automatic flag and key; the expectations below show that both entries are the
        // 19 % ones.
        p.erloese[0].konto = {QStringLiteral("8000"), automatik, schluessel};
        p.skonti[0].konto = {QStringLiteral("8700"), automatik, schluessel};
        const Maerz m = maerz();
        // Only R1 and its payment: two invoice bookings, the payment and two discounts make 5,
        // with the 19 % discount at index 3.
        const Buchungsliste l =
            buchungenAus({m.belege[0]}, {m.zahlungen[0]}, p, 4, {2026, 3, 1}, {2026, 3, 31});
        QVERIFY2(l.ok(), qPrintable(l.fehler));
        QCOMPARE(l.buchungen.size(), std::size_t(5));
        QCOMPARE(l.buchungen[0].gegenkonto, QStringLiteral("8000"));
        QCOMPARE(l.buchungen[0].buSchluessel, erwartet);
        QCOMPARE(l.buchungen[1].buSchluessel, QString()); // 7 % on the default automatic account
        QCOMPARE(l.buchungen[3].konto, QStringLiteral("8700"));
        QCOMPARE(l.buchungen[3].buSchluessel, erwartet);
        Stapelkopf k = kopf();
        // z[2] is the first booking line; its field 9 is quoted even when empty, as in
        // buchungszeileFeldweise.
        const QList<Zeile> z = liesOk(buchungsstapel(k, l.buchungen).bytes);
        QCOMPARE(z[2][8].wert, erwartet);
        QVERIFY(z[2][8].text);
    }

    void debitoren_data() {
        QTest::addColumn<int>("art");
        QTest::addColumn<QString>("kundennummer");
        QTest::addColumn<int>("sachkontenlaenge");
        QTest::addColumn<QString>("konto");
        QTest::addColumn<QString>("fehler");
        const int sammel = int(Debitoren::Sammelkonto);
        const int kunde = int(Debitoren::Kundennummer);
        // With the collective account the customer number is ignored and 10000 used; per customer
        // number the account is 10000 plus the trimmed number, so " 17 " gives 10017, and an empty
        // number falls back to 10000.
        QTest::newRow("sammelkonto") << sammel << "17" << 4 << "10000" << "";
        QTest::newRow("kundennummer") << kunde << " 17 " << 4 << "10017" << "";
        QTest::newRow("ohne kundennummer") << kunde << "" << 4 << "10000" << "";
        // 59999 gives 69999, the top of the range; 60000 would give 70000, and the row expects no
        // number along with the message.
        QTest::newRow("größte") << kunde << "59999" << 4 << "69999" << "";
        QTest::newRow("zu groß") << kunde << "60000" << 4 << ""
                                 << "Die Kundennummer „60000“ ergibt kein Debitorenkonto (10000 + Kundennummer, "
                                    "Debitoren 10000 bis 69999).";
        QTest::newRow("mit buchstaben") << kunde << "K17" << 4 << "" << "Die Kundennummer „K17“ ergibt kein";
        // With account length 5 debitor accounts have six digits, 100000 to 699999, so the default
        // collective account 10000 no longer fits.
        QTest::newRow("sammelkonto zu kurz") << sammel << "" << 5 << ""
                                             << "Das Sammelkonto „10000“ ist kein Debitorenkonto (Debitoren 100000 bis 699999).";
    }
    void debitoren() {
        QFETCH(int, art);
        QFETCH(QString, kundennummer);
        QFETCH(int, sachkontenlaenge);
        QFETCH(QString, konto);
        QFETCH(QString, fehler);
        Kontenplan p = standardKontenplan(Kontenrahmen::SKR03);
        p.debitoren = static_cast<Debitoren>(art);
        // The number is compared in every row, so a refused row must return an empty number as
        // well as its message.
        const Debitorkonto d = debitorkonto(p, kundennummer, sachkontenlaenge);
        QCOMPARE(d.nummer, konto);
        if (fehler.isEmpty())
            QCOMPARE(d.fehler, QString());
        else
            QVERIFY2(d.fehler.startsWith(fehler), qPrintable(d.fehler));
    }

    void zuordnungAbgelehnt_data() {
        QTest::addColumn<int>("fall");
        QTest::addColumn<QString>("fehler");
        QTest::newRow("ausfuhr mit steuer") << 1 << "Rechnung R6 (Ausfuhrlieferung) weist Steuer aus.";
        QTest::newRow("satz ohne konto") << 2 << "Rechnung R1: Für „Erlöse 5,5 %“ ist kein Konto eingestellt.";
        QTest::newRow("sachkontenlänge 5")
            << 3 << "Rechnung R1: Das Konto „8400“ für „Erlöse 19 %“ ist keine Sachkontonummer mit 5 Stellen.";
        QTest::newRow("ohne beträge") << 4 << "Rechnung R1: Die Beträge je Steuersatz fehlen.";
        QTest::newRow("skonto ohne konto") << 5 << "Zahlung zu R1 vom 20.03.2026: Für „Gewährte Skonti 16 %“ ist kein Konto";
        QTest::newRow("kundennummer") << 6 << "Zahlung zu R1 vom 20.03.2026: Die Kundennummer „X“ ergibt kein";
    }
    void zuordnungAbgelehnt() {
        QFETCH(int, fall);
        QFETCH(QString, fehler);
        Maerz m = maerz();
        Kontenplan p = plan(Kontenrahmen::SKR03);
        int skl = 4;
        // Each case breaks one input so a different check of buchungenAus fails; the expected
        // message names the document or payment it stopped at.
        switch (fall) {
        case 1:
            // belege[5] is R6, an export, which must carry no tax.
            m.belege[5].saetze[0].steuer = g("1.00");
            break;
        case 2:
            // belege[0].saetze[1] is R1's 7 % amount; 5.5 % has no revenue account in the plan.
            m.belege[0].saetze[1].satz = g("5.5");
            break;
        case 3:
            // A six-digit collective account is set so the debitor check passes at length 5,
            // leaving the four-digit revenue account 8400 as the first failure.
            skl = 5;
            p.debitoren = Debitoren::Sammelkonto;
            p.sammeldebitor = QStringLiteral("100000");
            break;
        case 4:
            m.belege[0].saetze.clear();
            break;
        case 5:
            // R1's payment gets a 16 % discount, for which no discount account exists.
            m.zahlungen[0].skonto[0].satz = g("16");
            break;
        case 6:
            m.zahlungen[0].kundennummer = QStringLiteral("X");
            break;
        }
        const Buchungsliste l = buchungenAus(m.belege, m.zahlungen, p, skl, {2026, 3, 1}, {2026, 3, 31});
        QVERIFY(!l.ok());
        // A refused run is expected to return no bookings at all, not the ones made before the
        // failure.
        QVERIFY(l.buchungen.empty());
        QVERIFY2(l.fehler.startsWith(fehler), qPrintable(l.fehler));
    }


    // The whole way from the Rechnungsbuch: May 2026 written as a journal file, read, booked with
    // the accounts of the settings and written; the file read back by the reader above gives per
    // account exactly the figures worked out by hand from the journal.
    void ausDemRechnungsbuch_data() {
        QTest::addColumn<QString>("rahmen");
        QTest::newRow("SKR03") << "SKR03";
        QTest::newRow("SKR04") << "SKR04";
    }
    void ausDemRechnungsbuch() {
        QFETCH(QString, rahmen);
        QTemporaryDir ordner;
        // maiSchreiben writes the May journal into the temporary folder, which umsatzAusOrdner
        // then reads back.
        QVERIFY(umsatzjournal::maiSchreiben(ordner.path()));
        Steuerberatung s;
        s.beraternummer = QStringLiteral("29098");
        s.mandantennummer = QStringLiteral("55003");
        s.kontenrahmen = rahmen;
        s.debitorNachKundennummer = true;
        // The export time given here becomes header field 6, 2026-06-03 09:15:02.007 as
        // 20260603091502007.
        const QDateTime jetzt(QDate(2026, 6, 3), QTime(9, 15, 2, 7));
        const umsatz::Umsatzdaten daten = umsatz::umsatzAusOrdner(ordner.path());
        QVERIFY2(daten.ok(), qPrintable(daten.fehler));
        QVERIFY2(daten.hinweise.isEmpty(), qPrintable(daten.hinweise.join(u'\n')));
        // Account length and fiscal year are left unset; the expected header shows 4 and 1 January
        // 2026.
        const Exportlauf l = datevExport(daten, s, {2026, 5, 1}, {2026, 5, 31}, jetzt);
        QVERIFY2(l.ok(), qPrintable(l.fehler));
        QCOMPARE(datev::dateiname(l.kopf), QStringLiteral("EXTF_Buchungsstapel_20260501_20260531.csv"));

        const QList<Zeile> z = liesOk(l.bytes);
        // Header, column names and 22 bookings.
        QCOMPARE(z.size(), 2 + 22);
        const Zeile& k = z[0];
        QCOMPARE(k.size(), 31);
        const std::pair<int, const char*> kopffelder[] = {
            {1, "EXTF"},     {2, "700"},      {3, "21"},       {4, "Buchungsstapel"}, {5, "13"},
            {6, "20260603091502007"}, {11, "29098"}, {12, "55003"}, {13, "20260101"}, {14, "4"},
            {15, "20260501"}, {16, "20260531"}, {17, "Rechnungen 01.05.-31.05.2026"}, {22, "EUR"}};
        for (const auto& [nr, wert] : kopffelder)
            QCOMPARE(k[nr - 1].wert, QString::fromUtf8(wert));
        // Field 27 follows the chart named in the settings.
        QCOMPARE(k[26].wert, rahmen == QLatin1String("SKR04") ? QStringLiteral("04") : QStringLiteral("03"));

        // Worked out by hand from the journal (SKR03 numbers; customer accounts 10000 + number).
        // R1 1190.00 + 214.00, R2 595.00 and S3 back, K4 119.00 back, R5 3000.00, R6 800.00,
        // R7 2500.00, R8 300.00 (no rate), R10 119.00 and its new version +59.50; payments R1
        // 1259.30 with 21.42 and 4.28 discount, R5 1000.00 and back, R6 784.00 + 16.00, R7
        // 2450.00 + 50.00, R8 300.00, R9 (April) 119.00. The reminder books nothing.
        const Erwartet summen[] = {
            {"1200", "5912.30", "1000.00"}, {"8120", "0", "800.00"},  {"8125", "0", "3000.00"},
            {"8195", "0", "300.00"},        {"8300", "0", "214.00"},  {"8337", "0", "2500.00"},
            {"8400", "714.00", "1963.50"},  {"8705", "16.00", "0"},   {"8731", "4.28", "0"},
            {"8736", "21.42", "0"},         {"8741", "50.00", "0"},   {"10017", "1404.00", "1523.00"},
            {"10018", "595.00", "595.00"},  {"10019", "178.50", "0"}, {"10023", "4000.00", "1000.00"},
            {"10024", "800.00", "800.00"},  {"10025", "2500.00", "2500.00"}, {"10026", "300.00", "300.00"},
        };
        // Worked examples: bank debit 5912.30 = 5787.30 from March, with R8 now paid 300.00
        // instead of 294.00 (+6.00) plus R9's 119.00; 8400 credit 1963.50 = 1785.00 + 119.00 +
        // 59.50; 10019 debit 178.50 = 119.00 + 59.50.
        const auto ausDatei = summenAusDatei(z);
        QCOMPARE(ausDatei.size(), std::size(summen));
        for (const Erwartet& e : summen) {
            const QString konto = rahmen == QLatin1String("SKR04") ? inSkr04(QLatin1String(e.konto))
                                                                    : QLatin1String(e.konto);
            QVERIFY2(ausDatei.count(konto), qPrintable(konto));
            QCOMPARE(ausDatei.at(konto).first, g(e.soll));
            QCOMPARE(ausDatei.at(konto).second, g(e.haben));
        }
        // The preview shows the same.
        QCOMPARE(l.summen.size(), std::size(summen));
        // Cancellation and correction settle the original's open item: Belegfeld 1 is its number.
        for (qsizetype i = 2; i < z.size(); ++i)
            if (z[i][13].wert.startsWith(QLatin1String("Storno S3")))
                QCOMPARE(z[i][10].wert, QStringLiteral("R2"));
    }

    // A booking batch can only be made with usable numbers from the settings.
    void einstellungenAbgelehnt_data() {
        QTest::addColumn<QString>("feld");
        QTest::addColumn<QString>("wert");
        QTest::addColumn<QString>("fehler");
        QTest::newRow("berater fehlt") << "berater" << "" << "Die Beraternummer fehlt";
        QTest::newRow("berater zu klein") << "berater" << "999" << "Die Beraternummer 999 liegt nicht";
        QTest::newRow("mandant buchstaben") << "mandant" << "A1" << "Die Mandantennummer „A1“ ist keine Zahl.";
        QTest::newRow("wj 3002") << "wj" << "3002" << "Der Beginn des Wirtschaftsjahres „3002“";
        QTest::newRow("wj 2902") << "wj" << "2902" << "Der Beginn des Wirtschaftsjahres „2902“";
        QTest::newRow("sachkontenlänge 9") << "laenge" << "9" << "Die Sachkontenlänge 9";
        QTest::newRow("sachkontenlänge 5, konten 4") << "laenge" << "5" << "Rechnung R9";
        QTest::newRow("basis buchstaben") << "basis" << "X" << "Rechnung R9: Die Kundennummer „17“ ergibt kein";
        QTest::newRow("bu buchstabe") << "bu" << "x3" << "Buchung 1 (Beleg R9): Der BU-Schlüssel „x3“";
    }
    void einstellungenAbgelehnt() {
        QFETCH(QString, feld);
        QFETCH(QString, wert);
        QFETCH(QString, fehler);
        Steuerberatung s;
        s.beraternummer = QStringLiteral("29098");
        // A valid base of settings; each row changes one entry named by feld.
        s.mandantennummer = QStringLiteral("1");
        s.debitorNachKundennummer = true;
        if (feld == QLatin1String("berater")) s.beraternummer = wert;
        if (feld == QLatin1String("mandant")) s.mandantennummer = wert;
        if (feld == QLatin1String("wj")) s.wjBeginn = wert;
        if (feld == QLatin1String("laenge")) s.sachkontenlaenge = wert.toInt();
        if (feld == QLatin1String("basis")) s.debitorenbasis = wert;
        // The konten array is indexed by the booking-account enum, each entry holding an account
        // and a BU key; the key "x3" is refused at the batch stage, numbered as booking 1.
        if (feld == QLatin1String("bu")) s.konten[std::size_t(Buchungskonto::Erloese19)] = {QStringLiteral("8000"), wert};
        QTemporaryDir ordner;
        QVERIFY(umsatzjournal::maiSchreiben(ordner.path()));
        // The period runs from April to May, so the expected messages start with R9, the document
        // reached first.
        const Exportlauf l = datevExport(umsatz::umsatzAusOrdner(ordner.path()), s, {2026, 4, 1}, {2026, 5, 31},
                                         QDateTime(QDate(2026, 6, 3), QTime(9, 0)));
        QVERIFY(!l.ok());
        QVERIFY(l.bytes.isEmpty());
        QVERIFY2(l.fehler.startsWith(fehler), qPrintable(l.fehler));
    }

    // The settings are read from section "DATEV" of the settings file and written back unchanged.
    void einstellungenImProfil() {
        Steuerberatung s;
        s.beraternummer = QStringLiteral("1234567");
        s.mandantennummer = QStringLiteral("99999");
        s.wjBeginn = QStringLiteral("0107");
        s.sachkontenlaenge = 6;
        s.kontenrahmen = QStringLiteral("SKR04");
        s.debitorNachKundennummer = true;
        s.sammeldebitor = QStringLiteral("1000000");
        s.debitorenbasis = QStringLiteral("1000000");
        s.istVersteuerung = true;
        s.konten[std::size_t(Buchungskonto::Bank)] = {QStringLiteral("180000"), QString()};
        s.konten[std::size_t(Buchungskonto::Erloese19)] = {QStringLiteral("440000"), QStringLiteral("3")};
        Profil p;
        // Writes the settings into the profile, then reads them from a new Profil built from its
        // bytes, so the round trip goes through the stored text.
        steuerberatungSetzen(p, s);
        const Steuerberatung t = steuerberatungLesen(Profil(p.bytes()));
        QCOMPARE(t.beraternummer, s.beraternummer);
        QCOMPARE(t.wjBeginn, s.wjBeginn);
        QCOMPARE(t.sachkontenlaenge, 6);
        QCOMPARE(t.kontenrahmen, QStringLiteral("SKR04"));
        QVERIFY(t.debitorNachKundennummer && t.istVersteuerung);
        QCOMPARE(t.konto(Buchungskonto::Bank), QStringLiteral("180000"));
        QCOMPARE(t.bu(Buchungskonto::Erloese19), QStringLiteral("3"));
        // Erloese7 was never set, so the SKR04 plan's own account is expected.
        QCOMPARE(t.konto(Buchungskonto::Erloese7), QStringLiteral("4300")); // the chart's own
        QVERIFY(p.bytes().contains("[DATEV]"));
        // Nothing set: the defaults, SKR03 and one collective account.
        const Steuerberatung leer = steuerberatungLesen(Profil());
        QCOMPARE(leer.konto(Buchungskonto::Erloese19), QStringLiteral("8400"));
        QVERIFY(!leer.debitorNachKundennummer && !leer.istVersteuerung);
    }

    // Whatever bytes the settings file and the journal hold, the export answers with a file or a
    // reason, never a crash.
    void beliebigeBytes() {
        // A fixed seed makes the 200 rounds repeat the same inputs on every run, so a failing
        // round can be reproduced.
        QRandomGenerator zufall(4711);
        const QByteArray journal = journalhilfen::journalBytes(umsatzjournal::mai());
        for (int runde = 0; runde < 200; ++runde) {
            // A settings file of 0 to 399 random bytes; odd rounds put a section with valid
            // numbers in front so the export gets further.
            QByteArray ini(zufall.bounded(400), Qt::Uninitialized);
            for (char& c : ini)
                c = static_cast<char>(zufall.bounded(256));
            if (runde % 2) ini = "[DATEV]\r\nBeraternummer=29098\r\nMandantennummer=1\r\n" + ini;
            // The journal is cut at a random length from empty to complete, then up to three of
            // its bytes are overwritten.
            QByteArray buch = journal.left(zufall.bounded(journal.size() + 1));
            for (int i = 0; i < 3 && !buch.isEmpty(); ++i)
                buch[zufall.bounded(buch.size())] = static_cast<char>(zufall.bounded(256));
            QTemporaryDir ordner;
            QVERIFY(QDir(ordner.path()).mkpath(QStringLiteral("2026")));
            QFile f(ordner.path() + QStringLiteral("/2026/Rechnungsbuch.csv"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(buch);
            f.close();
            const Exportlauf l = datevExport(umsatz::umsatzAusOrdner(ordner.path()), steuerberatungLesen(Profil(ini)),
                                             {2026, 5, 1}, {2026, 5, 31}, QDateTime(QDate(2026, 6, 3), QTime(9, 0)));
            // Success must come with bytes and failure without, whatever the input.
            QCOMPARE(l.ok(), !l.bytes.isEmpty());
            // A successful file must parse with the reader above.
            if (l.ok()) QVERIFY(!liesOk(l.bytes).isEmpty());
        }
    }

    // An invoice of the normal case without tax (as a § 19 invoice was recorded before the tax
    // cases) books to the account for 0 %, by default the Kleinunternehmer's.
    void ohneSteuerImNormalfall() {
        const Ausgangsbeleg b = beleg("R1", Belegart::Rechnung, {2026, 3, 2}, Steuerfall::Normal, "17",
                                      {satz("0", "50.00", "0")});
        const Zahlungseingang z = zahlung("R1", {2026, 3, 9}, "49.00", Steuerfall::Normal, "17", {satz("0", "1.00", "0")});
        // The pair per chart: expected revenue account for the invoice and discount account for
        // the 1.00 discount.
        for (const auto& [r, erloes, skonto] : {std::tuple{Kontenrahmen::SKR03, "8195", "8730"},
                                                std::tuple{Kontenrahmen::SKR04, "4185", "4730"}}) {
            const Buchungsliste l = buchungenAus({b}, {z}, plan(r), 4, {2026, 3, 1}, {2026, 3, 31});
            QVERIFY2(l.ok(), qPrintable(l.fehler));
            // Invoice, payment and discount give three bookings; the discount booking is the
            // third.
            QCOMPARE(l.buchungen.size(), std::size_t(3));
            QCOMPARE(l.buchungen[0].gegenkonto, QLatin1String(erloes));
            QCOMPARE(l.buchungen[0].buSchluessel, QString());
            QCOMPARE(l.buchungen[2].konto, QLatin1String(skonto));
        }
    }

    // Where DATEV's tax out of the gross amount differs from the invoice's (per-line rounding), the
    // booking stays as the invoice says and the user is told.
    void steuerAbweichungWirdGemeldet() {
        // 11.91 at 19 % gives 11.91 × 19 / 119 = 1.9015, rounded to 1.90; 119.00 gives exactly
        // 19.00, and a negative gross -107.00 at 7 % gives -7.00.
        QCOMPARE(steuerAusBrutto(g("11.91"), g("19")), g("1.90"));
        QCOMPARE(steuerAusBrutto(g("119.00"), g("19")), g("19.00"));
        QCOMPARE(steuerAusBrutto(g("-107.00"), g("7")), g("-7.00"));
        const Ausgangsbeleg b = beleg("R1", Belegart::Rechnung, {2026, 3, 2}, Steuerfall::Normal, "17",
                                      {satz("19", "10.00", "1.91"), satz("7", "100.00", "7.00")});
        const Buchungsliste l = buchungenAus({b}, {}, plan(Kontenrahmen::SKR03), 4, {2026, 3, 1}, {2026, 3, 31});
        QVERIFY2(l.ok(), qPrintable(l.fehler));
        // The gross keeps the invoice's figures, 10.00 + 1.91 = 11.91, even though the computed
        // tax differs.
        QCOMPARE(l.buchungen[0].umsatz, g("11.91"));
        // Only the 19 % amount differs, since 107.00 at 7 % gives 7.00 as stated, so exactly one
        // notice is expected.
        QCOMPARE(l.hinweise,
                 QStringList{QStringLiteral("Rechnung R1: Die Steuer zu 19 % beträgt laut Beleg 1,91 EUR; DATEV "
                                            "errechnet aus dem Bruttobetrag 1,90 EUR.")});
    }
};

// Runs the tests without a GUI application object; the moc include is needed because the Q_OBJECT
// class is declared in this source file.
QTEST_GUILESS_MAIN(TstDatev)
#include "tst_datev.moc"
