#include "documents/dokument.h"

#include "documents/ansi.h"
#include "documents/dateihilfen.h"
#include "documents/dateizugriff.h"
#include "documents/felder.h"

#include <QFile>
#include <algorithm>
#include <vector>

namespace {
const QString Trenner = QStringLiteral(";");
} // namespace

QString infozeile(const Dokumentkopf& k) {
    return Trenner + k.nummer + Trenner + k.betrag + Trenner + k.kunde[0] + Trenner + k.kunde[1] + Trenner +
           k.kunde[2] + Trenner + k.kunde[3] + Trenner + k.kunde[4] + Trenner + k.datum + Trenner + k.kunde[5];
}

QByteArray dokument_inhalt(const QString& infozeile, const Zellen& z) {
    QString text = infozeile;
    text += QLatin1String("\r\n");
    for (int r = 1; r < z.zeilen(); ++r) {
        if (z.text(r, spalte::Bezeichnung).isEmpty())
            continue;
        for (int c = 0; c < spalte::Anzahl_Spalten; ++c) {
            text += QLatin1Char(';');
            text += z.text(r, c);
        }
        text += QLatin1String("\r\n");
    }
    return nachAnsi(text);
}

Speicherergebnis dokument_speichern(const QString& dateiname, const Dokumentkopf& kopf, const Zellen& z) {
    return dokument_speichern(dateiname, infozeile(kopf), z);
}

Speicherergebnis dokument_speichern(const QString& dateiname, const QString& info, const Zellen& z) {
    if (z.zeilen() <= 0)
        return {Speicherstatus::OhneZeilen, 0};
    if (dateiname.isEmpty())
        return {Speicherstatus::OhneName, 0};
    const int n = datei_speichern(dateiname, dokument_inhalt(info, z));
    if (n != 0)
        return {Speicherstatus::Fehler, n};
    return {Speicherstatus::Gespeichert, 0};
}

std::optional<Meldungstext> speicher_meldung(const Speicherergebnis& e, const QString& dateiname) {
    const QString titel = QStringLiteral("Rechnung speichern");
    switch (e.status) {
    case Speicherstatus::OhneZeilen:
        return std::nullopt;
    case Speicherstatus::OhneName:
        return Meldungstext{QStringLiteral("Es wurde keine Rechnungsnummer vergeben. Ohne Rechnungsnummer kann ich "
                                           "nicht speichern"),
                            QString()};
    case Speicherstatus::Fehler:
        return Meldungstext{QStringLiteral("Rechnung konnte nicht gespeichert werden ! ") + fehler_code(e.fehler),
                            titel};
    case Speicherstatus::Gespeichert:
        break;
    }
    return Meldungstext{QStringLiteral("Rechnung unter ") + dateiname + QStringLiteral(" erfolgreich gespeichert."),
                        titel};
}

const std::array<QString, spalte::Anzahl_Spalten>& kopfzeile() {
    static const std::array<QString, spalte::Anzahl_Spalten> kopf = {
        QStringLiteral("Pos."),        QStringLiteral("Bezeichnung"), QStringLiteral("Anzahl"),
        QStringLiteral("Einzelpreis"), QStringLiteral("MWST"),        QStringLiteral("St"),
        QStringLiteral("Gesamt"),      QStringLiteral("W")};
    return kopf;
}

Ladeergebnis dokument_laden(const QString& datei, Zellen& z, const std::function<void(int)>& zeilenSetzen) {
    const Gelesen g = datei_lesen(datei);
    return dokument_laden(g.bytes, g.geoeffnet, z, zeilenSetzen);
}

Ladeergebnis dokument_laden(const QByteArray& bytes, bool geoeffnet, Zellen& z,
                            const std::function<void(int)>& zeilenSetzen) {
    Ladeergebnis e;

    const int vorher = z.zeilen();
    for (int r = 0; r < vorher; ++r)
        for (int c = 0; c < spalte::Anzahl_Spalten; ++c)
            if (!z.text(r, c).isEmpty())
                z.setText(r, c, QString());
    if (vorher > 0)
        for (int c = 0; c < spalte::Anzahl_Spalten; ++c)
            z.setText(0, c, kopfzeile()[static_cast<std::size_t>(c)]);

    if (!geoeffnet)
        return e;

    // Parse first, then grow the grid once and write the cells: the grid sees one row change
    // instead of one per line.
    struct Position {
        int zeile;
        int gefuellt;
        std::array<QString, spalte::Anzahl_Spalten> zellen;
    };
    std::vector<Position> positionen;
    int benoetigt = vorher;
    int zaehler = 0;
    bool kurz = false;

    const QStringList zeilen = zeilenAusAnsi(bytes);
    positionen.reserve(static_cast<std::size_t>(zeilen.size()));
    for (const QString& zeile : zeilen) {
        benoetigt = std::max(benoetigt, zaehler + 2);
        const Felder f(zeile);
        if (zaehler == 0) {
            if (!f.hat(1)) {
                kurz = true;
                break;
            }
            e.nummer = f.feld(1);
            if (!f.hat(2)) {
                kurz = true;
                break;
            }
            e.betrag = f.feld(2);
            for (int k = 3; k <= 7 && !kurz; ++k) {
                if (f.hat(k))
                    e.kunde[static_cast<std::size_t>(k - 3)] = f.feld(k);
                else
                    kurz = true;
            }
            if (kurz)
                break;
            if (f.trenner() == 8 || f.trenner() == 9)
                e.datum = f.feld(8);
            if (f.trenner() == 9)
                e.kunde[5] = f.feld(9);
        } else {
            Position p{zaehler, 0, {}};
            for (int k = 1; k <= spalte::Anzahl_Spalten; ++k) {
                if (!f.hat(k)) {
                    kurz = true;
                    break;
                }
                p.zellen[static_cast<std::size_t>(k - 1)] = f.feld(k);
                p.gefuellt = k;
            }
            positionen.push_back(std::move(p));
            if (kurz)
                break;
            if (zaehler == 1) {
                const QString& w = positionen.back().zellen[spalte::W];
                e.waehrung = w.isEmpty() ? QStringLiteral("EUR") : w;
            }
        }
        ++zaehler;
    }

    if (benoetigt > vorher && zeilenSetzen)
        zeilenSetzen(benoetigt);
    const int vorhanden = z.zeilen();
    for (Position& p : positionen) {
        if (p.zeile >= vorhanden)
            break;
        for (int c = 0; c < p.gefuellt; ++c)
            z.setText(p.zeile, c, std::move(p.zellen[static_cast<std::size_t>(c)]));
    }

    e.zeile = zaehler;
    e.vollstaendig = !kurz;
    return e;
}

std::array<std::optional<QString>, 8> info_vorschau(const QString& datei) {
    std::array<std::optional<QString>, 8> felder;
    QFile f(datei);
    if (datei.isEmpty() || !f.open(QIODevice::ReadOnly))
        return felder;
    // An info line is short; a first line longer than this is cut rather than read whole.
    const QByteArray anfang = f.read(1024 * 1024);
    if (anfang.isEmpty())
        return felder;
    const qsizetype lf = anfang.indexOf('\n');
    const QStringList zeilen = zeilenAusAnsi(lf < 0 ? anfang : anfang.left(lf + 1));
    if (zeilen.isEmpty())
        return felder;
    const Felder teile(zeilen.first());
    for (int k = 1; k <= 7; ++k) {
        if (!teile.hat(k))
            return felder;
        felder[static_cast<std::size_t>(k - 1)] = teile.feld(k);
    }
    if (teile.trenner() == 8 || teile.trenner() == 9)
        felder[7] = teile.feld(8);
    return felder;
}
