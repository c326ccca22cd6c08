/*
 * Checks the VAT return computation end to end: period texts are parsed with `zeitraumAus`, sales
 * documents and payments are built in memory (or written to a temporary folder and read back), and
 * `voranmeldung` turns them into Kennzahl lines under Soll or Ist. The expected lines are compared
 * as Kennzahl and amount pairs, with the full CSV text checked once. Each data-driven slot gets
 * its rows from the `_data` slot of the same name. Amounts are given as dot-decimal text and
 * compared in the German format that the lines print.
 */
#include "journal/umsatzausjournal.h"
#include "journal/umsatzjournal.h"
#include "journal/ustva.h"

#include <QTemporaryDir>
#include <QTest>

using namespace umsatz;

namespace {

// Unwraps the parse result directly, so every literal passed here must be valid dot-decimal text.
Geld g(const char* punktText) {
    return Geld::ausPunktText(QString::fromLatin1(punktText)).value();
}

// The order is rate, net, tax.
Satzbetrag satz(const char* s, const char* netto, const char* steuer) {
    return {g(s), g(netto), g(steuer)};
}

// Every document gets the same customer number and name. `bezug` stays empty for plain invoices
// and names the referenced document for cancellations and corrections.
Ausgangsbeleg beleg(const char* nummer, Belegart art, QDate datum, Steuerfall fall, std::vector<Satzbetrag> saetze,
                    const char* bezug = "") {
    Ausgangsbeleg b;
    b.nummer = QLatin1String(nummer);
    b.art = art;
    b.datum = datum;
    b.steuerfall = fall;
    b.kundennummer = QStringLiteral("17");
    b.kunde = QStringLiteral("Müller GmbH");
    b.saetze = std::move(saetze);
    b.bezugNummer = QLatin1String(bezug);
    return b;
}

// `nummer` is the number of the paid document. `belegSaetze` carries that document's rate
// breakdown, which is what lets Ist split the amount received across rates; an empty breakdown is
// rejected (see `abgelehnt`).
Zahlungseingang zahlung(const char* nummer, QDate datum, const char* betrag, Steuerfall fall,
                        std::vector<Satzbetrag> belegSaetze, std::vector<Satzbetrag> skonto = {}) {
    Zahlungseingang z;
    z.nummer = QLatin1String(nummer);
    z.datum = datum;
    z.betrag = g(betrag);
    z.steuerfall = fall;
    z.kundennummer = QStringLiteral("17");
    z.belegSaetze = std::move(belegSaetze);
    z.skonto = std::move(skonto);
    return z;
}

/// The first quarter 2026 of a small business that uses every case: two rates, a cancellation, a
/// correction, intra-Community supply, export, § 13b, a Kleinunternehmer document (not part of the
/// return), documents outside the quarter, payments with and without discount, one on an invoice
/// of the year before.
struct Quartal {
    std::vector<Ausgangsbeleg> belege;
    std::vector<Zahlungseingang> zahlungen;
};

// `r1` and `r9` are reused as the payments' `belegSaetze`, so the split under Ist uses exactly the
// invoice figures. R9 (December 2025) and R10 (April) lie outside the quarter, as does R10's
// payment.
Quartal quartal() {
    Quartal q;
    const std::vector<Satzbetrag> r1 = {satz("19", "1000.50", "190.10"), satz("7", "200.99", "14.07")};
    const std::vector<Satzbetrag> r9 = {satz("19", "5000.00", "950.00")};
    q.belege = {
        beleg("R1", Belegart::Rechnung, {2026, 1, 15}, Steuerfall::Normal, r1),
        beleg("R2", Belegart::Rechnung, {2026, 2, 20}, Steuerfall::Normal, {satz("19", "333.33", "63.33")}),
        beleg("S3", Belegart::Stornorechnung, {2026, 3, 5}, Steuerfall::Normal, {satz("19", "-333.33", "-63.33")},
              "R2"),
        beleg("K4", Belegart::Rechnungskorrektur, {2026, 3, 10}, Steuerfall::Normal,
              {satz("19", "-100.25", "-19.05")}, "R1"),
        beleg("R5", Belegart::Rechnung, {2026, 2, 12}, Steuerfall::Innergemeinschaftlich, {satz("0", "2999.99", "0")}),
        beleg("R6", Belegart::Rechnung, {2026, 3, 1}, Steuerfall::Ausfuhr, {satz("0", "800.40", "0")}),
        beleg("R7", Belegart::Rechnung, {2026, 3, 15}, Steuerfall::Steuerschuldnerschaft, {satz("0", "2500.75", "0")}),
        beleg("R8", Belegart::Rechnung, {2026, 2, 2}, Steuerfall::Kleinunternehmer, {satz("0", "300.00", "0")}),
        beleg("R9", Belegart::Rechnung, {2025, 12, 31}, Steuerfall::Normal, r9),
        beleg("R10", Belegart::Rechnung, {2026, 4, 1}, Steuerfall::Normal, {satz("19", "700.00", "133.00")}),
    };
    // R1 less K4 less the discount: 1405.66 - 119.30 - 25.73 = 1260.63.
    q.zahlungen = {
        zahlung("R1", {2026, 3, 25}, "1260.63", Steuerfall::Normal, r1,
                {satz("19", "18.01", "3.42"), satz("7", "4.02", "0.28")}),
        zahlung("R5", {2026, 3, 28}, "2939.99", Steuerfall::Innergemeinschaftlich, {satz("0", "2999.99", "0")},
                {satz("0", "60.00", "0")}),
        zahlung("R9", {2026, 1, 10}, "5950.00", Steuerfall::Normal, r9),
        zahlung("R10", {2026, 4, 2}, "833.00", Steuerfall::Normal, {satz("19", "700.00", "133.00")}),
        zahlung("R8", {2026, 2, 3}, "300.00", Steuerfall::Kleinunternehmer, {satz("0", "300.00", "0")}),
    };
    return q;
}

using Zeilen = QList<std::tuple<QString, QString, QString>>; // Kennzahl, Bezeichnung, Betrag
/// Kennzahl (or, for a line without one, the start of its wording) and amount text.
using Betraege = QList<QPair<QString, QString>>;

// Each amount is printed with its own `stellen` in the German format: whole euros for the bases,
// two decimals with a comma for the taxes.
Zeilen zeilen(const Voranmeldung& v) {
    Zeilen z;
    const Gebietsschema de = Gebietsschema::deutschland();
    for (const Kennzahlzeile& k : v.zeilen)
        z.append({k.kennzahl, k.bezeichnung, k.betrag.text(k.stellen, de)});
    return z;
}

/// Kennzahl and amount of every line (the wording is checked once, in `text`).
Betraege betraege(const Voranmeldung& v) {
    Betraege aus;
    // A line without a Kennzahl is keyed by its first four words, e.g. "Umsatzsteuer zusammen, vor
    // Abzug der Vorsteuer" becomes "Umsatzsteuer zusammen, vor Abzug".
    for (const auto& [kz, bez, betrag] : zeilen(v))
        aus.append({kz.isEmpty() ? bez.section(QLatin1Char(' '), 0, 3) : kz, betrag});
    return aus;
}

} // namespace

// Each test builds its own input, so the slots share no state and can run in any order.
class TstUstva : public QObject {
    Q_OBJECT
private slots:
    // Rows with invalid dates mark texts that must be rejected. The valid rows cover a month, a
    // leap-year February ending on the 29th, a quarter, and a lower-case quarter with surrounding
    // spaces.
    void zeitraum_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("von");
        QTest::addColumn<QDate>("bis");
        QTest::newRow("märz") << "2026-03" << QDate(2026, 3, 1) << QDate(2026, 3, 31);
        QTest::newRow("februar schaltjahr") << "2028-02" << QDate(2028, 2, 1) << QDate(2028, 2, 29);
        QTest::newRow("februar") << "2026-02" << QDate(2026, 2, 1) << QDate(2026, 2, 28);
        QTest::newRow("erstes quartal") << "2026-Q1" << QDate(2026, 1, 1) << QDate(2026, 3, 31);
        QTest::newRow("viertes quartal klein") << " 2026-q4 " << QDate(2026, 10, 1) << QDate(2026, 12, 31);
        for (const char* falsch : {"2026-13", "2026-00", "2026-Q0", "2026-Q5", "2026-3", "26-03", "2026/03", "",
                                   "2026-03-01", "2026-Q1x", "März 2026", "\xff\xfe"})
            QTest::addRow("falsch: %s", falsch) << QString::fromLatin1(falsch) << QDate() << QDate();
    }
    // `has_value` is compared with `von.isValid()`, so the same row checks both acceptance and
    // rejection.
    void zeitraum() {
        QFETCH(QString, text);
        QFETCH(QDate, von);
        QFETCH(QDate, bis);
        const auto z = zeitraumAus(text);
        QCOMPARE(z.has_value(), von.isValid());
        if (z) {
            QCOMPARE(z->von, von);
            QCOMPARE(z->bis, bis);
        }
    }

    // The figures worked out by hand (exact decimals, bases cut to whole euros downwards, the tax
    // of Kz 81 and 86 from the whole-euro base).
    void quartalssummen_data() {
        // The mode is carried as an int and cast back in the test. Tax follows the whole-euro
        // base: Soll 882 × 19 % = 167.58 and 196 × 7 % = 13.72, total 181.30; Ist 5897 × 19 % =
        // 1120.43 and 180 × 7 % = 12.60, total 1133.03. Kz 41, 43 and 60 add no tax. R8 never
        // counts, and R10 never does either.
        QTest::addColumn<int>("versteuerung");
        QTest::addColumn<Betraege>("erwartet");
        using L = Betraege;
        // Soll: 19 %: 1000.50 + 333.33 - 333.33 - 100.25 - 18.01 (discount, March) = 882.24
        //        7 %: 200.99 - 4.02 = 196.97
        //        41: 2999.99 - 60.00 = 2939.99; 43: 800.40; 60: 2500.75
        QTest::newRow("soll") << int(Versteuerung::Soll)
                              << L{{"81", "882"},   {"Steuer zu Kennzahl 81", "167,58"},
                                   {"86", "196"},   {"Steuer zu Kennzahl 86", "13,72"},
                                   {"41", "2939"},  {"43", "800"},
                                   {"60", "2500"},  {"Umsatzsteuer zusammen, vor Abzug", "181,30"}};
        // Ist: the payments of the quarter. R1: 1260.63 spread as 1190.60 : 215.06 gives
        // 1067.76 (net 897.28) and 192.87 (net 180.25); R9 (issued 2025): 5950.00, net 5000.00.
        // 19 %: 5897.28, 7 %: 180.25; tax-free and § 13b as under Soll.
        QTest::newRow("ist") << int(Versteuerung::Ist)
                             << L{{"81", "5897"},  {"Steuer zu Kennzahl 81", "1120,43"},
                                  {"86", "180"},   {"Steuer zu Kennzahl 86", "12,60"},
                                  {"41", "2939"},  {"43", "800"},
                                  {"60", "2500"},  {"Umsatzsteuer zusammen, vor Abzug", "1133,03"}};
    }
    // The period literal is known to be valid, so the optional is dereferenced without a check. On
    // failure, `fehler` is printed.
    void quartalssummen() {
        QFETCH(int, versteuerung);
        QFETCH(Betraege, erwartet);
        const Quartal q = quartal();
        const Voranmeldung v = voranmeldung(q.belege, q.zahlungen, *zeitraumAus(u"2026-Q1"),
                                            static_cast<Versteuerung>(versteuerung));
        QVERIFY2(v.ok(), qPrintable(v.fehler));
        QCOMPARE(betraege(v), erwartet);
    }

    // A month whose documents only take revenue back: the base goes below zero and is cut downwards
    // (-100.40 gives -101, in the business's favour), the tax follows the whole-euro base.
    void negativeBemessungsgrundlage() {
        // The cancellation refers to R0, which is not among the documents, and the return is still
        // computed.
        const std::vector<Ausgangsbeleg> belege = {
            beleg("S1", Belegart::Stornorechnung, {2026, 5, 4}, Steuerfall::Normal, {satz("19", "-100.40", "-19.08")},
                  "R0")};
        const Voranmeldung v = voranmeldung(belege, {}, *zeitraumAus(u"2026-05"), Versteuerung::Soll);
        QVERIFY2(v.ok(), qPrintable(v.fehler));
        QCOMPARE(v.zeilen.at(0).betrag, g("-101"));
        QCOMPARE(v.zeilen.at(1).betrag, g("-19.19"));
    }

    // Other rates go to Kz 35 with their tax as the documents show it in Kz 36; taxable revenue at
    // 0 % has no line of its own and is shown without Kennzahl.
    void andereSteuersaetze() {
        // 100.99 + 50.00 = 150.99 goes to Kz 35 as 150. Kz 36 takes the documents' tax, 5.55 +
        // 8.00 = 13.55, not a tax computed from the base. The 0 % amount of 12.34 appears as 12 on
        // an unnumbered line. The Kz 35/36 and 0 % lines appear only here, where such rates occur.
        // The total equals Kz 36 because Kz 81 and 86 are zero.
        const std::vector<Ausgangsbeleg> belege = {
            beleg("R1", Belegart::Rechnung, {2026, 6, 1}, Steuerfall::Normal,
                  {satz("5.5", "100.99", "5.55"), satz("16", "50.00", "8.00"), satz("0", "12.34", "0")})};
        const Voranmeldung v = voranmeldung(belege, {}, *zeitraumAus(u"2026-06"), Versteuerung::Soll);
        QVERIFY2(v.ok(), qPrintable(v.fehler));
        using L = Betraege;
        QCOMPARE(betraege(v), (L{{"81", "0"},
                                 {"Steuer zu Kennzahl 81", "0,00"},
                                 {"86", "0"},
                                 {"Steuer zu Kennzahl 86", "0,00"},
                                 {"35", "150"},
                                 {"36", "13,55"},
                                 {"41", "0"},
                                 {"43", "0"},
                                 {"60", "0"},
                                 {"Umsätze zum Steuersatz von", "12"},
                                 {"Umsatzsteuer zusammen, vor Abzug", "13,55"}}));
    }

    void text() {
        const std::vector<Ausgangsbeleg> belege = {
            beleg("R1", Belegart::Rechnung, {2026, 1, 2}, Steuerfall::Normal, {satz("19", "1234.99", "234.65")})};
        const Voranmeldung v = voranmeldung(belege, {}, *zeitraumAus(u"2026-01"), Versteuerung::Soll);
        // The output is a header line followed by semicolon-separated lines, and lines without a
        // Kennzahl start with an empty field. The base of 1234.99 is cut to 1234, and its tax 1234
        // × 19 % = 234.46 replaces the document's 234.65.
        QCOMPARE(voranmeldungText(v),
                 QStringLiteral("Kennzahl;Bezeichnung;Betrag\n"
                                "81;Steuerpflichtige Umsätze zum Steuersatz von 19 %;1234\n"
                                ";Steuer zu Kennzahl 81;234,46\n"
                                "86;Steuerpflichtige Umsätze zum Steuersatz von 7 %;0\n"
                                ";Steuer zu Kennzahl 86;0,00\n"
                                "41;Innergemeinschaftliche Lieferungen (§ 4 Nummer 1 Buchstabe b UStG) an Abnehmer "
                                "mit Umsatzsteuer-Identifikationsnummer;0\n"
                                "43;Weitere steuerfreie Umsätze mit Vorsteuerabzug (zum Beispiel Ausfuhrlieferungen, "
                                "Umsätze nach § 4 Nummer 2 bis 7 UStG);0\n"
                                "60;Steuerpflichtige Umsätze im Sinne des § 13b Absatz 5 UStG, für die der "
                                "Leistungsempfänger die Steuer schuldet;0\n"
                                ";Umsatzsteuer zusammen, vor Abzug der Vorsteuer;234,46\n"));
    }


    // From the Rechnungsbuch of May 2026 (tests/journal/umsatzjournal.h), worked out by hand.
    void ausDemRechnungsbuch_data() {
        // Soll: 1032 × 19 % = 196.08 and 196 × 7 % = 13.72, total 209.80. Ist: 996 × 19 % = 189.24
        // and 179 × 7 % = 12.53, total 201.77. R7's base under Kz 60 falls to 2450 through a
        // reduction of 50.00, and R6's under Kz 43 falls to 784 through 16.00.
        QTest::addColumn<int>("versteuerung");
        QTest::addColumn<Betraege>("erwartet");
        using L = Betraege;
        // Soll: 19 %: R1 1000.00 + R2 500.00 - S3 500.00 - K4 100.00 + R10 100.00 + its new version
        // 50.00 - discount on R1 18.00 = 1032.00; 7 %: 200.00 - 4.00 = 196.00. 41: R5 3000.00;
        // 43: R6 800.00 - 16.00; 60: R7 2500.00 - 50.00. R8 (§ 19) and R9 (April) are not in it.
        QTest::newRow("soll") << int(Versteuerung::Soll)
                              << L{{"81", "1032"},  {"Steuer zu Kennzahl 81", "196,08"},
                                   {"86", "196"},   {"Steuer zu Kennzahl 86", "13,72"},
                                   {"41", "3000"},  {"43", "784"},
                                   {"60", "2450"},  {"Umsatzsteuer zusammen, vor Abzug", "209,80"}};
        // Ist: the money received in May. R1 1259.30 spread over R1's 1190.00 (19 %) and 214.00
        // (7 %): 1067.36 (net 896.94) and 191.94 (net 179.38); R9 (issued in April) 119.00, net
        // 100.00. 19 %: 996.94, 7 %: 179.38. Tax-free and § 13b as under Soll.
        QTest::newRow("ist") << int(Versteuerung::Ist)
                             << L{{"81", "996"},   {"Steuer zu Kennzahl 81", "189,24"},
                                  {"86", "179"},   {"Steuer zu Kennzahl 86", "12,53"},
                                  {"41", "3000"},  {"43", "784"},
                                  {"60", "2450"},  {"Umsatzsteuer zusammen, vor Abzug", "201,77"}};
    }
    void ausDemRechnungsbuch() {
        QFETCH(int, versteuerung);
        QFETCH(Betraege, erwartet);
        // The folder is removed when `ordner` goes out of scope. The journal is written there and
        // read back, so this test also covers the file round trip.
        QTemporaryDir ordner;
        QVERIFY(umsatzjournal::maiSchreiben(ordner.path()));
        const Umsatzdaten d = umsatzAusOrdner(ordner.path());
        QVERIFY2(d.ok(), qPrintable(d.fehler));
        const Voranmeldung v =
            voranmeldung(d.belege, d.zahlungen, *zeitraumAus(u"2026-05"), static_cast<Versteuerung>(versteuerung));
        QVERIFY2(v.ok(), qPrintable(v.fehler));
        QCOMPARE(betraege(v), erwartet);
        // The quarter holds April's invoice R9 as well (Soll) or nothing more (Ist: paid in May).
        const Voranmeldung q =
            voranmeldung(d.belege, d.zahlungen, *zeitraumAus(u"2026-Q2"), static_cast<Versteuerung>(versteuerung));
        QCOMPARE(q.zeilen.at(0).betrag,
                 static_cast<Versteuerung>(versteuerung) == Versteuerung::Soll ? g("1132") : g("996"));
    }

    // Each mode carries its own faulty input, and only the start of the error message is fixed.
    void abgelehnt_data() {
        QTest::addColumn<int>("versteuerung");
        QTest::addColumn<QString>("fehler");
        QTest::newRow("fremdwährung") << int(Versteuerung::Soll) << "Rechnung R1 ist in CHF ausgestellt";
        QTest::newRow("ist ohne beträge des belegs") << int(Versteuerung::Ist) << "Zahlung zu R2 vom 03.01.2026";
    }
    void abgelehnt() {
        QFETCH(int, versteuerung);
        QFETCH(QString, fehler);
        std::vector<Ausgangsbeleg> belege = {
            beleg("R1", Belegart::Rechnung, {2026, 1, 2}, Steuerfall::Normal, {satz("19", "10.00", "1.90")})};
        std::vector<Zahlungseingang> zahlungen;
        // Soll is given a document in a foreign currency. Ist is given a payment for R2, which is
        // not among the documents, with an empty rate breakdown.
        if (static_cast<Versteuerung>(versteuerung) == Versteuerung::Soll)
            belege[0].waehrung = QStringLiteral("CHF");
        else
            zahlungen.push_back(zahlung("R2", {2026, 1, 3}, "10.00", Steuerfall::Normal, {}));
        const Voranmeldung v =
            voranmeldung(belege, zahlungen, *zeitraumAus(u"2026-01"), static_cast<Versteuerung>(versteuerung));
        QVERIFY(!v.ok());
        QVERIFY2(v.fehler.startsWith(fehler), qPrintable(v.fehler));
        // A rejected return carries no lines, only `fehler`.
        QVERIFY(v.zeilen.empty());
    }
};

// The test class is declared in this `.cpp` file with `Q_OBJECT`, so the moc output is included
// here.
QTEST_GUILESS_MAIN(TstUstva)
#include "tst_ustva.moc"
