/*
 * Builds one table of EN 16931 and XRechnung business rules and runs it over an ERechnung. Each
 * Regel has an id, a level, a German description, an XRechnung-only flag and a Pruefen callback
 * that appends German finding texts. The builder functions register rules on a Tabelle in a fixed
 * order, and that order is also the order of the findings. Many rules read the reader's Lesebefund
 * list, so a term the file left out or wrote unreadably is reported as such and not compared as a
 * model zero. The arithmetic rules compare stated totals with summenBerechnen and steuerBetrag.
 * The syntax (CII or UBL) only changes tolerances and the tax-currency rule.
 */
#include "einvoice/pruefung.h"

#include "amounts/gebiet.h"
#include "einvoice/codes.h"
#include "einvoice/rechner.h"
#include "printing/girocode.h"

#include <QRegularExpression>
#include <QSet>
#include <QUrl>

namespace {

using Texte = QStringList;
using Pruefen = std::function<void(const ERechnung&, Pruefsyntax, Texte&)>;

// ---- Text forms -------------------------------------------------------------------------------

QString b(Geld g) {
    // Amounts in messages use two decimals in the German locale. An invalid Geld shows as "(zu
    // groß)" instead of a number. Such a value comes from Dezimal::geld or from a sum that does
    // not fit.
    return g.gueltig() ? g.text(2, Gebietsschema::deutschland()) : QStringLiteral("(zu groß)");
}

// An unset total reads "(fehlt)", so a message can still name the term the invoice does not carry.
QString b(const std::optional<Geld>& g) {
    return g ? b(*g) : QStringLiteral("(fehlt)");
}

// Turns a rate into display form: the point in its short point text becomes a German decimal
// comma, and " %" follows.
QString prozent(Geld g) {
    QString t = g.punktTextKurz(0);
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t + QStringLiteral(" %");
}

// An unset rate reads "(ohne Satz)". This is the normal case for category O breakdowns, whose
// rates must be absent.
QString prozent(const std::optional<Geld>& g) {
    return g ? prozent(*g) : QStringLiteral("(ohne Satz)");
}

// Quoted values use German low and high quotation marks, so leading or trailing spaces in a value
// stay visible.
QString zitat(const QString& text) {
    return QStringLiteral("„") + text + QStringLiteral("“");
}

// Prefers the line id (BT-126) and falls back to the 1-based index: a third line without id is
// "Position 3". KX-01 looks up reader notes by this exact text, so it only finds them when the
// reader names lines the same way.
QString positionsName(const Position& p, std::size_t i) {
    return QStringLiteral("Position ") + (p.id.isEmpty() ? QString::number(i + 1) : p.id);
}

/// "Abschlag 2" / "Zuschlag 1": numbered within allowances and charges of one list.
QString azName(const std::vector<AbUndZuschlag>& liste, std::size_t i) {
    // Counts the entries of the same kind up to and including i. Example: for [Abschlag, Zuschlag,
    // Abschlag] and i = 2, n is 2, giving "Abschlag 2". Each call walks the list from the start.
    int n = 0;
    for (std::size_t j = 0; j <= i; ++j)
        if (liste[j].zuschlag == liste[i].zuschlag) ++n;
    return (liste[i].zuschlag ? QStringLiteral("Zuschlag ") : QStringLiteral("Abschlag ")) +
           QString::number(n);
}

// The place named for breakdown findings, e.g. "Steueraufschlüsselung S 19 %". BR-CL-22 uses it to
// locate a bad VATEX code.
QString gruppenName(const Steueraufschluesselung& s) {
    return QStringLiteral("Steueraufschlüsselung %1 %2").arg(s.kategorie, prozent(s.satz));
}

// A value made only of white space is shown as "(leer)" rather than as empty quotes.
QString leerName(const QString& text) {
    return text.trimmed().isEmpty() ? QStringLiteral("(leer)") : zitat(text.trimmed());
}

// A term counts as missing when it is empty or only white space. Every presence rule uses this
// rather than isEmpty, so "  " fails BR-02 just like "".
bool leer(const QString& t) {
    return t.trimmed().isEmpty();
}

// ---- What the reader noted --------------------------------------------------------------------

bool vermerkt(const ERechnung& r, Lesebefund::Art art, const QString& feld, const QString& ort = QString()) {
    // A null ort (the default argument) matches a note at any place. A non-null ort must match
    // exactly, so an empty but non-null text would match only document-level notes.
    for (const Lesebefund& l : r.lesebefunde)
        if (l.art == art && l.feld == feld && (ort.isNull() || l.ort == ort)) return true;
    return false;
}

/// A group the invoice carries: with terms of its own, or there but empty, as the reader noted.
bool gruppeDa(const ERechnung& r, bool gefuellt, const char* gruppe) {
    // A group counts as present when the model has content for it, or when the reader noted it as
    // there but empty (Fehlt on the group). Example: an empty seller address element keeps BR-08
    // quiet but lets BR-09 report the missing country code.
    return gefuellt || vermerkt(r, Lesebefund::Art::Fehlt, QString::fromLatin1(gruppe));
}

/// A mandatory number the file leaves out, noted by the reader: "<ort>: <was> (<feld>) fehlt."
void fehlendeZahl(const ERechnung& r, const QString& feld, const QString& was, Texte& t) {
    // Emits one message per matching reader note, prefixed by the note's place, e.g. "Position 2:
    // Der Nettobetrag (BT-131) fehlt.". A missing mandatory number is stored as 0 in the model, so
    // only the reader's notes can show its absence.
    for (const Lesebefund& l : r.lesebefunde)
        if (l.art == Lesebefund::Art::Fehlt && l.feld == feld)
            t << (l.ort.isEmpty() ? QString() : l.ort + QStringLiteral(": ")) +
                     QStringLiteral("%1 (%2) fehlt.").arg(was, feld);
}

// ---- Parties and categories -------------------------------------------------------------------

bool verkaeuferUstid(const ERechnung& r) {
    // A tax representative's VAT id stands in for the seller's own in the category identifier
    // rules.
    return !leer(r.verkaeufer.ustid) || !leer(r.vertreter.ustid);
}
bool verkaeuferSteuerkennung(const ERechnung& r) {
    // For categories that accept it, the seller's tax number (BT-32) is enough as well.
    return verkaeuferUstid(r) || !leer(r.verkaeufer.steuernummer);
}

// Looks at invoice lines and document-level allowances and charges, comparing trimmed codes.
// Breakdowns and line-level allowances are not counted as use of a category.
bool mitKategorie(const QString& k, const ERechnung& r) {
    for (const Position& p : r.positionen)
        if (p.kategorie.trimmed() == k) return true;
    for (const AbUndZuschlag& a : r.abUndZuschlaege)
        if (a.kategorie.trimmed() == k) return true;
    return false;
}

// Counts breakdowns rather than testing for one, so the exactly-one rule of the categories can see
// a duplicate.
int gruppenMit(const QString& k, const ERechnung& r) {
    int n = 0;
    for (const Steueraufschluesselung& s : r.steuern)
        if (s.kategorie.trimmed() == k) ++n;
    return n;
}

/// Lines, allowances and charges of category `k` (and rate `satz`, when given) summed as their
/// breakdown's taxable amount.
Geld summeKategorie(const ERechnung& r, const QString& k, const std::optional<Geld>* satz) {
    Geld s;
    for (const Position& p : r.positionen)
        if (p.kategorie.trimmed() == k && (!satz || p.satz == *satz)) s += p.betrag;
    for (const AbUndZuschlag& a : r.abUndZuschlaege)
        if (a.kategorie.trimmed() == k && (!satz || a.satz == *satz)) s += a.zuschlag ? a.betrag : -a.betrag;
    return s;
}

Geld betragOhneVorzeichen(Geld g) {
    return g.negativ() ? -g : g;
}

/// |a − b| < 1.00, as the official checks compare amounts they allow to differ by rounding.
bool knapp(Geld a, Geld b) {
    // An invalid difference (overflow) is never close, so the caller reports a mismatch. Example:
    // 100.00 against 100.99 differs by 0.99 and passes; against 101.00 it differs by 1.00 and
    // fails.
    const Geld d = a - b;
    return d.gueltig() && betragOhneVorzeichen(d) < Geld::ausGanz(1);
}

// ---- The table --------------------------------------------------------------------------------

class Tabelle {
public:
    // Registration order is kept, and regelnPruefen reports findings in this order.
    std::vector<Regel> liste;

    // Rules added through fehler and warnung apply to every invoice. Rules added through xr apply
    // only when istXRechnung holds, at the level given.
    void fehler(const char* id, const QString& beschreibung, Pruefen f) {
        dazu(id, Stufe::Fehler, beschreibung, false, std::move(f));
    }
    void warnung(const char* id, const QString& beschreibung, Pruefen f) {
        dazu(id, Stufe::Warnung, beschreibung, false, std::move(f));
    }
    void xr(const char* id, Stufe s, const QString& beschreibung, Pruefen f) {
        dazu(id, s, beschreibung, true, std::move(f));
    }

private:
    // The id is converted from Latin-1 before this returns. So a pointer into a temporary, such as
    // idBytes(...).constData(), only has to live for the duration of the call.
    void dazu(const char* id, Stufe s, const QString& beschreibung, bool nurXr, Pruefen f) {
        liste.push_back({QString::fromLatin1(id), s, beschreibung, nurXr, std::move(f)});
    }
};

/// A text term that must be there.
Pruefen pflicht(QString ERechnung::*feld, QString name, QString bt) {
    // A pointer-to-member lets one factory serve BT-24, BT-1, BT-3 and BT-5. The texts are
    // captured by value because the callback outlives the builder.
    return [feld, name, bt](const ERechnung& r, Pruefsyntax, Texte& t) {
        if (leer(r.*feld)) t << QStringLiteral("%1 (%2) fehlt.").arg(name, bt);
    };
}

// Presence of the mandatory terms and groups: BR-01 to BR-20 and BR-56.
void pflichtangaben(Tabelle& tab) {
    tab.fehler("BR-01", QStringLiteral("Spezifikationskennung (BT-24) vorhanden"),
               pflicht(&ERechnung::spezifikation, QStringLiteral("Die Spezifikationskennung"),
                       QStringLiteral("BT-24")));
    tab.fehler("BR-02", QStringLiteral("Rechnungsnummer (BT-1) vorhanden"),
               pflicht(&ERechnung::nummer, QStringLiteral("Die Rechnungsnummer"), QStringLiteral("BT-1")));
    tab.fehler("BR-03", QStringLiteral("Rechnungsdatum (BT-2) vorhanden"),
               [](const ERechnung& r, Pruefsyntax, Texte& t) {
                   // An unreadable date is reported by KX-02 from the reader's KeinDatum note.
                   // This rule stays quiet in that case, so one bad term does not give two
                   // findings.
                   if (!r.datum.isValid() && !vermerkt(r, Lesebefund::Art::KeinDatum, QStringLiteral("BT-2")))
                       t << QStringLiteral("Das Rechnungsdatum (BT-2) fehlt.");
               });
    tab.fehler("BR-04", QStringLiteral("Rechnungsart (BT-3) vorhanden"),
               pflicht(&ERechnung::art, QStringLiteral("Der Code der Rechnungsart"), QStringLiteral("BT-3")));
    tab.fehler("BR-05", QStringLiteral("Währung (BT-5) vorhanden"),
               pflicht(&ERechnung::waehrung, QStringLiteral("Die Rechnungswährung"), QStringLiteral("BT-5")));
    tab.fehler("BR-06", QStringLiteral("Name des Verkäufers (BT-27) vorhanden"),
               [](const ERechnung& r, Pruefsyntax, Texte& t) {
                   if (leer(r.verkaeufer.name)) t << QStringLiteral("Der Name des Verkäufers (BT-27) fehlt.");
               });
    tab.fehler("BR-07", QStringLiteral("Name des Käufers (BT-44) vorhanden"),
               [](const ERechnung& r, Pruefsyntax, Texte& t) {
                   if (leer(r.kaeufer.name)) t << QStringLiteral("Der Name des Käufers (BT-44) fehlt.");
               });
    tab.fehler("BR-08", QStringLiteral("Anschrift des Verkäufers (BG-5) vorhanden"),
               [](const ERechnung& r, Pruefsyntax, Texte& t) {
                   if (!gruppeDa(r, !r.verkaeufer.anschrift.leer(), "BG-5"))
                       t << QStringLiteral("Die Anschrift des Verkäufers (BG-5) fehlt.");
               });
    tab.fehler("BR-09", QStringLiteral("Ländercode des Verkäufers (BT-40) vorhanden"),
               [](const ERechnung& r, Pruefsyntax, Texte& t) {
                   // Only looks inside an address that is there. A missing seller address as a
                   // whole is BR-08's finding, not this one's.
                   if (gruppeDa(r, !r.verkaeufer.anschrift.leer(), "BG-5") &&
                       leer(r.verkaeufer.anschrift.land))
                       t << QStringLiteral("Der Ländercode des Verkäufers (BT-40) fehlt.");
               });
    tab.fehler("BR-10", QStringLiteral("Anschrift des Käufers (BG-8) vorhanden"),
               [](const ERechnung& r, Pruefsyntax, Texte& t) {
                   if (!gruppeDa(r, !r.kaeufer.anschrift.leer(), "BG-8"))
                       t << QStringLiteral("Die Anschrift des Käufers (BG-8) fehlt.");
               });
    tab.fehler("BR-11", QStringLiteral("Ländercode des Käufers (BT-55) vorhanden"),
               [](const ERechnung& r, Pruefsyntax, Texte& t) {
                   if (gruppeDa(r, !r.kaeufer.anschrift.leer(), "BG-8") && leer(r.kaeufer.anschrift.land))
                       t << QStringLiteral("Der Ländercode des Käufers (BT-55) fehlt.");
               });
    // A total is missing only when it is unset and the reader did not note it as an unreadable
    // number. The unreadable case is reported once, by KX-02.
    const auto summe = [](std::optional<Geld> ERechnungsSummen::*feld, QString name, QString bt) -> Pruefen {
        return [feld, name, bt](const ERechnung& r, Pruefsyntax, Texte& t) {
            if (!(r.summen.*feld) && !vermerkt(r, Lesebefund::Art::KeineZahl, bt))
                t << QStringLiteral("%1 (%2) fehlt.").arg(name, bt);
        };
    };
    tab.fehler("BR-12", QStringLiteral("Summe der Positionsnettobeträge (BT-106) vorhanden"),
               summe(&ERechnungsSummen::positionen, QStringLiteral("Die Summe der Positionsnettobeträge"),
                     QStringLiteral("BT-106")));
    tab.fehler("BR-13", QStringLiteral("Gesamtbetrag ohne Umsatzsteuer (BT-109) vorhanden"),
               summe(&ERechnungsSummen::ohneSteuer, QStringLiteral("Der Gesamtbetrag ohne Umsatzsteuer"),
                     QStringLiteral("BT-109")));
    tab.fehler("BR-14", QStringLiteral("Gesamtbetrag mit Umsatzsteuer (BT-112) vorhanden"),
               summe(&ERechnungsSummen::mitSteuer, QStringLiteral("Der Gesamtbetrag mit Umsatzsteuer"),
                     QStringLiteral("BT-112")));
    tab.fehler(
        "BR-15", QStringLiteral("Fälliger Betrag (BT-115) vorhanden"),
        summe(&ERechnungsSummen::zahlbar, QStringLiteral("Der fällige Betrag"), QStringLiteral("BT-115")));
    // An invoice without lines also skips every per-line rule below, so this is the only finding
    // for that case.
    tab.fehler("BR-16", QStringLiteral("Mindestens eine Position (BG-25)"),
               [](const ERechnung& r, Pruefsyntax, Texte& t) {
                   if (r.positionen.empty()) t << QStringLiteral("Die Rechnung hat keine Position (BG-25).");
               });
    tab.fehler("BR-17", QStringLiteral("Name des Zahlungsempfängers (BT-59), wenn einer angegeben ist"),
               [](const ERechnung& r, Pruefsyntax, Texte& t) {
                   // Applies only when a payee group is present, either filled or noted empty by
                   // the reader.
                   if (gruppeDa(r, !r.empfaenger.leer(), "BG-10") && leer(r.empfaenger.name))
                       t << QStringLiteral("Der Zahlungsempfänger (BG-10) hat keinen Namen (BT-59).");
               });
    tab.fehler("BR-18", QStringLiteral("Name des Steuervertreters (BT-62)"),
               [](const ERechnung& r, Pruefsyntax, Texte& t) {
                   if (gruppeDa(r, !r.vertreter.leer(), "BG-11") && leer(r.vertreter.name))
                       t << QStringLiteral(
                           "Der Steuervertreter des Verkäufers (BG-11) hat keinen Namen (BT-62).");
               });
    tab.fehler("BR-19", QStringLiteral("Anschrift des Steuervertreters (BG-12)"),
               [](const ERechnung& r, Pruefsyntax, Texte& t) {
                   // Fires only when the representative is present while its address group is
                   // absent. An empty address the reader noted counts as present, and BR-20 then
                   // checks its country.
                   if (gruppeDa(r, !r.vertreter.leer(), "BG-11") &&
                       !gruppeDa(r, !r.vertreter.anschrift.leer(), "BG-12"))
                       t << QStringLiteral(
                           "Der Steuervertreter des Verkäufers (BG-11) hat keine Anschrift (BG-12).");
               });
    tab.fehler(
        "BR-20", QStringLiteral("Ländercode des Steuervertreters (BT-69)"),
        [](const ERechnung& r, Pruefsyntax, Texte& t) {
            // Checks the address group on its own, independent of whether the rest of the
            // representative group is filled.
            if (gruppeDa(r, !r.vertreter.anschrift.leer(), "BG-12") && leer(r.vertreter.anschrift.land))
                t << QStringLiteral("In der Anschrift des Steuervertreters fehlt der Ländercode (BT-69).");
        });
    tab.fehler("BR-56", QStringLiteral("USt-IdNr. des Steuervertreters (BT-63)"),
               [](const ERechnung& r, Pruefsyntax, Texte& t) {
                   // Same trigger as BR-18: a present representative group whose VAT id is blank.
                   if (gruppeDa(r, !r.vertreter.leer(), "BG-11") && leer(r.vertreter.ustid))
                       t << QStringLiteral(
                           "Der Steuervertreter des Verkäufers (BG-11) hat keine USt-IdNr. (BT-63).");
               });
}

// Rules on single invoice lines and periods: BR-21 to BR-30, BR-CO-04, BR-CO-19, BR-CO-20, BR-54,
// BR-64 and BR-65.
void positionsregeln(Tabelle& tab) {
    tab.fehler(
        "BR-21", QStringLiteral("Jede Position hat eine Kennung (BT-126)"),
        [](const ERechnung& r, Pruefsyntax, Texte& t) {
            // Uses an ordinal ("Die 3. Position") instead of positionsName, because the line's own
            // id is exactly what is missing.
            for (std::size_t i = 0; i < r.positionen.size(); ++i)
                if (leer(r.positionen[i].id))
                    t << QStringLiteral("Die %1. Position hat keine Positionsnummer (BT-126).").arg(i + 1);
        });
    // Quantity, net amount and net price are numbers that default to 0 in the model. Their absence
    // is only known from the reader's notes, hence fehlendeZahl.
    tab.fehler("BR-22", QStringLiteral("Jede Position hat eine Menge (BT-129)"),
               [](const ERechnung& r, Pruefsyntax, Texte& t) {
                   fehlendeZahl(r, QStringLiteral("BT-129"), QStringLiteral("Die Menge"), t);
               });
    tab.fehler("BR-23", QStringLiteral("Jede Position hat eine Einheit (BT-130)"),
               [](const ERechnung& r, Pruefsyntax, Texte& t) {
                   for (std::size_t i = 0; i < r.positionen.size(); ++i)
                       if (leer(r.positionen[i].einheit))
                           t << positionsName(r.positionen[i], i) +
                                    QStringLiteral(": Die Einheit der Menge (BT-130) fehlt.");
               });
    tab.fehler("BR-24", QStringLiteral("Jede Position hat einen Nettobetrag (BT-131)"),
               [](const ERechnung& r, Pruefsyntax, Texte& t) {
                   fehlendeZahl(r, QStringLiteral("BT-131"), QStringLiteral("Der Nettobetrag"), t);
               });
    tab.fehler("BR-25", QStringLiteral("Jede Position hat eine Artikelbezeichnung (BT-153)"),
               [](const ERechnung& r, Pruefsyntax, Texte& t) {
                   for (std::size_t i = 0; i < r.positionen.size(); ++i)
                       if (leer(r.positionen[i].name))
                           t << positionsName(r.positionen[i], i) +
                                    QStringLiteral(": Die Artikelbezeichnung (BT-153) fehlt.");
               });
    tab.fehler("BR-26", QStringLiteral("Jede Position hat einen Nettopreis (BT-146)"),
               [](const ERechnung& r, Pruefsyntax, Texte& t) {
                   fehlendeZahl(r, QStringLiteral("BT-146"), QStringLiteral("Der Nettopreis"), t);
               });
    // Only the sign of the exact decimal matters, so a price of 0 passes. The message shows at
    // least two decimals of the value as written.
    tab.fehler("BR-27", QStringLiteral("Der Nettopreis (BT-146) ist nicht negativ"),
               [](const ERechnung& r, Pruefsyntax, Texte& t) {
                   for (std::size_t i = 0; i < r.positionen.size(); ++i)
                       if (r.positionen[i].preis.negativ())
                           t << positionsName(r.positionen[i], i) +
                                    QStringLiteral(": Der Nettopreis (BT-146) ist negativ (%1).")
                                        .arg(r.positionen[i].preis.text(2));
               });
    tab.fehler("BR-28", QStringLiteral("Der Bruttopreis (BT-148) ist nicht negativ"),
               [](const ERechnung& r, Pruefsyntax, Texte& t) {
                   for (std::size_t i = 0; i < r.positionen.size(); ++i)
                       if (r.positionen[i].bruttopreis && r.positionen[i].bruttopreis->negativ())
                           t << positionsName(r.positionen[i], i) +
                                    QStringLiteral(": Der Bruttopreis (BT-148) ist negativ (%1).")
                                        .arg(r.positionen[i].bruttopreis->text(2));
               });
    tab.fehler("BR-29",
               QStringLiteral("Ende des Abrechnungszeitraums (BT-74) nicht vor dessen Beginn (BT-73)"),
               [](const ERechnung& r, Pruefsyntax, Texte& t) {
                   const Zeitraum& z = r.zeitraum;
                   // Both dates must be valid for the check. Equal start and end dates pass, since
                   // only a strictly earlier end is reported.
                   if (z.von.isValid() && z.bis.isValid() && z.bis < z.von)
                       t << QStringLiteral(
                                "Der Abrechnungszeitraum endet (BT-74: %1) vor seinem Beginn (BT-73: %2).")
                                .arg(z.bis.toString(QStringLiteral("dd.MM.yyyy")),
                                     z.von.toString(QStringLiteral("dd.MM.yyyy")));
               });
    tab.fehler(
        "BR-30", QStringLiteral("Ende des Positionszeitraums (BT-135) nicht vor dessen Beginn (BT-134)"),
        [](const ERechnung& r, Pruefsyntax, Texte& t) {
            for (std::size_t i = 0; i < r.positionen.size(); ++i) {
                const Zeitraum& z = r.positionen[i].zeitraum;
                if (z.von.isValid() && z.bis.isValid() && z.bis < z.von)
                    t << positionsName(r.positionen[i], i) +
                             QStringLiteral(
                                 ": Der Leistungszeitraum endet (BT-135: %1) vor seinem Beginn (BT-134: %2).")
                                 .arg(z.bis.toString(QStringLiteral("dd.MM.yyyy")),
                                      z.von.toString(QStringLiteral("dd.MM.yyyy")));
            }
        });
    tab.fehler("BR-CO-04", QStringLiteral("Jede Position hat eine Umsatzsteuerkategorie (BT-151)"),
               [](const ERechnung& r, Pruefsyntax, Texte& t) {
                   for (std::size_t i = 0; i < r.positionen.size(); ++i)
                       if (leer(r.positionen[i].kategorie))
                           t << positionsName(r.positionen[i], i) +
                                    QStringLiteral(": Die Umsatzsteuerkategorie (BT-151) fehlt.");
               });
    tab.fehler("BR-CO-19", QStringLiteral("Ein angegebener Abrechnungszeitraum (BG-14) hat Beginn oder Ende"),
               [](const ERechnung& r, Pruefsyntax, Texte& t) {
                   // A period with neither date looks the same in the model as no period at all.
                   // Only the reader's Fehlt note on BG-14 tells them apart.
                   if (vermerkt(r, Lesebefund::Art::Fehlt, QStringLiteral("BG-14")))
                       t << QStringLiteral(
                           "Der Abrechnungszeitraum (BG-14) hat weder Beginn (BT-73) noch Ende (BT-74).");
               });
    tab.fehler("BR-CO-20", QStringLiteral("Ein angegebener Positionszeitraum (BG-26) hat Beginn oder Ende"),
               [](const ERechnung& r, Pruefsyntax, Texte& t) {
                   // One finding per noted empty line period, prefixed with the place the reader
                   // recorded.
                   for (const Lesebefund& l : r.lesebefunde)
                       if (l.art == Lesebefund::Art::Fehlt && l.feld == QStringLiteral("BG-26"))
                           t << l.ort + QStringLiteral(": Der Leistungszeitraum (BG-26) hat weder Beginn "
                                                       "(BT-134) noch Ende (BT-135).");
               });
    tab.fehler("BR-54", QStringLiteral("Jede Artikeleigenschaft (BG-32) hat Name und Wert"),
               [](const ERechnung& r, Pruefsyntax, Texte& t) {
                   // Each attribute lacking a name or a value gives its own finding, so a line
                   // with two bad attributes is reported twice.
                   for (std::size_t i = 0; i < r.positionen.size(); ++i)
                       for (const Eigenschaft& e : r.positionen[i].eigenschaften)
                           if (leer(e.name) || leer(e.wert))
                               t << positionsName(r.positionen[i], i) +
                                        QStringLiteral(": Eine Artikeleigenschaft hat keinen Namen (BT-160) "
                                                       "oder keinen Wert (BT-161).");
               });
    tab.fehler("BR-64", QStringLiteral("Die Artikelkennung (BT-157) hat ein Schema"),
               [](const ERechnung& r, Pruefsyntax, Texte& t) {
                   for (std::size_t i = 0; i < r.positionen.size(); ++i) {
                       const Kennung& k = r.positionen[i].standardKennung;
                       // A scheme without a value is not this rule's concern. Only an identifier
                       // with a value and a blank scheme is reported.
                       if (!leer(k.wert) && leer(k.schema))
                           t << positionsName(r.positionen[i], i) +
                                    QStringLiteral(": Die Artikelkennung %1 (BT-157) nennt kein Schema.")
                                        .arg(zitat(k.wert));
                   }
               });
    tab.fehler("BR-65", QStringLiteral("Die Artikelklassifizierung (BT-158) hat ein Schema"),
               [](const ERechnung& r, Pruefsyntax, Texte& t) {
                   // Every classification of every line is checked, one finding per identifier
                   // without a scheme.
                   for (std::size_t i = 0; i < r.positionen.size(); ++i)
                       for (const Kennung& k : r.positionen[i].klassifikationen)
                           if (!leer(k.wert) && leer(k.schema))
                               t << positionsName(r.positionen[i], i) +
                                        QStringLiteral(
                                            ": Die Artikelklassifizierung %1 (BT-158) nennt kein Schema.")
                                            .arg(zitat(k.wert));
               });
}

/// Allowances and charges on document and line level (BR-31 … BR-44).
void abUndZuschlagsregeln(Tabelle& tab) {
    // Holds the rule ids and business term labels of one kind of allowance or charge. At line
    // level, kategorie and btKategorie are null because lines' allowances carry no VAT category.
    struct Art {
        const char* betrag;
        const char* kategorie;
        const char* grund;
        bool zuschlag;
        const char* btBetrag;
        const char* btKategorie;
        const char* btGrund;
    };
    // First row: document allowances (BR-31 to BR-33). Second row: document charges (BR-36 to
    // BR-38).
    const Art arten[] = {{"BR-31", "BR-32", "BR-33", false, "BT-92", "BT-95", "BT-97/BT-98"},
                         {"BR-36", "BR-37", "BR-38", true, "BT-99", "BT-102", "BT-104/BT-105"}};
    // Registers three rules per row. The labels are copied into QStrings and captured by value,
    // because the rows are local to this function.
    for (const Art& a : arten) {
        const QString was = a.zuschlag ? QStringLiteral("Zuschlag") : QStringLiteral("Abschlag");
        const QString btBetrag = QString::fromLatin1(a.btBetrag);
        tab.fehler(a.betrag,
                   QStringLiteral("Jeder %1 auf Dokumentebene hat einen Betrag (%2)").arg(was, btBetrag),
                   [btBetrag](const ERechnung& r, Pruefsyntax, Texte& t) {
                       fehlendeZahl(r, btBetrag, QStringLiteral("Der Betrag"), t);
                   });
        const QString btKat = QString::fromLatin1(a.btKategorie);
        // z selects allowances (false) or charges (true) from the one shared list. azName numbers
        // each kind separately within that list.
        const bool z = a.zuschlag;
        tab.fehler(
            a.kategorie,
            QStringLiteral("Jeder %1 auf Dokumentebene hat eine Umsatzsteuerkategorie (%2)").arg(was, btKat),
            [btKat, z](const ERechnung& r, Pruefsyntax, Texte& t) {
                // Document-level entries of the other kind are skipped here; the other row's rule
                // reports them.
                for (std::size_t i = 0; i < r.abUndZuschlaege.size(); ++i)
                    if (r.abUndZuschlaege[i].zuschlag == z && leer(r.abUndZuschlaege[i].kategorie))
                        t << azName(r.abUndZuschlaege, i) +
                                 QStringLiteral(": Die Umsatzsteuerkategorie (%1) fehlt.").arg(btKat);
            });
        const QString btGrund = QString::fromLatin1(a.btGrund);
        tab.fehler(a.grund,
                   QStringLiteral("Jeder %1 auf Dokumentebene hat einen Grund oder Grundcode (%2)")
                       .arg(was, btGrund),
                   [btGrund, z](const ERechnung& r, Pruefsyntax, Texte& t) {
                       for (std::size_t i = 0; i < r.abUndZuschlaege.size(); ++i) {
                           const AbUndZuschlag& az = r.abUndZuschlaege[i];
                           // Either a reason text or a reason code is enough. Only entries with
                           // both blank are reported.
                           if (az.zuschlag == z && leer(az.grund) && leer(az.grundCode))
                               t << azName(r.abUndZuschlaege, i) +
                                        QStringLiteral(
                                            ": Weder ein Grund noch ein Grundcode (%1) ist angegeben.")
                                            .arg(btGrund);
                       }
                   });
    }
    // Line-level rows: allowances (BR-41, BR-42) and charges (BR-43, BR-44). The second loop never
    // reads the null category fields.
    const Art zeilenarten[] = {{"BR-41", nullptr, "BR-42", false, "BT-136", nullptr, "BT-139/BT-140"},
                               {"BR-43", nullptr, "BR-44", true, "BT-141", nullptr, "BT-144/BT-145"}};
    for (const Art& a : zeilenarten) {
        const QString was = a.zuschlag ? QStringLiteral("Zuschlag") : QStringLiteral("Abschlag");
        const QString btBetrag = QString::fromLatin1(a.btBetrag);
        tab.fehler(a.betrag,
                   QStringLiteral("Jeder %1 einer Position hat einen Betrag (%2)").arg(was, btBetrag),
                   [btBetrag](const ERechnung& r, Pruefsyntax, Texte& t) {
                       fehlendeZahl(r, btBetrag, QStringLiteral("Der Betrag"), t);
                   });
        const QString btGrund = QString::fromLatin1(a.btGrund);
        const bool z = a.zuschlag;
        tab.fehler(
            a.grund,
            QStringLiteral("Jeder %1 einer Position hat einen Grund oder Grundcode (%2)").arg(was, btGrund),
            [btGrund, z](const ERechnung& r, Pruefsyntax, Texte& t) {
                // Reports with both places, e.g. "Position 2, Zuschlag 1". The allowance or charge
                // number counts within that one line.
                for (std::size_t i = 0; i < r.positionen.size(); ++i) {
                    const std::vector<AbUndZuschlag>& l = r.positionen[i].abUndZuschlaege;
                    for (std::size_t j = 0; j < l.size(); ++j)
                        if (l[j].zuschlag == z && leer(l[j].grund) && leer(l[j].grundCode))
                            t << positionsName(r.positionen[i], i) + QStringLiteral(", ") + azName(l, j) +
                                     QStringLiteral(
                                         ": Weder ein Grund noch ein Grundcode (%1) ist angegeben.")
                                         .arg(btGrund);
                }
            });
    }
}

// Rules on the VAT breakdown, payment instructions, attachments, identifiers and the tax point:
// BR-45 to BR-63 and several BR-CO rules.
void steuerUndZahlungsregeln(Tabelle& tab) {
    tab.fehler("BR-45", QStringLiteral("Jede Steueraufschlüsselung hat eine Bemessungsgrundlage (BT-116)"),
               [](const ERechnung& r, Pruefsyntax, Texte& t) {
                   fehlendeZahl(r, QStringLiteral("BT-116"), QStringLiteral("Die Bemessungsgrundlage"), t);
               });
    tab.fehler("BR-46", QStringLiteral("Jede Steueraufschlüsselung hat einen Steuerbetrag (BT-117)"),
               [](const ERechnung& r, Pruefsyntax, Texte& t) {
                   fehlendeZahl(r, QStringLiteral("BT-117"), QStringLiteral("Der Steuerbetrag"), t);
               });
    tab.fehler("BR-47", QStringLiteral("Jede Steueraufschlüsselung hat eine Umsatzsteuerkategorie (BT-118)"),
               [](const ERechnung& r, Pruefsyntax, Texte& t) {
                   for (std::size_t i = 0; i < r.steuern.size(); ++i)
                       if (leer(r.steuern[i].kategorie))
                           t << QStringLiteral(
                                    "Die %1. Steueraufschlüsselung hat keine Umsatzsteuerkategorie (BT-118).")
                                    .arg(i + 1);
               });
    tab.fehler(
        "BR-48",
        QStringLiteral("Jede Steueraufschlüsselung außer „nicht steuerbar“ hat einen Steuersatz (BT-119)"),
        [](const ERechnung& r, Pruefsyntax, Texte& t) {
            // Category O (not subject to VAT) is the only one allowed without a rate here. The
            // XRechnung rule BR-DE-14 drops that exception.
            for (const Steueraufschluesselung& s : r.steuern)
                if (!s.satz && s.kategorie.trimmed() != QStringLiteral("O"))
                    t << QStringLiteral(
                             "Die Steueraufschlüsselung der Kategorie %1 hat keinen Steuersatz (BT-119).")
                             .arg(s.kategorie);
        });
    tab.fehler("BR-49", QStringLiteral("Zahlungsanweisungen (BG-16) nennen die Zahlungsart (BT-81)"),
               [](const ERechnung& r, Pruefsyntax, Texte& t) {
                   // A payment group noted as present but empty by the reader also needs its
                   // payment means code.
                   if (gruppeDa(r, !r.zahlung.leer(), "BG-16") && leer(r.zahlung.code))
                       t << QStringLiteral(
                           "Die Zahlungsanweisungen (BG-16) nennen keine Zahlungsart (BT-81).");
               });
    tab.fehler("BR-50", QStringLiteral("Jede Überweisungsangabe (BG-17) hat eine Kontokennung (BT-84)"),
               [](const ERechnung& r, Pruefsyntax, Texte& t) {
                   for (std::size_t i = 0; i < r.zahlung.konten.size(); ++i)
                       if (leer(r.zahlung.konten[i].iban))
                           t << QStringLiteral(
                                    "Die %1. Kontoverbindung hat keine IBAN oder Kontonummer (BT-84).")
                                    .arg(i + 1);
               });
    // A warning only: more than 10 characters after trimming counts as a full card number, and the
    // finding reports the length.
    tab.warnung("BR-51", QStringLiteral("Von der Kartennummer (BT-87) nur die letzten Stellen"),
                [](const ERechnung& r, Pruefsyntax, Texte& t) {
                    if (r.zahlung.kartennummer.trimmed().size() > 10)
                        t << QStringLiteral("Die Kartennummer (BT-87) sollte nicht vollständig, sondern nur "
                                            "mit ihren letzten 4 bis 6 "
                                            "Stellen angegeben sein (%1 Zeichen).")
                                 .arg(r.zahlung.kartennummer.trimmed().size());
                });
    // Codes 30 and 58 need at least one account with a non-blank BT-84. Other codes return early,
    // and codes are compared trimmed.
    tab.fehler("BR-61", QStringLiteral("Bei Überweisung (30, 58) eine Kontokennung (BT-84)"),
               [](const ERechnung& r, Pruefsyntax, Texte& t) {
                   const QString c = r.zahlung.code.trimmed();
                   if (c != QStringLiteral("30") && c != QStringLiteral("58")) return;
                   bool konto = false;
                   for (const Konto& k : r.zahlung.konten)
                       konto = konto || !leer(k.iban);
                   if (!konto)
                       t << QStringLiteral("Zur Zahlungsart %1 (%2) fehlt die IBAN oder Kontonummer (BT-84).")
                                .arg(c, zahlungsartName(c));
               });
    // The ordinal is used because the missing id cannot name the attachment.
    tab.fehler("BR-52", QStringLiteral("Jeder beigefügte Beleg (BG-24) hat eine Kennung (BT-122)"),
               [](const ERechnung& r, Pruefsyntax, Texte& t) {
                   for (std::size_t i = 0; i < r.anhaenge.size(); ++i)
                       if (leer(r.anhaenge[i].id))
                           t << QStringLiteral(
                                    "Der %1. rechnungsbegründende Beleg (BG-24) hat keine Kennung (BT-122).")
                                    .arg(i + 1);
               });
    tab.fehler("BR-53", QStringLiteral("Mit Steuerwährung (BT-6) die Steuer in dieser Währung (BT-111)"),
               [](const ERechnung& r, Pruefsyntax syntax, Texte& t) {
                   // In UBL a tax currency equal to the invoice's own has BT-110 as that amount; CII
                   // wants a tax currency other than the invoice's.
                   if (leer(r.steuerwaehrung)) return;
                   // The two cases depend on the syntax. In CII a tax currency equal to the
                   // invoice currency is an error. In UBL that case goes on to the else branch,
                   // which only checks different currencies, so it passes. Example: EUR/EUR in UBL
                   // gives no finding. EUR/USD without BT-111 gives a finding in either syntax.
                   if (r.steuerwaehrung.trimmed() == r.waehrung.trimmed() && syntax != Pruefsyntax::Ubl)
                       t << QStringLiteral(
                                "Die Steuerwährung %1 (BT-6) ist die Rechnungswährung; als Steuerwährung ist "
                                "nur eine andere Währung anzugeben.")
                                .arg(r.steuerwaehrung);
                   else if (r.steuerwaehrung.trimmed() != r.waehrung.trimmed() && !r.summen.steuerBuchung)
                       t << QStringLiteral("Die Steuerwährung %1 (BT-6) ist angegeben, der Steuerbetrag in "
                                           "dieser Währung (BT-111) fehlt.")
                                .arg(r.steuerwaehrung);
               });
    tab.fehler("BR-55", QStringLiteral("Jede Vorrechnung (BG-3) hat eine Nummer (BT-25)"),
               [](const ERechnung& r, Pruefsyntax, Texte& t) {
                   for (std::size_t i = 0; i < r.vorrechnungen.size(); ++i)
                       if (leer(r.vorrechnungen[i].nummer))
                           t << QStringLiteral("Der %1. Verweis auf eine vorausgegangene Rechnung (BG-3) hat "
                                               "keine Nummer (BT-25).")
                                    .arg(i + 1);
               });
    // Like the other address rules, this looks only inside a delivery address that is there.
    tab.fehler("BR-57", QStringLiteral("Eine Lieferanschrift (BG-15) hat einen Ländercode (BT-80)"),
               [](const ERechnung& r, Pruefsyntax, Texte& t) {
                   if (gruppeDa(r, !r.lieferung.anschrift.leer(), "BG-15") &&
                       leer(r.lieferung.anschrift.land))
                       t << QStringLiteral("In der Lieferanschrift (BG-15) fehlt der Ländercode (BT-80).");
               });
    tab.fehler("BR-62", QStringLiteral("Die elektronische Adresse des Verkäufers (BT-34) hat ein Schema"),
               [](const ERechnung& r, Pruefsyntax, Texte& t) {
                   const Kennung& k = r.verkaeufer.elektronischeAdresse;
                   // An address value without an EAS scheme is reported. A scheme without a value
                   // is left to BR-CL-25.
                   if (!leer(k.wert) && leer(k.schema))
                       t << QStringLiteral(
                                "Die elektronische Adresse des Verkäufers %1 (BT-34) nennt kein Schema.")
                                .arg(zitat(k.wert));
               });
    tab.fehler("BR-63", QStringLiteral("Die elektronische Adresse des Käufers (BT-49) hat ein Schema"),
               [](const ERechnung& r, Pruefsyntax, Texte& t) {
                   const Kennung& k = r.kaeufer.elektronischeAdresse;
                   if (!leer(k.wert) && leer(k.schema))
                       t << QStringLiteral(
                                "Die elektronische Adresse des Käufers %1 (BT-49) nennt kein Schema.")
                                .arg(zitat(k.wert));
               });
    tab.fehler("BR-CO-03", QStringLiteral("Steuerdatum (BT-7) und dessen Code (BT-8) nicht zugleich"),
               [](const ERechnung& r, Pruefsyntax, Texte& t) {
                   // The two terms exclude each other: a valid tax point date together with a
                   // non-blank date code gives a finding.
                   if (r.steuerdatum.isValid() && !leer(r.steuerdatumCode))
                       t << QStringLiteral("Das Datum der Steuerfälligkeit (BT-7) und dessen Code %1 (BT-8) "
                                           "schließen einander aus.")
                                .arg(zitat(r.steuerdatumCode));
               });
    tab.fehler("BR-CO-09", QStringLiteral("Jede USt-IdNr. beginnt mit einem Ländercode"),
               [](const ERechnung& r, Pruefsyntax, Texte& t) {
                   // Takes the first two characters of the trimmed VAT id as the country prefix.
                   // EL is accepted on its own terms as the VAT prefix that is not an ISO 3166
                   // code. Example: "DE123456789" passes and "123456789" fails. An empty id is
                   // skipped.
                   const auto pruefe = [&t](const QString& ustid, const QString& wessen, const QString& bt) {
                       const QString u = ustid.trimmed();
                       if (u.isEmpty()) return;
                       const QString land = u.left(2);
                       if (land != QStringLiteral("EL") && !codeliste::enthaelt(codeliste::Liste::Land, land))
                           t << QStringLiteral("Die USt-IdNr. %1 %2 (%3) beginnt nicht mit einem Ländercode.")
                                    .arg(wessen, zitat(u), bt);
                   };
                   pruefe(r.verkaeufer.ustid, QStringLiteral("des Verkäufers"), QStringLiteral("BT-31"));
                   pruefe(r.vertreter.ustid, QStringLiteral("des Steuervertreters"), QStringLiteral("BT-63"));
                   pruefe(r.kaeufer.ustid, QStringLiteral("des Käufers"), QStringLiteral("BT-48"));
               });
    // The arithmetic VAT rules return early without a breakdown, so this is the finding for that
    // case.
    tab.fehler("BR-CO-18", QStringLiteral("Mindestens eine Steueraufschlüsselung (BG-23)"),
               [](const ERechnung& r, Pruefsyntax, Texte& t) {
                   if (r.steuern.empty())
                       t << QStringLiteral("Die Rechnung hat keine Steueraufschlüsselung (BG-23).");
               });
    // The official validation artefacts no longer check BR-CO-25 (it rejected valid credit notes);
    // it is kept as a warning.
    tab.warnung(
        "BR-CO-25",
        QStringLiteral(
            "Bei positivem fälligem Betrag ein Fälligkeitsdatum (BT-9) oder Zahlungsbedingungen (BT-20)"),
        [](const ERechnung& r, Pruefsyntax, Texte& t) {
            // Credit note types (istGutschriftArt) are skipped, and so are due amounts of zero or
            // below. An unset BT-115 is not judged here.
            if (!istGutschriftArt(r.art) && r.summen.zahlbar && *r.summen.zahlbar > Geld() &&
                !r.faellig.isValid() && leer(r.zahlungsbedingungen))
                t << QStringLiteral("Der fällige Betrag ist %1, aber weder ein Fälligkeitsdatum (BT-9) noch "
                                    "Zahlungsbedingungen (BT-20) sind angegeben.")
                         .arg(b(r.summen.zahlbar));
        });
    tab.fehler("BR-CO-26",
               QStringLiteral("Der Verkäufer ist durch Kennung (BT-29), Registernummer (BT-30) oder "
                              "USt-IdNr. (BT-31) bestimmt"),
               [](const ERechnung& r, Pruefsyntax, Texte& t) {
                   // Any seller identifier with a non-blank value counts, whatever its scheme.
                   bool kennung = false;
                   for (const Kennung& k : r.verkaeufer.kennungen)
                       kennung = kennung || !leer(k.wert);
                   if (!kennung && leer(r.verkaeufer.registrierung.wert) && leer(r.verkaeufer.ustid))
                       t << QStringLiteral(
                           "Der Verkäufer hat weder eine Kennung (BT-29) noch eine Registernummer (BT-30) "
                           "noch eine USt-IdNr. (BT-31).");
               });
}

/// Every calculation: lines, allowances and charges, totals, VAT (BR-CO-10 … BR-CO-17).
void rechenregeln(Tabelle& tab) {
    // The arithmetic rules BR-CO-10 to BR-CO-17 and KX-01. Most skip when a total they need is
    // unset, since the presence rules report that.
    tab.fehler(
        "BR-CO-10", QStringLiteral("BT-106 = Summe der Positionsnettobeträge (BT-131)"),
        [](const ERechnung& r, Pruefsyntax, Texte& t) {
            // Returns when BT-106 is unset, which BR-12 already reports. The comparison with the
            // computed line sum is exact, with no rounding tolerance.
            if (!r.summen.positionen) return;
            const Geld soll = *summenBerechnen(r).positionen;
            if (*r.summen.positionen != soll)
                t << QStringLiteral(
                         "Die Summe der Positionsnettobeträge (BT-106) ist %1, die Positionen ergeben %2.")
                         .arg(b(r.summen.positionen), b(soll));
        });
    tab.fehler(
        "BR-CO-11", QStringLiteral("BT-107 = Summe der Abschläge auf Dokumentebene (BT-92)"),
        [](const ERechnung& r, Pruefsyntax, Texte& t) {
            const ERechnungsSummen s = summenBerechnen(r);
            // Two cases. First, BT-107 is stated but differs from the computed sum, where a
            // computed "none" counts as 0. Second, BT-107 is missing although allowances exist.
            // Example: allowances of 5.00 and 2.50 against a stated 7.00 give "ist 7,00, die
            // Abschläge ergeben 7,50".
            if (r.summen.abschlaege && *r.summen.abschlaege != s.abschlaege.value_or(Geld()))
                t << QStringLiteral("Die Summe der Abschläge (BT-107) ist %1, die Abschläge ergeben %2.")
                         .arg(b(r.summen.abschlaege), b(s.abschlaege.value_or(Geld())));
            else if (!r.summen.abschlaege && s.abschlaege)
                t << QStringLiteral("Die Summe der Abschläge (BT-107) fehlt; die Abschläge ergeben %1.")
                         .arg(b(s.abschlaege));
        });
    tab.fehler(
        "BR-CO-12", QStringLiteral("BT-108 = Summe der Zuschläge auf Dokumentebene (BT-99)"),
        [](const ERechnung& r, Pruefsyntax, Texte& t) {
            const ERechnungsSummen s = summenBerechnen(r);
            // Same two cases as BR-CO-11, for document-level charges and BT-108.
            if (r.summen.zuschlaege && *r.summen.zuschlaege != s.zuschlaege.value_or(Geld()))
                t << QStringLiteral("Die Summe der Zuschläge (BT-108) ist %1, die Zuschläge ergeben %2.")
                         .arg(b(r.summen.zuschlaege), b(s.zuschlaege.value_or(Geld())));
            else if (!r.summen.zuschlaege && s.zuschlaege)
                t << QStringLiteral("Die Summe der Zuschläge (BT-108) fehlt; die Zuschläge ergeben %1.")
                         .arg(b(s.zuschlaege));
        });
    tab.fehler(
        "BR-CO-13", QStringLiteral("BT-109 = BT-106 − BT-107 + BT-108"),
        [](const ERechnung& r, Pruefsyntax, Texte& t) {
            const ERechnungsSummen& s = r.summen;
            if (!s.ohneSteuer || !s.positionen) return;
            // Uses the stated totals, not recomputed ones, so errors already reported by BR-CO-10
            // to BR-CO-12 do not cascade. A missing BT-107 or BT-108 counts as 0. Example: 100.00
            // − 10.00 + 5.00 = 95.00.
            const Geld soll = *s.positionen - s.abschlaege.value_or(Geld()) + s.zuschlaege.value_or(Geld());
            if (*s.ohneSteuer != soll)
                t << QStringLiteral(
                         "Der Gesamtbetrag ohne Umsatzsteuer (BT-109) ist %1, aus Positionen, Abschlägen und "
                         "Zuschlägen ergeben sich %2.")
                         .arg(b(s.ohneSteuer), b(soll));
        });
    tab.fehler("BR-CO-14", QStringLiteral("BT-110 = Summe der Steuerbeträge der Aufschlüsselung (BT-117)"),
               [](const ERechnung& r, Pruefsyntax, Texte& t) {
                   // Skipped without a breakdown, which BR-CO-18 reports, or without a stated
                   // BT-110, which has no presence rule here.
                   if (!r.summen.steuer || r.steuern.empty()) return;
                   const Geld soll = *summenBerechnen(r).steuer;
                   if (*r.summen.steuer != soll)
                       t << QStringLiteral("Die Umsatzsteuer der Rechnung (BT-110) ist %1, die "
                                           "Steueraufschlüsselung ergibt %2.")
                                .arg(b(r.summen.steuer), b(soll));
               });
    tab.fehler(
        "BR-CO-15", QStringLiteral("BT-112 = BT-109 + BT-110"),
        [](const ERechnung& r, Pruefsyntax, Texte& t) {
            const ERechnungsSummen& s = r.summen;
            if (!s.mitSteuer || !s.ohneSteuer) return;
            // A missing total VAT amount counts as 0, so BT-112 must then equal BT-109.
            const Geld soll = *s.ohneSteuer + s.steuer.value_or(Geld());
            if (*s.mitSteuer != soll)
                t << QStringLiteral(
                         "Der Gesamtbetrag mit Umsatzsteuer (BT-112) ist %1, BT-109 + BT-110 ergeben %2.")
                         .arg(b(s.mitSteuer), b(soll));
        });
    tab.fehler("BR-CO-16", QStringLiteral("BT-115 = BT-112 − BT-113 + BT-114"),
               [](const ERechnung& r, Pruefsyntax, Texte& t) {
                   const ERechnungsSummen& s = r.summen;
                   if (!s.zahlbar || !s.mitSteuer) return;
                   // Missing paid and rounding amounts count as 0. Example: 119.00 − 19.00 + 0.01
                   // = 100.01 must be BT-115.
                   const Geld soll =
                       *s.mitSteuer - s.vorausbezahlt.value_or(Geld()) + s.rundung.value_or(Geld());
                   if (*s.zahlbar != soll)
                       t << QStringLiteral(
                                "Der fällige Betrag (BT-115) ist %1, BT-112 − BT-113 + BT-114 ergeben %2.")
                                .arg(b(s.zahlbar), b(soll));
               });
    tab.fehler("BR-CO-17", QStringLiteral("BT-117 = BT-116 × BT-119 ÷ 100, gerundet (Abweichung unter 1,00)"),
               [](const ERechnung& r, Pruefsyntax syntax, Texte& t) {
                   for (const Steueraufschluesselung& s : r.steuern) {
                       // A rate that rounds to 0 (or none) wants a tax that rounds to 0. CII allows a
                       // difference of exactly 1.00, UBL less.
                       const Geld satz = s.satz.value_or(Geld());
                       // Computed on absolute values, so a credit note's negative base and tax
                       // compare by magnitude. Example: base −100.00 at 19 gives 19.00, which a
                       // tax of −19.00 meets.
                       const Geld soll = steuerBetrag(betragOhneVorzeichen(s.basis), satz);
                       const Geld abstand = betragOhneVorzeichen(betragOhneVorzeichen(s.steuer) - soll);
                       // Example at 19 with base 100.00, where the expected tax is 19.00. A stated
                       // 19.99 differs by 0.99 and passes in both syntaxes. A stated 20.00 differs
                       // by 1.00 and passes only in CII. For a rate rounding to 0, the tax must
                       // itself round to 0.
                       const bool ok = satz.gerundet(0).istNull()
                                           ? s.steuer.gerundet(0).istNull()
                                           : (syntax == Pruefsyntax::Cii ? abstand <= Geld::ausGanz(1)
                                                                         : abstand < Geld::ausGanz(1));
                       if (!ok)
                           t << QStringLiteral(
                                    "Die Steuer zu %1 (BT-117) ist %2; %1 von %3 (BT-116) sind %4.")
                                    .arg(prozent(s.satz), b(s.steuer), b(s.basis), b(soll));
                   }
               });
    tab.warnung(
        "KX-01", QStringLiteral("Nettobetrag der Position = Menge × Preis ÷ Basismenge ± Ab- und Zuschläge"),
        [](const ERechnung& r, Pruefsyntax, Texte& t) {
            for (std::size_t i = 0; i < r.positionen.size(); ++i) {
                const Position& p = r.positionen[i];
                // A line whose quantity or price the reader noted as missing is skipped, because
                // its model zero would produce a meaningless expected amount. BR-22 and BR-26
                // report those lines instead.
                if (vermerkt(r, Lesebefund::Art::Fehlt, QStringLiteral("BT-129"), positionsName(p, i)) ||
                    vermerkt(r, Lesebefund::Art::Fehlt, QStringLiteral("BT-146"), positionsName(p, i)))
                    continue;
                const Geld soll = zeilenbetrag(p);
                // An invalid computed amount is skipped. Otherwise the net amount must match
                // exactly, with no tolerance. The message adds the base quantity only when one is
                // given.
                if (soll.gueltig() && soll != p.betrag)
                    t << positionsName(p, i) +
                             QStringLiteral(
                                 ": Der Nettobetrag (BT-131) ist %1, Menge %2 × Preis %3%4 ergibt %5.")
                                 .arg(b(p.betrag), p.menge.text(0), p.preis.text(2),
                                      p.basismenge ? QStringLiteral(" ÷ Basismenge ") + p.basismenge->text(0)
                                                   : QString(),
                                      b(soll));
            }
        });
}

/// The rules of one VAT category (BR-S-…, BR-Z-…, …).
struct Kategorie {
    // The rule id prefix; rules are numbered -01 to -10 after it.
    const char* praefix; ///< "BR-S"
    const char* code;    ///< "S"
    // The German display name, used in every description and message of the category.
    QString name;        ///< "Umsatzsteuerpflichtig"
    // The rate rule for lines, allowances and charges: Positiv means greater than 0, Null means
    // exactly 0, and Keiner means no rate at all.
    enum class Satz { Positiv, Null, Keiner } satz;
    // Which tax identifiers the invoice needs when the category is used on a line, allowance or
    // charge. kennungPasst and kennungText each have one case per value.
    enum class Kennung { Verkaeufer, VerkaeuferUndKaeufer, NurUstid, UstidUndKaeuferUstid, Keine } kennung;
    bool genauEine;     ///< exactly one breakdown of the category (all but S)
    bool steuer;        ///< its tax is taxable × rate (S); 0 for all others
    bool grundVerboten; ///< no exemption reason (S, Z); else one is required
    bool toleranz;      ///< summed per rate, and in UBL the taxable amount may differ by less than 1.00 (S)
};

// Zero-pads the number to two digits: prefix "BR-AE" and 8 give "BR-AE-08", and 10 gives
// "BR-AE-10". The first arg fills %1, and the second then fills the remaining %2.
QString id(const Kategorie& k, int n) {
    return QStringLiteral("%1-%2").arg(QLatin1String(k.praefix)).arg(n, 2, 10, QLatin1Char('0'));
}

// Tabelle takes a Latin-1 const char*. The returned array is a temporary that lives through the
// fehler call, and dazu copies it before returning.
QByteArray idBytes(const Kategorie& k, int n) {
    return id(k, n).toLatin1();
}

bool kennungPasst(const Kategorie& k, const ERechnung& r) {
    const bool kaeuferUstid = !leer(r.kaeufer.ustid);
    switch (k.kennung) {
    case Kategorie::Kennung::Verkaeufer:
        return verkaeuferSteuerkennung(r);
    case Kategorie::Kennung::VerkaeuferUndKaeufer:
        // The buyer side accepts a VAT id or a legal registration identifier. Example: a seller
        // with a tax number and a buyer with only a registration number passes for AE.
        return verkaeuferSteuerkennung(r) && (kaeuferUstid || !leer(r.kaeufer.registrierung.wert));
    case Kategorie::Kennung::NurUstid:
        return verkaeuferUstid(r);
    case Kategorie::Kennung::UstidUndKaeuferUstid:
        return verkaeuferUstid(r) && kaeuferUstid;
    case Kategorie::Kennung::Keine:
        // Category O forbids VAT ids on both sides, but a seller tax number (BT-32) is allowed.
        return !verkaeuferUstid(r) && !kaeuferUstid;
    }
    // Only reached for a value outside the listed enumerators.
    return true;
}

// Completes the sentence "Mit einer Position der Kategorie … " and must describe what kennungPasst
// checks for the same value.
QString kennungText(const Kategorie& k) {
    switch (k.kennung) {
    case Kategorie::Kennung::Verkaeufer:
        return QStringLiteral(
            "braucht die Rechnung die USt-IdNr. (BT-31) oder Steuernummer (BT-32) des Verkäufers "
            "oder die USt-IdNr. seines Steuervertreters (BT-63)");
    case Kategorie::Kennung::VerkaeuferUndKaeufer:
        return QStringLiteral(
            "braucht die Rechnung die USt-IdNr. (BT-31) oder Steuernummer (BT-32) des Verkäufers "
            "(oder seines Steuervertreters, BT-63) und die USt-IdNr. (BT-48) oder Registernummer "
            "(BT-47) des Käufers");
    case Kategorie::Kennung::NurUstid:
        return QStringLiteral("braucht die Rechnung die USt-IdNr. des Verkäufers (BT-31) oder seines "
                              "Steuervertreters (BT-63)");
    case Kategorie::Kennung::UstidUndKaeuferUstid:
        return QStringLiteral("braucht die Rechnung die USt-IdNr. des Verkäufers (BT-31, oder seines "
                              "Steuervertreters, BT-63) und die des Käufers (BT-48)");
    case Kategorie::Kennung::Keine:
        return QStringLiteral("darf die Rechnung weder die USt-IdNr. des Verkäufers (BT-31) oder seines "
                              "Steuervertreters (BT-63) noch die des Käufers (BT-48) nennen");
    }
    return {};
}

/// The rate rule of lines (n = 5), allowances (6) and charges (7).
bool satzPasst(const Kategorie& k, const std::optional<Geld>& satz) {
    // Example: S with 19 passes and S without a rate fails. Z with 0.00 passes and Z with 7 fails.
    // O passes only when no rate is set.
    switch (k.satz) {
    case Kategorie::Satz::Positiv:
        return satz && *satz > Geld();
    case Kategorie::Satz::Null:
        return satz && satz->istNull();
    case Kategorie::Satz::Keiner:
        return !satz;
    }
    return true;
}

// The tail of "muss er …" in both the descriptions and the messages of rules -05 to -07.
QString satzSoll(const Kategorie& k) {
    switch (k.satz) {
    case Kategorie::Satz::Positiv:
        return QStringLiteral("größer als 0 sein");
    case Kategorie::Satz::Null:
        return QStringLiteral("0 sein");
    case Kategorie::Satz::Keiner:
        return QStringLiteral("fehlen");
    }
    return {};
}

// Registers ten rules for one category, in order: -01 use versus breakdown, -02 to -04
// identifiers, -05 to -07 rates, -08 taxable amount, -09 tax, -10 exemption reason. Category, code
// and display text are captured by value into each callback.
void kategorieregeln(Tabelle& tab, const Kategorie& k) {
    const QString code = QString::fromLatin1(k.code);
    const QString kat = QStringLiteral("%1 (%2)").arg(code, k.name);
    tab.fehler(
        idBytes(k, 1).constData(),
        k.genauEine
            ? QStringLiteral("Kategorie %1 verwendet: genau eine Steueraufschlüsselung dazu").arg(kat)
            : QStringLiteral("Kategorie %1 verwendet: mindestens eine Steueraufschlüsselung dazu").arg(kat),
        [k, code, kat](const ERechnung& r, Pruefsyntax, Texte& t) {
            const bool benutzt = mitKategorie(code, r);
            const int n = gruppenMit(code, r);
            // Only the first matching case is reported. A category that is used but has no
            // breakdown wins over any count. For an exactly-one category, two breakdowns are
            // reported as a count even when nothing uses the category.
            if (benutzt && n == 0)
                t << QStringLiteral("Positionen, Abschläge oder Zuschläge der Kategorie %1 sind in keiner "
                                    "Steueraufschlüsselung (BG-23) aufgeführt.")
                         .arg(kat);
            else if (k.genauEine && n > 1)
                t << QStringLiteral(
                         "Die Kategorie %1 hat %2 Steueraufschlüsselungen; erlaubt ist genau eine.")
                         .arg(kat)
                         .arg(n);
            else if (!benutzt && n > 0)
                t << QStringLiteral(
                         "Die Steueraufschlüsselung nennt die Kategorie %1, aber keine Position, kein "
                         "Abschlag und kein Zuschlag gehört dazu.")
                         .arg(kat);
        });
    // Indexed by n − 2: -02 lines, -03 allowances, -04 charges.
    const QString wo[] = {QStringLiteral("einer Position"), QStringLiteral("einem Abschlag"),
                          QStringLiteral("einem Zuschlag")};
    for (int n = 2; n <= 4; ++n) {
        const QString ort = wo[n - 2];
        tab.fehler(idBytes(k, n).constData(),
                   QStringLiteral("Kategorie %1 an %2: Steuerkennungen").arg(kat, ort),
                   [k, code, kat, n, ort](const ERechnung& r, Pruefsyntax, Texte& t) {
                       bool benutzt = false;
                       if (n == 2) {
                           for (const Position& p : r.positionen)
                               benutzt = benutzt || p.kategorie.trimmed() == code;
                       } else {
                           for (const AbUndZuschlag& a : r.abUndZuschlaege)
                               benutzt = benutzt || (a.kategorie.trimmed() == code && a.zuschlag == (n == 4));
                       }
                       // One finding per rule at most, however many entries of the category there
                       // are, since only "used anywhere" is checked.
                       if (benutzt && !kennungPasst(k, r))
                           t << QStringLiteral("Mit %1 der Kategorie %2 %3.").arg(ort, kat, kennungText(k));
                   });
    }
    for (int n = 5; n <= 7; ++n) {
        tab.fehler(
            idBytes(k, n).constData(),
            QStringLiteral("Kategorie %1: Steuersatz %2 muss %3")
                .arg(kat,
                     n == 5   ? QStringLiteral("der Position")
                     : n == 6 ? QStringLiteral("des Abschlags")
                              : QStringLiteral("des Zuschlags"),
                     satzSoll(k)),
            [k, code, kat, n](const ERechnung& r, Pruefsyntax, Texte& t) {
                // -05 covers lines and returns, so it does not fall through to the allowance loop
                // that -06 and -07 share.
                if (n == 5) {
                    for (std::size_t i = 0; i < r.positionen.size(); ++i) {
                        const Position& p = r.positionen[i];
                        if (p.kategorie.trimmed() == code && !satzPasst(k, p.satz))
                            t << positionsName(p, i) +
                                     QStringLiteral(
                                         ": Der Steuersatz (BT-152) ist %1; in der Kategorie %2 muss er %3.")
                                         .arg(prozent(p.satz), kat, satzSoll(k));
                    }
                    return;
                }
                for (std::size_t i = 0; i < r.abUndZuschlaege.size(); ++i) {
                    const AbUndZuschlag& a = r.abUndZuschlaege[i];
                    // n == 7 selects charges (rate BT-103) and n == 6 selects allowances (rate
                    // BT-96). Each offending entry gives its own finding.
                    if (a.zuschlag == (n == 7) && a.kategorie.trimmed() == code && !satzPasst(k, a.satz))
                        t << azName(r.abUndZuschlaege, i) +
                                 QStringLiteral(
                                     ": Der Steuersatz (%1) ist %2; in der Kategorie %3 muss er %4.")
                                     .arg(n == 6 ? QStringLiteral("BT-96") : QStringLiteral("BT-103"),
                                          prozent(a.satz), kat, satzSoll(k));
                }
            });
    }
    tab.fehler(
        idBytes(k, 8).constData(),
        QStringLiteral("Kategorie %1: Bemessungsgrundlage (BT-116) = Positionen + Zuschläge − Abschläge")
            .arg(kat),
        [k, code, kat](const ERechnung& r, Pruefsyntax syntax, Texte& t) {
            // Checks every breakdown of this category. For categories without toleranz, all rates
            // are summed, since they need exactly one breakdown anyway.
            for (const Steueraufschluesselung& s : r.steuern) {
                if (s.kategorie.trimmed() != code) continue;
                // S is summed per rate; UBL allows it to differ by less than 1.00.
                const Geld soll = summeKategorie(r, code, k.toleranz ? &s.satz : nullptr);
                const bool ok =
                    k.toleranz && syntax == Pruefsyntax::Ubl ? knapp(s.basis, soll) : s.basis == soll;
                if (!ok)
                    t << QStringLiteral(
                             "Die Bemessungsgrundlage der Kategorie %1%2 (BT-116) ist %3, die Positionen, "
                             "Abschläge und Zuschläge dazu ergeben %4.")
                             .arg(kat, k.toleranz ? QStringLiteral(" zu ") + prozent(s.satz) : QString(),
                                  b(s.basis), b(soll));
            }
        });
    tab.fehler(
        idBytes(k, 9).constData(),
        k.steuer ? QStringLiteral(
                       "Kategorie %1: Steuer (BT-117) = Bemessungsgrundlage × Satz (Abweichung unter 1,00)")
                       .arg(kat)
                 : QStringLiteral("Kategorie %1: Steuer (BT-117) ist 0").arg(kat),
        [k, code, kat](const ERechnung& r, Pruefsyntax, Texte& t) {
            for (const Steueraufschluesselung& s : r.steuern) {
                if (s.kategorie.trimmed() != code) continue;
                // Categories other than S must show a tax of exactly 0. Any other value is
                // reported whatever the base.
                if (!k.steuer) {
                    if (!s.steuer.istNull())
                        t << QStringLiteral("Die Steuer der Kategorie %1 (BT-117) ist %2; sie muss 0 sein.")
                                 .arg(kat, b(s.steuer));
                    continue;
                }
                // A breakdown of S without a rate is skipped here, since the rate rules report it.
                // With a rate, both syntaxes allow a difference under 1.00 via knapp.
                if (!s.satz) continue;
                const Geld soll = steuerBetrag(betragOhneVorzeichen(s.basis), *s.satz);
                if (!knapp(betragOhneVorzeichen(s.steuer), soll))
                    t << QStringLiteral("Die Steuer zu %1 (BT-117) ist %2; %1 von %3 (BT-116) sind %4.")
                             .arg(prozent(s.satz), b(s.steuer), b(s.basis), b(soll));
            }
        });
    tab.fehler(
        idBytes(k, 10).constData(),
        k.grundVerboten
            ? QStringLiteral("Kategorie %1: kein Befreiungsgrund (BT-120, BT-121)").arg(kat)
            : QStringLiteral("Kategorie %1: Befreiungsgrund (BT-120) oder dessen Code (BT-121)").arg(kat),
        [k, code, kat](const ERechnung& r, Pruefsyntax, Texte& t) {
            for (const Steueraufschluesselung& s : r.steuern) {
                if (s.kategorie.trimmed() != code) continue;
                // Either the text or the code counts as giving a reason.
                const bool grund = !leer(s.befreiungsgrund) || !leer(s.befreiungsCode);
                if (k.grundVerboten && grund)
                    t << QStringLiteral(
                             "Die Steueraufschlüsselung der Kategorie %1 nennt einen Befreiungsgrund "
                             "(%2); in dieser Kategorie ist keiner erlaubt.")
                             .arg(kat, leerName(s.befreiungsgrund.isEmpty() ? s.befreiungsCode
                                                                            : s.befreiungsgrund));
                else if (!k.grundVerboten && !grund)
                    t << QStringLiteral(
                             "Die Steueraufschlüsselung der Kategorie %1 nennt keinen Befreiungsgrund "
                             "(BT-120) und keinen Code dafür (BT-121).")
                             .arg(kat);
            }
        });
}

// Registers the category rules for S, Z, E, AE, K (intra-community supply, rule prefix BR-IC), G
// and O. It then adds the K-specific delivery rules and the O exclusivity rules.
void steuerkategorien(Tabelle& tab) {
    using S = Kategorie::Satz;
    using K = Kategorie::Kennung;
    // Columns after the names: rate rule, identifier rule, exactly one breakdown, tax computed,
    // reason forbidden, toleranz. Only S computes tax and sums per rate. Only S and Z forbid an
    // exemption reason.
    const Kategorie kategorien[] = {
        {"BR-S", "S", steuerkategorieName(QStringLiteral("S")), S::Positiv, K::Verkaeufer, false, true, true,
         true},
        {"BR-Z", "Z", steuerkategorieName(QStringLiteral("Z")), S::Null, K::Verkaeufer, true, false, true,
         false},
        {"BR-E", "E", steuerkategorieName(QStringLiteral("E")), S::Null, K::Verkaeufer, true, false, false,
         false},
        {"BR-AE", "AE", steuerkategorieName(QStringLiteral("AE")), S::Null, K::VerkaeuferUndKaeufer, true,
         false, false, false},
        {"BR-IC", "K", steuerkategorieName(QStringLiteral("K")), S::Null, K::UstidUndKaeuferUstid, true,
         false, false, false},
        {"BR-G", "G", steuerkategorieName(QStringLiteral("G")), S::Null, K::NurUstid, true, false, false,
         false},
        {"BR-O", "O", steuerkategorieName(QStringLiteral("O")), S::Keiner, K::Keine, true, false, false,
         false},
    };
    for (const Kategorie& k : kategorien)
        kategorieregeln(tab, k);

    tab.fehler(
        "BR-IC-11",
        QStringLiteral(
            "Innergemeinschaftliche Lieferung: Lieferdatum (BT-72) oder Abrechnungszeitraum (BG-14)"),
        [](const ERechnung& r, Pruefsyntax, Texte& t) {
            // Triggered by a K breakdown, not by K lines. Either a delivery date or a period with
            // at least one date satisfies it.
            if (gruppenMit(QStringLiteral("K"), r) > 0 && !r.lieferung.datum.isValid() && r.zeitraum.leer())
                t << QStringLiteral(
                    "Zu einer innergemeinschaftlichen Lieferung fehlen das Lieferdatum (BT-72) und der "
                    "Abrechnungszeitraum (BG-14).");
        });
    tab.fehler(
        "BR-IC-12", QStringLiteral("Innergemeinschaftliche Lieferung: Land der Lieferanschrift (BT-80)"),
        [](const ERechnung& r, Pruefsyntax, Texte& t) {
            // Only the delivery country is checked, whether or not the rest of the delivery
            // address is there.
            if (gruppenMit(QStringLiteral("K"), r) > 0 && leer(r.lieferung.anschrift.land))
                t << QStringLiteral(
                    "Zu einer innergemeinschaftlichen Lieferung fehlt das Land der Lieferanschrift (BT-80).");
        });
    // Bundles id, description and selector: 0 breakdowns, 1 lines, 2 allowances, 3 charges.
    const auto nurO = [](const char* id, const QString& beschreibung, int was) {
        return std::tuple{id, beschreibung, was};
    };
    for (const auto& [rid, beschreibung, was] :
         {nurO("BR-O-11", QStringLiteral("„Nicht steuerbar“: keine andere Steueraufschlüsselung"), 0),
          nurO("BR-O-12", QStringLiteral("„Nicht steuerbar“: keine Position anderer Kategorie"), 1),
          nurO("BR-O-13", QStringLiteral("„Nicht steuerbar“: kein Abschlag anderer Kategorie"), 2),
          nurO("BR-O-14", QStringLiteral("„Nicht steuerbar“: kein Zuschlag anderer Kategorie"), 3)}) {
        const int w = was;
        tab.fehler(rid, beschreibung, [w](const ERechnung& r, Pruefsyntax, Texte& t) {
            // The O rules apply only when the invoice has an O breakdown. Every entry of another
            // category is then counted. Example: an O breakdown next to an S breakdown gives
            // BR-O-11 with "1 Steueraufschlüsselungen".
            if (gruppenMit(QStringLiteral("O"), r) == 0) return;
            const QString O = QStringLiteral("O");
            int n = 0;
            if (w == 0) {
                for (const Steueraufschluesselung& s : r.steuern)
                    n += s.kategorie.trimmed() != O;
            } else if (w == 1) {
                for (const Position& p : r.positionen)
                    n += p.kategorie.trimmed() != O;
            } else {
                for (const AbUndZuschlag& a : r.abUndZuschlaege)
                    n += a.zuschlag == (w == 3) && a.kategorie.trimmed() != O;
            }
            const QString dinge[] = {QStringLiteral("Steueraufschlüsselungen"), QStringLiteral("Positionen"),
                                     QStringLiteral("Abschläge"), QStringLiteral("Zuschläge")};
            if (n > 0)
                t << QStringLiteral("Die Rechnung ist „nicht steuerbar“ (Kategorie O), hat aber %1 %2 einer "
                                    "anderen Kategorie.")
                         .arg(n)
                         .arg(dinge[w]);
        });
    }
}

/// BR-DEC: amounts with at most two decimals, as the reader found them.
void dezimalregeln(Tabelle& tab) {
    // Maps each rule to the amount term it guards. Quantities and prices are not in the table.
    const std::pair<const char*, const char*> regeln[] = {
        {"BR-DEC-01", "BT-92"},  {"BR-DEC-02", "BT-93"},  {"BR-DEC-05", "BT-99"},  {"BR-DEC-06", "BT-100"},
        {"BR-DEC-09", "BT-106"}, {"BR-DEC-10", "BT-107"}, {"BR-DEC-11", "BT-108"}, {"BR-DEC-12", "BT-109"},
        {"BR-DEC-13", "BT-110"}, {"BR-DEC-14", "BT-112"}, {"BR-DEC-15", "BT-111"}, {"BR-DEC-16", "BT-113"},
        {"BR-DEC-17", "BT-114"}, {"BR-DEC-18", "BT-115"}, {"BR-DEC-19", "BT-116"}, {"BR-DEC-20", "BT-117"},
        {"BR-DEC-23", "BT-131"}, {"BR-DEC-24", "BT-136"}, {"BR-DEC-25", "BT-137"}, {"BR-DEC-27", "BT-141"},
        {"BR-DEC-28", "BT-142"}};
    // A Geld cannot show how many decimals the file used, so each rule reports the reader's
    // ZuVieleStellen notes for its term. Example: "12.345" in BT-131 at "Position 2" gives one
    // finding there.
    for (const auto& [rid, bt] : regeln) {
        const QString feld = QString::fromLatin1(bt);
        tab.fehler(rid, QStringLiteral("%1 mit höchstens zwei Nachkommastellen").arg(feld),
                   [feld](const ERechnung& r, Pruefsyntax, Texte& t) {
                       for (const Lesebefund& l : r.lesebefunde)
                           if (l.art == Lesebefund::Art::ZuVieleStellen && l.feld == feld)
                               t << (l.ort.isEmpty() ? QString() : l.ort + QStringLiteral(": ")) +
                                        QStringLiteral(
                                            "Der Betrag %1 (%2) hat mehr als zwei Nachkommastellen.")
                                            .arg(zitat(l.text), feld);
                   });
    }
    // One rule for every unreadable number or date and every doubly given total. For Doppelt
    // notes, ort and text hold the two values, so both are quoted and ort is not used as a place.
    tab.fehler(
        "KX-02", QStringLiteral("Zahlen und Datumsangaben sind lesbar, Summen stehen nur einmal da"),
        [](const ERechnung& r, Pruefsyntax, Texte& t) {
            for (const Lesebefund& l : r.lesebefunde) {
                const QString wo = l.ort.isEmpty() ? QString() : l.ort + QStringLiteral(": ");
                if (l.art == Lesebefund::Art::KeineZahl)
                    t << wo + QStringLiteral("%1 (%2) ist keine Zahl.").arg(zitat(l.text), l.feld);
                else if (l.art == Lesebefund::Art::KeinDatum)
                    t << wo + QStringLiteral("%1 (%2) ist kein gültiges Datum.").arg(zitat(l.text), l.feld);
                else if (l.art == Lesebefund::Art::Doppelt)
                    t << QStringLiteral(
                             "%1 steht zweimal mit verschiedenen Beträgen in der Rechnung (%2 und %3).")
                             .arg(l.feld, zitat(l.ort), zitat(l.text));
            }
        });
}

/// BR-CL: the code lists.
void codelisten(Tabelle& tab) {
    using L = codeliste::Liste;
    // A code to check and where it sits. An empty place gives a message without a prefix.
    struct Feld {
        QString ort;
        QString code;
    };
    using Felder = std::function<std::vector<Feld>(const ERechnung&)>;
    // Builds one code-list rule from a function that collects the codes. Blank codes are skipped,
    // since presence is left to other rules. Each code outside the list gives a finding with its
    // trimmed value quoted.
    const auto regel = [&tab](const char* rid, L liste, const QString& was, const QString& bt,
                              const QString& listenname, Felder felder) {
        tab.fehler(rid, QStringLiteral("%1 (%2) aus %3").arg(was, bt, listenname),
                   [liste, was, bt, listenname, felder](const ERechnung& r, Pruefsyntax, Texte& t) {
                       for (const Feld& f : felder(r))
                           if (!leer(f.code) && !codeliste::enthaelt(liste, f.code))
                               t << (f.ort.isEmpty() ? QString() : f.ort + QStringLiteral(": ")) +
                                        QStringLiteral("%1 %2 (%3) steht nicht in der Codeliste %4.")
                                            .arg(was, zitat(f.code.trimmed()), bt, listenname);
                   });
    };
    regel("BR-CL-01", L::Rechnungsart, QStringLiteral("Die Rechnungsart"), QStringLiteral("BT-3"),
          QStringLiteral("UNTDID 1001"), [](const ERechnung& r) {
              return std::vector<Feld>{{{}, r.art}};
          });
    regel("BR-CL-04", L::Waehrung, QStringLiteral("Die Währung"), QStringLiteral("BT-5"),
          QStringLiteral("ISO 4217"), [](const ERechnung& r) {
              return std::vector<Feld>{{{}, r.waehrung}};
          });
    regel("BR-CL-05", L::Waehrung, QStringLiteral("Die Steuerwährung"), QStringLiteral("BT-6"),
          QStringLiteral("ISO 4217"), [](const ERechnung& r) {
              return std::vector<Feld>{{{}, r.steuerwaehrung}};
          });
    regel("BR-CL-06", L::Steuerdatum, QStringLiteral("Der Code des Steuerdatums"), QStringLiteral("BT-8"),
          QStringLiteral("UNTDID 2005"), [](const ERechnung& r) {
              return std::vector<Feld>{{{}, r.steuerdatumCode}};
          });
    regel("BR-CL-07", L::Objektschema, QStringLiteral("Das Schema der Objektkennung"),
          QStringLiteral("BT-18, BT-128"), QStringLiteral("UNTDID 1153"), [](const ERechnung& r) {
              // Checks the document's object scheme and each line's, with lines named as their
              // place.
              std::vector<Feld> f{{{}, r.objekt.schema}};
              for (std::size_t i = 0; i < r.positionen.size(); ++i)
                  f.push_back({positionsName(r.positionen[i], i), r.positionen[i].objekt.schema});
              return f;
          });
    regel("BR-CL-08", L::Bemerkungsthema, QStringLiteral("Das Thema der Bemerkung"), QStringLiteral("BT-21"),
          QStringLiteral("UNTDID 4451"), [](const ERechnung& r) {
              std::vector<Feld> f;
              for (const Bemerkung& b : r.bemerkungen)
                  f.push_back({{}, b.thema});
              return f;
          });
    regel("BR-CL-10", L::Kennungsschema, QStringLiteral("Das Schema der Kennung"),
          QStringLiteral("BT-29, BT-46, BT-60"), QStringLiteral("ISO 6523 ICD"), [](const ERechnung& r) {
              std::vector<Feld> f;
              for (const Kennung& k : r.verkaeufer.kennungen)
                  f.push_back({QStringLiteral("Verkäufer"), k.schema});
              for (const Kennung& k : r.kaeufer.kennungen)
                  f.push_back({QStringLiteral("Käufer"), k.schema});
              // The payee's scheme is always collected. An absent payee has a blank scheme, which
              // the rule skips.
              f.push_back({QStringLiteral("Zahlungsempfänger"), r.empfaenger.kennung.schema});
              return f;
          });
    regel("BR-CL-11", L::Kennungsschema, QStringLiteral("Das Schema der Registernummer"),
          QStringLiteral("BT-30, BT-47, BT-61"), QStringLiteral("ISO 6523 ICD"), [](const ERechnung& r) {
              return std::vector<Feld>{
                  {QStringLiteral("Verkäufer"), r.verkaeufer.registrierung.schema},
                  {QStringLiteral("Käufer"), r.kaeufer.registrierung.schema},
                  {QStringLiteral("Zahlungsempfänger"), r.empfaenger.registrierung.schema}};
          });
    regel("BR-CL-13", L::Klassifikation, QStringLiteral("Das Schema der Artikelklassifizierung"),
          QStringLiteral("BT-158"), QStringLiteral("UNTDID 7143"), [](const ERechnung& r) {
              std::vector<Feld> f;
              for (std::size_t i = 0; i < r.positionen.size(); ++i)
                  for (const Kennung& k : r.positionen[i].klassifikationen)
                      f.push_back({positionsName(r.positionen[i], i), k.schema});
              return f;
          });
    regel("BR-CL-14", L::Land, QStringLiteral("Der Ländercode"), QStringLiteral("BT-40, BT-55, BT-69, BT-80"),
          QStringLiteral("ISO 3166-1"), [](const ERechnung& r) {
              return std::vector<Feld>{{QStringLiteral("Verkäufer"), r.verkaeufer.anschrift.land},
                                       {QStringLiteral("Käufer"), r.kaeufer.anschrift.land},
                                       {QStringLiteral("Steuervertreter"), r.vertreter.anschrift.land},
                                       {QStringLiteral("Lieferanschrift"), r.lieferung.anschrift.land}};
          });
    regel("BR-CL-15", L::Land, QStringLiteral("Das Herkunftsland"), QStringLiteral("BT-159"),
          QStringLiteral("ISO 3166-1"), [](const ERechnung& r) {
              std::vector<Feld> f;
              for (std::size_t i = 0; i < r.positionen.size(); ++i)
                  f.push_back({positionsName(r.positionen[i], i), r.positionen[i].herkunftsland});
              return f;
          });
    regel("BR-CL-16", L::Zahlungsart, QStringLiteral("Die Zahlungsart"), QStringLiteral("BT-81"),
          QStringLiteral("UNTDID 4461"), [](const ERechnung& r) {
              return std::vector<Feld>{{{}, r.zahlung.code}};
          });
    regel("BR-CL-17", L::Steuerkategorie, QStringLiteral("Die Umsatzsteuerkategorie"),
          QStringLiteral("BT-95, BT-102"), QStringLiteral("UNCL 5305"), [](const ERechnung& r) {
              std::vector<Feld> f;
              // Only document-level allowances and charges carry a VAT category, so lines'
              // allowances are not collected.
              for (std::size_t i = 0; i < r.abUndZuschlaege.size(); ++i)
                  f.push_back({azName(r.abUndZuschlaege, i), r.abUndZuschlaege[i].kategorie});
              return f;
          });
    regel("BR-CL-18", L::Steuerkategorie, QStringLiteral("Die Umsatzsteuerkategorie"),
          QStringLiteral("BT-118, BT-151"), QStringLiteral("UNCL 5305"), [](const ERechnung& r) {
              std::vector<Feld> f;
              // Breakdowns and lines use the same list as BR-CL-17, under their own rule id.
              for (const Steueraufschluesselung& s : r.steuern)
                  f.push_back({QStringLiteral("Steueraufschlüsselung"), s.kategorie});
              for (std::size_t i = 0; i < r.positionen.size(); ++i)
                  f.push_back({positionsName(r.positionen[i], i), r.positionen[i].kategorie});
              return f;
          });
    regel("BR-CL-19", L::Abschlagsgrund, QStringLiteral("Der Code des Abschlagsgrunds"),
          QStringLiteral("BT-98, BT-140"), QStringLiteral("UNTDID 5189"), [](const ERechnung& r) {
              std::vector<Feld> f;
              // Allowance reason codes come from their own code list. Charges are left to
              // BR-CL-20, at document and line level alike.
              for (std::size_t i = 0; i < r.abUndZuschlaege.size(); ++i)
                  if (!r.abUndZuschlaege[i].zuschlag)
                      f.push_back({azName(r.abUndZuschlaege, i), r.abUndZuschlaege[i].grundCode});
              for (std::size_t i = 0; i < r.positionen.size(); ++i)
                  for (const AbUndZuschlag& a : r.positionen[i].abUndZuschlaege)
                      if (!a.zuschlag) f.push_back({positionsName(r.positionen[i], i), a.grundCode});
              return f;
          });
    regel("BR-CL-20", L::Zuschlagsgrund, QStringLiteral("Der Code des Zuschlagsgrunds"),
          QStringLiteral("BT-105, BT-145"), QStringLiteral("UNTDID 7161"), [](const ERechnung& r) {
              std::vector<Feld> f;
              for (std::size_t i = 0; i < r.abUndZuschlaege.size(); ++i)
                  if (r.abUndZuschlaege[i].zuschlag)
                      f.push_back({azName(r.abUndZuschlaege, i), r.abUndZuschlaege[i].grundCode});
              for (std::size_t i = 0; i < r.positionen.size(); ++i)
                  for (const AbUndZuschlag& a : r.positionen[i].abUndZuschlaege)
                      if (a.zuschlag) f.push_back({positionsName(r.positionen[i], i), a.grundCode});
              return f;
          });
    regel("BR-CL-21", L::Kennungsschema, QStringLiteral("Das Schema der Artikelkennung"),
          QStringLiteral("BT-157"), QStringLiteral("ISO 6523 ICD"), [](const ERechnung& r) {
              std::vector<Feld> f;
              for (std::size_t i = 0; i < r.positionen.size(); ++i)
                  f.push_back({positionsName(r.positionen[i], i), r.positionen[i].standardKennung.schema});
              return f;
          });
    regel("BR-CL-22", L::Befreiungsgrund, QStringLiteral("Der Code des Befreiungsgrunds"),
          QStringLiteral("BT-121"), QStringLiteral("VATEX"), [](const ERechnung& r) {
              std::vector<Feld> f;
              for (const Steueraufschluesselung& s : r.steuern)
                  f.push_back({gruppenName(s), s.befreiungsCode});
              return f;
          });
    regel("BR-CL-23", L::Einheit, QStringLiteral("Die Einheit"), QStringLiteral("BT-130, BT-150"),
          QStringLiteral("UN/ECE-Empfehlung 20 und 21"), [](const ERechnung& r) {
              std::vector<Feld> f;
              for (std::size_t i = 0; i < r.positionen.size(); ++i) {
                  // Both the unit and the base unit of each line are collected. An unset base unit
                  // is blank and skipped.
                  f.push_back({positionsName(r.positionen[i], i), r.positionen[i].einheit});
                  f.push_back({positionsName(r.positionen[i], i), r.positionen[i].basiseinheit});
              }
              return f;
          });
    regel("BR-CL-24", L::Mime, QStringLiteral("Der MIME-Code des Anhangs"), QStringLiteral("BT-125"),
          QStringLiteral("der erlaubten MIME-Codes"), [](const ERechnung& r) {
              std::vector<Feld> f;
              for (const Anhang& a : r.anhaenge)
                  f.push_back({QStringLiteral("Anhang ") + a.id, a.mimeCode});
              return f;
          });
    regel("BR-CL-25", L::Adressschema, QStringLiteral("Das Schema der elektronischen Adresse"),
          QStringLiteral("BT-34, BT-49"), QStringLiteral("CEF EAS"), [](const ERechnung& r) {
              return std::vector<Feld>{
                  {QStringLiteral("Verkäufer"), r.verkaeufer.elektronischeAdresse.schema},
                  {QStringLiteral("Käufer"), r.kaeufer.elektronischeAdresse.schema}};
          });
    regel("BR-CL-26", L::Kennungsschema, QStringLiteral("Das Schema der Lieferortkennung"),
          QStringLiteral("BT-71"), QStringLiteral("ISO 6523 ICD"), [](const ERechnung& r) {
              return std::vector<Feld>{{{}, r.lieferung.ort.schema}};
          });
}

// ---- XRechnung --------------------------------------------------------------------------------

const QRegularExpression& skontoZeile() {
    // Built once on first use. The pattern matches a whole line: digits for TAGE, exactly two
    // decimals for PROZENT, an optional BASISBETRAG that may be negative, and a closing "#".
    // Example: "#SKONTO#TAGE=14#PROZENT=2.00#" matches, and "#SKONTO#TAGE=14#PROZENT=2#" does not.
    static const QRegularExpression m(QStringLiteral(
        "^#SKONTO#TAGE=[0-9]+#PROZENT=[0-9]+\\.[0-9]{2}(#BASISBETRAG=-?[0-9]+\\.[0-9]{2})?#$"));
    return m;
}

// The XRechnung (BR-DE) rules. All are registered through xr, so regelnPruefen skips them unless
// BT-24 names XRechnung.
void xrechnungsregeln(Tabelle& tab) {
    const Stufe F = Stufe::Fehler;
    const Stufe W = Stufe::Warnung;
    tab.xr("BR-DE-1", F, QStringLiteral("Zahlungsanweisungen (BG-16) vorhanden"),
           [](const ERechnung& r, Pruefsyntax, Texte& t) {
               if (!gruppeDa(r, !r.zahlung.leer(), "BG-16"))
                   t << QStringLiteral("Die Zahlungsanweisungen (BG-16) fehlen.");
           });
    tab.xr("BR-DE-2", F, QStringLiteral("Kontakt des Verkäufers (BG-6) vorhanden"),
           [](const ERechnung& r, Pruefsyntax, Texte& t) {
               if (!gruppeDa(r, !r.verkaeufer.kontakt.leer(), "BG-6"))
                   t << QStringLiteral("Der Kontakt des Verkäufers (BG-6) fehlt.");
           });
    // wer: 0 seller, 1 buyer; wasFeld: city, post code, contact point, telephone, e-mail. Like the
    // official rules these look inside an address or contact that is there; a missing one is
    // BR-08, BR-10 or BR-DE-2.
    const auto feld = [](QString was, QString bt, int wer, int wasFeld) -> Pruefen {
        return [was, bt, wer, wasFeld](const ERechnung& r, Pruefsyntax, Texte& t) {
            const Partei& p = wer == 0 ? r.verkaeufer : r.kaeufer;
            // Fields 0 and 1 need the party's address group to be there, and fields 2 to 4 need
            // the contact group BG-6.
            if (wasFeld < 2 ? !gruppeDa(r, !p.anschrift.leer(), wer == 0 ? "BG-5" : "BG-8")
                            : !gruppeDa(r, !p.kontakt.leer(), "BG-6"))
                return;
            // Indexed by wasFeld in the order given above the factory.
            const QString werte[] = {p.anschrift.ort, p.anschrift.plz, p.kontakt.name, p.kontakt.telefon,
                                     p.kontakt.email};
            if (leer(werte[wasFeld])) t << QStringLiteral("%1 (%2) fehlt.").arg(was, bt);
        };
    };
    tab.xr("BR-DE-3", F, QStringLiteral("Ort des Verkäufers (BT-37)"),
           feld(QStringLiteral("Der Ort des Verkäufers"), QStringLiteral("BT-37"), 0, 0));
    tab.xr("BR-DE-4", F, QStringLiteral("PLZ des Verkäufers (BT-38)"),
           feld(QStringLiteral("Die PLZ des Verkäufers"), QStringLiteral("BT-38"), 0, 1));
    tab.xr("BR-DE-5", F, QStringLiteral("Ansprechpartner des Verkäufers (BT-41)"),
           feld(QStringLiteral("Der Ansprechpartner des Verkäufers"), QStringLiteral("BT-41"), 0, 2));
    tab.xr("BR-DE-6", F, QStringLiteral("Telefon des Verkäufers (BT-42)"),
           feld(QStringLiteral("Die Telefonnummer des Verkäufers"), QStringLiteral("BT-42"), 0, 3));
    tab.xr("BR-DE-7", F, QStringLiteral("E-Mail des Verkäufers (BT-43)"),
           feld(QStringLiteral("Die E-Mail-Adresse des Verkäufers"), QStringLiteral("BT-43"), 0, 4));
    tab.xr("BR-DE-8", F, QStringLiteral("Ort des Käufers (BT-52)"),
           feld(QStringLiteral("Der Ort des Käufers"), QStringLiteral("BT-52"), 1, 0));
    tab.xr("BR-DE-9", F, QStringLiteral("PLZ des Käufers (BT-53)"),
           feld(QStringLiteral("Die PLZ des Käufers"), QStringLiteral("BT-53"), 1, 1));
    tab.xr("BR-DE-10", F, QStringLiteral("Ort der Lieferanschrift (BT-77)"),
           [](const ERechnung& r, Pruefsyntax, Texte& t) {
               if (gruppeDa(r, !r.lieferung.anschrift.leer(), "BG-15") && leer(r.lieferung.anschrift.ort))
                   t << QStringLiteral("In der Lieferanschrift fehlt der Ort (BT-77).");
           });
    tab.xr("BR-DE-11", F, QStringLiteral("PLZ der Lieferanschrift (BT-78)"),
           [](const ERechnung& r, Pruefsyntax, Texte& t) {
               if (gruppeDa(r, !r.lieferung.anschrift.leer(), "BG-15") && leer(r.lieferung.anschrift.plz))
                   t << QStringLiteral("In der Lieferanschrift fehlt die PLZ (BT-78).");
           });
    tab.xr("BR-DE-14", F, QStringLiteral("Jede Steueraufschlüsselung hat einen Steuersatz (BT-119)"),
           [](const ERechnung& r, Pruefsyntax, Texte& t) {
               // Stricter than BR-48: category O needs a rate here too.
               for (const Steueraufschluesselung& s : r.steuern)
                   if (!s.satz)
                       t << QStringLiteral(
                                "Die Steueraufschlüsselung der Kategorie %1 hat keinen Steuersatz (BT-119).")
                                .arg(s.kategorie);
           });
    tab.xr("BR-DE-15", F, QStringLiteral("Käuferreferenz (BT-10), z. B. die Leitweg-ID"),
           [](const ERechnung& r, Pruefsyntax, Texte& t) {
               if (leer(r.kaeuferReferenz))
                   t << QStringLiteral("Die Käuferreferenz (BT-10), etwa die Leitweg-ID, fehlt.");
           });
    tab.xr(
        "BR-DE-16", F,
        QStringLiteral(
            "Bei steuerbaren Umsätzen USt-IdNr. (BT-31), Steuernummer (BT-32) oder Steuervertreter (BG-11)"),
        [](const ERechnung& r, Pruefsyntax, Texte& t) {
            // Built once. Any of these categories on a line, on a document allowance or charge, or
            // in a breakdown counts as a taxable supply.
            static const QStringList kategorien{
                QStringLiteral("S"), QStringLiteral("Z"), QStringLiteral("E"), QStringLiteral("AE"),
                QStringLiteral("K"), QStringLiteral("G"), QStringLiteral("L"), QStringLiteral("M")};
            bool benutzt = false;
            for (const QString& k : kategorien)
                benutzt = benutzt || mitKategorie(k, r) || gruppenMit(k, r) > 0;
            // The representative counts when any of its group's terms is filled, not only its VAT
            // id.
            if (benutzt && leer(r.verkaeufer.ustid) && leer(r.verkaeufer.steuernummer) && r.vertreter.leer())
                t << QStringLiteral(
                    "Der Verkäufer nennt weder eine USt-IdNr. (BT-31) noch eine Steuernummer (BT-32) noch "
                    "einen Steuervertreter (BG-11).");
        });
    tab.xr(
        "BR-DE-17", W, QStringLiteral("Rechnungsart 326, 380, 381, 384, 389, 875, 876 oder 877"),
        [](const ERechnung& r, Pruefsyntax, Texte& t) {
            static const QStringList arten{
                QStringLiteral("326"), QStringLiteral("380"), QStringLiteral("384"), QStringLiteral("389"),
                QStringLiteral("381"), QStringLiteral("875"), QStringLiteral("876"), QStringLiteral("877")};
            // A blank type code is left to BR-04. The message adds the German name of the code
            // that was found.
            if (!leer(r.art) && !arten.contains(r.art.trimmed()))
                t << QStringLiteral("Die Rechnungsart %1 (%2, BT-3) ist in der XRechnung nicht vorgesehen.")
                         .arg(zitat(r.art), rechnungsartName(r.art));
        });
    tab.xr(
        "BR-DE-18", F,
        QStringLiteral("Skontozeilen der Zahlungsbedingungen (BT-20) in der vorgeschriebenen Form"),
        [](const ERechnung& r, Pruefsyntax, Texte& t) {
            // Splits on LF or CRLF. A line whose trimmed text starts with "#" counts as a discount
            // line and must match the form after simplified() collapses its inner white space.
            const QStringList zeilen =
                r.zahlungsbedingungen.split(QRegularExpression(QStringLiteral("\r?\n")));
            bool skonto = false;
            for (const QString& z : zeilen) {
                if (!z.trimmed().startsWith(QLatin1Char('#'))) continue;
                skonto = true;
                if (!skontoZeile().match(z.simplified()).hasMatch())
                    t << QStringLiteral("Die Skontozeile %1 (BT-20) hat nicht die Form "
                                        "„#SKONTO#TAGE=14#PROZENT=2.00#“ (mit Zeilenumbruch am Ende).")
                             .arg(zitat(z.trimmed()));
            }
            if (!skonto) return;
            // After the last "#…#" only white space up to a line break.
            static const QRegularExpression segment(QStringLiteral("#.+#"));
            qsizetype ende = 0;
            for (const QRegularExpressionMatch& m : segment.globalMatch(r.zahlungsbedingungen))
                ende = m.capturedEnd();
            static const QRegularExpression rest(QStringLiteral("^[ \\t\\r]*\\n"));
            // Only spaces, tabs or CR may follow before a line feed. Example: text ending in
            // "PROZENT=2.00#" with no line feed gives a finding, while "PROZENT=2.00#\n" passes.
            if (!rest.match(r.zahlungsbedingungen.mid(ende)).hasMatch())
                t << QStringLiteral(
                    "Nach der letzten Skontozeile der Zahlungsbedingungen (BT-20) fehlt der Zeilenumbruch.");
        });
    tab.xr("BR-DE-19", W, QStringLiteral("Bei SEPA-Überweisung (58) eine gültige IBAN (BT-84)"),
           [](const ERechnung& r, Pruefsyntax, Texte& t) {
               // Only for code 58. White space is removed and the text upper-cased before
               // ibanGueltig, so "de89 3704 …" is judged as "DE893704…". Blank IBANs are left to
               // BR-50.
               if (r.zahlung.code.trimmed() != QStringLiteral("58")) return;
               for (const Konto& k : r.zahlung.konten) {
                   QString iban = k.iban;
                   iban.remove(QRegularExpression(QStringLiteral("\\s")));
                   if (!iban.isEmpty() && !ibanGueltig(iban.toUpper()))
                       t << QStringLiteral("Die IBAN %1 (BT-84) ist nicht gültig.").arg(zitat(k.iban));
               }
           });
    tab.xr("BR-DE-20", W,
           QStringLiteral("Bei SEPA-Lastschrift (59) eine gültige IBAN des belasteten Kontos (BT-91)"),
           [](const ERechnung& r, Pruefsyntax, Texte& t) {
               // Same normalisation as BR-DE-19, for the debited account under code 59.
               if (r.zahlung.code.trimmed() != QStringLiteral("59")) return;
               QString iban = r.zahlung.belastetesKonto;
               iban.remove(QRegularExpression(QStringLiteral("\\s")));
               if (!iban.isEmpty() && !ibanGueltig(iban.toUpper()))
                   t << QStringLiteral("Die IBAN des belasteten Kontos %1 (BT-91) ist nicht gültig.")
                            .arg(zitat(r.zahlung.belastetesKonto));
           });
    tab.xr("BR-DE-21", W, QStringLiteral("Spezifikationskennung (BT-24) der XRechnung 3.0"),
           [](const ERechnung& r, Pruefsyntax, Texte& t) {
               const QString s = r.spezifikation.trimmed();
               const QString erweiterung =
                   erechnung::SpezifikationXRechnung +
                   QStringLiteral("#conformant#urn:xeinkauf.de:kosit:extension:xrechnung_3.0");
               const QString fahrzeuge = erechnung::SpezifikationXRechnung +
                                         QStringLiteral("#compliant#urn:xeinkauf.de:kosit:xrechnung:cvd_0.9");
               // Three identifiers are accepted: the plain XRechnung 3.0 one, its conformant
               // extension, and one further compliant form. Anything else is only a warning.
               if (s != erechnung::SpezifikationXRechnung && s != erweiterung && s != fahrzeuge)
                   t << QStringLiteral(
                            "Die Spezifikationskennung %1 (BT-24) ist nicht die der XRechnung 3.0 (%2).")
                            .arg(zitat(s), erechnung::SpezifikationXRechnung);
           });
    tab.xr("BR-DE-22", F, QStringLiteral("Dateinamen der Anhänge (BT-125) eindeutig"),
           [](const ERechnung& r, Pruefsyntax, Texte& t) {
               QSet<QString> namen;
               for (const Anhang& a : r.anhaenge) {
                   // Attachments with neither content nor file name are skipped. Each further use
                   // of a name is reported, so three attachments named "a.pdf" give two findings.
                   if (a.inhalt.isEmpty() && a.dateiname.isEmpty()) continue;
                   if (namen.contains(a.dateiname))
                       t << QStringLiteral("Der Dateiname %1 kommt bei mehreren Anhängen (BT-125) vor.")
                                .arg(zitat(a.dateiname));
                   namen.insert(a.dateiname);
               }
           });
    // Whether each of the three payment groups is filled: accounts (BG-17), card (BG-18), debit
    // (BG-19).
    const auto zahlungsgruppen = [](const Zahlungsanweisung& z) {
        return std::tuple{!z.konten.empty(), z.karte(), z.lastschrift()};
    };
    tab.xr("BR-DE-23-a", F, QStringLiteral("Bei Überweisung (30, 58) Kontoangaben (BG-17)"),
           [zahlungsgruppen](const ERechnung& r, Pruefsyntax, Texte& t) {
               const QString c = r.zahlung.code.trimmed();
               // Transfer codes need at least one account entry. Whether its IBAN is filled is
               // BR-61's concern.
               if ((c == QStringLiteral("30") || c == QStringLiteral("58")) &&
                   !std::get<0>(zahlungsgruppen(r.zahlung)))
                   t << QStringLiteral("Zur Zahlungsart %1 (%2) fehlt die Kontoverbindung (BG-17).")
                            .arg(c, zahlungsartName(c));
           });
    tab.xr(
        "BR-DE-23-b", F, QStringLiteral("Bei Überweisung (30, 58) keine Karten- oder Lastschriftangaben"),
        [zahlungsgruppen](const ERechnung& r, Pruefsyntax, Texte& t) {
            const QString c = r.zahlung.code.trimmed();
            const auto [konto, karte, lastschrift] = zahlungsgruppen(r.zahlung);
            // The structured binding names all three groups. Only card and debit matter for
            // transfers.
            if ((c == QStringLiteral("30") || c == QStringLiteral("58")) && (karte || lastschrift))
                t << QStringLiteral(
                         "Zur Zahlungsart %1 (%2) sind auch Karten- (BG-18) oder Lastschriftangaben (BG-19) "
                         "angegeben.")
                         .arg(c, zahlungsartName(c));
        });
    // The payment means codes treated as card payment by BR-DE-24.
    const auto istKarte = [](const QString& c) {
        return c == QStringLiteral("48") || c == QStringLiteral("54") || c == QStringLiteral("55");
    };
    tab.xr("BR-DE-24-a", F, QStringLiteral("Bei Kartenzahlung (48, 54, 55) Kartenangaben (BG-18)"),
           [zahlungsgruppen, istKarte](const ERechnung& r, Pruefsyntax, Texte& t) {
               const QString c = r.zahlung.code.trimmed();
               // std::get<1> is the card flag: a card number or a holder name is enough.
               if (istKarte(c) && !std::get<1>(zahlungsgruppen(r.zahlung)))
                   t << QStringLiteral("Zur Zahlungsart %1 (%2) fehlen die Kartenangaben (BG-18).")
                            .arg(c, zahlungsartName(c));
           });
    tab.xr(
        "BR-DE-24-b", F, QStringLiteral("Bei Kartenzahlung keine Konto- oder Lastschriftangaben"),
        [zahlungsgruppen, istKarte](const ERechnung& r, Pruefsyntax, Texte& t) {
            const QString c = r.zahlung.code.trimmed();
            const auto [konto, karte, lastschrift] = zahlungsgruppen(r.zahlung);
            if (istKarte(c) && (konto || lastschrift))
                t << QStringLiteral(
                         "Zur Zahlungsart %1 (%2) sind auch Konto- (BG-17) oder Lastschriftangaben (BG-19) "
                         "angegeben.")
                         .arg(c, zahlungsartName(c));
        });
    tab.xr("BR-DE-25-a", F, QStringLiteral("Bei Lastschrift (59) Lastschriftangaben (BG-19)"),
           [zahlungsgruppen](const ERechnung& r, Pruefsyntax, Texte& t) {
               // std::get<2> is the debit flag: any of mandate, creditor id or debited account is
               // enough.
               if (r.zahlung.code.trimmed() == QStringLiteral("59") &&
                   !std::get<2>(zahlungsgruppen(r.zahlung)))
                   t << QStringLiteral(
                       "Zur Zahlungsart 59 (SEPA-Lastschrift) fehlen die Lastschriftangaben (BG-19).");
           });
    tab.xr("BR-DE-25-b", F, QStringLiteral("Bei Lastschrift (59) keine Konto- oder Kartenangaben"),
           [zahlungsgruppen](const ERechnung& r, Pruefsyntax, Texte& t) {
               const auto [konto, karte, lastschrift] = zahlungsgruppen(r.zahlung);
               if (r.zahlung.code.trimmed() == QStringLiteral("59") && (konto || karte))
                   t << QStringLiteral("Zur Zahlungsart 59 (SEPA-Lastschrift) sind auch Konto- (BG-17) oder "
                                       "Kartenangaben (BG-18) "
                                       "angegeben.");
           });
    tab.xr("BR-DE-26", W, QStringLiteral("Eine Rechnungskorrektur (384) verweist auf die Vorrechnung (BG-3)"),
           [](const ERechnung& r, Pruefsyntax, Texte& t) {
               // Compared trimmed against the corrected-invoice code 384. Other correcting types
               // are not covered.
               if (r.art.trimmed() == erechnung::Korrekturart && r.vorrechnungen.empty())
                   t << QStringLiteral(
                       "Die Rechnungskorrektur (384) nennt keine vorausgegangene Rechnung (BG-3).");
           });
    tab.xr("BR-DE-27", W, QStringLiteral("Telefonnummer des Verkäufers (BT-42) mit mindestens drei Ziffern"),
           [](const ERechnung& r, Pruefsyntax, Texte& t) {
               const QString& tel = r.verkaeufer.kontakt.telefon;
               if (leer(tel)) return;
               // QChar::isDigit counts any Unicode decimal digit. Signs, spaces and brackets do
               // not count, so "+49" has only two.
               int ziffern = 0;
               for (const QChar c : tel)
                   ziffern += c.isDigit();
               if (ziffern < 3)
                   t << QStringLiteral(
                            "Die Telefonnummer des Verkäufers %1 (BT-42) hat weniger als drei Ziffern.")
                            .arg(zitat(tel));
           });
    tab.xr("BR-DE-28", W, QStringLiteral("E-Mail-Adresse des Verkäufers (BT-43) plausibel"),
           [](const ERechnung& r, Pruefsyntax, Texte& t) {
               static const QRegularExpression muster(QStringLiteral("^[^@\\s]+@([^@.\\s]+\\.)+[^@.\\s]+$"));
               const QString& email = r.verkaeufer.kontakt.email;
               if (!leer(email) && !muster.match(email.simplified()).hasMatch())
                   t << QStringLiteral("Die E-Mail-Adresse des Verkäufers %1 (BT-43) ist nicht gültig.")
                            .arg(zitat(email));
           });
    tab.xr("BR-DE-30", F, QStringLiteral("Bei Lastschrift (BG-19) die Gläubiger-ID (BT-90)"),
           [](const ERechnung& r, Pruefsyntax, Texte& t) {
               // lastschrift() is true as soon as any debit term is filled, whatever the payment
               // means code.
               if (r.zahlung.lastschrift() && leer(r.zahlung.glaeubigerId))
                   t << QStringLiteral(
                       "Zur Lastschrift (BG-19) fehlt die Gläubiger-Identifikationsnummer (BT-90).");
           });
    tab.xr("BR-DE-31", F, QStringLiteral("Bei Lastschrift (BG-19) das belastete Konto (BT-91)"),
           [](const ERechnung& r, Pruefsyntax, Texte& t) {
               if (r.zahlung.lastschrift() && leer(r.zahlung.belastetesKonto))
                   t << QStringLiteral("Zur Lastschrift (BG-19) fehlt das belastete Konto (BT-91).");
           });
    tab.xr("BR-DE-TMP-32", Stufe::Hinweis,
           QStringLiteral(
               "Liefer-/Leistungsdatum (BT-72), Abrechnungszeitraum (BG-14) oder Zeitraum je Position"),
           [](const ERechnung& r, Pruefsyntax, Texte& t) {
               // A delivery date or an invoice period with any date satisfies the note. Otherwise
               // every line needs its own period. An invoice without lines counts as not covered.
               if (r.lieferung.datum.isValid() || !r.zeitraum.leer()) return;
               bool alle = !r.positionen.empty();
               for (const Position& p : r.positionen)
                   alle = alle && !p.zeitraum.leer();
               if (!alle)
                   t << QStringLiteral(
                       "Die Rechnung nennt kein Liefer- oder Leistungsdatum (BT-72), keinen "
                       "Abrechnungszeitraum (BG-14) und nicht zu jeder Position einen Zeitraum.");
           });
    tab.xr("BR-TMP-2", W, QStringLiteral("Verweis auf einen externen Beleg (BT-124) als absolute URL"),
           [](const ERechnung& r, Pruefsyntax, Texte& t) {
               static const QRegularExpression url(QStringLiteral("^([a-zA-Z])([a-zA-Z0-9+.-])+:.*"));
               for (const Anhang& a : r.anhaenge)
                   if (!leer(a.adresse) && !url.match(a.adresse).hasMatch())
                       t << QStringLiteral("Der Verweis %1 (BT-124) ist keine absolute URL.")
                                .arg(zitat(a.adresse));
           });
}

// The builder order here is the order of the rule list and of the findings.
std::vector<Regel> tabelleBauen() {
    Tabelle t;
    pflichtangaben(t);
    positionsregeln(t);
    abUndZuschlagsregeln(t);
    steuerUndZahlungsregeln(t);
    rechenregeln(t);
    steuerkategorien(t);
    dezimalregeln(t);
    codelisten(t);
    xrechnungsregeln(t);
    return std::move(t.liste);
}

} // namespace

QString stufeName(Stufe s) {
    switch (s) {
    case Stufe::Fehler:
        return QStringLiteral("Fehler");
    case Stufe::Warnung:
        return QStringLiteral("Warnung");
    case Stufe::Hinweis:
        return QStringLiteral("Hinweis");
    }
    return {};
}

// Built on first call and kept for the program's run. C++ initialises a function-local static only
// once, even with concurrent first callers.
const std::vector<Regel>& regeln() {
    static const std::vector<Regel> tabelle = tabelleBauen();
    return tabelle;
}

bool istXRechnung(const ERechnung& r) {
    // Any BT-24 containing "xrechnung" in any case switches on the BR-DE rules, including the
    // extension identifiers that BR-DE-21 accepts.
    return r.spezifikation.contains(QStringLiteral("xrechnung"), Qt::CaseInsensitive);
}

std::vector<Befund> regelnPruefen(const ERechnung& r, Pruefsyntax syntax) {
    std::vector<Befund> befunde;
    const bool xr = istXRechnung(r);
    for (const Regel& regel : regeln()) {
        if (regel.nurXRechnung && !xr) continue;
        QStringList texte;
        // Every text the rule appends becomes a Befund carrying that rule's id and level, so one
        // rule may yield several findings or none.
        regel.pruefen(r, syntax, texte);
        for (const QString& text : texte)
            befunde.push_back({regel.id, regel.stufe, text});
    }
    return befunde;
}

int anzahlFehler(const std::vector<Befund>& befunde) {
    // Only level Fehler counts. Warnings and notes never make an invoice invalid.
    return static_cast<int>(std::count_if(befunde.begin(), befunde.end(),
                                          [](const Befund& b) { return b.stufe == Stufe::Fehler; }));
}

QString urteil(const std::vector<Befund>& befunde) {
    const int n = anzahlFehler(befunde);
    // Example: two errors and five warnings give "Fehlerhaft: 2 Fehler".
    return n == 0 ? QStringLiteral("Formal in Ordnung") : QStringLiteral("Fehlerhaft: %1 Fehler").arg(n);
}

QString befundZeile(const Befund& b) {
    // The report line format "<Stufe> <Regel>: <Text>", e.g. "Fehler BR-02: Die Rechnungsnummer
    // (BT-1) fehlt.".
    return stufeName(b.stufe) + QLatin1Char(' ') + b.regel + QStringLiteral(": ") + b.text;
}
