/*
 * Turns a saved document (Beleg) with the company's data and the buyer's details into an XRechnung
 * model ERechnung and a verdict ERechnungsPruefung. Aufbau::bauen refuses offers, currencies other
 * than EUR and CHF, and Swiss documents first. It then fills header, buyer, seller, payment and
 * positions in that order, gathering missing items in pruefung.fehlt and figures that disagree in
 * m_unstimmig. Positions are grouped by tax rate; each group's taxable amount and tax are the
 * document's printed per-rate sums, shared out to the lines by nettoVerteilen in gross mode. When
 * pruefung.ok() holds, the model also goes through regelnPruefen, whose errors refuse it too.
 */
#include "einvoice/abbildung.h"

#include "amounts/gross.h"
#include "documents/beleg.h"
#include "einvoice/pruefung.h"
#include "einvoice/rechner.h"
#include "masterdata/kunden.h"
#include "printing/girocode.h"
#include "settings/firmendaten.h"
#include "sheet/rechnen.h"

#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <numeric>

namespace {

// Put before the comma-joined list of missing items in ERechnungsPruefung::meldung.
const QString Fehlt = QStringLiteral("Für die E-Rechnung fehlt: ");

/// Text for XML: characters XML 1.0 cannot carry become blanks, runs of white space one blank.
QString sauber(const QString& text) {
    QString aus;
    aus.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A well-formed surrogate pair is one character beyond the basic plane and is copied
        // whole; a lone surrogate fails the test below and becomes a blank.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            aus += c;
            aus += text.at(++i);
            continue;
        }
        const char16_t u = c.unicode();
        // Tab, line feed and carriage return are below 0x20 too and become blanks, e.g.
        // "A\tB\n\nC" comes out as "A B C".
        const bool erlaubt = u >= 0x20 && !c.isSurrogate() && u != 0xFFFE && u != 0xFFFF;
        aus += erlaubt ? c : QLatin1Char(' ');
    }
    // simplified also trims both ends and merges the blanks made above.
    return aus.simplified();
}

QString ohneLeerzeichen(const QString& text) {
    // For codes written without spaces, e.g. "de 12 34" becomes "de1234"; used for IBAN, BIC,
    // e-mail, country and VAT ID.
    QString aus = sauber(text);
    aus.remove(QLatin1Char(' '));
    return aus;
}

bool istLaendercode(const QString& land) {
    // Exactly two upper-case ASCII letters; callers upper-case first, so "de" passes as "DE".
    static const QRegularExpression muster(QStringLiteral("^[A-Z]{2}$"));
    return muster.match(land).hasMatch();
}

int ziffern(const QString& text) {
    // Counts digits anywhere, e.g. "+49 (0) 30" has 5.
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }));
}

QString geldText(Geld g) {
    return g.text(2, Gebietsschema::deutschland());
}

QString satzText(Geld satz) {
    QString t = satz.punktTextKurz(0);
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t + QStringLiteral(" %");
}

QDate datumLesen(const QString& text) {
    // The whole trimmed text must be the date; an impossible day or month, such as a 31 in
    // February, gives an invalid QDate, which callers test with isValid.
    static const QRegularExpression muster(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})$"));
    const QRegularExpressionMatch m = muster.match(text.trimmed());
    if (!m.hasMatch()) return {};
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

/// The dates written in a date-of-supply text ("dd.mm.yyyy"); an impossible date counts as none.
std::vector<QDate> datenImText(const QString& text) {
    // The look-arounds keep a date from being cut out of a longer digit run: in "123.4.56789" no
    // date is found.
    static const QRegularExpression muster(
        QStringLiteral("(?<!\\d)(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})(?!\\d)"));
    std::vector<QDate> aus;
    for (const QRegularExpressionMatch& m : muster.globalMatch(text)) {
        const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
        if (d.isValid()) aus.push_back(d);
    }
    return aus;
}

/// Gross mode: the rate's taxable amount `netto` (cents) shared out over its lines by their gross
/// amounts `brutto` (cents) at rate `satz`. Each share is rounded to cents; the cents left over go
/// one at a time to the lines whose rounding lost most (ties: larger gross, then earlier line), and
/// a line never changes its sign or leaves zero.
std::vector<qint64> nettoVerteilen(const std::vector<qint64>& brutto, qint64 netto, Geld satz) {
    // Example at 19 %: satz.roh() is 190000, nenner 1190000, so each share is gross × 100 ÷ 119
    // rounded by teilenGerundet.
    const Gross nenner = Gross(1000000) + satz.roh(); // (100 + rate) in ten-thousandths of percent
    const std::size_t n = brutto.size();
    std::vector<qint64> anteil(n);
    std::vector<Gross> rest(n); // (ideal − share) × nenner
    Gross verteilt = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Gross ideal = Gross(brutto[i]) * 1000000;
        anteil[i] = static_cast<qint64>(teilenGerundet(ideal, nenner));
        // A positive rest means the share was rounded down, a negative one that it was rounded up.
        rest[i] = ideal - Gross(anteil[i]) * nenner;
        verteilt += anteil[i];
    }
    Gross offen = Gross(netto) - verteilt;
    // An empty input gives an empty result, whatever netto is.
    if (offen == 0 || n == 0) return anteil;
    const int schritt = offen > 0 ? 1 : -1;
    std::vector<std::size_t> reihe(n);
    std::iota(reihe.begin(), reihe.end(), 0);
    // Adding cents favours lines rounded down most, taking cents favours lines rounded up most;
    // stable_sort keeps the earlier line first on equal rest and gross. Example at 19 %: three
    // lines of 10 cents give 8 each (24); the rate's net of 30 cents is 25, so the one missing
    // cent goes to the first line: 9, 8, 8.
    std::stable_sort(reihe.begin(), reihe.end(), [&](std::size_t a, std::size_t b) {
        if (rest[a] != rest[b]) return schritt > 0 ? rest[a] > rest[b] : rest[a] < rest[b];
        const qint64 ba = brutto[a] < 0 ? -brutto[a] : brutto[a];
        const qint64 bb = brutto[b] < 0 ? -brutto[b] : brutto[b];
        return ba > bb;
    });
    // A zero gross line never gets a cent; a positive line never drops below 0 and a negative one
    // never rises above 0.
    auto passt = [&](std::size_t i) {
        if (brutto[i] == 0) return false;
        const qint64 neu = anteil[i] + schritt;
        return brutto[i] > 0 ? neu >= 0 : neu <= 0;
    };
    // Each pass gives every line that can take it at most one cent, so a large remainder is spread
    // round and round over the lines.
    while (offen != 0) {
        bool weiter = false;
        for (std::size_t i : reihe) {
            if (offen == 0) break;
            if (!passt(i)) continue;
            anteil[i] += schritt;
            offen -= schritt;
            weiter = true;
        }
        if (!weiter) { // figures that do not fit together; the check reports them
            // Example: when every gross amount is zero, no line passes and the whole remainder
            // lands on the first line in order.
            anteil[reihe.front()] += static_cast<qint64>(offen);
            offen = 0;
        }
    }
    return anteil;
}

Gross ggt(Gross a, Gross b) {
    // Euclid's algorithm; ggt(x, 0) is x.
    while (b != 0) {
        const Gross t = a % b;
        a = b;
        b = t;
    }
    return a;
}

struct Preisangabe {
    Dezimal preis;
    std::optional<Geld> basis;
};

/// Net unit price for a line amount and a quantity (both positive, ten-thousandths) such that
/// quantity × price ÷ base quantity equals the amount exactly.
Preisangabe preisFuer(Geld betrag, Geld menge) {
    // Keeps the price at no more than eight decimal places.
    constexpr int HoechstStellen = 8;
    Gross z = betrag.roh();
    Gross n = menge.roh();
    // Amount and quantity share the same scale, so the reduced fraction is the price itself.
    const Gross t = ggt(z, n);
    z /= t;
    n /= t;
    int zweien = 0;
    int fuenfen = 0;
    while (n % 2 == 0) {
        n /= 2;
        ++zweien;
    }
    while (n % 5 == 0) {
        n /= 5;
        ++fuenfen;
    }
    // A denominator of only 2s and 5s gives a finite decimal; multiplying by the missing factors
    // turns it into 10^stellen. Example: amount 10.00 over quantity 4 reduces to 5/2 (one 2), so
    // the price is 25 at 1 place, 2.5.
    const int stellen = std::max(zweien, fuenfen);
    if (n == 1 && stellen <= HoechstStellen) {
        Gross wert = z;
        for (int i = zweien; i < stellen; ++i)
            wert *= 2;
        for (int i = fuenfen; i < stellen; ++i)
            wert *= 5;
        // Guards the conversion to qint64.
        if (wert <= std::numeric_limits<qint64>::max()) return {{static_cast<qint64>(wert), stellen}, {}};
    }
    // Fallback: the amount in cents over a base quantity equal to the quantity. Example: 10.00 for
    // 3 reduces to 10/3 and gives price 10.00 for a base of 3, so 3 × 10.00 ÷ 3 is 10.00 exactly.
    return {{betrag.roh() / 100, 2}, menge};
}

bool ganzeCent(Geld g) {
    // 100 raw units make one cent, so anything else has digits below cents.
    return g.gueltig() && g.roh() % 100 == 0;
}

namespace Kategorie {
// VAT category codes of EN 16931, written into each line and each breakdown.
const QString Normal = QStringLiteral("S");
const QString Null = QStringLiteral("Z");
const QString Befreit = QStringLiteral("E");
const QString Umkehr = QStringLiteral("AE");              ///< the recipient owes the tax
const QString Innergemeinschaftlich = QStringLiteral("K"); ///< intra-Community supply
const QString Ausfuhr = QStringLiteral("G");               ///< export outside the EU
} // namespace Kategorie

/// One priced row as the e-invoice reads it.
struct Zeile {
    // Counts priced rows only, from 1; rows without a price become notes.
    int nr = 0;
    QString name;
    Geld menge;
    Geld preis;  ///< the price cell (only for lines of quantity 0)
    Geld gesamt; ///< the Gesamt cell
    Geld satz;
    QString kategorie = Kategorie::Normal;
    // Set by gruppe; stays unset when the group's sums disagree.
    Geld netto;
};

class Aufbau {
public:
    // Keeps references: the Beleg, company data and buyer details must outlive the object.
    Aufbau(const Beleg& b, const Firmendaten& f, const Kaeuferangaben& k) : m_b(b), m_f(f), m_k(k) {}

    ERechnungsPruefung pruefung;
    ERechnung r;

    void bauen() {
        r.spezifikation = erechnung::SpezifikationXRechnung;
        r.geschaeftsprozess = erechnung::Geschaeftsprozess;
        // Empty for offers; kopf overrides it for a correction.
        r.art = rechnungsartFuer(m_b.art);
        if (m_b.istAngebot()) {
            pruefung.abgelehnt = QStringLiteral("Ein Angebot ist keine Rechnung: Für Angebote wird keine "
                                                "E-Rechnung erstellt.");
            // Returns with fehlt empty, so the refusal is the only message.
            return;
        }
        r.waehrung = waehrungsCode(m_b.waehrung);
        if (r.waehrung.isEmpty()) {
            pruefung.abgelehnt =
                QStringLiteral("Die Währung „%1“ kann eine E-Rechnung nicht angeben. Möglich sind EUR (auch "
                               "„€“) und CHF.")
                    .arg(m_b.waehrung.trimmed());
            return;
        }
        if (m_b.gebiet.istSchweiz()) {
            pruefung.abgelehnt = QStringLiteral("Schweizer Belege werden ohne Umsatzsteuer berechnet; eine "
                                                "E-Rechnung braucht für jede Position die Steuer. Für diesen "
                                                "Beleg wird keine E-Rechnung erstellt.");
            return;
        }
        // The order matters: zahlung reads the number and date that kopf sets and the seller name
        // that verkaeufer sets.
        kopf();
        kaeufer();
        verkaeufer();
        zahlung();
        positionen();
        // Disagreeing figures take the place of the tax deviation, so only one of the two messages
        // is shown.
        if (!m_unstimmig.isEmpty())
            pruefung.abgelehnt = QStringLiteral("Die Zahlen des Belegs passen nicht zusammen: %1. Bitte den "
                                                "Beleg neu berechnen lassen und speichern.")
                                     .arg(m_unstimmig.join(QStringLiteral("; ")));
        else
            pruefung.abgelehnt = m_steuerAbweichung;
        if (pruefung.ok()) regelnAnwenden();
    }

private:
    const Beleg& m_b;
    const Firmendaten& m_f;
    const Kaeuferangaben& m_k;
    QStringList m_unstimmig;
    QString m_steuerAbweichung;
    bool m_zeilenLueckenhaft = false; ///< a priced row lacks a usable quantity or rate

    void fehlt(const QString& was) { pruefung.fehlt << was; }

    /// Every line is of one category without tax: a case without tax, or "Regelung" on a normal one.
    bool befreit() const {
        // Gross and net then coincide for every line and no rate applies.
        return ohneSteuer(m_b.steuer.fall) || (m_b.steuer.normal() && m_f.regelung);
    }
    QString befreiungsKategorie() const {
        // Small business and "Regelung" on a normal case both fall to category E.
        switch (m_b.steuer.fall) {
        case Besteuerung::Steuerschuldnerschaft:
            return Kategorie::Umkehr;
        case Besteuerung::Innergemeinschaftlich:
            return Kategorie::Innergemeinschaftlich;
        case Besteuerung::Ausfuhr:
            return Kategorie::Ausfuhr;
        case Besteuerung::Kleinunternehmer:
        case Besteuerung::Normal:
            break;
        }
        return Kategorie::Befreit;
    }
    /// BT-120: the sentence the invoice prints.
    QString befreiungsgrund() const {
        // On a normal case the company's special text alone is the reason; other cases take the
        // sentence steuerfallSatz builds from it.
        if (m_b.steuer.normal()) return sauber(m_f.sondertext);
        return sauber(steuerfallSatz(m_b.steuer.fall, m_f.sondertext));
    }
    /// BT-121; the small business has no code of its own in the list, its reason is the text.
    QString befreiungsCode() const {
        // Empty for E: the small business and "Regelung" carry only the text as reason.
        switch (m_b.steuer.fall) {
        case Besteuerung::Steuerschuldnerschaft:
            return QStringLiteral("VATEX-EU-AE");
        case Besteuerung::Innergemeinschaftlich:
            return QStringLiteral("VATEX-EU-IC");
        case Besteuerung::Ausfuhr:
            return QStringLiteral("VATEX-EU-G");
        case Besteuerung::Kleinunternehmer:
        case Besteuerung::Normal:
            break;
        }
        return {};
    }

    /// The model through the rule check: what it finds as Fehler refuses the invoice.
    void regelnAnwenden() {
        QStringList fehler;
        // Findings of any other level leave the model accepted.
        for (const Befund& b : regelnPruefen(r))
            if (b.stufe == Stufe::Fehler) fehler << befundZeile(b);
        if (!fehler.isEmpty())
            pruefung.abgelehnt = QStringLiteral("Die E-Rechnung würde die Prüfung nicht bestehen:\n") +
                                 fehler.join(QLatin1Char('\n'));
    }
    void zeileFehlt(const QString& was) {
        fehlt(was);
        // positionen stops before grouping when this is set, so no sums are built from rows that
        // lack a quantity, price or rate.
        m_zeilenLueckenhaft = true;
    }

    void kopf() {
        r.nummer = sauber(m_b.nummer);
        if (r.nummer.isEmpty()) fehlt(QStringLiteral("Rechnungsnummer"));
        r.datum = datumLesen(m_b.datum);
        if (!r.datum.isValid()) fehlt(QStringLiteral("gültiges Rechnungsdatum (TT.MM.JJJJ)"));
        // The date of supply is the invoice date unless the printed date-of-supply text names one.
        r.lieferung.datum = r.datum;
        if (m_b.bezug) {
            // A Stornorechnung or Rechnungskorrektur corrects the invoice it names (BG-3).
            r.art = erechnung::Korrekturart;
            const QDate vom = datumLesen(m_b.bezug->datum);
            if (!vom.isValid()) fehlt(QStringLiteral("gültiges Datum der ursprünglichen Rechnung"));
            // The number is kept even when the original date is invalid; the missing date is
            // reported.
            r.vorrechnungen.push_back({sauber(m_b.bezug->nummer), vom});
        }
        // The date-of-supply text is read only when the invoice prints it.
        if (!m_f.leistungsdatumDrucken) return;
        const QString text = sauber(m_f.leistungsdatum);
        const std::vector<QDate> daten = datenImText(text);
        if (daten.size() == 1) {
            r.lieferung.datum = daten.front();
        } else if (daten.size() == 2) {
            // A reversed period is reported and neither period nor supply date is taken from it;
            // the supply date stays the invoice date.
            if (daten[0] > daten[1]) {
                fehlt(QStringLiteral("gültiger Leistungszeitraum (Beginn vor Ende)"));
                return;
            }
            // A supply over a period is made when the period ends.
            r.lieferung.datum = daten[1];
            r.zeitraum = {daten[0], daten[1]};
        } else if (!text.isEmpty() && text != zusatzschluessel::LeistungsdatumStandard) {
            // Printed, but no date to take: it still reaches the buyer as a note.
            r.bemerkungen.push_back({text, {}});
        }
    }

    void kaeufer() {
        Partei& k = r.kaeufer;
        const QString firma = sauber(m_b.kunde[0]);
        const QString inhaber = sauber(m_b.kunde[1]);
        // Example: company "X" with name "Y" gives buyer "X" and contact "Y"; an empty company
        // makes "Y" the buyer without contact.
        k.name = firma.isEmpty() ? inhaber : firma;
        if (!firma.isEmpty()) k.kontakt.name = inhaber;
        if (const QString nummer = sauber(m_b.kunde[4]); !nummer.isEmpty())
            k.kennungen.push_back({nummer, {}});
        k.anschrift.strasse = sauber(m_b.kunde[2]);
        k.anschrift.zusatz = sauber(m_b.kunde[5]);
        // Postcode and place come from the buyer details, not from the sheet's address line; that
        // line serves only to explain why they are missing.
        k.anschrift.plz = sauber(m_k.plz);
        k.anschrift.ort = sauber(m_k.ort);
        k.anschrift.land = ohneLeerzeichen(m_k.land).toUpper();
        const QString email = ohneLeerzeichen(m_k.email);
        if (!email.isEmpty()) k.elektronischeAdresse = {email, erechnung::AdressSchema};
        // An invalid buyer VAT ID is left out here; verkaeufer reports it when the tax case needs
        // one.
        if (const QString ustid = ustidNormiert(m_b.steuer.ustidKaeufer); ustidGueltig(ustid)) k.ustid = ustid;
        r.kaeuferReferenz = sauber(m_k.referenz);
        if (k.name.isEmpty()) fehlt(QStringLiteral("Firmenname oder Name des Käufers"));
        const QString plzOrt = sauber(m_b.kunde[3]);
        // An address line that plzOrtTrennen cannot split gives one combined message instead of
        // the separate ones.
        if ((k.anschrift.plz.isEmpty() || k.anschrift.ort.isEmpty()) && !plzOrt.isEmpty() &&
            !plzOrtTrennen(plzOrt).getrennt) {
            fehlt(QStringLiteral("PLZ und Ort des Käufers („%1“ lässt sich nicht trennen)").arg(plzOrt));
        } else {
            if (k.anschrift.plz.isEmpty()) fehlt(QStringLiteral("PLZ des Käufers"));
            if (k.anschrift.ort.isEmpty()) fehlt(QStringLiteral("Ort des Käufers"));
        }
        landPruefen(k.anschrift.land, QStringLiteral("des Käufers"));
        // Goods leaving the country go to the buyer's address: its country is the country of
        // delivery (BT-80), the invoice date or the date of supply the date of delivery (BT-72).
        if (m_b.steuer.fall == Besteuerung::Innergemeinschaftlich || m_b.steuer.fall == Besteuerung::Ausfuhr)
            r.lieferung.anschrift = k.anschrift;
        if (r.kaeuferReferenz.isEmpty()) fehlt(QStringLiteral("Käuferreferenz (Leitweg-ID)"));
        emailPruefen(email, QStringLiteral("des Käufers"));
    }

    void verkaeufer() {
        Partei& v = r.verkaeufer;
        v.name = sauber(m_f.firma);
        v.anschrift.strasse = sauber(m_f.strasse);
        v.anschrift.plz = sauber(m_f.plz);
        v.anschrift.ort = sauber(m_f.ort);
        v.anschrift.land = ohneLeerzeichen(m_f.land).toUpper();
        v.kontakt.name = sauber(m_f.kontakt);
        v.kontakt.telefon = sauber(m_f.telefon);
        v.kontakt.email = ohneLeerzeichen(m_f.email);
        if (!v.kontakt.email.isEmpty()) v.elektronischeAdresse = {v.kontakt.email, erechnung::AdressSchema};
        v.ustid = ohneLeerzeichen(m_f.ustid).toUpper();
        v.steuernummer = sauber(m_f.steuerNr);
        // The tax number is named as seller identifier only when no VAT ID is given.
        if (v.ustid.isEmpty() && !v.steuernummer.isEmpty()) v.kennungen.push_back({v.steuernummer, {}});
        if (v.name.isEmpty()) fehlt(QStringLiteral("Firmenname des Verkäufers"));
        if (v.anschrift.plz.isEmpty()) fehlt(QStringLiteral("PLZ des Verkäufers"));
        if (v.anschrift.ort.isEmpty()) fehlt(QStringLiteral("Ort des Verkäufers"));
        landPruefen(v.anschrift.land, QStringLiteral("des Verkäufers"));
        if (v.kontakt.name.isEmpty()) fehlt(QStringLiteral("Ansprechpartner des Verkäufers"));
        if (v.kontakt.telefon.isEmpty())
            fehlt(QStringLiteral("Telefonnummer des Verkäufers"));
        else if (ziffern(v.kontakt.telefon) < 3)
            fehlt(QStringLiteral("gültige Telefonnummer des Verkäufers"));
        emailPruefen(v.kontakt.email, QStringLiteral("des Verkäufers"));
        // Reverse charge, intra-Community supply and export need the seller's VAT ID; category E
        // and taxed lines accept a tax number instead.
        const bool ustidNoetig = befreit() && befreiungsKategorie() != Kategorie::Befreit;
        if (ustidNoetig && v.ustid.isEmpty())
            fehlt(QStringLiteral("USt-IdNr. des Verkäufers"));
        else if (v.ustid.isEmpty() && v.steuernummer.isEmpty())
            fehlt(QStringLiteral("USt-IdNr. oder Steuernummer des Verkäufers"));
        if (braucheUstidKaeufer(m_b.steuer.fall)) {
            // Normalised before checking, so spacing in the stored ID does not matter.
            const QString k = ustidNormiert(m_b.steuer.ustidKaeufer);
            if (k.isEmpty())
                fehlt(QStringLiteral("USt-IdNr. des Käufers"));
            else if (!ustidGueltig(k))
                fehlt(QStringLiteral("gültige USt-IdNr. des Käufers (mit Ländercode, z. B. ATU12345678)"));
        }
        else if (!v.ustid.isEmpty() && !istLaendercode(v.ustid.left(2)))
            fehlt(QStringLiteral("gültige USt-IdNr. des Verkäufers (mit Ländercode, z. B. DE123456789)"));
    }

    void zahlung() {
        Zahlungsanweisung& z = r.zahlung;
        z.code = erechnung::Zahlungsart;
        Konto k;
        k.iban = ohneLeerzeichen(m_f.iban).toUpper();
        k.bic = ohneLeerzeichen(m_f.bic).toUpper();
        k.name = sauber(m_f.inhaber);
        // Needs verkaeufer to have run: the seller name is the account holder's default.
        if (k.name.isEmpty()) k.name = r.verkaeufer.name;
        z.konten.push_back(k);
        // The invoice number serves as payment reference.
        r.verwendungszweck = r.nummer;
        r.zahlungsbedingungen = sauber(m_f.zahlungsziel);
        Zahlungsbedingungen bedingungen = m_f.bedingungen;
        bedingungen.fristTage = m_f.zahlungsfristTage;
        // mitKundenwerten combines the buyer's deadline and discount with the company's terms.
        bedingungen = mitKundenwerten(bedingungen, m_k.zahlungsfrist, m_k.skontoProzent, m_k.skontoTage);
        // Example: a 14-day deadline makes the due date 14 days after a valid invoice date; no
        // valid date, no due date.
        if (bedingungen.fristTage > 0 && r.datum.isValid()) r.faellig = r.datum.addDays(bedingungen.fristTage);
        // The cash discount in the XRechnung form: one line per term, each ended by a line break.
        // It applies to the whole amount, so no base amount is named.
        if (bedingungen.mitSkonto() && !m_b.bezug && m_b.summen.betrag > Geld()) {
            if (!r.zahlungsbedingungen.isEmpty()) r.zahlungsbedingungen += QLatin1Char('\n');
            r.zahlungsbedingungen += skontoZeile(bedingungen) + QLatin1Char('\n');
        }
        if (k.iban.isEmpty())
            fehlt(QStringLiteral("IBAN des Verkäufers"));
        else if (!ibanGueltig(k.iban))
            fehlt(QStringLiteral("gültige IBAN des Verkäufers"));
        // Only a payable amount needs terms: either a text or a positive deadline.
        if (m_b.summen.betrag > Geld() && r.zahlungsbedingungen.isEmpty() && bedingungen.fristTage <= 0)
            fehlt(QStringLiteral("Zahlungsbedingungen (Zahlungsziel oder Zahlungsfrist in Tagen)"));
    }

    void landPruefen(const QString& land, const QString& wessen) {
        // The message names the party through wessen, e.g. "des Käufers".
        if (land.isEmpty())
            fehlt(QStringLiteral("Ländercode ") + wessen);
        else if (!istLaendercode(land))
            fehlt(QStringLiteral("gültiger Ländercode ") + wessen + QStringLiteral(" (z. B. DE)"));
    }

    void emailPruefen(const QString& email, const QString& wessen) {
        // Empty and malformed addresses get different messages.
        if (email.isEmpty())
            fehlt(QStringLiteral("E-Mail-Adresse ") + wessen);
        else if (!emailGueltig(email))
            fehlt(QStringLiteral("gültige E-Mail-Adresse ") + wessen);
    }

    std::vector<Zeile> zeilenLesen() {
        std::vector<Zeile> zeilen;
        const Gebietsschema& g = m_b.gebiet;
        for (const Belegzeile& bz : m_b.zeilen) {
            const QString name = sauber(bz.text(spalte::Bezeichnung));
            if (!bz.bepreist()) {
                // Unpriced rows with text reach the buyer as notes and take no position number.
                if (!name.isEmpty()) r.bemerkungen.push_back({name, {}});
                continue;
            }
            Zeile z;
            z.nr = static_cast<int>(zeilen.size()) + 1;
            z.name = name;
            const QString pos = QStringLiteral("Position %1").arg(z.nr);
            if (name.isEmpty()) fehlt(QStringLiteral("Bezeichnung der ") + pos);
            // Quantity and price as the sheet reads them, so quantity × price is its line total.
            // A quantity that is no number (a word) reads 0 on the sheet, but cannot be invoiced.
            const QString anzahl = bz.text(spalte::Anzahl);
            const Geld menge = mengeAusZelle(anzahl, g);
            // Example: "zwei" in the quantity cell reads as 0 on the sheet but fails
            // ausGebietsText here and marks the row incomplete; an empty cell passes if
            // mengeAusZelle gives a valid value.
            if (!menge.gueltig() || (!anzahl.trimmed().isEmpty() && !Geld::ausGebietsText(anzahl, g)))
                zeileFehlt(QStringLiteral("gültige Anzahl der ") + pos);
            else
                z.menge = menge;
            z.preis = preisAusZelle(bz.text(spalte::Einzelpreis), g);
            if (!z.preis.gueltig()) zeileFehlt(QStringLiteral("gültiger Einzelpreis der ") + pos);
            const std::optional<Geld> gesamt = Geld::ausGebietsText(bz.text(spalte::Gesamt), g);
            // A missing or fractional-cent total is a disagreement of figures, not a missing
            // entry, and is reported only after the missing items are complete.
            if (!gesamt || !ganzeCent(*gesamt))
                m_unstimmig << pos + QStringLiteral(" ist nicht berechnet");
            else
                z.gesamt = *gesamt;
            if (befreit()) {
                // Exempt rows need no rate; satz keeps its default.
                z.kategorie = befreiungsKategorie();
            } else if (bz.text(spalte::MWST).trimmed().isEmpty()) {
                zeileFehlt(QStringLiteral("Steuersatz der ") + pos);
            } else {
                const std::optional<Geld> satz = Geld::ausGebietsText(bz.text(spalte::MWST), g);
                if (!satz || !satz->gueltig() || satz->negativ())
                    zeileFehlt(QStringLiteral("gültiger Steuersatz der ") + pos);
                else
                    z.satz = *satz;
                // Rate 0 is category Z, any other rate S.
                z.kategorie = z.satz.istNull() ? Kategorie::Null : Kategorie::Normal;
            }
            zeilen.push_back(z);
        }
        return zeilen;
    }

    const Steuersatzsumme* satzsumme(Geld satz) const {
        // Exact rate match; null when the document prints no sum for that rate.
        for (const Steuersatzsumme& s : m_b.saetze)
            if (s.satz == satz) return &s;
        return nullptr;
    }

    /// Net amounts and breakdown of one group of lines (one rate, or all lines under "Regelung").
    void gruppe(std::vector<Zeile*>& zeilen, const QString& kategorie, Geld satz) {
        Steueraufschluesselung s;
        s.kategorie = kategorie;
        s.satz = satz;
        Geld summe;
        // The group's total of line totals, net or gross depending on the document's mode.
        for (const Zeile* z : zeilen)
            summe += z->gesamt;
        if (befreit()) {
            s.basis = summe;
            s.befreiungsgrund = befreiungsgrund();
            s.befreiungsCode = befreiungsCode();
            for (Zeile* z : zeilen)
                z->netto = z->gesamt;
        } else {
            const Steuersatzsumme* gedruckt = satzsumme(satz);
            // Net documents are checked against the printed net sum, gross documents against the
            // printed gross sum.
            const Geld erwartet = gedruckt ? (m_b.nettoPreise ? gedruckt->netto : gedruckt->brutto) : Geld();
            // The printed sums must be whole cents and net plus tax must equal gross; otherwise
            // the group adds no breakdown and its lines keep no net amount.
            if (!gedruckt || erwartet != summe || !ganzeCent(gedruckt->netto) ||
                !ganzeCent(gedruckt->steuer) || gedruckt->netto + gedruckt->steuer != gedruckt->brutto) {
                m_unstimmig << QStringLiteral("die Summen zu %1 stimmen nicht mit den Positionen überein")
                                   .arg(satzText(satz));
                return;
            }
            // Base and tax are the printed figures, not recomputed, so the e-invoice matches the
            // printed invoice.
            s.basis = gedruckt->netto;
            s.steuer = gedruckt->steuer;
            if (m_b.nettoPreise) {
                for (Zeile* z : zeilen)
                    z->netto = z->gesamt;
            } else {
                std::vector<qint64> brutto;
                for (const Zeile* z : zeilen)
                    brutto.push_back(z->gesamt.cent());
                // Gross mode: the printed net of the rate is shared out so the line nets add up to
                // it exactly.
                const std::vector<qint64> netto = nettoVerteilen(brutto, s.basis.cent(), satz);
                for (std::size_t i = 0; i < zeilen.size(); ++i)
                    zeilen[i]->netto = Geld::ausCent(netto[i]);
            }
            // The official checks (BR-CO-17, BR-S-09) accept a tax that is off taxable × rate by
            // strictly less than 1.00, comparing the amounts without their signs.
            const Geld rechnerisch = steuerBetrag(s.basis, satz);
            const Geld abstand = (s.steuer.negativ() ? -s.steuer : s.steuer) -
                                 (rechnerisch.negativ() ? -rechnerisch : rechnerisch);
            // Example: net 1000.00 at 19 % gives 190.00; a printed tax of 191.20 differs by 1.20
            // and refuses the invoice. Only the first such rate is named.
            if ((abstand >= Geld::ausGanz(1) || abstand <= -Geld::ausGanz(1)) && m_steuerAbweichung.isEmpty())
                m_steuerAbweichung =
                    QStringLiteral(
                        "Die Steuer zu %1 (%2) ist die Summe der Steuern der Positionen und weicht um "
                        "mehr als 1,00 von %1 des Nettobetrags (%3) ab; eine solche E-Rechnung wird "
                        "bei der Prüfung abgewiesen. Bitte die Positionen auf mehrere Rechnungen "
                        "verteilen.")
                        .arg(satzText(satz), geldText(s.steuer), geldText(rechnerisch));
        }
        r.steuern.push_back(s);
    }

    void positionen() {
        std::vector<Zeile> zeilen = zeilenLesen();
        if (zeilen.empty()) {
            fehlt(QStringLiteral("mindestens eine Position mit Preis"));
            return;
        }
        // Incomplete rows stop here: no positions, breakdowns or sums are built.
        if (m_zeilenLueckenhaft) return;
        if (befreit()) {
            if (befreiungsgrund().isEmpty())
                fehlt(QStringLiteral("Sondertext als Grund der Steuerbefreiung"));
            std::vector<Zeile*> alle;
            for (Zeile& z : zeilen)
                alle.push_back(&z);
            gruppe(alle, befreiungsKategorie(), Geld());
        } else {
            // Keyed by the raw rate, so groups come in ascending rate order and equal rates share
            // one group.
            std::map<qint64, std::vector<Zeile*>> proSatz;
            for (Zeile& z : zeilen)
                proSatz[z.satz.roh()].push_back(&z);
            for (auto& [roh, gruppenZeilen] : proSatz) {
                const Geld satz = Geld::ausRoh(roh);
                gruppe(gruppenZeilen, satz.istNull() ? Kategorie::Null : Kategorie::Normal, satz);
            }
            // A printed rate sum without any line of that rate is a disagreement too.
            for (const Steuersatzsumme& s : m_b.saetze)
                if (!proSatz.count(s.satz.roh()))
                    m_unstimmig << QStringLiteral("zu %1 gibt es keine Position").arg(satzText(s.satz));
        }
        for (const Zeile& z : zeilen)
            r.positionen.push_back(position(z));

        r.summen = summenBerechnen(r);
        const Geld zahlbar = *r.summen.zahlbar;
        if (!zahlbar.gueltig())
            m_unstimmig << geldZuGrossText();
        else if (m_unstimmig.isEmpty() && zahlbar != m_b.summen.betrag)
            m_unstimmig << QStringLiteral("der Rechnungsbetrag %1 ist nicht die Summe der Positionen und "
                                          "Steuern (%2)")
                               .arg(geldText(m_b.summen.betrag), geldText(zahlbar));
    }

    Position position(const Zeile& z) {
        Position p;
        p.id = QString::number(z.nr);
        p.name = z.name;
        p.betrag = z.netto;
        p.kategorie = z.kategorie;
        p.satz = z.satz;
        p.einheit = erechnung::Einheit;
        // Quantity and price are written as magnitudes and the sign goes on the quantity. Example:
        // net -10.00 for quantity -2 gives quantity -2 and price 5 (preisFuer reduces 10.00 over 2
        // to 5/1).
        const Geld menge = z.menge.negativ() ? -z.menge : z.menge;
        const Geld betrag = z.netto.negativ() ? -z.netto : z.netto;
        // The sign comes from the net amount, else the line total, else the quantity.
        const bool negativ = !z.netto.istNull()
                                 ? z.netto.negativ()
                                 : (!z.gesamt.istNull() ? z.gesamt.negativ() : z.menge.negativ());
        p.menge = Dezimal::aus(negativ ? -menge : menge);
        // With no quantity nothing can be divided; a nonzero amount here is reported as a
        // disagreement.
        if (menge.istNull()) {
            if (!z.netto.istNull())
                m_unstimmig << QStringLiteral("Position %1 hat einen Betrag ohne Anzahl").arg(z.nr);
            // Nothing to divide: the price as typed, taken net in gross mode.
            Geld preis = z.preis.negativ() ? -z.preis : z.preis;
            if (!m_b.nettoPreise && !befreit())
                preis = preis.anteil(Geld::ausGanz(100), Geld::ausGanz(100) + z.satz, 2);
            p.preis = Dezimal::aus(preis);
        } else {
            const Preisangabe pa = preisFuer(betrag, menge);
            p.preis = pa.preis;
            if (pa.basis) {
                p.basismenge = Dezimal::aus(*pa.basis);
                p.basiseinheit = erechnung::Einheit;
            }
        }
        return p;
    }
};

} // namespace

QString ERechnungsPruefung::meldung() const {
    QStringList teile;
    if (!abgelehnt.isEmpty()) teile << abgelehnt;
    // The refusal stands on its own line above the list of missing items; with neither, the text
    // is empty.
    if (!fehlt.isEmpty()) teile << Fehlt + fehlt.join(QStringLiteral(", ")) + QLatin1Char('.');
    return teile.join(QLatin1Char('\n'));
}

ERechnungsPruefung erechnungPruefen(const Beleg& beleg, const Firmendaten& firma,
                                    const Kaeuferangaben& kaeufer) {
    // Builds the full model and discards it, keeping only the verdict.
    Aufbau a(beleg, firma, kaeufer);
    a.bauen();
    return a.pruefung;
}

std::optional<ERechnung> erechnungErstellen(const Beleg& beleg, const Firmendaten& firma,
                                            const Kaeuferangaben& kaeufer, ERechnungsPruefung* pruefung) {
    Aufbau a(beleg, firma, kaeufer);
    a.bauen();
    // The verdict is handed out even when no model is returned.
    if (pruefung) *pruefung = a.pruefung;
    if (!a.pruefung.ok()) return std::nullopt;
    return a.r;
}

// Offers give an empty type; bauen refuses them anyway.
QString rechnungsartFuer(Belegart art) {
    switch (art) {
    case Belegart::Rechnung:
    case Belegart::Nettorechnung:
        return erechnung::Rechnungsart;
    case Belegart::Angebot:
        break;
    }
    return {};
}

QString waehrungsCode(const QString& waehrung) {
    // Example: " eur " and "€" both give "EUR"; any other currency gives an empty code, which
    // bauen refuses.
    const QString w = waehrung.trimmed().toUpper();
    if (w == QStringLiteral("EUR") || w == QStringLiteral("€")) return QStringLiteral("EUR");
    if (w == QStringLiteral("CHF")) return QStringLiteral("CHF");
    return {};
}

bool emailGueltig(const QString& adresse) {
    static const QRegularExpression muster(
        QStringLiteral("^[^@\\s\\x00-\\x1F]+@[^@\\s\\x00-\\x1F.]+(\\.[^@\\s\\x00-\\x1F.]+)+$"));
    return muster.match(adresse).hasMatch();
}
