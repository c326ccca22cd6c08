/*
 * Builds test invoices in exact rational arithmetic on 128-bit integers, apart from the program's
 * money type. Bruch holds a fraction, and its ok flag is carried through every operation. bruch
 * parses cell texts into a Bruch, gerundet rounds it and text prints it back in the sheet's fixed
 * form. blattzeile runs one typed row through that chain into sheet cells, and beleg numbers the
 * rows and gathers the totals. verkaeufer and kaeufer give fixed party data for the writers under
 * test.
 */
#pragma once

// Documents for the e-invoice tests, built as the sheet leaves them: two-decimal quantities, prices
// and rates, each line's Gesamt and its St (three decimals) worked out here in exact fractions,
// independently of the program's money type.

#include "documents/beleg.h"
#include "einvoice/abbildung.h"
#include "settings/firmendaten.h"

#include <QRegularExpression>
#include <QString>
#include <vector>

namespace erechnungsfall {

// __extension__ keeps GCC and Clang from warning about the non-standard 128-bit integer under
// pedantic settings.
__extension__ typedef __int128 Gross;

/// An exact fraction z / n (n > 0).
struct Bruch {
    Gross z = 0;
    Gross n = 1;
    // False marks a failed parse or a division by zero. Every operator ANDs the flags, and
    // operator== is false whenever either side is not ok, so a broken value never compares equal
    // to anything, not even to itself.
    bool ok = true;

    friend Bruch operator+(Bruch a, Bruch b) {
        return kuerzen({a.z * b.n + b.z * a.n, a.n * b.n, a.ok && b.ok});
    }
    friend Bruch operator-(Bruch a, Bruch b) { return a + Bruch{-b.z, b.n, b.ok}; }
    friend Bruch operator*(Bruch a, Bruch b) { return kuerzen({a.z * b.z, a.n * b.n, a.ok && b.ok}); }
    // The divisor's sign moves into the numerator so the denominator stays positive. Dividing by
    // zero gives 0/1 marked not ok instead of trapping.
    friend Bruch operator/(Bruch a, Bruch b) {
        if (b.z == 0) return {0, 1, false};
        return kuerzen({a.z * b.n * (b.z < 0 ? -1 : 1), a.n * (b.z < 0 ? -b.z : b.z), a.ok && b.ok});
    }
    // Cross-multiplication compares the values without needing both sides reduced.
    friend bool operator==(Bruch a, Bruch b) { return a.ok && b.ok && a.z * b.n == b.z * a.n; }
    bool negativ() const { return z < 0; }

    // Euclid's algorithm on |z| and n gives their gcd, for example 150/100 has gcd 50 and becomes
    // 3/2. For z = 0 the gcd is n, so every zero ends as 0/1.
    static Bruch kuerzen(Bruch b) {
        Gross x = b.z < 0 ? -b.z : b.z;
        Gross y = b.n;
        while (y != 0) {
            const Gross t = x % y;
            x = y;
            y = t;
        }
        if (x > 1) {
            b.z /= x;
            b.n /= x;
        }
        return b;
    }
};

/// A decimal text with "." or ","; not ok for anything else.
inline Bruch bruch(QString text) {
    // The comma becomes a dot first, so "1,50" and "1.50" parse alike. The pattern needs digits on
    // both sides of the separator, so "", "1." and ",5" are not ok.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression muster(QStringLiteral("^(-?)(\\d+)(?:\\.(\\d+))?$"));
    const QRegularExpressionMatch m = muster.match(text);
    if (!m.hasMatch()) return {0, 1, false};
    Bruch b{0, 1, true};
    // All digits are read as one integer over 10 to the number of fraction digits. For example
    // "-1,50" gives 150/100, which is negated and reduced to -3/2.
    for (const QChar c : QString(m.captured(2) + m.captured(3)))
        b.z = b.z * 10 + c.digitValue();
    for (qsizetype i = 0; i < m.captured(3).size(); ++i)
        b.n *= 10;
    if (!m.captured(1).isEmpty()) b.z = -b.z;
    return Bruch::kuerzen(b);
}

/// Rounded at `stellen` decimals, halves away from zero.
inline Bruch gerundet(Bruch b, int stellen) {
    Gross skala = 1;
    for (int i = 0; i < stellen; ++i)
        skala *= 10;
    // Works on the absolute value scaled by 10^stellen and rounds up when the remainder is at
    // least half the denominator, then puts the sign back, so halves go away from zero. For
    // 380/119 at 2 decimals, 38000/119 is 319 remainder 39, and 78 < 119 gives 3.19. For -5/2 at 0
    // decimals, 5/2 is 2 remainder 1, and 2 >= 2 gives -3.
    const Gross a = (b.z < 0 ? -b.z : b.z) * skala;
    Gross q = a / b.n;
    if ((a % b.n) * 2 >= b.n) ++q;
    return Bruch::kuerzen({b.z < 0 ? -q : q, skala, b.ok});
}

/// The fixed form with `stellen` decimals and the given separator.
inline QString text(Bruch b, int stellen, QChar trenner = QLatin1Char(',')) {
    const Bruch r = gerundet(b, stellen);
    Gross skala = 1;
    for (int i = 0; i < stellen; ++i)
        skala *= 10;
    // The rounded value is q/10^stellen reduced, so its denominator divides skala and w is the
    // exact count of units of the last decimal.
    Gross w = r.z * (skala / r.n);
    const bool neg = w < 0;
    if (neg) w = -w;
    QString ziffern;
    do {
        ziffern.prepend(QChar(u'0' + static_cast<int>(w % 10)));
        w /= 10;
    } while (w > 0);
    // Pads so at least one digit stands before the separator: 1/20 at 2 decimals gives w = 5, then
    // "005", then "0,05".
    while (ziffern.size() <= stellen)
        ziffern.prepend(QLatin1Char('0'));
    QString aus =
        stellen > 0 ? ziffern.left(ziffern.size() - stellen) + trenner + ziffern.right(stellen) : ziffern;
    return neg ? QLatin1Char('-') + aus : aus;
}

/// A row as typed: description, quantity, price, rate ("" for none).
struct Eingabe {
    QString bezeichnung;
    QString anzahl;
    QString preis;
    QString satz;
};

/// The row after the sheet's recalculation (German cell forms).
inline Belegzeile blattzeile(const Eingabe& e, bool netto, int pos) {
    // A row with an empty price is a text line and keeps only its description, with no position,
    // amounts or currency.
    Belegzeile z;
    z.zellen[spalte::Bezeichnung] = e.bezeichnung;
    if (e.preis.isEmpty()) return z;
    z.zellen[spalte::Pos] = QString::number(pos);
    z.zellen[spalte::Anzahl] = e.anzahl;
    z.zellen[spalte::Einzelpreis] = e.preis;
    z.zellen[spalte::MWST] = e.satz;
    // An empty quantity counts as zero.
    const Bruch produkt = bruch(e.anzahl.isEmpty() ? QStringLiteral("0") : e.anzahl) * bruch(e.preis);
    z.zellen[spalte::Gesamt] = text(produkt, 2);
    // St is written only for a row with a rate whose Gesamt does not round to zero. Gross mode
    // takes the tax share rate/(rate+100) of the total and net mode takes rate/100. For example
    // 2,00 × 10,00 at 19 gives 20·19/119 = 3,193 in gross mode and 3,800 in net mode.
    if (!e.satz.isEmpty() && !(gerundet(produkt, 2) == Bruch{}) && !(produkt == Bruch{})) {
        const Bruch satz = bruch(e.satz);
        const Bruch anteil = netto ? satz / Bruch{100} : satz / (satz + Bruch{100});
        z.zellen[spalte::St] = text(anteil * produkt, 3);
    }
    z.zellen[spalte::W] = QStringLiteral("EUR");
    return z;
}

inline Geld geld(Bruch b) {
    // Hands the exact value to the money type as a four-decimal dot text, rounded half away from
    // zero.
    return *Geld::ausPunktText(text(b, 4, QLatin1Char('.')));
}

/// A German invoice with these rows; per-rate figures and totals as the sheet shows them, the
/// amount payable being the sum of the per-rate gross amounts.
inline Beleg beleg(const std::vector<Eingabe>& eingaben, bool netto,
                   const QString& waehrung = QStringLiteral("EUR")) {
    Beleg b;
    b.art = netto ? Belegart::Nettorechnung : Belegart::Rechnung;
    b.nettoPreise = netto;
    b.nummer = QStringLiteral("RE-2025-0147");
    b.datum = QStringLiteral("15.12.2025");
    b.kunde = {QStringLiteral("Stadtverwaltung Musterstadt"),
               QStringLiteral("Frau Muster"),
               QStringLiteral("Rathausplatz 1"),
               QStringLiteral("12345 Musterstadt"),
               QStringLiteral("K-17"),
               QStringLiteral("Amt für Finanzen")};
    b.waehrung = waehrung;
    b.gebiet = Gebietsschema::deutschland();
    // pos counts only priced rows, so a text line between two items takes no number. gesamt adds
    // the rounded Gesamt texts, not the exact products.
    int pos = 0;
    Bruch gesamt;
    for (const Eingabe& e : eingaben) {
        if (!e.preis.isEmpty()) ++pos;
        b.zeilen.push_back(blattzeile(e, netto, pos));
        if (!e.preis.isEmpty()) gesamt = gesamt + bruch(b.zeilen.back().text(spalte::Gesamt));
    }
    b.saetze = steuersaetze(b.zeilen, netto, b.gebiet);
    Geld steuer;
    for (const Steuersatzsumme& s : b.saetze)
        steuer += s.steuer;
    b.summen.gesamt = geld(gesamt);
    b.summen.steuer = steuer;
    // In net mode the payable amount is the total plus tax. In gross mode the prices already
    // include the tax, so the net amount is the total minus tax and the total is payable.
    if (netto) {
        b.summen.bruttoRechn = b.summen.gesamt + steuer;
        b.summen.betrag = b.summen.bruttoRechn;
    } else {
        b.summen.netto = b.summen.gesamt - steuer;
        b.summen.betrag = b.summen.gesamt;
    }
    return b;
}

/// A seller with everything an XRechnung needs.
inline Firmendaten verkaeufer() {
    Firmendaten f;
    f.firma = QStringLiteral("Tischlerei Beispiel GmbH");
    f.strasse = QStringLiteral("Hobelweg 7");
    f.plz = QStringLiteral("10115");
    f.ort = QStringLiteral("Berlin");
    f.land = QStringLiteral("DE");
    f.kontakt = QStringLiteral("Anna Beispiel");
    f.telefon = QStringLiteral("+49 30 1234567");
    f.email = QStringLiteral("rechnung@tischlerei-beispiel.example");
    f.ustid = QStringLiteral("DE123456789");
    f.steuerNr = QStringLiteral("30/123/45678");
    f.iban = QStringLiteral("DE89 3704 0044 0532 0130 00");
    f.bic = QStringLiteral("COBADEFFXXX");
    f.inhaber = QStringLiteral("Tischlerei Beispiel GmbH");
    f.zahlungsziel = QStringLiteral("Zahlbar innerhalb von 14 Tagen ohne Abzug.");
    f.zahlungsfristTage = 14;
    f.sondertext = QStringLiteral("Gemäß § 19 UStG wird keine Umsatzsteuer berechnet.");
    return f;
}

inline Kaeuferangaben kaeufer() {
    return {QStringLiteral("04011000-12345-03"), QStringLiteral("eingangsrechnungen@musterstadt.example"),
            QStringLiteral("12345"), QStringLiteral("Musterstadt"), QStringLiteral("DE")};
}

} // namespace erechnungsfall
