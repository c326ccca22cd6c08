#include "journal/ausgabefreigabe.h"

#include "documents/beleg.h"
#include "journal/belegausstellung.h"
#include "journal/rechnungsbuch.h"
#include "masterdata/kunden.h"
#include "settings/einstellungstabelle.h"
#include "settings/profil.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace journal {

namespace {

const QString NichtsAusgegeben = QStringLiteral(" Es wurde nichts ausgegeben.");

Ausgabefreigabe abgelehnt(const QString& meldung, int fehler = 0) {
    Ausgabefreigabe f;
    f.fehler = fehler;
    f.meldung = meldung;
    return f;
}

/// True when the issue line `e` holds the figures of `a`: the same document output again.
bool gleicheFiguren(const Ereignis& e, const Ausstellung& a) {
    return e.belegart.value_or(Rechnungsart::Rechnung) == a.art && e.datum == a.datum &&
           e.kundennummer == a.kundennummer && e.kunde == a.kunde && e.netto == a.netto &&
           e.steuer == a.steuer && e.brutto == a.brutto && e.waehrung == a.waehrung &&
           nachSatzGeordnet(e.saetze) == nachSatzGeordnet(a.saetze) &&
           e.steuerfall.value_or(Steuerfall::Normal) == a.steuerfall;
}

QString datumText(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

Ausstellungsregeln ausstellungsregeln(const QString& myinifile) {
    const Profil p = Profil::laden(myinifile);
    const Gebietsschema g;
    Ausstellungsregeln r;
    r.festschreiben = ladekasten(p, Schluessel::Festschreiben, g);
    r.zahlungsfristTage = ladewert(p, Schluessel::Zahlungsfrist, g).toInt();
    r.ustid = ladewert(p, Schluessel::Ustid, g);
    r.bedingungen = zahlungsbedingungenAus(p);
    r.kundenIni = kundenIniPfad(QFileInfo(myinifile).absolutePath());
    return r;
}

int belegjahr(const QString& ordner, const QString& datei, const QDate& heute) {
    const QFileInfo info(datei);
    const QString name = info.absoluteDir().dirName();
    const bool jahresordner = name.size() == 4 && std::all_of(name.begin(), name.end(), [](QChar c) {
                                  return c >= QLatin1Char('0') && c <= QLatin1Char('9');
                              });
    if (jahresordner && QFileInfo(info.absolutePath()).dir().absolutePath() ==
                            QFileInfo(ordner).absoluteFilePath())
        return name.toInt();
    return heute.year();
}

Ausgabefreigabe belegAusstellen(const QString& ordner, int jahr, const Beleg& b, const Ausstellungsregeln& r,
                                const std::vector<Ausgabe>& ausgaben, const QString& belegSha256,
                                const std::function<QDateTime()>& uhr) {
    if (b.istAngebot()) {
        Ausgabefreigabe f;
        f.freigegeben = true;
        return f;
    }
    if (ordner.isEmpty())
        return abgelehnt(QStringLiteral("Es ist kein Ordner für das Rechnungsbuch bekannt.") + NichtsAusgegeben);
    if (const QString fehlt = steuerfallMeldung(b.steuer, r.ustid); !fehlt.isEmpty())
        return abgelehnt(fehlt + NichtsAusgegeben);
    const Ausstellungsvorlage v = ausstellungAus(b);
    if (!v.ausstellung) return abgelehnt(v.grund + NichtsAusgegeben);
    Ausstellung a = *v.ausstellung;
    a.festgeschrieben = r.festschreiben;
    Zahlungsbedingungen bedingungen = r.bedingungen;
    if (bedingungen.fristTage <= 0) bedingungen.fristTage = r.zahlungsfristTage;
    bedingungen = kundenbedingungen(r.kundenIni, b.kunde, bedingungen);
    a.faellig = faelligAm(bedingungen, a.datum);
    if (a.art == Rechnungsart::Rechnung && a.brutto > Geld()) a.text = skontoZeile(bedingungen);
    a.belegSha256 = belegSha256;

    Rechnungsbuch buch(ordner, jahr);
    if (uhr) buch.setUhr(uhr);
    // Asked without the lock; the booking checks again under it.
    const Belegauskunft auskunft = buch.belegauskunft(a.nummer);
    if (const std::optional<Belegstand>& s = auskunft.stand) {
        if (s->status == Belegstatus::Storniert)
            return abgelehnt(
                QStringLiteral("Die Rechnung %1 ist storniert (Stornorechnung %2) und wird nicht mehr "
                               "ausgegeben.")
                    .arg(a.nummer, s->storniertDurch ? s->storniertDurch->nummer : QString()) +
                NichtsAusgegeben);
        if (gleicheFiguren(s->ausgabe, a)) {
            // Printed again, it is the same document: it goes out as often as needed.
            Ausgabefreigabe f;
            f.freigegeben = true;
            return f;
        }
        if (r.festschreiben)
            return abgelehnt(
                QStringLiteral("Die Rechnung %1 wurde am %2 ausgestellt und ist festgeschrieben; die "
                               "geänderte Fassung wird nicht ausgegeben. Stornieren Sie die Rechnung und "
                               "schreiben Sie eine neue, oder speichern Sie das Blatt als neue Rechnung "
                               "unter der nächsten freien Nummer.")
                    .arg(a.nummer, datumText(s->ausgabe.zeitpunkt.date())) +
                NichtsAusgegeben);
    }
    const Buchungsergebnis e = buch.ausstellen(a, ausgaben);
    if (!e.ok()) return abgelehnt(e.meldung + NichtsAusgegeben, e.fehler);
    Ausgabefreigabe f;
    f.freigegeben = true;
    f.warnung = e.warnung;
    if (!e.ereignisse.empty()) f.eingetragen = e.ereignisse.front().art;
    return f;
}

Ausgabefreigabe dateibelegAusstellen(const QString& ordner, const QString& myinifile, const QString& dokument,
                                     const QString& sha256, const Beleg& b, const std::vector<Ausgabe>& ausgaben,
                                     const QDate& heute) {
    if (b.istAngebot()) {
        Ausgabefreigabe f;
        f.freigegeben = true;
        return f;
    }
    const int jahr = dokument.isEmpty() ? heute.year() : belegjahr(ordner, dokument, heute);
    return belegAusstellen(ordner, jahr, b, ausstellungsregeln(myinifile), ausgaben, sha256);
}

QString sha256Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace journal
