/*
 * Turns outgoing documents and incoming payments into DATEV booking lines and notes.
 * `buchungenAus` books every document in the period with `belegBuchen`, then every payment with
 * `zahlungBuchen`, and all of them append to one `Buchungsliste`; the first failure stops the run
 * and leaves only its reason. The account plan comes from the tax adviser settings through
 * `kontenplanAus`, and `erloeskonto`, `skontokonto` and `debitorkonto` pick the accounts from it.
 * Amounts arrive signed, and `buchung` turns the sign into the debit/credit mark.
 */
#include "export/datevbuchungen.h"

#include "base/ansi.h"

#include <QRegularExpression>

namespace datev {

namespace {

using umsatz::Ausgangsbeleg;
using umsatz::Belegart;
using umsatz::Satzbetrag;
using umsatz::Steuerfall;
using umsatz::Zahlungseingang;

// Turns a whole number into a Geld, the form tax rates take here, so `prozent(19)` is compared
// with the 19 % entries of the plan and `prozent(100)` serves as the base in `steuerAusBrutto`.
Geld prozent(int p) {
    return Geld::ausGanz(p);
}

/// An account and what it is for, for messages.
struct Zielkonto {
    const Konto* konto = nullptr;
    QString zweck;
};

// For a normal taxed document the rate must equal one entry of `p.erloese` exactly; when none
// matches, the null account still carries its purpose, so `sachkontoFehler` can name what is
// missing. Every other tax case has one account whatever the rate. An enum value outside the
// switch yields a null account with an empty purpose.
Zielkonto erloeskonto(const Kontenplan& p, Steuerfall f, Geld satz) {
    switch (f) {
    case Steuerfall::Normal:
        for (const Satzkonto& s : p.erloese)
            if (s.satz == satz) return {&s.konto, QStringLiteral("Erlöse %1").arg(umsatz::satzText(satz))};
        return {nullptr, QStringLiteral("Erlöse %1").arg(umsatz::satzText(satz))};
    case Steuerfall::Kleinunternehmer:
        return {&p.erloeseKleinunternehmer, QStringLiteral("Erlöse als Kleinunternehmer")};
    case Steuerfall::Steuerschuldnerschaft:
        return {&p.erloeseSteuerschuldnerschaft, QStringLiteral("Erlöse § 13b UStG")};
    case Steuerfall::Innergemeinschaftlich:
        return {&p.erloeseInnergemeinschaftlich, QStringLiteral("Erlöse innergemeinschaftliche Lieferungen")};
    case Steuerfall::Ausfuhr:
        return {&p.erloeseAusfuhr, QStringLiteral("Erlöse Ausfuhrlieferungen")};
    }
    return {};
}

// Chooses the account for granted discounts the same way `erloeskonto` chooses the revenue
// account, using the discount entries of the plan instead.
Zielkonto skontokonto(const Kontenplan& p, Steuerfall f, Geld satz) {
    switch (f) {
    case Steuerfall::Normal:
        for (const Satzkonto& s : p.skonti)
            if (s.satz == satz) return {&s.konto, QStringLiteral("Gewährte Skonti %1").arg(umsatz::satzText(satz))};
        return {nullptr, QStringLiteral("Gewährte Skonti %1").arg(umsatz::satzText(satz))};
    case Steuerfall::Kleinunternehmer:
        return {&p.skontiKleinunternehmer, QStringLiteral("Gewährte Skonti als Kleinunternehmer")};
    case Steuerfall::Steuerschuldnerschaft:
        return {&p.skontiSteuerschuldnerschaft, QStringLiteral("Gewährte Skonti § 13b UStG")};
    case Steuerfall::Innergemeinschaftlich:
        return {&p.skontiInnergemeinschaftlich,
                QStringLiteral("Gewährte Skonti innergemeinschaftliche Lieferungen")};
    case Steuerfall::Ausfuhr:
        return {&p.skontiAusfuhr, QStringLiteral("Gewährte Skonti Ausfuhrlieferungen")};
    }
    return {};
}

/// Why `ziel` cannot take a booking (no account, or not a general ledger account of the batch's
/// length); "" when it can.
QString sachkontoFehler(const Zielkonto& ziel, int sachkontenlaenge) {
    // The pattern is built once. The number must consist of digits only and have exactly
    // `sachkontenlaenge` of them: with length 4, "8400" passes, while "84000" and "84a0" are
    // refused.
    static const QRegularExpression ziffern(QStringLiteral("^[0-9]+$"));
    if (!ziel.konto || ziel.konto->nummer.isEmpty())
        return QStringLiteral("Für „%1“ ist kein Konto eingestellt.").arg(ziel.zweck);
    const QString& n = ziel.konto->nummer;
    if (!ziffern.match(n).hasMatch() || n.size() != sachkontenlaenge)
        return QStringLiteral("Das Konto „%1“ für „%2“ ist keine Sachkontonummer mit %3 Stellen.")
            .arg(n, ziel.zweck, QString::number(sachkontenlaenge));
    return {};
}

/// A one-line text of at most 60 characters.
QString buchungstext(const QString& t) {
    // Whitespace is collapsed before the cut, so the 60 characters are visible text; `trimmed`
    // then drops a blank left at the cut.
    return einzeilig(t).simplified().left(60).trimmed();
}

// Cancellations and corrections also name the document they refer to. A kind outside the switch
// gives an empty text.
QString belegtext(const Ausgangsbeleg& b) {
    switch (b.art) {
    case Belegart::Rechnung:
        return buchungstext(QStringLiteral("Rechnung %1 %2").arg(b.nummer, b.kunde));
    case Belegart::Stornorechnung:
        return buchungstext(QStringLiteral("Storno %1 zu %2 %3").arg(b.nummer, b.bezugNummer, b.kunde));
    case Belegart::Rechnungskorrektur:
        return buchungstext(QStringLiteral("Korrektur %1 zu %2 %3").arg(b.nummer, b.bezugNummer, b.kunde));
    case Belegart::Neufassung:
        return buchungstext(QStringLiteral("Neufassung Rechnung %1 %2").arg(b.nummer, b.kunde));
    }
    return {};
}

// Drops every blank and upper-cases the rest, so "de 133 546 770" becomes "DE133546770".
QString ustIdNormiert(const QString& id) {
    QString aus;
    for (const QChar c : id)
        if (!c.isSpace()) aus += c.toUpper();
    return aus;
}

QString datumText(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// A negative amount is booked as its absolute value on the credit side of `konto`: -119.00 gives
// `umsatz` 119.00 and `Haben`. The BU key is written only for an account without automatic
// function.
Buchung buchung(Geld betrag, const QString& konto, const QString& gegenkonto, const Konto& steuerkonto,
                const QDate& datum, const QString& belegfeld1, const QString& text, const QString& waehrung) {
    Buchung b;
    b.umsatz = betrag.negativ() ? -betrag : betrag;
    b.sollHaben = betrag.negativ() ? SollHaben::Haben : SollHaben::Soll;
    b.wkz = waehrung;
    b.konto = konto;
    b.gegenkonto = gegenkonto;
    if (!steuerkonto.automatik) b.buSchluessel = steuerkonto.buSchluessel;
    b.belegdatum = datum;
    b.belegfeld1 = belegfeld1;
    b.buchungstext = text;
    return b;
}

/// Appends the bookings of document `d`; a German reason when it cannot be booked.
QString belegBuchen(const Ausgangsbeleg& d, const Kontenplan& plan, int skl, Buchungsliste& l) {
    // Builds the name that prefixes every message about this document.
    const QString name = QStringLiteral("%1 %2").arg(umsatz::belegartText(d.art), d.nummer);
    if (d.saetze.empty()) return QStringLiteral("%1: Die Beträge je Steuersatz fehlen.").arg(name);
    const Debitorkonto debitor = debitorkonto(plan, d.kundennummer, skl);
    if (!debitor.fehler.isEmpty()) return name + QStringLiteral(": ") + debitor.fehler;
    // The customer's VAT ID goes with an intra-Community supply where it is known.
    const QString ustId = d.steuerfall == Steuerfall::Innergemeinschaftlich ? ustIdNormiert(d.ustIdNr) : QString();
    // Cancellations and corrections carry the original's number, so that DATEV settles the open item.
    const QString belegfeld1 = d.art != Belegart::Rechnung && !d.bezugNummer.isEmpty() ? d.bezugNummer : d.nummer;
    for (const Satzbetrag& s : d.saetze) {
        if (!s.netto.gueltig() || !s.steuer.gueltig() || !s.satz.gueltig())
            return QStringLiteral("%1: Ein Betrag ist ungültig.").arg(name);
        // Only normal taxed documents may show tax; any other tax case must carry zero tax on
        // every rate line.
        if (d.steuerfall != Steuerfall::Normal && !s.steuer.istNull())
            return QStringLiteral("%1 (%2) weist Steuer aus.").arg(name, umsatz::steuerfallText(d.steuerfall));
        const Geld brutto = s.brutto();
        // A rate line whose gross is zero produces no booking.
        if (brutto.istNull()) continue;
        const Zielkonto ziel = erloeskonto(plan, d.steuerfall, s.satz);
        const QString f = sachkontoFehler(ziel, skl);
        if (!f.isEmpty()) return name + QStringLiteral(": ") + f;
        // `ziel.konto` is not null here, because `sachkontoFehler` refuses a missing account. The
        // customer account is `konto`, so an invoice debits the customer and a negative amount
        // credits them.
        Buchung b = buchung(brutto, debitor.nummer, ziel.konto->nummer, *ziel.konto, d.datum, belegfeld1,
                            belegtext(d), d.waehrung);
        b.euLandUstId = ustId;
        l.buchungen.push_back(b);
        // DATEV derives the tax from the gross amount. A difference from the document only adds a
        // note, and the booking stays as it is. Bookings appended before a later error in the same
        // document are removed by `buchungenAus`.
        if (d.steuerfall == Steuerfall::Normal && !s.satz.istNull()) {
            const Geld datevSteuer = steuerAusBrutto(brutto, s.satz);
            if (datevSteuer != s.steuer)
                l.hinweise << QStringLiteral("%1: Die Steuer zu %2 beträgt laut Beleg %3 EUR; DATEV errechnet aus "
                                             "dem Bruttobetrag %4 EUR.")
                                  .arg(name, umsatz::satzText(s.satz), s.steuer.text(2, Gebietsschema::deutschland()),
                                       datevSteuer.text(2, Gebietsschema::deutschland()));
        }
    }
    return {};
}

// The customer account is checked before the amount, so an unusable customer number refuses even a
// payment of zero.
QString zahlungBuchen(const Zahlungseingang& z, const Kontenplan& plan, int skl, Buchungsliste& l) {
    const QString name = QStringLiteral("Zahlung zu %1 vom %2").arg(z.nummer, datumText(z.datum));
    const Debitorkonto debitor = debitorkonto(plan, z.kundennummer, skl);
    if (!debitor.fehler.isEmpty()) return name + QStringLiteral(": ") + debitor.fehler;
    if (!z.betrag.gueltig()) return QStringLiteral("%1: Der Betrag ist ungültig.").arg(name);
    // A zero payment writes no bank line, but its discount shares are still booked.
    if (!z.betrag.istNull()) {
        const Zielkonto bank{&plan.bank, QStringLiteral("Bank")};
        const QString f = sachkontoFehler(bank, skl);
        if (!f.isEmpty()) return name + QStringLiteral(": ") + f;
        const QString text = z.betrag.negativ() ? QStringLiteral("Rückbuchung Zahlung %1 %2")
                                                : QStringLiteral("Zahlung %1 %2");
        // The bank account is `konto` and the customer is `gegenkonto`: a receipt debits the bank,
        // and a negative amount (a returned payment) credits it.
        l.buchungen.push_back(buchung(z.betrag, plan.bank.nummer, debitor.nummer, plan.bank, z.datum, z.nummer,
                                      buchungstext(text.arg(z.nummer, z.kunde)), z.waehrung));
    }
    // Each discount share is booked on its discount account against the customer, under the
    // payment's number, with the sign of its gross amount.
    for (const Satzbetrag& s : z.skonto) {
        if (!s.netto.gueltig() || !s.steuer.gueltig() || !s.satz.gueltig())
            return QStringLiteral("%1: Ein Skontobetrag ist ungültig.").arg(name);
        if (z.steuerfall != Steuerfall::Normal && !s.steuer.istNull())
            return QStringLiteral("%1: Das Skonto eines Belegs ohne Steuer (%2) weist Steuer aus.")
                .arg(name, umsatz::steuerfallText(z.steuerfall));
        const Geld brutto = s.brutto();
        if (brutto.istNull()) continue;
        const Zielkonto ziel = skontokonto(plan, z.steuerfall, s.satz);
        const QString f = sachkontoFehler(ziel, skl);
        if (!f.isEmpty()) return name + QStringLiteral(": ") + f;
        l.buchungen.push_back(buchung(brutto, ziel.konto->nummer, debitor.nummer, *ziel.konto, z.datum, z.nummer,
                                      buchungstext(QStringLiteral("Skonto %1 %2").arg(z.nummer, umsatz::satzText(s.satz))),
                                      z.waehrung));
    }
    return {};
}

// An invalid date is never inside the period, and both bounds count as inside.
bool imZeitraum(const QDate& d, const QDate& von, const QDate& bis) {
    return d.isValid() && d >= von && d <= bis;
}

} // namespace

// Starts from default adviser settings with only the chart of accounts set, so every account and
// key is whatever those defaults give.
Kontenplan standardKontenplan(Kontenrahmen r) {
    Steuerberatung s;
    s.kontenrahmen = r == Kontenrahmen::SKR04 ? QStringLiteral("SKR04") : QStringLiteral("SKR03");
    return kontenplanAus(s);
}

Kontenplan kontenplanAus(const Steuerberatung& s) {
    Kontenplan p;
    p.rahmen = s.kontenrahmen == QLatin1String("SKR04") ? Kontenrahmen::SKR04 : Kontenrahmen::SKR03;
    // An account with a BU key set is one without automatic function: the key goes on its bookings.
    auto k = [&s](Buchungskonto b) { return Konto{s.konto(b), s.bu(b).isEmpty(), s.bu(b)}; };
    // Only these three rates find an account for normal taxed documents; any other rate makes
    // `erloeskonto` report a missing account.
    p.erloese = {{prozent(19), k(Buchungskonto::Erloese19)},
                 {prozent(7), k(Buchungskonto::Erloese7)},
                 {Geld(), k(Buchungskonto::Erloese0)}};
    p.erloeseInnergemeinschaftlich = k(Buchungskonto::ErloeseInnergemeinschaftlich);
    p.erloeseAusfuhr = k(Buchungskonto::ErloeseAusfuhr);
    p.erloeseSteuerschuldnerschaft = k(Buchungskonto::ErloeseSteuerschuldnerschaft);
    p.erloeseKleinunternehmer = k(Buchungskonto::ErloeseKleinunternehmer);
    p.skonti = {{prozent(19), k(Buchungskonto::Skonti19)},
                {prozent(7), k(Buchungskonto::Skonti7)},
                {Geld(), k(Buchungskonto::Skonti0)}};
    p.skontiInnergemeinschaftlich = k(Buchungskonto::SkontiInnergemeinschaftlich);
    p.skontiAusfuhr = k(Buchungskonto::SkontiAusfuhr);
    p.skontiSteuerschuldnerschaft = k(Buchungskonto::SkontiSteuerschuldnerschaft);
    p.skontiKleinunternehmer = k(Buchungskonto::SkontiKleinunternehmer);
    p.bank = k(Buchungskonto::Bank);
    p.debitoren = s.debitorNachKundennummer ? Debitoren::Kundennummer : Debitoren::Sammelkonto;
    p.sammeldebitor = s.sammeldebitor;
    bool ok = false;
    // An empty or non-numeric base fails to parse and leaves `ok` false.
    const qint64 basis = s.debitorenbasis.toLongLong(&ok);
    p.debitorBasis = ok ? basis : -1; // refused by `debitorkonto`
    return p;
}

// Customer accounts run from 10^sachkontenlaenge to seven times that minus one; with length 4 that
// is 10000 to 69999. The collective account is used when the plan asks for it or when the customer
// number is blank. Otherwise the account is the base plus the customer number: base 10000 and
// customer 42 give 10042, while the base -1 used for an unparsable setting gives 41, which lies
// outside the range and is refused. The 1-to-9-digit pattern bounds the parsed number.
Debitorkonto debitorkonto(const Kontenplan& plan, const QString& kundennummer, int sachkontenlaenge) {
    static const QRegularExpression ziffern(QStringLiteral("^[0-9]{1,9}$"));
    // Customer accounts have one digit more than general ledger accounts and begin with 1 to 6.
    qint64 erstes = 1;
    for (int i = 0; i < sachkontenlaenge; ++i)
        erstes *= 10;
    const qint64 letztes = 7 * erstes - 1;
    const QString bereich = QStringLiteral("Debitoren %1 bis %2").arg(erstes).arg(letztes);
    const QString nummer = kundennummer.trimmed();
    if (plan.debitoren == Debitoren::Sammelkonto || nummer.isEmpty()) {
        bool ok = false;
        const qint64 n = plan.sammeldebitor.toLongLong(&ok);
        if (!ziffern.match(plan.sammeldebitor).hasMatch() || !ok || n < erstes || n > letztes)
            return {{}, QStringLiteral("Das Sammelkonto „%1“ ist kein Debitorenkonto (%2).").arg(plan.sammeldebitor, bereich)};
        return {plan.sammeldebitor, {}};
    }
    bool ok = false;
    const qint64 n = nummer.toLongLong(&ok);
    const qint64 konto = plan.debitorBasis + n;
    if (!ziffern.match(nummer).hasMatch() || !ok || konto < erstes || konto > letztes)
        return {{}, QStringLiteral("Die Kundennummer „%1“ ergibt kein Debitorenkonto (%2 + Kundennummer, %3).")
                        .arg(nummer, QString::number(plan.debitorBasis), bereich)};
    return {QString::number(konto), {}};
}

Geld steuerAusBrutto(Geld brutto, Geld satz) {
    return brutto.anteil(satz, prozent(100) + satz, 2);
}

// Documents are booked before payments, and anything dated outside von..bis is skipped. The first
// error ends the run, and the bookings and notes gathered so far are then cleared, so a failed
// list holds only `fehler`.
Buchungsliste buchungenAus(const std::vector<Ausgangsbeleg>& belege, const std::vector<Zahlungseingang>& zahlungen,
                           const Kontenplan& plan, int sachkontenlaenge, const QDate& von, const QDate& bis) {
    Buchungsliste l;
    for (const Ausgangsbeleg& d : belege) {
        if (!imZeitraum(d.datum, von, bis)) continue;
        l.fehler = belegBuchen(d, plan, sachkontenlaenge, l);
        if (!l.ok()) break;
    }
    // `l.ok()` in the condition stops the payment loop at the first failed payment, and skips it
    // entirely after a failed document.
    for (std::size_t i = 0; l.ok() && i < zahlungen.size(); ++i) {
        if (!imZeitraum(zahlungen[i].datum, von, bis)) continue;
        l.fehler = zahlungBuchen(zahlungen[i], plan, sachkontenlaenge, l);
    }
    if (!l.ok()) {
        l.buchungen.clear();
        l.hinweise.clear();
    }
    return l;
}

} // namespace datev
