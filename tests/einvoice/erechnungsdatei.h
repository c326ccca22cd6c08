#pragma once

// A saved two-rate invoice with the settings and Kunden.ini an e-invoice needs, and the checks of a
// written e-invoice with independent readers: xmllint (schema and every sum rule), pdfdetach, pdfinfo,
// qpdf and pdffonts, and the amounts against the printed invoice.

#include "documents/belegdatei.h"
#include "erechnungsleser.h"
#include "pdfwerkzeuge.h"
#include "printing/druckdatei.h"
#include "printing/seite.h"

#include <QDir>
#include <QtTest>

namespace erechnungsdatei {

using namespace erechnungsleser;
namespace pw = pdfwerkzeuge;

// The settings as the settings dialog writes them, with the seller's e-invoice data.
inline QByteArray einstellungen(bool netto) {
    return QByteArray("[Einstellungen]\r\nIBAN=DE02120300000000202051\r\nBIC=BYLADEM1001\r\n"
                      "INHABER=Malerei Muster\r\nUSTID=DE123456789\r\nUSTID_sichtbar=1\r\n"
                      "Zahlungsziel=Zahlbar innerhalb von 14 Tagen ohne Abzug.\r\nNetto=") +
           (netto ? "1" : "0") +
           "\r\n[Briefkopf]\r\nFirmenname=Malerei Muster\r\nAnschrift=Hauptstr. 5, 12345 Musterstadt\r\n"
           "[ERechnung]\r\nStrasse=Hauptstr. 5\r\nPLZ=12345\r\nOrt=Musterstadt\r\nLand=DE\r\n"
           "Kontakt=Max Muster\r\nTelefon=+49 30 1234567\r\nEMail=rechnung@malerei-muster.example\r\n"
           "Zahlungsfrist=14\r\n";
}

// Two rates; one text line. Saved in gross mode the prices include the tax, in net mode not; the
// program works the figures out anew either way.
inline const QByteArray Dokument = ";4711;29,99;B\xe4"
                                   "ckerei Korn;Frau Korn;Markt 1;12345 Musterstadt;K-1;16.12.2026;\r\n"
                                   ";1;Farbe;2,00;10,00;19,00;3,193;20,00;EUR\r\n"
                                   ";;Anfahrt am 15.12.;;;;;;\r\n"
                                   ";2;Kaffee;1,00;9,99;7,00;0,654;9,99;EUR\r\n";

inline const QByteArray KundenIni =
    "[K-1]\r\nReferenz=04011000-12345-03\r\nEMail=einkauf@baeckerei-korn.example\r\n";

/// The totals block as printed from the same file and settings, blanks folded.
inline QStringList gedruckteSummen(const QString& dokument, const QString& ini, const QString& programm,
                                   bool netto) {
    const Dateibeleg b = belegAusDatei(dokument, {netto, Gebietsschema::deutschland()});
    if (!b.beleg) return {};
    Aufzeichnung a;
    rechnungSetzen(a, druckdatenAusDateien(ini, programm, *b.beleg));
    QStringList zeilen;
    for (const Eintrag& e : a.eintraege())
        zeilen << e.text.simplified();
    return zeilen;
}

inline QString deutsch(QString betrag) {
    return betrag.replace(QLatin1Char('.'), QLatin1Char(','));
}

/// Checks the e-invoice `ziel` written in `format`; `ordner` takes the XML unpacked from a ZUGFeRD
/// PDF. `saetze` ("rate:taxable/tax") and `zahlbar` are the expected figures, `druck` the printed
/// lines of the same invoice.
inline void dateiPruefen(const QString& ziel, const QString& format, const QString& ordner,
                         const QStringList& saetze, const QString& zahlbar, const QStringList& druck) {
    QString xml = ziel;
    if (format == QStringLiteral("zugferd")) {
        const pw::Lauf liste = pw::lauf(QStringLiteral("pdfdetach"), {QStringLiteral("-list"), ziel});
        QCOMPARE(liste.text(), QStringLiteral("1 embedded files\n1: factur-x.xml\n"));
        xml = QDir(ordner).filePath(QStringLiteral("factur-x.xml"));
        QVERIFY(pw::lauf(QStringLiteral("pdfdetach"),
                         {QStringLiteral("-save"), QStringLiteral("1"), QStringLiteral("-o"), xml, ziel})
                    .ok());
        QVERIFY(pw::xmp(ziel).contains(QStringLiteral("<pdfaid:part>3</pdfaid:part>")));
        QVERIFY(pw::xmp(ziel).contains(
            QStringLiteral("<fx:DocumentFileName>factur-x.xml</fx:DocumentFileName>")));
        const pw::Lauf pruefung = pw::lauf(QStringLiteral("qpdf"), {QStringLiteral("--check"), ziel});
        QVERIFY2(pruefung.ok() && !pruefung.aus.contains("WARNING") && pruefung.fehler.isEmpty(),
                 QByteArray(pruefung.aus + pruefung.fehler));
        const auto schriften = pw::schriften(ziel);
        QVERIFY(!schriften.isEmpty());
        for (const auto& [name, eingebettet] : schriften)
            QVERIFY2(eingebettet == QStringLiteral("yes"), qPrintable(name));
        // The printed invoice is the PDF's page.
        QVERIFY(pw::seitentexte(ziel).join(QLatin1Char(' ')).contains(QStringLiteral("Rechnung Nr. :4711")));
        QCOMPARE(xpathText(xml, QStringLiteral("//GuidelineSpecifiedDocumentContextParameter/ID")),
                 QStringLiteral("urn:cen.eu:en16931:2017"));
    }

    const Syntax s = format == QStringLiteral("xrechnung-ubl") ? ubl() : cii();
    const Rueckgelesen g = lesenUndPruefen(xml, s);
    QVERIFY2(g.verstoesse.isEmpty(), qPrintable(g.verstoesse.join(QLatin1Char('\n'))));
    QCOMPARE(g.saetze, saetze);
    QCOMPARE(g.zahlbar, zahlbar);
    QCOMPARE(xpathText(xml, QStringLiteral("//BuyerReference")), QStringLiteral("04011000-12345-03"));

    // The same amounts as the printed invoice: the amount payable and every rate's tax.
    QVERIFY2(druck.contains(QStringLiteral("RECHNUNGSBETRAG = %1 EUR").arg(deutsch(g.zahlbar))),
             qPrintable(druck.join(QLatin1Char('\n'))));
    for (const QString& satz : g.saetze) {
        const QString prozent = text(bruch(satz.section(QLatin1Char(':'), 0, 0)), 2);
        const QString steuer = deutsch(satz.section(QLatin1Char('/'), 1));
        QVERIFY2(druck.contains(QStringLiteral("MWSt. %1 % %2 EUR").arg(prozent, steuer)),
                 qPrintable(satz + QLatin1Char('\n') + druck.join(QLatin1Char('\n'))));
    }
}

} // namespace erechnungsdatei
