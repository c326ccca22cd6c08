/*
 * Works out from each document's state in the Rechnungsbuch what an invoice still asks for.
 * `offenerPosten` gathers gross, paid, discount and corrections into one item, and `offenePosten`,
 * the CSV export and the overdue hint all build on it. Discounts are split over the rates in whole
 * cents with a wider integer for the products. `alleBelegstaende` merges the events of every
 * year's journal before deriving the states. `zahlungErfassen` checks a payment's input and then
 * leaves the booking to `Rechnungsbuch::zahlungBuchen`.
 */
#include "journal/offeneposten.h"

#include "base/dateihilfen.h"
#include "journal/rechnungsbuch.h"

#include <QFile>
#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <map>

namespace journal {

namespace {

// A 128-bit integer, wide enough for the product of two cent amounts in `skontoAufteilen`.
__extension__ typedef __int128 Gross;

// Quotes only a field holding ";", a double quote, CR or LF, and doubles the quotes inside, so
// `Müller "GmbH"` becomes `"Müller ""GmbH"""`.
QByteArray csvFeld(const QString& t) {
    QByteArray b = t.toUtf8();
    if (!b.contains(';') && !b.contains('"') && !b.contains('\n') && !b.contains('\r')) return b;
    b.replace("\"", "\"\"");
    return '"' + b + '"';
}

// An invalid date becomes an empty field.
QByteArray datumCsv(const QDate& d) {
    return d.isValid() ? d.toString(Qt::ISODate).toLatin1() : QByteArray();
}

// An invalid amount counts as the default, so a missing gross amount cannot spoil a sum.
Geld gueltigOderNull(Geld g) {
    return g.gueltig() ? g : Geld();
}

} // namespace

bool OffenerPosten::fordert() const {
    return art == Rechnungsart::Rechnung && status == Belegstatus::Ausgestellt;
}

std::optional<Zahlungsbedingungen> angebotenesSkonto(const Belegstand& s) {
    // A missing document type counts as a Rechnung; any other type offers no discount.
    if (s.ausgabe.belegart.value_or(Rechnungsart::Rechnung) != Rechnungsart::Rechnung) return std::nullopt;
    return skontoAusText(s.ausgabe.text);
}

OffenerPosten offenerPosten(const Belegstand& s, const Belegstaende& alle) {
    const Ereignis& a = s.ausgabe;
    OffenerPosten p;
    p.jahr = s.jahr;
    p.nummer = s.nummer;
    p.art = a.belegart.value_or(Rechnungsart::Rechnung);
    p.status = s.status;
    p.datum = a.datum;
    p.kundennummer = a.kundennummer;
    p.kunde = a.kunde;
    p.waehrung = a.waehrung;
    p.brutto = gueltigOderNull(a.brutto);
    p.bezahlt = s.bezahlt;
    p.skonto = s.skonto;
    p.faellig = a.faellig;
    p.angeboten = angebotenesSkonto(s);
    p.mahnstufe = s.mahnstufe;
    p.letzteMahnung = s.letzteMahnung;
    // Anything that owes nothing of its own keeps `soll` at its default, so its open amount is
    // just minus what was paid and discounted. A correction whose state is not found in `alle` is
    // skipped.
    if (p.fordert()) {
        p.soll = p.brutto;
        for (const Belegbezug& k : s.korrigiertDurch)
            if (const Belegstand* ks = belegstandVon(alle, k.jahr, k.nummer))
                p.soll += gueltigOderNull(ks->ausgabe.brutto);
    }
    p.offen = p.soll - p.bezahlt - p.skonto;
    return p;
}

bool offen(const OffenerPosten& p) {
    return p.fordert() && !p.erledigt();
}

int tageUeberfaellig(const OffenerPosten& p, const QDate& stichtag) {
    // `daysTo` is negative before the due date and is clamped to 0.
    if (!offen(p) || !p.faellig.isValid() || !stichtag.isValid()) return 0;
    return static_cast<int>(std::max<qint64>(0, p.faellig.daysTo(stichtag)));
}

bool ueberfaellig(const OffenerPosten& p, const QDate& stichtag) {
    return tageUeberfaellig(p, stichtag) > 0;
}

std::vector<Satzbetrag> skontoAufteilen(const std::vector<Satzbetrag>& saetze, Geld brutto, Geld abzug) {
    // An invalid or zero discount yields no split at all.
    if (!abzug.gueltig() || abzug.istNull()) return {};
    std::vector<Satzbetrag> aus = nachSatzGeordnet(saetze);
    // Without rates, one entry with a default rate and tax holds the whole gross amount as net.
    if (aus.empty()) aus.push_back({Geld(), brutto, Geld()});
    // The parts in cents: net and tax of every rate, in that order.
    std::vector<qint64> teile;
    qint64 summe = 0;
    for (const Satzbetrag& t : aus) {
        teile.push_back(gueltigOderNull(t.netto).cent());
        teile.push_back(gueltigOderNull(t.steuer).cent());
        summe += teile[teile.size() - 2] + teile.back();
    }
    // With nothing to weigh the shares by, no split is returned.
    if (summe <= 0) return {};
    const qint64 ziel = abzug.cent();
    std::vector<qint64> anteil(teile.size());
    std::vector<Gross> rest(teile.size());
    qint64 verteilt = 0;
    for (std::size_t i = 0; i < teile.size(); ++i) {
        // Integer division truncates toward zero, so for a negative product the quotient is
        // lowered and the remainder lifted to be non-negative. For example, -7 / 2 gives q = -3, r
        // = -1, which becomes q = -4, r = 1, so remainders stay comparable.
        const Gross zaehler = static_cast<Gross>(teile[i]) * ziel;
        Gross q = zaehler / summe;
        Gross r = zaehler % summe;
        if (r < 0) {
            q -= 1;
            r += summe;
        }
        anteil[i] = static_cast<qint64>(q);
        rest[i] = r;
        verteilt += anteil[i];
    }
    std::vector<std::size_t> folge(teile.size());
    for (std::size_t i = 0; i < folge.size(); ++i)
        folge[i] = i;
    // Sorts by remainder, largest first; the stable sort keeps ties in index order, which puts
    // earlier rates first and net before tax.
    std::stable_sort(folge.begin(), folge.end(), [&rest](std::size_t x, std::size_t y) { return rest[x] > rest[y]; });
    // Hands out the cents lost to rounding, one per share. Example: parts 100 and 19 cents (sum
    // 119) with 10 cents to split give 1000/119 = 8 r 48 and 190/119 = 1 r 71. Nine cents are
    // placed, and the last one goes to the share with remainder 71, giving 8 + 2.
    for (std::size_t k = 0; verteilt < ziel && k < folge.size(); ++k, ++verteilt)
        ++anteil[folge[k]];
    // Share 2i is rate i's net and share 2i+1 its tax, matching the order in which `teile` was
    // filled.
    for (std::size_t i = 0; i < aus.size(); ++i) {
        aus[i].netto = Geld::ausCent(anteil[2 * i]);
        aus[i].steuer = Geld::ausCent(anteil[2 * i + 1]);
    }
    return aus;
}

std::vector<Satzbetrag> skontoFuerZahlung(const Belegstand& s, const Belegstaende& alle, const QDate& datum,
                                          Geld betrag) {
    const OffenerPosten p = offenerPosten(s, alle);
    // No discount when none was offered or one was already taken.
    if (!p.fordert() || !p.angeboten || !p.skonto.istNull() || !betrag.gueltig() || !datum.isValid()) return {};
    if (datum > skontoBis(*p.angeboten, p.datum)) return {};
    const Geld gezahlt = p.bezahlt + betrag;
    // The payments must reach at least the discounted amount. If they already reach the owed
    // amount, there is nothing left to deduct.
    if (gezahlt >= p.soll || gezahlt < zahlbetragMitSkonto(*p.angeboten, p.soll)) return {};
    // Corrections change the amount owed; the discount is split as the invoice's rates stand.
    return skontoAufteilen(s.ausgabe.saetze, p.brutto, p.soll - gezahlt);
}

Belegstaende alleBelegstaende(const QString& ordner, QStringList* hinweise, bool schnell) {
    std::vector<Ereignis> alle;
    for (const int jahr : jahresordnerIn(ordner)) {
        const Rechnungsbuch buch(ordner, jahr);
        Journalstand st;
        if (schnell) {
            // The fast path reads the raw file; a missing, oversized or unopenable journal is
            // skipped without a hint.
            QFile f(buch.pfad());
            // A journal far beyond any year's size is left to the full reading of the window.
            if (!f.exists() || f.size() > 512LL * 1024 * 1024 || !f.open(QIODevice::ReadOnly)) continue;
            Leseweise weise;
            weise.ganzeKette = false;
            st = journalLesen(f.readAll(), jahr, true, weise);
        } else {
            st = buch.lesenMitVorgaengern();
        }
        if (hinweise) {
            if (st.zustand == Journalzustand::Unlesbar)
                *hinweise << QStringLiteral("Das Rechnungsbuch %1 kann nicht gelesen werden.").arg(buch.pfad()) +
                                 fehler_code(st.fehler);
            else if (st.zustand == Journalzustand::Beschaedigt || st.zustand == Journalzustand::Unbrauchbar)
                *hinweise << QStringLiteral("Das Rechnungsbuch %1 ist beschädigt.").arg(buch.pfad());
        }
        // Events of all years are pooled before deriving the states, so a correction filed in a
        // later year still finds its invoice.
        alle.insert(alle.end(), std::make_move_iterator(st.ereignisse.begin()),
                    std::make_move_iterator(st.ereignisse.end()));
    }
    return belegstaende(alle);
}

std::vector<OffenerPosten> offenePosten(const Belegstaende& staende) {
    std::vector<OffenerPosten> aus;
    for (const auto& [schluessel, s] : staende) {
        OffenerPosten p = offenerPosten(s, staende);
        // Overpaid items (open below zero) are kept; only an open amount of exactly zero drops
        // out.
        if (p.fordert() && !p.offen.istNull()) aus.push_back(std::move(p));
    }
    // Within a year, numeric numbers compare by value, numeric ones before others, and the rest by
    // string. For example, "9" comes before "10", and "10" before "A1".
    std::stable_sort(aus.begin(), aus.end(), [](const OffenerPosten& x, const OffenerPosten& y) {
        if (x.jahr != y.jahr) return x.jahr < y.jahr;
        bool okX = false, okY = false;
        const qint64 nx = x.nummer.toLongLong(&okX), ny = y.nummer.toLongLong(&okY);
        if (okX && okY && nx != ny) return nx < ny;
        if (okX != okY) return okX;
        return x.nummer < y.nummer;
    });
    return aus;
}

QByteArray offenePostenCsv(const std::vector<OffenerPosten>& posten, const QDate& stichtag, const Gebietsschema& g) {
    QByteArray aus = "Nummer;Datum;Kunde;Brutto;Bezahlt;Offen;Faellig;TageUeberfaellig;Mahnstufe\n";
    for (const OffenerPosten& p : posten)
        aus += csvFeld(p.nummer) + ';' + datumCsv(p.datum) + ';' + csvFeld(p.kunde) + ';' +
               p.brutto.text(2, g).toUtf8() + ';' + p.bezahlt.text(2, g).toUtf8() + ';' +
               p.offen.text(2, g).toUtf8() + ';' + datumCsv(p.faellig) + ';' +
               QByteArray::number(tageUeberfaellig(p, stichtag)) + ';' +
               (p.mahnstufe >= 0 ? QByteArray::number(p.mahnstufe) : QByteArray()) + '\n';
    return aus;
}

QString ueberfaelligHinweis(const std::vector<OffenerPosten>& posten, const QDate& stichtag, const Gebietsschema& g) {
    int anzahl = 0;
    // Keyed by currency, so each currency gets its own sum, listed in key order. `trimmed` drops
    // the trailing blank when the currency is empty.
    std::map<QString, Geld> summen;
    for (const OffenerPosten& p : posten)
        if (ueberfaellig(p, stichtag)) {
            ++anzahl;
            summen[p.waehrung] += p.offen;
        }
    if (anzahl == 0) return {};
    QStringList betraege;
    for (const auto& [waehrung, summe] : summen)
        betraege << QString(summe.text(2, g) + QLatin1Char(' ') + waehrung).trimmed();
    const QString summe = betraege.join(QStringLiteral(", "));
    if (anzahl == 1) return QStringLiteral("1 Rechnung ist überfällig (%1 offen).").arg(summe);
    return QStringLiteral("%1 Rechnungen sind überfällig (zusammen %2 offen).").arg(anzahl).arg(summe);
}

Buchungsergebnis zahlungErfassen(const QString& ordner, int jahr, const QString& nummer, Geld betrag,
                                 const QDate& datum, const QString& text) {
    Buchungsergebnis r;
    // The checks run in order and the first one that fails returns its message without touching
    // the journal.
    if (!betrag.gueltig() || betrag <= Geld()) {
        r.meldung = QStringLiteral("Der Betrag der Zahlung muss größer als 0 sein.");
        return r;
    }
    // Rounding to two decimals changes an amount only when it has finer digits, which is what this
    // test detects.
    if (betrag.gerundet(2) != betrag) {
        r.meldung = QStringLiteral("Der Betrag der Zahlung hat mehr als zwei Nachkommastellen.");
        return r;
    }
    if (!datum.isValid()) {
        r.meldung = QStringLiteral("Das Datum der Zahlung fehlt oder ist ungültig.");
        return r;
    }
    Zahlung z;
    z.nummer = nummer;
    z.datum = datum;
    z.betrag = betrag;
    z.text = text.trimmed();
    // The discount is left to `zahlungBuchen` to determine, not worked out here.
    z.skontoErmitteln = true;
    return Rechnungsbuch(ordner, jahr).zahlungBuchen(z);
}

} // namespace journal
