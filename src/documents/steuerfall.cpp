/*
 * Maps each tax case to its file name, its title in the sheet and its printed sentence. It also
 * normalises and checks VAT IDs, lists what a case still lacks, and writes and reads the
 * "#Steuerfall" line. `steuerfallzeile` and `steuerfallzeileLesen` form a pair. The writer uses
 * `besteuerungName` and adds the buyer's ID only when it is valid after normalising. The reader
 * accepts only what that writer can produce, so a written line always reads back to the same case.
 */
#include "documents/steuerfall.h"

#include <QRegularExpression>

namespace {
const QString Kennung = QStringLiteral("#Steuerfall");
}

// These names are what files and Kunden.ini hold. Changing one would make `steuerfallzeileLesen`
// refuse files that are already saved.
QString besteuerungName(Besteuerung f) {
    switch (f) {
    case Besteuerung::Kleinunternehmer:
        return QStringLiteral("Kleinunternehmer");
    case Besteuerung::Steuerschuldnerschaft:
        return QStringLiteral("Steuerschuldnerschaft");
    case Besteuerung::Innergemeinschaftlich:
        return QStringLiteral("Innergemeinschaftlich");
    case Besteuerung::Ausfuhr:
        return QStringLiteral("Ausfuhr");
    case Besteuerung::Normal:
        break;
    }
    return QStringLiteral("Normal");
}

std::optional<Besteuerung> besteuerungAusName(QStringView name) {
    const QStringView t = name.trimmed();
    for (Besteuerung f : AlleBesteuerungen)
        if (t.compare(besteuerungName(f), Qt::CaseInsensitive) == 0) return f;
    return std::nullopt;
}

QString besteuerungTitel(Besteuerung f) {
    switch (f) {
    case Besteuerung::Kleinunternehmer:
        return QStringLiteral("Kleinunternehmer (§ 19 UStG)");
    case Besteuerung::Steuerschuldnerschaft:
        return QStringLiteral("Steuerschuldnerschaft des Leistungsempfängers (§ 13b UStG)");
    case Besteuerung::Innergemeinschaftlich:
        return QStringLiteral("Innergemeinschaftliche Lieferung (§ 4 Nr. 1b UStG)");
    case Besteuerung::Ausfuhr:
        return QStringLiteral("Ausfuhrlieferung (§ 4 Nr. 1a UStG)");
    case Besteuerung::Normal:
        break;
    }
    return QStringLiteral("Normal");
}

bool ohneSteuer(Besteuerung f) {
    return f != Besteuerung::Normal;
}

bool braucheUstidKaeufer(Besteuerung f) {
    return f == Besteuerung::Steuerschuldnerschaft || f == Besteuerung::Innergemeinschaftlich;
}

bool braucheUstidVerkaeufer(Besteuerung f) {
    return f == Besteuerung::Innergemeinschaftlich;
}

QString kleinunternehmerSatz() {
    return QStringLiteral("Gemäß § 19 UStG wird keine Umsatzsteuer berechnet.");
}

QString steuerfallSatz(Besteuerung f, const QString& sondertext) {
    switch (f) {
    case Besteuerung::Kleinunternehmer:
        // A sentence of only blanks counts as none. A real sentence is returned as typed, blanks
        // and all.
        return sondertext.trimmed().isEmpty() ? kleinunternehmerSatz() : sondertext;
    case Besteuerung::Steuerschuldnerschaft:
        return QStringLiteral("Steuerschuldnerschaft des Leistungsempfängers");
    case Besteuerung::Innergemeinschaftlich:
        return QStringLiteral("Steuerfreie innergemeinschaftliche Lieferung nach § 4 Nr. 1b i. V. m. § 6a UStG");
    case Besteuerung::Ausfuhr:
        return QStringLiteral("Steuerfreie Ausfuhrlieferung nach § 4 Nr. 1a i. V. m. § 6 UStG");
    case Besteuerung::Normal:
        break;
    }
    return {};
}

QString ustidNormiert(const QString& text) {
    QString aus;
    aus.reserve(text.size());
    for (const QChar c : text) {
        // For example, "de 123.456-789" becomes "DE123456789".
        if (c.isSpace() || c == QLatin1Char('.') || c == QLatin1Char('-')) continue;
        aus += c.toUpper();
    }
    return aus;
}

bool ustidGueltig(const QString& ustid) {
    // Every member state's number holds digits; "DEFEHLT" is no VAT ID.
    static const QRegularExpression muster(QStringLiteral("^[A-Z]{2}(?=[A-Z]*[0-9])[0-9A-Z]{2,12}$"));
    return muster.match(ustid).hasMatch();
}

QStringList steuerfallFehlt(const Steuerangabe& s, const QString& ustidVerkaeufer) {
    QStringList fehlt;
    // The seller is checked before the buyer. An intra-Community supply needs both IDs, so it can
    // list two entries. An empty ID and an invalid one get different texts.
    if (braucheUstidVerkaeufer(s.fall)) {
        const QString v = ustidNormiert(ustidVerkaeufer);
        if (v.isEmpty())
            fehlt << QStringLiteral("USt-IdNr. des Verkäufers (Einstellungen)");
        else if (!ustidGueltig(v))
            fehlt << QStringLiteral("gültige USt-IdNr. des Verkäufers (mit Ländercode, z. B. DE123456789)");
    }
    if (braucheUstidKaeufer(s.fall)) {
        const QString k = ustidNormiert(s.ustidKaeufer);
        if (k.isEmpty())
            fehlt << QStringLiteral("USt-IdNr. des Kunden");
        else if (!ustidGueltig(k))
            fehlt << QStringLiteral("gültige USt-IdNr. des Kunden (mit Ländercode, z. B. ATU12345678)");
    }
    return fehlt;
}

QString steuerfallMeldung(const Steuerangabe& s, const QString& ustidVerkaeufer) {
    const QStringList fehlt = steuerfallFehlt(s, ustidVerkaeufer);
    if (fehlt.isEmpty()) return {};
    return QStringLiteral("Für den Steuerfall „%1“ fehlt: %2.")
        .arg(besteuerungTitel(s.fall), fehlt.join(QStringLiteral(", ")));
}

QString steuerfallzeile(const Steuerangabe& s) {
    if (s.normal()) return {};
    QString zeile = Kennung + QLatin1Char(' ') + besteuerungName(s.fall);
    const QString ustid = ustidNormiert(s.ustidKaeufer);
    // An ID that is not valid is left out rather than written, so the reader never meets an ID it
    // would refuse.
    if (ustidGueltig(ustid)) zeile += QLatin1Char(' ') + ustid;
    return zeile;
}

std::optional<Steuerangabe> steuerfallzeileLesen(QStringView zeile) {
    // A line longer than 100 characters cannot be one this writer produced and is refused before
    // splitting.
    if (!zeile.startsWith(Kennung) || zeile.size() > 100) return std::nullopt;
    const QList<QStringView> felder = zeile.split(QLatin1Char(' '));
    // The split is at single blanks, so a double blank makes an empty field. The count then no
    // longer fits and the line is refused.
    if ((felder.size() != 2 && felder.size() != 3) || felder[0] != Kennung) return std::nullopt;
    Steuerangabe s;
    bool bekannt = false;
    for (Besteuerung f : AlleBesteuerungen)
        if (felder[1] == besteuerungName(f)) {
            s.fall = f;
            bekannt = true;
        }
    // Normal is refused because the writer never writes a line for it.
    if (!bekannt || s.normal()) return std::nullopt;
    if (felder.size() == 3) {
        s.ustidKaeufer = felder[2].toString();
        if (!ustidGueltig(s.ustidKaeufer)) return std::nullopt;
    }
    return s;
}
