#include "printing/mahnschreiben.h"

#include "amounts/betrag.h"
#include "amounts/fuehrendezahl.h"
#include "printing/pdfausgabe.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

const QString Rumpf = QStringLiteral("Courier New");
/// Characters of a body line after the margin.
constexpr int Breite = 78;

QString blanks(qsizetype n) {
    return n > 0 ? QString(n, QLatin1Char(' ')) : QString();
}

QString datumText(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

/// Words of a paragraph set into lines of at most `breite` characters (a longer word stands alone).
QStringList umbrechen(const QString& text, int breite) {
    QStringList zeilen;
    QString zeile;
    for (const QString& wort : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!zeile.isEmpty() && zeile.size() + 1 + wort.size() > breite) {
            zeilen.append(zeile);
            zeile.clear();
        }
        zeile += (zeile.isEmpty() ? QString() : QStringLiteral(" ")) + wort;
    }
    if (!zeile.isEmpty()) zeilen.append(zeile);
    return zeilen;
}

/// A caption left and an amount right-aligned at the end of the line.
QString betragszeile(const QString& beschriftung, const QString& betrag, int breite = Breite) {
    const qsizetype luecke = std::max<qsizetype>(1, breite - beschriftung.size() - betrag.size());
    return beschriftung + blanks(luecke) + betrag;
}

QString einleitung(const Mahnbrief& m) {
    const QString faellig = m.posten.size() == 1 ? datumText(m.posten.front().faellig) : QString();
    const QString rechnung = m.posten.size() == 1 ? QStringLiteral("die folgende Rechnung")
                                                  : QStringLiteral("die folgenden Rechnungen");
    const QString seit = faellig.isEmpty() ? QString() : QStringLiteral(", fällig am %1,").arg(faellig);
    switch (m.stufe) {
    case 0:
        return QStringLiteral("sicher haben Sie es nur übersehen: %1%2 ist noch nicht vollständig bezahlt. "
                              "Bitte überweisen Sie den offenen Betrag bis zum %3.")
            .arg(rechnung, seit, datumText(m.frist));
    case 1:
        return QStringLiteral("leider konnten wir für %1%2 bis heute keinen vollständigen Zahlungseingang "
                              "feststellen. Bitte überweisen Sie den Gesamtbetrag mit Mahngebühr und "
                              "Verzugszinsen bis zum %3.")
            .arg(rechnung, seit, datumText(m.frist));
    default: {
        const QString schluss = QStringLiteral(" noch immer nicht vollständig bezahlt. Bitte überweisen Sie den "
                                               "Gesamtbetrag mit Mahngebühr und Verzugszinsen spätestens bis "
                                               "zum %1.")
                                    .arg(datumText(m.frist));
        if (m.vorigerTitel.isEmpty())
            return QStringLiteral("%1%2 %3").arg(rechnung, seit, m.posten.size() == 1 ? QStringLiteral("ist") : QStringLiteral("sind")) +
                   schluss;
        return QStringLiteral("trotz unserer %1 vom %2 %3 %4%5")
                   .arg(m.vorigerTitel, datumText(m.vorigeMahnung),
                        m.posten.size() == 1 ? QStringLiteral("ist") : QStringLiteral("sind"), rechnung, seit) +
               schluss;
    }
    }
}

} // namespace

void mahnschreibenSetzen(Seite& s, const Druckdaten& d, const Mahnbrief& m) {
    const Druckeinstellungen& e = d.einstellungen;
    const Gebietsschema& g = d.beleg.gebiet;
    const QString& w = m.waehrung;
    const auto betrag = [&](Geld wert) { return fmt(wert.gueltig() ? wert : Geld(), w, g); };
    const double m0 = rand_m0(e);
    const double n = std::nearbyint(m0 + 5);
    const QString M = blanks(n > 0 ? static_cast<qsizetype>(std::min(n, 1000.0)) : 0);

    // Letterhead and address window as on the invoice.
    s.setSchrift(d.briefkopf.firmenschrift);
    s.setPosition(0, 0);
    s.zeile(QStringLiteral(" "));
    briefkopfZeichnen(s, d.briefkopf, static_cast<int>(M.size()), 2.0,
                      {e.grafik, d.logo, fuehrendeZahl(e.links), fuehrendeZahl(e.oben)}, Zeichenart::Druck);
    anschriftDrucken(s, d, M);

    // Data block beside the address window.
    const QString nummern = [&] {
        QStringList l;
        for (const Mahnposten& p : m.posten)
            l.append(p.nummer);
        return l.join(QStringLiteral(", "));
    }();
    struct Datenzeile {
        double oben;
        QString text;
        bool fett;
        double groesse;
    };
    const Datenzeile daten[] = {
        {3200, m.titel, true, 12.0},
        {3500, QStringLiteral("Kund.- Nr.   :") + d.beleg.kunde[4], false, 10.0},
        {3800, QStringLiteral("Datum        :") + datumText(m.datum), false, 10.0},
        {4100, QStringLiteral("Rechnung Nr. :") + nummern, false, 10.0},
    };
    for (const Datenzeile& z : daten) {
        s.setSchrift({Rumpf, z.groesse, z.fett});
        s.setPosition(7000, z.oben);
        s.zeile(z.text);
    }

    // The letter.
    s.setSchrift({Rumpf, 10.0});
    s.setPosition(0, 5400);
    s.zeile(M + QStringLiteral("Sehr geehrte Damen und Herren,"));
    s.zeile(QString());
    for (const QString& z : umbrechen(einleitung(m), Breite))
        s.zeile(M + z);
    s.zeile(QString());

    s.rumpfBeginnt();
    const auto spalten = [](const QString& a, const QString& b, const QString& c, const QString& d1,
                            const QString& e1, const QString& f) -> QString {
        return a.leftJustified(10) + b.leftJustified(12) + c.leftJustified(12) + d1.rightJustified(15) +
               e1.rightJustified(15) + f.rightJustified(15);
    };
    const int tabelle = 79;
    s.zeile(M + spalten(QStringLiteral("Rechnung"), QStringLiteral("vom"), QStringLiteral("fällig am"),
                        QStringLiteral("Betrag"), QStringLiteral("bezahlt"), QStringLiteral("offen")));
    s.zeile(M + QString(tabelle, QLatin1Char('-')));
    Geld offen;
    for (const Mahnposten& p : m.posten) {
        s.zeile(M + spalten(p.nummer, datumText(p.datum), datumText(p.faellig), betrag(p.brutto),
                            betrag(p.bezahlt), betrag(p.offen)));
        offen += p.offen;
    }
    s.zeile(M + QString(tabelle, QLatin1Char('-')));
    s.zeile(M + betragszeile(QStringLiteral("Offener Rechnungsbetrag"), betrag(offen), tabelle));
    if (m.mitZinsen || !m.gebuehr.istNull())
        s.zeile(M + betragszeile(QStringLiteral("Mahngebühr (%1)").arg(m.titel),
                                 betrag(m.gebuehr), tabelle));
    if (m.mitZinsen) {
        const auto& a = m.abschnitte;
        const QString zeitraum =
            a.empty() ? QString()
                      : QStringLiteral(" %1 - %2").arg(datumText(a.front().von), datumText(a.back().bis));
        s.zeile(M + betragszeile(QStringLiteral("Verzugszinsen (§ 288 BGB)") + zeitraum, betrag(m.zinsen),
                                 tabelle));
        // The details in a smaller type, starting where the lines above start.
        s.setSchrift({Rumpf, 8.0});
        const QString Mklein = blanks(static_cast<qsizetype>(std::lround(M.size() * 10.0 / 8.0)));
        s.zeile(Mklein + QStringLiteral("  auf %1, Basiszinssatz + %2 Prozentpunkte, taggenau (Jahr mit 365 bzw. "
                                   "366 Tagen):")
                        .arg(betrag(m.zinsbetrag))
                        .arg(m.aufschlag));
        for (const Mahnzinsabschnitt& z : a)
            s.zeile(Mklein + QStringLiteral("  %1 - %2 %3 Tage/%4  zu %5 % (Basiszinssatz %6 %)")
                            .arg(datumText(z.von), datumText(z.bis))
                            .arg(z.tage, 4)
                            .arg(z.jahrestage)
                            .arg(z.zinssatz.text(2, g).rightJustified(6), z.basiszins.text(2, g)));
        s.setSchrift({Rumpf, 10.0});
    }
    s.zeile(M + QString(tabelle, QLatin1Char('=')));
    s.setFontBold(true);
    s.zeile(M + betragszeile(QStringLiteral("GESAMTBETRAG"), betrag(m.summe), tabelle));
    s.setFontBold(false);
    s.zeile(QString());

    QString schluss = QStringLiteral("Bitte überweisen Sie %1 bis zum %2")
                          .arg(QStringLiteral("den Gesamtbetrag von ") + betrag(m.summe), datumText(m.frist));
    if (!e.iban.isEmpty()) {
        schluss += QStringLiteral(" auf unser Konto IBAN %1").arg(e.iban);
        if (!e.bic.isEmpty()) schluss += QStringLiteral(", BIC %1").arg(e.bic);
        if (!e.inhaber.isEmpty()) schluss += QStringLiteral(", Inhaber %1").arg(e.inhaber);
    }
    schluss += QStringLiteral(", unter Angabe der Rechnungsnummer.");
    for (const QString& z : umbrechen(schluss, Breite))
        s.zeile(M + z);
    s.zeile(QString());
    const QString ende =
        m.letzteStufe
            ? QStringLiteral("Geht die Zahlung bis dahin nicht ein, behalten wir uns weitere Schritte vor. "
                             "Haben Sie inzwischen bezahlt, betrachten Sie dieses Schreiben bitte als "
                             "gegenstandslos.")
            : QStringLiteral("Haben Sie inzwischen bezahlt, betrachten Sie dieses Schreiben bitte als "
                             "gegenstandslos.");
    for (const QString& z : umbrechen(ende, Breite))
        s.zeile(M + z);
    s.zeile(QString());
    s.zeile(M + QStringLiteral("Mit freundlichen Grüßen"));
    s.zeile(QString());
    const QString firma = e.firmenname.trimmed().isEmpty() ? d.briefkopf.zeile[0].trimmed() : e.firmenname.trimmed();
    s.zeile(M + firma);
    s.dokumentEnde();
}

QByteArray mahnschreibenPdf(const Druckdaten& d, const Mahnbrief& m) {
    const QString titel = QStringLiteral("%1 zur Rechnung %2")
                              .arg(m.titel,
                                   m.posten.empty() ? QString() : m.posten.front().nummer);
    return pdfErzeugen([&](Seite& s) { mahnschreibenSetzen(s, d, m); }, titel, d.einstellungen.firmenname.trimmed());
}

QString mahnschreibenDateiname(const QString& nummer, int stufe) {
    return nummer + (stufe <= 0 ? QStringLiteral("-Zahlungserinnerung.pdf")
                                                          : QStringLiteral("-Mahnung%1.pdf").arg(stufe));
}
