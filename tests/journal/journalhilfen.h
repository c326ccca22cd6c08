#pragma once

// Records and journals for the journal tests and benchmarks: typed inputs written out by hand, so
// that every expected figure stands in the test as an exact decimal text.

#include "journal/buchung.h"
#include "journal/journalzeile.h"
#include "journal/rechnungsbuch.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QTimeZone>
#include <vector>

namespace journalhilfen {

using namespace journal;

/// An exact amount from its decimal text ("1234.50", "-0.01").
inline Geld g(const char* text) {
    return *Geld::ausPunktText(QString::fromLatin1(text));
}

/// "19:100.00:19.00" as a rate with net and tax.
inline Satzbetrag satz(const char* s, const char* netto, const char* steuer) {
    return {g(s), g(netto), g(steuer)};
}

inline QDateTime zeit(const char* iso = "2026-03-14T10:22:05+01:00") {
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

/// Invoice `nummer` over 100.00 at 19 % and 50.00 at 7 %: net 150.00, tax 22.50, gross 172.50.
inline Ausstellung rechnung(const QString& nummer, QDate datum = QDate(2026, 3, 14)) {
    Ausstellung a;
    a.nummer = nummer;
    a.datum = datum;
    a.kundennummer = QStringLiteral("K-100");
    a.kunde = QStringLiteral("Gasthaus \"Zur Post\"; Inh. Müller");
    a.netto = g("150.00");
    a.steuer = g("22.50");
    a.brutto = g("172.50");
    a.saetze = {satz("19", "100.00", "19.00"), satz("7", "50.00", "3.50")};
    a.faellig = datum.addDays(14);
    return a;
}

/// The Stornorechnung `nummer` of `rechnung(original)`: every figure negated.
inline Ausstellung storno(const QString& nummer, const QString& original, int jahr = 2026,
                          QDate datum = QDate(2026, 3, 20), QDate originalDatum = QDate(2026, 3, 14)) {
    Ausstellung a = rechnung(nummer, datum);
    a.art = Rechnungsart::Stornorechnung;
    a.netto = g("-150.00");
    a.steuer = g("-22.50");
    a.brutto = g("-172.50");
    a.saetze = {satz("19", "-100.00", "-19.00"), satz("7", "-50.00", "-3.50")};
    a.faellig = QDate();
    a.bezug = Belegbezug{original, originalDatum, jahr};
    return a;
}

/// The issue line of `a` as a journal event with Lfd `lfd` and a fixed time.
inline Ereignis ereignisVon(const Ausstellung& a, int lfd = 1) {
    Ereignis e = ausgabeEreignis(a);
    e.lfd = lfd;
    e.zeitpunkt = zeit();
    return e;
}

/// A whole journal file of `ereignisse` for `jahr`, Lfd numbered from 1 and chained.
inline QByteArray journalBytes(std::vector<Ereignis> ereignisse, int jahr = 2026) {
    QByteArray aus = kopfzeile() + "\r\n";
    QByteArray vorher = startwert(jahr);
    int lfd = 0;
    for (Ereignis& e : ereignisse) {
        e.lfd = ++lfd;
        const QByteArray zeile = zeileSchreiben(e, vorher);
        vorher = zeile.mid(zeile.lastIndexOf(';') + 1);
        aus += zeile + "\r\n";
    }
    return aus;
}

/// Line `nr` of a file (the header is line 1), without its line end.
inline QByteArray zeileVon(const QByteArray& datei, int nr) {
    const QList<QByteArray> zeilen = datei.split('\n');
    return zeilen.value(nr - 1).chopped(zeilen.value(nr - 1).endsWith('\r') ? 1 : 0);
}

/// Year 2026 below `ordner` as the year overview lists it: 17 issued and cancelled by the
/// Stornorechnung 18, and the saved invoice 20 never issued (gross 119,00 at 19 % and 10,70 at 7 %:
/// net 110,00, tax 19,70). Answers whether everything was written.
inline bool beispieljahr(const QString& ordner) {
    const Rechnungsbuch buch(ordner, 2026);
    const QByteArray rechnung20 = ";20;129,70;Malerei Nord;Herr Nord;Weg 2;12345 Ort;K-7;05.04.2026;\r\n"
                                  ";1;Farbe;1,00;119,00;19,00;19,000;119,00;EUR\r\n"
                                  ";2;Buch;1,00;10,70;7,00;0,700;10,70;EUR\r\n";
    const QString pdf = QStringLiteral("pdf");
    if (!buch.ausstellen(rechnung(QStringLiteral("17")), {{QString(), pdf, "%PDF-1.7"}}).ok()) return false;
    if (!buch.ausstellen(storno(QStringLiteral("18"), QStringLiteral("17")), {{QString(), pdf, "%PDF-1.4"}})
             .ok())
        return false;
    QFile datei(buch.jahresordner() + QStringLiteral("/20.rcn"));
    return datei.open(QIODevice::WriteOnly) && datei.write(rechnung20) == rechnung20.size();
}

} // namespace journalhilfen
