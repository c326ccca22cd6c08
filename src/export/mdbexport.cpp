#include "export/mdbexport.h"

#include "documents/ansi.h"

#include <QFile>
#include <cmath>

namespace {

constexpr int LaengeBezeichnung = 30;
constexpr int LaengeUst = 8;
constexpr int LaengeW = 5;
constexpr int FelderJeZeile = 8;
constexpr int MaxGelistet = 20;

bool istLeerzeichen(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

/// Field 1 to 8 of a line that begins with ";": the texts between the separators. Fewer when the
/// line has fewer separators; further fields are ignored.
QStringList felder(const QString& zeile) {
    QStringList f;
    qsizetype anfang = 0;
    for (int nr = 0; nr <= FelderJeZeile; ++nr) {
        const qsizetype ende = zeile.indexOf(QLatin1Char(';'), anfang);
        if (nr > 0) f.append(zeile.mid(anfang, ende < 0 ? -1 : ende - anfang));
        if (ende < 0) break;
        anfang = ende + 1;
    }
    return f;
}

QString kurz(const QString& text, int laenge) {
    return text.size() <= laenge ? text : text.left(laenge) + QChar(0x2026);
}

} // namespace

jet::Tabelle Datenbank_anlegen() {
    using A = jet::Spalte::Art;
    return {QStringLiteral("Artikel"),
            {{QStringLiteral("Pos"), A::Double, 0},
             {QStringLiteral("Bezeichnung"), A::Text, LaengeBezeichnung},
             {QStringLiteral("Anzahl"), A::Double, 0},
             {QStringLiteral("Preis"), A::Double, 0},
             {QStringLiteral("UST"), A::Text, LaengeUst},
             {QStringLiteral("Steuer"), A::Double, 0},
             {QStringLiteral("gesamt"), A::Double, 0},
             {QStringLiteral("W"), A::Text, LaengeW}}};
}

std::optional<double> zahlWieEngine(const QString& text, const Gebietsschema& g) {
    qsizetype i = 0;
    qsizetype n = text.size();
    while (i < n && istLeerzeichen(text.at(i)))
        ++i;
    while (n > i && istLeerzeichen(text.at(n - 1)))
        --n;
    QByteArray c; // the number in C notation
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        c.append(static_cast<char>(text.at(i).unicode()));
        ++i;
    }
    int ziffern = 0;
    bool dezimal = false;
    for (; i < n; ++i) {
        const QChar z = text.at(i);
        if (z >= QLatin1Char('0') && z <= QLatin1Char('9')) {
            c.append(static_cast<char>(z.unicode()));
            ++ziffern;
        } else if (z == g.dezimal && !dezimal) {
            dezimal = true;
            c.append('.');
        } else if (z == g.gruppe && !dezimal && ziffern > 0) {
            // group separators are ignored in the whole part
        } else {
            break;
        }
    }
    if (ziffern == 0) return std::nullopt;
    if (i < n) {
        const QChar e = text.at(i).toLower();
        if (e != QLatin1Char('e') && e != QLatin1Char('d')) return std::nullopt;
        c.append('e');
        ++i;
        if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
            c.append(static_cast<char>(text.at(i).unicode()));
            ++i;
        }
        int expZiffern = 0;
        for (; i < n && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i, ++expZiffern)
            c.append(static_cast<char>(text.at(i).unicode()));
        if (expZiffern == 0 || i < n) return std::nullopt;
    }
    bool ok = false;
    const double wert = c.toDouble(&ok);
    if (!ok || !std::isfinite(wert)) return std::nullopt;
    return wert;
}

std::variant<ArtikelZeile, AusgelassenePosition> artikelAusZeile(const QString& zeile, int zeilenNr,
                                                                 const Gebietsschema& g) {
    const QStringList f = felder(zeile);
    AusgelassenePosition aus;
    aus.zeile = zeilenNr;
    aus.pos = f.value(0);
    aus.bezeichnung = f.value(1);
    if (f.size() < FelderJeZeile) {
        aus.gruende.append(
            QStringLiteral("unvollständige Zeile (%1 statt %2 Felder)").arg(f.size()).arg(FelderJeZeile));
        return aus;
    }
    ArtikelZeile z;
    z.zeile = zeilenNr;
    z.bezeichnung = f.at(1);
    z.ust = f.at(4);
    z.w = f.at(7);
    // Table order, as the fields are set one after the other.
    struct Zahl {
        double* ziel;
        int feld;
        QString name;
    };
    const Zahl zahlen[] = {{&z.pos, 0, QStringLiteral("Pos.")},
                           {&z.anzahl, 2, QStringLiteral("Anzahl")},
                           {&z.preis, 3, QStringLiteral("Einzelpreis")},
                           {&z.steuer, 5, QStringLiteral("Steuer")},
                           {&z.gesamt, 6, QStringLiteral("Gesamt")}};
    QStringList leer;
    for (const Zahl& zahl : zahlen) {
        const QString& text = f.at(zahl.feld);
        if (const auto wert = zahlWieEngine(text, g))
            *zahl.ziel = *wert;
        else if (text.trimmed().isEmpty())
            leer.append(zahl.name);
        else
            aus.gruende.append(QStringLiteral("%1 „%2“ ist keine Zahl").arg(zahl.name, kurz(text, 20)));
    }
    if (!leer.isEmpty()) aus.gruende.prepend(QStringLiteral("leer: %1").arg(leer.join(QStringLiteral(", "))));
    if (z.bezeichnung.size() > LaengeBezeichnung)
        aus.gruende.append(QStringLiteral("Bezeichnung länger als %1 Zeichen").arg(LaengeBezeichnung));
    if (z.ust.size() > LaengeUst)
        aus.gruende.append(
            QStringLiteral("MWST „%1“ länger als %2 Zeichen").arg(kurz(z.ust, 20)).arg(LaengeUst));
    if (z.w.size() > LaengeW)
        aus.gruende.append(
            QStringLiteral("Währung „%1“ länger als %2 Zeichen").arg(kurz(z.w, 20)).arg(LaengeW));
    if (!aus.gruende.isEmpty()) return aus;
    return z;
}

void positionenLesen(const QByteArray& dokument, const Gebietsschema& g,
                     const std::function<void(const ArtikelZeile&)>& ablegen,
                     const std::function<void(const AusgelassenePosition&)>& auslassen) {
    qsizetype anfang = 0;
    int nr = 0;
    while (anfang < dokument.size()) {
        const qsizetype lf = dokument.indexOf('\n', anfang);
        const qsizetype ende = lf < 0 ? dokument.size() : lf;
        qsizetype laenge = ende - anfang;
        if (lf >= 0 && laenge > 0 && dokument.at(ende - 1) == '\r') --laenge;
        ++nr;
        if (nr > 1) { // line 1 is the info line
            const QString zeile = ausAnsi(dokument.mid(anfang, laenge));
            if (!zeile.trimmed().isEmpty()) {
                auto ergebnis = artikelAusZeile(zeile, nr, g);
                if (auto* z = std::get_if<ArtikelZeile>(&ergebnis))
                    ablegen(*z);
                else
                    auslassen(std::get<AusgelassenePosition>(ergebnis));
            }
        }
        if (lf < 0) break;
        anfang = lf + 1;
    }
}

MdbInhalt liste_view_als_mdb(const QByteArray& dokument, const Gebietsschema& g) {
    MdbInhalt inhalt;
    positionenLesen(
        dokument, g, [&](const ArtikelZeile& z) { inhalt.zeilen.append(z); },
        [&](const AusgelassenePosition& a) { inhalt.ausgelassen.append(a); });
    return inhalt;
}

std::vector<jet::Wert> alsWerte(const ArtikelZeile& z) {
    return {z.pos, z.bezeichnung, z.anzahl, z.preis, z.ust, z.steuer, z.gesamt, z.w};
}

QString mdbErfolgsText(const QString& datei) {
    return QStringLiteral("Erfolgreich als ") + datei + QStringLiteral(" gespeichert.");
}

QString mdbAuslassungsText(const QString& datei, int gespeichert, const QList<AusgelassenePosition>& aus) {
    const qsizetype n = aus.size();
    QString text =
        n == 1 ? QStringLiteral("Gespeichert als %1, aber 1 Position konnte nicht übernommen werden:\n")
                     .arg(datei)
               : QStringLiteral("Gespeichert als %1, aber %2 Positionen konnten nicht übernommen werden:\n")
                     .arg(datei)
                     .arg(n);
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

MdbErgebnis exportieren_mdb_datei(const QString& rechnungsDatei, const QString& zielDatei,
                                  const Gebietsschema& g) {
    MdbErgebnis e;
    e.titel = QStringLiteral("Speichern");
    auto fehlschlag = [&](const QString& text) {
        e.gespeichert = false;
        e.warnung = true;
        e.zeilen = 0;
        e.text = text;
        return e;
    };

    QFile quelle(rechnungsDatei);
    if (!quelle.open(QIODevice::ReadOnly))
        return fehlschlag(
            QStringLiteral("Die Rechnung %1 konnte nicht gelesen werden. Es wurde nichts exportiert.")
                .arg(rechnungsDatei));
    if (quelle.size() > MaxDokumentGroesse)
        return fehlschlag(
            QStringLiteral("Die Rechnung %1 ist zu groß für den Export. Es wurde nichts exportiert.")
                .arg(rechnungsDatei));
    const QByteArray dokument = quelle.read(MaxDokumentGroesse + 1);
    if (quelle.error() != QFileDevice::NoError || dokument.size() > MaxDokumentGroesse)
        return fehlschlag(
            QStringLiteral("Die Rechnung %1 konnte nicht gelesen werden. Es wurde nichts exportiert.")
                .arg(rechnungsDatei));
    quelle.close();

    jet::JetSchreiber schreiber;
    if (!schreiber.anlegen(zielDatei, Datenbank_anlegen()))
        return fehlschlag(QStringLiteral("Die Datenbank %1 konnte nicht angelegt werden. %2")
                              .arg(zielDatei, schreiber.errorString()));
    bool defekt = false;
    positionenLesen(
        dokument, g,
        [&](const ArtikelZeile& z) {
            if (defekt || schreiber.zeileAnhaengen(alsWerte(z))) return;
            // A write failure ends the export; a refused row is reported like one left out.
            defekt = !schreiber.offen();
            if (!defekt)
                e.ausgelassen.append(
                    {z.zeile, QString::number(z.pos), z.bezeichnung, {schreiber.errorString()}});
        },
        [&](const AusgelassenePosition& a) { e.ausgelassen.append(a); });
    if (defekt || !schreiber.abschliessen())
        return fehlschlag(QStringLiteral("Die Datenbank %1 konnte nicht gespeichert werden. %2")
                              .arg(zielDatei, schreiber.errorString()));

    e.gespeichert = true;
    e.zeilen = static_cast<int>(schreiber.zeilen());
    if (e.ausgelassen.isEmpty()) {
        e.text = mdbErfolgsText(zielDatei);
    } else {
        e.text = mdbAuslassungsText(zielDatei, e.zeilen, e.ausgelassen);
        e.warnung = true;
    }
    return e;
}
