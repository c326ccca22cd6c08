/*
 * Writes and reads the reference line of a Stornorechnung or Rechnungskorrektur: bezugszeile joins
 * marker, kind, number, date and year with single spaces, bezugszeileLesen takes such a line apart
 * and checks each part, and bezugstext gives the printed wording.
 */
#include "documents/bezug.h"

#include "documents/nummern.h"

#include <QDate>
#include <algorithm>

namespace {
const QString Kennung = QStringLiteral("#Bezug");
}

QString korrekturartText(Korrekturart art) {
    // A value outside the two cases falls through to "Stornorechnung".
    switch (art) {
    case Korrekturart::Rechnungskorrektur:
        return QStringLiteral("Rechnungskorrektur");
    case Korrekturart::Stornorechnung:
        break;
    }
    return QStringLiteral("Stornorechnung");
}

QString bezugstext(const Rechnungsbezug& b) {
    return (b.art == Korrekturart::Stornorechnung ? QStringLiteral("Storno zu Rechnung ")
                                                  : QStringLiteral("Korrektur zu Rechnung ")) +
           b.nummer + QStringLiteral(" vom ") + b.datum;
}

QString bezugszeile(const Rechnungsbezug& b) {
    return Kennung + QLatin1Char(' ') + korrekturartText(b.art) + QLatin1Char(' ') + b.nummer +
           QLatin1Char(' ') + b.datum + QLatin1Char(' ') + QString::number(b.jahr);
}

std::optional<Rechnungsbezug> bezugszeileLesen(QStringView zeile) {
    // The 200-character cap turns long lines away before any splitting.
    if (!zeile.startsWith(Kennung) || zeile.size() > 200) return std::nullopt;
    const QList<QStringView> felder = zeile.split(QLatin1Char(' '));
    // Splitting on single spaces means a number or date holding a space, or a doubled space, gives
    // other than five parts and is refused.
    if (felder.size() != 5 || felder[0] != Kennung) return std::nullopt;
    Rechnungsbezug b;
    if (felder[1] == korrekturartText(Korrekturart::Stornorechnung))
        b.art = Korrekturart::Stornorechnung;
    else if (felder[1] == korrekturartText(Korrekturart::Rechnungskorrektur))
        b.art = Korrekturart::Rechnungskorrektur;
    else
        return std::nullopt;
    b.nummer = felder[2].toString();
    // The date is kept as written; padded and unpadded forms both pass, and it is not compared
    // with the year folder.
    b.datum = felder[3].toString();
    if (b.nummer.isEmpty() || !nummerPruefen(b.nummer).isEmpty()) return std::nullopt;
    QDate d = QDate::fromString(b.datum, QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid()) d = QDate::fromString(b.datum, QStringLiteral("d.M.yyyy"));
    if (!d.isValid()) return std::nullopt;
    const QStringView jahr = felder[4];
    if (jahr.size() != 4 || !std::all_of(jahr.begin(), jahr.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; }))
        return std::nullopt;
    b.jahr = jahr.toInt();
    // Rejects four digits with a leading zero, such as "0999".
    if (b.jahr < 1000) return std::nullopt;
    return b;
}
