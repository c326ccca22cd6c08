#include "export/datevexport.h"

#include "export/datevbuchungen.h"

#include <QRegularExpression>

namespace datev {

namespace {

qint64 nummerAus(const QString& text, bool* ok) {
    static const QRegularExpression ziffern(QStringLiteral("^[0-9]{1,9}$"));
    *ok = ziffern.match(text).hasMatch();
    return *ok ? text.toLongLong() : 0;
}

} // namespace

Stapelkopf stapelkopfAus(const Steuerberatung& s, const QDate& von, const QDate& bis, const QDateTime& jetzt,
                         QString* fehler) {
    Stapelkopf k;
    k.erzeugtAm = jetzt;
    bool ok = false;
    k.berater = nummerAus(s.beraternummer, &ok);
    if (!ok) {
        *fehler = s.beraternummer.isEmpty()
                      ? QStringLiteral("Die Beraternummer fehlt (Einstellungen, „DATEV und Umsatzsteuer“).")
                      : QStringLiteral("Die Beraternummer „%1“ ist keine Zahl.").arg(s.beraternummer);
        return k;
    }
    k.mandant = nummerAus(s.mandantennummer, &ok);
    if (!ok) {
        *fehler = s.mandantennummer.isEmpty()
                      ? QStringLiteral("Die Mandantennummer fehlt (Einstellungen, „DATEV und Umsatzsteuer“).")
                      : QStringLiteral("Die Mandantennummer „%1“ ist keine Zahl.").arg(s.mandantennummer);
        return k;
    }
    static const QRegularExpression ttmm(QStringLiteral("^([0-9]{2})([0-9]{2})$"));
    const auto m = ttmm.match(s.wjBeginn);
    const int tag = m.hasMatch() ? m.captured(1).toInt() : 0;
    const int monat = m.hasMatch() ? m.captured(2).toInt() : 0;
    // 29 February cannot begin every year; a fiscal year begins on a day every year has.
    if (!QDate(2025, monat, tag).isValid()) {
        *fehler = QStringLiteral("Der Beginn des Wirtschaftsjahres „%1“ ist kein Tag im Format TTMM (etwa 0101).")
                      .arg(s.wjBeginn);
        return k;
    }
    if (von.isValid()) {
        k.wjBeginn = QDate(von.year(), monat, tag);
        if (k.wjBeginn > von) k.wjBeginn = k.wjBeginn.addYears(-1);
    }
    k.sachkontenlaenge = s.sachkontenlaenge;
    k.von = von;
    k.bis = bis;
    k.kontenrahmen = s.kontenrahmen == QLatin1String("SKR04") ? Kontenrahmen::SKR04 : Kontenrahmen::SKR03;
    if (von.isValid() && bis.isValid())
        k.bezeichnung = QStringLiteral("Rechnungen %1-%2")
                            .arg(von.toString(QStringLiteral("dd.MM.")), bis.toString(QStringLiteral("dd.MM.yyyy")));
    *fehler = kopfPruefen(k);
    return k;
}

Exportlauf datevExport(const umsatz::Umsatzdaten& daten, const Steuerberatung& s, const QDate& von,
                       const QDate& bis, const QDateTime& jetzt) {
    Exportlauf l;
    if (!daten.ok()) {
        l.fehler = daten.fehler;
        return l;
    }
    l.kopf = stapelkopfAus(s, von, bis, jetzt, &l.fehler);
    if (!l.ok()) return l;
    // Every document of a period in one currency: the batch has one.
    for (const umsatz::Ausgangsbeleg& b : daten.belege)
        if (b.datum >= von && b.datum <= bis && b.waehrung != l.kopf.wkz) {
            l.fehler = QStringLiteral("%1 %2 ist in %3 ausgestellt; der Buchungsstapel nimmt nur %4 auf.")
                           .arg(umsatz::belegartText(b.art), b.nummer, b.waehrung, l.kopf.wkz);
            return l;
        }
    const Buchungsliste liste =
        buchungenAus(daten.belege, daten.zahlungen, kontenplanAus(s), l.kopf.sachkontenlaenge, von, bis);
    if (!liste.ok()) {
        l.fehler = liste.fehler;
        return l;
    }
    const Stapeldatei d = buchungsstapel(l.kopf, liste.buchungen);
    if (!d.ok()) {
        l.fehler = d.fehler;
        return l;
    }
    l.buchungen = liste.buchungen;
    l.summen = kontensummen(l.buchungen);
    l.hinweise = daten.hinweise + liste.hinweise;
    l.bytes = d.bytes;
    return l;
}

} // namespace datev
