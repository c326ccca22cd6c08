/*
 * Rules for payment reminders: reads fees, deadline and base-rate table from the settings profile,
 * works out the open amount and due date of an issued invoice, and proposes the next reminder with
 * its fee and default interest. `mahnungVorschlagen` is the centre; it uses `offenerBetrag`,
 * `faelligkeit`, `basiszinsVeraltet` and `verzugszinsen` on the `Mahnregeln` that `mahnregelnAus`
 * builds. Base rates are a list strictly ascending by start date, which `basiszinsLesen` enforces
 * and `basiszinsAm` and `verzugszinsen` rely on. Interest is summed exactly in 128-bit integers
 * and rounded to cents once, at the end.
 */
#include "journal/mahnwesen.h"

#include "settings/einstellungstabelle.h"
#include "settings/profil.h"

#include <QRegularExpression>
#include <algorithm>

namespace journal {

namespace {

// A 128-bit integer, so the amount × rate × days products and the denominator with 365 × 366 × 100
// × 100 × Skala are computed beyond the 64-bit range.
__extension__ typedef __int128 Gross;

QString datumText(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

/// A rate or fee as typed: "2,27", "-0.88", "5" (at most two decimals).
std::optional<Geld> zahlLesen(QString text) {
    text = text.trimmed();
    // A comma is taken as decimal separator; with the pattern below "2,27" and "5" pass, while
    // "1.234,5" becomes "1.234.5" and is refused, as is a third decimal.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression form(QStringLiteral("^-?\\d{1,9}(\\.\\d{1,2})?$"));
    if (!form.match(text).hasMatch()) return std::nullopt;
    return Geld::ausPunktText(text);
}

QString zahlText(Geld g) {
    // Two decimals with a comma, e.g. 1.27 gives "1,27", the form `zahlLesen` reads back.
    QString t = g.punktText(2);
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

/// The base rate in force on `tag`, or nullopt before the first entry.
std::optional<Geld> basiszinsAm(const std::vector<Basiszins>& liste, const QDate& tag) {
    // Relies on the list being ascending: each entry that starts on or before `tag` replaces the
    // one before, and the first later entry ends the walk. With 2025-01-01:2,27 and
    // 2025-07-01:1,27, the day 2025-06-30 gives 2,27.
    std::optional<Geld> satz;
    for (const Basiszins& b : liste) {
        if (b.ab > tag) break;
        satz = b.satz;
    }
    return satz;
}

} // namespace

QString mahnstufeText(int stufe) {
    if (stufe < 0) return {}; // none sent
    if (stufe == Zahlungserinnerung) return QStringLiteral("Zahlungserinnerung");
    // Levels above the payment reminder are numbered, e.g. 2 gives "2. Mahnung".
    return QStringLiteral("%1. Mahnung").arg(stufe);
}

// Entries are separated by whitespace or ";" and each must read "JJJJ-MM-TT:Satz" with the colon
// at index 10 and a rate from -100 to 100. Any bad or out-of-order entry clears the whole list and
// sets `fehler`, so a partly read table is never used; an empty text gives an empty list without
// error.
Basiszinsliste basiszinsLesen(const QString& text) {
    Basiszinsliste l;
    static const QRegularExpression trenner(QStringLiteral("[\\s;]+"));
    const QStringList teile = text.split(trenner, Qt::SkipEmptyParts);
    for (const QString& teil : teile) {
        const qsizetype doppelpunkt = teil.indexOf(QLatin1Char(':'));
        const QDate ab = doppelpunkt == 10 ? QDate::fromString(teil.left(10), QStringLiteral("yyyy-MM-dd")) : QDate();
        const std::optional<Geld> satz = doppelpunkt == 10 ? zahlLesen(teil.mid(11)) : std::nullopt;
        if (!ab.isValid() || !satz || !satz->gueltig() || *satz > Geld::ausGanz(100) ||
            *satz < Geld::ausGanz(-100)) {
            l.fehler = QStringLiteral("Der Eintrag „%1“ der Basiszinssätze ist nicht in der Form "
                                      "JJJJ-MM-TT:Satz (etwa 2025-07-01:1,27).")
                           .arg(teil.left(40));
            l.eintraege.clear();
            return l;
        }
        // Start dates must rise strictly, so a repeated date is refused as well.
        if (!l.eintraege.empty() && ab <= l.eintraege.back().ab) {
            l.fehler = QStringLiteral("Die Basiszinssätze müssen nach dem Datum aufsteigend eingetragen "
                                      "sein (%1 steht nach %2).")
                           .arg(datumText(ab), datumText(l.eintraege.back().ab));
            l.eintraege.clear();
            return l;
        }
        l.eintraege.push_back({ab, *satz});
    }
    return l;
}

// The reverse of `basiszinsLesen`: entries joined by spaces, each as date, colon and rate with a
// comma, so the text reads back to the same list.
QString basiszinsText(const std::vector<Basiszins>& liste) {
    QStringList teile;
    for (const Basiszins& b : liste)
        teile.append(b.ab.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(':') + zahlText(b.satz));
    return teile.join(QLatin1Char(' '));
}

QDate halbjahresbeginn(const QDate& tag) {
    // E.g. 2025-08-14 gives 2025-07-01, and 2025-06-30 gives 2025-01-01.
    return QDate(tag.year(), tag.month() <= 6 ? 1 : 7, 1);
}

// Returns "" when the rate in force on `stichtag` started within `stichtag`'s half-year. With only
// 2025-01-01 entered and a reminder on 2025-08-14, the half-year starts 2025-07-01, the last entry
// is older, and the message asks for the new rate.
QString basiszinsVeraltet(const std::vector<Basiszins>& liste, const QDate& stichtag) {
    const QDate beginn = halbjahresbeginn(stichtag);
    if (liste.empty())
        return QStringLiteral("Es ist kein Basiszinssatz eingetragen. Bitte tragen Sie in den "
                              "Einstellungen (Seite „Mahnwesen“) den Basiszinssatz ab %1 ein.")
            .arg(datumText(beginn));
    // A rate set for a day after the reminder's date does not help the days before.
    const auto bis = std::find_if(liste.begin(), liste.end(), [&](const Basiszins& b) { return b.ab > stichtag; });
    // Every entry starts after `stichtag`, so no rate is in force on that day.
    if (bis == liste.begin())
        return QStringLiteral("Für den %1 ist kein Basiszinssatz eingetragen (der erste gilt ab %2).")
            .arg(datumText(stichtag), datumText(liste.front().ab));
    const Basiszins& letzter = *(bis - 1);
    if (letzter.ab >= beginn) return {};
    return QStringLiteral("Der Basiszinssatz wurde zuletzt für den %1 eingetragen (%2 %). Für das "
                          "Halbjahr ab %3 fehlt er: bitte tragen Sie ihn in den Einstellungen (Seite "
                          "„Mahnwesen“) nach. Die Deutsche Bundesbank gibt ihn zum 1. Januar und "
                          "1. Juli bekannt.")
        .arg(datumText(letzter.ab), zahlText(letzter.satz), datumText(beginn));
}

int zinsaufschlag(bool verbraucher) {
    // Points added to the base rate: 5 for a consumer, 9 otherwise.
    return verbraucher ? 5 : 9;
}

Zinsberechnung verzugszinsen(Geld betrag, const QDate& faellig, const QDate& bis,
                             const std::vector<Basiszins>& basiszins, bool verbraucher) {
    Zinsberechnung z;
    z.betrag = betrag;
    z.zinsen = Geld();
    // Interest runs from the day after `faellig` through `bis`, both inclusive. An invalid or
    // non-positive amount, an invalid date or `bis` not after `faellig` gives zero interest with
    // no error and no stretches.
    if (!betrag.gueltig() || betrag <= Geld() || !faellig.isValid() || !bis.isValid() || bis <= faellig)
        return z;
    const Geld aufschlag = Geld::ausGanz(zinsaufschlag(verbraucher));
    // Exact sum over the days: amount (ten-thousandths) × rate (ten-thousandths of a percent) × days,
    // kept apart by the length of the year each day belongs to.
    Gross zaehler365 = 0;
    Gross zaehler366 = 0;
    QDate tag = faellig.addDays(1);
    while (tag <= bis) {
        const std::optional<Geld> basis = basiszinsAm(basiszins, tag);
        // A single day before the first base rate stops the whole calculation, and the stretches
        // found so far are dropped.
        if (!basis) {
            z.fehler = QStringLiteral("Für den %1 ist kein Basiszinssatz eingetragen: die Verzugszinsen "
                                      "lassen sich nicht berechnen.")
                           .arg(datumText(tag));
            z.abschnitte.clear();
            return z;
        }
        // The stretch ends before the next change of the base rate, at the year's end or at `bis`.
        QDate ende = std::min(bis, QDate(tag.year(), 12, 31));
        // The stretch ends the day before the earliest later rate change inside it. From
        // 2025-03-02 to 2026-02-10 with a change on 2025-07-01, the stretches are 03-02 to 06-30,
        // 07-01 to 12-31, and 2026-01-01 to 02-10.
        for (const Basiszins& b : basiszins)
            if (b.ab > tag && b.ab.addDays(-1) < ende) ende = b.ab.addDays(-1);
        Zinsabschnitt a;
        a.von = tag;
        a.bis = ende;
        // Both ends count: 2025-03-02 to 2025-06-30 is 121 days.
        a.tage = static_cast<int>(tag.daysTo(ende)) + 1;
        a.jahrestage = QDate::isLeapYear(tag.year()) ? 366 : 365;
        a.basiszins = *basis;
        a.zinssatz = *basis + aufschlag;
        const Gross teil = static_cast<Gross>(betrag.roh()) * a.zinssatz.roh() * a.tage;
        (a.jahrestage == 366 ? zaehler366 : zaehler365) += teil;
        z.abschnitte.push_back(a);
        tag = ende.addDays(1);
    }
    // Σ amount × rate / 100 × days / year length, in ten-thousandths of the currency:
    // (Z365 × 366 + Z366 × 365) / (Skala × 100 × 365 × 366); then to cents (× 100 more).
    const Gross zaehler = zaehler365 * 366 + zaehler366 * 365;
    const Gross nenner = static_cast<Gross>(Geld::Skala) * 100 * 365 * 366 * 100;
    Gross cent = zaehler / nenner;
    const Gross rest = zaehler % nenner;
    // A remainder of half the denominator or more rounds up, so 1234.5 cents becomes 12,35 and
    // 1234.4 cents 12,34.
    if (rest * 2 >= nenner) ++cent; // halves away from zero (the sum is never negative here)
    z.zinsen = Geld::ausCent(static_cast<qint64>(cent));
    return z;
}

Mahnregeln mahnregelnAus(const Profil& p) {
    Mahnregeln r;
    const Gebietsschema g;
    const Schluessel gebuehren[] = {Schluessel::Mahngebuehr0, Schluessel::Mahngebuehr1, Schluessel::Mahngebuehr2};
    for (int i = 0; i <= HoechsteMahnstufe; ++i) {
        const QString text = ladewert(p, gebuehren[i], g);
        const std::optional<Geld> wert = zahlLesen(text);
        if (!wert || !wert->gueltig() || wert->negativ()) {
            if (r.fehler.isEmpty())
                r.fehler = QStringLiteral("Die Mahngebühr der %1 in den Einstellungen ist kein Betrag: „%2“.")
                               .arg(mahnstufeText(i), text.left(40));
            r.gebuehr[static_cast<std::size_t>(i)] = Geld();
        } else {
            r.gebuehr[static_cast<std::size_t>(i)] = *wert;
        }
    }
    const QString frist = ladewert(p, Schluessel::Mahnfrist, g).trimmed();
    bool zahl = false;
    const int tage = frist.toInt(&zahl);
    if (!zahl || tage < 0 || tage > 365) {
        if (r.fehler.isEmpty())
            r.fehler = QStringLiteral("Die Mahnfrist in den Einstellungen ist keine Zahl von Tagen (0 bis 365): "
                                      "„%1“.")
                           .arg(frist.left(40));
    } else {
        r.fristTage = tage;
    }
    const Basiszinsliste l = basiszinsLesen(ladewert(p, Schluessel::Basiszins, g));
    // The base-rate error is taken only when no fee or deadline error came first; the list is then
    // empty.
    if (!l.fehler.isEmpty() && r.fehler.isEmpty()) r.fehler = l.fehler;
    r.basiszins = l.eintraege;
    return r;
}

Mahnregeln mahnregelnLaden(const QString& myinifile) {
    return mahnregelnAus(Profil::laden(myinifile));
}

Geld offenerBetrag(const Belegstand& s) {
    // The one place that says what is open: a discount taken settles its part as a payment does.
    const Geld brutto = s.ausgabe.brutto.gueltig() ? s.ausgabe.brutto : Geld();
    // E.g. gross 119,00, paid 100,00 and a discount of 2,38 leave 16,62 open. An invalid gross
    // counts as zero, so the result is zero or less and the invoice counts as paid.
    return brutto - s.bezahlt - s.skonto;
}

QDate faelligkeit(const Belegstand& s) {
    if (s.ausgabe.faellig.isValid()) return s.ausgabe.faellig;
    // Without a due date the invoice is due 30 days after its date (2025-03-01 gives 2025-03-31);
    // without either, the invalid date makes `mahnungVorschlagen` refuse.
    return s.ausgabe.datum.isValid() ? s.ausgabe.datum.addDays(30) : QDate();
}

QDate letzteMahnfrist(const std::vector<Ereignis>& ereignisse, int jahr, const QString& nummer) {
    QDate frist;
    // The last matching reminder in list order wins; a year of 0 matches any year, and its
    // deadline is its due field or otherwise its date.
    for (const Ereignis& e : ereignisse)
        if (e.art == Ereignisart::Mahnung && e.nummer == nummer && (e.jahr == jahr || e.jahr == 0))
            frist = e.faellig.isValid() ? e.faellig : e.datum;
    return frist;
}

Mahnvorschlag mahnungVorschlagen(const Belegstand& s, const QDate& letzteFrist, const Mahnregeln& r,
                                 const QDate& heute, std::optional<int> stufe, bool verbraucher) {
    Mahnvorschlag v;
    v.datum = heute;
    v.verbraucher = verbraucher;
    v.brutto = s.ausgabe.brutto;
    v.bezahlt = s.bezahlt;
    v.offen = offenerBetrag(s);
    v.faellig = faelligkeit(s);
    v.vorigeStufe = s.mahnstufe;
    v.vorigeMahnung = s.letzteMahnung;
    const QString name = QStringLiteral("Rechnung %1").arg(s.nummer);
    const auto nein = [&v](const QString& text) {
        v.meldung = text;
        return v;
    };
    // Checks run in this order: cancelled, cancellation invoice, rule errors, nothing open, not
    // yet overdue, level, previous deadline, base rate and interest. Each refusal returns `v` with
    // the fields filled so far and the reason in `meldung`.
    if (s.status == Belegstatus::Storniert)
        return nein(QStringLiteral("Die %1 ist storniert%2: sie wird nicht gemahnt.")
                        .arg(name, s.storniertDurch ? QStringLiteral(" (Stornorechnung %1)").arg(s.storniertDurch->nummer)
                                                    : QString()));
    if (s.status == Belegstatus::Stornorechnung)
        return nein(QStringLiteral("%1 ist eine Stornorechnung: sie wird nicht gemahnt.").arg(s.nummer));
    if (!r.fehler.isEmpty()) return nein(r.fehler);
    if (!v.offen.gueltig() || v.offen <= Geld())
        return nein(QStringLiteral("Die %1 ist bezahlt (%2 von %3 %4): sie wird nicht gemahnt.")
                        .arg(name, zahlText(s.bezahlt), zahlText(v.brutto.gueltig() ? v.brutto : Geld()),
                             s.ausgabe.waehrung));
    // On the due date itself the invoice is not overdue; a reminder is possible from the next day.
    if (!v.faellig.isValid() || heute <= v.faellig)
        return nein(QStringLiteral("Die %1 ist erst am %2 fällig: gemahnt werden kann sie ab dem %3.")
                        .arg(name, datumText(v.faellig), datumText(v.faellig.addDays(1))));
    const int naechste = s.mahnstufe + 1;
    // A chosen level may skip ahead but never repeat or go back; without a choice the level after
    // the last one sent is taken.
    if (stufe) {
        if (*stufe < Zahlungserinnerung || *stufe > HoechsteMahnstufe)
            return nein(QStringLiteral("Die Mahnstufe %1 gibt es nicht: 0 ist die Zahlungserinnerung, 1 die "
                                       "1. Mahnung, 2 die 2. Mahnung.")
                            .arg(*stufe));
        if (*stufe < naechste)
            return nein(QStringLiteral("Die %1 hat bereits die %2 erhalten (am %3): möglich ist nur eine "
                                       "höhere Stufe.")
                            .arg(name, mahnstufeText(s.mahnstufe), datumText(s.letzteMahnung)));
        v.stufe = *stufe;
    } else {
        if (naechste > HoechsteMahnstufe)
            return nein(QStringLiteral("Die %1 hat bereits die %2 erhalten (am %3): eine weitere Mahnstufe "
                                       "gibt es nicht.")
                            .arg(name, mahnstufeText(s.mahnstufe), datumText(s.letzteMahnung)));
        v.stufe = naechste;
    }
    if (s.mahnstufe >= 0) {
        // The deadline comes from the last reminder in the journal, else the last reminder's date
        // plus `fristTage`: sent 2025-04-01 with 14 days gives 2025-04-15, so the next level is
        // possible from 2025-04-16.
        const QDate frist = letzteFrist.isValid() ? letzteFrist : s.letzteMahnung.addDays(r.fristTage);
        if (heute <= frist)
            return nein(QStringLiteral("Die Frist der %1 vom %2 läuft bis zum %3: die nächste Stufe ist erst "
                                       "ab dem %4 möglich.")
                            .arg(mahnstufeText(s.mahnstufe), datumText(s.letzteMahnung), datumText(frist),
                                 datumText(frist.addDays(1))));
    }
    v.gebuehr = r.gebuehr[static_cast<std::size_t>(v.stufe)];
    v.zinsen.betrag = v.offen;
    v.zinsen.zinsen = Geld();
    // A payment reminder carries only its fee; for higher levels the base-rate table must cover
    // the current half-year before interest on the open amount is computed.
    if (v.stufe > Zahlungserinnerung) {
        if (const QString f = basiszinsVeraltet(r.basiszins, heute); !f.isEmpty()) return nein(f);
        v.zinsen = verzugszinsen(v.offen, v.faellig, heute, r.basiszins, verbraucher);
        if (!v.zinsen.ok()) return nein(v.zinsen.fehler);
    }
    // Example: 16,62 open, a fee of 5,00 and 0,41 interest make a total of 22,03, with the new
    // deadline `fristTage` after today.
    v.frist = heute.addDays(r.fristTage);
    v.summe = v.offen + v.gebuehr + v.zinsen.zinsen;
    return v;
}

} // namespace journal
