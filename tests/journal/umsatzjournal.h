/*
 * Builds one month of journal events in memory and writes them as the CSV file the tests read.
 * beleg fills an Ausstellung from text amounts, ausgabe turns it into an issue event and can link
 * it to an earlier document, vermerk marks an invoice as cancelled or corrected by a newer one,
 * and zahlung records a payment with an optional per-rate discount. mai() lists the events in a
 * fixed order and then appends the reissue, the taken-back payment and the reminder. maiSchreiben
 * serialises that list with journalBytes into a year folder.
 */
#pragma once

// May 2026 of a small business as its Rechnungsbuch holds it, for the tests of the DATEV export and
// of the VAT return figures: two rates, a cancellation, a correction, a changed invoice issued again,
// every tax case, payments with and without discount, a payment taken back, a reminder, and a
// payment in May on an invoice of April.

#include "journal/journalhilfen.h"

#include <QDir>
#include <QFile>

namespace umsatzjournal {

using namespace journalhilfen;

inline Ausstellung beleg(const char* nummer, Rechnungsart art, QDate datum, Steuerfall fall, const char* kunde,
                         std::vector<Satzbetrag> saetze, const char* netto, const char* steuer) {
    Ausstellung a;
    a.nummer = QString::fromLatin1(nummer);
    a.art = art;
    a.datum = datum;
    a.steuerfall = fall;
    a.kundennummer = QString::fromLatin1(kunde);
    // The display name is built from the customer number, so customer 17 appears as "Kunde 17".
    a.kunde = QStringLiteral("Kunde ") + a.kundennummer;
    a.netto = g(netto);
    a.steuer = g(steuer);
    // Gross is derived rather than passed in, e.g. R1: 1200.00 + 204.00 = 1404.00. Net and tax are
    // taken as given and are not summed from saetze, so each caller keeps them equal to the rate
    // parts (R1: 200.00 + 1000.00 net, 14.00 + 190.00 tax).
    a.brutto = a.netto + a.steuer;
    a.saetze = std::move(saetze);
    return a;
}

inline Ereignis ausgabe(Ausstellung a, const char* bezug = nullptr, QDate bezugsdatum = {}) {
    // The link is set only when a referenced number is given, and its year is always 2026.
    if (bezug) a.bezug = Belegbezug{QString::fromLatin1(bezug), bezugsdatum, 2026};
    Ereignis e = ausgabeEreignis(a);
    e.zeitpunkt = zeit();
    return e;
}

inline Ereignis vermerk(Ereignisart art, const char* nummer, QDate datum, const char* neu) {
    Ereignis e;
    e.zeitpunkt = zeit();
    e.art = art;
    e.nummer = QString::fromLatin1(nummer);
    e.belegart = Rechnungsart::Rechnung;
    e.datum = datum;
    // The reference points forward to the newer document (S3 for R2, K4 for R1) and carries the
    // event's own date.
    e.bezug = Belegbezug{QString::fromLatin1(neu), datum, 2026};
    return e;
}

inline Ereignis zahlung(const char* nummer, QDate datum, const char* betrag, std::vector<Satzbetrag> skonto = {}) {
    Ereignis e;
    e.zeitpunkt = zeit();
    e.art = Ereignisart::Zahlung;
    e.nummer = QString::fromLatin1(nummer);
    e.belegart = Rechnungsart::Rechnung;
    e.datum = datum;
    e.betrag = g(betrag);
    e.waehrung = QStringLiteral("EUR");
    e.skonto = std::move(skonto);
    return e;
}

inline std::vector<Ereignis> mai() {
    using R = Rechnungsart;
    using F = Steuerfall;
    // The payments follow from the documents. R1 is 1404.00, less K4's 119.00, giving 1285.00;
    // less the discount 4.00 + 0.28 + 18.00 + 3.42 = 25.70, that leaves 1259.30. R6 is 800.00 −
    // 16.00 = 784.00 and R7 is 2500.00 − 50.00 = 2450.00, both without tax. R5 receives only
    // 1000.00 of its 3000.00.
    std::vector<Ereignis> e = {
        ausgabe(beleg("R9", R::Rechnung, {2026, 4, 28}, F::Normal, "17", {satz("19", "100.00", "19.00")}, "100.00",
                      "19.00")),
        ausgabe(beleg("R1", R::Rechnung, {2026, 5, 4}, F::Normal, "17",
                      {satz("7", "200.00", "14.00"), satz("19", "1000.00", "190.00")}, "1200.00", "204.00")),
        ausgabe(beleg("R2", R::Rechnung, {2026, 5, 5}, F::Normal, "18", {satz("19", "500.00", "95.00")}, "500.00",
                      "95.00")),
        ausgabe(beleg("S3", R::Stornorechnung, {2026, 5, 10}, F::Normal, "18", {satz("19", "-500.00", "-95.00")},
                      "-500.00", "-95.00"),
                "R2", {2026, 5, 5}),
        vermerk(Ereignisart::Storniert, "R2", {2026, 5, 10}, "S3"),
        ausgabe(beleg("K4", R::Rechnungskorrektur, {2026, 5, 12}, F::Normal, "17", {satz("19", "-100.00", "-19.00")},
                      "-100.00", "-19.00"),
                "R1", {2026, 5, 4}),
        vermerk(Ereignisart::Korrigiert, "R1", {2026, 5, 12}, "K4"),
        ausgabe(beleg("R5", R::Rechnung, {2026, 5, 6}, F::Innergemeinschaftlich, "23", {satz("0", "3000.00", "0")},
                      "3000.00", "0")),
        ausgabe(beleg("R6", R::Rechnung, {2026, 5, 7}, F::Ausfuhr, "24", {satz("0", "800.00", "0")}, "800.00", "0")),
        ausgabe(beleg("R7", R::Rechnung, {2026, 5, 8}, F::Steuerschuldnerschaft, "25", {satz("0", "2500.00", "0")},
                      "2500.00", "0")),
        // A Kleinunternehmer invoice carries no rate at all.
        ausgabe(beleg("R8", R::Rechnung, {2026, 5, 9}, F::Kleinunternehmer, "26", {}, "300.00", "0")),
        ausgabe(beleg("R10", R::Rechnung, {2026, 5, 13}, F::Normal, "19", {satz("19", "100.00", "19.00")}, "100.00",
                      "19.00")),
        zahlung("R1", {2026, 5, 20}, "1259.30", {satz("7", "4.00", "0.28"), satz("19", "18.00", "3.42")}),
        zahlung("R5", {2026, 5, 21}, "1000.00"),
        zahlung("R6", {2026, 5, 23}, "784.00", {satz("0", "16.00", "0")}),
        zahlung("R8", {2026, 5, 24}, "300.00"),
        zahlung("R7", {2026, 5, 25}, "2450.00", {satz("0", "50.00", "0")}),
        zahlung("R9", {2026, 5, 2}, "119.00"),
    };
    // R10 changed and issued again (issued invoices not locked): 150.00 net at 19 %.
    Ereignis neu = ausgabe(
        beleg("R10", R::Rechnung, {2026, 5, 14}, F::Normal, "19", {satz("19", "150.00", "28.50")}, "150.00", "28.50"));
    // ausgabe sets the kind that ausgabeEreignis produces. It is overwritten so that the second
    // R10 counts as a reissue, and it is appended after the list so that it follows the first R10.
    neu.art = Ereignisart::ErneutAusgestellt;
    e.push_back(neu);
    // The payment on R5 (line 14) taken back.
    Ereignis zurueck = zahlung("R5", {2026, 5, 22}, "1000.00");
    zurueck.art = Ereignisart::ZahlungStorniert;
    // The reference names the 14th entry of the list above, counted from one, which is the R5
    // payment. It has no date and year 0 because no invoice number is given.
    zurueck.bezug = Belegbezug{QStringLiteral("14"), {}, 0};
    e.push_back(zurueck);
    // A first-level reminder with a 5.00 fee and no interest, on R2, which S3 has already
    // cancelled.
    Ereignis mahnung;
    mahnung.zeitpunkt = zeit();
    mahnung.art = Ereignisart::Mahnung;
    mahnung.nummer = QStringLiteral("R2");
    mahnung.belegart = Rechnungsart::Rechnung;
    mahnung.datum = QDate(2026, 5, 30);
    mahnung.mahnstufe = 1;
    mahnung.gebuehr = g("5.00");
    mahnung.zinsen = g("0.00");
    mahnung.waehrung = QStringLiteral("EUR");
    e.push_back(mahnung);
    return e;
}

/// Writes the journal of May below `ordner` ("<ordner>/2026/Rechnungsbuch.csv").
inline bool maiSchreiben(const QString& ordner) {
    // mkpath creates the year folder below ordner and also succeeds when the folder already
    // exists; without that folder the open below fails.
    if (!QDir(ordner).mkpath(QStringLiteral("2026"))) return false;
    QFile f(ordner + QStringLiteral("/2026/Rechnungsbuch.csv"));
    const QByteArray bytes = journalBytes(mai());
    // A failed open stops the && chain, and a short write also returns false.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace umsatzjournal
