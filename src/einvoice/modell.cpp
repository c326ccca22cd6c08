/*
 * Decimal and money helpers for the e-invoice model, plus the parsing of payment-term lines.
 * Dezimal keeps a value as an integer with a count of decimals, read strictly from text and
 * limited to 18 digits. It converts to Geld by scaling or rounding to Geld::Stellen, and
 * comparison scales both sides to the same decimals. The skonto functions split payment terms into
 * lines and separate those in the XRechnung skonto form from free text.
 */
#include "einvoice/modell.h"

#include "amounts/gebiet.h"
#include "amounts/gross.h"

#include <QRegularExpression>

namespace {

// Eighteen digits keep every value below 10^18, so it fits qint64 and its negation cannot
// overflow.
constexpr int HoechstStellen = 18;

} // namespace

// Only an optional sign, digits and one point are accepted; a second point, a comma or an exponent
// gives nothing, as do "" and "-". Example: "-012.3400" gives ganz "12" and bruch "3400", so wert
// -123400 with stellen 4. "5." and ".5" are accepted.
std::optional<Dezimal> Dezimal::lesen(QStringView text) {
    const QStringView t = text.trimmed();
    qsizetype i = 0;
    bool negativ = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        negativ = t[i++] == QLatin1Char('-');
    QString ganz, bruch;
    bool punkt = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char('.') && !punkt) {
            punkt = true;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        (punkt ? bruch : ganz) += c;
    }
    if (ganz.isEmpty() && bruch.isEmpty()) return std::nullopt;
    // Leading zeros and trailing decimal zeros beyond what fits cost nothing.
    while (ganz.startsWith(QLatin1Char('0')))
        ganz.remove(0, 1);
    // Trailing zeros are dropped only while the digits exceed the limit, so "1.50" keeps stellen
    // 2.
    while (ganz.size() + bruch.size() > HoechstStellen && bruch.endsWith(QLatin1Char('0')))
        bruch.chop(1);
    if (ganz.size() + bruch.size() > HoechstStellen) return std::nullopt;
    Gross wert = 0;
    for (const QChar c : QString(ganz + bruch))
        wert = wert * 10 + (c.unicode() - u'0');
    return Dezimal{static_cast<qint64>(negativ ? -wert : wert), static_cast<int>(bruch.size())};
}

// Trailing zero digits are removed: 12.50 becomes wert 125 with stellen 1, and zero ends as wert 0
// with stellen 0.
Dezimal Dezimal::aus(Geld g) {
    Dezimal d{g.roh(), Geld::Stellen};
    while (d.stellen > 0 && d.wert % 10 == 0) {
        d.wert /= 10;
        --d.stellen;
    }
    return d;
}

// Example: wert 5, stellen 2 gives "5", padded to "005", then "0.05". wert 125, stellen 1 with
// mindestens 3 gives "12500", then "12.500".
QString Dezimal::text(int mindestens) const {
    const int s = std::max(stellen, mindestens);
    const bool neg = wert < 0;
    // |wert| < 10^18 for every value read or made here, so the negation cannot overflow.
    QString ziffern = QString::number(neg ? -wert : wert) + QString(s - stellen, QLatin1Char('0'));
    if (s > 0) {
        if (ziffern.size() <= s) ziffern = QString(s - ziffern.size() + 1, QLatin1Char('0')) + ziffern;
        ziffern = ziffern.left(ziffern.size() - s) + QLatin1Char('.') + ziffern.right(s);
    }
    return neg ? QLatin1Char('-') + ziffern : ziffern;
}

// Fewer decimals than Geld are scaled up, and more are rounded away. A result beyond qint64,
// including its minimum itself, gives an invalid Geld.
Geld Dezimal::geld() const {
    Gross w = wert;
    if (stellen <= Geld::Stellen) {
        w *= zehnHoch(Geld::Stellen - stellen);
    } else {
        w = teilenGerundet(w, zehnHoch(stellen - Geld::Stellen));
    }
    if (w > std::numeric_limits<qint64>::max() || w <= std::numeric_limits<qint64>::min())
        return Geld::ungueltig();
    return Geld::ausRoh(static_cast<qint64>(w));
}

// Example: 1.5 (15, 1) against 1.50 (150, 2) scales to 150 and 150, so they compare equal.
std::strong_ordering operator<=>(const Dezimal& a, const Dezimal& b) {
    const int s = std::max(a.stellen, b.stellen);
    const Gross x = static_cast<Gross>(a.wert) * zehnHoch(s - a.stellen);
    const Gross y = static_cast<Gross>(b.wert) * zehnHoch(s - b.stellen);
    return x <=> y;
}

bool Anschrift::leer() const {
    return strasse.isEmpty() && zusatz.isEmpty() && zeile3.isEmpty() && ort.isEmpty() && plz.isEmpty() &&
           region.isEmpty() && land.isEmpty();
}

namespace {

// Example of a matching line: "#SKONTO#TAGE=14#PROZENT=2.00#". The percentage needs exactly two
// decimals, and the optional base amount may be negative.
const QRegularExpression& skontoMuster() {
    // The form the XRechnung rules prescribe (BR-DE-18), white space around the line allowed.
    static const QRegularExpression m(QStringLiteral(
        "^#SKONTO#TAGE=([0-9]+)#PROZENT=([0-9]+\\.[0-9]{2})(?:#BASISBETRAG=(-?[0-9]+\\.[0-9]{2}))?#$"));
    return m;
}

QStringList zeilen(const QString& text) {
    // Splits on CRLF, LF or a lone CR.
    return text.split(QRegularExpression(QStringLiteral("\r?\n|\r")));
}

} // namespace

// Each line is trimmed before matching. A day count too large for int is skipped, and a percentage
// that does not parse reads 0.
std::vector<Skonto> skontoZeilen(const QString& zahlungsbedingungen) {
    std::vector<Skonto> aus;
    for (const QString& z : zeilen(zahlungsbedingungen)) {
        const QRegularExpressionMatch m = skontoMuster().match(z.trimmed());
        if (!m.hasMatch()) continue;
        Skonto s;
        bool ok = false;
        s.tage = m.captured(1).toInt(&ok);
        if (!ok) continue;
        s.prozent = Geld::ausPunktText(m.captured(2)).value_or(Geld());
        if (m.hasCaptured(3)) s.basis = Geld::ausPunktText(m.captured(3));
        aus.push_back(s);
    }
    return aus;
}

// The counterpart of skontoZeilen: every non-empty line that is not a skonto line, trimmed.
QStringList zahlungsbedingungTexte(const QString& zahlungsbedingungen) {
    QStringList aus;
    for (const QString& z : zeilen(zahlungsbedingungen)) {
        const QString t = z.trimmed();
        if (!t.isEmpty() && !skontoMuster().match(t).hasMatch()) aus << t;
    }
    return aus;
}

// Example: 14 days at 2.00 gives "… Skonto bei Zahlung innerhalb von 14 Tagen", with the amounts
// formatted by the German locale; exactly 1 day uses the singular "Tag".
QString skontoText(const Skonto& s, const QString& waehrung) {
    const Gebietsschema g = Gebietsschema::deutschland();
    QString t = QStringLiteral("%1 % Skonto bei Zahlung innerhalb von %2 %3")
                    .arg(s.prozent.text(2, g))
                    .arg(s.tage)
                    .arg(s.tage == 1 ? QStringLiteral("Tag") : QStringLiteral("Tagen"));
    if (s.basis) t += QStringLiteral(" auf %1 %2").arg(s.basis->text(2, g), waehrung);
    return t;
}
