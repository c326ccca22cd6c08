#include "export/mdbexport.h"

#include "base/ansi.h"
#include "base/dateizugriff.h"

#include <array>
#include <charconv>
#include <cmath>

namespace {

constexpr int LaengeBezeichnung = 30;
constexpr int LaengeUst = 8;
constexpr int LaengeW = 5;

bool istLeerzeichen(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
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

std::variant<ArtikelZeile, AusgelassenePosition> artikelAusZeile(const Belegzeile& zeile,
                                                                 const Gebietsschema& g) {
    const auto f = [&zeile](int spalte) -> QStringView { return zeile.text(spalte); };
    AusgelassenePosition aus;
    auto auslassen = [&]() -> AusgelassenePosition& {
        aus.zeile = zeile.datei.nummer;
        aus.pos = zeile.text(spalte::Pos);
        aus.bezeichnung = zeile.text(spalte::Bezeichnung);
        return aus;
    };
    if (zeile.datei.felder < spalte::Anzahl_Spalten) {
        auslassen().gruende.append(QStringLiteral("unvollständige Zeile (%1 statt %2 Felder)")
                                       .arg(zeile.datei.felder)
                                       .arg(spalte::Anzahl_Spalten));
        return aus;
    }
    ArtikelZeile z;
    // Table order, as the fields are set one after the other.
    struct Zahl {
        double* ziel;
        int spalte;
        const char* name;
    };
    const Zahl zahlen[] = {{&z.pos, spalte::Pos, "Pos."},
                           {&z.anzahl, spalte::Anzahl, "Anzahl"},
                           {&z.preis, spalte::Einzelpreis, "Einzelpreis"},
                           {&z.steuer, spalte::St, "Steuer"},
                           {&z.gesamt, spalte::Gesamt, "Gesamt"}};
    QStringList leer, gruende;
    for (const Zahl& zahl : zahlen) {
        const QStringView text = f(zahl.spalte);
        if (const auto wert = zahlWieEngine(text, g))
            *zahl.ziel = *wert;
        else if (nurLeer(text))
            leer.append(QString::fromUtf8(zahl.name));
        else
            gruende.append(
                QStringLiteral("%1 „%2“ ist keine Zahl").arg(QString::fromUtf8(zahl.name), kurz(text, 20)));
    }
    if (!leer.isEmpty()) gruende.prepend(QStringLiteral("leer: %1").arg(leer.join(QStringLiteral(", "))));
    // Its cells do not hold what their columns say, even where they happen to be numbers.
    if (const QString grund = verschobenGrund(zeile); !grund.isEmpty()) gruende.append(grund);
    if (f(spalte::Bezeichnung).size() > LaengeBezeichnung)
        gruende.append(QStringLiteral("Bezeichnung länger als %1 Zeichen").arg(LaengeBezeichnung));
    if (f(spalte::MWST).size() > LaengeUst)
        gruende.append(QStringLiteral("MWST „%1“ länger als %2 Zeichen")
                           .arg(kurz(f(spalte::MWST), 20), QString::number(LaengeUst)));
    if (f(spalte::W).size() > LaengeW)
        gruende.append(QStringLiteral("Währung „%1“ länger als %2 Zeichen")
                           .arg(kurz(f(spalte::W), 20), QString::number(LaengeW)));
    if (!gruende.isEmpty()) {
        auslassen().gruende = gruende;
        return aus;
    }
    z.zeile = zeile.datei.nummer;
    z.bezeichnung = zeile.text(spalte::Bezeichnung);
    z.ust = zeile.text(spalte::MWST);
    z.w = zeile.text(spalte::W);
    return z;
}

void positionenLesen(const Beleg& beleg, const std::function<void(const ArtikelZeile&)>& ablegen,
                     const std::function<void(const AusgelassenePosition&)>& auslassen) {
    for (const Belegzeile& zeile : beleg.zeilen) {
        if (zeile.datei.leer || !beleg.imDokument(zeile)) continue;
        auto ergebnis = artikelAusZeile(zeile, beleg.gebiet);
        if (auto* z = std::get_if<ArtikelZeile>(&ergebnis))
            ablegen(*z);
        else
            auslassen(std::get<AusgelassenePosition>(ergebnis));
    }
}

MdbInhalt liste_view_als_mdb(const Beleg& beleg) {
    MdbInhalt inhalt;
    positionenLesen(
        beleg, [&](const ArtikelZeile& z) { inhalt.zeilen.append(z); },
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
    return auslassungsText(datei, gespeichert, aus);
}

QString MdbExport::dateiname(const Beleg&, const QString& dokumentname) const {
    return QString(dokumentname).replace(QStringLiteral(".rcn"), QStringLiteral(".mdb"), Qt::CaseSensitive);
}

Dateibeleg MdbExport::belegLesen(const Gelesen& datei, const QString& pfad, const Belegvorgaben& v) const {
    return belegWieGespeichert(datei, pfad, v.gebiet);
}

Exportergebnis MdbExport::ausgeben(const Beleg& beleg, const QString& pfad) {
    m_zeilen = 0;
    m_ausgelassen.clear();
    jet::JetSchreiber schreiber;
    if (!schreiber.anlegen(pfad, Datenbank_anlegen()))
        return Exportergebnis::fehlschlag(schreiber.fehlernummer(),
                                          QStringLiteral("Die Datenbank %1 konnte nicht angelegt werden. %2")
                                              .arg(pfad, schreiber.errorString()));
    bool defekt = false;
    QList<AusgelassenePosition> ausgelassen;
    positionenLesen(
        beleg,
        [&](const ArtikelZeile& z) {
            if (defekt || schreiber.zeileAnhaengen(alsWerte(z))) return;
            // A write failure ends the export; a refused row is reported like one left out.
            defekt = !schreiber.offen();
            if (!defekt)
                ausgelassen.append(
                    {z.zeile, QString::number(z.pos), z.bezeichnung, {schreiber.errorString()}});
        },
        [&](const AusgelassenePosition& a) { ausgelassen.append(a); });
    if (defekt || !schreiber.abschliessen())
        return Exportergebnis::fehlschlag(
            schreiber.fehlernummer(), QStringLiteral("Die Datenbank %1 konnte nicht gespeichert werden. %2")
                                          .arg(pfad, schreiber.errorString()));

    m_zeilen = static_cast<int>(schreiber.zeilen());
    m_ausgelassen = ausgelassen;
    if (m_ausgelassen.isEmpty()) return {};
    return Exportergebnis::hinweis(mdbAuslassungsText(pfad, m_zeilen, m_ausgelassen));
}
