#include "export/mdbexport.h"

#include "documents/ansi.h"
#include "documents/dateizugriff.h"

#include <array>
#include <charconv>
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

/// Fields 1 to 8 of a line that begins with ";" (the texts between the separators); returns how
/// many there are. Further fields are ignored.
int felder(QStringView zeile, std::array<QStringView, FelderJeZeile>& f) {
    qsizetype anfang = zeile.indexOf(QLatin1Char(';'));
    if (anfang < 0) return 0;
    ++anfang;
    for (int nr = 0; nr < FelderJeZeile; ++nr) {
        const qsizetype ende = zeile.indexOf(QLatin1Char(';'), anfang);
        f[nr] = zeile.mid(anfang, ende < 0 ? zeile.size() - anfang : ende - anfang);
        if (ende < 0) return nr + 1;
        anfang = ende + 1;
    }
    return FelderJeZeile;
}

bool nurLeer(QStringView text) {
    for (QChar c : text)
        if (!c.isSpace()) return false;
    return true;
}

QString kurz(QStringView text, int laenge) {
    return text.size() <= laenge ? text.toString() : text.left(laenge).toString() + QChar(0x2026);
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

std::optional<double> zahlWieEngine(QStringView text, const Gebietsschema& g) {
    qsizetype i = 0;
    qsizetype n = text.size();
    while (i < n && istLeerzeichen(text[i]))
        ++i;
    while (n > i && istLeerzeichen(text[n - 1]))
        --n;
    // The number in C notation; a longer text is no number the engine would take either.
    char c[80];
    int l = 0;
    auto an = [&](char z) {
        if (l >= static_cast<int>(sizeof c)) return false;
        c[l++] = z;
        return true;
    };
    auto ziffer = [](QChar z) { return z >= QLatin1Char('0') && z <= QLatin1Char('9'); };
    if (i < n && text[i] == QLatin1Char('-'))
        an('-'), ++i;
    else if (i < n && text[i] == QLatin1Char('+'))
        ++i;
    int ziffern = 0;
    bool dezimal = false;
    for (; i < n; ++i) {
        const QChar z = text[i];
        if (ziffer(z)) {
            if (!an(static_cast<char>(z.unicode()))) return std::nullopt;
            ++ziffern;
        } else if (z == g.dezimal && !dezimal) {
            dezimal = true;
            if (!an('.')) return std::nullopt;
        } else if (z == g.gruppe && !dezimal && ziffern > 0) {
            // group separators are ignored in the whole part
        } else {
            break;
        }
    }
    if (ziffern == 0) return std::nullopt;
    if (i < n) {
        const QChar e = text[i].toLower();
        if (e != QLatin1Char('e') && e != QLatin1Char('d')) return std::nullopt;
        an('e');
        ++i;
        if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
            an(static_cast<char>(text[i].unicode())), ++i;
        int expZiffern = 0;
        for (; i < n && ziffer(text[i]); ++i, ++expZiffern)
            if (!an(static_cast<char>(text[i].unicode()))) return std::nullopt;
        if (expZiffern == 0 || i < n) return std::nullopt;
    }
    double wert = 0;
    const auto [ende, fehler] = std::from_chars(c, c + l, wert);
    if (fehler != std::errc() || ende != c + l || !std::isfinite(wert)) return std::nullopt;
    return wert;
}

std::variant<ArtikelZeile, AusgelassenePosition> artikelAusZeile(QStringView zeile, int zeilenNr,
                                                                 const Gebietsschema& g) {
    std::array<QStringView, FelderJeZeile> f;
    const int anzahl = felder(zeile, f);
    AusgelassenePosition aus;
    auto auslassen = [&]() -> AusgelassenePosition& {
        aus.zeile = zeilenNr;
        aus.pos = anzahl > 0 ? f[0].toString() : QString();
        aus.bezeichnung = anzahl > 1 ? f[1].toString() : QString();
        return aus;
    };
    if (anzahl < FelderJeZeile) {
        auslassen().gruende.append(
            QStringLiteral("unvollständige Zeile (%1 statt %2 Felder)").arg(anzahl).arg(FelderJeZeile));
        return aus;
    }
    ArtikelZeile z;
    // Table order, as the fields are set one after the other.
    struct Zahl {
        double* ziel;
        int feld;
        const char* name;
    };
    const Zahl zahlen[] = {{&z.pos, 0, "Pos."},
                           {&z.anzahl, 2, "Anzahl"},
                           {&z.preis, 3, "Einzelpreis"},
                           {&z.steuer, 5, "Steuer"},
                           {&z.gesamt, 6, "Gesamt"}};
    QStringList leer, gruende;
    for (const Zahl& zahl : zahlen) {
        const QStringView text = f[zahl.feld];
        if (const auto wert = zahlWieEngine(text, g))
            *zahl.ziel = *wert;
        else if (nurLeer(text))
            leer.append(QString::fromUtf8(zahl.name));
        else
            gruende.append(
                QStringLiteral("%1 „%2“ ist keine Zahl").arg(QString::fromUtf8(zahl.name), kurz(text, 20)));
    }
    if (!leer.isEmpty()) gruende.prepend(QStringLiteral("leer: %1").arg(leer.join(QStringLiteral(", "))));
    if (f[1].size() > LaengeBezeichnung)
        gruende.append(QStringLiteral("Bezeichnung länger als %1 Zeichen").arg(LaengeBezeichnung));
    if (f[4].size() > LaengeUst)
        gruende.append(QStringLiteral("MWST „%1“ länger als %2 Zeichen")
                           .arg(kurz(f[4], 20), QString::number(LaengeUst)));
    if (f[7].size() > LaengeW)
        gruende.append(QStringLiteral("Währung „%1“ länger als %2 Zeichen")
                           .arg(kurz(f[7], 20), QString::number(LaengeW)));
    if (!gruende.isEmpty()) {
        auslassen().gruende = gruende;
        return aus;
    }
    z.zeile = zeilenNr;
    z.bezeichnung = f[1].toString();
    z.ust = f[4].toString();
    z.w = f[7].toString();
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
            const QString zeile = ausAnsi(QByteArray::fromRawData(dokument.constData() + anfang, laenge));
            if (!nurLeer(zeile)) {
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

MdbErgebnis exportieren_mdb_datei(const QString& rechnungsDatei, const QString& zielDatei,
                                  const Gebietsschema& g) {
    MdbErgebnis e;
    e.titel = QStringLiteral("Speichern");
    auto fehlschlag = [&](const QString& text, int nummer = 0) {
        e.gespeichert = false;
        e.warnung = true;
        e.zeilen = 0;
        e.fehler = nummer;
        e.text = text;
        return e;
    };

    const Gelesen quelle = datei_lesen(rechnungsDatei, MaxDokumentGroesse);
    if (!quelle.geoeffnet)
        return fehlschlag(
            QStringLiteral("Die Rechnung %1 konnte nicht gelesen werden. Es wurde nichts exportiert.")
                .arg(rechnungsDatei),
            quelle.fehler);
    if (!quelle.vollstaendig)
        return fehlschlag(
            QStringLiteral("Die Rechnung %1 ist zu groß für den Export. Es wurde nichts exportiert.")
                .arg(rechnungsDatei));
    const QByteArray& dokument = quelle.bytes;

    jet::JetSchreiber schreiber;
    if (!schreiber.anlegen(zielDatei, Datenbank_anlegen()))
        return fehlschlag(QStringLiteral("Die Datenbank %1 konnte nicht angelegt werden. %2")
                              .arg(zielDatei, schreiber.errorString()),
                          schreiber.fehlernummer());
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
                              .arg(zielDatei, schreiber.errorString()),
                          schreiber.fehlernummer());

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
