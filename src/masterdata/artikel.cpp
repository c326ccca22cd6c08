/*
 * Reads, sorts, checks and writes the article list kept as fixed-width lines. Loading decodes the
 * file's bytes with zeilenAusAnsi and sorts the lines with a German, case-insensitive collator.
 * artikelEinordnen inserts by that same order, so a list that is already sorted stays sorted.
 * artikelEintrag builds a new 58-character entry from the form fields after blanking control
 * characters and checking characters, lengths and the price. artikelAuslesen splits an entry of
 * either known length back into its parts, and saving refuses the whole list if any entry holds a
 * character that fremdzeichen reports.
 */
#include "masterdata/artikel.h"

#include "amounts/betrag.h"
#include "base/ansi.h"
#include "base/dateihilfen.h"
#include "base/dateizugriff.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

namespace {

// Strips only trailing spaces, so a description's leading blanks survive; tabs are not touched.
QString ohneEndblanks(const QString& s) {
    qsizetype e = s.size();
    while (e > 0 && s.at(e - 1) == QLatin1Char(' '))
        --e;
    return s.left(e);
}

/// One line of the file with fixed columns: every control character but the tab (the column
/// separator) becomes a blank, one for one, so the columns stay where they are.
QString eineZeile(QString s) {
    // Replaces characters in place, one for one, so the length and every column offset that
    // artikelAuslesen relies on stay unchanged.
    for (QChar& c : s)
        if ((c.unicode() < 0x20 && c != QLatin1Char('\t')) || c.unicode() == 0x7F) c = QLatin1Char(' ');
    return s;
}

QString zeichenFehler(const QString& wo, const QString& zeichen) {
    return wo + QStringLiteral(" enthält das Zeichen „") + zeichen +
           QStringLiteral("“, das die Artikelliste nicht speichern kann (möglich sind die Zeichen des "
                          "westeuropäischen Zeichensatzes Windows-1252, auch Umlaute und €).");
}

QCollator deutscheSortierung() {
    QCollator c{QLocale(QLocale::German, QLocale::Germany)};
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
}

// The collator decides first. Texts it calls equal, such as "Apfel" and "apfel" under
// case-insensitive comparison, fall back to exact QString order, where "Apfel" comes first because
// 'A' (0x41) < 'a' (0x61). The result is a fixed total order.
bool vor(const QCollator& c, const QString& a, const QString& b) {
    const int r = c.compare(a, b);
    return r != 0 ? r < 0 : a < b;
}
} // namespace

QString ohneBlanks(const QString& s) {
    qsizetype a = 0, e = s.size();
    while (a < e && s.at(a) == QLatin1Char(' '))
        ++a;
    while (e > a && s.at(e - 1) == QLatin1Char(' '))
        --e;
    return s.mid(a, e - a);
}

QString artikelPfad(const QString& aktuellesVerzeichnis) {
    return aktuellesVerzeichnis + QStringLiteral("/artikel.dat");
}

QStringList artikel_laden(const QString& pfad) {
    QStringList eintraege = zeilenAusAnsi(dateiLesen(pfad).bytes);
    artikelSortieren(eintraege);
    return eintraege;
}

int artikel_speichern(const QString& pfad, const QStringList& eintraege) {
    QStringList zeilen;
    zeilen.reserve(eintraege.size());
    for (const QString& e : eintraege) {
        // Written as "?", an entry would come back changed.
        if (!fremdzeichen(e).isEmpty()) return fehler::Speichern;
        zeilen.append(eineZeile(e));
    }
    return dateiSpeichern(pfad, zeilenNachAnsi(zeilen));
}

void artikelSortieren(QStringList& eintraege) {
    const QCollator c = deutscheSortierung();
    // Because vor breaks every tie by exact text, stability only matters for entries that are
    // identical.
    std::stable_sort(eintraege.begin(), eintraege.end(),
                     [&c](const QString& a, const QString& b) { return vor(c, a, b); });
}

qsizetype artikelEinordnen(QStringList& eintraege, const QString& eintrag) {
    const QCollator c = deutscheSortierung();
    // upper_bound gives the first element that sorts after the new entry, so an entry equal to
    // existing ones goes behind them. The list must already be sorted by vor for the index to be
    // correct.
    const auto stelle = std::upper_bound(eintraege.begin(), eintraege.end(), eintrag,
                                         [&c](const QString& a, const QString& b) { return vor(c, a, b); });
    const qsizetype index = stelle - eintraege.begin();
    eintraege.insert(index, eintrag);
    return index;
}

NeuerArtikel artikelEintrag(const QString& bezeichnung, const QString& preis, const QString& satz,
                            const Gebietsschema& g) {
    NeuerArtikel n;
    // An empty price becomes "0" before any check, so gebietsZahl and the length check both see
    // "0".
    n.preisfeld = preis.isEmpty() ? QStringLiteral("0") : preis;
    const QString d = eineZeile(bezeichnung);
    const QString p = eineZeile(n.preisfeld);
    const QString s = eineZeile(satz);
    // Pairs each field label with its text; the loop stops at the first field holding a foreign
    // character and names that field in the message.
    const std::pair<const char*, const QString*> felder[] = {
        {"Die Bezeichnung", &d}, {"Der Preis", &p}, {"Der Steuersatz", &s}};
    for (const auto& [name, text] : felder)
        if (const QString zeichen = fremdzeichen(*text); !zeichen.isEmpty()) {
            n.fehler = zeichenFehler(QString::fromUtf8(name), zeichen);
            return n;
        }
    // Only the first failing check is reported, in this order: description length, price is a
    // number, price length, rate length.
    if (d.size() > 40)
        n.fehler = QStringLiteral("Die Bezeichnung darf höchstens 40 Zeichen lang sein.");
    else if (!gebietsZahl(p, g))
        n.fehler = QStringLiteral("Der Preis ist keine Zahl. Bitte einen Preis eingeben.");
    else if (p.size() > 12)
        n.fehler =
            QStringLiteral("Der Preis ist zu lang: höchstens 12 Zeichen (z. B. 999999999,99) sind möglich.");
    else if (s.size() > 5)
        n.fehler =
            QStringLiteral("Der Steuersatz ist zu lang: höchstens 5 Zeichen (z. B. 19,00) sind möglich.");
    if (!n.fehler.isEmpty()) return n;
    // 40 + tab + 12 + 5 = 58 characters, which is ArtikelLaenge. leftJustified pads but does not
    // cut, and the length checks above keep every part within its width.
    n.eintrag = d.leftJustified(40, QLatin1Char(' ')) + QLatin1Char('\t') +
                p.leftJustified(12, QLatin1Char(' ')) + s.leftJustified(5, QLatin1Char(' '));
    return n;
}

std::optional<Artikel> artikelAuslesen(const QString& e) {
    Artikel a;
    // Trailing blanks are removed from the whole entry before the description is cut to its width,
    // so a short description loses its padding.
    if (e.size() == ArtikelLaenge) {
        a = Artikel{ohneEndblanks(e).left(40), ohneBlanks(e.mid(41, 10)), ohneBlanks(e.mid(52, 6)), {}};
    } else if (e.size() == ArtikelLaengeAlt) {
        a = Artikel{ohneEndblanks(e).left(30), ohneBlanks(e.mid(31, 10)), ohneBlanks(e.mid(42, 6)), {}};
    } else {
        return std::nullopt;
    }
    // The description without trailing blanks plus exactly one blank.
    a.editortext = ohneEndblanks(a.bezeichnung) + QLatin1Char(' ');
    return a;
}

QString artikelSpeicherfehler(int fehler) {
    return QStringLiteral("Die Artikelliste konnte nicht gespeichert werden ! ") + fehler_code(fehler);
}
