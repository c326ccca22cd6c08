#include "export/exportformat.h"

#include "base/dateihilfen.h"
#include "base/dateizugriff.h"
#include "export/csv.h"
#include "export/mdbexport.h"
#include "export/pdfexport.h"
#include "journal/ausgabefreigabe.h"
#include "printing/druck.h"

#include <QFileInfo>

Exportformat::~Exportformat() = default;

namespace {
constexpr int MaxGelistet = 20;

QString kurz(QStringView text, int laenge) {
    return text.size() <= laenge ? text.toString() : text.left(laenge).toString() + QChar(0x2026);
}
} // namespace

QString verschobenGrund(const Belegzeile& zeile) {
    if (zeile.datei.ueberzaehlig <= 0) return {};
    return QStringLiteral("verschobene Zeile (%1 statt %2 Felder: ein „;“ im Text hat die Felder danach "
                          "verschoben)")
        .arg(spalte::Anzahl_Spalten + zeile.datei.ueberzaehlig)
        .arg(spalte::Anzahl_Spalten);
}

QString auslassungsText(const QString& datei, int gespeichert, const QList<AusgelassenePosition>& aus) {
    const qsizetype n = aus.size();
    QString text =
        n == 1 ? QStringLiteral("Gespeichert als %1, aber 1 Position konnte nicht übernommen werden:\n")
                     .arg(datei)
               : QStringLiteral("Gespeichert als %1, aber %2 Positionen konnten nicht übernommen werden:\n")
                     .arg(datei, QString::number(n));
    for (qsizetype i = 0; i < n && i < MaxGelistet; ++i) {
        const AusgelassenePosition& a = aus.at(i);
        QString wer = QStringLiteral("Zeile %1").arg(a.zeile);
        if (!a.pos.trimmed().isEmpty()) wer += QStringLiteral(", Pos. %1").arg(kurz(a.pos.trimmed(), 10));
        if (!a.bezeichnung.isEmpty()) wer += QStringLiteral(" „%1“").arg(kurz(a.bezeichnung, 40));
        text += QStringLiteral("\n") + wer + QStringLiteral(": ") + a.gruende.join(QStringLiteral("; "));
    }
    if (n > MaxGelistet) text += QStringLiteral("\n… und %1 weitere.").arg(n - MaxGelistet);
    text += gespeichert == 1 ? QStringLiteral("\n\n1 Position wurde übernommen.")
                             : QStringLiteral("\n\n%1 Positionen wurden übernommen.").arg(gespeichert);
    return text;
}

QString Exportergebnis::meldung(const QString& vorsatz) const {
    QString m = vorsatz + fehler_code(fehler);
    if (!text.isEmpty()) m += QStringLiteral("\n\n") + text;
    return m;
}

Dateibeleg Exportformat::belegLesen(const Gelesen& datei, const QString& pfad, const Belegvorgaben& v) const {
    return belegAusDatei(datei, pfad, v);
}

Exportergebnis Exportformat::pruefen(const Beleg&) const {
    return {};
}

bool Exportformat::schreiben(const Beleg& beleg, const QString& pfad) {
    m_ergebnis = ausgeben(beleg, pfad);
    return m_ergebnis.ok;
}

std::pair<QString, QString> Exportformat::erfolgsmeldung(const QString& pfad) const {
    return {QStringLiteral("Erfolgreich als ") + pfad + QStringLiteral(" gespeichert."),
            QStringLiteral("Speichern")};
}

Exportformate exportformate(const Exportumgebung& u) {
    Exportformate f;
    f.push_back(std::make_unique<MdbExport>());
    f.push_back(std::make_unique<CsvExport>(u.steuerbegriff, u.waehrung));
    f.push_back(std::make_unique<PdfExport>(u.myinifile, u.programmverzeichnis));
    return f;
}

Belegvorgaben belegvorgaben(const Exportumgebung& u) {
    return {druckeinstellungenLaden(u.myinifile, u.gebiet).netto, u.gebiet};
}

Exportergebnis belegExportieren(Exportformat& f, const Beleg& beleg, const QString& ziel,
                                const Ersetzfrage& ersetzen) {
    if (Exportergebnis p = f.pruefen(beleg); !p.ok) return p;
    if (ersetzen && FileExists(ziel) && !ersetzen(ziel)) {
        Exportergebnis e;
        e.ok = false;
        e.abgebrochen = true;
        return e;
    }
    f.schreiben(beleg, ziel);
    return f.ergebnis();
}

Exportbeleg exportbelegLesen(const Exportformat& f, const QString& dokument, const Belegvorgaben& v) {
    Exportbeleg e;
    const Gelesen gelesen = dateiLesen(dokument);
    if (!gelesen.geoeffnet) {
        e.fehler = Exportergebnis::fehlschlag(
            gelesen.fehler,
            QStringLiteral("Die Rechnung %1 konnte nicht gelesen werden. Es wurde nichts exportiert.")
                .arg(dokument));
        return e;
    }
    if (!gelesen.vollstaendig) {
        e.fehler = Exportergebnis::fehlschlag(
            0, QStringLiteral("Die Rechnung %1 ist zu groß für den Export. Es wurde nichts exportiert.")
                   .arg(dokument));
        return e;
    }
    Dateibeleg d = f.belegLesen(gelesen, dokument, v);
    if (!d.beleg) {
        e.fehler = Exportergebnis::fehlschlag(
            d.fehler, QStringLiteral("Die Rechnung %1 wurde nicht exportiert. ").arg(dokument) + d.text);
        return e;
    }
    e.beleg = std::move(d.beleg);
    e.quelle = {dokument, journal::sha256Hex(gelesen.bytes)};
    return e;
}

Exportergebnis ausgabeAusstellen(const Exportformat& f, const Beleg& beleg, const QString& myinifile,
                                 const QString& programmverzeichnis, const QString& zusatz,
                                 const QString& endung, const QByteArray& bytes) {
    const journal::Ausgabefreigabe a =
        journal::dateibelegAusstellen(programmverzeichnis, myinifile, f.quelle().dokument, f.quelle().sha256,
                                      beleg, {{zusatz, endung, bytes}});
    if (!a.freigegeben) return Exportergebnis::fehlschlag(0, a.meldung);
    return a.warnung.isEmpty() ? Exportergebnis{} : Exportergebnis::hinweis(a.warnung);
}

Exportergebnis dateiExportieren(Exportformat& f, const QString& dokument, const QString& ziel,
                                const Belegvorgaben& v, const Ersetzfrage& ersetzen) {
    const Exportbeleg e = exportbelegLesen(f, dokument, v);
    if (!e.beleg) return e.fehler;
    f.setQuelle(e.quelle);
    return belegExportieren(f, *e.beleg, ziel, ersetzen);
}

QString exportordner(const QString& zielordner) {
    // A folder given with its trailing "/" (the root "/") gets no second one.
    return zielordner +
           (zielordner.endsWith(QLatin1Char('/')) ? QStringLiteral("Export") : QStringLiteral("/Export"));
}

Exportergebnis exportieren(Exportformat& f, const QString& dokument, const QString& zielordner,
                           const Belegvorgaben& v, QString* ausgabe) {
    const QString ordner = exportordner(zielordner);
    if (!FolderExists2(ordner))
        if (const int n = ordnerAnlegen(ordner)) return Exportergebnis::fehlschlag(n);
    const Exportbeleg e = exportbelegLesen(f, dokument, v);
    if (!e.beleg) return e.fehler;
    f.setQuelle(e.quelle);
    const QString ziel = ordner + QLatin1Char('/') + f.dateiname(*e.beleg, QFileInfo(dokument).fileName());
    if (ausgabe) *ausgabe = ziel;
    return belegExportieren(f, *e.beleg, ziel);
}
