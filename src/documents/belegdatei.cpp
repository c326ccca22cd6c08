#include "documents/belegdatei.h"

#include "documents/dateihilfen.h"
#include "documents/dateizugriff.h"
#include "documents/dokument.h"
#include "sheet/rechnen.h"
#include "sheet/zellenliste.h"

#include <QFileInfo>

Dateibeleg belegAusDatei(const QString& pfad, const Belegvorgaben& v) {
    Dateibeleg aus;
    const Gelesen gelesen = datei_lesen(pfad);
    if (!gelesen.geoeffnet) {
        aus.fehler = gelesen.fehler != 0 ? gelesen.fehler : fehler::Laden;
        aus.text = QStringLiteral("Die Datei ") + pfad + QStringLiteral(" kann nicht gelesen werden.") +
                   fehler_code(aus.fehler);
        return aus;
    }
    if (const QString grund = dokument_pruefen(gelesen); !grund.isEmpty()) {
        aus.fehler = fehler::Laden;
        aus.text = grund;
        return aus;
    }

    ZellenListe z(3);
    const Ladeergebnis geladen =
        dokument_laden(gelesen.bytes, true, z, [&z](int zeilen) { z.setZeilen(zeilen); });

    Beleg b;
    b.gebiet = v.gebiet;
    b.nettoPreise = v.netto;
    if (QFileInfo(pfad).fileName().endsWith(QStringLiteral("ang"), Qt::CaseInsensitive))
        b.art = Belegart::Angebot;
    else
        b.art = v.netto ? Belegart::Nettorechnung : Belegart::Rechnung;
    b.nummer = geladen.nummer.value_or(QString());
    b.datum = geladen.datum.value_or(QString());
    b.kunde = geladen.kunde;
    b.waehrung = geladen.waehrung.value_or(QStringLiteral("EUR"));

    Rechenvorgaben vorgaben;
    vorgaben.netto = v.netto;
    vorgaben.waehrung = b.waehrung;
    vorgaben.gebiet = v.gebiet;
    vorgaben.zeile = 0; // no cell is being left: nothing to commit, no rate to fill in
    Summen summen;
    summen.betrag = geladen.betrag.value_or(QString());
    const Rechenergebnis e = blatt_berechnen(z, vorgaben, summen);
    if (e.fehler) {
        aus.text = *e.fehler;
        return aus;
    }
    zeilenUebernehmen(b, z);
    b.summen = belegsummen(summen, v.gebiet);
    aus.beleg = std::move(b);
    return aus;
}
