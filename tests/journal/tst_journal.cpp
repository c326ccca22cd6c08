// The Rechnungsbuch's pure parts: a line's exact text and its way back, the chain that finds any
// changed, removed, inserted or moved line, the reader on any bytes, the documents' states derived
// from the events, and the year overview with its filter, sums and CSV.
#include "journal/belegstand.h"
#include "journal/jahresuebersicht.h"
#include "journal/journalhilfen.h"
#include "journal/journallesen.h"
#include "journal/journalzeile.h"
#include "journal/uebersichtsmodell.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

using namespace journal;
using namespace journalhilfen;

// Registers Ereignis with Qt's meta-type system so that it can be a QTest data column
// (addColumn<Ereignis>) and be fetched with QFETCH in the data-driven tests below.
Q_DECLARE_METATYPE(journal::Ereignis)

namespace {

/// A journal of three lines: invoice 17, its payment, invoice 18.
std::vector<Ereignis> dreiZeilen() {
    // The payment is built field by field, not from an Ausstellung: 100.00 paid on invoice 17,
    // whose gross is 172.50. Its Lfd stays unset because journalBytes numbers every event from 1
    // anyway.
    Ereignis zahlung;
    zahlung.zeitpunkt = zeit("2026-03-20T09:00:00+01:00");
    zahlung.art = Ereignisart::Zahlung;
    zahlung.nummer = "17";
    zahlung.belegart = Rechnungsart::Rechnung;
    zahlung.datum = QDate(2026, 3, 19);
    zahlung.betrag = g("100.00");
    zahlung.waehrung = "EUR";
    zahlung.text = "Teilzahlung";
    return {ereignisVon(rechnung("17")), zahlung, ereignisVon(rechnung("18"))};
}

/// Byte offset of the start of each line (line 1 = header).
std::vector<qsizetype> zeilenanfaenge(const QByteArray& datei) {
    // The header starts at offset 0. A '\n' starts a new line only if bytes follow it, so the
    // file's closing CR LF adds no empty line. Example: "H\r\nA\r\n" gives {0, 3}.
    std::vector<qsizetype> a{0};
    for (qsizetype i = 0; i < datei.size(); ++i)
        if (datei[i] == '\n' && i + 1 < datei.size()) a.push_back(i + 1);
    return a;
}

int zeileAn(const std::vector<qsizetype>& anfaenge, qsizetype pos) {
    int z = 0;
    while (z + 1 < static_cast<int>(anfaenge.size()) && anfaenge[static_cast<std::size_t>(z + 1)] <= pos)
        ++z;
    return z + 1;
}

// Yields an empty string for a journal without findings, so the result can go straight into
// QVERIFY2 messages and contains() checks without a size check first.
QString ersterSchaden(const Journalstand& j) {
    return j.schaeden.empty() ? QString() : schadenText(j.schaeden.front());
}

/// SHA-256 by the system's own tool, as a tax adviser would check the chain.
QByteArray sha256sum(const QByteArray& daten) {
    QProcess p;
    p.start("sha256sum", {"-"});
    if (!p.waitForStarted()) return {};
    // closeWriteChannel must come before waiting: the tool reads until end of input, so without it
    // waitForFinished would only return on its timeout.
    p.write(daten);
    p.closeWriteChannel();
    p.waitForFinished();
    return p.readAllStandardOutput().left(64);
}

} // namespace

// QTest runs each private slot as one test in declaration order; a slot whose name ends in _data
// supplies the rows for the test slot of the same name.
class TestJournal : public QObject {
    Q_OBJECT

private slots:
    void kopfzeileUndStartwert();
    void zeileGenau();
    void zeileHinUndZurueck_data();
    void zeileHinUndZurueck();
    void feldformen_data();
    void feldformen();
    void eingabeAbgelehnt_data();
    void eingabeAbgelehnt();
    void ketteWieBeschrieben();
    void jedesGeaenderteByte();
    void zeilenEntferntEingefuegtVertauscht_data();
    void zeilenEntferntEingefuegtVertauscht();
    void abgeschnitten();
    void nurDasEndeUndNurEinigeBelege();
    void fremdeUndKaputteDateien_data();
    void fremdeUndKaputteDateien();
    void zufallsbytes();
    void belegstaendeAusEreignissen();
    void stornoOhneVermerkZaehlt();
    void zahlungenUndGegenbuchungen();
    void uebersicht();
    void filter_data();
    void filter();
    void summenUndCsv();
    void modellFilterUndSummen_data();
    void modellFilterUndSummen();
    void modellSortiert_data();
    void modellSortiert();
};

// The header is the 3-byte UTF-8 byte order mark followed by 28 column names separated by ";". The
// count of 28 is what the reader reports for a line with the wrong number of fields.
void TestJournal::kopfzeileUndStartwert() {
    QCOMPARE(kopfzeile(),
             QByteArray("\xEF\xBB\xBF"
                        "Lfd;Zeitpunkt;Ereignis;Nummer;Art;Datum;Steuerfall;Kundennummer;Kunde;Netto;"
                        "Steuer;Brutto;Steuersaetze;Waehrung;Faellig;Betrag;Skonto;Mahnstufe;Gebuehr;"
                        "Zinsen;Bezug;Bezugsdatum;Bezugsjahr;Text;Dateien;SHA256-Dateien;SHA256-Beleg;"
                        "Hash"));
    // The chain's start value is the SHA-256 hex of "Rechnungsbuch <year>", checked against the
    // system tool. It differs per year, so one year's lines do not chain from another year's start
    // value.
    QCOMPARE(startwert(2026), sha256sum("Rechnungsbuch 2026"));
    QVERIFY(startwert(2026) != startwert(2025));
}

// Pins the exact bytes of one issue line. The customer is quoted because it holds ";" and '"', and
// inner quotes are doubled. The rates appear as "7" before "19" although rechnung() lists 19
// first. Faellig is 14 days after 2026-03-14, so 2026-03-28. Columns that do not apply stay empty.
void TestJournal::zeileGenau() {
    Ereignis e = ereignisVon(rechnung("17"));
    e.dateien = {{"17.pdf", QString(64, QLatin1Char('a'))}};
    const QByteArray zeile = zeileSchreiben(e, startwert(2026));
    const QByteArray erwartet = "1;2026-03-14T10:22:05+01:00;ausgestellt;17;Rechnung;2026-03-14;Normal;K-100;"
                                "\"Gasthaus \"\"Zur Post\"\"; Inh. "
                                "M\xC3\xBCller\";150.00;22.50;172.50;7:50.00:3.50|19:100.00:19.00;EUR;"
                                "2026-03-28;;;;;;;;;;17.pdf;" +
                                QByteArray(64, 'a') + ";;";
    // Compares everything but the trailing 64 hash characters; `erwartet` ends with the ";" that
    // comes before the hash.
    QCOMPARE(zeile.left(zeile.size() - 64), erwartet);
    // The hash covers the previous hash followed by the line up to its last ";". chopped(1) drops
    // that separator from `erwartet`, so the hashed text ends with the empty SHA256-Beleg field's
    // leading ";".
    QCOMPARE(zeile.right(64), sha256sum(startwert(2026) + erwartet.chopped(1)));
}

// One row per event kind and per awkward value: every tax case, quotes and separators in text,
// empty optional fields, extreme amounts, Lfd and time offsets.
void TestJournal::zeileHinUndZurueck_data() {
    QTest::addColumn<Ereignis>("e");

    QTest::newRow("Rechnung zwei Sätze") << ereignisVon(rechnung("17"));
    {
        // A Stornorechnung carries a reference, two archived files with their checksums and a
        // document checksum, so every list and hash column is filled.
        Ereignis e = ereignisVon(storno("S-18", "17"));
        e.dateien = {{"S-18.pdf", QString(64, QLatin1Char('0'))},
                     {"S-18-xrechnung.xml", QString(64, QLatin1Char('f'))}};
        e.belegSha256 = QString(64, QLatin1Char('b'));
        QTest::newRow("Stornorechnung mit Bezug und Dateien") << e;
    }
    {
        // A reissue under Kleinunternehmer: no rates, zero tax, a single cent, a customer with a
        // quote, a ";" and a character outside the BMP, an empty customer number, CHF and no due
        // date. The round trip shows that these empty fields come back empty.
        Ereignis e = ereignisVon(rechnung("Ä_1"));
        e.art = Ereignisart::ErneutAusgestellt;
        e.steuerfall = Steuerfall::Kleinunternehmer;
        e.netto = g("0.01");
        e.steuer = g("0.00");
        e.brutto = g("0.01");
        e.saetze.clear();
        e.kunde = "Ünal \"Ö\" ; 😀";
        e.kundennummer = "";
        e.waehrung = "CHF";
        e.faellig = QDate();
        QTest::newRow("§19 ohne Sätze, Umlaute, leere Felder") << e;
    }
    // Each zero-rate tax case gets one rate "0" and an amount of 999999999.99. The row is named
    // after steuerfallText, so each case shows up on its own in the test output.
    for (Steuerfall f :
         {Steuerfall::Steuerschuldnerschaft, Steuerfall::Innergemeinschaftlich, Steuerfall::Ausfuhr}) {
        Ereignis e = ereignisVon(rechnung("20"));
        e.steuerfall = f;
        e.steuer = g("0.00");
        e.netto = e.brutto = g("999999999.99");
        e.saetze = {satz("0", "999999999.99", "0.00")};
        QTest::newRow(qPrintable(steuerfallText(f))) << e;
    }
    {
        // A correction with a negative, non-whole-hour UTC offset and a date in the next year.
        // Because the test also compares offsetFromUtc, the written offset must survive and not
        // just the instant.
        Ereignis e;
        e.lfd = 7;
        e.zeitpunkt = zeit("2026-12-31T23:59:59-05:30");
        e.art = Ereignisart::Korrigiert;
        e.nummer = "17";
        e.belegart = Rechnungsart::Rechnung;
        e.datum = QDate(2027, 1, 2);
        e.bezug = Belegbezug{"K-3", QDate(2027, 1, 2), 2027};
        QTest::newRow("korrigiert, Versatz negativ") << e;
    }
    {
        // Lfd 999999999 is still accepted; feldformen rejects 1000000000. The Skonto rates are
        // listed as 5.5 then 19 and come back sorted.
        Ereignis e;
        e.lfd = 999999999;
        e.zeitpunkt = zeit("2026-06-01T08:00:00+14:00");
        e.art = Ereignisart::Zahlung;
        e.nummer = "17";
        e.datum = QDate(2026, 6, 1);
        e.betrag = g("-12.34");
        e.skonto = {satz("5.5", "1.00", "0.06"), satz("19", "2.00", "0.38")};
        e.text = "Skonto \"2 %\"; Rest folgt";
        QTest::newRow("Zahlung mit Skonto") << e;
    }
    {
        // Reverses a payment: the reference number "2" is the Lfd of the payment line
        // (eingabeAbgelehnt rejects a non-numeric one), and the reference date is empty.
        Ereignis e;
        e.lfd = 3;
        e.zeitpunkt = zeit();
        e.art = Ereignisart::ZahlungStorniert;
        e.nummer = "17";
        e.datum = QDate(2026, 3, 15);
        e.betrag = g("100.00");
        e.bezug = Belegbezug{"2", QDate(), 2026};
        QTest::newRow("Zahlung storniert") << e;
    }
    {
        // A dunning event: level 2, fee, interest, a new due date and the archived dunning letter.
        Ereignis e;
        e.lfd = 4;
        e.zeitpunkt = zeit();
        e.art = Ereignisart::Mahnung;
        e.nummer = "17";
        e.datum = QDate(2026, 4, 15);
        e.mahnstufe = 2;
        e.gebuehr = g("5.00");
        e.zinsen = g("1.23");
        e.faellig = QDate(2026, 4, 29);
        e.dateien = {{"17-mahnung2.pdf", QString(64, QLatin1Char('c'))}};
        QTest::newRow("Mahnung") << e;
    }
    {
        // An event with no document number passes validation here, although an issue line with an
        // empty number is rejected (eingabeAbgelehnt).
        Ereignis e;
        e.lfd = 1;
        e.zeitpunkt = zeit();
        e.art = Ereignisart::Neubeginn;
        e.datum = QDate(2026, 3, 14);
        e.text = "Das bisherige Rechnungsbuch ließ sich nicht fortführen";
        e.dateien = {{"Rechnungsbuch-20260314-102205.csv", QString(64, QLatin1Char('d'))}};
        QTest::newRow("neu begonnen ohne Nummer") << e;
    }
}

// Validates, writes, reads back and compares every field. The last step shows that the written
// form is the only one the reader produces.
void TestJournal::zeileHinUndZurueck() {
    QFETCH(Ereignis, e);
    // ereignisPruefen returns an empty string when it finds nothing to reject.
    QCOMPARE(ereignisPruefen(e), QString());
    const QByteArray vorher = startwert(2026);
    const QByteArray zeile = zeileSchreiben(e, vorher);
    // One event is exactly one physical line, so the line count of a file equals the number of
    // events plus the header.
    QVERIFY(!zeile.contains('\n') && !zeile.contains('\r'));
    const Zeilenlesung z = zeileLesen(zeile);
    QVERIFY2(z.ereignis, qPrintable(z.grund));
    const Ereignis& l = *z.ereignis;
    QCOMPARE(l.lfd, e.lfd);
    QCOMPARE(l.zeitpunkt, e.zeitpunkt);
    // QDateTime equality compares instants only, so the offset is compared on its own; 10:00+01:00
    // and 09:00Z would otherwise count as equal.
    QCOMPARE(l.zeitpunkt.offsetFromUtc(), e.zeitpunkt.offsetFromUtc());
    QCOMPARE(l.art, e.art);
    QCOMPARE(l.nummer, e.nummer);
    QCOMPARE(l.belegart, e.belegart);
    QCOMPARE(l.datum, e.datum);
    QCOMPARE(l.steuerfall, e.steuerfall);
    QCOMPARE(l.kundennummer, e.kundennummer);
    QCOMPARE(l.kunde, e.kunde);
    QCOMPARE(l.netto, e.netto);
    QCOMPARE(l.steuer, e.steuer);
    QCOMPARE(l.brutto, e.brutto);
    // Rates come back ordered by rate, so the expected lists are sorted with the same key before
    // comparing. The order in the event as built does not survive the round trip.
    std::vector<Satzbetrag> saetze = e.saetze, skonto = e.skonto;
    const auto nachSatz = [](const Satzbetrag& a, const Satzbetrag& b) { return a.satz < b.satz; };
    std::sort(saetze.begin(), saetze.end(), nachSatz);
    std::sort(skonto.begin(), skonto.end(), nachSatz);
    QVERIFY(l.saetze == saetze);
    QVERIFY(l.skonto == skonto);
    QCOMPARE(l.waehrung, e.waehrung);
    QCOMPARE(l.faellig, e.faellig);
    QCOMPARE(l.betrag, e.betrag);
    QCOMPARE(l.mahnstufe, e.mahnstufe);
    QCOMPARE(l.gebuehr, e.gebuehr);
    QCOMPARE(l.zinsen, e.zinsen);
    QCOMPARE(l.bezug, e.bezug);
    QCOMPARE(l.text, e.text);
    QVERIFY(l.dateien == e.dateien);
    QCOMPARE(l.belegSha256, e.belegSha256);
    // z.inhalt is the line without its last field. Its hash chained on `vorher` must equal the
    // hash field that was read.
    QCOMPARE(z.hash, zeilenhash(vorher, z.inhalt));
    // The way back is exact: writing what was read gives the same bytes.
    QCOMPARE(zeileSchreiben(l, vorher), zeile);
}

// Each row puts one raw field into one column of an otherwise valid line and says whether the line
// must still read.
void TestJournal::feldformen_data() {
    QTest::addColumn<QByteArray>("feld");
    QTest::addColumn<int>("spalte");
    QTest::addColumn<bool>("gueltig");

    // Amounts need exactly two decimals and an optional "-" only. There is no "+", leading zero,
    // negative zero, exponent, space or digit grouping. The largest accepted value lies between
    // the last good entry and the last bad one.
    for (const char* gut : {"1234.50", "-0.01", "0.00", "922337203685477.58", "-1.00"})
        QTest::newRow(gut) << QByteArray(gut) << int(SpNetto) << true;
    for (const char* schlecht : {"1234.5", "1,234.50", "+1.00", "01.00", "-0.00", "1e3", " 1.00", "1.000",
                                 "1.", ".50", "12,50", "1 000.00", "922337203685478.00"})
        QTest::newRow(schlecht) << QByteArray(schlecht) << int(SpNetto) << false;
    // Rate lists are rate:net:tax entries joined by "|", in strictly ascending rate order with no
    // duplicates. Rates may not be negative or have trailing zeros ("19.0"). An empty list is
    // valid.
    for (const char* gut :
         {"19:1.00:0.19", "0:1.00:0.00|5.5:1.00:0.06|19:1.00:0.19", "16.25:-3.00:-0.49", ""})
        QTest::newRow(gut) << QByteArray(gut) << int(SpSteuersaetze) << true;
    for (const char* schlecht :
         {"19.0:1.00:0.19", "7:1.00:0.07|7:1.00:0.07", "19:1.00:0.19|7:1.00:0.07", "19:1.00",
          "19:1.00:0.19:1", "-7:1.00:0.07", "19:1.00:0.19|", "|19:1.00:0.19", "19;1.00;0.19"})
        QTest::newRow(schlecht) << QByteArray(schlecht) << int(SpSteuersaetze) << false;
    // Dates are yyyy-MM-dd of real calendar days: 2024-02-29 is accepted, 2025-02-29 is not.
    for (const char* gut : {"2026-03-14", "0001-01-01", "2024-02-29"})
        QTest::newRow(gut) << QByteArray(gut) << int(SpDatum) << true;
    for (const char* schlecht : {"14.03.2026", "2026-3-14", "2025-02-29", "2026-13-01", "2026-03-14T"})
        QTest::newRow(schlecht) << QByteArray(schlecht) << int(SpDatum) << false;
    // Timestamps need the "T", seconds and an explicit numeric offset. "Z" and "-00:00" are
    // rejected, as are hour 25 and +15:00, while +14:00 reads in the round trip.
    for (const char* schlecht :
         {"2026-03-14 10:22:05+01:00", "2026-03-14T10:22:05", "2026-03-14T10:22:05Z",
          "2026-03-14T10:22:05-00:00", "2026-03-14T25:00:00+01:00", "2026-03-14T10:22:05+15:00"})
        QTest::newRow(schlecht) << QByteArray(schlecht) << int(SpZeitpunkt) << false;
    // Lfd is a positive integer without a leading zero or fraction, at most nine digits.
    for (const char* schlecht : {"0", "01", "-1", "1.0", "1000000000"})
        QTest::newRow(schlecht) << QByteArray(schlecht) << int(SpLfd) << false;
    // Document numbers and archive names must not carry a path or start with a dot, and a number
    // must not be empty.
    QTest::newRow("Nummer mit /") << QByteArray("../17") << int(SpNummer) << false;
    QTest::newRow("Nummer leer") << QByteArray("") << int(SpNummer) << false;
    QTest::newRow("Datei mit /") << QByteArray("../17.pdf") << int(SpDateien) << false;
    QTest::newRow("Datei mit Punkt vorn") << QByteArray(".17.pdf") << int(SpDateien) << false;
    // A text field is quoted exactly when it needs it. An unneeded quote, an open quote or a quote
    // inside a bare field is rejected, so each value has one written form.
    QTest::newRow("Text mit CR") << QByteArray("\"a\rb\"") << int(SpText) << false;
    QTest::newRow("Text kein UTF-8") << QByteArray("\xFF\xFE") << int(SpText) << false;
    QTest::newRow("Text zitiert") << QByteArray("\"a;\"\"b\"\"\"") << int(SpText) << true;
    QTest::newRow("Text ohne Grund zitiert") << QByteArray("\"ab\"") << int(SpText) << false;
    QTest::newRow("Zitat offen") << QByteArray("\"a;b") << int(SpText) << false;
    QTest::newRow("Zitat mitten") << QByteArray("a\"b") << int(SpText) << false;
    // Unknown event and tax case texts and dunning level 10 are rejected.
    QTest::newRow("Ereignis unbekannt") << QByteArray("gelöscht") << int(SpEreignis) << false;
    QTest::newRow("Steuerfall unbekannt") << QByteArray("§13a") << int(SpSteuerfall) << false;
    QTest::newRow("Mahnstufe 10") << QByteArray("10") << int(SpMahnstufe) << false;
}

// The field is changed after the hash was computed. zeileLesen gets no previous hash, so only the
// field's form decides the result.
void TestJournal::feldformen() {
    QFETCH(QByteArray, feld);
    QFETCH(int, spalte);
    QFETCH(bool, gueltig);
    // A complete line whose one field is replaced: only that field decides.
    Ereignis e = ereignisVon(rechnung("17"));
    e.dateien = {{"17.pdf", QString(64, QLatin1Char('a'))}};
    // Splitting on ";" also splits the quoted customer field, because it contains one ";".
    QList<QByteArray> felder = zeileSchreiben(e, startwert(2026)).split(';');
    // The customer field holds a ";" inside its quotes: put it back together.
    felder[SpKunde] = felder[SpKunde] + ';' + felder[SpKunde + 1];
    felder.removeAt(SpKunde + 1);
    // After the rejoin the line must have exactly Spaltenzahl fields; otherwise `spalte` would
    // address the wrong column.
    QCOMPARE(felder.size(), int(Spaltenzahl));
    felder[spalte] = feld;
    const Zeilenlesung z = zeileLesen(felder.join(';'));
    QCOMPARE(bool(z.ereignis), gueltig);
    // A rejected line always carries a reason that the caller can show.
    if (!gueltig) QVERIFY(!z.grund.isEmpty());
}

// Each row changes one thing in a valid issue event and gives a fragment that the rejection text
// must contain.
void TestJournal::eingabeAbgelehnt_data() {
    QTest::addColumn<Ereignis>("e");
    QTest::addColumn<QString>("grund");

    const Ereignis gut = ereignisVon(rechnung("17"));
    // Copies the valid event and applies the given change to the copy, so rows do not affect each
    // other.
    const auto mit = [&gut](auto aendern) {
        Ereignis e = gut;
        aendern(e);
        return e;
    };
    // Control characters are refused in any text field, including the Unicode line separator
    // U+2028; a lone surrogate counts as an invalid character.
    QTest::newRow("Zeilenumbruch im Kunden") << mit([](Ereignis& e) { e.kunde = "A\nB"; }) << "Steuerzeichen";
    QTest::newRow("Tabulator im Text") << mit([](Ereignis& e) { e.text = "a\tb"; }) << "Steuerzeichen";
    QTest::newRow("Zeilentrenner U+2028")
        << mit([](Ereignis& e) { e.text = QString(QChar(0x2028)); }) << "Steuerzeichen";
    QTest::newRow("halbes Ersatzzeichen")
        << mit([](Ereignis& e) { e.kunde = QString(QChar(0xD800)); }) << "ungültiges Zeichen";
    QTest::newRow("Nummer mit Pfad") << mit([](Ereignis& e) { e.nummer = "../17"; }) << "Belegnummer";
    QTest::newRow("Nummer leer") << mit([](Ereignis& e) { e.nummer.clear(); }) << "Belegnummer";
    // A number of 65 characters is rejected.
    QTest::newRow("Nummer zu lang") << mit([](Ereignis& e) { e.nummer = QString(65, QLatin1Char('1')); })
                                    << "Belegnummer";
    // 150.005 + 22.50 = 172.505, so net, tax and gross still agree; only the fraction of a cent is
    // wrong.
    QTest::newRow("Bruchteil eines Cents") << mit([](Ereignis& e) {
        e.netto = g("150.005");
        e.brutto = g("172.505");
    }) << "ganzen Cent";
    // 150.00 + 22.50 = 172.50, not 172.51.
    QTest::newRow("Brutto passt nicht")
        << mit([](Ereignis& e) { e.brutto = g("172.51"); }) << "ergeben nicht Brutto";
    // The rate nets add up to 100.00 + 49.99 = 149.99, not the net of 150.00.
    QTest::newRow("Sätze passen nicht")
        << mit([](Ereignis& e) { e.saetze[1].netto = g("49.99"); }) << "je Steuersatz";
    // The sums still match (100.00 + 50.00, 19.00 + 3.50); only the repeated rate is wrong.
    QTest::newRow("Satz doppelt") << mit([](Ereignis& e) {
        e.saetze = {satz("19", "100.00", "19.00"), satz("19", "50.00", "3.50")};
    }) << "zweimal";
    // A tax of 22.50 with no rate to carry it.
    QTest::newRow("Steuer ohne Satz") << mit([](Ereignis& e) { e.saetze.clear(); }) << "keinem Steuersatz";
    QTest::newRow("ungültiger Betrag")
        << mit([](Ereignis& e) { e.steuer = Geld::ungueltig(); }) << "müssen angegeben";
    QTest::newRow("ohne Datum") << mit([](Ereignis& e) { e.datum = QDate(); }) << "Belegdatum";
    QTest::newRow("ohne Steuerfall") << mit([](Ereignis& e) { e.steuerfall.reset(); }) << "Steuerfall";
    // Making it a Stornorechnung without a reference is enough to be refused.
    QTest::newRow("Storno ohne Bezug")
        << mit([](Ereignis& e) { e.belegart = Rechnungsart::Stornorechnung; }) << "braucht die Nummer";
    QTest::newRow("Rechnung mit Bezug") << mit([](Ereignis& e) {
        e.bezug = Belegbezug{"16", QDate(2026, 1, 1), 2026};
    }) << "bezieht sich auf keinen";
    // A payment whose amount is a default-constructed Geld is refused, and the reason mentions
    // 0,00.
    QTest::newRow("Zahlung über null") << mit([](Ereignis& e) {
        e.art = Ereignisart::Zahlung;
        e.betrag = Geld();
    }) << "0,00";
    QTest::newRow("Mahnstufe 10") << mit([](Ereignis& e) {
        e.art = Ereignisart::Mahnung;
        e.mahnstufe = 10;
    }) << "Mahnstufe";
    // Reversing a payment needs the reference to be the Lfd of a payment; "x" is not a number.
    QTest::newRow("Zahlungsstorno ohne Zeile") << mit([](Ereignis& e) {
        e.art = Ereignisart::ZahlungStorniert;
        e.bezug = Belegbezug{"x", {}, 2026};
        e.betrag = g("1.00");
    }) << "laufende Nummer einer Zahlung";
    // Text of 1001 characters is refused as too long.
    QTest::newRow("Text zu lang") << mit([](Ereignis& e) { e.text = QString(1001, QLatin1Char('a')); })
                                  << "zu lang";
    QTest::newRow("Archivname mit Pfad") << mit([](Ereignis& e) {
        e.dateien = {{"../x.pdf", QString(64, QLatin1Char('a'))}};
    }) << "Archivname";
    // A file checksum of three characters is refused; the other rows use 64.
    QTest::newRow("Prüfsumme kurz") << mit([](Ereignis& e) {
        e.dateien = {{"17.pdf", "abc"}};
    }) << "Prüfsumme";
}

// QVERIFY2 prints the actual reason when the expected fragment is missing.
void TestJournal::eingabeAbgelehnt() {
    QFETCH(Ereignis, e);
    QFETCH(QString, grund);
    const QString f = ereignisPruefen(e);
    QVERIFY2(f.contains(grund), qPrintable(f));
}

// Each line's hash is recomputed outside the code under test, then the reader's own result is
// checked against the last one.
void TestJournal::ketteWieBeschrieben() {
    // The chain as the documentation describes it, recomputed with the system's sha256sum: each
    // line's last field is SHA-256 over the previous hash and the line before its last ";".
    const QByteArray datei = journalBytes(dreiZeilen());
    QByteArray vorher = sha256sum("Rechnungsbuch 2026");
    const QList<QByteArray> zeilen = datei.split('\n');
    // Splitting on '\n' gives header, three lines and one empty piece after the closing CR LF.
    QCOMPARE(zeilen.size(), 5); // header, three lines, nothing after the last CR LF
    QVERIFY(zeilen.last().isEmpty());
    for (int i = 1; i <= 3; ++i) {
        QVERIFY(zeilen[i].endsWith('\r'));
        // Each line still ends in CR after the split. The hash covers the line without its line
        // end, so the CR is dropped.
        const QByteArray zeile = zeilen[i].chopped(1);
        const qsizetype letztes = zeile.lastIndexOf(';');
        // Chains outward: each verified hash becomes the prefix for the next line.
        QCOMPARE(zeile.mid(letztes + 1), sha256sum(vorher + zeile.left(letztes)));
        vorher = zeile.mid(letztes + 1);
    }
    const Journalstand j = journalLesen(datei, 2026);
    QCOMPARE(j.zustand, Journalzustand::InOrdnung);
    QCOMPARE(j.eintraege, 3);
    QCOMPARE(j.letzteLfd, 3);
    QCOMPARE(j.letzterHash, vorher);
    QCOMPARE(int(j.ereignisse.size()), 3);
    QCOMPARE(j.ereignisse[1].zeile, 3);
    // The same bytes are no journal of another year.
    QCOMPARE(journalLesen(datei, 2025).zustand, Journalzustand::Beschaedigt);
}

// For every byte of the file it tries five replacements: flipping bit 0, flipping 0x20, a quote, a
// separator and a line feed. Replacements equal to the original are skipped. The header and the CR
// LF bytes are included.
void TestJournal::jedesGeaenderteByte() {
    // Any byte changed anywhere is found, and the first finding names the line that holds it.
    const QByteArray datei = journalBytes(dreiZeilen());
    const auto anfaenge = zeilenanfaenge(datei);
    for (qsizetype pos = 0; pos < datei.size(); ++pos) {
        for (const char ersatz : {char(datei[pos] ^ 0x01), char(datei[pos] ^ 0x20), '"', ';', '\n'}) {
            if (ersatz == datei[pos]) continue;
            QByteArray kaputt = datei;
            kaputt[pos] = ersatz;
            const Journalstand j = journalLesen(kaputt, 2026);
            const QString ort = QStringLiteral("Byte %1 (%2 → %3)")
                                    .arg(pos)
                                    .arg(int(uchar(datei[pos])))
                                    .arg(int(uchar(ersatz)));
            QVERIFY2(j.zustand != Journalzustand::InOrdnung, qPrintable(ort));
            QVERIFY2(!j.schaeden.empty(), qPrintable(ort));
            // The first finding must name the line that holds the changed byte, where a line end
            // belongs to the line it closes (zeileAn).
            QCOMPARE(j.schaeden.front().zeile, zeileAn(anfaenge, pos));
        }
    }
}

void TestJournal::zeilenEntferntEingefuegtVertauscht_data() {
    // Each row lists original file lines by number to write in the new order. Lines from the split
    // still end with CR, so appending '\n' restores CR LF.
    QTest::addColumn<QList<int>>("reihenfolge"); // lines of the original by number, header = 1
    QTest::addColumn<int>("ersteZeile");
    QTest::addColumn<QString>("grund");

    QTest::newRow("erste entfernt") << QList<int>{1, 3, 4} << 2 << "laufende Nummer 1 erwartet, 2 gefunden";
    QTest::newRow("mittlere entfernt")
        << QList<int>{1, 2, 4} << 3 << "laufende Nummer 2 erwartet, 3 gefunden";
    QTest::newRow("vertauscht") << QList<int>{1, 3, 2, 4} << 2 << "laufende Nummer";
    QTest::newRow("doppelt") << QList<int>{1, 2, 2, 3, 4} << 3 << "laufende Nummer 2 erwartet, 1 gefunden";
    QTest::newRow("eingefügt am Ende") << QList<int>{1, 2, 3, 4, 2} << 5 << "laufende Nummer 4 erwartet";
}

void TestJournal::zeilenEntferntEingefuegtVertauscht() {
    QFETCH(QList<int>, reihenfolge);
    QFETCH(int, ersteZeile);
    QFETCH(QString, grund);
    const QList<QByteArray> zeilen = journalBytes(dreiZeilen()).split('\n');
    QByteArray neu;
    for (int nr : reihenfolge)
        neu += zeilen[nr - 1] + '\n';
    const Journalstand j = journalLesen(neu, 2026);
    QCOMPARE(j.zustand, Journalzustand::Beschaedigt);
    QCOMPARE(j.schaeden.front().zeile, ersteZeile);
    QVERIFY2(j.schaeden.front().grund.contains(grund), qPrintable(ersterSchaden(j)));
}

// Every prefix of the file is read; the full length itself is never tried, since the loop stops
// before it.
void TestJournal::abgeschnitten() {
    // Cut anywhere: inside a line the end is unusable; right after a line end the shorter journal
    // is whole (lines removed at the end are found by the check through the archive, or against the
    // last hash the owner noted).
    const QByteArray datei = journalBytes(dreiZeilen());
    // Header length plus its CR LF; any cut before this point leaves no complete header.
    const qsizetype kopf = kopfzeile().size() + 2;
    for (qsizetype n = 0; n < datei.size(); ++n) {
        const Journalstand j = journalLesen(datei.left(n), 2026);
        // A cut is whole only right after a '\n' at or past the header's end. For example, n equal
        // to `kopf` leaves the header alone, which reads as an empty journal. A cut at n = 0 or
        // inside any line is Unbrauchbar and cannot be appended to.
        const bool zeilenende = n >= kopf && datei[n - 1] == '\n';
        QCOMPARE(j.zustand, zeilenende ? Journalzustand::InOrdnung : Journalzustand::Unbrauchbar);
        QCOMPARE(j.anhaengbar(), zeilenende);
    }
}

// A fourth line is added; further lines change one byte each to show which checks this reduced
// read still makes.
void TestJournal::nurDasEndeUndNurEinigeBelege() {
    // What a booking reads: every line's form and Lfd, the last line's hash, and the events of the
    // documents it is about (by number or reference).
    std::vector<Ereignis> e = dreiZeilen();
    e.push_back(ereignisVon(storno("19", "17")));
    const QByteArray datei = journalBytes(e);
    // The read used for a booking: passed with true as the third argument, it checks every line's
    // form and Lfd and only the last line's hash.
    const Leseweise buchung{false, nullptr};
    QCOMPARE(journalLesen(datei, 2026, true, buchung).zustand, Journalzustand::InOrdnung);
    QByteArray mitte = datei;
    mitte.replace(";Teilzahlung;", ";Teilzahlunk;");
    QCOMPARE(journalLesen(mitte, 2026).zustand, Journalzustand::Beschaedigt);
    QCOMPARE(journalLesen(mitte, 2026, true, buchung).zustand, Journalzustand::InOrdnung);
    QByteArray ende = datei;
    // ";-150.00;" occurs only in the last line, so this change breaks the one hash that the
    // booking read checks.
    ende.replace(";-150.00;", ";-150.01;");
    QCOMPARE(journalLesen(ende, 2026, true, buchung).schaeden.front().zeile, 5);
    QList<QByteArray> zeilen = datei.split('\n');
    zeilen.removeAt(2);
    QCOMPARE(journalLesen(zeilen.join('\n'), 2026, true, buchung).schaeden.front().zeile, 3);

    // With a number list, only events about those documents are returned, but the counts still
    // cover all four lines.
    const std::vector<QByteArray> nur17{"17"};
    const Journalstand j17 = journalLesen(datei, 2026, true, {true, &nur17});
    QCOMPARE(j17.zustand, Journalzustand::InOrdnung);
    QStringList gelesen;
    for (const Ereignis& x : j17.ereignisse)
        gelesen << x.nummer + "/" + ereignisText(x.art);
    // Storno 19 is returned for document 17 through its reference; 18's issue line is left out.
    QCOMPARE(gelesen, QStringList({"17/ausgestellt", "17/Zahlung", "19/ausgestellt"}));
    QCOMPARE(j17.letzteLfd, 4);
    QCOMPARE(j17.eintraege, 4);
    const std::vector<QByteArray> nur18{"18"};
    // Only 18's own issue line concerns document 18.
    QCOMPARE(int(journalLesen(datei, 2026, true, {true, &nur18}).ereignisse.size()), 1);
}

// Each row gives raw bytes, the expected state and a fragment of the first finding; an empty
// fragment checks only the state.
void TestJournal::fremdeUndKaputteDateien_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("zustand");
    QTest::addColumn<QString>("grund");

    const QByteArray gut = journalBytes(dreiZeilen());
    const QByteArray kopf = kopfzeile() + "\r\n";
    // An empty file is unusable, while a header with nothing after it is a valid journal without
    // entries.
    QTest::newRow("leer") << QByteArray() << int(Journalzustand::Unbrauchbar) << "leer";
    QTest::newRow("nur Kopf") << kopf << int(Journalzustand::InOrdnung) << "";
    QTest::newRow("fremde CSV") << QByteArray("Nummer;Datum\r\n17;2026-03-14\r\n")
                                << int(Journalzustand::Unbrauchbar) << "Kopfzeile";
    // mid(3) drops the byte order mark, which makes the header itself unrecognised.
    QTest::newRow("ohne BOM") << gut.mid(3) << int(Journalzustand::Unbrauchbar) << "Kopfzeile";
    // LF-only line ends already fail at the header line.
    QTest::newRow("nur LF") << QByteArray(gut).replace("\r\n", "\n") << int(Journalzustand::Unbrauchbar)
                            << "Kopfzeile";
    // A single missing CR (before Lfd 2) damages the journal but leaves it readable, unlike
    // LF-only files.
    QTest::newRow("Zeilenenden einer Zeile ohne CR")
        << QByteArray(gut).replace("\r\n2;", "\n2;") << int(Journalzustand::Beschaedigt) << "Zeilenende";
    // Bytes without a closing line end make the end unusable.
    QTest::newRow("Binärmüll angehängt")
        << gut + QByteArray("\x00\x01\xFF", 3) << int(Journalzustand::Unbrauchbar) << "unvollständig";
    QTest::newRow("Leerzeile angehängt") << gut + "\r\n"
                                         << int(Journalzustand::Unbrauchbar) << "nicht lesbar";
    // 4 << 20 is 4194304 bytes. With only separators that is too many fields; with no separator it
    // is a single field instead of 28.
    QTest::newRow("riesige Zeile") << kopf + QByteArray(4 << 20, ';') + "\r\n"
                                   << int(Journalzustand::Unbrauchbar) << "mehr als 28 Felder";
    QTest::newRow("riesiges Feld") << kopf + QByteArray(4 << 20, 'x') + "\r\n"
                                   << int(Journalzustand::Unbrauchbar) << "1 statt 28";
    // One line with its net rewritten with a decimal comma, keeping its CR LF: the line is damaged
    // and reported as changed.
    QTest::newRow("mit Tabellenprogramm gespeichert")
        << kopf + QByteArray(gut.split('\n')[1]).replace("150.00", "150,00") + "\n"
        << int(Journalzustand::Beschaedigt) << "verändert";
}

void TestJournal::fremdeUndKaputteDateien() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, zustand);
    QFETCH(QString, grund);
    const Journalstand j = journalLesen(bytes, 2026);
    QCOMPARE(int(j.zustand), zustand);
    if (!grund.isEmpty()) QVERIFY2(ersterSchaden(j).contains(grund), qPrintable(ersterSchaden(j)));
    // Bytes cut at the reading bound are never a journal to continue.
    QCOMPARE(journalLesen(bytes, 2026, false).zustand, Journalzustand::Unbrauchbar);
}

void TestJournal::zufallsbytes() {
    // Random bytes, random changes of a good journal and random lines: the reader never fails, every
    // line it reads back writes the same bytes again, and a journal it calls whole is whole.
    QRandomGenerator zufall(20260314);
    const QByteArray gut = journalBytes(dreiZeilen());
    // The alphabet holds the format's significant bytes, a multi-byte UTF-8 sequence and 0xFF,
    // which is never valid UTF-8.
    const QByteArray zeichen = "0123456789.;:|\"-\r\nabT+ \xC3\xBC\xFF";
    for (int runde = 0; runde < 3000; ++runde) {
        QByteArray b;
        // The four kinds of input take turns, 750 rounds each.
        switch (runde % 4) {
        case 0: // pure noise
            // bounded(600) yields 0 to 599 bytes, so the empty file is among the inputs.
            b.resize(zufall.bounded(600));
            for (char& c : b)
                c = char(zufall.bounded(256));
            break;
        case 1: // a good journal with a few changes, cuts and inserted pieces
            b = gut;
            // One to five edits (the upper bound is exclusive). The loop stops once the bytes are
            // empty, because the next position needs a non-empty range.
            for (int k = zufall.bounded(1, 6); k > 0 && !b.isEmpty(); --k) {
                const int pos = zufall.bounded(int(b.size()));
                switch (zufall.bounded(3)) {
                case 0:
                    b[pos] = zeichen[zufall.bounded(int(zeichen.size()))];
                    break;
                case 1:
                    // Removes 1 to 39 bytes, or inserts 1 to 79 bytes copied from a random place
                    // of the good journal.
                    b.remove(pos, zufall.bounded(1, 40));
                    break;
                default:
                    b.insert(pos, gut.mid(zufall.bounded(int(gut.size())), zufall.bounded(1, 80)));
                }
            }
            break;
        case 2: { // the header and lines of random fields from the alphabet of the format
            b = kopfzeile() + "\r\n";
            // One to four lines of 20 to 31 fields, each of 0 to 11 alphabet bytes, so field
            // counts lie on both sides of 28.
            for (int z = zufall.bounded(1, 5); z > 0; --z) {
                for (int f = zufall.bounded(20, 32); f > 0; --f) {
                    for (int n = zufall.bounded(12); n > 0; --n)
                        b += zeichen[zufall.bounded(int(zeichen.size()))];
                    b += ';';
                }
                b += "\r\n";
            }
            break;
        }
        default: // a good line with one field replaced by noise
            b = gut;
            {
                // Searches for a ";" from a random start. -1 (none found) is skipped by the check,
                // and 1 to 19 copies of one random byte go in after the separator.
                const int von = int(b.indexOf(';', zufall.bounded(int(b.size()))));
                if (von > 0) b.insert(von + 1, QByteArray(zufall.bounded(1, 20), char(zufall.bounded(256))));
            }
        }
        const Journalstand j = journalLesen(b, 2026);
        // Every event the reader returns, whatever the journal's state, must come from a line that
        // reads on its own.
        for (const Ereignis& e : j.ereignisse) {
            const QByteArray zeile = zeileVon(b, e.zeile);
            const Zeilenlesung z = zeileLesen(zeile);
            QVERIFY(z.ereignis);
            // A dummy previous hash is enough: chopped(65) removes ";" and the hash, leaving the
            // content, which does not depend on the chain.
            QCOMPARE(zeileSchreiben(e, QByteArray(64, '0')).chopped(65), z.inhalt.toByteArray());
            // A recorded hash must be exactly the bytes after the content and its ";".
            if (!e.hash.isEmpty()) QCOMPARE(e.hash.toLatin1(), zeile.mid(z.inhalt.size() + 1));
        }
        // A journal called whole ends with CR LF, has one event per entry, and each event is
        // marked as checked.
        if (j.zustand == Journalzustand::InOrdnung) {
            QVERIFY(b.endsWith("\r\n"));
            QCOMPARE(int(j.ereignisse.size()), j.eintraege);
            for (const Ereignis& e : j.ereignisse)
                QVERIFY(e.geprueft);
        }
        // The number of findings stays within MaxSchaeden however broken the input is.
        QVERIFY(int(j.schaeden.size()) <= MaxSchaeden);
    }
}

// Events go in directly, with no file. `dazu` sets the year and gives each event the next Lfd by
// position.
void TestJournal::belegstaendeAusEreignissen() {
    std::vector<Ereignis> e;
    const auto dazu = [&e](Ereignis x, int jahr = 2026) {
        x.jahr = jahr;
        x.lfd = int(e.size()) + 1;
        e.push_back(x);
    };
    dazu(ereignisVon(rechnung("17")));
    // A reissue of 17 with lower figures: 17 then has two versions, and the later figures (gross
    // 119.00) count.
    Ereignis neu = ereignisVon(rechnung("17"));
    neu.art = Ereignisart::ErneutAusgestellt;
    neu.netto = g("100.00");
    neu.steuer = g("19.00");
    neu.brutto = g("119.00");
    neu.saetze = {satz("19", "100.00", "19.00")};
    dazu(neu);
    dazu(ereignisVon(rechnung("18")));
    // Storno 19 of 18, followed by the mark in 18's own line naming 19.
    dazu(ereignisVon(storno("19", "18")));
    Ereignis vermerk;
    vermerk.art = Ereignisart::Storniert;
    vermerk.nummer = "18";
    vermerk.bezug = Belegbezug{"19", QDate(2026, 3, 20), 2026};
    dazu(vermerk);
    // Two corrections, 20 and 21, refer to 17 and are listed in event order, so index 1 is 21.
    Ausstellung k = rechnung("20");
    k.art = Rechnungsart::Rechnungskorrektur;
    k.bezug = Belegbezug{"17", QDate(2026, 3, 14), 2026};
    dazu(ereignisVon(k));
    k.nummer = "21";
    dazu(ereignisVon(k));
    // A level-1 dunning on 1 April, then a line with level 0 dated 30 March. The state keeps level
    // 1 and 1 April.
    Ereignis mahnung;
    mahnung.art = Ereignisart::Mahnung;
    mahnung.nummer = "17";
    mahnung.mahnstufe = 1;
    mahnung.datum = QDate(2026, 4, 1);
    dazu(mahnung);
    mahnung.mahnstufe = 0;
    mahnung.datum = QDate(2026, 3, 30);
    dazu(mahnung);
    // Events about a document without an issue line count for nothing.
    mahnung.nummer = "99";
    dazu(mahnung);

    const Belegstaende s = belegstaende(e);
    // Five documents: 17, 18, 19, 20 and 21. 99 has only a dunning line and no issue line.
    QCOMPARE(int(s.size()), 5);
    const Belegstand* b17 = belegstandVon(s, 2026, "17");
    QVERIFY(b17);
    QCOMPARE(b17->versionen, 2);
    QCOMPARE(b17->ausgabe.brutto, g("119.00"));
    QCOMPARE(b17->status, Belegstatus::Ausgestellt);
    QCOMPARE(int(b17->korrigiertDurch.size()), 2);
    QCOMPARE(b17->korrigiertDurch[1].nummer, QString("21"));
    QCOMPARE(b17->mahnstufe, 1);
    QCOMPARE(b17->letzteMahnung, QDate(2026, 4, 1));
    QCOMPARE(belegstandVon(s, 2026, "18")->status, Belegstatus::Storniert);
    QCOMPARE(belegstandVon(s, 2026, "18")->storniertDurch->nummer, QString("19"));
    QCOMPARE(belegstandVon(s, 2026, "19")->status, Belegstatus::Stornorechnung);
    QCOMPARE(belegstandVon(s, 2026, "19")->bezug->nummer, QString("18"));
    QCOMPARE(belegstandVon(s, 2026, "20")->status, Belegstatus::Korrektur);
    QVERIFY(!belegstandVon(s, 2026, "99"));
    // Lookups are by year and number, so 17 of 2025 is absent.
    QVERIFY(!belegstandVon(s, 2025, "17"));
}

// Two documents from different years. The reference and the mark are each tried alone, then a
// same-numbered invoice of 2026 is added.
void TestJournal::stornoOhneVermerkZaehlt() {
    // A Stornorechnung of 2026 for invoice 17 of 2025: the mark in 2025's journal and the
    // Stornorechnung's own reference each say it; one of them suffices.
    Ereignis original = ereignisVon(rechnung("17", QDate(2025, 12, 30)));
    original.jahr = 2025;
    Ereignis s = ereignisVon(storno("30", "17", 2025, QDate(2026, 1, 5), QDate(2025, 12, 30)));
    s.jahr = 2026;
    // The 2026 Stornorechnung alone marks 17 of 2025 as cancelled, and storniertDurch comes from
    // the Stornorechnung's own number, date and year.
    const Belegstaende nurStorno = belegstaende({original, s});
    QCOMPARE(belegstandVon(nurStorno, 2025, "17")->status, Belegstatus::Storniert);
    QCOMPARE(*belegstandVon(nurStorno, 2025, "17")->storniertDurch,
             (Belegbezug{"30", QDate(2026, 1, 5), 2026}));
    Ereignis vermerk;
    vermerk.jahr = 2025;
    vermerk.art = Ereignisart::Storniert;
    vermerk.nummer = "17";
    vermerk.bezug = Belegbezug{"30", QDate(2026, 1, 5), 2026};
    // The mark alone in 2025's journal gives the same status.
    const Belegstaende nurVermerk = belegstaende({original, vermerk});
    QCOMPARE(belegstandVon(nurVermerk, 2025, "17")->status, Belegstatus::Storniert);
    // Numbers of different years are different documents.
    Ereignis gleicheNummer = ereignisVon(rechnung("17"));
    gleicheNummer.jahr = 2026;
    // 17 of 2026 stays issued; the mark in 2025 is about 17 of 2025 only.
    const Belegstaende beide = belegstaende({original, vermerk, gleicheNummer});
    QCOMPARE(belegstandVon(beide, 2026, "17")->status, Belegstatus::Ausgestellt);
}

void TestJournal::zahlungenUndGegenbuchungen() {
    std::vector<Ereignis> e;
    const auto dazu = [&e](Ereignis x) {
        x.jahr = 2026;
        x.lfd = int(e.size()) + 1;
        e.push_back(x);
    };
    dazu(ereignisVon(rechnung("17")));
    const auto zahlung = [](const char* betrag) {
        Ereignis z;
        z.art = Ereignisart::Zahlung;
        z.nummer = "17";
        z.betrag = g(betrag);
        return z;
    };
    const auto gegen = [](int lfd) {
        Ereignis z;
        z.art = Ereignisart::ZahlungStorniert;
        z.nummer = "17";
        z.betrag = g("999.00"); // the payment line's amount counts, not a copy
        z.bezug = Belegbezug{QString::number(lfd), {}, 2026};
        return z;
    };
    dazu(zahlung("100.00")); // 2
    dazu(zahlung("50.25"));  // 3
    dazu(zahlung("22.25"));  // 4
    dazu(gegen(3));
    // A repeated reversal of the same payment and a reversal pointing at the issue line (Lfd 1)
    // change nothing.
    dazu(gegen(3)); // twice: no effect
    dazu(gegen(1)); // no payment line: no effect
    const Belegstaende staende = belegstaende(e);
    const Belegstand* b = belegstandVon(staende, 2026, "17");
    QCOMPARE(b->bezahlt, g("122.25"));
    QCOMPARE(b->zahlungen, (std::vector<int>{2, 4}));
}

// The rows come from the journal's events and from the document files found; both sources meet by
// number.
void TestJournal::uebersicht() {
    std::vector<Ereignis> e;
    const auto dazu = [&e](Ereignis x) {
        x.jahr = 2026;
        x.lfd = int(e.size()) + 1;
        e.push_back(x);
    };
    // 10 is issued before 9, but the rows are ordered by number: numeric numbers ascending (9, 10,
    // …, 13, 100), then A1.
    dazu(ereignisVon(rechnung("10", QDate(2026, 2, 1))));
    dazu(ereignisVon(rechnung("9", QDate(2026, 1, 31))));
    dazu(ereignisVon(storno("11", "10", 2026, QDate(2026, 2, 3), QDate(2026, 2, 1))));
    Ereignis vermerk;
    vermerk.art = Ereignisart::Storniert;
    vermerk.nummer = "10";
    vermerk.bezug = Belegbezug{"11", QDate(2026, 2, 3), 2026};
    dazu(vermerk);
    Ausstellung k = rechnung("12", QDate(2026, 3, 1));
    k.art = Rechnungsart::Rechnungskorrektur;
    k.bezug = Belegbezug{"9", QDate(2026, 1, 31), 2026};
    dazu(ereignisVon(k));
    // A Stornorechnung of this year for an invoice of the year before.
    dazu(ereignisVon(storno("13", "40", 2025, QDate(2026, 1, 10), QDate(2025, 12, 1))));
    // Another year's line is no row of this year.
    Ereignis anderes = ereignisVon(rechnung("40", QDate(2025, 12, 1)));
    anderes.jahr = 2025;
    // A 2025 line pushed without `dazu` keeps year 2025 and yields no row in 2026's overview.
    e.push_back(anderes);

    // A file that was never issued: its row takes the file's own figures and status
    // NichtAusgestellt.
    Dokumentangabe offen;
    offen.nummer = "A1";
    offen.datei = "/x/2026/A1.rcn";
    offen.datum = QDate(2026, 4, 2);
    offen.kunde = "Bäckerei Lüth";
    offen.netto = g("10.00");
    offen.steuer = g("0.70");
    offen.brutto = g("10.70");
    offen.saetze = {satz("7", "10.00", "0.70")};
    offen.waehrung = "EUR";
    // An issued document's file: the row takes its path, but the amounts come from the journal.
    Dokumentangabe ausgestellt;
    ausgestellt.nummer = "9";
    ausgestellt.datei = "/x/2026/9.rcn";
    ausgestellt.brutto = g("1.00"); // the journal's figures count
    // A file that could not be read: its row carries the error as a note and has no valid amount.
    Dokumentangabe defekt;
    defekt.nummer = "100";
    defekt.datei = "/x/2026/100.rcn";
    defekt.fehler = "Die Datei ist keine Rechnung.";

    const Jahresuebersicht u = jahresuebersicht(2026, {offen, ausgestellt, defekt}, e);
    QStringList nummern;
    for (const Uebersichtszeile& z : u.zeilen)
        nummern << z.nummer;
    QCOMPARE(nummern, QStringList({"9", "10", "11", "12", "13", "100", "A1"}));
    const auto zeile = [&u](const QString& n) {
        return *std::find_if(u.zeilen.begin(), u.zeilen.end(),
                             [&n](const Uebersichtszeile& z) { return z.nummer == n; });
    };
    QCOMPARE(zeile("9").status, Belegstatus::Ausgestellt);
    QCOMPARE(zeile("9").brutto, g("172.50"));
    QCOMPARE(zeile("9").datei, QString("/x/2026/9.rcn"));
    // The reference column reads from the document's side: correction, cancellation, Storno of.
    QCOMPARE(zeile("9").bezug, QString("korrigiert durch 12"));
    QCOMPARE(zeile("10").status, Belegstatus::Storniert);
    QCOMPARE(zeile("10").bezug, QString("storniert durch 11"));
    QCOMPARE(zeile("11").status, Belegstatus::Stornorechnung);
    QCOMPARE(zeile("11").bezug, QString("Storno zu 10"));
    QCOMPARE(zeile("11").art, Rechnungsart::Stornorechnung);
    QCOMPARE(zeile("12").status, Belegstatus::Korrektur);
    QCOMPARE(zeile("12").bezug, QString("Korrektur zu 9"));
    // A reference to another year names that year in parentheses.
    QCOMPARE(zeile("13").bezug, QString("Storno zu 40 (2025)"));
    QCOMPARE(zeile("A1").status, Belegstatus::NichtAusgestellt);
    QCOMPARE(zeile("A1").kunde, QString("Bäckerei Lüth"));
    QCOMPARE(zeile("100").hinweis, QString("Die Datei ist keine Rechnung."));
    QVERIFY(!zeile("100").brutto.gueltig());
}

// Each row gives text, month (0 for any), status text (empty for any) and the numbers that must
// remain.
void TestJournal::filter_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("monat");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("nummern");

    QTest::newRow("alles") << "" << 0 << "" << QStringList{"1", "2", "3", "4"};
    // Text matching ignores case, including umlauts: "müller" finds "Hans MÜLLER".
    QTest::newRow("Kunde, Groß/klein egal") << "müller" << 0 << "" << QStringList{"1", "3"};
    QTest::newRow("Kundennummer") << "K-7" << 0 << "" << QStringList{"2"};
    // The text also searches the reference and the status text.
    QTest::newRow("Bezug") << "storniert durch" << 0 << "" << QStringList{"1"};
    QTest::newRow("Statustext") << "nicht ausgestellt" << 0 << "" << QStringList{"4"};
    // The month is taken from the date; row 4 has no date and never matches a month. 31 March
    // counts as March.
    QTest::newRow("Monat März") << "" << 3 << "" << QStringList{"2", "3"};
    QTest::newRow("Monat ohne Belege") << "" << 7 << "" << QStringList{};
    QTest::newRow("Status") << "" << 0 << "Stornorechnung" << QStringList{"3"};
    // All criteria must hold at once.
    QTest::newRow("alles zusammen") << "Müller" << 3 << "Stornorechnung" << QStringList{"3"};
}

// gefiltert returns the indices of the matching rows in their input order.
void TestJournal::filter() {
    QFETCH(QString, text);
    QFETCH(int, monat);
    QFETCH(QString, status);
    QFETCH(QStringList, nummern);
    std::vector<Uebersichtszeile> zeilen(4);
    const auto setzen = [&zeilen](int i, const char* nr, const char* kunde, const char* kdnr, QDate datum,
                                  Belegstatus s, const char* bezug) {
        Uebersichtszeile& z = zeilen[std::size_t(i)];
        z.nummer = nr;
        z.kunde = QString::fromUtf8(kunde);
        z.kundennummer = kdnr;
        z.datum = datum;
        z.status = s;
        z.bezug = bezug;
    };
    setzen(0, "1", "Hans Müller", "K-1", QDate(2026, 2, 1), Belegstatus::Storniert, "storniert durch 3");
    setzen(1, "2", "Anna Schmidt", "K-7", QDate(2026, 3, 1), Belegstatus::Ausgestellt, "");
    setzen(2, "3", "Hans MÜLLER", "K-1", QDate(2026, 3, 31), Belegstatus::Stornorechnung, "Storno zu 1");
    setzen(3, "4", "Otto", "", QDate(), Belegstatus::NichtAusgestellt, "");
    Uebersichtsfilter f;
    f.text = text;
    f.monat = monat;
    // statusAus turns a status text into a Belegstatus; an empty column leaves the status filter
    // unset.
    if (!status.isEmpty()) f.status = statusAus(status);
    QStringList gezeigt;
    for (int i : gefiltert(zeilen, f))
        gezeigt << zeilen[std::size_t(i)].nummer;
    QCOMPARE(gezeigt, nummern);
}

// Sums per currency and per rate, then the CSV export and the text form of the sums.
void TestJournal::summenUndCsv() {
    std::vector<Uebersichtszeile> zeilen(5);
    const auto setzen = [&zeilen](int i, const char* nr, const char* netto, const char* steuer,
                                  const char* brutto, std::vector<Satzbetrag> saetze,
                                  const char* waehrung = "EUR") {
        Uebersichtszeile& z = zeilen[std::size_t(i)];
        z.nummer = nr;
        z.netto = g(netto);
        z.steuer = g(steuer);
        z.brutto = g(brutto);
        z.saetze = std::move(saetze);
        z.waehrung = waehrung;
        z.datum = QDate(2026, 3, i + 1);
        z.status = Belegstatus::Ausgestellt;
    };
    // EUR rows: 150.00 − 150.00 + 0.10 + 80.00 = 80.10 net, 22.50 − 22.50 + 0.02 + 0.00 = 0.02
    // tax, gross 80.12 over four documents. CHF is summed on its own.
    setzen(0, "1", "150.00", "22.50", "172.50", {satz("19", "100.00", "19.00"), satz("7", "50.00", "3.50")});
    setzen(1, "2", "-150.00", "-22.50", "-172.50",
           {satz("19", "-100.00", "-19.00"), satz("7", "-50.00", "-3.50")});
    setzen(2, "3", "0.10", "0.02", "0.12", {satz("19", "0.10", "0.02")});
    setzen(3, "4", "80.00", "0.00", "80.00", {}); // § 19: no rate
    setzen(4, "5", "10.00", "0.00", "10.00", {}, "CHF");
    zeilen[1].art = Rechnungsart::Stornorechnung;
    zeilen[1].status = Belegstatus::Stornorechnung;
    zeilen[1].bezug = "Storno zu 1";
    zeilen[2].kunde = "Zur \"Post\"; Wirt";
    zeilen[2].kundennummer = "K;1";
    Uebersichtszeile ohne;
    ohne.nummer = "6";
    ohne.status = Belegstatus::NichtAusgestellt;
    // The row without amounts is only counted in ohneBetraege.
    zeilen.push_back(ohne);

    const Uebersichtssummen s = summieren(zeilen, {0, 1, 2, 3, 4, 5});
    QCOMPARE(s.ohneBetraege, 1);
    // Currencies come in alphabetical order, CHF before EUR.
    QCOMPARE(int(s.gesamt.size()), 2);
    QCOMPARE(s.gesamt[0].waehrung, QString("CHF"));
    QCOMPARE(s.gesamt[0].brutto, g("10.00"));
    QCOMPARE(s.gesamt[1].waehrung, QString("EUR"));
    QCOMPARE(s.gesamt[1].netto, g("80.10"));
    QCOMPARE(s.gesamt[1].steuer, g("0.02"));
    QCOMPARE(s.gesamt[1].brutto, g("80.12"));
    QCOMPARE(s.gesamt[1].belege, 4);
    // Per rate: the CHF row, then EUR at 0 % (the rateless row's 80.00), 7 % (50.00 − 50.00 =
    // 0.00), and 19 % (100.00 − 100.00 + 0.10 = 0.10, tax 0.02).
    QCOMPARE(int(s.jeSatz.size()), 4);
    QCOMPARE(s.jeSatz[0].waehrung, QString("CHF"));
    QCOMPARE(s.jeSatz[1].satz, g("0"));
    QCOMPARE(s.jeSatz[1].netto, g("80.00"));
    QCOMPARE(s.jeSatz[2].satz, g("7"));
    QCOMPARE(s.jeSatz[2].netto, g("0.00"));
    QCOMPARE(s.jeSatz[3].satz, g("19"));
    QCOMPARE(s.jeSatz[3].netto, g("0.10"));
    QCOMPARE(s.jeSatz[3].steuer, g("0.02"));
    // Only the shown rows count.
    QCOMPARE(summieren(zeilen, {2}).gesamt[0].brutto, g("0.12"));

    // Amounts as the program writes them for the locale, dates as ISO; quoted per RFC 4180 where a
    // field holds the separator, a quote or a line break (a name read from an older file can).
    zeilen[5].kunde = "Otto\r\nZweite Zeile";
    // Without the fourth argument there is no byte order mark and lines end in LF. German amounts
    // use a decimal comma. Bezahlt is 0,00 where there are amounts and empty otherwise. The row
    // without amounts keeps only number, type, customer and status.
    QCOMPARE(uebersichtCsv(zeilen, {1, 2, 5}, Gebietsschema::deutschland()),
             QByteArray(
                 "Nummer;Art;Datum;Kundennummer;Kunde;Netto;Steuer;Brutto;Waehrung;Status;Bezug;Bezahlt;Offen;"
                 "Faellig;Mahnstufe\n"
                 "2;Stornorechnung;2026-03-02;;;-150,00;-22,50;-172,50;EUR;Stornorechnung;Storno zu 1;0,00;;;\n"
                 "3;Rechnung;2026-03-03;\"K;1\";\"Zur \"\"Post\"\"; Wirt\";0,10;0,02;0,12;EUR;ausgestellt;;0,00;;;\n"
                 "6;Rechnung;;;\"Otto\r\nZweite Zeile\";;;;;nicht ausgestellt;;;;;\n"));
    // The Swiss locale writes a decimal point; only the first data row is checked.
    QCOMPARE(uebersichtCsv(zeilen, {0}, Gebietsschema::schweiz()).split('\n').value(1),
             QByteArray("1;Rechnung;2026-03-01;;;150.00;22.50;172.50;EUR;ausgestellt;;0.00;;;"));
    // The fourth argument true puts the byte order mark before the header, even with no rows.
    QVERIFY(uebersichtCsv(zeilen, {}, Gebietsschema::deutschland(), true).startsWith("\xEF\xBB\xBFNummer;"));
    // One block per currency (CHF first). "Beleg" is singular for one document, and rates are
    // listed ascending. The rateless CHF row appears as "0 %".
    QCOMPARE(summenText(summieren(zeilen, {0, 4}), Gebietsschema::deutschland()),
             QString::fromUtf8(
                 "Gesamt (1 Beleg): Netto 10,00 CHF \u00B7 Steuer 0,00 CHF \u00B7 Brutto 10,00 CHF\n"
                 "    0 %: Netto 10,00 CHF \u00B7 Steuer 0,00 CHF\n"
                 "Gesamt (1 Beleg): Netto 150,00 EUR \u00B7 Steuer 22,50 EUR \u00B7 Brutto 172,50 EUR\n"
                 "    7 %: Netto 50,00 EUR \u00B7 Steuer 3,50 EUR\n"
                 "    19 %: Netto 100,00 EUR \u00B7 Steuer 19,00 EUR"));
}

namespace {

/// Five documents of a year as the overview holds them (ordered by number): issued, never issued
/// with two rates, cancelled and its Stornorechnung, and a file whose figures cannot be read.
std::vector<Uebersichtszeile> jahrMitFuenf() {
    // Row A1 gets no amounts (null pointers), so its amounts stay unset and it has no currency.
    std::vector<Uebersichtszeile> z(5);
    const auto setzen = [&z](int i, const char* nr, QDate datum, const char* kunde, const char* netto,
                             const char* steuer, const char* brutto, std::vector<Satzbetrag> saetze,
                             Belegstatus s, const char* bezug) {
        Uebersichtszeile& r = z[std::size_t(i)];
        r.nummer = nr;
        r.datum = datum;
        r.kunde = QString::fromUtf8(kunde);
        if (netto) {
            r.netto = g(netto);
            r.steuer = g(steuer);
            r.brutto = g(brutto);
            r.waehrung = "EUR";
        }
        r.saetze = std::move(saetze);
        r.status = s;
        r.bezug = bezug;
    };
    setzen(0, "2", QDate(2026, 3, 5), "Bäckerei Lüth", "100.00", "19.00", "119.00",
           {satz("19", "100.00", "19.00")}, Belegstatus::Ausgestellt, "");
    setzen(1, "9", QDate(2026, 3, 1), "Ärztehaus Nord", "30.10", "3.32", "33.42",
           {satz("7", "20.00", "1.40"), satz("19", "10.10", "1.92")}, Belegstatus::NichtAusgestellt, "");
    setzen(2, "10", QDate(2026, 1, 20), "Zur \"Post\"; Wirt", "50.00", "3.50", "53.50",
           {satz("7", "50.00", "3.50")}, Belegstatus::Storniert, "storniert durch 11");
    setzen(3, "11", QDate(2026, 1, 21), "Zur \"Post\"; Wirt", "-50.00", "-3.50", "-53.50",
           {satz("7", "-50.00", "-3.50")}, Belegstatus::Stornorechnung, "Storno zu 10");
    setzen(4, "A1", QDate(), "Otto", nullptr, nullptr, nullptr, {}, Belegstatus::NichtAusgestellt, "");
    z[3].art = Rechnungsart::Stornorechnung;
    z[4].hinweis = "Die Beträge der Rechnung lassen sich nicht lesen.";
    return z;
}

} // namespace

void TestJournal::modellFilterUndSummen_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("monat");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("nummern");
    QTest::addColumn<QString>("summen");

    const QString p = QStringLiteral(" \u00B7 ");
    // All rows: 4 documents with amounts. Net 100.00 + 30.10 + 50.00 − 50.00 = 130.10, tax 19.00 +
    // 3.32 + 3.50 − 3.50 = 22.32. 7 %: 20.00 + 50.00 − 50.00 = 20.00, and 19 %: 100.00 + 10.10 =
    // 110.10. A1 is noted as not counted.
    QTest::newRow("alles") << "" << 0 << "" << QStringList{"2", "9", "10", "11", "A1"}
                           << QString("Gesamt (4 Belege): Netto 130,10 EUR" + p + "Steuer 22,32 EUR" + p +
                                      "Brutto 152,42 EUR\n"
                                      "    7 %: Netto 20,00 EUR" +
                                      p +
                                      "Steuer 1,40 EUR\n"
                                      "    19 %: Netto 110,10 EUR" +
                                      p +
                                      "Steuer 20,92 EUR\n"
                                      "1 Beleg ohne lesbare Beträge ist nicht mitgezählt.");
    // "post" matches the customer of 10 and 11; original and Stornorechnung cancel to zero, and
    // the 7 % line stays with zeros.
    QTest::newRow("Kunde: Storno und Original heben sich auf")
        << "post" << 0 << "" << QStringList{"10", "11"}
        << QString("Gesamt (2 Belege): Netto 0,00 EUR" + p + "Steuer 0,00 EUR" + p +
                   "Brutto 0,00 EUR\n"
                   "    7 %: Netto 0,00 EUR" +
                   p + "Steuer 0,00 EUR");
    // March holds 2 and 9; the sums equal those of all rows because 10 and 11 cancel out.
    QTest::newRow("März") << "" << 3 << "" << QStringList{"2", "9"}
                          << QString("Gesamt (2 Belege): Netto 130,10 EUR" + p + "Steuer 22,32 EUR" + p +
                                     "Brutto 152,42 EUR\n"
                                     "    7 %: Netto 20,00 EUR" +
                                     p +
                                     "Steuer 1,40 EUR\n"
                                     "    19 %: Netto 110,10 EUR" +
                                     p + "Steuer 20,92 EUR");
    // The status filter keeps 9 and A1; A1 has no amounts and earns the note.
    QTest::newRow("nicht ausgestellt")
        << "" << 0 << "nicht ausgestellt" << QStringList{"9", "A1"}
        << QString("Gesamt (1 Beleg): Netto 30,10 EUR" + p + "Steuer 3,32 EUR" + p +
                   "Brutto 33,42 EUR\n"
                   "    7 %: Netto 20,00 EUR" +
                   p +
                   "Steuer 1,40 EUR\n"
                   "    19 %: Netto 10,10 EUR" +
                   p +
                   "Steuer 1,92 EUR\n"
                   "1 Beleg ohne lesbare Beträge ist nicht mitgezählt.");
    // "STORN" matches both 10 and 11 through their references, January keeps both, and the status
    // leaves only 11.
    QTest::newRow("Text, Monat und Status")
        << "STORN" << 1 << "Stornorechnung" << QStringList{"11"}
        << QString("Gesamt (1 Beleg): Netto -50,00 EUR" + p + "Steuer -3,50 EUR" + p +
                   "Brutto -53,50 EUR\n"
                   "    7 %: Netto -50,00 EUR" +
                   p + "Steuer -3,50 EUR");
    // With no rows left, the sums text reduces to "Gesamt: keine Belege".
    QTest::newRow("nichts") << "xyz" << 0 << "" << QStringList{} << "Gesamt: keine Belege";
}

// The model's visible rows follow the filter, and its sums cover only those rows.
void TestJournal::modellFilterUndSummen() {
    QFETCH(QString, text);
    QFETCH(int, monat);
    QFETCH(QString, status);
    QFETCH(QStringList, nummern);
    Uebersichtsmodell m;
    m.setGebiet(Gebietsschema::deutschland());
    Jahresuebersicht u;
    u.jahr = 2026;
    u.zeilen = jahrMitFuenf();
    m.setUebersicht(u);
    Uebersichtsfilter f;
    f.text = text;
    f.monat = monat;
    if (!status.isEmpty()) f.status = statusAus(status);
    m.setFilter(f);
    QStringList gezeigt;
    for (int r = 0; r < m.rowCount(); ++r)
        gezeigt << m.data(m.index(r, Uebersichtsmodell::Nummer)).toString();
    QCOMPARE(gezeigt, nummern);
    // QTEST compares against the "summen" column of the current row without a separate QFETCH.
    QTEST(summenText(m.summen(), m.gebiet()), "summen");
}

// Each row sorts the five rows of jahrMitFuenf by one column, ascending or descending.
void TestJournal::modellSortiert_data() {
    QTest::addColumn<int>("spalte");
    QTest::addColumn<bool>("absteigend");
    QTest::addColumn<QStringList>("nummern");
    // Numbers sort as numbers (9 before 10) with A1 last; descending reverses that exactly.
    QTest::newRow("Nummer als Zahl") << int(Uebersichtsmodell::Nummer) << false
                                     << QStringList{"2", "9", "10", "11", "A1"};
    QTest::newRow("Nummer absteigend")
        << int(Uebersichtsmodell::Nummer) << true << QStringList{"A1", "11", "10", "9", "2"};
    // The row without a date comes first.
    QTest::newRow("Datum, ohne zuerst")
        << int(Uebersichtsmodell::Datum) << false << QStringList{"A1", "10", "11", "9", "2"};
    // Gross sorts by amount: A1 without an amount first, then −53.50, 33.42, 53.50, 119.00.
    QTest::newRow("Brutto als Betrag")
        << int(Uebersichtsmodell::Brutto) << false << QStringList{"A1", "11", "9", "10", "2"};
    QTest::newRow("Brutto absteigend")
        << int(Uebersichtsmodell::Brutto) << true << QStringList{"2", "10", "9", "11", "A1"};
    // Customers sort as in a dictionary: "Ärztehaus" comes before "Bäckerei", not after "Zur". 10
    // and 11 share a customer and keep their order.
    QTest::newRow("Kunde wie im Wörterbuch")
        << int(Uebersichtsmodell::Kunde) << false << QStringList{"9", "2", "A1", "10", "11"};
    // Status sorts issued, not issued, cancelled, Stornorechnung; 9 and A1 share a status and keep
    // number order.
    QTest::newRow("Status") << int(Uebersichtsmodell::Status) << false
                            << QStringList{"2", "9", "A1", "10", "11"};
}

// Sorts, then checks that a later filter, the CSV and the cells follow the sorted view.
void TestJournal::modellSortiert() {
    QFETCH(int, spalte);
    QFETCH(bool, absteigend);
    QFETCH(QStringList, nummern);
    Uebersichtsmodell m;
    m.setGebiet(Gebietsschema::deutschland());
    Jahresuebersicht u;
    u.zeilen = jahrMitFuenf();
    m.setUebersicht(u);
    m.sort(spalte, absteigend ? Qt::DescendingOrder : Qt::AscendingOrder);
    QStringList gezeigt;
    for (int r = 0; r < m.rowCount(); ++r)
        gezeigt << m.zeile(r)->nummer;
    QCOMPARE(gezeigt, nummern);
    // The order stays when the filter changes, and the CSV follows it.
    Uebersichtsfilter f;
    f.text = "post";
    // After sorting, filtering by "post" keeps 10 and 11 in the sorted order. csv(false) gives the
    // header and two rows, each ended by '\n'.
    m.setFilter(f);
    const QByteArray csv = m.csv(false);
    QCOMPARE(csv.count('\n'), 3);
    // Whether 10 comes before 11 in the sorted list decides their order in the CSV.
    const bool zehnZuerst = nummern.indexOf("10") < nummern.indexOf("11");
    QCOMPARE(csv.indexOf("\n10;") < csv.indexOf("\n11;"), zehnZuerst);
    // Cells: amounts right-aligned in the locale's form, the same text for screen readers.
    const int r = m.reiheVon("10");
    // Cells show amounts without currency and dates in the locale's form (20.01.2026), while the
    // CSV keeps ISO dates.
    QCOMPARE(m.data(m.index(r, Uebersichtsmodell::Brutto)).toString(), QString("53,50"));
    QCOMPARE(m.data(m.index(r, Uebersichtsmodell::Brutto), Qt::AccessibleTextRole).toString(),
             QString("53,50"));
    QCOMPARE(m.data(m.index(r, Uebersichtsmodell::Datum)).toString(), QString("20.01.2026"));
    QCOMPARE(m.data(m.index(r, Uebersichtsmodell::Brutto), Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::AlignRight | Qt::AlignVCenter);
    // The on-screen header uses "Währung", while the CSV header writes "Waehrung".
    QCOMPARE(m.headerData(Uebersichtsmodell::Waehrung, Qt::Horizontal).toString(), QString("Währung"));
}

// QTEST_GUILESS_MAIN supplies main() without a GUI application. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
