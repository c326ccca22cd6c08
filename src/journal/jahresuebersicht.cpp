/*
 * Builds the year overview. It makes one row per document issued in the year's journal, taken from
 * its Belegstand, and one row per saved .rcn file whose number that journal did not issue. The
 * rows are then sorted by number. Uebersichtsfilter and gefiltert pick the rows to show as
 * indices. summieren, uebersichtCsv and summenText work on those indices into the same rows.
 * jahresuebersichtLaden reads the journal with its predecessors, fully reads only the files no
 * issue names, and adds a note when the journal is unreadable or damaged.
 */
#include "journal/jahresuebersicht.h"

#include "journal/offeneposten.h"

#include "documents/belegdatei.h"
#include "base/dateihilfen.h"
#include "journal/belegausstellung.h"
#include "journal/journalzeile.h"
#include "journal/rechnungsbuch.h"

#include <QDir>
#include <QHash>
#include <algorithm>
#include <map>

namespace journal {

namespace {

QString jahrText(int jahr) {
    // Pads the year to four digits: 987 becomes "0987".
    return QString::number(jahr).rightJustified(4, QLatin1Char('0'));
}

QString verweis(const Belegbezug& b, int hier) {
    // The year is added only for a reference held in another year folder. Seen from 2026, "R-12"
    // of 2025 gives "R-12 (2025)". A jahr of 0 or the same year gives the bare number.
    return b.jahr > 0 && b.jahr != hier ? QStringLiteral("%1 (%2)").arg(b.nummer, jahrText(b.jahr))
                                        : b.nummer;
}

/// Leading digits as a number (for sorting "9" before "10"); -1 without.
long long fuehrendeZahl(const QString& t) {
    // Reads digits up to the first non-digit: "12a" gives 12, while "A12" and "" give -1. It stops
    // once the value passes fifteen nines, so a long run of digits cannot overflow.
    long long n = -1;
    for (const QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
        n = (n < 0 ? 0 : n) * 10 + (c.unicode() - u'0');
        if (n > 999'999'999'999'999LL) break;
    }
    return n;
}

/// Numbers first, compared as numbers ("9" before "10"), then the rest as text.
void nachNummerOrdnen(std::vector<Uebersichtszeile>& zeilen) {
    // The indices are sorted together with their keys, and the rows are then moved out once in
    // that order, so no row is copied.
    std::vector<std::pair<long long, std::size_t>> ordnung;
    ordnung.reserve(zeilen.size());
    for (std::size_t i = 0; i < zeilen.size(); ++i)
        ordnung.emplace_back(fuehrendeZahl(zeilen[i].nummer), i);
    std::sort(ordnung.begin(), ordnung.end(), [&zeilen](const auto& a, const auto& b) {
        // Rows with a leading number come first, ordered by that number. Ties and rows without a
        // number are ordered by their full text, so "9", "10", "10a", "A1" stay in that order.
        if ((a.first < 0) != (b.first < 0)) return a.first >= 0;
        if (a.first != b.first) return a.first < b.first;
        return zeilen[a.second].nummer < zeilen[b.second].nummer;
    });
    std::vector<Uebersichtszeile> geordnet;
    geordnet.reserve(zeilen.size());
    for (const auto& [zahl, i] : ordnung)
        geordnet.push_back(std::move(zeilen[i]));
    zeilen = std::move(geordnet);
}

/// RFC 4180: a field holding the separator, a quote or a line break is quoted, quotes doubled. A
/// customer name read from an older file may hold anything the journal itself refuses.
QByteArray csvFeld(const QString& t) {
    QByteArray b = t.toUtf8();
    // Only ';', '"', CR and LF force quoting. Müller "GmbH" comes out as "Müller ""GmbH""" in
    // quotes, while plain text passes through unchanged.
    if (!b.contains(';') && !b.contains('"') && !b.contains('\n') && !b.contains('\r')) return b;
    b.replace("\"", "\"\"");
    return '"' + b + '"';
}

QByteArray geldCsv(Geld betrag, const Gebietsschema& g) {
    // An invalid amount gives an empty field. A valid one is written with two decimals in the
    // locale's format.
    return betrag.gueltig() ? betrag.text(2, g).toUtf8() : QByteArray();
}

QString satzText(Geld satz, const Gebietsschema& g) {
    // The dot in the rate's text is replaced by the locale's decimal sign, so "5.5" becomes "5,5"
    // with a comma locale.
    QString t = satz.punktTextKurz();
    t.replace(QLatin1Char('.'), g.dezimal);
    return t;
}

} // namespace

// nachNummer keeps only the first file of each number. The reservation allows for every state plus
// every file, which is the most rows this function can add.
Jahresuebersicht jahresuebersicht(int jahr, const std::vector<Dokumentangabe>& dateien,
                                  const std::vector<Ereignis>& ereignisse) {
    Jahresuebersicht u;
    u.jahr = jahr;
    const Belegstaende staende = belegstaende(ereignisse);
    QHash<QString, const Dokumentangabe*> nachNummer;
    for (const Dokumentangabe& d : dateien)
        if (!nachNummer.contains(d.nummer)) nachNummer.insert(d.nummer, &d);

    u.zeilen.reserve(staende.size() + dateien.size());
    for (const auto& [schluessel, s] : staende) {
        // The states of other years are built from the predecessors' events too, but only the
        // requested year's states become rows.
        if (schluessel.first != jahr) continue;
        const Ereignis& a = s.ausgabe;
        Uebersichtszeile z;
        z.nummer = s.nummer;
        z.art = a.belegart.value_or(Rechnungsart::Rechnung);
        z.datum = a.datum;
        z.kundennummer = a.kundennummer;
        z.kunde = a.kunde;
        z.netto = a.netto;
        z.steuer = a.steuer;
        z.brutto = a.brutto;
        z.saetze = a.saetze;
        z.waehrung = a.waehrung;
        z.status = s.status;
        z.faellig = a.faellig;
        z.bezahlt = s.bezahlt;
        // offenerPosten receives the whole map, not only this year's states.
        const OffenerPosten posten = offenerPosten(s, staende);
        z.offen = posten.offen;
        z.fordert = posten.fordert();
        z.mahnstufe = s.mahnstufe;
        z.geprueft = s.geprueft;
        QStringList bezug;
        if (s.bezug)
            bezug << (z.art == Rechnungsart::Stornorechnung ? QStringLiteral("Storno zu ")
                                                            : QStringLiteral("Korrektur zu ")) +
                         verweis(*s.bezug, jahr);
        if (s.storniertDurch) bezug << QStringLiteral("storniert durch ") + verweis(*s.storniertDurch, jahr);
        if (!s.korrigiertDurch.empty()) {
            QStringList k;
            for (const Belegbezug& b : s.korrigiertDurch)
                k << verweis(b, jahr);
            bezug << QStringLiteral("korrigiert durch ") + k.join(QStringLiteral(", "));
        }
        z.bezug = bezug.join(QStringLiteral("; "));
        if (!s.geprueft)
            z.hinweis = QStringLiteral("Ein Eintrag im Rechnungsbuch zu diesem Beleg ist beschädigt.");
        // The path is set only when a .rcn file of that number was found; otherwise it stays
        // empty.
        if (const auto it = nachNummer.constFind(s.nummer); it != nachNummer.constEnd())
            z.datei = (*it)->datei;
        u.zeilen.push_back(std::move(z));
    }
    for (const Dokumentangabe& d : dateien) {
        // Only this year's states count: a file becomes a NichtAusgestellt row unless this year's
        // journal issued its number.
        if (staende.count({jahr, d.nummer})) continue;
        Uebersichtszeile z;
        z.nummer = d.nummer;
        z.datum = d.datum;
        z.kundennummer = d.kundennummer;
        z.kunde = d.kunde;
        z.netto = d.netto;
        z.steuer = d.steuer;
        z.brutto = d.brutto;
        z.saetze = d.saetze;
        z.waehrung = d.waehrung;
        z.status = Belegstatus::NichtAusgestellt;
        z.datei = d.datei;
        // hinweis carries the file's reading error, which is empty when the file was read without
        // trouble.
        z.hinweis = d.fehler;
        u.zeilen.push_back(std::move(z));
    }
    nachNummerOrdnen(u.zeilen);
    return u;
}

bool istOffen(const Uebersichtszeile& z) {
    // A row is open only when it claims payment and its open amount is valid and above zero, so a
    // zero or negative balance is not open.
    return z.fordert && z.offen.gueltig() && z.offen > Geld();
}

int tageUeberfaellig(const Uebersichtszeile& z, const QDate& stichtag) {
    // Days past due as of stichtag: due on 1 March with a stichtag of 11 March gives 10. Any day
    // up to the due date gives 0, as does a row that is not open or either date being invalid.
    if (!istOffen(z) || !z.faellig.isValid() || !stichtag.isValid()) return 0;
    return static_cast<int>(std::max<qint64>(0, z.faellig.daysTo(stichtag)));
}

bool Uebersichtsfilter::passt(const Uebersichtszeile& z) const {
    // Every criterion that is set must hold. Month 0 means any month, and a row without a valid
    // date fails any month filter. The text then needs to match case-insensitively in the number,
    // customer, customer number, reference text, or the German status or kind word.
    if (status && z.status != *status) return false;
    if (zahlstand == Zahlstand::Offen && !istOffen(z)) return false;
    if (zahlstand == Zahlstand::Ueberfaellig && tageUeberfaellig(z, stichtag) <= 0) return false;
    if (monat != 0 && (!z.datum.isValid() || z.datum.month() != monat)) return false;
    if (text.isEmpty()) return true;
    const auto enthaelt = [this](const QString& t) { return t.contains(text, Qt::CaseInsensitive); };
    return enthaelt(z.nummer) || enthaelt(z.kunde) || enthaelt(z.kundennummer) || enthaelt(z.bezug) ||
           enthaelt(statusText(z.status)) || enthaelt(rechnungsartText(z.art));
}

std::vector<int> gefiltert(const std::vector<Uebersichtszeile>& zeilen, const Uebersichtsfilter& f) {
    // The result holds indices into zeilen, in order. They are meant for summieren and
    // uebersichtCsv, so zeilen must stay unchanged in between.
    std::vector<int> aus;
    aus.reserve(zeilen.size());
    for (std::size_t i = 0; i < zeilen.size(); ++i)
        if (f.passt(zeilen[i])) aus.push_back(static_cast<int>(i));
    return aus;
}

Uebersichtssummen summieren(const std::vector<Uebersichtszeile>& zeilen, const std::vector<int>& gezeigt) {
    Uebersichtssummen s;
    // Sums are kept per currency and per (currency, rate), so amounts in different currencies are
    // never added. The map order lists currencies and rates sorted.
    std::map<std::pair<QString, Geld>, Satzsumme> jeSatz;
    std::map<QString, Waehrungssumme> gesamt;
    for (int i : gezeigt) {
        const Uebersichtszeile& z = zeilen.at(static_cast<std::size_t>(i));
        // A row missing any of the three amounts is counted in ohneBetraege and left out of every
        // sum, including the open sum.
        if (!z.netto.gueltig() || !z.steuer.gueltig() || !z.brutto.gueltig()) {
            ++s.ohneBetraege;
            continue;
        }
        Waehrungssumme& g = gesamt[z.waehrung];
        g.waehrung = z.waehrung;
        g.netto += z.netto;
        g.steuer += z.steuer;
        g.brutto += z.brutto;
        ++g.belege;
        if (istOffen(z)) {
            g.offen += z.offen;
            ++g.offene;
        }
        std::vector<Satzbetrag> saetze = z.saetze;
        // A row without rates is put under a zero rate with its whole net and tax, so the rate
        // sums still add up to the currency totals.
        if (saetze.empty()) saetze.push_back({Geld(), z.netto, z.steuer});
        for (const Satzbetrag& b : saetze) {
            Satzsumme& t = jeSatz[{z.waehrung, b.satz}];
            t.waehrung = z.waehrung;
            t.satz = b.satz;
            t.netto += b.netto;
            t.steuer += b.steuer;
        }
    }
    for (auto& [k, v] : jeSatz)
        s.jeSatz.push_back(v);
    for (auto& [k, v] : gesamt)
        s.gesamt.push_back(v);
    return s;
}

QByteArray uebersichtCsv(const std::vector<Uebersichtszeile>& zeilen, const std::vector<int>& gezeigt,
                         const Gebietsschema& g, bool mitBom) {
    QByteArray aus;
    aus.reserve(static_cast<qsizetype>(gezeigt.size()) * 120 + 100);
    // With mitBom, the UTF-8 byte order mark comes before the header line.
    if (mitBom) aus += "\xEF\xBB\xBF";
    aus += "Nummer;Art;Datum;Kundennummer;Kunde;Netto;Steuer;Brutto;Waehrung;Status;Bezug;Bezahlt;Offen;Faellig;"
           "Mahnstufe\n";
    for (int i : gezeigt) {
        const Uebersichtszeile& z = zeilen.at(static_cast<std::size_t>(i));
        // Dates are written as ISO yyyy-MM-dd whatever the locale, while amounts follow the
        // locale. The fixed words for kind and status also go through csvFeld.
        aus += csvFeld(z.nummer) + ';' + csvFeld(rechnungsartText(z.art)) + ';' +
               (z.datum.isValid() ? z.datum.toString(Qt::ISODate).toLatin1() : QByteArray()) + ';' +
               csvFeld(z.kundennummer) + ';' + csvFeld(z.kunde) + ';' + geldCsv(z.netto, g) + ';' +
               geldCsv(z.steuer, g) + ';' + geldCsv(z.brutto, g) + ';' + csvFeld(z.waehrung) + ';' +
               csvFeld(statusText(z.status)) + ';' + csvFeld(z.bezug) + ';';
        // A not-issued row writes the last four fields empty as three separators, so every line
        // has the header's 15 fields. A mahnstufe of -1 also gives an empty field.
        if (z.status != Belegstatus::NichtAusgestellt)
            aus += geldCsv(z.bezahlt, g) + ';' + geldCsv(z.offen, g) + ';' +
                   (z.faellig.isValid() ? z.faellig.toString(Qt::ISODate).toLatin1() : QByteArray()) + ';' +
                   (z.mahnstufe >= 0 ? QByteArray::number(z.mahnstufe) : QByteArray());
        else
            aus += ";;;";
        aus += '\n';
    }
    return aus;
}

QString summenText(const Uebersichtssummen& s, const Gebietsschema& g) {
    QStringList zeilen;
    const QString trenner = QStringLiteral(" \u00B7 ");
    // Each currency gets a total line, one line per rate of that currency, and an open line when
    // any of its rows is open. A total line reads, for example, "Gesamt (2 Belege): Netto 100,00
    // EUR · Steuer 19,00 EUR · Brutto 119,00 EUR".
    for (const Waehrungssumme& w : s.gesamt) {
        // An empty currency leaves the amounts without a suffix.
        const QString e = w.waehrung.isEmpty() ? QString() : QLatin1Char(' ') + w.waehrung;
        zeilen << QStringLiteral("Gesamt (%1): Netto %2%5%3Steuer %4%5")
                          .arg(w.belege == 1 ? QStringLiteral("1 Beleg")
                                             : QStringLiteral("%1 Belege").arg(w.belege),
                               w.netto.text(2, g), trenner, w.steuer.text(2, g), e) +
                      trenner + QStringLiteral("Brutto ") + w.brutto.text(2, g) + e;
        for (const Satzsumme& t : s.jeSatz) {
            if (t.waehrung != w.waehrung) continue;
            zeilen << QStringLiteral("    %1 %: Netto %2%3").arg(satzText(t.satz, g), t.netto.text(2, g), e) +
                          trenner + QStringLiteral("Steuer ") + t.steuer.text(2, g) + e;
        }
        if (w.offene > 0)
            zeilen << QStringLiteral("    Offen (%1): %2%3")
                          .arg(w.offene == 1 ? QStringLiteral("1 Rechnung")
                                             : QStringLiteral("%1 Rechnungen").arg(w.offene),
                               w.offen.text(2, g), e);
    }
    // An empty selection still yields one line.
    if (s.gesamt.empty()) zeilen << QStringLiteral("Gesamt: keine Belege");
    if (s.ohneBetraege == 1)
        zeilen << QStringLiteral("1 Beleg ohne lesbare Beträge ist nicht mitgezählt.");
    else if (s.ohneBetraege > 1)
        zeilen << QStringLiteral("%1 Belege ohne lesbare Beträge sind nicht mitgezählt.").arg(s.ohneBetraege);
    return zeilen.join(QLatin1Char('\n'));
}

std::vector<Dokumentangabe> dokumenteLesen(const QString& jahresordner, const Belegvorgaben& v,
                                           const std::vector<QString>& bekannt) {
    std::vector<Dokumentangabe> aus;
    const QDir ordner(jahresordner);
    // Every *.rcn file in the year folder is listed unsorted; jahresuebersicht sorts the rows
    // later.
    const QStringList namen = ordner.entryList({QStringLiteral("*.rcn")}, QDir::Files, QDir::NoSort);
    aus.reserve(static_cast<std::size_t>(namen.size()));
    for (const QString& name : namen) {
        Dokumentangabe d;
        // The document number is the file name without its ".rcn".
        d.nummer = name.chopped(4);
        d.datei = ordner.filePath(name);
        // bekannt must be sorted for binary_search; jahresuebersichtLaden sorts it and removes
        // duplicates.
        if (std::binary_search(bekannt.begin(), bekannt.end(), d.nummer)) {
            // The journal has its figures; only the path is wanted.
            aus.push_back(std::move(d));
            continue;
        }
        const Dateibeleg gelesen = belegAusDatei(d.datei, v);
        // An unreadable file still yields a row, holding only its number, path and error text.
        if (!gelesen.beleg) {
            d.fehler = gelesen.text.isEmpty() ? QStringLiteral("Die Datei kann nicht gelesen werden.")
                                              : gelesen.text;
            aus.push_back(std::move(d));
            continue;
        }
        Belegfiguren f = belegfiguren(*gelesen.beleg);
        d.datum = f.datum;
        d.kunde = std::move(f.kunde);
        d.kundennummer = std::move(f.kundennummer);
        d.waehrung = std::move(f.waehrung);
        d.saetze = std::move(f.saetze);
        d.netto = f.netto;
        d.steuer = f.steuer;
        d.brutto = f.brutto;
        // The figures are kept even when the amounts are invalid, and the error then explains the
        // empty amounts.
        if (!f.netto.gueltig()) d.fehler = QStringLiteral("Die Beträge der Rechnung lassen sich nicht lesen.");
        aus.push_back(std::move(d));
    }
    return aus;
}

Jahresuebersicht jahresuebersichtLaden(const QString& ordner, int jahr, const Belegvorgaben& v) {
    const Rechnungsbuch buch(ordner, jahr);
    const Journalstand s = buch.lesenMitVorgaengern();
    std::vector<QString> bekannt;
    // Collects the numbers issued in this year's journal or any predecessor read with it. They are
    // sorted and made unique so that dokumenteLesen can skip parsing those files.
    for (const Ereignis& e : s.ereignisse)
        if (e.istAusgabe()) bekannt.push_back(e.nummer);
    std::sort(bekannt.begin(), bekannt.end());
    bekannt.erase(std::unique(bekannt.begin(), bekannt.end()), bekannt.end());
    Jahresuebersicht u =
        jahresuebersicht(jahr, dokumenteLesen(buch.jahresordner(), v, bekannt), s.ereignisse);
    // A missing journal or one in order adds no note. For a damaged or unusable journal, only the
    // first listed damage is named.
    switch (s.zustand) {
    case Journalzustand::Unlesbar:
        u.journalhinweis =
            QStringLiteral("Das Rechnungsbuch %1 kann nicht gelesen werden.").arg(buch.pfad()) +
            fehler_code(s.fehler);
        break;
    case Journalzustand::Beschaedigt:
    case Journalzustand::Unbrauchbar:
        u.journalhinweis =
            QStringLiteral("Das Rechnungsbuch %1 ist beschädigt: %2.")
                .arg(buch.pfad(), s.schaeden.empty() ? QString() : schadenText(s.schaeden.front()));
        break;
    case Journalzustand::Fehlt:
    case Journalzustand::InOrdnung:
        break;
    }
    return u;
}

} // namespace journal
