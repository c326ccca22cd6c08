/*
 * Turns a Beleg into the semicolon text export. csvInhalt builds the lines (header, kept position
 * rows, separator, summary rows) and stops at the first line short of fields. CsvExport::ausgeben
 * calls it with the stored tax term and currency, saves the bytes and turns rows left out into a
 * note.
 */
#include "export/csv.h"

#include "base/ansi.h"
#include "base/dateihilfen.h"
#include "base/dateizugriff.h"
#include "documents/dokument.h"

#include <QFileInfo>

namespace {
// Fields of a complete info line; a Beleg without ablage is taken to have all of them.
constexpr int InfoFelder = 7;

CsvInhalt fehlendeFelder(int zeile, int felder, int noetig) {
    CsvInhalt e;
    e.fehler = fehler::Laufzeitbereich;
    e.text = QStringLiteral("Zeile %1 der Rechnung hat nur %2 statt %3 Felder. Es wurde nichts exportiert.")
                 .arg(zeile)
                 .arg(felder)
                 .arg(noetig);
    return e;
}
} // namespace

CsvInhalt csvInhalt(const Beleg& b, const QString& steuerbegriff, const QString& waehrung) {
    // A Beleg built from the sheet holds a complete info line; read from a file, as far as it reached.
    const bool infozeile = !b.ablage || b.ablage->infozeile;
    const int infofelder = b.ablage ? b.ablage->infofelder : InfoFelder;
    // From a file the amount is the stored text unchanged; otherwise it is formatted with two
    // decimals for b.gebiet.
    const QString betrag = b.ablage ? b.ablage->betrag : b.summen.betrag.text(2, b.gebiet);

    QStringList aus;
    aus.reserve(static_cast<qsizetype>(b.zeilen.size()) + 8);
    if (infozeile)
        aus.append(QStringLiteral("Pos;Bezeichnung;Anzahl;Preis;") + dokumentfeld(steuerbegriff) +
                   QStringLiteral(";Steuer;Gesamt;") + dokumentfeld(waehrung));
    CsvInhalt e;
    for (const Belegzeile& z : b.zeilen) {
        // Rows the document does not contain are skipped silently: neither counted nor listed.
        if (!b.imDokument(z)) continue;
        // One short row aborts everything: a fresh CsvInhalt is returned, with no bytes and none
        // of the rows gathered so far.
        if (z.datei.felder < spalte::Anzahl_Spalten)
            return fehlendeFelder(z.datei.nummer, z.datei.felder, spalte::Anzahl_Spalten);
        // A shifted row is listed with its file line, Pos, Bezeichnung and reason, and does not
        // count as a position.
        if (const QString grund = verschobenGrund(z); !grund.isEmpty()) {
            e.ausgelassen.append({z.datei.nummer, z.text(spalte::Pos), z.text(spalte::Bezeichnung), {grund}});
            continue;
        }
        aus.append(QStringList(z.zellen.begin(), z.zellen.end()).join(QLatin1Char(';')));
        ++e.positionen;
    }
    if (infofelder < InfoFelder) return fehlendeFelder(1, infofelder, InfoFelder);
    const QString t = QStringLiteral(";");
    // Separator row of eight semicolons; each summary row after it ends in a semicolon.
    aus.append(QStringLiteral(";;;;;;;;"));
    aus.append(QStringLiteral("Rechn.Nr.") + b.nummer + t);
    aus.append(QStringLiteral(";;;;;Gesamt:") + t + betrag + t);
    aus.append(QStringLiteral("Firma:") + t + b.kunde[0] + t);
    aus.append(QStringLiteral("Name/Inhaber:") + t + b.kunde[1] + t);
    aus.append(QStringLiteral("Strasse:") + t + b.kunde[2] + t);
    aus.append(QStringLiteral("PLZ+Ort") + t + b.kunde[3] + t);
    aus.append(QStringLiteral("Kund-Nr.") + t + b.kunde[4] + t);
    e.bytes = zeilenNachAnsi(aus);
    return e;
}

QString csvBasisname(const QString& dokumentname) {
    // Removes every case-sensitive occurrence, e.g. "Mai.rcn" gives "Mai" while "Mai.RCN" stays as
    // it is.
    return QString(dokumentname).remove(QStringLiteral(".rcn"), Qt::CaseSensitive);
}

QString CsvExport::dateiname(const Beleg&, const QString& dokumentname) const {
    return csvBasisname(dokumentname) + QStringLiteral(".csv");
}

Dateibeleg CsvExport::belegLesen(const Gelesen& datei, const QString& pfad, const Belegvorgaben& v) const {
    return belegWieGespeichert(datei, pfad, v.gebiet);
}

std::pair<QString, QString> CsvExport::erfolgsmeldung(const QString& pfad) const {
    const QFileInfo info(pfad);
    return {QStringLiteral("Die Rechnung wurde im Ordner ") + info.path() + QStringLiteral("/ gespeichert"),
            info.fileName()};
}

Exportergebnis CsvExport::ausgeben(const Beleg& beleg, const QString& pfad) {
    const CsvInhalt inhalt = csvInhalt(beleg, m_steuerbegriff, m_waehrung);
    if (inhalt.fehler != 0) return Exportergebnis::fehlschlag(inhalt.fehler, inhalt.text);
    // Order of outcomes: a missing field, then a nonzero save error, then a note when rows were
    // left out; otherwise a plain success.
    if (const int n = dateiSpeichern(pfad, inhalt.bytes)) return Exportergebnis::fehlschlag(n);
    if (inhalt.ausgelassen.isEmpty()) return {};
    return Exportergebnis::hinweis(auslassungsText(pfad, inhalt.positionen, inhalt.ausgelassen));
}
