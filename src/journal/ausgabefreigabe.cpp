#include "journal/ausgabefreigabe.h"

#include "documents/beleg.h"
#include "journal/belegausstellung.h"
#include "journal/rechnungsbuch.h"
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


} // namespace

Ausstellungsregeln ausstellungsregeln(const QString& myinifile) {
    const Profil p = Profil::laden(myinifile);
    const Gebietsschema g;
    Ausstellungsregeln r;
    r.festschreiben = ladekasten(p, Schluessel::Festschreiben, g);
    r.zahlungsfristTage = ladewert(p, Schluessel::Zahlungsfrist, g).toInt();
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
    const Ausstellungsvorlage v = ausstellungAus(b);
    if (!v.ausstellung) return abgelehnt(v.grund + NichtsAusgegeben);
    Ausstellung a = *v.ausstellung;
    a.festgeschrieben = r.festschreiben;
    if (r.zahlungsfristTage > 0) a.faellig = a.datum.addDays(r.zahlungsfristTage);
    a.belegSha256 = belegSha256;

    Rechnungsbuch buch(ordner, jahr);
    if (uhr) buch.setUhr(uhr);
    // One reading of the journal, under the lock, decides and records.
    const Buchungsergebnis e = buch.ausgeben(a, ausgaben);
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
