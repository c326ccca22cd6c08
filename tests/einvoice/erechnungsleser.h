/*
 * Reads an invoice XML back through xmllint and checks it exactly in fractions: schema, no empty
 * leaf elements, at most two decimals on each listed amount, and the sum rules. Syntax holds the
 * XPath pieces for CII or UBL, so lesenUndPruefen runs one check for both. It collects every
 * broken rule as text instead of stopping at the first one. It also returns the lines and per-rate
 * breakdowns as written, so tests can compare them with expected figures.
 */
#pragma once

// Reading a written e-invoice back through xmllint and checking it: the schema, no empty elements,
// two-decimal amounts and every sum rule, exactly on the written texts.

#include "erechnungsfall.h"
#include "xmlwerkzeug.h"

#include <map>

namespace erechnungsleser {

using namespace erechnungsfall;

inline QString schemaPfad(const char* datei) {
    return QStringLiteral(KONTORIX_TESTDATEN "/einvoice/daten/einvoice-schemas/") + QLatin1String(datei);
}

/// Where an invoice syntax keeps the figures the sum rules speak of.
struct Syntax {
    QString name;
    QString schema;
    QString zeile;
    QString menge, preis, basis, betrag, kategorie, satz;
    QString aufschluesselung;
    QString abKategorie, abSatz, abBasis, abSteuer, abGrund;
    QString bt106, bt109, bt110, bt112, bt115;
    QString betraege; ///< every amount element (BT-106 … BT-117, BT-131)
};

// In CII the amount check names the total, basis and calculated amounts, so line prices
// (ChargeAmount) are not held to two decimals.
inline Syntax cii() {
    const QString summe = QStringLiteral("//SpecifiedTradeSettlementHeaderMonetarySummation/");
    return {
        QStringLiteral("CII"),
        schemaPfad("cii-d16b/CrossIndustryInvoice_100pD16B.xsd"),
        QStringLiteral("//IncludedSupplyChainTradeLineItem"),
        QStringLiteral("/SpecifiedLineTradeDelivery/BilledQuantity"),
        QStringLiteral("/SpecifiedLineTradeAgreement/NetPriceProductTradePrice/ChargeAmount"),
        QStringLiteral("/SpecifiedLineTradeAgreement/NetPriceProductTradePrice/BasisQuantity"),
        QStringLiteral(
            "/SpecifiedLineTradeSettlement/SpecifiedTradeSettlementLineMonetarySummation/LineTotalAmount"),
        QStringLiteral("/SpecifiedLineTradeSettlement/ApplicableTradeTax/CategoryCode"),
        QStringLiteral("/SpecifiedLineTradeSettlement/ApplicableTradeTax/RateApplicablePercent"),
        QStringLiteral("//ApplicableHeaderTradeSettlement/ApplicableTradeTax"),
        QStringLiteral("/CategoryCode"),
        QStringLiteral("/RateApplicablePercent"),
        QStringLiteral("/BasisAmount"),
        QStringLiteral("/CalculatedAmount"),
        QStringLiteral("/ExemptionReason"),
        summe + QStringLiteral("LineTotalAmount"),
        summe + QStringLiteral("TaxBasisTotalAmount"),
        summe + QStringLiteral("TaxTotalAmount"),
        summe + QStringLiteral("GrandTotalAmount"),
        summe + QStringLiteral("DuePayableAmount"),
        QStringLiteral("//LineTotalAmount/text() | //TaxBasisTotalAmount/text() | //TaxTotalAmount/text() | "
                       "//GrandTotalAmount/text() | //DuePayableAmount/text() | //CalculatedAmount/text() | "
                       "//BasisAmount/text()")};
}

// In UBL the amount check takes every element carrying currencyID except PriceAmount, so unit
// prices are left out of the two-decimal rule.
inline Syntax ubl() {
    const QString summe = QStringLiteral("/Invoice/LegalMonetaryTotal/");
    return {QStringLiteral("UBL"),
            schemaPfad("ubl-2.1/maindoc/UBL-Invoice-2.1.xsd"),
            QStringLiteral("//InvoiceLine"),
            QStringLiteral("/InvoicedQuantity"),
            QStringLiteral("/Price/PriceAmount"),
            QStringLiteral("/Price/BaseQuantity"),
            QStringLiteral("/LineExtensionAmount"),
            QStringLiteral("/Item/ClassifiedTaxCategory/ID"),
            QStringLiteral("/Item/ClassifiedTaxCategory/Percent"),
            QStringLiteral("/Invoice/TaxTotal/TaxSubtotal"),
            QStringLiteral("/TaxCategory/ID"),
            QStringLiteral("/TaxCategory/Percent"),
            QStringLiteral("/TaxableAmount"),
            QStringLiteral("/TaxAmount"),
            QStringLiteral("/TaxCategory/TaxExemptionReason"),
            summe + QStringLiteral("LineExtensionAmount"),
            summe + QStringLiteral("TaxExclusiveAmount"),
            QStringLiteral("/Invoice/TaxTotal/TaxAmount"),
            summe + QStringLiteral("TaxInclusiveAmount"),
            summe + QStringLiteral("PayableAmount"),
            QStringLiteral("//*[@currencyID and local-name()!='PriceAmount']/text()")};
}

/// The per-line and per-rate figures as written, read back through xmllint.
struct Rueckgelesen {
    QStringList zeilen;          ///< "quantity*price[/base]=amount CategoryRate"
    QStringList saetze;          ///< "rate:basis/tax"
    QString zahlbar;             ///< BT-115
    QStringList verstoesse;      ///< broken rules
    QStringList steuerAbstaende; ///< per breakdown: tax − round(basis × rate / 100)
};

/// Reads an invoice file back and checks every sum rule exactly on the written texts.
inline Rueckgelesen lesenUndPruefen(const QString& datei, const Syntax& s) {
    Rueckgelesen g;
    // Each violation is stored as "rule: what", and every later check still runs.
    auto verstoss = [&](const QString& regel, const QString& was) {
        g.verstoesse << regel + QStringLiteral(": ") + was;
    };
    const QString schema = schemaFehler(datei, s.schema);
    if (!schema.isEmpty()) verstoss(QStringLiteral("Schema"), schema);
    // Counts leaf elements whose text is blank. The count comes back as the text "0" when there
    // are none.
    const QString leer = xpathText(datei, QStringLiteral("count(//*[not(*) and normalize-space()=''])"));
    if (leer != QStringLiteral("0")) verstoss(QStringLiteral("leere Elemente"), leer);
    // Allows an optional minus, integer digits and at most two decimals after a dot: "20" and
    // "20.5" pass, while "20.000" and "20,00" fail.
    static const QRegularExpression zweiStellen(QStringLiteral("^-?\\d+(\\.\\d{1,2})?$"));
    for (const QString& b : xpath(datei, s.betraege))
        if (!zweiStellen.match(b).hasMatch()) verstoss(QStringLiteral("zwei Dezimalen"), b);

    // Lines: quantity × price ÷ base quantity = line amount; prices are never negative.
    const int zeilen = xpathText(datei, QStringLiteral("count(") + s.zeile + QLatin1Char(')')).toInt();
    Bruch summeZeilen;
    std::map<QString, Bruch> proKategorie; // "S19" → sum of line amounts
    for (int i = 1; i <= zeilen; ++i) {
        // The parentheses in "(path)[i]" make the 1-based index count over all matches in document
        // order, not per parent element.
        const QStringList f = xpathFelder(datei, QStringLiteral("(%1)[%2]").arg(s.zeile).arg(i),
                                          {s.menge, s.preis, s.basis, s.betrag, s.kategorie, s.satz});
        const QString& menge = f[0];
        const QString& preis = f[1];
        const QString& basis = f[2];
        const QString& betrag = f[3];
        // The key joins the category code to the rate text exactly as written, for example "S" and
        // "19.00" give "S19.00". Breakdowns are matched by the same texts, so "19" and "19.00" are
        // different keys.
        const QString kat = f[4] + f[5];
        g.zeilen << QStringLiteral("%1*%2%3=%4 %5")
                        .arg(menge, preis, basis.isEmpty() ? QString() : QLatin1Char('/') + basis, betrag,
                             kat);
        const Bruch b = bruch(betrag);
        // Exact, with no rounding allowance: 2 × 10.00 = 20.00 passes, but 3 × 3.333 = 9.999
        // against 10.00 fails. A missing base quantity counts as 1. An unparsable figure is not ok
        // and never compares equal, so it is reported too.
        const Bruch rechnung = bruch(menge) * bruch(preis) / (basis.isEmpty() ? Bruch{1} : bruch(basis));
        if (!(rechnung == b)) verstoss(QStringLiteral("Menge × Preis"), g.zeilen.back());
        // An empty or unparsable price is also reported under BR-27, because its Bruch is not ok.
        if (bruch(preis).negativ() || !bruch(preis).ok) verstoss(QStringLiteral("BR-27"), preis);
        summeZeilen = summeZeilen + b;
        proKategorie[kat] = proKategorie[kat] + b;
    }

    // Breakdowns: one per category and rate, taxable = its lines, tax against taxable × rate.
    const int gruppen =
        xpathText(datei, QStringLiteral("count(") + s.aufschluesselung + QLatin1Char(')')).toInt();
    Bruch summeSteuer;
    QStringList gesehen;
    for (int i = 1; i <= gruppen; ++i) {
        const QStringList f = xpathFelder(datei, QStringLiteral("(%1)[%2]").arg(s.aufschluesselung).arg(i),
                                          {s.abKategorie, s.abSatz, s.abBasis, s.abSteuer, s.abGrund});
        const QString& kat = f[0];
        const QString& satz = f[1];
        const QString& basis = f[2];
        const QString& steuer = f[3];
        // A repeated category and rate pair counts as a second breakdown for one group.
        if (gesehen.contains(kat + satz)) verstoss(QStringLiteral("BR-CO-18"), kat + satz);
        gesehen << kat + satz;
        g.saetze << satz + QLatin1Char(':') + basis + QLatin1Char('/') + steuer;
        // operator[] inserts zero for a pair that no line has, so such a breakdown fails the rule
        // unless its basis is zero. The inserted key also counts in the size check below. The rule
        // name follows the category, for example BR-S-08.
        if (!(proKategorie[kat + satz] == bruch(basis)))
            verstoss(QStringLiteral("BR-") + kat + QStringLiteral("-08"), basis);
        // The tax difference is recorded, not judged. Basis 20.00 at 19 gives 3.80, so a written
        // 3.80 yields "0.00" and a written 3.81 yields "0.01".
        const Bruch rechnerisch = gerundet(bruch(basis) * bruch(satz) / Bruch{100}, 2);
        g.steuerAbstaende << text(bruch(steuer) - rechnerisch, 2, QLatin1Char('.'));
        if (kat == QStringLiteral("E") && f[4].isEmpty())
            verstoss(QStringLiteral("BR-E-10"), QStringLiteral("kein Befreiungsgrund"));
        // Category S must have a nonzero rate and any other category a zero rate. A mismatch in
        // either direction is reported.
        if ((kat == QStringLiteral("S")) != !(bruch(satz) == Bruch{}))
            verstoss(QStringLiteral("Kategorie"), kat + satz);
        summeSteuer = summeSteuer + bruch(steuer);
    }
    // The number of distinct pairs seen in lines, plus any inserted above, must equal the number
    // of breakdowns.
    if (int(proKategorie.size()) != gruppen) verstoss(QStringLiteral("BR-CO-18"), QStringLiteral("Gruppen"));

    // An empty base makes the totals paths read as they stand.
    const QStringList summen = xpathFelder(datei, QString(), {s.bt106, s.bt109, s.bt110, s.bt112, s.bt115});
    const Bruch bt106 = bruch(summen[0]);
    const Bruch bt109 = bruch(summen[1]);
    const Bruch bt110 = bruch(summen[2]);
    const Bruch bt112 = bruch(summen[3]);
    g.zahlbar = summen[4];
    if (!(summeZeilen == bt106)) verstoss(QStringLiteral("BR-CO-10"), text(summeZeilen, 2));
    // Compares the tax-exclusive total directly with the line total, so any document allowance or
    // charge makes this fail.
    if (!(bt109 == bt106)) verstoss(QStringLiteral("BR-CO-13"), text(bt109, 2));
    if (!(bt110 == summeSteuer)) verstoss(QStringLiteral("BR-CO-14"), text(bt110, 2));
    if (!(bt112 == bt109 + bt110)) verstoss(QStringLiteral("BR-CO-15"), text(bt112, 2));
    // The payable amount must equal the grand total, so a prepaid amount or rounding amount other
    // than zero is reported.
    if (!(bruch(g.zahlbar) == bt112)) verstoss(QStringLiteral("BR-CO-16"), g.zahlbar);
    return g;
}

} // namespace erechnungsleser
