// Reminders: the default interest per day (leap years, year ends, a base rate changing inside the
// period), the levels, fees and deadlines, and a written reminder read back with pdftotext with its
// journal line and archived letter. Every expected amount is worked out by hand from the stated
// days and rates (actual/actual, one rounding to the cent at the end).
#include "journal/journalhilfen.h"
#include "journal/mahnlauf.h"
#include "journal/mahnwesen.h"
#include "journal/belegausstellung.h"
#include "documents/belegdatei.h"
#include "masterdata/kunden.h"
#include "pdfwerkzeuge.h"
#include "printing/mahnschreiben.h"
#include "settings/ini.h"
#include "settings/profil.h"
#include "testdateien.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace journalhilfen;
namespace pw = pdfwerkzeuge;

namespace {

// Parses an ISO date such as "2026-04-10"; a text that does not parse gives an invalid QDate.
QDate tag(const char* iso) {
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

/// Base rates as the settings hold them; the real ones of 2016 to 2025 where a test needs them.
std::vector<Basiszins> liste(const char* text) {
    // The parse error in l.fehler is dropped. The basiszinsliste rows show that a text with an
    // error leaves no entries, so a bad text here would quietly give an empty rate list.
    const Basiszinsliste l = basiszinsLesen(QString::fromUtf8(text));
    return l.eintraege;
}

const char* const EchteSaetze = "2016-07-01:-0,88 2023-01-01:1,62 2023-07-01:3,12 2024-01-01:3,62 "
                                "2024-07-01:3,37 2025-01-01:2,27 2025-07-01:1,27";

/// Test rates for the reminder rules: 1.50 % in the first half of 2026, 1.00 % in the second.
Mahnregeln regeln() {
    // Fee index 0 is the Zahlungserinnerung and 1 and 2 are the Mahnungen, so a third level has no
    // fee. fristTage 14 is why vorschlag expects the new deadline at today plus 14 days. No rate
    // is set after 01.07.2026, which the "ohne neuen Basiszins" rows use.
    Mahnregeln r;
    r.gebuehr = {g("0.00"), g("5.00"), g("10.00")};
    r.fristTage = 14;
    r.basiszins = liste("2026-01-01:1,50 2026-07-01:1,00");
    return r;
}

/// The state of `rechnung("17")`: 172.50 gross of 14.03.2026, due 28.03.2026.
Belegstand stand17() {
    // Only year, number, issue event and version count are set here. vorschlag then overwrites
    // status, paid amount, level and last reminder date for each row.
    Belegstand s;
    s.jahr = 2026;
    s.nummer = QStringLiteral("17");
    s.ausgabe = ereignisVon(rechnung(QStringLiteral("17")));
    s.ausgabe.jahr = 2026;
    s.versionen = 1;
    return s;
}

// Settings and a saved invoice for the written reminder: 4711 of 16.12.2026 over 29.99 EUR.
const QByteArray Einstellungen =
    "[Einstellungen]\r\nIBAN=DE02120300000000202051\r\nBIC=BYLADEM1001\r\nINHABER=Malerei Muster\r\n"
    "[Briefkopf]\r\nFirmenname=Malerei Muster\r\nZeile2=Meisterbetrieb\r\nAnschrift=Hauptstr. 5, 12345 "
    "Musterstadt\r\nAbsender=Malerei Muster - Hauptstr. 5 - 12345 Musterstadt\r\n"
    "[Mahnwesen]\r\nBasiszins=2026-07-01:1,50 2027-01-01:2,00\r\n";
// Each line is semicolon-separated: a header with number 4711, gross 29,99, customer, address,
// customer number K-1 and date, then two items (20,00 + 9,99 = 29,99). The literal is split after
// \xe4 because "\xe4c" would otherwise be read as one longer hex escape.
const QByteArray Dokument = ";4711;29,99;B\xe4"
                            "ckerei Korn;Frau Korn;Markt 1;12345 Musterstadt;K-1;16.12.2026;\r\n"
                            ";1;Farbe;2,00;10,00;19,00;3,193;20,00;EUR\r\n"
                            ";2;Kaffee;1,00;9,99;7,00;0,600;9,99;EUR\r\n";

} // namespace

// Every private slot is one test, and each *_data slot fills the table of rows that its namesake
// reads with QFETCH.
class TstMahnwesen : public QObject {
    Q_OBJECT
private slots:
    void basiszinsliste_data();
    void basiszinsliste();
    void veraltet_data();
    void veraltet();
    void zinsen_data();
    void zinsen();
    void zinsabschnitte();
    void vorschlag_data();
    void vorschlag();
    void einstellungen();
    void geschrieben();
    void verbraucher();
    void abgelehnt();
};

// Columns: the rate text, the number of entries it yields, and a fragment of the expected error,
// where empty means no error. Semicolons and decimal points are accepted as well. Dates that are
// not strictly ascending fail with "aufsteigend", and a non-ISO date, three decimals, a missing
// rate or an impossible day fail with "nicht in der Form".
void TstMahnwesen::basiszinsliste_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("eintraege");
    QTest::addColumn<QString>("fehler");
    QTest::newRow("zwei") << "2025-01-01:2,27 2025-07-01:1,27" << 2 << "";
    QTest::newRow("Semikolon und Punkt") << "2016-07-01:-0.88; 2023-01-01:1.62" << 2 << "";
    // An empty text is not an error: it gives zero entries.
    QTest::newRow("leer") << "" << 0 << "";
    QTest::newRow("absteigend") << "2025-07-01:1,27 2025-01-01:2,27" << 0 << "aufsteigend";
    QTest::newRow("gleicher Tag") << "2025-07-01:1,27 2025-07-01:2,27" << 0 << "aufsteigend";
    QTest::newRow("kein Datum") << "01.07.2025:1,27" << 0 << "nicht in der Form";
    QTest::newRow("drei Stellen") << "2025-07-01:1,275" << 0 << "nicht in der Form";
    QTest::newRow("ohne Satz") << "2025-07-01:" << 0 << "nicht in der Form";
    QTest::newRow("31. Februar") << "2025-02-31:1,00" << 0 << "nicht in der Form";
}

void TstMahnwesen::basiszinsliste() {
    QFETCH(QString, text);
    const Basiszinsliste l = basiszinsLesen(text);
    QTEST(static_cast<int>(l.eintraege.size()), "eintraege");
    QFETCH(QString, fehler);
    // An empty expected fragment demands an empty error; otherwise the actual error must contain
    // the fragment. The actual error is printed on failure.
    QVERIFY2(fehler.isEmpty() ? l.fehler.isEmpty() : l.fehler.contains(fehler), qPrintable(l.fehler));
    if (l.fehler.isEmpty()) {
        // Written back with commas, read again the same.
        QCOMPARE(basiszinsLesen(basiszinsText(l.eintraege)).eintraege, l.eintraege);
    }
    // This check does not depend on the row. basiszinsText writes a comma and two decimals, so
    // "-0.88" becomes "-0,88" and "1,2" becomes "1,20".
    QCOMPARE(basiszinsText(liste("2016-07-01:-0.88 2025-07-01:1,2")),
             QString("2016-07-01:-0,88 2025-07-01:1,20"));
}

// Against EchteSaetze, whose last entry is 01.07.2025: 31.12.2025 still falls in that half year,
// while 01.01.2026 starts one with no entry. 17.12.2026 names the half year holding the day
// (01.07.2026), not the first one missing. 30.06.2016 lies before the first entry, 01.07.2016.
void TstMahnwesen::veraltet_data() {
    QTest::addColumn<QString>("stichtag");
    QTest::addColumn<QString>("meldung");
    QTest::newRow("im Halbjahr des letzten Eintrags") << "2025-12-31" << "";
    QTest::newRow("am ersten Tag danach")
        << "2026-01-01" << "zuletzt für den 01.07.2025 eingetragen (1,27 %). Für das Halbjahr ab 01.01.2026 fehlt er";
    QTest::newRow("ein Jahr später") << "2026-12-17" << "Für das Halbjahr ab 01.07.2026 fehlt er";
    QTest::newRow("vor dem ersten") << "2016-06-30" << "Für den 30.06.2016 ist kein Basiszinssatz eingetragen";
}

void TstMahnwesen::veraltet() {
    QFETCH(QString, stichtag);
    QFETCH(QString, meldung);
    const QString m = basiszinsVeraltet(liste(EchteSaetze), QDate::fromString(stichtag, Qt::ISODate));
    QVERIFY2(meldung.isEmpty() ? m.isEmpty() : m.contains(meldung), qPrintable(m));
    // An empty list has no last entry to name, so the message only says that no rate is set for
    // the day.
    QVERIFY(basiszinsVeraltet({}, tag("2026-01-01")).contains("kein Basiszinssatz eingetragen"));
}

// Interest runs from the day after the due date through "bis". For example, due 31.07.2025 until
// 30.08.2025 gives 1-30 Aug, 30 days. The abschnitte column counts the stretches of constant rate
// and year length.
void TstMahnwesen::zinsen_data() {
    QTest::addColumn<QString>("betrag");
    QTest::addColumn<QString>("faellig");
    QTest::addColumn<QString>("bis");
    QTest::addColumn<bool>("verbraucher");
    QTest::addColumn<QString>("saetze");
    QTest::addColumn<QString>("zinsen");
    QTest::addColumn<int>("abschnitte");
    const QString echt = QString::fromLatin1(EchteSaetze);
    // 1000.00 × 10.27 % × 30/365 = 3081/365 = 8.4410959 -> 8.44 (1.27 + 9 points, 1-30 Aug 2025)
    QTest::newRow("ein Satz") << "1000.00" << "2025-07-31" << "2025-08-30" << false << echt << "8.44" << 1;
    // Leap year: 28 Feb - 5 Mar 2024 are 7 days of a 366-day year at 3.62 + 9 = 12.62 %:
    // 1190.00 × 12.62 % × 7/366 = 2.8722568 -> 2.87
    QTest::newRow("Schaltjahr Februar") << "1190.00" << "2024-02-27" << "2024-03-05" << false << echt << "2.87" << 1;
    // Year end: 21-31 Dec 2024 (11 days /366 at 3.37 + 9 = 12.37 %), 1-10 Jan 2025 (10 days /365 at
    // 2.27 + 9 = 11.27 %): 500 × 12.37 % × 11/366 + 500 × 11.27 % × 10/365 = 1.8588798 + 1.5438356
    // = 3.4027154 -> 3.40
    QTest::newRow("Jahreswechsel") << "500.00" << "2024-12-20" << "2025-01-10" << false << echt << "3.40" << 2;
    // Base rate changing on 1 July 2025: 16-30 Jun at 11.27 %, 1-15 Jul at 10.27 %, 15 days each:
    // 2000 × (11.27 % + 10.27 %) × 15/365 = 17.7041096 -> 17.70
    QTest::newRow("Basiszins ändert sich") << "2000.00" << "2025-06-15" << "2025-07-15" << false << echt << "17.70" << 2;
    // The same for a consumer, 5 points: 2000 × (7.27 % + 6.27 %) × 15/365 = 11.1287671 -> 11.13
    QTest::newRow("Verbraucher") << "2000.00" << "2025-06-15" << "2025-07-15" << true << echt << "11.13" << 2;
    // Negative base rate: 2-31 Dec 2022 at -0.88 + 9 = 8.12 % (30 days), 1-31 Jan 2023 at 10.62 %
    // (31 days): 100 × 8.12 % × 30/365 + 100 × 10.62 % × 31/365 = 0.6673973 + 0.9019726 = 1.5693699
    // -> 1.57
    QTest::newRow("negativer Basiszins") << "100.00" << "2022-12-01" << "2023-01-31" << false << echt << "1.57" << 2;
    // The whole leap year 2024, both halves: 182 days at 12.62 % and 184 at 12.37 %, /366:
    // 1234.56 × (12.62 % × 182 + 12.37 % × 184)/366 = 154.2498392 -> 154.25
    QTest::newRow("ganzes Schaltjahr") << "1234.56" << "2023-12-31" << "2024-12-31" << false << echt << "154.25" << 2;
    // Rounding once, halves away from zero: 0.05 × 10 % for 365/365 days = 0.005 -> 0.01; 0.04 gives
    // 0.004 -> 0.00.
    QTest::newRow("halber Cent") << "0.05" << "2024-12-31" << "2025-12-31" << false << "2025-01-01:1,00" << "0.01" << 1;
    // With 0.04 the exact interest is 0.004, below half a cent, so the single final rounding gives
    // zero even though a stretch exists.
    QTest::newRow("unter halbem Cent") << "0.04" << "2024-12-31" << "2025-12-31" << false << "2025-01-01:1,00" << "0.00" << 1;
    // One day: 10000 × 11.27 % / 365 = 3.0876712 -> 3.09
    QTest::newRow("ein Tag") << "10000.00" << "2025-01-01" << "2025-01-02" << false << echt << "3.09" << 1;
    // Due date and end are the same day, so no interest day exists and no stretch is made.
    QTest::newRow("am Fälligkeitstag") << "100.00" << "2025-01-01" << "2025-01-01" << false << echt << "0.00" << 0;
    // Nothing is open, so no stretch is made even over 59 days. The day check in zinsen then
    // expects 0.
    QTest::newRow("nichts offen") << "0.00" << "2025-01-01" << "2025-03-01" << false << echt << "0.00" << 0;
}

// verzugszinsen takes the open amount, due date, end date, rate list and consumer flag.
// punktText(2) writes the result with a decimal point and two places, the form of the expected
// column.
void TstMahnwesen::zinsen() {
    QFETCH(QString, betrag);
    QFETCH(QString, faellig);
    QFETCH(QString, bis);
    QFETCH(bool, verbraucher);
    QFETCH(QString, saetze);
    QFETCH(QString, zinsen);
    const Zinsberechnung z =
        verzugszinsen(g(betrag.toLatin1().constData()), QDate::fromString(faellig, Qt::ISODate),
                      QDate::fromString(bis, Qt::ISODate), basiszinsLesen(saetze).eintraege, verbraucher);
    QVERIFY2(z.ok(), qPrintable(z.fehler));
    QCOMPARE(z.zinsen.punktText(2), zinsen);
    QTEST(static_cast<int>(z.abschnitte.size()), "abschnitte");
    // The stretches cover every day once.
    int tage = 0;
    for (const Zinsabschnitt& a : z.abschnitte)
        tage += a.tage;
    // daysTo counts the days after the due date up to and including the end. For "Jahreswechsel",
    // 20.12.2024 to 10.01.2025 gives 21, which is the 11 + 10 days of the two stretches.
    const qint64 erwartet = z.abschnitte.empty() ? 0 : QDate::fromString(faellig, Qt::ISODate).daysTo(QDate::fromString(bis, Qt::ISODate));
    QCOMPARE(tage, erwartet);
}

// Checks the stretch boundaries, not just the total. A stretch ends at a year end (its jahrestage
// follow that year: 366 for 2024) and at a change of base rate. Each stretch keeps the base rate
// apart from the resulting rate.
void TstMahnwesen::zinsabschnitte() {
    // Year end and a change on 1 July in one period: 20 Dec 2024 to 10 Jul 2025.
    const Zinsberechnung z =
        verzugszinsen(g("1000.00"), tag("2024-12-19"), tag("2025-07-10"), liste(EchteSaetze), false);
    QCOMPARE(z.abschnitte.size(), std::size_t(3));
    QCOMPARE(z.abschnitte[0].von, tag("2024-12-20"));
    QCOMPARE(z.abschnitte[0].bis, tag("2024-12-31"));
    // 20-31 December inclusive is 12 days.
    QCOMPARE(z.abschnitte[0].tage, 12);
    QCOMPARE(z.abschnitte[0].jahrestage, 366);
    QCOMPARE(z.abschnitte[0].zinssatz, g("12.37"));
    QCOMPARE(z.abschnitte[1].von, tag("2025-01-01"));
    QCOMPARE(z.abschnitte[1].bis, tag("2025-06-30"));
    // January to June 2025 is 31+28+31+30+31+30 = 181 days.
    QCOMPARE(z.abschnitte[1].tage, 181);
    QCOMPARE(z.abschnitte[1].zinssatz, g("11.27"));
    QCOMPARE(z.abschnitte[2].von, tag("2025-07-01"));
    QCOMPARE(z.abschnitte[2].tage, 10);
    QCOMPARE(z.abschnitte[2].basiszins, g("1.27"));
    // 1000 × (12.37 % × 12/366 + 11.27 % × 181/365 + 10.27 % × 10/365) = 4.0557377 + 55.8868493
    // + 2.8136986 = 62.7562857 -> 62.76
    QCOMPARE(z.zinsen, g("62.76"));

    // A day without a base rate: no interest at all, and a message naming the day.
    const Zinsberechnung ohne = verzugszinsen(g("100.00"), tag("2016-06-20"), tag("2016-07-10"), liste(EchteSaetze), false);
    QVERIFY(!ohne.ok());
    QVERIFY2(ohne.fehler.contains("Für den 21.06.2016 ist kein Basiszinssatz"), qPrintable(ohne.fehler));
}

// Rows set the invoice state (status, paid amount, last level with -1 for none, last reminder date
// and recorded deadline), the day of the run and a requested level. They expect either the level
// written with "fee;interest;total", or a refusal with a message fragment.
void TstMahnwesen::vorschlag_data() {
    QTest::addColumn<int>("status"); // Belegstatus
    QTest::addColumn<QString>("bezahlt");
    QTest::addColumn<int>("mahnstufe");
    QTest::addColumn<QString>("letzteMahnung");
    QTest::addColumn<QString>("letzteFrist");
    QTest::addColumn<QString>("heute");
    QTest::addColumn<int>("stufe"); // -1: the next
    QTest::addColumn<bool>("verbraucher");
    QTest::addColumn<int>("ergebnis"); // level written, -1 refused
    QTest::addColumn<QString>("erwartet"); // "fee;interest;total" or part of the message
    const int aus = static_cast<int>(Belegstatus::Ausgestellt);
    // Invoice 17: 172.50 due 28.03.2026; interest from 29.03. at 1.50 + 9 = 10.50 %.
    QTest::newRow("Zahlungserinnerung") << aus << "0.00" << -1 << "" << "" << "2026-04-10" << -1 << false << 0
                                        << "0.00;0.00;172.50";
    // On the due date itself a reminder is refused; the earliest day is the next one.
    QTest::newRow("vor der Fälligkeit") << aus << "0.00" << -1 << "" << "" << "2026-03-28" << -1 << false << -1
                                        << "erst am 28.03.2026 fällig: gemahnt werden kann sie ab dem 29.03.2026";
    // A paid amount equal to the gross, or above it as in the next row, counts as paid.
    QTest::newRow("bezahlt") << aus << "172.50" << -1 << "" << "" << "2026-04-10" << -1 << false << -1 << "ist bezahlt";
    QTest::newRow("überzahlt") << aus << "200.00" << -1 << "" << "" << "2026-04-10" << -1 << false << -1 << "ist bezahlt";
    QTest::newRow("storniert") << static_cast<int>(Belegstatus::Storniert) << "0.00" << -1 << "" << "" << "2026-04-10"
                               << -1 << false << -1 << "ist storniert";
    QTest::newRow("Stornorechnung") << static_cast<int>(Belegstatus::Stornorechnung) << "0.00" << -1 << "" << ""
                                    << "2026-04-10" << -1 << false << -1 << "ist eine Stornorechnung";
    // The deadline day is still inside the deadline: on 24.04 the reminder of 10.04 blocks the
    // next level.
    QTest::newRow("Frist läuft noch") << aus << "0.00" << 0 << "2026-04-10" << "2026-04-24" << "2026-04-24" << -1 << false
                                      << -1 << "Frist der Zahlungserinnerung vom 10.04.2026 läuft bis zum 24.04.2026";
    // 28 days (29.03.-25.04.): 172.50 × 10.50 % × 28/365 = 1.3894521 -> 1.39; 172.50 + 5.00 + 1.39
    QTest::newRow("nach der Frist") << aus << "0.00" << 0 << "2026-04-10" << "2026-04-24" << "2026-04-25" << -1 << false
                                    << 1 << "5.00;1.39;178.89";
    // Consumer: 172.50 × 6.50 % × 28/365 = 0.8601370 -> 0.86
    QTest::newRow("Verbraucher") << aus << "0.00" << 0 << "2026-04-10" << "2026-04-24" << "2026-04-25" << -1 << true
                                 << 1 << "5.00;0.86;178.36";
    // Partly paid: interest on the 72.50 open: 72.50 × 10.50 % × 28/365 = 0.5839726 -> 0.58
    QTest::newRow("Teilzahlung") << aus << "100.00" << 0 << "2026-04-10" << "2026-04-24" << "2026-04-25" << -1 << false
                                 << 1 << "5.00;0.58;78.08";
    // Straight to the 2. Mahnung: 13 days, 172.50 × 10.50 % × 13/365 = 0.6451027 -> 0.65
    QTest::newRow("Stufe gewählt") << aus << "0.00" << -1 << "" << "" << "2026-04-10" << 2 << false << 2
                                   << "10.00;0.65;183.15";
    // A requested level not above the one already sent is refused, and the message names the date
    // of that reminder.
    QTest::newRow("Stufe nicht höher") << aus << "0.00" << 1 << "2026-04-10" << "2026-04-24" << "2026-05-10" << 1 << false
                                       << -1 << "bereits die 1. Mahnung erhalten (am 10.04.2026)";
    // Level 3 has no fee in the rules, which hold levels 0 to 2.
    QTest::newRow("Stufe 3") << aus << "0.00" << -1 << "" << "" << "2026-05-10" << 3 << false << -1
                             << "Die Mahnstufe 3 gibt es nicht";
    // After the 2nd Mahnung the next level would be 3, which does not exist.
    QTest::newRow("nach der 2. Mahnung") << aus << "0.00" << 2 << "2026-04-10" << "2026-04-24" << "2026-05-10" << -1
                                         << false << -1 << "eine weitere Mahnstufe gibt es nicht";
    // Without the recorded deadline the setting's days count from the last reminder.
    QTest::newRow("Frist aus den Tagen") << aus << "0.00" << 0 << "2026-04-10" << "" << "2026-04-24" << -1 << false << -1
                                         << "läuft bis zum 24.04.2026";
    // No base rate for 2027 yet: a Zahlungserinnerung bears no interest and goes; a Mahnung waits.
    QTest::newRow("Erinnerung ohne neuen Basiszins") << aus << "0.00" << -1 << "" << "" << "2027-01-05" << -1 << false
                                                     << 0 << "0.00;0.00;172.50";
    // Here level 1 is requested explicitly. It bears interest, so the missing rate for 2027
    // refuses it, while the row above, with level 0, passes.
    QTest::newRow("Mahnung ohne neuen Basiszins") << aus << "0.00" << -1 << "" << "" << "2027-01-05" << 1 << false << -1
                                                  << "zuletzt für den 01.07.2026 eingetragen (1,00 %). Für das Halbjahr "
                                                     "ab 01.01.2027 fehlt er";
}

// Each row starts from invoice 17 and changes only the fields of the row, so amounts and due date
// stay those of stand17.
void TstMahnwesen::vorschlag() {
    QFETCH(int, status);
    QFETCH(QString, bezahlt);
    QFETCH(int, mahnstufe);
    QFETCH(QString, letzteMahnung);
    QFETCH(QString, letzteFrist);
    QFETCH(QString, heute);
    QFETCH(int, stufe);
    QFETCH(bool, verbraucher);
    QFETCH(int, ergebnis);
    QFETCH(QString, erwartet);
    Belegstand s = stand17();
    s.status = static_cast<Belegstatus>(status);
    s.bezahlt = g(bezahlt.toLatin1().constData());
    s.mahnstufe = mahnstufe;
    s.letzteMahnung = QDate::fromString(letzteMahnung, Qt::ISODate);
    // An empty deadline column gives an invalid QDate. In "Frist aus den Tagen" the deadline then
    // comes from the last reminder plus fristTage: 10.04 + 14 = 24.04.
    const Mahnvorschlag v =
        mahnungVorschlagen(s, QDate::fromString(letzteFrist, Qt::ISODate), regeln(),
                           QDate::fromString(heute, Qt::ISODate),
                           stufe >= 0 ? std::optional<int>(stufe) : std::nullopt, verbraucher);
    // A refused row only checks the message; fee, interest and deadline are not compared.
    if (ergebnis < 0) {
        QVERIFY(!v.ok());
        QVERIFY2(v.meldung.contains(erwartet), qPrintable(v.meldung));
        return;
    }
    QVERIFY2(v.ok(), qPrintable(v.meldung));
    QCOMPARE(v.stufe, ergebnis);
    // The three amounts are joined with ";" so that one comparison shows them all on failure.
    QCOMPARE(v.gebuehr.punktText(2) + ";" + v.zinsen.zinsen.punktText(2) + ";" + v.summe.punktText(2), erwartet);
    // The new deadline is always the run day plus the 14 days of regeln().
    QCOMPARE(v.frist, QDate::fromString(heute, Qt::ISODate).addDays(14));
}

void TstMahnwesen::einstellungen() {
    // Defaults of a file without the section; then values as the dialog writes them, and a broken one.
    const Mahnregeln vorgabe = mahnregelnAus(Profil());
    QVERIFY2(vorgabe.fehler.isEmpty(), qPrintable(vorgabe.fehler));
    QCOMPARE(vorgabe.gebuehr[0], g("0.00"));
    QCOMPARE(vorgabe.gebuehr[1], g("5.00"));
    QCOMPARE(vorgabe.gebuehr[2], g("10.00"));
    QCOMPARE(vorgabe.fristTage, 14);
    QCOMPARE(vorgabe.basiszins.back(), (Basiszins{tag("2025-07-01"), g("1.27")}));

    // Values come the way the dialog writes them: "7" reads as 7.00 and "12,5" as 12.50.
    const Mahnregeln r = mahnregelnAus(Profil(QByteArray(
        "[Mahnwesen]\r\nGebuehr0=1,50\r\nGebuehr1=7\r\nGebuehr2=12,5\r\nFrist=10\r\nBasiszins=2026-01-01:1,5\r\n")));
    QVERIFY2(r.fehler.isEmpty(), qPrintable(r.fehler));
    QCOMPARE(r.gebuehr[0], g("1.50"));
    QCOMPARE(r.gebuehr[1], g("7.00"));
    QCOMPARE(r.gebuehr[2], g("12.50"));
    QCOMPARE(r.fristTage, 10);
    QCOMPARE(r.basiszins.size(), std::size_t(1));

    // A fee that is not a number sets an error naming its level, here the 1st Mahnung.
    const Mahnregeln falsch = mahnregelnAus(Profil(QByteArray("[Mahnwesen]\r\nGebuehr1=fünf\r\n")));
    QVERIFY2(falsch.fehler.contains("Die Mahngebühr der 1. Mahnung"), qPrintable(falsch.fehler));
    Belegstand s = stand17();
    // Rules carrying an error block any proposal, and the message mentions the fee.
    QVERIFY(mahnungVorschlagen(s, {}, falsch, tag("2026-04-10"), std::nullopt, false).meldung.contains("Mahngebühr"));
    // A negative deadline is rejected with an error naming the Mahnfrist.
    QVERIFY(mahnregelnAus(Profil(QByteArray("[Mahnwesen]\r\nFrist=-3\r\n"))).fehler.contains("Mahnfrist"));
}

namespace {

// Holds the temporary program folder for one test. QTemporaryDir removes it when the Ordner goes
// out of scope. u is the environment that vorbereiten fills and passes to mahnungErstellen.
struct Ordner {
    QTemporaryDir dir;
    QString ini;
    QString datei;
    Mahnumgebung u;
};

/// The program folder with settings and invoice 4711, issued on 16.12.2026 with due date 30.12.2026.
void vorbereiten(Ordner& o) {
    o.ini = iniPfadFuer(o.dir.path(), QStringLiteral("kontorix"));
    QVERIFY(testdateien::schreiben(o.ini, Einstellungen));
    QVERIFY(QDir().mkpath(o.dir.filePath(QStringLiteral("2026"))));
    o.datei = o.dir.filePath(QStringLiteral("2026/4711.rcn"));
    QVERIFY(testdateien::schreiben(o.datei, Dokument));
    const Gebietsschema gebiet;
    const Dateibeleg d = belegAusDatei(o.datei, {false, gebiet});
    QVERIFY(d.beleg);
    const Ausstellungsvorlage v = ausstellungAus(*d.beleg);
    QVERIFY(v.ausstellung);
    Ausstellung a = *v.ausstellung;
    a.faellig = tag("2026-12-30");
    Rechnungsbuch buch(o.dir.path(), 2026);
    // A fixed clock makes the recorded issue date 16.12.2026 on every run.
    buch.setUhr([] { return zeit("2026-12-16T10:00:00+01:00"); });
    QVERIFY(buch.ausstellen(a, {{QString(), "pdf", "%PDF-1.7"}}).ok());
    o.u.programmverzeichnis = o.dir.path();
    o.u.inipfad = o.ini;
    o.u.gebiet = gebiet;
    // The clock is fixed as well; each test sets u.heute itself before creating a reminder.
    o.u.uhr = [] { return zeit("2027-01-10T09:00:00+01:00"); };
}

// Every call writes brief.pdf again in the given folder and returns the text of all pages joined
// by spaces. If the write fails the text is empty, so the contains checks then fail.
QString pdfText(const QByteArray& pdf, const QString& ordner) {
    const QString pfad = ordner + QStringLiteral("/brief.pdf");
    if (!testdateien::schreiben(pfad, pdf)) return {};
    return pw::seitentexte(pfad).join(QLatin1Char(' '));
}

} // namespace

void TstMahnwesen::geschrieben() {
    // A Zahlungserinnerung, then after a partial payment and the deadline the 1. Mahnung: each letter
    // read back with pdftotext, each recorded in the journal with exactly its bytes in the archive.
    PDFWERKZEUGE_NOETIG("pdftotext");
    Ordner o;
    vorbereiten(o);
    // The due date 30.12.2026 has passed and no reminder was sent, so the next level is 0. Without
    // a Frist key the default 14 days applies: 10.01 + 14 = 24.01.2027.
    o.u.heute = tag("2027-01-10");
    const Mahnergebnis e = mahnungErstellen(o.datei, o.u);
    QVERIFY2(e.ok(), qPrintable(e.meldung));
    QCOMPARE(e.vorschlag.stufe, 0);
    QCOMPARE(e.vorschlag.frist, tag("2027-01-24"));
    QVERIFY(e.pdf.startsWith("%PDF-"));
    const QString text = pdfText(e.pdf, o.dir.path());
    for (const char* teil : {"Malerei Muster", "Meisterbetrieb", "Bäckerei Korn", "Frau Korn", "Markt 1",
                             "12345 Musterstadt", "Zahlungserinnerung", "Kund.- Nr. :K-1", "Datum :10.01.2027",
                             "Rechnung Nr. :4711", "4711 16.12.2026 30.12.2026 29,99 EUR 0,00 EUR 29,99 EUR",
                             "Offener Rechnungsbetrag 29,99 EUR", "GESAMTBETRAG 29,99 EUR", "bis zum 24.01.2027",
                             "IBAN DE02120300000000202051"})
        QVERIFY2(text.contains(QString::fromUtf8(teil)), qPrintable(QString::fromUtf8(teil) + "\n" + text));
    // Level 0 carries no interest, so the letter has no interest section.
    QVERIFY(!text.contains("Verzugszinsen"));

    // A fresh Rechnungsbuch reads the journal from disk, so these checks see what mahnungErstellen
    // wrote and not state kept in memory.
    Rechnungsbuch buch(o.dir.path(), 2026);
    const std::vector<Ereignis> ereignisse = buch.lesen().ereignisse;
    const Ereignis& zeile = ereignisse.back();
    QCOMPARE(zeile.art, Ereignisart::Mahnung);
    QCOMPARE(zeile.nummer, QString("4711"));
    QCOMPARE(zeile.datum, tag("2027-01-10"));
    QCOMPARE(zeile.mahnstufe, 0);
    QCOMPARE(zeile.gebuehr, g("0.00"));
    QCOMPARE(zeile.zinsen, g("0.00"));
    QCOMPARE(zeile.faellig, tag("2027-01-24"));
    QCOMPARE(zeile.dateien.size(), std::size_t(1));
    QCOMPARE(zeile.dateien[0].name, QString("4711-erinnerung.pdf"));
    // The archived letter must hold the same bytes as the returned PDF, and the journal line
    // stores their SHA-256.
    QCOMPARE(testdateien::lesen(buch.archivordner() + "/4711-erinnerung.pdf"), e.pdf);
    QCOMPARE(zeile.dateien[0].sha256, sha256Hex(e.pdf));

    // Before the deadline: refused, nothing recorded.
    o.u.heute = tag("2027-01-24");
    // 24.01 is the last day of the Zahlungserinnerung's deadline, so the next level is refused.
    const Mahnergebnis zuFrueh = mahnungErstellen(o.datei, o.u);
    QVERIFY(zuFrueh.meldung.contains("läuft bis zum 24.01.2027"));
    QVERIFY(zuFrueh.pdf.isEmpty());
    // The event count is unchanged, so the refusal wrote nothing to the journal.
    QCOMPARE(buch.lesen().ereignisse.size(), ereignisse.size());

    // 10.00 paid on 15.01.; on 25.01. the 1. Mahnung on the 19.99 open: 31.12.2026 (1 day at
    // 1.50 + 9 = 10.50 %, /365) and 1.-25.01.2027 (25 days at 2.00 + 9 = 11.00 %, /365):
    // 19.99 × (10.50 % × 1 + 11.00 % × 25)/365 = 0.1563601 -> 0.16; total 19.99 + 5.00 + 0.16 = 25.15.
    Zahlung z;
    z.nummer = "4711";
    z.datum = tag("2027-01-15");
    z.betrag = g("10.00");
    // The payment lowers the open amount to 19.99. The Mahnung's interest is then reckoned on that
    // amount.
    QVERIFY(buch.zahlungBuchen(z).ok());
    o.u.heute = tag("2027-01-25");
    // 25.01 is the first day after the deadline, so level 1 follows. Its deadline is 25.01 + 14 =
    // 08.02.2027.
    const Mahnergebnis m = mahnungErstellen(o.datei, o.u);
    QVERIFY2(m.ok(), qPrintable(m.meldung));
    QCOMPARE(m.vorschlag.stufe, 1);
    const QString mtext = pdfText(m.pdf, o.dir.path());
    for (const char* teil :
         {"1. Mahnung", "Bäckerei Korn", "4711 16.12.2026 30.12.2026 29,99 EUR 10,00 EUR 19,99 EUR",
          "Offener Rechnungsbetrag 19,99 EUR", "Mahngebühr (1. Mahnung) 5,00 EUR",
          "Verzugszinsen (§ 288 BGB) 31.12.2026 - 25.01.2027 0,16 EUR", "Basiszinssatz + 9 Prozentpunkte",
          "31.12.2026 - 31.12.2026 1 Tage/365 zu 10,50 % (Basiszinssatz 1,50 %)",
          "01.01.2027 - 25.01.2027 25 Tage/365 zu 11,00 % (Basiszinssatz 2,00 %)", "GESAMTBETRAG 25,15 EUR",
          "bis zum 08.02.2027"})
        QVERIFY2(mtext.contains(QString::fromUtf8(teil)), qPrintable(QString::fromUtf8(teil) + "\n" + mtext));
    const Ereignis mzeile = buch.lesen().ereignisse.back(); // a copy: the read journal is a temporary
    QCOMPARE(mzeile.mahnstufe, 1);
    QCOMPARE(mzeile.gebuehr, g("5.00"));
    QCOMPARE(mzeile.zinsen, g("0.16"));
    QCOMPARE(mzeile.faellig, tag("2027-02-08"));
    QCOMPARE(mzeile.dateien[0].name, QString("4711-mahnung1.pdf"));
    QCOMPARE(testdateien::lesen(buch.archivordner() + "/4711-mahnung1.pdf"), m.pdf);
    // After the issuance, the reminder, the payment and the Mahnung the journal must still pass
    // its own check.
    QVERIFY(buch.pruefen().inOrdnung);

    // The same level again is refused, and so is a level the journal already holds (two programs).
    QVERIFY(mahnungErstellen(o.datei, o.u, 1).meldung.contains("bereits die 1. Mahnung erhalten"));
    Mahnung doppelt;
    doppelt.nummer = "4711";
    doppelt.datum = tag("2027-02-10");
    doppelt.stufe = 1;
    doppelt.gebuehr = g("5.00");
    doppelt.zinsen = g("0.00");
    // The journal refuses a second level 1 itself when the Mahnung is booked directly, so the rule
    // holds without going through mahnungErstellen.
    QVERIFY(buch.mahnungBuchen(doppelt, {}).meldung.contains("bereits auf Stufe 1 gemahnt"));
}

void TstMahnwesen::verbraucher() {
    // Kunden.ini marks customer K-1 as a consumer: 5 points. 29.99 open from 31.12.2026 to 10.01.2027
    // with --stufe 1: 1 day at 6.50 % and 10 days at 7.00 %, /365:
    // 29.99 × (6.50 % × 1 + 7.00 % × 10)/365 = 0.0628558 -> 0.06.
    PDFWERKZEUGE_NOETIG("pdftotext");
    Ordner o;
    vorbereiten(o);
    Kundenfelder kunde{QStringLiteral("Bäckerei Korn"), QString(), QString(), QString(), QStringLiteral("K-1"), QString()};
    // Before Kunden.ini exists the customer does not count as a consumer.
    QVERIFY(!kundeIstVerbraucher(kundenIniPfad(o.dir.path()), kunde));
    // The section is keyed by the customer number K-1; the name fields are not used to find it.
    QVERIFY(testdateien::schreiben(kundenIniPfad(o.dir.path()), "[K-1]\r\nVerbraucher=1\r\n"));
    QVERIFY(kundeIstVerbraucher(kundenIniPfad(o.dir.path()), kunde));
    o.u.heute = tag("2027-01-10");
    // Level 1 is requested explicitly on 10.01 without a Zahlungserinnerung before it.
    const Mahnergebnis m = mahnungErstellen(o.datei, o.u, 1);
    QVERIFY2(m.ok(), qPrintable(m.meldung));
    QCOMPARE(m.vorschlag.zinsen.zinsen, g("0.06"));
    // 29.99 open + 5.00 fee + 0.06 interest = 35.05.
    QCOMPARE(m.vorschlag.summe, g("35.05"));
    QVERIFY(pdfText(m.pdf, o.dir.path()).contains("Basiszinssatz + 5 Prozentpunkte"));
}

void TstMahnwesen::abgelehnt() {
    Ordner o;
    vorbereiten(o);
    // 30.12.2026 is the due date itself, so the reminder is refused.
    o.u.heute = tag("2026-12-30");
    QVERIFY(mahnungErstellen(o.datei, o.u).meldung.contains("erst am 30.12.2026 fällig"));

    // Not issued: the journal does not know it.
    const QString neu = o.dir.filePath("2026/4712.rcn");
    // The file for 4712 exists, but it was never issued through the journal.
    QVERIFY(testdateien::schreiben(neu, QByteArray(Dokument).replace(";4711;", ";4712;")));
    o.u.heute = tag("2027-01-10");
    QVERIFY(mahnungErstellen(neu, o.u).meldung.contains("Die Rechnung 4712 ist nicht ausgestellt"));

    // An offer is never reminded.
    const QString angebot = o.dir.filePath("2026/4713.ang");
    // The .ang file holds the same lines as the invoice. Only the refusal is checked, not its
    // message.
    QVERIFY(testdateien::schreiben(angebot, QByteArray(Dokument).replace(";4711;", ";4713;")));
    const Mahnergebnis a = mahnungErstellen(angebot, o.u);
    QVERIFY(!a.ok());

    // No base rate for the half-year: the message names the date of the last one set.
    o.u.heute = tag("2027-07-02");
    // On 02.07.2027 the settings' last rate is the one of 01.01.2027. The proposal names it and
    // the half year that lacks a rate.
    const Mahnpruefung p = mahnungPruefen(o.datei, o.u, 1);
    QVERIFY2(p.vorschlag.meldung.contains("zuletzt für den 01.01.2027 eingetragen (2,00 %). Für das Halbjahr ab "
                                          "01.07.2027 fehlt er"),
             qPrintable(p.vorschlag.meldung));

    // Paid in full: no reminder; nothing was archived by the refusals.
    o.u.heute = tag("2027-01-10");
    Rechnungsbuch buch(o.dir.path(), 2026);
    Zahlung z;
    z.nummer = "4711";
    z.datum = tag("2027-01-05");
    z.betrag = g("29.99");
    // The payment covers the full gross 29.99.
    QVERIFY(buch.zahlungBuchen(z).ok());
    QVERIFY(mahnungErstellen(o.datei, o.u).meldung.contains("Die Rechnung 4711 ist bezahlt"));
    // The archive holds only the file of the issuance, so none of the refused calls stored a
    // letter.
    QCOMPARE(QDir(buch.archivordner()).entryList(QDir::Files), QStringList{"4711.pdf"});

}

// QTEST_MAIN creates the application object and runs every private slot of TstMahnwesen.
QTEST_MAIN(TstMahnwesen)
#include "tst_mahnwesen.moc"
