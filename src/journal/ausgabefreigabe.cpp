/*
 * Decides whether an output of a document may leave the program, and records it in the invoice
 * journal. Offers always pass. An invoice must name a journal folder, satisfy its tax case and
 * yield an `Ausstellung`. It then gets its due date and cash-discount line from the payment terms:
 * the settings, then the separate payment period as a fallback, then the customer's entry.
 * `Rechnungsbuch::ausgeben` records and archives it in one step. `archivierteFassung` works in the
 * other direction: it reads an already archived output back and accepts it only if its SHA-256
 * still matches the journal.
 */
#include "journal/ausgabefreigabe.h"

#include "documents/beleg.h"
#include "base/dateizugriff.h"
#include "journal/archiv.h"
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

// Starts with a space because it is appended to the sentence of every refusal.
const QString NichtsAusgegeben = QStringLiteral(" Es wurde nichts ausgegeben.");

// Leaves `freigegeben` false; `fehler` stays 0 unless a file failure in the journal caused the
// refusal.
Ausgabefreigabe abgelehnt(const QString& meldung, int fehler = 0) {
    Ausgabefreigabe f;
    f.fehler = fehler;
    f.meldung = meldung;
    return f;
}


} // namespace

// Reads the settings file once; the customer file is looked for in the folder that holds the
// settings file.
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

// A file in "<ordner>/NNNN/" where NNNN is four digits gives that number. A file anywhere else,
// including a four-digit folder under another parent, gives the year of `heute`.
int belegjahr(const QString& ordner, const QString& datei, const QDate& heute) {
    const QFileInfo info(datei);
    const QString name = info.absoluteDir().dirName();
    const bool jahresordner = name.size() == 4 && std::all_of(name.begin(), name.end(), [](QChar c) {
                                  return c >= QLatin1Char('0') && c <= QLatin1Char('9');
                              });
    // The comparison uses absolute paths, so the year folder counts only if its parent is exactly
    // `ordner`.
    if (jahresordner && QFileInfo(info.absolutePath()).dir().absolutePath() ==
                            QFileInfo(ordner).absoluteFilePath())
        return name.toInt();
    return heute.year();
}

Ausgabefreigabe belegAusstellen(const QString& ordner, int jahr, const Beleg& b, const Ausstellungsregeln& r,
                                const std::vector<Ausgabe>& ausgaben, const QString& belegSha256,
                                const std::function<QDateTime()>& uhr) {
    // Offers are released before the folder check, so they can be output even when no journal
    // folder is set.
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
    // Settings terms without positive due days fall back to the separate payment period. The
    // customer's entry is applied on top of the result, so it can override both.
    if (bedingungen.fristTage <= 0) bedingungen.fristTage = r.zahlungsfristTage;
    bedingungen = kundenbedingungen(r.kundenIni, b.kunde, bedingungen);
    a.faellig = faelligAm(bedingungen, a.datum);
    // Only a plain invoice with a positive gross amount gets the cash-discount line; other kinds
    // and zero amounts keep their text.
    if (a.art == Rechnungsart::Rechnung && a.brutto > Geld()) a.text = skontoZeile(bedingungen);
    a.belegSha256 = belegSha256;

    Rechnungsbuch buch(ordner, jahr);
    if (uhr) buch.setUhr(uhr);
    // One reading of the journal, under the lock, decides and records.
    const Buchungsergebnis e = buch.ausgeben(a, ausgaben);
    if (!e.ok()) return abgelehnt(e.meldung + NichtsAusgegeben, e.fehler);
    Ausgabefreigabe f;
    f.freigegeben = true;
    f.warnung = e.warnung;
    // Only the kind of the first event is reported. An unchanged invoice output again produces no
    // event and leaves `eingetragen` empty.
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
    // Without a file name the output goes to the current year's journal.
    const int jahr = dokument.isEmpty() ? heute.year() : belegjahr(ordner, dokument, heute);
    return belegAusstellen(ordner, jahr, b, ausstellungsregeln(myinifile), ausgaben, sha256);
}

ArchivierteFassung archivierteFassung(const QString& ordner, int jahr, const Beleg& b, const QString& zusatz,
                                      const QString& endung) {
    ArchivierteFassung f;
    // Returns with no bytes and no message for offers, for a missing folder, for a document that
    // gives no `Ausstellung`, and when the journal holds other figures.
    if (b.istAngebot() || ordner.isEmpty()) return f;
    const Ausstellungsvorlage v = ausstellungAus(b);
    if (!v.ausstellung) return f;
    const Rechnungsbuch buch(ordner, jahr);
    const Belegauskunft auskunft = buch.belegauskunft(v.ausstellung->nummer);
    if (!auskunft.stand || !gleicheFiguren(auskunft.stand->ausgabe, *v.ausstellung)) return f;
    const Belegstand& s = *auskunft.stand;
    const Ausgabe art{zusatz, endung, {}};
    // Upper limit of the versions tried per file name. Example: 2 archived files and `versionen` 1
    // give versions 1 to 4.
    const int hoechste = static_cast<int>(s.dateien.size()) + s.versionen + 1;
    for (const Archivdatei& d : s.dateien) {
        bool passt = false;
        for (int version = 1; version <= hoechste && !passt; ++version)
            passt = d.name == archivname(s.nummer, art, version);
        // Files belonging to another output (other suffix or type) are skipped; the first matching
        // file in the list is used.
        if (!passt) continue;
        f.name = d.name;
        const QString pfad = buch.archivordner() + QLatin1Char('/') + d.name;
        const Gelesen gelesen = dateiLesen(pfad);
        // A file that cannot be opened, a partial read or a hash mismatch leaves `bytes` empty.
        // `name` stays set and `meldung` explains what happened.
        if (!gelesen.geoeffnet || !gelesen.vollstaendig || sha256Hex(gelesen.bytes) != d.sha256) {
            f.meldung = QStringLiteral("Die Rechnung %1 ist ausgestellt und festgeschrieben; ausgegeben wird genau die "
                                       "archivierte Fassung %2. Diese Datei fehlt im Archiv oder wurde verändert "
                                       "(ihre Prüfsumme stimmt nicht mit dem Rechnungsbuch überein). Es wurde "
                                       "nichts ausgegeben. Bitte prüfen Sie das Archiv mit „kontorix "
                                       "--journal-pruefen“ und holen Sie die Datei aus einer Datensicherung zurück.")
                            .arg(s.nummer, QDir::toNativeSeparators(pfad));
            return f;
        }
        f.bytes = gelesen.bytes;
        return f;
    }
    // No archived file of this kind: all fields stay empty.
    return f;
}

// `toHex` gives lowercase digits, which is the form the journal stores and compares.
QString sha256Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace journal
