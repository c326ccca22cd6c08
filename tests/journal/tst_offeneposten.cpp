// Payment terms, payments and open items: due dates and cash discounts worked out exactly, the
// discount a payment takes and how it is split over the rates, partial payments, overpayment, the
// counter-entry of a payment, refusals, and payments from two programs on one folder. Every amount
// is compared with a value worked out by hand in exact decimals.
#include "journal/journalhilfen.h"
#include "journal/offeneposten.h"
#include "journal/rechnungsbuch.h"
#include "settings/zahlungsbedingungen.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QThread>

#include <memory>

using namespace journal;
using namespace journalhilfen;

// Registers the vector of per-rate amounts with Qt's meta-type system, so that QTest::addColumn
// and QFETCH can carry it as a data column in aufteilen and zahlungen.
Q_DECLARE_METATYPE(std::vector<journal::Satzbetrag>)

namespace {

// When this is the first argument and exactly four more follow, main runs the executable as a
// paying helper instead of running the tests.
const char* const Zahlend = "--zahlend"; ///< folder, number, rounds, amount

// Builds payment terms from a due period in days, a discount percent given as dot-decimal text
// read through g, and the discount days. Tests pass 0 percent or 0 days to mean no discount.
Zahlungsbedingungen bedingungen(int frist, const char* prozent, int tage) {
    Zahlungsbedingungen z;
    z.fristTage = frist;
    z.skontoProzent = g(prozent);
    z.skontoTage = tage;
    return z;
}

/// The invoice 17 of 14.03.2026 (172,50: 19 % on 100,00, 7 % on 50,00), due 28.03.2026, offering
/// 3 % discount within 14 days (167,32 until 28.03.2026).
Ausstellung mitSkonto(const QString& nummer = QStringLiteral("17")) {
    // rechnung supplies the rest of the invoice. Only the text is replaced, so that it carries the
    // marker line from which the journal reads the discount offer.
    Ausstellung a = rechnung(nummer);
    a.text = QStringLiteral("#SKONTO#TAGE=14#PROZENT=3.00#");
    return a;
}

/// A second program: `runden` payments of `betrag` on `nummer`, one line each ("ok" or the message).
int zahlen(const QString& ordner, const QString& nummer, int runden, const QString& betrag) {
    QTextStream aus(stdout);
    QElapsedTimer warten;
    warten.start();
    while (!QFile::exists(ordner + "/los") && warten.elapsed() < 120000)
        QThread::msleep(1);
    // Each round books one payment dated 01.04.2026 and prints one line. The parent can then count
    // exactly `runden` lines and expect each of them to read "ok".
    for (int i = 0; i < runden; ++i) {
        const Buchungsergebnis r =
            zahlungErfassen(ordner, 2026, nummer, *Geld::ausPunktText(betrag), QDate(2026, 4, 1), "Rate");
        aus << (r.ok() ? QStringLiteral("ok") : r.meldung) << Qt::endl;
    }
    // The helper returns 0 whatever happens; its outcome reaches the parent only through the
    // printed lines.
    return 0;
}

} // namespace

// A data-driven QTest class: each slot that has a _data twin runs once per row added there, and
// the other slots build a journal in a temporary folder and read it back.
class TstOffenePosten : public QObject {
    Q_OBJECT
private slots:
    void faelligkeit_data();
    void faelligkeit();
    void skonto_data();
    void skonto();
    void eingaben_data();
    void eingaben();
    void kundenwerte();
    void aufteilen_data();
    void aufteilen();
    void zahlungen_data();
    void zahlungen();
    void ueberfaellig();
    void stornoUndAbgelehnt();
    void korrekturMindertDieForderung();
    void listeUndHinweis();
    void zweiProgramme();
};

// The expected due date is the invoice date plus the period in days. For example, 15.02.2024 + 14
// gives 29.02.2024 because 2024 is a leap year, while the same step in 2026 gives 01.03. A period
// of 0 or an invalid date gives an invalid QDate.
void TstOffenePosten::faelligkeit_data() {
    QTest::addColumn<QDate>("datum");
    QTest::addColumn<int>("frist");
    QTest::addColumn<QDate>("faellig");
    QTest::newRow("14 Tage") << QDate(2026, 12, 16) << 14 << QDate(2026, 12, 30);
    QTest::newRow("Schalttag") << QDate(2024, 2, 15) << 14 << QDate(2024, 2, 29);
    QTest::newRow("kein Schaltjahr") << QDate(2026, 2, 15) << 14 << QDate(2026, 3, 1);
    QTest::newRow("über den Jahreswechsel") << QDate(2026, 12, 20) << 30 << QDate(2027, 1, 19);
    QTest::newRow("keine Frist") << QDate(2026, 12, 16) << 0 << QDate();
    QTest::newRow("kein Datum") << QDate() << 14 << QDate();
}

void TstOffenePosten::faelligkeit() {
    QFETCH(QDate, datum);
    QFETCH(int, frist);
    QFETCH(QDate, faellig);
    // Zero percent and zero discount days leave only the period to matter here.
    QCOMPARE(faelligAm(bedingungen(frist, "0", 0), datum), faellig);
}

// The columns are: percent, discount days, gross, expected deduction, expected amount to pay, the
// sentence for the invoice (dated 16.12.2026 plus the discount days) and the marker line stored in
// the invoice text.
void TstOffenePosten::skonto_data() {
    QTest::addColumn<QString>("prozent");
    QTest::addColumn<int>("tage");
    QTest::addColumn<QString>("brutto");
    QTest::addColumn<QString>("abzug");
    QTest::addColumn<QString>("zahlbetrag");
    QTest::addColumn<QString>("satz");
    QTest::addColumn<QString>("zeile");
    // 500,93 × 2 % = 10,0186 → 10,02
    QTest::newRow("2 %") << "2" << 14 << "500.93" << "10.02" << "490.91"
                         << "Bei Zahlung bis 30.12.2026 abzüglich 2 % Skonto: 490,91 EUR"
                         << "#SKONTO#TAGE=14#PROZENT=2.00#";
    // 172,50 × 3 % = 5,175 → 5,18 (a half rounds away from zero)
    QTest::newRow("halber Cent") << "3" << 14 << "172.50" << "5.18" << "167.32"
                                 << "Bei Zahlung bis 30.12.2026 abzüglich 3 % Skonto: 167,32 EUR"
                                 << "#SKONTO#TAGE=14#PROZENT=3.00#";
    // 1000,00 × 2,5 % = 25,00
    QTest::newRow("2,5 %") << "2.5" << 10 << "1000.00" << "25.00" << "975.00"
                           << "Bei Zahlung bis 26.12.2026 abzüglich 2,5 % Skonto: 975,00 EUR"
                           << "#SKONTO#TAGE=10#PROZENT=2.50#";
    // 99,99 × 1,75 % = 1,749825 → 1,75
    QTest::newRow("1,75 %") << "1.75" << 7 << "99.99" << "1.75" << "98.24"
                            << "Bei Zahlung bis 23.12.2026 abzüglich 1,75 % Skonto: 98,24 EUR"
                            << "#SKONTO#TAGE=7#PROZENT=1.75#";
    // 0,25 × 2 % = 0,005 → 0,01
    QTest::newRow("kleinster Betrag") << "2" << 14 << "0.25" << "0.01" << "0.24"
                                      << "Bei Zahlung bis 30.12.2026 abzüglich 2 % Skonto: 0,24 EUR"
                                      << "#SKONTO#TAGE=14#PROZENT=2.00#";
    // Zero percent or zero days give no deduction, and neither a sentence nor a marker line.
    QTest::newRow("kein Skonto") << "0" << 14 << "500.93" << "0.00" << "500.93" << "" << "";
    QTest::newRow("ohne Tage") << "2" << 0 << "500.93" << "0.00" << "500.93" << "" << "";
    // A negative gross, as on a credit, gets no deduction and no sentence. The marker line is
    // still expected, since it depends only on the terms.
    QTest::newRow("Gutschriftbetrag") << "2" << 14 << "-50.00" << "0.00" << "-50.00" << ""
                                      << "#SKONTO#TAGE=14#PROZENT=2.00#";
}

void TstOffenePosten::skonto() {
    QFETCH(QString, prozent);
    QFETCH(int, tage);
    QFETCH(QString, brutto);
    QFETCH(QString, abzug);
    QFETCH(QString, zahlbetrag);
    QFETCH(QString, satz);
    QFETCH(QString, zeile);
    // The 30-day period plays no part in these checks. The sentence date comes from the discount
    // days alone, e.g. 16.12.2026 + 14 = 30.12.2026.
    const Zahlungsbedingungen z = bedingungen(30, prozent.toUtf8().constData(), tage);
    const Geld b = g(brutto.toUtf8().constData());
    QCOMPARE(skontoAbzug(z, b), g(abzug.toUtf8().constData()));
    QCOMPARE(zahlbetragMitSkonto(z, b), g(zahlbetrag.toUtf8().constData()));
    QCOMPARE(skontoSatz(z, QDate(2026, 12, 16), b, "EUR", Gebietsschema::deutschland()), satz);
    QCOMPARE(skontoZeile(z), zeile);
    // Only rows that have a marker line test the round trip. Found inside surrounding text, the
    // marker must give back the same percent and days, and the discount deadline must be the
    // invoice date plus the discount days.
    if (!zeile.isEmpty()) {
        // Read back from a line that holds it among other text.
        const auto gelesen = skontoAusText(QString("Text davor " + zeile + " danach"));
        QVERIFY(gelesen);
        QCOMPARE(gelesen->skontoProzent, z.skontoProzent);
        QCOMPARE(gelesen->skontoTage, z.skontoTage);
        QCOMPARE(skontoBis(z, QDate(2026, 12, 16)), QDate(2026, 12, 16).addDays(tage));
    }
}

// Percent input may use a comma or a dot and is trimmed. Accepted values go up to 100 with at most
// two decimals; anything above 100, with three decimals, negative, non-numeric or empty is
// refused.
void TstOffenePosten::eingaben_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("prozent"); ///< "" when refused
    QTest::newRow("ganz") << "2" << "2";
    QTest::newRow("Komma") << "2,5" << "2.5";
    QTest::newRow("Punkt") << " 2.50 " << "2.5";
    QTest::newRow("hundert") << "100" << "100";
    QTest::newRow("über hundert") << "100,01" << "";
    QTest::newRow("drei Stellen") << "2,555" << "";
    QTest::newRow("negativ") << "-2" << "";
    QTest::newRow("Text") << "zwei" << "";
    QTest::newRow("leer") << "" << "";
}

void TstOffenePosten::eingaben() {
    QFETCH(QString, text);
    QFETCH(QString, prozent);
    const std::optional<Geld> p = prozentLesen(text);
    if (prozent.isEmpty()) {
        QVERIFY(!p);
    } else {
        QVERIFY(p);
        QCOMPARE(*p, g(prozent.toUtf8().constData()));
    }
    // These two checks run for every row, independent of its data. A percent without the two
    // decimals that skontoZeile writes, or zero days, makes skontoAusText return nothing.
    QVERIFY(!skontoAusText(QStringLiteral("#SKONTO#TAGE=14#PROZENT=2#")));
    QVERIFY(!skontoAusText(QStringLiteral("#SKONTO#TAGE=0#PROZENT=2.00#")));
}

// The customer fields come as text (period, percent, days). An empty field keeps the default
// value, and a readable one replaces it.
void TstOffenePosten::kundenwerte() {
    const Zahlungsbedingungen standard = bedingungen(14, "2", 10);
    QCOMPARE(mitKundenwerten(standard, "", "", ""), standard);
    QCOMPARE(mitKundenwerten(standard, "30", "", ""), bedingungen(30, "2", 10));
    QCOMPARE(mitKundenwerten(standard, "", "3,5", "7"), bedingungen(14, "3.5", 7));
    // "0" switches the discount off for the customer; an unusable value keeps the default.
    QVERIFY(!mitKundenwerten(standard, "", "0", "").mitSkonto());
    // When all three fields are unusable, the standard terms come back unchanged.
    QCOMPARE(mitKundenwerten(standard, "viele", "2,555", "x"), standard);
}

// The columns are: the rates of the invoice, its gross, the discount taken, and the expected split
// per rate in the order returned, with 7 % before 19 %.
void TstOffenePosten::aufteilen_data() {
    QTest::addColumn<std::vector<Satzbetrag>>("saetze");
    QTest::addColumn<QString>("brutto");
    QTest::addColumn<QString>("abzug");
    QTest::addColumn<std::vector<Satzbetrag>>("erwartet");
    // Matches the invoice built by rechnung: 100,00 net at 19 % and 50,00 net at 7 %, giving
    // 172,50 gross.
    const std::vector<Satzbetrag> zwei{satz("19", "100.00", "19.00"), satz("7", "50.00", "3.50")};
    // 5,18 of 172,50: 7 % net 1,501449 → 1,50, tax 0,105101 → 0,11 (the cent left over goes to
    // the largest remainder), 19 % net 3,002898 → 3,00, tax 0,570551 → 0,57.
    QTest::newRow("zwei Sätze") << zwei << "172.50" << "5.18"
                                << std::vector<Satzbetrag>{satz("7", "1.50", "0.11"), satz("19", "3.00", "0.57")};
    // 2,50: 0,7246 → 0,72; 0,0507 → 0,05; 1,4493 → 1,45; 0,2754 → 0,28.
    QTest::newRow("Rest") << zwei << "172.50" << "2.50"
                          << std::vector<Satzbetrag>{satz("7", "0.72", "0.05"), satz("19", "1.45", "0.28")};
    // 10,02 of 500,93: net 8,420186 → 8,42, tax 1,599822 → 1,60.
    QTest::newRow("ein Satz") << std::vector<Satzbetrag>{satz("19", "420.95", "79.98")} << "500.93" << "10.02"
                              << std::vector<Satzbetrag>{satz("19", "8.42", "1.60")};
    // Without rates, the whole discount counts as net at rate 0 with no tax.
    QTest::newRow("ohne Satz") << std::vector<Satzbetrag>{} << "100.00" << "2.00"
                               << std::vector<Satzbetrag>{satz("0", "2.00", "0.00")};
    // A zero discount gives an empty list, which also skips the sum check below.
    QTest::newRow("nichts") << zwei << "172.50" << "0.00" << std::vector<Satzbetrag>{};
}

void TstOffenePosten::aufteilen() {
    QFETCH(std::vector<Satzbetrag>, saetze);
    QFETCH(QString, brutto);
    QFETCH(QString, abzug);
    QFETCH(std::vector<Satzbetrag>, erwartet);
    const std::vector<Satzbetrag> teile =
        skontoAufteilen(saetze, g(brutto.toUtf8().constData()), g(abzug.toUtf8().constData()));
    QCOMPARE(teile, erwartet);
    // The parts must add up exactly to the discount, so rounding never loses or gains a cent. For
    // example, 1,50 + 0,11 + 3,00 + 0,57 = 5,18.
    Geld summe;
    for (const Satzbetrag& t : teile)
        summe += t.netto + t.steuer;
    if (!teile.empty()) QCOMPARE(summe, g(abzug.toUtf8().constData()));
}

void TstOffenePosten::zahlungen_data() {
    // Payments on the invoice of `mitSkonto`: "JJJJ-MM-TT=Betrag", in order.
    QTest::addColumn<QStringList>("zahlungen");
    QTest::addColumn<QString>("bezahlt");
    QTest::addColumn<QString>("skonto");
    QTest::addColumn<QString>("offen");
    QTest::addColumn<std::vector<Satzbetrag>>("skontoJeSatz"); ///< of the last payment
    // The split of the full 5,18 discount, the same as in aufteilen's "zwei Sätze" row. Any
    // payment that takes the whole offered discount gets this split.
    const std::vector<Satzbetrag> voll{satz("7", "1.50", "0.11"), satz("19", "3.00", "0.57")};
    QTest::newRow("mit Skonto") << QStringList{"2026-03-20=167.32"} << "167.32" << "5.18" << "0.00" << voll;
    // The deadline day 28.03 (14.03 + 14) still qualifies, and 29.03 no longer does.
    QTest::newRow("letzter Skontotag") << QStringList{"2026-03-28=167.32"} << "167.32" << "5.18" << "0.00" << voll;
    QTest::newRow("zu spät") << QStringList{"2026-03-29=167.32"} << "167.32" << "0.00" << "5.18"
                             << std::vector<Satzbetrag>{};
    // Two partial payments within the deadline add up to the discounted 167,32. The last one
    // completes it and takes the full 5,18.
    QTest::newRow("Teilzahlungen") << QStringList{"2026-03-16=100.00", "2026-03-25=67.32"} << "167.32" << "5.18"
                                   << "0.00" << voll;
    // 170,00 paid in time leaves 2,50 short of 172,50. That remainder is within the offered 5,18,
    // so it is taken as discount and split like the "Rest" row.
    QTest::newRow("weniger Skonto als angeboten")
        << QStringList{"2026-03-20=170.00"} << "170.00" << "2.50" << "0.00"
        << std::vector<Satzbetrag>{satz("7", "0.72", "0.05"), satz("19", "1.45", "0.28")};
    // 160,00 leaves 12,50, which is more than the 5,18 on offer, so no discount is taken and 12,50
    // stays open.
    QTest::newRow("zu wenig für Skonto") << QStringList{"2026-03-20=160.00"} << "160.00" << "0.00" << "12.50"
                                         << std::vector<Satzbetrag>{};
    // 100,00 paid in two steps does not settle the invoice, so neither payment takes any discount
    // and 72,50 stays open.
    QTest::newRow("zwei Raten") << QStringList{"2026-03-16=50.00", "2026-03-17=50.00"} << "100.00" << "0.00"
                                << "72.50" << std::vector<Satzbetrag>{};
    QTest::newRow("voll") << QStringList{"2026-03-20=172.50"} << "172.50" << "0.00" << "0.00"
                          << std::vector<Satzbetrag>{};
    // An overpayment shows as a negative open amount: 172,50 − 200,00 = −27,50.
    QTest::newRow("überzahlt") << QStringList{"2026-03-20=200.00"} << "200.00" << "0.00" << "-27.50"
                               << std::vector<Satzbetrag>{};
    // Settled with discount, a later payment takes none and makes it overpaid.
    QTest::newRow("nach Skonto überzahlt") << QStringList{"2026-03-20=167.32", "2026-03-21=5.18"} << "172.50"
                                           << "5.18" << "-5.18" << std::vector<Satzbetrag>{};
}

void TstOffenePosten::zahlungen() {
    QFETCH(QStringList, zahlungen);
    QFETCH(QString, bezahlt);
    QFETCH(QString, skonto);
    QFETCH(QString, offen);
    QFETCH(std::vector<Satzbetrag>, skontoJeSatz);
    // Each row gets a fresh temporary folder, which is deleted when dir goes out of scope.
    QTemporaryDir dir;
    const Rechnungsbuch b(dir.path(), 2026);
    QVERIFY(b.ausstellen(mitSkonto(), {}).ok());
    Buchungsergebnis letzte;
    for (const QString& z : zahlungen) {
        // Each entry is split at '=' into an ISO date and a dot-decimal amount.
        const QStringList teile = z.split('=');
        letzte = zahlungErfassen(dir.path(), 2026, "17", *Geld::ausPunktText(teile[1]),
                                 QDate::fromString(teile[0], Qt::ISODate), "Zahlung");
        QVERIFY2(letzte.ok(), qPrintable(letzte.meldung));
    }
    // Each payment yields exactly one event. Only the discount split of the last payment is
    // compared.
    QCOMPARE(letzte.ereignisse.size(), std::size_t(1));
    QCOMPARE(letzte.ereignisse[0].skonto, skontoJeSatz);

    // Read back from the file.
    const Belegstaende staende = alleBelegstaende(dir.path());
    const Belegstand* s = belegstandVon(staende, 2026, "17");
    QVERIFY(s);
    // All states are passed in, so that other documents referring to this invoice can count
    // towards it.
    const OffenerPosten p = offenerPosten(*s, staende);
    QCOMPARE(p.bezahlt, g(bezahlt.toUtf8().constData()));
    QCOMPARE(p.skonto, g(skonto.toUtf8().constData()));
    QCOMPARE(p.offen, g(offen.toUtf8().constData()));
    // erledigt is true exactly when the open amount is at most zero. ueberzahlt is the negated
    // open amount when that amount is negative, and zero otherwise.
    QCOMPARE(p.erledigt(), p.offen <= Geld());
    QCOMPARE(p.ueberzahlt(), p.offen < Geld() ? -p.offen : Geld());
    // The offer read from the invoice text stays 3 %, whether or not a payment took it.
    QCOMPARE(p.angeboten->skontoProzent, g("3"));
    // After the payments, the check of the whole journal must still pass.
    QVERIFY(b.pruefen().inOrdnung);
}

void TstOffenePosten::ueberfaellig() {
    QTemporaryDir dir;
    const Rechnungsbuch b(dir.path(), 2026);
    QVERIFY(b.ausstellen(mitSkonto(), {}).ok());
    Belegstaende staende = alleBelegstaende(dir.path());
    OffenerPosten p = offenerPosten(*belegstandVon(staende, 2026, "17"), staende);
    // The due date is 14.03 + 14. Days overdue count from the day after it: 29.03 gives 1, 30.04
    // gives 3 + 30 = 33, and 28.03.2027 gives 365.
    QCOMPARE(p.faellig, QDate(2026, 3, 28));
    QCOMPARE(tageUeberfaellig(p, QDate(2026, 3, 28)), 0);
    QCOMPARE(tageUeberfaellig(p, QDate(2026, 3, 29)), 1);
    QCOMPARE(tageUeberfaellig(p, QDate(2026, 4, 30)), 33);
    QCOMPARE(tageUeberfaellig(p, QDate(2027, 3, 28)), 365);
    QVERIFY(journal::ueberfaellig(p, QDate(2026, 3, 29)));
    // A partial payment leaves it overdue; settled, it is not.
    QVERIFY(zahlungErfassen(dir.path(), 2026, "17", g("100.00"), QDate(2026, 4, 2)).ok());
    staende = alleBelegstaende(dir.path());
    p = offenerPosten(*belegstandVon(staende, 2026, "17"), staende);
    // A partial payment leaves the count of days overdue unchanged at 33.
    QCOMPARE(tageUeberfaellig(p, QDate(2026, 4, 30)), 33);
    QVERIFY(zahlungErfassen(dir.path(), 2026, "17", g("72.50"), QDate(2026, 4, 3)).ok());
    staende = alleBelegstaende(dir.path());
    p = offenerPosten(*belegstandVon(staende, 2026, "17"), staende);
    // 100,00 + 72,50 settles the 172,50, so nothing counts as overdue any more.
    QCOMPARE(p.offen, g("0.00"));
    QCOMPARE(tageUeberfaellig(p, QDate(2026, 4, 30)), 0);
}

void TstOffenePosten::stornoUndAbgelehnt() {
    QTemporaryDir dir;
    const Rechnungsbuch b(dir.path(), 2026);
    QVERIFY(b.ausstellen(mitSkonto(), {}).ok());
    const Buchungsergebnis z = zahlungErfassen(dir.path(), 2026, "17", g("167.32"), QDate(2026, 3, 20));
    QVERIFY(z.ok());
    // The running number of the payment is what the reversal refers to.
    const int lfd = z.ereignisse[0].lfd;

    // Undone by a counter-entry: the line stays, the figures return, discount included.
    Zahlungsstorno st;
    st.nummer = "17";
    st.zahlungLfd = lfd;
    st.datum = QDate(2026, 3, 22);
    st.text = "Rücklastschrift";
    // The reversal is booked as a counter-entry that carries the same discount split as the
    // payment it undoes.
    const Buchungsergebnis r = b.zahlungStornieren(st);
    QVERIFY2(r.ok(), qPrintable(r.meldung));
    QCOMPARE(r.ereignisse[0].skonto, z.ereignisse[0].skonto);
    Belegstaende staende = alleBelegstaende(dir.path());
    OffenerPosten p = offenerPosten(*belegstandVon(staende, 2026, "17"), staende);
    QCOMPARE(p.bezahlt, g("0.00"));
    QCOMPARE(p.skonto, g("0.00"));
    QCOMPARE(p.offen, g("172.50"));
    // Three events remain: the issue, the payment and its reversal.
    QCOMPARE(b.lesen().ereignisse.size(), std::size_t(3));
    QVERIFY(!b.zahlungStornieren(st).ok()); // never twice
    // The discount can be taken again by the next payment in time.
    const Buchungsergebnis neu = zahlungErfassen(dir.path(), 2026, "17", g("167.32"), QDate(2026, 3, 25));
    QCOMPARE(neu.ereignisse[0].skonto.size(), std::size_t(2));

    // Refused: nothing above zero, no date, more than two decimals, an invoice not issued, a
    // cancelled one.
    QCOMPARE(zahlungErfassen(dir.path(), 2026, "17", g("0.00"), QDate(2026, 3, 20)).meldung,
             QStringLiteral("Der Betrag der Zahlung muss größer als 0 sein."));
    // Negative amounts are refused, just as zero is.
    QVERIFY(!zahlungErfassen(dir.path(), 2026, "17", g("-5.00"), QDate(2026, 3, 20)).ok());
    // An amount with three decimals is refused.
    QVERIFY(!zahlungErfassen(dir.path(), 2026, "17", g("5.001"), QDate(2026, 3, 20)).ok());
    // A payment without a date is refused.
    QVERIFY(!zahlungErfassen(dir.path(), 2026, "17", g("5.00"), QDate()).ok());
    // A payment on invoice 99, which was never issued, is refused with a message.
    QVERIFY(zahlungErfassen(dir.path(), 2026, "99", g("5.00"), QDate(2026, 3, 20))
                .meldung.contains("nicht ausgestellt"));
    QVERIFY(b.ausstellen(rechnung("18"), {}).ok());
    // Invoice 19 is the Stornorechnung of invoice 18, so a payment on 18 must be refused.
    QVERIFY(b.ausstellen(storno("19", "18"), {}).ok());
    const Buchungsergebnis storniert = zahlungErfassen(dir.path(), 2026, "18", g("172.50"), QDate(2026, 3, 21));
    QCOMPARE(storniert.meldung,
             QStringLiteral("Die Rechnung 18 ist storniert (Stornorechnung 19): eine Zahlung wird nicht gebucht."));
    const std::size_t zeilen = b.lesen().ereignisse.size();
    QCOMPARE(b.lesen().ereignisse.size(), zeilen);
    // Neither the cancelled invoice nor its Stornorechnung is an open item.
    staende = alleBelegstaende(dir.path());
    QVERIFY(!offen(offenerPosten(*belegstandVon(staende, 2026, "18"), staende)));
    QVERIFY(!offen(offenerPosten(*belegstandVon(staende, 2026, "19"), staende)));
}

void TstOffenePosten::korrekturMindertDieForderung() {
    QTemporaryDir dir;
    const Rechnungsbuch b(dir.path(), 2026);
    // The invoice comes from rechnung without a discount marker.
    QVERIFY(b.ausstellen(rechnung("17"), {}).ok());
    Ausstellung k = rechnung("20", QDate(2026, 3, 18));
    k.art = Rechnungsart::Rechnungskorrektur;
    k.netto = g("-50.00");
    k.steuer = g("-3.50");
    k.brutto = g("-53.50");
    k.saetze = {satz("7", "-50.00", "-3.50")};
    // The link names invoice 17 by its number, date and year.
    k.bezug = Belegbezug{"17", QDate(2026, 3, 14), 2026};
    QVERIFY(b.ausstellen(k, {}).ok());
    const Belegstaende staende = alleBelegstaende(dir.path());
    const OffenerPosten p = offenerPosten(*belegstandVon(staende, 2026, "17"), staende);
    // The claim shrinks by the correction: 172,50 − 53,50 = 119,00.
    QCOMPARE(p.soll, g("119.00"));
    QCOMPARE(p.offen, g("119.00"));
    // The correction itself asks for no payment.
    QVERIFY(!offenerPosten(*belegstandVon(staende, 2026, "20"), staende).fordert());
}

void TstOffenePosten::listeUndHinweis() {
    QTemporaryDir dir;
    // Invoice 9 is kept in the 2025 book in the same folder, and alleBelegstaende reads both
    // years.
    QVERIFY(Rechnungsbuch(dir.path(), 2025).ausstellen(rechnung("9", QDate(2025, 12, 1)), {}).ok());
    const Rechnungsbuch b(dir.path(), 2026);
    QVERIFY(b.ausstellen(mitSkonto("17"), {}).ok());
    Ausstellung zweite = rechnung("10");
    zweite.kunde = "Malerei Nord";
    QVERIFY(b.ausstellen(zweite, {}).ok());
    QVERIFY(b.ausstellen(rechnung("11"), {}).ok());
    // A partial payment of 100,00, after the deadline of 28.03, so 72,50 stays open.
    QVERIFY(zahlungErfassen(dir.path(), 2026, "17", g("100.00"), QDate(2026, 3, 30)).ok());
    // This payment settles invoice 11 completely, which keeps it out of the list.
    QVERIFY(zahlungErfassen(dir.path(), 2026, "11", g("172.50"), QDate(2026, 3, 30)).ok());
    // A level-1 dunning for invoice 10, which appears in the Mahnstufe column.
    Mahnung m;
    m.nummer = "10";
    m.datum = QDate(2026, 4, 5);
    m.stufe = 1;
    m.gebuehr = g("5.00");
    m.zinsen = g("0.00");
    QVERIFY(b.mahnungBuchen(m, {}).ok());

    const std::vector<OffenerPosten> posten = offenePosten(alleBelegstaende(dir.path()));
    QCOMPARE(posten.size(), std::size_t(3)); // 11 is settled
    // The CSV is semicolon-separated, with comma decimals and ISO dates. A field containing quotes
    // or a semicolon is wrapped in quotes, with inner quotes doubled. Days overdue as of
    // 10.04.2026: invoice 9, due 15.12.2025, gives 16 + 31 + 28 + 31 + 10 = 116; invoices 10 and
    // 17, due 28.03, give 13. Mahnstufe stays empty when no dunning was booked.
    QCOMPARE(offenePostenCsv(posten, QDate(2026, 4, 10), Gebietsschema::deutschland()),
             QByteArray("Nummer;Datum;Kunde;Brutto;Bezahlt;Offen;Faellig;TageUeberfaellig;Mahnstufe\n"
                        "9;2025-12-01;\"Gasthaus \"\"Zur Post\"\"; Inh. Müller\";172,50;0,00;172,50;2025-12-15;116;\n"
                        "10;2026-03-14;Malerei Nord;172,50;0,00;172,50;2026-03-28;13;1\n"
                        "17;2026-03-14;\"Gasthaus \"\"Zur Post\"\"; Inh. Müller\";172,50;100,00;72,50;2026-03-28;13;\n"));
    // The three open amounts, 172,50 + 172,50 + 72,50 = 417,50, are reported in plural wording.
    QCOMPARE(ueberfaelligHinweis(posten, QDate(2026, 4, 10), Gebietsschema::deutschland()),
             QStringLiteral("3 Rechnungen sind überfällig (zusammen 417,50 EUR offen)."));
    // On 16.12.2025 only invoice 9 is past due, which gives singular wording.
    QCOMPARE(ueberfaelligHinweis(posten, QDate(2025, 12, 16), Gebietsschema::deutschland()),
             QStringLiteral("1 Rechnung ist überfällig (172,50 EUR offen)."));
    // On the due date itself nothing is overdue, which gives an empty string.
    QCOMPARE(ueberfaelligHinweis(posten, QDate(2025, 12, 15), Gebietsschema::deutschland()), QString());
    // The quick reading at start gives the same figures.
    QCOMPARE(offenePosten(alleBelegstaende(dir.path(), nullptr, true)).size(), std::size_t(3));
}

void TstOffenePosten::zweiProgramme() {
    // Two programs pay the same invoice at once: every payment is kept, the chain stays whole.
    QTemporaryDir dir;
    const Rechnungsbuch b(dir.path(), 2026);
    QVERIFY(b.ausstellen(rechnung("17"), {}).ok());
    // Each helper pays this many times.
    constexpr int Runden = 8;
    std::vector<std::unique_ptr<QProcess>> programme;
    for (const char* betrag : {"1.25", "2.50"}) {
        auto p = std::make_unique<QProcess>();
        // Restarts this same executable with the helper switch, so that its main runs zahlen
        // instead of the tests.
        p->start(QCoreApplication::applicationFilePath(),
                 {QLatin1String(Zahlend), dir.path(), "17", QString::number(Runden), betrag});
        QVERIFY(p->waitForStarted());
        programme.push_back(std::move(p));
    }
    // Creating "los" releases both waiting helpers together, so their payments compete for the
    // same folder.
    QVERIFY(QFile(dir.path() + "/los").open(QIODevice::WriteOnly));
    for (auto& p : programme) {
        // Each helper must finish within 240 seconds and print exactly eight lines, each reading
        // "ok".
        QVERIFY(p->waitForFinished(240000));
        const QStringList zeilen = QString::fromUtf8(p->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(zeilen.size(), Runden);
        for (const QString& z : zeilen)
            QCOMPARE(z, QStringLiteral("ok"));
    }
    QVERIFY(b.pruefen().inOrdnung);
    const Belegstaende staende = alleBelegstaende(dir.path());
    const OffenerPosten p = offenerPosten(*belegstandVon(staende, 2026, "17"), staende);
    QCOMPARE(p.bezahlt, g("30.00")); // 8 × 1,25 + 8 × 2,50
    // Every one of the 16 payments is kept as its own entry.
    QCOMPARE(belegstandVon(staende, 2026, "17")->zahlungen.size(), std::size_t(2 * Runden));
    // The invoice offers no discount, so 172,50 − 30,00 = 142,50 stays open.
    QCOMPARE(p.offen, g("142.50"));
}

int main(int argc, char** argv) {
    // The QCoreApplication is created before arguments() and applicationFilePath are used.
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // Runs as a paying helper only when the switch comes first with exactly four more arguments;
    // otherwise the tests run.
    if (args.size() == 6 && args[1] == QLatin1String(Zahlend))
        return zahlen(args[2], args[3], args[4].toInt(), args[5]);
    TstOffenePosten test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_offeneposten.moc"
