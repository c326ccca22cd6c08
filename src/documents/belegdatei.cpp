#include "documents/belegdatei.h"

#include "base/ansi.h"
#include "base/dateihilfen.h"
#include "base/dateizugriff.h"
#include "documents/dokument.h"
#include "documents/felder.h"
#include "sheet/rechnen.h"
#include "sheet/zellenliste.h"

#include <QFileInfo>
#include <algorithm>

namespace {

// Only the end of the file name counts, in any case, and the folder part is ignored.
bool istAngebotsdatei(const QString& pfad) {
    return QFileInfo(pfad).fileName().endsWith(QStringLiteral("ang"), Qt::CaseInsensitive);
}

bool nurLeer(QStringView text) {
    for (const QChar c : text)
        if (!c.isSpace()) return false;
    return true;
}

/// Fields a line holds after its first ";": an empty line holds all (`alle`), any other as many as
/// it has separators.
int felderDerZeile(const Felder& f, QStringView zeile, int alle) {
    // For ";a;b" there are two separators, so two fields; a line with ten separators is capped at
    // `alle`.
    return zeile.isEmpty() ? alle : static_cast<int>(std::min<qsizetype>(f.trenner(), alle));
}

} // namespace

Dateibeleg belegAusDatei(const QString& pfad, const Belegvorgaben& v) {
    return belegAusDatei(dateiLesen(pfad), pfad, v);
}

Dateibeleg belegAusDatei(const Gelesen& gelesen, const QString& pfad, const Belegvorgaben& v) {
    Dateibeleg aus;
    // The reader's own error number wins; without one the generic load error is used, and the
    // message ends with the error code.
    if (!gelesen.geoeffnet) {
        aus.fehler = gelesen.fehler != 0 ? gelesen.fehler : fehler::Laden;
        aus.text = QStringLiteral("Die Datei ") + pfad + QStringLiteral(" kann nicht gelesen werden.") +
                   fehler_code(aus.fehler);
        return aus;
    }
    if (const QString grund = dokumentPruefen(gelesen); !grund.isEmpty()) {
        aus.fehler = fehler::Laden;
        aus.text = grund;
        return aus;
    }

    ZellenListe z(3);
    // The callback lets dokumentLaden grow the list once it knows how many rows the file needs.
    const Ladeergebnis geladen =
        dokumentLaden(gelesen.bytes, true, z, [&z](int zeilen) { z.setZeilen(zeilen); });

    Beleg b;
    b.gebiet = v.gebiet;
    b.nettoPreise = v.netto;
    if (istAngebotsdatei(pfad))
        b.art = Belegart::Angebot;
    else
        b.art = v.netto ? Belegart::Nettorechnung : Belegart::Rechnung;
    b.nummer = geladen.nummer.value_or(QString());
    b.datum = geladen.datum.value_or(QString());
    b.kunde = geladen.kunde;
    b.waehrung = geladen.waehrung.value_or(QStringLiteral("EUR"));
    // An offer never carries a reference, even when its file has a "#Bezug" line.
    if (!b.istAngebot()) b.bezug = geladen.bezug;
    b.steuer = geladen.steuer;

    Rechenvorgaben vorgaben;
    vorgaben.netto = v.netto;
    vorgaben.waehrung = b.waehrung;
    vorgaben.gebiet = v.gebiet;
    vorgaben.ohneSteuer = ohneSteuer(b.steuer.fall);
    vorgaben.zeile = 0; // no cell is being left: nothing to commit, no rate to fill in
    Summen summen;
    // The saved amount text is put into the amount box before the recalculation works on the
    // sheet.
    summen.betrag = geladen.betrag.value_or(QString());
    const Rechenergebnis e = blattBerechnen(z, vorgaben, summen);
    // A stopped recalculation leaves `fehler` at 0; only the text tells why there is no Beleg.
    if (e.fehler) {
        aus.text = *e.fehler;
        return aus;
    }
    zeilenUebernehmen(b, z);
    b.summen = belegsummen(summen, v.gebiet);
    aus.beleg = std::move(b);
    return aus;
}

// For ";1;Tisch;2" there are three separators: felder is 3 and cells 0 to 2 take the fields. Ten
// separators give felder 8 and ueberzaehlig 2. An empty line keeps felder 8 and ueberzaehlig 0; a
// line of blanks has 0 fields and is leer.
Belegzeile dateizeile(QStringView zeile, int nummer) {
    const Felder f(zeile);
    Belegzeile z;
    z.datei.nummer = nummer;
    z.datei.felder = felderDerZeile(f, zeile, spalte::Anzahl_Spalten);
    z.datei.leer = nurLeer(zeile);
    z.datei.ueberzaehlig =
        zeile.isEmpty() ? 0 : static_cast<int>(std::max<qsizetype>(0, f.trenner() - spalte::Anzahl_Spalten));
    for (int k = 1; k <= z.datei.felder; ++k)
        z.zellen[static_cast<std::size_t>(k - 1)] = f.feld(k);
    return z;
}

Dateibeleg belegWieGespeichert(const Gelesen& datei, const QString& dateiname, const Gebietsschema& g) {
    Dateibeleg aus;
    if (const QString grund = dokumentPruefen(datei); !grund.isEmpty()) {
        aus.fehler = fehler::Laden;
        aus.text = grund;
        return aus;
    }
    aus.beleg = belegWieGespeichert(datei.bytes, dateiname, g);
    return aus;
}

Beleg belegWieGespeichert(const QByteArray& inhalt, const QString& dateiname, const Gebietsschema& g) {
    constexpr int Infofelder = 9;
    Beleg b;
    b.gebiet = g;
    // Never a Nettorechnung here: nettoPreise stays false, as nothing is recalculated.
    b.art = istAngebotsdatei(dateiname) ? Belegart::Angebot : Belegart::Rechnung;
    // Set before any line is read, so an empty file still yields an Ablage with infozeile false.
    b.ablage.emplace();
    b.zeilen.reserve(static_cast<std::size_t>(inhalt.count('\n')));
    ZeilenLeser leser(inhalt);
    QByteArrayView roh;
    int nummer = 0;
    // Texts of the last two rows, kept for the closing-line checks after the loop.
    QString letzte, vorletzte;
    while (leser.naechste(roh)) {
        const QString zeile = ausAnsi(QByteArray::fromRawData(roh.data(), roh.size()));
        if (++nummer > 1) {
            b.zeilen.push_back(dateizeile(zeile, nummer));
            vorletzte = std::move(letzte);
            letzte = zeile;
            continue;
        }
        const Felder f(zeile);
        Ladeergebnis info;
        infozeileLesen(zeile, f, info);
        b.nummer = info.nummer.value_or(QString());
        b.kunde = info.kunde;
        b.datum = info.datum.value_or(QString());
        Beleg::Ablage& a = *b.ablage;
        a.infozeile = true;
        a.infofelder = felderDerZeile(f, zeile, Infofelder);
        a.betrag = info.betrag.value_or(QString());
    }
    // The last line of a document with a tax case is that case, no position; so is the line of a
    // Stornorechnung or Rechnungskorrektur naming its reference, last or before the case.
    if (!b.zeilen.empty() && b.zeilen.back().datei.felder == 0) {
        if (auto steuer = steuerfallzeileLesen(letzte); steuer) {
            b.steuer = *steuer;
            b.zeilen.pop_back();
            // With the tax case taken off, the row before it is the one the reference check sees.
            letzte = vorletzte;
        }
    }
    // Offers skip this check, so their last line stays a row.
    if (!b.zeilen.empty() && !b.istAngebot() && b.zeilen.back().datei.felder == 0) {
        if (auto bezug = bezugszeileLesen(letzte); bezug) {
            b.bezug = std::move(bezug);
            b.zeilen.pop_back();
        }
    }
    // Only the first row can set the currency, and only with all eight fields and a non-empty W
    // cell; otherwise EUR stays.
    if (!b.zeilen.empty() && b.zeilen.front().datei.felder == spalte::Anzahl_Spalten &&
        !b.zeilen.front().text(spalte::W).isEmpty())
        b.waehrung = b.zeilen.front().text(spalte::W);
    return b;
}
