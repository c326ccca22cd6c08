/*
 * Turns a saved invoice file into a payment reminder: it reads the document, asks the year's
 * Rechnungsbuch for the invoice's issued state, and lets `mahnungVorschlagen` propose level, fee
 * and interest. The shared helper `grundlage` runs this check once, so `mahnungPruefen` and
 * `mahnungEntwerfen` refuse with the same reasons. The draft then adds print data, the letter and
 * its PDF. `mahnungEintragen` books the reminder with that PDF as archived file and returns the
 * PDF only after the booking succeeded, so a letter is never handed out unrecorded;
 * `mahnungErstellen` runs draft and record in that order.
 */
#include "journal/mahnlauf.h"

#include "documents/belegdatei.h"
#include "documents/dateihilfen.h"
#include "journal/ausgabefreigabe.h"
#include "journal/belegausstellung.h"
#include "journal/rechnungsbuch.h"
#include "masterdata/kunden.h"
#include "printing/druckdatei.h"
#include "printing/mahnschreiben.h"

namespace journal {

namespace {

// The check result together with the document read from the file; `beleg` is set only when the
// check found no reason to refuse.
struct Grundlage {
    Mahnpruefung pruefung;
    std::optional<Beleg> beleg;
};

// Every refusal goes through `nein`, which puts the reason into the proposal and returns `g`
// without a document, so the order of the checks decides which reason the user sees first. The
// print settings are loaded before the file because reading the document takes their `netto` value
// and the locale.
Grundlage grundlage(const QString& datei, const Mahnumgebung& u, std::optional<int> stufe) {
    Grundlage g;
    Mahnpruefung& p = g.pruefung;
    const auto nein = [&g](const QString& text) {
        g.pruefung.vorschlag.meldung = text;
        return g;
    };
    const Druckeinstellungen e = druckeinstellungenLaden(u.inipfad, u.gebiet);
    const Dateibeleg gelesen = belegAusDatei(datei, {e.netto, u.gebiet});
    if (!gelesen.beleg) return nein(gelesen.text);
    const Beleg& b = *gelesen.beleg;
    if (b.istAngebot()) return nein(QStringLiteral("Ein Angebot wird nicht gemahnt."));
    if (b.nummer.trimmed().isEmpty()) return nein(QStringLiteral("Die Rechnung hat keine Nummer."));
    p.nummer = b.nummer;
    // The journal consulted is the one of the year folder `belegjahr` derives for this file, and
    // that year is kept so that recording goes to the same journal.
    p.jahr = belegjahr(u.programmverzeichnis, datei, u.heute);
    const Rechnungsbuch buch(u.programmverzeichnis, p.jahr);
    const Belegauskunft a = buch.belegauskunft(b.nummer);
    // A journal that cannot be read or used gives its own hint and no proposal.
    if (a.zustand == Journalzustand::Unlesbar || a.zustand == Journalzustand::Unbrauchbar) return nein(a.hinweis);
    if (!a.stand)
        return nein(QStringLiteral("Die Rechnung %1 ist nicht ausgestellt: gemahnt wird nur eine Rechnung, die "
                                   "gedruckt oder als PDF/E-Rechnung ausgegeben wurde.")
                        .arg(b.nummer));
    // Date, currency and customer come from the journal's issued state, not from the file, so the
    // letter matches what was recorded.
    p.rechnungsdatum = a.stand->ausgabe.datum;
    p.waehrung = a.stand->ausgabe.waehrung;
    p.kunde = a.stand->ausgabe.kunde;
    // The previous reminder's deadline is searched for only when a level was already sent;
    // otherwise the invalid date makes `mahnungVorschlagen` count from the last reminder plus the
    // configured days.
    const QDate letzteFrist = a.stand->mahnstufe >= 0
                                  ? letzteMahnfrist(buch.lesenMitVorgaengern().ereignisse, p.jahr, b.nummer)
                                  : QDate();
    // Whether the customer is a consumer chooses the interest surcharge (5 or 9 points in
    // `zinsaufschlag`).
    const bool verbraucher = kundeIstVerbraucher(kundenIniPfad(u.programmverzeichnis), b.kunde);
    p.vorschlag = mahnungVorschlagen(*a.stand, letzteFrist, mahnregelnLaden(u.inipfad), u.heute, stufe, verbraucher);
    g.beleg = b;
    return g;
}

// An amount with a point and two decimals, the form used in the journal's text field.
QString geldPunkt(Geld g) {
    return g.punktText(2);
}

} // namespace

Mahnbrief mahnbriefAus(const Mahnvorschlag& v, const QString& nummer, const QDate& rechnungsdatum,
                       const QString& waehrung) {
    Mahnbrief m;
    m.stufe = v.stufe;
    m.titel = mahnstufeText(v.stufe);
    // The previous title is set only when a level was already sent (`vorigeStufe` is below 0
    // otherwise).
    if (v.vorigeStufe >= 0) m.vorigerTitel = mahnstufeText(v.vorigeStufe);
    m.vorigeMahnung = v.vorigeMahnung;
    m.letzteStufe = v.stufe >= HoechsteMahnstufe;
    m.datum = v.datum;
    m.frist = v.frist;
    m.posten.push_back({nummer, rechnungsdatum, v.faellig, v.brutto, v.bezahlt, v.offen});
    m.gebuehr = v.gebuehr;
    // Interest appears in the letter only above the payment reminder level.
    m.mitZinsen = v.stufe > Zahlungserinnerung;
    m.zinsen = v.zinsen.zinsen;
    m.zinsbetrag = v.zinsen.betrag;
    m.aufschlag = zinsaufschlag(v.verbraucher);
    for (const Zinsabschnitt& a : v.zinsen.abschnitte)
        m.abschnitte.push_back({a.von, a.bis, a.tage, a.jahrestage, a.basiszins, a.zinssatz});
    m.summe = v.summe;
    // An empty currency from the journal is shown as EUR.
    m.waehrung = waehrung.isEmpty() ? QStringLiteral("EUR") : waehrung;
    return m;
}

Mahnpruefung mahnungPruefen(const QString& datei, const Mahnumgebung& u, std::optional<int> stufe) {
    return grundlage(datei, u, stufe).pruefung;
}

Mahnentwurf mahnungEntwerfen(const QString& datei, const Mahnumgebung& u, std::optional<int> stufe) {
    Mahnentwurf e;
    Grundlage g = grundlage(datei, u, stufe);
    e.pruefung = g.pruefung;
    // On refusal the draft carries only the check and its message: no print data, letter or PDF.
    if (!g.pruefung.ok()) {
        e.meldung = g.pruefung.vorschlag.meldung;
        return e;
    }
    e.druckdaten = druckdatenAusDateien(u.inipfad, u.programmverzeichnis, *g.beleg);
    e.brief = mahnbriefAus(g.pruefung.vorschlag, g.pruefung.nummer, g.pruefung.rechnungsdatum, g.pruefung.waehrung);
    // A layout failure sets `meldung`, which makes `e.ok()` false, so `mahnungEintragen` books
    // nothing for this draft.
    try {
        e.pdf = mahnschreibenPdf(e.druckdaten, e.brief);
    } catch (const Druckfehler& f) {
        e.meldung = QStringLiteral("Das Mahnschreiben konnte nicht erstellt werden ! ") + fehler_code(f.nummer);
    }
    return e;
}

Mahnergebnis mahnungEintragen(const Mahnentwurf& e, const Mahnumgebung& u) {
    Mahnergebnis r;
    r.vorschlag = e.pruefung.vorschlag;
    r.nummer = e.pruefung.nummer;
    r.jahr = e.pruefung.jahr;
    // A refused or failed draft is never booked; the result still carries proposal, number and
    // year for the caller's message.
    if (!e.ok()) {
        r.meldung = e.meldung;
        return r;
    }
    const Mahnvorschlag& v = e.pruefung.vorschlag;
    Mahnung m;
    m.nummer = e.pruefung.nummer;
    m.datum = v.datum;
    m.stufe = v.stufe;
    m.gebuehr = v.gebuehr;
    m.zinsen = v.zinsen.zinsen;
    m.frist = v.frist;
    // The interest text is written only for a real reminder with interest stretches and spans from
    // the first stretch's start to the last one's end, e.g. "Zinsen 9 Prozentpunkte über Basiszins
    // auf 120.00 vom 2025-03-02 bis 2025-04-10".
    if (v.stufe > Zahlungserinnerung && !v.zinsen.abschnitte.empty())
        m.text = QStringLiteral("Zinsen %1 Prozentpunkte über Basiszins auf %2 vom %3 bis %4")
                     .arg(zinsaufschlag(v.verbraucher))
                     .arg(geldPunkt(v.zinsen.betrag), v.zinsen.abschnitte.front().von.toString(Qt::ISODate),
                          v.zinsen.abschnitte.back().bis.toString(Qt::ISODate));
    // Name suffix of the archived PDF: "erinnerung" for a payment reminder, else "mahnung" with
    // the level, e.g. "mahnung2".
    const QString zusatz =
        v.stufe == Zahlungserinnerung ? QStringLiteral("erinnerung") : QStringLiteral("mahnung%1").arg(v.stufe);
    Rechnungsbuch buch(u.programmverzeichnis, e.pruefung.jahr);
    // The journal's clock is replaced only when the environment sets one.
    if (u.uhr) buch.setUhr(u.uhr);
    const Buchungsergebnis b = buch.mahnungBuchen(m, {{zusatz, QStringLiteral("pdf"), e.pdf}});
    // When booking fails, the PDF stays out of the result, so the caller has no letter to hand
    // out.
    if (!b.ok()) {
        r.meldung = b.meldung;
        return r;
    }
    // A warning about earlier journal damage is passed on even though the booking succeeded.
    r.warnung = b.warnung;
    r.pdf = e.pdf;
    return r;
}

Mahnergebnis mahnungErstellen(const QString& datei, const Mahnumgebung& u, std::optional<int> stufe) {
    return mahnungEintragen(mahnungEntwerfen(datei, u, stufe), u);
}

} // namespace journal
