#include "einvoice/ansicht.h"

#include "documents/dateihilfen.h"
#include "documents/dateizugriff.h"
#include "einvoice/codes.h"
#include "einvoice/leser.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextStream>

namespace {

const Gebietsschema Deutsch = Gebietsschema::deutschland();

/// Text from the file, safe inside the page: markup characters escaped, line breaks kept.
QString h(const QString& text) {
    QString t = text.toHtmlEscaped();
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return t;
}

/// "1.234.567,89": a decimal text with a point, in German with groups of thousands.
QString deutscheZahl(const QString& punktText) {
    QString ganz = punktText;
    QString rest;
    if (const qsizetype p = punktText.indexOf(QLatin1Char('.')); p >= 0) {
        ganz = punktText.left(p);
        rest = QLatin1Char(',') + punktText.mid(p + 1);
    }
    const bool minus = ganz.startsWith(QLatin1Char('-'));
    if (minus) ganz.remove(0, 1);
    for (qsizetype i = ganz.size() - 3; i > 0; i -= 3)
        ganz.insert(i, QLatin1Char('.'));
    return (minus ? QStringLiteral("-") : QString()) + ganz + rest;
}

QString betrag(const Geld& g) {
    if (!g.gueltig()) return QStringLiteral("?");
    return deutscheZahl(g.punktText(2));
}

QString betrag(const Geld& g, const QString& waehrung) {
    return betrag(g) + QChar(0xA0) + h(waehrung);
}

QString zahl(const Dezimal& d, int mindestens) {
    return deutscheZahl(d.text(mindestens));
}

QString prozent(const std::optional<Geld>& p) {
    if (!p || !p->gueltig()) return {};
    return deutscheZahl(p->punktTextKurz(0)) + QStringLiteral("\u00A0%");
}

QString datum(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QString zeitraum(const Zeitraum& z) {
    if (z.von.isValid() && z.bis.isValid()) return datum(z.von) + QStringLiteral(" bis ") + datum(z.bis);
    if (z.von.isValid()) return QStringLiteral("ab ") + datum(z.von);
    return QStringLiteral("bis ") + datum(z.bis);
}

/// "DE02 1203 0000 0000 2020 51"
QString ibanGruppiert(const QString& iban) {
    const QString n = ibanNormiert(iban);
    QString t;
    for (qsizetype i = 0; i < n.size(); i += 4)
        t += (i ? QStringLiteral(" ") : QString()) + n.mid(i, 4);
    return t;
}

QString kennung(const Kennung& k) {
    if (k.schema.isEmpty()) return h(k.wert);
    return h(k.wert) + QStringLiteral(" <span class=\"klein\">(Schema ") + h(k.schema) +
           QStringLiteral(")</span>");
}

/// A row "caption: value" of a two-column table; nothing when the value is empty.
void zeile(QString& html, const QString& beschriftung, const QString& wertHtml) {
    if (wertHtml.isEmpty()) return;
    html += QStringLiteral("<tr><td class=\"beschr\" style=\"white-space: nowrap\">") + beschriftung +
            QStringLiteral("</td><td>") + wertHtml + QStringLiteral("</td></tr>");
}

QString anschrift(const Anschrift& a) {
    QStringList z;
    for (const QString& t : {a.strasse, a.zusatz, a.zeile3})
        if (!t.trimmed().isEmpty()) z << h(t);
    const QString ort = QString(a.plz + QLatin1Char(' ') + a.ort).trimmed();
    if (!ort.isEmpty()) z << h(ort);
    if (!a.region.isEmpty()) z << h(a.region);
    if (!a.land.isEmpty() && a.land != QStringLiteral("DE")) z << h(a.land);
    return z.join(QStringLiteral("<br>"));
}

QString partei(const Partei& p, const QString& ueberschrift, bool verkaeufer) {
    QString t = QStringLiteral("<p class=\"ueber\">") + ueberschrift + QStringLiteral("</p><p><b>") +
                h(p.name) + QStringLiteral("</b>");
    if (!p.handelsname.isEmpty() && p.handelsname != p.name) t += QStringLiteral("<br>") + h(p.handelsname);
    if (const QString a = anschrift(p.anschrift); !a.isEmpty()) t += QStringLiteral("<br>") + a;
    t += QStringLiteral("</p><table class=\"angaben\" cellpadding=\"1\" cellspacing=\"0\">");
    zeile(t, QStringLiteral("USt-IdNr."), h(p.ustid));
    zeile(t, QStringLiteral("Steuernummer"), h(p.steuernummer));
    zeile(t, QStringLiteral("Registernummer"), kennung(p.registrierung));
    for (const Kennung& k : p.kennungen)
        zeile(t, verkaeufer ? QStringLiteral("Kennung") : QStringLiteral("Kundennummer"), kennung(k));
    zeile(t, QStringLiteral("Ansprechpartner"), h(p.kontakt.name));
    zeile(t, QStringLiteral("Telefon"), h(p.kontakt.telefon));
    zeile(t, QStringLiteral("E-Mail"), h(p.kontakt.email));
    zeile(t, QStringLiteral("Elektronische Adresse"), kennung(p.elektronischeAdresse));
    zeile(t, QStringLiteral("Rechtliche Angaben"), h(p.rechtlicheAngaben));
    t += QStringLiteral("</table>");
    return t;
}

QString abschlagName(const AbUndZuschlag& a) {
    return a.zuschlag ? QStringLiteral("Zuschlag") : QStringLiteral("Abschlag");
}

/// "Abschlag 5 % von 485,00: Mengenrabatt (95)"
QString abschlagText(const AbUndZuschlag& a) {
    QString t = abschlagName(a);
    if (a.prozent) t += QLatin1Char(' ') + prozent(a.prozent);
    if (a.basis) t += QStringLiteral(" von ") + betrag(*a.basis);
    QString grund = h(a.grund);
    if (!a.grundCode.isEmpty())
        grund += (grund.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("(") + h(a.grundCode) +
                 QStringLiteral(")");
    if (!grund.isEmpty()) t += QStringLiteral(": ") + grund;
    return t;
}

QString kategorieText(const QString& kategorie, const std::optional<Geld>& satz) {
    QString t = h(kategorie);
    if (satz) t += QLatin1Char(' ') + prozent(satz);
    return t;
}

const QString Stil = QStringLiteral(
    "body { font-family: 'Liberation Sans', Arial, sans-serif; font-size: 9pt; color: #000000; }"
    "h1 { font-size: 15pt; margin-top: 6px; margin-bottom: 2px; }"
    "h2 { font-size: 10.5pt; margin-top: 12px; margin-bottom: 3px; }"
    "p { margin-top: 0px; margin-bottom: 3px; }"
    ".ueber { font-size: 7.5pt; color: #555555; margin-bottom: 1px; }"
    ".klein { font-size: 7.5pt; color: #555555; }"
    ".beschr { color: #444444; padding-right: 8px; }"
    ".gut { background-color: #D8F0D8; color: #0B5A0B; font-size: 12pt; font-weight: bold; }"
    ".schlecht { background-color: #F8D8D8; color: #8A0C0C; font-size: 12pt; font-weight: bold; }"
    ".kopf { background-color: #E4E8EE; font-weight: bold; }"
    ".zahl { text-align: right; white-space: nowrap; }"
    ".summe { font-weight: bold; }"
    ".Fehler { color: #8A0C0C; font-weight: bold; }"
    ".Warnung { color: #8A5A00; font-weight: bold; }"
    ".Hinweis { color: #333333; }");

/// Every cell of the positions table for one line.
void positionsZeile(QString& t, const Position& p, const QString& waehrung) {
    QString text = QStringLiteral("<b>") + h(p.name) + QStringLiteral("</b>");
    if (!p.beschreibung.isEmpty()) text += QStringLiteral("<br>") + h(p.beschreibung);
    QStringList klein;
    if (!p.verkaeuferNummer.isEmpty()) klein << QStringLiteral("Art.-Nr. ") + h(p.verkaeuferNummer);
    if (!p.kaeuferNummer.isEmpty()) klein << QStringLiteral("Ihre Art.-Nr. ") + h(p.kaeuferNummer);
    if (!p.standardKennung.leer()) klein << QStringLiteral("GTIN/Kennung ") + kennung(p.standardKennung);
    if (!p.zeitraum.leer()) klein << QStringLiteral("Zeitraum ") + zeitraum(p.zeitraum);
    if (!p.bestellposition.isEmpty()) klein << QStringLiteral("Bestellposition ") + h(p.bestellposition);
    if (!p.buchungsreferenz.isEmpty()) klein << QStringLiteral("Buchungsreferenz ") + h(p.buchungsreferenz);
    if (!p.objekt.leer()) klein << QStringLiteral("Objekt ") + kennung(p.objekt);
    if (!p.herkunftsland.isEmpty()) klein << QStringLiteral("Herkunft ") + h(p.herkunftsland);
    for (const Eigenschaft& e : p.eigenschaften)
        klein << h(e.name) + QStringLiteral(": ") + h(e.wert);
    if (p.nachlass || p.bruttopreis) {
        QString preis =
            QStringLiteral("Listenpreis ") + (p.bruttopreis ? zahl(*p.bruttopreis, 2) : QString());
        if (p.nachlass) preis += QStringLiteral(", Nachlass ") + zahl(*p.nachlass, 2);
        klein << preis;
    }
    if (p.basismenge)
        klein << QStringLiteral("Preis je ") + zahl(*p.basismenge, 0) + QChar(0xA0) +
                     h(einheitName(p.basiseinheit.isEmpty() ? p.einheit : p.basiseinheit));
    if (!p.notiz.isEmpty()) klein << h(p.notiz);
    for (const AbUndZuschlag& a : p.abUndZuschlaege)
        klein << abschlagText(a) + QStringLiteral(": ") +
                     (a.zuschlag ? QStringLiteral("+") : QStringLiteral("−")) + betrag(a.betrag, waehrung);
    if (!klein.isEmpty())
        text += QStringLiteral("<br><span class=\"klein\">") + klein.join(QStringLiteral("<br>")) +
                QStringLiteral("</span>");
    t += QStringLiteral("<tr><td>") + h(p.id) + QStringLiteral("</td><td>") + text +
         QStringLiteral("</td><td class=\"zahl\">") + zahl(p.menge, 0) + QStringLiteral("</td><td>") +
         h(einheitName(p.einheit)) + QStringLiteral("</td><td class=\"zahl\">") + zahl(p.preis, 2) +
         QStringLiteral("</td><td class=\"zahl\">") + kategorieText(p.kategorie, p.satz) +
         QStringLiteral("</td><td class=\"zahl\">") + betrag(p.betrag) + QStringLiteral("</td></tr>");
}

QString tabellenKopf(std::initializer_list<std::pair<const char*, bool>> spalten) {
    QString t = QStringLiteral("<tr class=\"kopf\">");
    for (const auto& [name, rechts] : spalten)
        t += (rechts ? QStringLiteral("<td class=\"kopf zahl\">") : QStringLiteral("<td class=\"kopf\">")) +
             QString::fromUtf8(name) + QStringLiteral("</td>");
    return t + QStringLiteral("</tr>");
}

bool istUeberweisung(const QString& code) {
    return code == QStringLiteral("30") || code == QStringLiteral("31") || code == QStringLiteral("42") ||
           code == QStringLiteral("58");
}

} // namespace

std::optional<GiroCodeDaten> erechnungGiroCode(const ERechnung& r) {
    // A credit note's amount is paid by the seller: nothing for the reader to transfer.
    if (istGutschriftArt(r.art.trimmed()) || !istUeberweisung(r.zahlung.code.trimmed()) ||
        !r.summen.zahlbar || !r.summen.zahlbar->gueltig())
        return std::nullopt;
    for (const Konto& k : r.zahlung.konten) {
        if (!ibanGueltig(k.iban)) continue;
        GiroCodeDaten d;
        d.bic = k.bic.trimmed();
        d.inhaber = !k.name.trimmed().isEmpty()              ? k.name.trimmed()
                    : !r.empfaenger.name.trimmed().isEmpty() ? r.empfaenger.name.trimmed()
                                                             : QString();
        d.firma = r.verkaeufer.name.trimmed();
        d.iban = ibanNormiert(k.iban);
        d.cent = r.summen.zahlbar->cent();
        d.nummer = r.nummer;
        if (!giroCodeAnwendbar(d, false, r.waehrung, true)) return std::nullopt;
        return d;
    }
    return std::nullopt;
}

ERechnungsansicht erechnungsansicht(const ERechnung& r, const std::vector<Befund>& befunde,
                                    const QString& syntax) {
    ERechnungsansicht a;
    const QString art = rechnungsartName(r.art);
    const QString w = r.waehrung;
    a.titel = QString(art + QLatin1Char(' ') + r.nummer).trimmed();
    a.urteil = urteil(befunde);
    const bool gut = anzahlFehler(befunde) == 0;

    QString t;
    t.reserve(4096 + qsizetype(r.positionen.size()) * 600);
    t += QStringLiteral("<html><head><style>") + Stil + QStringLiteral("</style></head><body>");

    // The verdict first: the reader should know at once whether the invoice can be booked as it is.
    t += QStringLiteral("<table width=\"100%\" cellpadding=\"6\" cellspacing=\"0\"><tr><td class=\"") +
         (gut ? QStringLiteral("gut") : QStringLiteral("schlecht")) + QStringLiteral("\">") + h(a.urteil) +
         QStringLiteral("</td></tr></table>");
    {
        QString herkunft = QStringLiteral("E-Rechnung");
        if (!syntax.isEmpty()) herkunft += QStringLiteral(" im Format ") + h(syntax);
        if (istXRechnung(r))
            herkunft += QStringLiteral(", XRechnung");
        else if (!r.spezifikation.isEmpty())
            herkunft += QStringLiteral(", Spezifikation ") + h(r.spezifikation);
        t += QStringLiteral("<p class=\"klein\">") + herkunft + QStringLiteral("</p>");
    }
    if (!befunde.empty()) {
        t += QStringLiteral(
                 "<h2>Ergebnis der Prüfung</h2><table width=\"100%\" cellpadding=\"2\" cellspacing=\"0\">") +
             tabellenKopf({{"Regel", false}, {"Stufe", false}, {"Befund", false}});
        for (const Befund& b : befunde)
            t += QStringLiteral("<tr><td style=\"white-space: nowrap\">") + h(b.regel) +
                 QStringLiteral("</td><td class=\"") + stufeName(b.stufe) + QStringLiteral("\">") +
                 stufeName(b.stufe) + QStringLiteral("</td><td>") + h(b.text) + QStringLiteral("</td></tr>");
        t += QStringLiteral("</table>");
    }

    // Letterhead of the seller, then buyer on the left and the invoice's data on the right.
    t += QStringLiteral(
             "<table width=\"100%\" cellpadding=\"0\" cellspacing=\"0\" style=\"margin-top: 10px\"><tr>"
             "<td width=\"50%\" valign=\"top\">") +
         partei(r.verkaeufer, QStringLiteral("Rechnungssteller"), true) +
         QStringLiteral("</td><td width=\"50%\" valign=\"top\">") +
         partei(r.kaeufer, QStringLiteral("Rechnungsempfänger"), false) +
         QStringLiteral("</td></tr></table>");

    t += QStringLiteral("<h1>") + h(a.titel) +
         QStringLiteral("</h1><table class=\"angaben\" cellpadding=\"1\" cellspacing=\"0\">");
    zeile(t, QStringLiteral("Art"),
          h(art) + QStringLiteral(" <span class=\"klein\">(") + h(r.art) + QStringLiteral(")</span>"));
    zeile(t, QStringLiteral("Rechnungsnummer"), h(r.nummer));
    zeile(t, QStringLiteral("Rechnungsdatum"), datum(r.datum));
    zeile(t, QStringLiteral("Fällig am"), datum(r.faellig));
    zeile(t, QStringLiteral("Lieferdatum"), datum(r.lieferung.datum));
    if (!r.zeitraum.leer()) zeile(t, QStringLiteral("Leistungszeitraum"), zeitraum(r.zeitraum));
    if (r.steuerdatum.isValid())
        zeile(t, QStringLiteral("Steuerdatum"), datum(r.steuerdatum));
    else if (!r.steuerdatumCode.isEmpty())
        zeile(t, QStringLiteral("Steuerdatum"), h(steuerdatumName(r.steuerdatumCode)));
    zeile(t, QStringLiteral("Käuferreferenz / Leitweg-ID"), h(r.kaeuferReferenz));
    zeile(t, QStringLiteral("Bestellung"), h(r.bestellung));
    zeile(t, QStringLiteral("Auftrag"), h(r.auftrag));
    zeile(t, QStringLiteral("Vertrag"), h(r.vertrag));
    zeile(t, QStringLiteral("Projekt"), h(r.projekt));
    zeile(t, QStringLiteral("Vergabe / Los"), h(r.vergabe));
    zeile(t, QStringLiteral("Wareneingang"), h(r.wareneingang));
    zeile(t, QStringLiteral("Lieferschein"), h(r.versandanzeige));
    zeile(t, QStringLiteral("Objekt"), kennung(r.objekt));
    zeile(t, QStringLiteral("Buchungsreferenz"), h(r.buchungsreferenz));
    for (const Vorrechnung& v : r.vorrechnungen)
        zeile(t, QStringLiteral("Bezieht sich auf Rechnung"),
              h(v.nummer) + (v.datum.isValid() ? QStringLiteral(" vom ") + datum(v.datum) : QString()));
    zeile(t, QStringLiteral("Währung"), h(w));
    if (!r.steuerwaehrung.isEmpty() && r.steuerwaehrung != w)
        zeile(t, QStringLiteral("Steuerwährung"), h(r.steuerwaehrung));
    t += QStringLiteral("</table>");

    if (!r.lieferung.leer()) {
        QString l = h(r.lieferung.name);
        if (const QString an = anschrift(r.lieferung.anschrift); !an.isEmpty())
            l += (l.isEmpty() ? QString() : QStringLiteral("<br>")) + an;
        if (!r.lieferung.ort.leer())
            l += (l.isEmpty() ? QString() : QStringLiteral("<br>")) + QStringLiteral("Lieferort ") +
                 kennung(r.lieferung.ort);
        if (!l.isEmpty()) t += QStringLiteral("<h2>Lieferanschrift</h2><p>") + l + QStringLiteral("</p>");
    }

    // Positions.
    t += QStringLiteral("<h2>Positionen</h2><table width=\"100%\" cellpadding=\"2\" cellspacing=\"0\">") +
         tabellenKopf({{"Pos.", false},
                       {"Bezeichnung", false},
                       {"Menge", true},
                       {"Einheit", false},
                       {"Einzelpreis", true},
                       {"USt", true},
                       {"Betrag", true}});
    for (const Position& p : r.positionen)
        positionsZeile(t, p, w);
    t += QStringLiteral("</table>");

    if (!r.abUndZuschlaege.empty()) {
        t += QStringLiteral("<h2>Abschläge und Zuschläge auf die Rechnung</h2>"
                            "<table width=\"100%\" cellpadding=\"2\" cellspacing=\"0\">") +
             tabellenKopf({{"Art", false}, {"USt", true}, {"Betrag", true}});
        for (const AbUndZuschlag& z : r.abUndZuschlaege)
            t += QStringLiteral("<tr><td>") + abschlagText(z) + QStringLiteral("</td><td class=\"zahl\">") +
                 kategorieText(z.kategorie, z.satz) + QStringLiteral("</td><td class=\"zahl\">") +
                 (z.zuschlag ? QString() : QStringLiteral("−")) + betrag(z.betrag) +
                 QStringLiteral("</td></tr>");
        t += QStringLiteral("</table>");
    }

    // Totals, every one the file carries.
    {
        const ERechnungsSummen& s = r.summen;
        QString z;
        const auto summe = [&](const QString& name, const std::optional<Geld>& g, bool fett = false) {
            if (!g) return;
            z += QStringLiteral("<tr") + (fett ? QStringLiteral(" class=\"summe\"") : QString()) +
                 QStringLiteral("><td>") + name + QStringLiteral("</td><td class=\"zahl\">") + betrag(*g, w) +
                 QStringLiteral("</td></tr>");
        };
        summe(QStringLiteral("Summe der Positionen"), s.positionen);
        summe(QStringLiteral("Abschläge"), s.abschlaege);
        summe(QStringLiteral("Zuschläge"), s.zuschlaege);
        summe(QStringLiteral("Gesamtbetrag netto"), s.ohneSteuer, true);
        summe(QStringLiteral("Umsatzsteuer"), s.steuer);
        if (s.steuerBuchung) {
            z += QStringLiteral("<tr><td>Umsatzsteuer in ") + h(r.steuerwaehrung) +
                 QStringLiteral("</td><td class=\"zahl\">") + betrag(*s.steuerBuchung, r.steuerwaehrung) +
                 QStringLiteral("</td></tr>");
        }
        summe(QStringLiteral("Gesamtbetrag brutto"), s.mitSteuer, true);
        summe(QStringLiteral("Bereits gezahlt"), s.vorausbezahlt);
        summe(QStringLiteral("Rundung"), s.rundung);
        summe(QStringLiteral("Zahlbetrag"), s.zahlbar, true);
        t += QStringLiteral(
                 "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\" style=\"margin-top: 8px\"><tr>"
                 "<td width=\"45%\"></td><td width=\"55%\">"
                 "<table width=\"100%\" cellpadding=\"2\" cellspacing=\"0\">") +
             z + QStringLiteral("</table></td></tr></table>");
    }

    if (!r.steuern.empty()) {
        t += QStringLiteral(
                 "<h2>Umsatzsteuer</h2><table width=\"100%\" cellpadding=\"2\" cellspacing=\"0\">") +
             tabellenKopf({{"Kategorie", false},
                           {"Satz", true},
                           {"Nettobetrag", true},
                           {"Steuerbetrag", true},
                           {"Befreiungsgrund", false}});
        for (const Steueraufschluesselung& s : r.steuern) {
            QString grund = h(s.befreiungsgrund);
            if (!s.befreiungsCode.isEmpty())
                grund += (grund.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("(") +
                         h(s.befreiungsCode) + QStringLiteral(")");
            t += QStringLiteral("<tr><td>") + h(steuerkategorieName(s.kategorie)) + QStringLiteral(" (") +
                 h(s.kategorie) + QStringLiteral(")</td><td class=\"zahl\">") + prozent(s.satz) +
                 QStringLiteral("</td><td class=\"zahl\">") + betrag(s.basis, w) +
                 QStringLiteral("</td><td class=\"zahl\">") + betrag(s.steuer, w) +
                 QStringLiteral("</td><td>") + grund + QStringLiteral("</td></tr>");
        }
        t += QStringLiteral("</table>");
    }

    // Payment.
    {
        const Zahlungsanweisung& z = r.zahlung;
        QString p;
        if (!z.code.isEmpty())
            zeile(p, QStringLiteral("Zahlungsart"),
                  h(zahlungsartName(z.code)) + QStringLiteral(" <span class=\"klein\">(") + h(z.code) +
                      QStringLiteral(")</span>"));
        zeile(p, QStringLiteral("Hinweis"), h(z.text));
        for (const Konto& k : z.konten) {
            zeile(p, QStringLiteral("Kontoinhaber"), h(k.name));
            zeile(p, QStringLiteral("IBAN"), h(ibanGueltig(k.iban) ? ibanGruppiert(k.iban) : k.iban));
            zeile(p, QStringLiteral("BIC"), h(k.bic));
        }
        zeile(p, QStringLiteral("Verwendungszweck"), h(r.verwendungszweck));
        zeile(p, QStringLiteral("Karte"),
              z.karte()
                  ? QStringLiteral("Endziffern ") + h(z.kartennummer) +
                        (z.karteninhaber.isEmpty() ? QString() : QStringLiteral(", ") + h(z.karteninhaber))
                  : QString());
        zeile(p, QStringLiteral("Mandatsreferenz"), h(z.mandat));
        zeile(p, QStringLiteral("Gläubiger-ID"), h(z.glaeubigerId));
        zeile(p, QStringLiteral("Belastetes Konto"), h(z.belastetesKonto));
        if (!r.empfaenger.leer()) {
            QString e = h(r.empfaenger.name);
            if (!r.empfaenger.kennung.leer())
                e += QStringLiteral(", Kennung ") + kennung(r.empfaenger.kennung);
            if (!r.empfaenger.registrierung.leer())
                e += QStringLiteral(", Register ") + kennung(r.empfaenger.registrierung);
            zeile(p, QStringLiteral("Zahlungsempfänger"), e);
        }
        zeile(p, QStringLiteral("Fällig am"), datum(r.faellig));
        QStringList bedingungen;
        for (const QString& b : zahlungsbedingungTexte(r.zahlungsbedingungen))
            bedingungen << h(b);
        for (const Skonto& s : skontoZeilen(r.zahlungsbedingungen))
            bedingungen << h(skontoText(s, w));
        zeile(p, QStringLiteral("Zahlungsbedingungen"), bedingungen.join(QStringLiteral("<br>")));

        if (const auto g = erechnungGiroCode(r)) {
            a.giroCode = giroCodeBild(giroCodeNutzdaten(*g));
            if (a.giroCode.isNull()) {
                // Without the picture the table stays as it is.
            } else {
                p = QStringLiteral("<table width=\"100%\" cellpadding=\"0\" cellspacing=\"0\"><tr>"
                                   "<td width=\"65%\" valign=\"top\">"
                                   "<table class=\"angaben\" cellpadding=\"1\" cellspacing=\"0\">") +
                    p +
                    QStringLiteral("</table></td><td valign=\"top\" style=\"padding-left: 24px\">"
                                   "<img src=\"") +
                    GiroCodeQuelle.toString() +
                    QStringLiteral("\" width=\"113\" height=\"113\"><br><span class=\"klein\">GiroCode: ") +
                    betrag(Geld::ausCent(g->cent), QStringLiteral("EUR")) +
                    QStringLiteral(" mit der Banking-App bezahlen</span></td></tr></table>");
                t += QStringLiteral("<h2>Zahlung</h2>") + p;
                p.clear();
            }
        }
        if (!p.isEmpty())
            t += QStringLiteral(
                     "<h2>Zahlung</h2><table class=\"angaben\" cellpadding=\"1\" cellspacing=\"0\">") +
                 p + QStringLiteral("</table>");
    }

    if (!r.bemerkungen.empty()) {
        t += QStringLiteral("<h2>Bemerkungen</h2>");
        for (const Bemerkung& b : r.bemerkungen)
            t += QStringLiteral("<p>") +
                 (b.thema.isEmpty() ? QString()
                                    : QStringLiteral("<span class=\"klein\">[") + h(b.thema) +
                                          QStringLiteral("]</span> ")) +
                 h(b.text) + QStringLiteral("</p>");
    }

    if (!r.anhaenge.empty()) {
        t += QStringLiteral("<h2>Anhänge</h2><table width=\"100%\" cellpadding=\"2\" cellspacing=\"0\">") +
             tabellenKopf({{"Nr.", false}, {"Kennung", false}, {"Beschreibung", false}, {"Datei", false}});
        int n = 0;
        for (const Anhang& an : r.anhaenge) {
            QString datei;
            if (!an.inhalt.isEmpty() || !an.dateiname.isEmpty()) {
                datei = h(an.dateiname.isEmpty() ? QStringLiteral("(ohne Namen)") : an.dateiname);
                if (!an.mimeCode.isEmpty()) datei += QStringLiteral(", ") + h(an.mimeCode);
                datei += QStringLiteral(", ") + QString::number(an.inhalt.size()) + QStringLiteral(" Bytes");
            }
            if (!an.adresse.isEmpty())
                datei += (datei.isEmpty() ? QString() : QStringLiteral("<br>")) +
                         QStringLiteral("Verweis (nicht geladen): ") + h(an.adresse);
            t += QStringLiteral("<tr><td>") + QString::number(++n) + QStringLiteral("</td><td>") + h(an.id) +
                 QStringLiteral("</td><td>") + h(an.beschreibung) + QStringLiteral("</td><td>") + datei +
                 QStringLiteral("</td></tr>");
        }
        t += QStringLiteral("</table>");
    }

    if (!r.vertreter.leer()) {
        t += QStringLiteral("<h2>Steuerlicher Vertreter des Verkäufers</h2><p>") + h(r.vertreter.name);
        if (!r.vertreter.ustid.isEmpty()) t += QStringLiteral("<br>USt-IdNr. ") + h(r.vertreter.ustid);
        if (const QString an = anschrift(r.vertreter.anschrift); !an.isEmpty())
            t += QStringLiteral("<br>") + an;
        t += QStringLiteral("</p>");
    }

    t += QStringLiteral("</body></html>");
    // No frames around the cells: the page is read like paper. Text from the file is escaped, so
    // every "<table " here is one of ours.
    t.replace(QStringLiteral("<table "), QStringLiteral("<table border=\"0\" "));
    a.html = std::move(t);
    return a;
}

ERechnungsdokument::ERechnungsdokument(const ERechnungsansicht& a, QObject* eltern) : QTextDocument(eltern) {
    QFont schrift(QStringLiteral("Liberation Sans"));
    schrift.setPointSizeF(9);
    setDefaultFont(schrift);
    setDocumentMargin(0);
    if (!a.giroCode.isNull()) addResource(QTextDocument::ImageResource, GiroCodeQuelle, a.giroCode);
    setHtml(a.html);
    // After the page: its markup would otherwise set the title.
    setMetaInformation(QTextDocument::DocumentTitle, a.titel);
}

QVariant ERechnungsdokument::loadResource(int, const QUrl&) {
    // Only the pictures added above; nothing named in a file is ever fetched.
    return {};
}

QByteArray erechnungsPdf(const ERechnungsansicht& a) {
    QByteArray pdf;
    QBuffer puffer(&pdf);
    if (!puffer.open(QIODevice::WriteOnly)) return {};
    {
        QPdfWriter schreiber(&puffer);
        schreiber.setTitle(a.titel);
        schreiber.setCreator(QStringLiteral("Kontorix"));
        schreiber.setResolution(600);
        schreiber.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                            QMarginsF(18, 15, 15, 15), QPageLayout::Millimeter));
        ERechnungsdokument d(a);
        d.print(&schreiber);
    }
    puffer.close();
    if (!pdf.startsWith("%PDF-")) return {};
    return pdf;
}

int erechnungsPdfSpeichern(const QString& pfad, const ERechnungsansicht& a) {
    const QByteArray pdf = erechnungsPdf(a);
    if (pdf.isEmpty()) return 75; // path/file access error: nothing sensible was made
    return dateiSpeichern(pfad, pdf);
}

QString ansichtZielVorgabe(const QString& datei) {
    const QFileInfo info(datei);
    const QDir ordner = info.absoluteDir();
    const QString einfach = ordner.filePath(info.completeBaseName() + QStringLiteral(".pdf"));
    const QFileInfo ziel(einfach);
    if (!ziel.exists()) return einfach;
    return ordner.filePath(info.completeBaseName() + QStringLiteral("-Ansicht.pdf"));
}

int erechnungsdateiAnzeigen(const QString& datei, const QString& ziel, QTextStream& aus,
                            QTextStream& fehler) {
    const ERechnungGelesen g = erechnungsdateiLesen(datei);
    if (!g.rechnung) {
        fehler << g.fehler << Qt::endl;
        return 2;
    }
    const QString pfad = ziel.isEmpty() ? ansichtZielVorgabe(datei) : ziel;
    const QFileInfo quelle(datei), zielInfo(pfad);
    if (zielInfo.exists() && quelle.canonicalFilePath() == zielInfo.canonicalFilePath()) {
        fehler << QStringLiteral(
                      "Die Ansicht würde die E-Rechnung selbst überschreiben; bitte ein anderes Ziel "
                      "mit -o angeben.")
               << Qt::endl;
        return 1;
    }
    const std::vector<Befund> befunde = regelnPruefen(*g.rechnung, g.pruefsyntax);
    if (const int n = erechnungsPdfSpeichern(pfad, erechnungsansicht(*g.rechnung, befunde, g.syntax));
        n != 0) {
        fehler << QStringLiteral("PDF konnte nicht gespeichert werden ! ") + fehler_code(n) << Qt::endl;
        return 1;
    }
    aus << QDir::toNativeSeparators(pfad) << Qt::endl;
    return 0;
}
