#include "export/csv.h"

#include "documents/ansi.h"
#include "documents/dateihilfen.h"
#include "documents/dateizugriff.h"
#include "documents/felder.h"

#include <QFileInfo>

CsvInhalt csv_inhalt(const QByteArray& dokument, const QString& steuerbegriff, const QString& waehrung) {
    CsvInhalt e;
    const QStringList zeilen = zeilenAusAnsi(dokument);
    QStringList aus;
    aus.reserve(zeilen.size() + 8);
    QString info;
    for (qsizetype i = 0; i < zeilen.size(); ++i) {
        if (i == 0) {
            info = zeilen[0];
            aus.append(QStringLiteral("Pos;Bezeichnung;Anzahl;Preis;") + steuerbegriff +
                       QStringLiteral(";Steuer;Gesamt;") + waehrung);
            continue;
        }
        const Felder f(zeilen[i]);
        if (!f.hat(8)) {
            e.fehler = fehler::Laufzeitbereich;
            return e;
        }
        QString zeile = f.feld(1);
        for (int k = 2; k <= 8; ++k)
            zeile += QLatin1Char(';') + f.feld(k);
        aus.append(zeile);
    }
    const Felder f(info);
    if (!f.hat(7)) {
        e.fehler = fehler::Laufzeitbereich;
        return e;
    }
    const QString t = QStringLiteral(";");
    aus.append(QStringLiteral(";;;;;;;;"));
    aus.append(QStringLiteral("Rechn.Nr.") + f.feld(1) + t);
    aus.append(QStringLiteral(";;;;;Gesamt:") + t + f.feld(2) + t);
    aus.append(QStringLiteral("Firma:") + t + f.feld(3) + t);
    aus.append(QStringLiteral("Name/Inhaber:") + t + f.feld(4) + t);
    aus.append(QStringLiteral("Strasse:") + t + f.feld(5) + t);
    aus.append(QStringLiteral("PLZ+Ort") + t + f.feld(6) + t);
    aus.append(QStringLiteral("Kund-Nr.") + t + f.feld(7) + t);
    e.bytes = zeilenNachAnsi(aus);
    return e;
}

QString csv_basisname(const QString& dokumentname) {
    return QString(dokumentname).remove(QStringLiteral(".rcn"), Qt::CaseSensitive);
}

CsvErgebnis exportieren_csv(const QString& dokument, const QString& zielordner, const QString& steuerbegriff,
                            const QString& waehrung) {
    CsvErgebnis e;
    const QString basis = csv_basisname(QFileInfo(dokument).fileName());
    // A folder given with its trailing "/" (the root "/") gets no second one.
    const QString ordner = zielordner + (zielordner.endsWith(QLatin1Char('/')) ? QStringLiteral("Export")
                                                                               : QStringLiteral("/Export"));
    e.ausgabe = ordner + QLatin1Char('/') + basis + QStringLiteral(".csv");
    e.titel = basis + QStringLiteral(".csv");

    auto fehlschlag = [&e](int n) {
        e.erfolgreich = false;
        e.fehler = n;
        e.meldung = QStringLiteral("Export fehlgeschlagen") + fehler_code(n);
        e.titel = QStringLiteral("Daten-Export");
        return e;
    };

    if (!FolderExists2(ordner))
        if (const int n = ordner_anlegen(ordner)) return fehlschlag(n);

    const Gelesen g = datei_lesen(dokument);
    if (!g.geoeffnet) return fehlschlag(g.fehler);
    const CsvInhalt inhalt = csv_inhalt(g.bytes, steuerbegriff, waehrung);
    if (inhalt.fehler != 0) return fehlschlag(inhalt.fehler);
    const int n = datei_speichern(e.ausgabe, inhalt.bytes);
    if (n != 0) return fehlschlag(n);
    e.erfolgreich = true;
    e.meldung = QStringLiteral("Die Rechnung wurde im Ordner ") + ordner + QStringLiteral("/ gespeichert");
    return e;
}
