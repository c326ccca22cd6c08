/*
 * Computes payment terms. It derives the due date and discount deadline from an invoice date, the
 * discount and the payable sum from a gross amount, and a German discount sentence for the
 * invoice. It also writes the "#SKONTO#" marker and reads it back. Terms start from the profile in
 * `zahlungsbedingungenAus`, and `mitKundenwerten` then applies a customer's own values where they
 * read correctly. Day counts read from text are capped at `TageMax`, and percentages at 100.
 */
#include "settings/zahlungsbedingungen.h"

#include "amounts/gebiet.h"
#include "settings/einstellungstabelle.h"
#include "settings/profil.h"

#include <QRegularExpression>

namespace {

constexpr int TageMax = 3650;

const QRegularExpression& skontoMuster() {
    // The marker needs 1 to 4 digits of days and a percentage with a point and exactly two
    // decimals. An optional BASISBETRAG part is accepted but not read. The pattern is unanchored,
    // so the marker may sit inside longer text.
    static const QRegularExpression m(
        QStringLiteral("#SKONTO#TAGE=([0-9]{1,4})#PROZENT=([0-9]{1,3}\\.[0-9]{2})(?:#BASISBETRAG=-?[0-9]+\\.[0-9]{2})?#"));
    return m;
}

} // namespace

QDate faelligAm(const Zahlungsbedingungen& z, const QDate& rechnungsdatum) {
    // Terms of zero or fewer days, or an invalid invoice date, give an invalid QDate.
    if (z.fristTage <= 0 || !rechnungsdatum.isValid()) return {};
    return rechnungsdatum.addDays(z.fristTage);
}

QDate skontoBis(const Zahlungsbedingungen& z, const QDate& rechnungsdatum) {
    if (!z.mitSkonto() || !rechnungsdatum.isValid()) return {};
    return rechnungsdatum.addDays(z.skontoTage);
}

Geld skontoAbzug(const Zahlungsbedingungen& z, Geld brutto) {
    // Without a discount, or with an invalid, zero or negative gross, the deduction is zero.
    if (!z.mitSkonto() || !brutto.gueltig() || brutto <= Geld()) return Geld();
    return brutto.anteil(z.skontoProzent, Geld::ausGanz(100), 2);
}

Geld zahlbetragMitSkonto(const Zahlungsbedingungen& z, Geld brutto) {
    // With a zero deduction the gross comes back unchanged.
    return brutto - skontoAbzug(z, brutto);
}

QString prozentText(Geld prozent, const Gebietsschema& g) {
    QString t = prozent.gerundet(2).punktTextKurz();
    // The dot of the point text is replaced by the locale's decimal sign.
    t.replace(QLatin1Char('.'), g.dezimal);
    return t;
}

QString skontoSatz(const Zahlungsbedingungen& z, const QDate& rechnungsdatum, Geld brutto,
                   const QString& waehrung, const Gebietsschema& g) {
    if (!z.mitSkonto() || !rechnungsdatum.isValid() || !brutto.gueltig() || brutto <= Geld()) return {};
    // The sentence is empty whenever `skontoAbzug` would give zero. The final trimmed() drops the
    // trailing blank when `waehrung` is empty.
    return QStringLiteral("Bei Zahlung bis %1 abzüglich %2 % Skonto: %3 %4")
        .arg(skontoBis(z, rechnungsdatum).toString(QStringLiteral("dd.MM.yyyy")), prozentText(z.skontoProzent, g),
             zahlbetragMitSkonto(z, brutto).text(2, g), waehrung)
        .trimmed();
}

QString skontoZeile(const Zahlungsbedingungen& z) {
    if (!z.mitSkonto()) return {};
    // The percentage is written as point text with two places, which is the exact form
    // `skontoMuster` requires on reading.
    return QStringLiteral("#SKONTO#TAGE=%1#PROZENT=%2#").arg(z.skontoTage).arg(z.skontoProzent.punktText(2));
}

std::optional<Zahlungsbedingungen> skontoAusText(QStringView text) {
    const QRegularExpressionMatch m = skontoMuster().match(text.toString());
    if (!m.hasMatch()) return std::nullopt;
    Zahlungsbedingungen z;
    z.skontoTage = m.captured(1).toInt();
    const std::optional<Geld> p = Geld::ausPunktText(m.captured(2));
    // A marker with days outside 1 to `TageMax`, or a percentage not above 0 or above 100, is
    // rejected as a whole.
    if (!p || z.skontoTage <= 0 || z.skontoTage > TageMax || *p <= Geld() || *p > Geld::ausGanz(100))
        return std::nullopt;
    z.skontoProzent = *p;
    return z;
}

std::optional<Geld> prozentLesen(QStringView text) {
    // Accepts 1 to 3 digits with an optional comma or point and 1 or 2 decimals, such as "2,5".
    // The comma becomes a point before conversion, and anything above 100 is rejected.
    static const QRegularExpression form(QStringLiteral("^[0-9]{1,3}(?:[.,][0-9]{1,2})?$"));
    const QString t = text.trimmed().toString();
    if (!form.match(t).hasMatch()) return std::nullopt;
    QString punkt = t;
    punkt.replace(QLatin1Char(','), QLatin1Char('.'));
    const std::optional<Geld> p = Geld::ausPunktText(punkt);
    if (!p || *p > Geld::ausGanz(100)) return std::nullopt;
    return p;
}

std::optional<int> tageLesen(QStringView text) {
    // Takes 1 to 4 digits, so "0" reads as 0 while negative or blank text fails.
    static const QRegularExpression form(QStringLiteral("^[0-9]{1,4}$"));
    const QString t = text.trimmed().toString();
    if (!form.match(t).hasMatch()) return std::nullopt;
    const int n = t.toInt();
    if (n > TageMax) return std::nullopt;
    return n;
}

Zahlungsbedingungen zahlungsbedingungenAus(const Profil& p) {
    Zahlungsbedingungen z;
    const Gebietsschema g;
    // A missing or non-numeric value gives 0 through toInt.
    z.fristTage = ladewert(p, Schluessel::Zahlungsfrist, g).toInt();
    // An unreadable stored percentage becomes zero.
    z.skontoProzent = prozentLesen(gespeichert(p, Schluessel::SkontoProzent)).value_or(Geld());
    z.skontoTage = ladewert(p, Schluessel::SkontoTage, g).toInt();
    return z;
}

Zahlungsbedingungen mitKundenwerten(Zahlungsbedingungen z, const QString& fristTage, const QString& skontoProzent,
                                    const QString& skontoTage) {
    // Each customer value replaces the profile's value only when it reads correctly; an empty or
    // malformed value keeps the profile's.
    if (const auto t = tageLesen(fristTage)) z.fristTage = *t;
    if (const auto p = prozentLesen(skontoProzent)) z.skontoProzent = *p;
    if (const auto t = tageLesen(skontoTage)) z.skontoTage = *t;
    return z;
}
