// The readers against the writers: every kind of invoice Kontorix writes, in CII, UBL and as a
// ZUGFeRD PDF, read back into the same model; hand-written invoices with what Kontorix never writes
// (allowances and charges, credit notes, several payment terms, attachments, other units,
// periods, direct debit) read into the expected figures, written again in both syntaxes (valid by
// the schemas) and read back unchanged.
#include "einvoice/abbildung.h"
#include "einvoice/cii.h"
#include "einvoice/codes.h"
#include "einvoice/leser.h"
#include "einvoice/pruefung.h"
#include "einvoice/ubl.h"
#include "einvoice/zugferd.h"
#include "erechnungsfall.h"
#include "erechnungsleser.h"
#include "modelltext.h"
#include "printing/pdfausgabe.h"
#include "testdateien.h"

#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace erechnungsfall;

// Registering the vector type lets a QTest data column hold a whole list of line inputs, which
// QFETCH in kontorixRechnungen then takes out again.
Q_DECLARE_METATYPE(std::vector<erechnungsfall::Eingabe>)

namespace {

using Verkaeuferwahl = std::function<void(Firmendaten&)>;

// Builds a one-page PDF whose only visible text is "Rechnung", then embeds the CII of r, written
// with the EN16931 profile, through zugferdErzeugen and returns the resulting PDF bytes. Because
// of that profile, the ZUGFeRD row in kontorixRechnungen expects an adjusted model rather than r
// itself.
QByteArray zugferd(const ERechnung& r) {
    // The page content does not matter to the round trip. Only the embedded XML is read back.
    const QByteArray a1 = pdfErzeugen(
        [](Seite& s) {
            s.setSchrift({QStringLiteral("Courier New"), 10.0});
            s.zeile(QStringLiteral("Rechnung"));
            s.dokumentEnde();
        },
        QStringLiteral("Rechnung"), QStringLiteral("Kontorix"));
    const ZugferdPdf z = zugferdErzeugen(a1, ciiSchreiben(r, CiiProfil::EN16931));
    return z.pdf;
}

// KONTORIX_TESTDATEN must expand to a string literal so that it joins the literal path. For
// example, fixture("gutschrift-ubl.xml") yields that prefix followed by
// "/einvoice/daten/gutschrift-ubl.xml".
QString fixture(const char* name) {
    return QStringLiteral(KONTORIX_TESTDATEN "/einvoice/daten/") + QLatin1String(name);
}

/// The findings of level Fehler or Warnung as "<Regel>: <Text>".
QStringList ernsteBefunde(const ERechnung& r) {
    // Findings at level Hinweis are dropped, so callers can compare against an empty list. Any
    // Fehler or Warnung then fails the comparison and shows its rule and text.
    QStringList aus;
    for (const Befund& b : regelnPruefen(r))
        if (b.stufe != Stufe::Hinweis) aus << befundZeile(b);
    return aus;
}

} // namespace

// Registered so that a seller-modifying function can travel through a QTest data column.
Q_DECLARE_METATYPE(Verkaeuferwahl)

class TstRundreise : public QObject {
    Q_OBJECT

private slots:
    // QTest runs each test slot once for every row that the matching _data slot adds.
    void kontorixRechnungen_data();
    void kontorixRechnungen();
    void handgeschrieben_data();
    void handgeschrieben();
};

// Each row holds the line inputs, given as German decimal strings for text, quantity, price and
// rate; whether prices are net; the currency; and a function that adjusts the seller. A line with
// empty quantity, price and rate, such as "inklusive Anfahrt", is a text-only line.
void TstRundreise::kontorixRechnungen_data() {
    QTest::addColumn<std::vector<Eingabe>>("eingaben");
    QTest::addColumn<bool>("netto");
    QTest::addColumn<QString>("waehrung");
    QTest::addColumn<Verkaeuferwahl>("wahl");
    const Verkaeuferwahl normal = [](Firmendaten&) {};
    QTest::newRow("brutto, ein Satz")
        << std::vector<Eingabe>{{"Beratung", "2,00", "10,00", "19,00"}} << false << "EUR" << normal;
    QTest::newRow("brutto, zwei Sätze, Textzeile")
        << std::vector<Eingabe>{{"Montage Einbauschrank", "6,00", "65,00", "19,00"},
                                {"inklusive Anfahrt", "", "", ""},
                                {"Fachbuch", "2,00", "24,50", "7,00"}}
        << false << "EUR" << normal;
    QTest::newRow("netto, negativer Preis, Nullsatz")
        << std::vector<Eingabe>{{"Leistung", "2,50", "40,00", "19,00"},
                                {"Gutschrift", "1,00", "-15,00", "19,00"},
                                {"Photovoltaik", "1,00", "500,00", "0,00"}}
        << true << "EUR" << normal;
    QTest::newRow("netto, Basismenge und fünf Dezimalen")
        << std::vector<Eingabe>{{"Kabel", "1,50", "3,33", "19,00"}, {"Draht", "1,28", "0,78", "19,00"}}
        << true << "EUR" << normal;
    QTest::newRow("CHF") << std::vector<Eingabe>{{"Beratung", "8,00", "120,00", "19,00"}} << true << "CHF"
                         << normal;
    // The empty rate goes with a seller that has regelung set and no VAT id, so only the tax
    // number identifies the seller.
    QTest::newRow("Regelung (§ 19), nur Steuernummer")
        << std::vector<Eingabe>{{"Gartenpflege", "3,00", "25,00", ""}} << false << "EUR"
        << Verkaeuferwahl([](Firmendaten& f) {
               f.regelung = true;
               f.ustid.clear();
           });
    QTest::newRow("Leistungszeitraum")
        << std::vector<Eingabe>{{"Wartung", "1,00", "99,00", "19,00"}} << false << "EUR"
        << Verkaeuferwahl([](Firmendaten& f) {
               f.leistungsdatumDrucken = true;
               f.leistungsdatum = QStringLiteral("Leistungszeitraum 01.11.2025 bis 30.11.2025");
           });
    // The generated lines cycle the quantity through 1,25 to 7,25 and set the price to i*3
    // followed by ",99". For example, i=5 gives quantity "6,25", price "15,99" and rate 19,00.
    // Every i divisible by 3 uses 7,00 instead.
    std::vector<Eingabe> viele;
    for (int i = 0; i < 60; ++i)
        viele.push_back({QStringLiteral("Position %1").arg(i), QStringLiteral("%1,25").arg(i % 7 + 1),
                         QStringLiteral("%1,99").arg(i * 3), i % 3 == 0 ? "7,00" : "19,00"});
    QTest::newRow("60 Positionen brutto") << viele << false << "EUR" << normal;
}

// Builds the document from the row, turns it into an e-invoice, and requires the payable amount to
// equal the document total with no serious findings. It then writes CII, UBL and ZUGFeRD and
// requires each to read back into the expected model.
void TstRundreise::kontorixRechnungen() {
    QFETCH(std::vector<Eingabe>, eingaben);
    QFETCH(bool, netto);
    QFETCH(QString, waehrung);
    QFETCH(Verkaeuferwahl, wahl);
    Firmendaten f = verkaeufer();
    // The row's adjustment is applied to a copy of the default seller before the invoice is built,
    // so rows do not affect one another.
    wahl(f);
    const Beleg b = beleg(eingaben, netto, waehrung);
    ERechnungsPruefung p;
    // An empty result means creation failed. In that case p carries the message that QVERIFY2
    // prints.
    const std::optional<ERechnung> r = erechnungErstellen(b, f, kaeufer(), &p);
    QVERIFY2(r, qPrintable(p.meldung()));
    QCOMPARE(*r->summen.zahlbar, b.summen.betrag);
    QCOMPARE(ernsteBefunde(*r), QStringList());

    ERechnung en = *r; // the ZUGFeRD PDF carries the EN 16931 profile without business process
    en.spezifikation = erechnung::SpezifikationEN16931;
    en.geschaeftsprozess.clear();
    // Each form pairs the written bytes with the model the reader must return. CII and UBL must
    // give back r unchanged, while the PDF must give back en.
    const std::pair<const char*, std::pair<QByteArray, const ERechnung*>> formen[] = {
        {"CII", {ciiSchreiben(*r), &*r}},
        {"UBL", {ublSchreiben(*r), &*r}},
        {"ZUGFeRD", {zugferd(*r), &en}},
    };
    for (const auto& [name, daten] : formen) {
        const auto& [bytes, erwartet] = daten;
        const ERechnungGelesen g = erechnungLesen(bytes);
        QVERIFY2(g.rechnung, qPrintable(QLatin1String(name) + QStringLiteral(": ") + g.fehler));
        // The textual difference is checked first so that a failure names the differing fields.
        // The equality operator is then required as well.
        const QString unterschied = modelltext::unterschied(*g.rechnung, *erwartet);
        QVERIFY2(unterschied.isEmpty(), qPrintable(QLatin1String(name) + QStringLiteral(" ") + unterschied));
        QVERIFY(*g.rechnung == *erwartet);
        // The reported syntax must match the form: "UBL Invoice" for UBL, "UN/CEFACT CII" for CII,
        // and the PDF label for anything else, which here is only the ZUGFeRD entry.
        QCOMPARE(g.syntax, QString::fromLatin1(name) == QStringLiteral("UBL") ? QStringLiteral("UBL Invoice")
                           : QString::fromLatin1(name) == QStringLiteral("CII")
                               ? QStringLiteral("UN/CEFACT CII")
                               : QStringLiteral("UN/CEFACT CII in PDF (factur-x.xml)"));
    }
}

// Each row names a hand-written fixture, the syntax label the reader must report, and lines that
// must appear in the model's text, with pipe-separated fields and four-decimal amounts.
void TstRundreise::handgeschrieben_data() {
    QTest::addColumn<QString>("datei");
    QTest::addColumn<QString>("syntax");
    QTest::addColumn<QStringList>("erwartet"); ///< lines the model's text must contain

    // The summen figures add up: 889.15 − 20.00 + 35.00 = 904.15, which the two steuer lines split
    // into 874.25 and 29.90. Their taxes, 166.11 + 2.09, give 168.20, so the total is 1072.35, and
    // after subtracting 100.00 the amount due is 972.35.
    QTest::newRow("CII mit Ab- und Zuschlägen")
        << fixture("abschlaege-zuschlaege-cii.xml") << "UN/CEFACT CII"
        << QStringList{
               "art=380",
               "faellig=2025-12-20",
               "bedingungen=Zahlbar innerhalb von 30 Tagen ohne Abzug.\n#SKONTO#TAGE=10#PROZENT=2.00#\n",
               "bemerkung=AAI|Vielen Dank für Ihren Auftrag.",
               "refs=P-Sanierung-7|RV-2024-09|B-2025-117|||||||",
               "verkaeufer.kennung=LF-4711|",
               "verkaeufer.registrierung=HRB 4711|",
               "verkaeufer.handelsname=Fliesen Muster",
               "kaeufer.adresse=04011000-12345-03|0204",
               "empfaenger=Muster Factoring AG||||",
               "lieferung=Schule am Berg|||-|Bergstraße 12|||85221|Dachau||DE",
               "zeitraum=2025-11-03|2025-11-14",
               "konto=DE02120300000000202051|Muster Factoring AG|BYLADEM1001",
               "dokument Abschlag|20.0000|-|-|S|19.0000|Treuerabatt|95",
               "dokument Zuschlag|35.0000|-|-|S|19.0000|Entsorgung Altfliesen|AAE",
               "summen=889.1500|20.0000|35.0000|904.1500|168.2000|-|1072.3500|100.0000|-|972.3500",
               "steuer=S|19.0000|874.2500|166.1100||",
               "steuer=S|7.0000|29.9000|2.0900||",
               "anhang=Aufmass-1|Aufmaß Bad "
               "Obergeschoss||UmF1bTtGbMOkY2hlCkJhZDsxMiw1Cg==|text/csv|aufmass.csv",
               "anhang=Lieferschein-88|Lieferschein im Netz|https://fliesen-muster.example/belege/88|||",
               "position 1 Bad im Obergeschoss|||12.5|MTK|461.2500|10||2025-11-03|2025-11-07",
               "position 1 Abschlag|23.7500|475.0000|5.0000||-|Mengenrabatt|95",
               "position 1 Zuschlag|10.0000|-|-||-|Zuschnitt|ABK",
               "position 2 |||75|KGM|60.0000|||-|-",
               "position 2 20|2|22|25|KGM|S|19.0000",
               "position 2 Fliesenkleber flexibel||||4012345000016|0160|AT",
               "position 2 klasse=350610|HS",
               "position 2 eigenschaft=Gebinde|25 kg Sack",
               "position 3 |||6.5|HUR|338.0000|||-|-",
               "position 4 |||2|H87|29.9000|||-|-",
           };
    // Here 418.10 plus the 15.00 charge gives 433.10, and adding 81.12 tax gives 514.22, with
    // nothing deducted from the amount due.
    QTest::newRow("UBL-Gutschrift")
        << fixture("gutschrift-ubl.xml") << "UBL CreditNote"
        << QStringList{
               "art=381",
               "faellig=2025-12-16",
               "vorrechnung=R-2025-0999|2025-11-15",
               "bedingungen=Der Betrag wird innerhalb von 14 Tagen überwiesen.\nBitte prüfen Sie die "
               "Rücknahmemengen.",
               "zahlung=30|Überweisung|||||",
               "konto=DE89370400440532013000|Schreinerei Korn|",
               "kaeufer.ustid=DE444555666",
               "dokument Zuschlag|15.0000|-|-|S|19.0000|Bearbeitungsgebühr|ABL",
               "summen=418.1000|-|15.0000|433.1000|81.1200|-|514.2200|-|-|514.2200",
               "anhang=RP-31|Rücknahmeprotokoll||JVBERi0xLjQKJSBSdWVja25haG1lcHJvdG9rb2xsCiUlRU9GCg==|"
               "application/pdf|"
               "ruecknahmeprotokoll.pdf",
               "position 1 |||8.5|MTK|321.3000|||2025-11-10|2025-11-14",
               "position 1 Abschlag|35.7000|357.0000|10.0000||-|Rücknahmeabschlag|95",
               "position 2 |||12|MTR|42.0000|||-|-",
               "position 3 |||2.5|LTR|45.0000|||-|-",
           };
    // The two line amounts, 175.00 and 450.00, make up the 625.00 tax base, which carries a 0%
    // rate and an exemption reason, so no tax is due.
    QTest::newRow("CII-Korrektur mit Lastschrift und Reverse Charge")
        << fixture("lastschrift-korrektur-cii.xml") << "UN/CEFACT CII"
        << QStringList{
               "art=384",
               "steuerdatum=-|35",
               "vorrechnung=GB-2025-0042|2025-11-03",
               "zahlung=59||||MANDAT-2023-17|DE98ZZZ09999999999|DE75512108001245126199",
               "steuer=AE|0.0000|625.0000|0.0000|Steuerschuldnerschaft des Leistungsempfängers|VATEX-EU-AE",
               "position 1 |||14|DAY|175.0000|||-|-",
               "position 2 |||1|LS|450.0000|||-|-",
           };
}

// Reads the fixture, checks the reported syntax, requires no Fehler or Warnung findings and the
// verdict "Formal in Ordnung", and looks for each expected line in the model's text. It then
// writes the model out again and reads it back.
void TstRundreise::handgeschrieben() {
    QFETCH(QString, datei);
    QFETCH(QString, syntax);
    QFETCH(QStringList, erwartet);
    const ERechnungGelesen g = erechnungsdateiLesen(datei);
    QVERIFY2(g.rechnung, qPrintable(g.fehler));
    QCOMPARE(g.syntax, syntax);
    const ERechnung& r = *g.rechnung;
    QCOMPARE(ernsteBefunde(r), QStringList());
    QCOMPARE(urteil(regelnPruefen(r)), QStringLiteral("Formal in Ordnung"));
    // An entry passes if it is a whole line of the text or occurs anywhere in it. The second test
    // is what lets multi-line entries such as bedingungen pass.
    const QStringList zeilen = modelltext::text(r).split(QLatin1Char('\n'));
    // Payment terms may span lines; they are compared on the joined text.
    const QString ganz = modelltext::text(r);
    for (const QString& e : erwartet)
        QVERIFY2(zeilen.contains(e) || ganz.contains(e), qPrintable(e + QStringLiteral("\n---\n") + ganz));

    // Written in both syntaxes, valid by the schemas, and read again: the same model.
    XMLLINT_NOETIG();
    QTemporaryDir dir;
    // Document types that istGutschriftArt accepts are validated against the CreditNote schema and
    // all others against the Invoice schema. CII always uses the reader's own schema.
    const QString ublSchema = erechnungsleser::schemaPfad(istGutschriftArt(r.art) ? "ubl-2.1/maindoc/UBL-CreditNote-2.1.xsd"
                                                                                   : "ubl-2.1/maindoc/UBL-Invoice-2.1.xsd");
    // Both passes write to the same file name in the temporary directory, so the UBL pass
    // overwrites the CII file. An empty schemaFehler result means the file is valid. The read-back
    // is compared with r only through the textual difference.
    for (const auto& [neu, schema] : {std::pair{ciiSchreiben(r), erechnungsleser::cii().schema}, std::pair{ublSchreiben(r), ublSchema}}) {
        const QString pfad = dir.filePath(QStringLiteral("neu.xml"));
        QVERIFY(testdateien::schreiben(pfad, neu));
        QCOMPARE(schemaFehler(pfad, schema), QString());
        const ERechnungGelesen wieder = erechnungLesen(neu);
        QVERIFY2(wieder.rechnung, qPrintable(wieder.fehler));
        const QString unterschied = modelltext::unterschied(*wieder.rechnung, r);
        QVERIFY2(unterschied.isEmpty(), qPrintable(unterschied));
    }
}

// QTEST_MAIN supplies main and runs every private slot. The moc include is needed because a
// Q_OBJECT class is declared inside this .cpp file.
QTEST_MAIN(TstRundreise)
#include "tst_rundreise.moc"
