/*
 * Builds the lines of the advance VAT return for one month or quarter from documents and payments.
 * voranmeldung walks the documents first and the payments second, drops what lies outside the
 * period or is not counted under the chosen taxation, and adds net amounts (and, at other rates,
 * tax) into one Summen per form place. Under Ist taxation, normal payments go through
 * zahlungVerteilen instead. Only after every amount has been checked are the bases cut to whole
 * euros and the lines appended in a fixed order, so an error leaves no lines. voranmeldungText
 * turns those lines into semicolon text, and zeitraumAus reads a period from text.
 */
#include "journal/ustva.h"

#include "amounts/gebiet.h"

#include <QRegularExpression>

namespace umsatz {

namespace {

// Builds the whole-number rate p as Geld, so that it can be compared with Satzbetrag::satz and
// used in anteil.
Geld prozent(int p) {
    return Geld::ausGanz(p);
}

/// Sums of the exact cent amounts, per place on the form.
struct Summen {
    // Net amounts per form place. Tax is kept only for other rates, because the tax at 19 % and 7
    // % is worked out later from the whole-euro bases.
    Geld netto19, netto7, netto0, nettoAndere, steuerAndere;
    Geld innergemeinschaftlich, ausfuhr, steuerschuldnerschaft;

    /// Adds `netto` (and, at a rate the form has no fixed line for, `steuer`) of case `f` at `satz`.
    void add(Steuerfall f, Geld satz, Geld netto, Geld steuer) {
        switch (f) {
        case Steuerfall::Normal:
            if (satz == prozent(19))
                netto19 += netto;
            else if (satz == prozent(7))
                netto7 += netto;
            else if (satz.istNull())
                netto0 += netto;
            else {
                // For example 5.5 %: the net amount goes to Kz 35 and the tax is summed as the
                // documents give it, for Kz 36.
                nettoAndere += netto;
                steuerAndere += steuer;
            }
            return;
        // Tax-free and § 13b cases ignore rate and tax; only the net amount counts, whatever the
        // rate.
        case Steuerfall::Innergemeinschaftlich:
            innergemeinschaftlich += netto;
            return;
        case Steuerfall::Ausfuhr:
            ausfuhr += netto;
            return;
        case Steuerfall::Steuerschuldnerschaft:
            steuerschuldnerschaft += netto;
            return;
        // voranmeldung filters these out beforehand; one that still arrived would add nothing.
        case Steuerfall::Kleinunternehmer:
            return;
        }
    }
    // Checked once after all additions; an invalid sum makes voranmeldung stop with "Die Summen
    // sind zu groß."
    bool gueltig() const {
        for (const Geld g : {netto19, netto7, netto0, nettoAndere, steuerAndere, innergemeinschaftlich, ausfuhr,
                             steuerschuldnerschaft})
            if (!g.gueltig()) return false;
        return true;
    }
};

/// Cut to whole euros downwards.
Geld volleEuro(Geld g) {
    // Integer division truncates toward zero, so a negative remainder needs one euro less: 12.30 €
    // gives 12, but -12.30 € gives a quotient of -12 and then -13.
    qint64 euro = g.roh() / Geld::Skala;
    if (g.roh() % Geld::Skala < 0) --euro;
    return Geld::ausGanz(euro);
}

// Both ends are inclusive, and an invalid date lies in no period.
bool imZeitraum(const QDate& d, const Zeitraum& z) {
    return d.isValid() && d >= z.von && d <= z.bis;
}

bool satzGueltig(const Satzbetrag& s) {
    return s.satz.gueltig() && s.netto.gueltig() && s.steuer.gueltig();
}

QString euroFehler(const QString& name, const QString& waehrung) {
    return QStringLiteral("%1 ist in %2 ausgestellt; die Voranmeldung rechnet nur mit Euro.").arg(name, waehrung);
}

/// Adds payment `z` under actual-receipt taxation: the amount received spread over the document's
/// rates by their gross amounts, the last rate taking what is left so that nothing is lost.
QString zahlungVerteilen(const Zahlungseingang& z, Summen& s) {
    const QString name = QStringLiteral("Zahlung zu %1 vom %2").arg(z.nummer, z.datum.toString(QStringLiteral("dd.MM.yyyy")));
    Geld gesamt;
    // Any invalid rate entry of the document stops the payment with an error before anything is
    // added.
    for (const Satzbetrag& b : z.belegSaetze) {
        if (!satzGueltig(b)) return QStringLiteral("%1: Ein Betrag des Belegs ist ungültig.").arg(name);
        gesamt += b.brutto();
    }
    // With no rates, or a gross total of zero, there is nothing to spread by, so the payment
    // cannot be placed.
    if (z.belegSaetze.empty() || gesamt.istNull())
        return QStringLiteral("%1: Die Beträge des Belegs je Steuersatz fehlen; die Zahlung lässt sich keinem "
                              "Steuersatz zuordnen.")
            .arg(name);
    Geld verteilt;
    for (std::size_t i = 0; i < z.belegSaetze.size(); ++i) {
        const Satzbetrag& b = z.belegSaetze[i];
        // Document at 19 % (119 gross) and 7 % (107 gross), 226 in all, paid 113: the first share
        // is 113 × 119 / 226 = 59.50, and the last takes 113 − 59.50 = 53.50.
        const Geld anteil =
            i + 1 == z.belegSaetze.size() ? z.betrag - verteilt : z.betrag.anteil(b.brutto(), gesamt, 2);
        verteilt += anteil;
        // The net is taken back out of the gross share as share × 100 / (100 + rate), so 59.50 at
        // 19 % gives 50.00; the tax is the rest, 9.50, so net and tax always add up to the share.
        const Geld netto = anteil.anteil(prozent(100), prozent(100) + b.satz, 2);
        // Always Normal: only normal-case payments under Ist taxation reach this function.
        s.add(Steuerfall::Normal, b.satz, netto, anteil - netto);
    }
    return {};
}

QString bezeichnung81() {
    return QStringLiteral("Steuerpflichtige Umsätze zum Steuersatz von 19 %");
}

} // namespace

// Surrounding blanks are ignored. "2026-03" gives 1 to 31 March through addMonths(1).addDays(-1);
// "2026-Q2" starts in month (2 − 1) × 3 + 1 = 4 and ends on 30 June; month "13" makes an invalid
// date and so nullopt.
std::optional<Zeitraum> zeitraumAus(QStringView text) {
    static const QRegularExpression monat(QStringLiteral("^([0-9]{4})-([0-9]{2})$"));
    static const QRegularExpression quartal(QStringLiteral("^([0-9]{4})-[Qq]([1-4])$"));
    const QString t = text.trimmed().toString();
    if (const auto m = monat.match(t); m.hasMatch()) {
        const QDate von(m.captured(1).toInt(), m.captured(2).toInt(), 1);
        if (!von.isValid() || von.year() < 1) return std::nullopt;
        return Zeitraum{von, von.addMonths(1).addDays(-1)};
    }
    if (const auto m = quartal.match(t); m.hasMatch()) {
        const QDate von(m.captured(1).toInt(), (m.captured(2).toInt() - 1) * 3 + 1, 1);
        if (!von.isValid() || von.year() < 1) return std::nullopt;
        return Zeitraum{von, von.addMonths(3).addDays(-1)};
    }
    return std::nullopt;
}

Voranmeldung voranmeldung(const std::vector<Ausgangsbeleg>& belege, const std::vector<Zahlungseingang>& zahlungen,
                          const Zeitraum& zeitraum, Versteuerung versteuerung) {
    Voranmeldung v;
    Summen s;
    for (const Ausgangsbeleg& d : belege) {
        if (!imZeitraum(d.datum, zeitraum) || d.steuerfall == Steuerfall::Kleinunternehmer) continue;
        // Under Ist taxation, normal revenue is counted through its payments, not its document
        // date; tax-free and § 13b documents still count here.
        if (versteuerung == Versteuerung::Ist && d.steuerfall == Steuerfall::Normal) continue;
        const QString name = QStringLiteral("%1 %2").arg(belegartText(d.art), d.nummer);
        // The first non-euro document in the period stops the whole return, even one the form
        // would not need.
        if (d.waehrung != QLatin1String("EUR")) {
            v.fehler = euroFehler(name, d.waehrung);
            return v;
        }
        for (const Satzbetrag& b : d.saetze) {
            if (!satzGueltig(b)) {
                v.fehler = QStringLiteral("%1: Ein Betrag ist ungültig.").arg(name);
                return v;
            }
            s.add(d.steuerfall, b.satz, b.netto, b.steuer);
        }
    }
    for (const Zahlungseingang& z : zahlungen) {
        if (!imZeitraum(z.datum, zeitraum) || z.steuerfall == Steuerfall::Kleinunternehmer) continue;
        // Currency is checked before the Ist branch, so a non-euro payment stops the return under
        // both kinds of taxation.
        if (z.waehrung != QLatin1String("EUR")) {
            v.fehler = euroFehler(QStringLiteral("Der Beleg %1").arg(z.nummer), z.waehrung);
            return v;
        }
        if (versteuerung == Versteuerung::Ist && z.steuerfall == Steuerfall::Normal) {
            if (!z.betrag.gueltig()) {
                v.fehler = QStringLiteral("Zahlung zu %1: Der Betrag ist ungültig.").arg(z.nummer);
                return v;
            }
            v.fehler = zahlungVerteilen(z, s);
            if (!v.ok()) return v;
            continue; // a discount was never received: nothing more to take off
        }
        // Under Soll taxation, and for tax-free or § 13b cases, the discount lowers the base on
        // the payment day: a discount of 20 net at 19 % takes 20 off netto19.
        for (const Satzbetrag& b : z.skonto) {
            if (!satzGueltig(b)) {
                v.fehler = QStringLiteral("Zahlung zu %1: Ein Skontobetrag ist ungültig.").arg(z.nummer);
                return v;
            }
            s.add(z.steuerfall, b.satz, -b.netto, -b.steuer);
        }
    }
    if (!s.gueltig()) {
        v.fehler = QStringLiteral("Die Summen sind zu groß.");
        return v;
    }

    // Bases are cut to whole euros before their tax is computed: a netto19 of 1234.56 gives Kz 81
    // = 1234 and a tax of 1234 × 19 / 100 = 234.46.
    const Geld kz81 = volleEuro(s.netto19);
    const Geld kz86 = volleEuro(s.netto7);
    const Geld steuer81 = kz81.anteil(prozent(19), prozent(100), 2);
    const Geld steuer86 = kz86.anteil(prozent(7), prozent(100), 2);
    // stellen is 0 for a base in whole euros and 2 for a tax in euros and cents.
    auto zeile = [&v](const QString& kz, const QString& text, Geld betrag, int stellen) {
        v.zeilen.push_back({kz, text, betrag, stellen});
    };
    zeile(QStringLiteral("81"), bezeichnung81(), kz81, 0);
    zeile(QString(), QStringLiteral("Steuer zu Kennzahl 81"), steuer81, 2);
    zeile(QStringLiteral("86"), QStringLiteral("Steuerpflichtige Umsätze zum Steuersatz von 7 %"), kz86, 0);
    zeile(QString(), QStringLiteral("Steuer zu Kennzahl 86"), steuer86, 2);
    // Kz 35 and 36 appear only when a net amount or tax at another rate is not zero.
    const bool andere = !s.nettoAndere.istNull() || !s.steuerAndere.istNull();
    if (andere) {
        zeile(QStringLiteral("35"), QStringLiteral("Steuerpflichtige Umsätze zu anderen Steuersätzen"),
              volleEuro(s.nettoAndere), 0);
        // This tax is not cut to euros; it is the sum of the documents' own taxes, less any
        // discounts.
        zeile(QStringLiteral("36"), QStringLiteral("Steuer zu Kennzahl 35"), s.steuerAndere, 2);
    }
    zeile(QStringLiteral("41"),
          QStringLiteral("Innergemeinschaftliche Lieferungen (§ 4 Nummer 1 Buchstabe b UStG) an Abnehmer mit "
                         "Umsatzsteuer-Identifikationsnummer"),
          volleEuro(s.innergemeinschaftlich), 0);
    zeile(QStringLiteral("43"),
          QStringLiteral("Weitere steuerfreie Umsätze mit Vorsteuerabzug (zum Beispiel Ausfuhrlieferungen, "
                         "Umsätze nach § 4 Nummer 2 bis 7 UStG)"),
          volleEuro(s.ausfuhr), 0);
    zeile(QStringLiteral("60"),
          QStringLiteral("Steuerpflichtige Umsätze im Sinne des § 13b Absatz 5 UStG, für die der "
                         "Leistungsempfänger die Steuer schuldet"),
          volleEuro(s.steuerschuldnerschaft), 0);
    // Normal revenue at 0 % has no Kennzahl and is shown only when it is not zero.
    if (!s.netto0.istNull())
        zeile(QString(),
              QStringLiteral("Umsätze zum Steuersatz von 0 % ohne Kennzahl (bitte mit dem Steuerberater klären)"),
              volleEuro(s.netto0), 0);
    // Tax-free and § 13b amounts carry no tax, so the total is made up of the taxes of Kz 81, 86
    // and 36 only.
    zeile(QString(), QStringLiteral("Umsatzsteuer zusammen, vor Abzug der Vorsteuer"),
          steuer81 + steuer86 + s.steuerAndere, 2);
    return v;
}

// Each amount is formatted with its line's number of places under the German locale; a return with
// an error has no lines and gives only the header.
QString voranmeldungText(const Voranmeldung& v) {
    const Gebietsschema de = Gebietsschema::deutschland();
    QString aus = QStringLiteral("Kennzahl;Bezeichnung;Betrag\n");
    for (const Kennzahlzeile& z : v.zeilen)
        aus += z.kennzahl + QLatin1Char(';') + z.bezeichnung + QLatin1Char(';') + z.betrag.text(z.stellen, de) +
               QLatin1Char('\n');
    return aus;
}

} // namespace umsatz
