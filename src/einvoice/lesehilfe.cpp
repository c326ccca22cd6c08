/*
 * Helpers the XML readers use to pull trimmed texts, amounts, numbers and dates out of nodes,
 * recording each problem as a Lesebefund in the ERechnung the helper was built on instead of
 * failing. Each reading method treats a null node as absent. The optional ones return unset or an
 * invalid date without a note, while pflichtbetrag and pflichtzahl note Fehlt and yield zero. All
 * notes pass through vermerken, which caps their number and shortens the quoted text. The static
 * helpers supply business-term names and place labels for those notes.
 */
#include "einvoice/lesehilfe.h"

#include <QRegularExpression>

QString Lesehilfe::text(const XmlKnoten* k) {
    return k ? k->text.trimmed() : QString();
}

Kennung Lesehilfe::kennung(const XmlKnoten* k, QStringView schemaAttribut) {
    if (!k) return {};
    return {k->text.trimmed(), k->attribut(schemaAttribut).trimmed()};
}

// At most 1000 notes are kept; each quotes at most the first 80 characters of the offending text.
void Lesehilfe::vermerken(Lesebefund::Art art, const QString& feld, const QString& ort, const QString& text) {
    // A hostile file could repeat one broken element a million times; a few notes say enough.
    if (m_r.lesebefunde.size() >= 1000) return;
    Lesebefund l;
    l.art = art;
    l.feld = feld;
    l.ort = ort;
    l.text = text.left(80);
    m_r.lesebefunde.push_back(l);
}

// Reads via Dezimal::lesen, then counts the decimals as written. For "12.500" the point is at 2
// and 6 - 2 - 1 = 3 > 2, so ZuVieleStellen is noted, yet the value is still returned, rounded by
// geld(). A number too large for Geld is noted as KeineZahl.
std::optional<Geld> Lesehilfe::betrag(const XmlKnoten* k, const QString& feld, const QString& ort) {
    if (!k) return std::nullopt;
    const QString t = text(k);
    const std::optional<Dezimal> d = Dezimal::lesen(t);
    if (!d) {
        vermerken(Lesebefund::Art::KeineZahl, feld, ort, t);
        return std::nullopt;
    }
    // "12.50" and "12.500" are the same value; the rules count the decimals as written.
    const qsizetype punkt = t.indexOf(QLatin1Char('.'));
    if (punkt >= 0 && t.size() - punkt - 1 > 2) vermerken(Lesebefund::Art::ZuVieleStellen, feld, ort, t);
    const Geld g = d->geld();
    if (!g.gueltig()) {
        vermerken(Lesebefund::Art::KeineZahl, feld, ort, t);
        return std::nullopt;
    }
    return g;
}

// When the node exists but is unreadable, betrag has already made the note and 0 is returned
// without a second one.
Geld Lesehilfe::pflichtbetrag(const XmlKnoten* k, const QString& feld, const QString& ort) {
    if (!k) {
        vermerken(Lesebefund::Art::Fehlt, feld, ort, {});
        return Geld();
    }
    return betrag(k, feld, ort).value_or(Geld());
}

// Unlike betrag, no decimal count is checked; unparsable text and values beyond Geld both give one
// KeineZahl note.
std::optional<Geld> Lesehilfe::prozent(const XmlKnoten* k, const QString& feld, const QString& ort) {
    if (!k) return std::nullopt;
    const QString t = text(k);
    const std::optional<Dezimal> d = Dezimal::lesen(t);
    const Geld g = d ? d->geld() : Geld::ungueltig();
    if (!g.gueltig()) {
        vermerken(Lesebefund::Art::KeineZahl, feld, ort, t);
        return std::nullopt;
    }
    return g;
}

// Keeps every written decimal; there is no conversion to Geld, so the only limit is lesen's 18
// digits.
std::optional<Dezimal> Lesehilfe::zahl(const XmlKnoten* k, const QString& feld, const QString& ort) {
    if (!k) return std::nullopt;
    const QString t = text(k);
    const std::optional<Dezimal> d = Dezimal::lesen(t);
    if (!d) vermerken(Lesebefund::Art::KeineZahl, feld, ort, t);
    return d;
}

Dezimal Lesehilfe::pflichtzahl(const XmlKnoten* k, const QString& feld, const QString& ort) {
    if (!k) {
        vermerken(Lesebefund::Art::Fehlt, feld, ort, {});
        return {};
    }
    return zahl(k, feld, ort).value_or(Dezimal{});
}

// A trailing "Z" or "+hh:mm" zone is accepted and ignored. A text that fits the pattern but names
// no real day, such as a 30th of February, gives an invalid QDate and is noted.
QDate Lesehilfe::isoDatum(const XmlKnoten* k, const QString& feld, const QString& ort) {
    if (!k) return {};
    const QString t = text(k);
    static const QRegularExpression muster(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(Z|[+-]\\d{2}:\\d{2})?$"));
    const QRegularExpressionMatch m = muster.match(t);
    const QDate d =
        m.hasMatch() ? QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()) : QDate();
    if (!d.isValid()) vermerken(Lesebefund::Art::KeinDatum, feld, ort, t);
    return d;
}

// DateTimeString is preferred over DateString. Only eight digits with an empty format or "102" are
// accepted; another format code, or no child at all (text ""), is noted as KeinDatum, not as
// missing.
QDate Lesehilfe::ciiDatum(const XmlKnoten* k, const QString& feld, const QString& ort) {
    if (!k) return {};
    const XmlKnoten* s = k->kind(u"DateTimeString");
    if (!s) s = k->kind(u"DateString");
    const QString t = text(s);
    static const QRegularExpression muster(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    const QRegularExpressionMatch m = muster.match(t);
    const QString format = s ? s->attribut(u"format").trimmed() : QString();
    const QDate d = m.hasMatch() && (format.isEmpty() || format == QStringLiteral("102"))
                        ? QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt())
                        : QDate();
    if (!d.isValid()) vermerken(Lesebefund::Art::KeinDatum, feld, ort, t);
    return d;
}

void Lesehilfe::leereGruppe(const QString& gruppe, const QString& ort) {
    vermerken(Lesebefund::Art::Fehlt, gruppe, ort, {});
}

// The pair is (amount term, base amount term).
std::pair<QString, QString> Lesehilfe::azFelder(bool dokument, bool zuschlag) {
    if (dokument)
        return zuschlag ? std::pair{QStringLiteral("BT-99"), QStringLiteral("BT-100")}
                        : std::pair{QStringLiteral("BT-92"), QStringLiteral("BT-93")};
    return zuschlag ? std::pair{QStringLiteral("BT-141"), QStringLiteral("BT-142")}
                    : std::pair{QStringLiteral("BT-136"), QStringLiteral("BT-137")};
}

// `index` counts from 0 and is shown from 1: an empty id at index 0 gives "Position 1".
QString Lesehilfe::positionsOrt(const QString& id, std::size_t index) {
    return QStringLiteral("Position ") + (id.isEmpty() ? QString::number(index + 1) : id);
}

QString Lesehilfe::azOrt(bool zuschlag, int nummer) {
    return (zuschlag ? QStringLiteral("Zuschlag ") : QStringLiteral("Abschlag ")) + QString::number(nummer);
}

// With no first value, the second is taken, even if unset. Equal values keep the first. When they
// differ, Doppelt is noted with the first value as place and the second (or the raw text when
// unreadable) as text, and the total is cleared.
void Lesehilfe::zweiterBetrag(std::optional<Geld>& erster, const XmlKnoten* k, const QString& feld) {
    const std::optional<Geld> zweiter = betrag(k, feld);
    if (!erster) {
        erster = zweiter;
    } else if (zweiter != erster) {
        vermerken(Lesebefund::Art::Doppelt, feld, erster->punktText(2),
                  zweiter ? zweiter->punktText(2) : text(k));
        erster.reset();
    }
}
