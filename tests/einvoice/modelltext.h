/*
 * Flattens an e-invoice model into text in a fixed order, one term per line, so two models can be
 * compared as strings. Small formatters render money, decimals, dates, identifiers, addresses and
 * allowances, and they keep absent and invalid values distinct. partei and text build the lines,
 * and unterschied reports the first line where two renderings differ. Lists such as notes,
 * accounts, tax breakdowns and positions give one line per entry in stored order, so a missing
 * entry shifts every line after it.
 */
#pragma once

// The e-invoice model as text, one term per line, so a test that compares two models shows the
// terms that differ.

#include "einvoice/modell.h"

#include <QStringList>

namespace modelltext {

// An absent amount prints "-", an invalid one "ungültig" and any other a four-decimal dot text, so
// absent, invalid and zero never print alike.
inline QString g(const std::optional<Geld>& w) {
    return w ? (w->gueltig() ? w->punktText(4) : QStringLiteral("ungültig")) : QStringLiteral("-");
}
// A plain amount goes through the optional form, so both overloads print the same way.
inline QString g(Geld w) {
    return g(std::optional<Geld>(w));
}
/// A decimal without the trailing zeros it was written with ("20.00" and "20" are one value).
inline QString zahl(Dezimal w) {
    // Drops trailing zero digits while decimals remain. For example wert 2000 with stellen 2
    // ("20.00") becomes 200 with 1 and then 20 with 0, the same as "20". Zero with decimals ends
    // as 0 with none. A negative multiple of ten also has remainder zero in C++, so negatives
    // shrink alike.
    while (w.stellen > 0 && w.wert % 10 == 0) {
        w.wert /= 10;
        --w.stellen;
    }
    return w.text(0);
}
inline QString d(const std::optional<Dezimal>& w) {
    return w ? zahl(*w) : QStringLiteral("-");
}
// An invalid date prints "-", any valid one in ISO form such as 2025-12-15.
inline QString d(const QDate& w) {
    return w.isValid() ? w.toString(Qt::ISODate) : QStringLiteral("-");
}
// Value and scheme are joined by "|", so an empty identifier prints as "|" alone.
inline QString k(const Kennung& w) {
    return w.wert + QLatin1Char('|') + w.schema;
}
// Seven parts in fixed order. Empty parts keep their place, so a value moved from one part to
// another shows as a difference.
inline QString a(const Anschrift& w) {
    return QStringList{w.strasse, w.zusatz, w.zeile3, w.plz, w.ort, w.region, w.land}.join(QLatin1Char('|'));
}
// The kind comes first, then the amounts through g, so an absent percentage or basis differs from
// a zero one.
inline QString az(const AbUndZuschlag& w) {
    return QStringList{w.zuschlag ? QStringLiteral("Zuschlag") : QStringLiteral("Abschlag"),
                       g(w.betrag),
                       g(w.basis),
                       g(w.prozent),
                       w.kategorie,
                       g(w.satz),
                       w.grund,
                       w.grundCode}
        .join(QLatin1Char('|'));
}

// Every field gets its own line prefixed with n and a dot, so seller and buyer lines for the same
// field never coincide. Identifiers give one line each.
inline void partei(QStringList& t, const QString& n, const Partei& p) {
    t << n + QStringLiteral(".name=") + p.name << n + QStringLiteral(".handelsname=") + p.handelsname;
    for (const Kennung& x : p.kennungen)
        t << n + QStringLiteral(".kennung=") + k(x);
    t << n + QStringLiteral(".registrierung=") + k(p.registrierung) << n + QStringLiteral(".ustid=") + p.ustid
      << n + QStringLiteral(".steuernummer=") + p.steuernummer
      << n + QStringLiteral(".rechtlich=") + p.rechtlicheAngaben
      << n + QStringLiteral(".adresse=") + k(p.elektronischeAdresse)
      << n + QStringLiteral(".anschrift=") + a(p.anschrift)
      << n + QStringLiteral(".kontakt=") + p.kontakt.name + QLatin1Char('|') + p.kontakt.telefon +
             QLatin1Char('|') + p.kontakt.email;
}

inline QString text(const ERechnung& r) {
    QStringList t;
    t << QStringLiteral("spezifikation=") + r.spezifikation
      << QStringLiteral("prozess=") + r.geschaeftsprozess << QStringLiteral("nummer=") + r.nummer
      << QStringLiteral("datum=") + d(r.datum) << QStringLiteral("art=") + r.art
      << QStringLiteral("waehrung=") + r.waehrung + QLatin1Char('|') + r.steuerwaehrung
      << QStringLiteral("steuerdatum=") + d(r.steuerdatum) + QLatin1Char('|') + r.steuerdatumCode
      << QStringLiteral("faellig=") + d(r.faellig) << QStringLiteral("referenz=") + r.kaeuferReferenz
      << QStringLiteral("refs=") + QStringList{r.projekt, r.vertrag,      r.bestellung,
                                               r.auftrag, r.wareneingang, r.versandanzeige,
                                               r.vergabe, k(r.objekt),    r.buchungsreferenz}
                                       .join(QLatin1Char('|'))
      << QStringLiteral("bedingungen=") + r.zahlungsbedingungen
      << QStringLiteral("verwendung=") + r.verwendungszweck;
    for (const Bemerkung& b : r.bemerkungen)
        t << QStringLiteral("bemerkung=") + b.thema + QLatin1Char('|') + b.text;
    for (const Vorrechnung& v : r.vorrechnungen)
        t << QStringLiteral("vorrechnung=") + v.nummer + QLatin1Char('|') + d(v.datum);
    partei(t, QStringLiteral("verkaeufer"), r.verkaeufer);
    partei(t, QStringLiteral("kaeufer"), r.kaeufer);
    t << QStringLiteral("empfaenger=") + r.empfaenger.name + QLatin1Char('|') + k(r.empfaenger.kennung) +
             QLatin1Char('|') + k(r.empfaenger.registrierung)
      << QStringLiteral("vertreter=") + r.vertreter.name + QLatin1Char('|') + r.vertreter.ustid +
             QLatin1Char('|') + a(r.vertreter.anschrift)
      << QStringLiteral("lieferung=") + r.lieferung.name + QLatin1Char('|') + k(r.lieferung.ort) +
             QLatin1Char('|') + d(r.lieferung.datum) + QLatin1Char('|') + a(r.lieferung.anschrift)
      << QStringLiteral("zeitraum=") + d(r.zeitraum.von) + QLatin1Char('|') + d(r.zeitraum.bis);
    const Zahlungsanweisung& z = r.zahlung;
    t << QStringLiteral("zahlung=") + QStringList{z.code,   z.text,         z.kartennummer,   z.karteninhaber,
                                                  z.mandat, z.glaeubigerId, z.belastetesKonto}
                                          .join(QLatin1Char('|'));
    for (const Konto& x : z.konten)
        t << QStringLiteral("konto=") + x.iban + QLatin1Char('|') + x.name + QLatin1Char('|') + x.bic;
    for (const AbUndZuschlag& x : r.abUndZuschlaege)
        t << QStringLiteral("dokument ") + az(x);
    const ERechnungsSummen& s = r.summen;
    t << QStringLiteral("summen=") + QStringList{g(s.positionen), g(s.abschlaege),    g(s.zuschlaege),
                                                 g(s.ohneSteuer), g(s.steuer),        g(s.steuerBuchung),
                                                 g(s.mitSteuer),  g(s.vorausbezahlt), g(s.rundung),
                                                 g(s.zahlbar)}
                                         .join(QLatin1Char('|'));
    for (const Steueraufschluesselung& x : r.steuern)
        t << QStringLiteral("steuer=") + QStringList{x.kategorie, g(x.satz),         g(x.basis),
                                                     g(x.steuer), x.befreiungsgrund, x.befreiungsCode}
                                             .join(QLatin1Char('|'));
    // Attachment content is written as Base64, so binary content is compared as text.
    for (const Anhang& x : r.anhaenge)
        t << QStringLiteral("anhang=") + QStringList{x.id,       x.beschreibung,
                                                     x.adresse,  QString::fromLatin1(x.inhalt.toBase64()),
                                                     x.mimeCode, x.dateiname}
                                             .join(QLatin1Char('|'));
    // Each position gives three lines, then one line per classification, property and allowance,
    // all prefixed with "position", its id and a blank.
    for (const Position& p : r.positionen) {
        const QString n = QStringLiteral("position ") + p.id + QLatin1Char(' ');
        t << n + QStringList{p.notiz,          k(p.objekt),       zahl(p.menge),      p.einheit,
                             g(p.betrag),      p.bestellposition, p.buchungsreferenz, d(p.zeitraum.von),
                             d(p.zeitraum.bis)}
                     .join(QLatin1Char('|'))
          << n + QStringList{zahl(p.preis),  d(p.nachlass), d(p.bruttopreis), d(p.basismenge),
                             p.basiseinheit, p.kategorie,   g(p.satz)}
                     .join(QLatin1Char('|'))
          << n + QStringList{p.name,          p.beschreibung,       p.verkaeuferNummer,
                             p.kaeuferNummer, k(p.standardKennung), p.herkunftsland}
                     .join(QLatin1Char('|'));
        for (const Kennung& x : p.klassifikationen)
            t << n + QStringLiteral("klasse=") + k(x);
        for (const Eigenschaft& x : p.eigenschaften)
            t << n + QStringLiteral("eigenschaft=") + x.name + QLatin1Char('|') + x.wert;
        for (const AbUndZuschlag& x : p.abUndZuschlaege)
            t << n + az(x);
    }
    // The finding's kind appears as its integer value.
    for (const Lesebefund& l : r.lesebefunde)
        t << QStringLiteral("lesebefund=%1|%2|%3|%4").arg(static_cast<int>(l.art)).arg(l.feld, l.ort, l.text);
    return t.join(QLatin1Char('\n'));
}

/// "" when both models give the same text, else the first line that differs in each.
inline QString unterschied(const ERechnung& ist, const ERechnung& soll) {
    const QStringList a = text(ist).split(QLatin1Char('\n'));
    const QStringList b = text(soll).split(QLatin1Char('\n'));
    // Runs to the length of the longer list. value() past the end gives an empty string, so an
    // extra trailing line shows against an empty one. The reported line number is 1-based.
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
        if (a.value(i) != b.value(i))
            return QStringLiteral("Zeile %1:\n  ist:  %2\n  soll: %3").arg(i + 1).arg(a.value(i), b.value(i));
    return {};
}

} // namespace modelltext
