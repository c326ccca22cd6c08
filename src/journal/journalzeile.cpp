/*
 * Turns a journal event into one line of semicolon-separated fields and back, and checks an event
 * before it is written. Writing goes through ereignisPruefen, then inhaltSchreiben builds every
 * field but the last, and zeileSchreiben appends the SHA-256 hex of the predecessor's hash
 * followed by those content bytes; startwert gives the predecessor of a year's first line. Reading
 * with zeileLesen accepts only the one form the writer produces, from quoting and leading zeros to
 * decimals, so a changed byte either fails to parse or breaks the hash. It still reports number,
 * running number and hash when the rest cannot be read.
 */
#include "journal/journalzeile.h"

#include <QCryptographicHash>
#include <algorithm>
#include <array>
#include <limits>

namespace journal {

namespace {

// Column order of every line and of the header; inhaltSchreiben fills all columns but the last,
// and zeileSchreiben writes the chain hash as the last column.
constexpr std::array<const char*, Spaltenzahl> Spaltennamen{
    "Lfd",          "Zeitpunkt",      "Ereignis",     "Nummer",      "Art",        "Datum",
    "Steuerfall",   "Kundennummer",   "Kunde",        "Netto",       "Steuer",     "Brutto",
    "Steuersaetze", "Waehrung",       "Faellig",      "Betrag",      "Skonto",     "Mahnstufe",
    "Gebuehr",      "Zinsen",         "Bezug",        "Bezugsdatum", "Bezugsjahr", "Text",
    "Dateien",      "SHA256-Dateien", "SHA256-Beleg", "Hash"};

constexpr int MaxText = 1000;    ///< a note
constexpr int MaxKurztext = 200; ///< a customer name or number
constexpr int MaxNummer = 64;    ///< a document number (it is also a file name)
constexpr int MaxWaehrung = 10;
constexpr int MaxDateiname = 200;
constexpr int MaxListe = 100;      ///< rates of one line
constexpr int MaxDateien = 100000; ///< archived files one line names (a new start names the whole archive)
// Nine digits at most, which zahlAus's nine-digit limit admits and an int holds.
constexpr int MaxLfd = 999'999'999;

QString spaltenname(int s) {
    return QString::fromLatin1(Spaltennamen[static_cast<std::size_t>(s)]);
}

// Refuses C0 and C1 controls, DEL and the Unicode line and paragraph separators, so a field's text
// can never split or break a line.
bool steuerzeichen(char32_t c) {
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

/// "" when `text` may stand in a field: well-formed, no control characters, not too long.
QString textPruefen(QStringView text, const QString& was, int max) {
    // Length is counted in UTF-16 units, so a character outside the Basic Multilingual Plane
    // counts two. Only a complete high-low surrogate pair is accepted; a lone half of one is
    // refused.
    if (text.size() > max) return QStringLiteral("%1 ist zu lang (höchstens %2 Zeichen).").arg(was).arg(max);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate()) return QStringLiteral("%1 enthält ein ungültiges Zeichen.").arg(was);
        if (steuerzeichen(c.unicode()))
            return QStringLiteral("%1 enthält ein Steuerzeichen (etwa einen Zeilenumbruch oder Tabulator); "
                                  "das Rechnungsbuch nimmt nur einzeilige Texte.")
                .arg(was);
    }
    return {};
}

bool istZiffer(char c) {
    return c >= '0' && c <= '9';
}

// Exactly 64 lowercase hex digits, the form toHex gives a SHA-256 digest; uppercase is refused so
// each hash has one spelling.
bool istHex(QByteArrayView t) {
    if (t.size() != 64) return false;
    return std::all_of(t.begin(), t.end(), [](char c) { return istZiffer(c) || (c >= 'a' && c <= 'f'); });
}

bool istHex(const QString& t) {
    // Characters that Latin-1 cannot hold turn into '?' and fail the check.
    return t.size() == 64 && istHex(QByteArrayView(t.toLatin1()));
}

// ---- values as text ------------------------------------------------------------------------

QByteArray datumText(const QDate& d) {
    // An invalid or null date is written as an empty field.
    return d.isValid() ? d.toString(Qt::ISODate).toLatin1() : QByteArray();
}

std::optional<QDate> datumAus(QByteArrayView t) {
    // Only the exact yyyy-MM-dd shape with digits in place passes; QDate then refuses days that do
    // not exist, such as the 30th of February.
    if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!istZiffer(t[i])) return std::nullopt;
    const QDate d(t.first(4).toInt(), t.sliced(5, 2).toInt(), t.sliced(8, 2).toInt());
    if (!d.isValid()) return std::nullopt;
    return d;
}

QByteArray zweistellig(int n) {
    return QByteArray::number(n).rightJustified(2, '0');
}

QByteArray zeitText(const QDateTime& t) {
    // An invalid instant gives an empty field. Otherwise it is written in its own UTC offset with
    // a ±hh:mm suffix: an offset of -16200 s gives 16200/3600 = 4 hours and 1800/60 = 30 minutes,
    // so "-04:30". Offset seconds below a minute are dropped, which is why ereignisPruefen demands
    // whole minutes.
    if (!t.isValid()) return {};
    const int versatz = t.offsetFromUtc();
    const QDateTime ort = t.toOffsetFromUtc(versatz);
    const int betrag = versatz < 0 ? -versatz : versatz;
    return datumText(ort.date()) + 'T' + ort.time().toString(QStringLiteral("HH:mm:ss")).toLatin1() +
           (versatz < 0 ? '-' : '+') + zweistellig(betrag / 3600) + ':' + zweistellig(betrag % 3600 / 60);
}

std::optional<QDateTime> zeitAus(QByteArrayView t) {
    // yyyy-MM-ddTHH:mm:ss+hh:mm
    if (t.size() != 25 || t[10] != 'T' || t[13] != ':' || t[16] != ':' || (t[19] != '+' && t[19] != '-') ||
        t[22] != ':')
        return std::nullopt;
    const auto datum = datumAus(t.first(10));
    if (!datum) return std::nullopt;
    for (int i : {11, 12, 14, 15, 17, 18, 20, 21, 23, 24})
        if (!istZiffer(t[i])) return std::nullopt;
    const QTime zeit(t.sliced(11, 2).toInt(), t.sliced(14, 2).toInt(), t.sliced(17, 2).toInt());
    const int stunden = t.sliced(20, 2).toInt();
    const int minuten = t.sliced(23, 2).toInt();
    // The offset may reach 14:59 at most; QTime refuses an hour of 24 or a 60th second.
    if (!zeit.isValid() || stunden > 14 || minuten > 59) return std::nullopt;
    if (stunden == 0 && minuten == 0 && t[19] == '-') return std::nullopt; // UTC is "+00:00"
    const int versatz = (t[19] == '-' ? -1 : 1) * (stunden * 3600 + minuten * 60);
    const QDateTime z(*datum, zeit, Qt::OffsetFromUTC, versatz);
    if (!z.isValid()) return std::nullopt;
    return z;
}

bool ganzeCent(Geld g) {
    // Whole cents: valid and unchanged by rounding to two places, so 1.005 fails while 1.50
    // passes.
    return g.gueltig() && g.gerundet(2) == g;
}

QByteArray geldText(Geld g) {
    // Empty for an invalid amount, which is how an absent figure is stored.
    return g.gueltig() ? g.punktText(2).toLatin1() : QByteArray();
}

/// A decimal exactly as a line writes it: digits without a leading zero (but "0"), then with
/// `stellen` ≥ 0 a point and that many decimals (amounts), with `stellen` < 0 none or a point and one
/// to four decimals without a trailing zero (rates); a "-" before it only where `vorzeichen` and not
/// for zero. Read from the bytes, for the many amounts of a long journal.
std::optional<Geld> dezimalAus(QByteArrayView t, int stellen, bool vorzeichen) {
    // Digits are gathered straight into ganz and bruch, and every rule of the form is checked on
    // the way: for amounts "0.50" and "12.50" pass while "012.50", "12.5", "12." and "-0.00" are
    // refused; for rates "7" and "7.5" pass but "7.50" does not.
    qsizetype i = 0;
    const bool minus = !t.isEmpty() && t[0] == '-';
    if (minus) {
        if (!vorzeichen) return std::nullopt;
        ++i;
    }
    const qsizetype anfang = i;
    qint64 ganz = 0;
    while (i < t.size() && istZiffer(t[i])) {
        // At most 15 integer digits; the check fires before a 16th is added.
        if (i - anfang >= 15) return std::nullopt;
        ganz = ganz * 10 + (t[i++] - '0');
    }
    if (i == anfang || (i - anfang > 1 && t[anfang] == '0')) return std::nullopt;
    int nachkomma = 0;
    qint64 bruch = 0;
    if (i < t.size()) {
        if (t[i++] != '.') return std::nullopt;
        // Decimals beyond Geld::Stellen stop the loop and then fail the end test below.
        while (i < t.size() && istZiffer(t[i]) && nachkomma < Geld::Stellen) {
            bruch = bruch * 10 + (t[i++] - '0');
            ++nachkomma;
        }
        if (i != t.size() || nachkomma == 0) return std::nullopt;
    }
    if (stellen >= 0 ? nachkomma != stellen : nachkomma > 0 && t.back() == '0') return std::nullopt;
    // bruch is scaled up to Geld::Stellen decimals so it adds to the integer part's raw value.
    for (int k = nachkomma; k < Geld::Stellen; ++k)
        bruch *= 10;
    // Refuses a value whose raw form would overflow qint64, before the multiplication happens.
    if (ganz > (std::numeric_limits<qint64>::max() - bruch) / Geld::Skala) return std::nullopt;
    const qint64 roh = ganz * Geld::Skala + bruch;
    if (minus && roh == 0) return std::nullopt;
    return Geld::ausRoh(minus ? -roh : roh);
}

std::optional<Geld> geldAus(QByteArrayView t) {
    return dezimalAus(t, 2, true);
}

QByteArray satzText(Geld satz) {
    return satz.punktTextKurz(0).toLatin1();
}

std::optional<Geld> satzAus(QByteArrayView t) {
    return dezimalAus(t, -1, false);
}

/// "rate:net:tax" per rate, ascending by rate, joined by "|".
QByteArray satzlisteText(const std::vector<Satzbetrag>& saetze) {
    QByteArray aus;
    for (const Satzbetrag& s : nachSatzGeordnet(saetze)) {
        if (!aus.isEmpty()) aus += '|';
        aus += satzText(s.satz) + ':' + geldText(s.netto) + ':' + geldText(s.steuer);
    }
    return aus;
}

std::optional<std::vector<Satzbetrag>> satzlisteAus(QByteArrayView t) {
    std::vector<Satzbetrag> aus;
    // An empty field is an empty list, never a list with one empty entry.
    if (t.isEmpty()) return aus;
    qsizetype anfang = 0;
    // Using <= lets a trailing "|" produce an empty last part, which has no ':' and so fails:
    // "7:50.00:3.50|19:100.00:19.00" reads as two entries, "7:50.00:3.50|" as none.
    while (anfang <= t.size()) {
        qsizetype ende = t.indexOf('|', anfang);
        if (ende < 0) ende = t.size();
        const QByteArrayView teil = t.sliced(anfang, ende - anfang);
        const qsizetype a = teil.indexOf(':');
        const qsizetype b = a < 0 ? -1 : teil.indexOf(':', a + 1);
        if (b < 0 || teil.indexOf(':', b + 1) >= 0) return std::nullopt;
        const auto satz = satzAus(teil.first(a));
        const auto netto = geldAus(teil.sliced(a + 1, b - a - 1));
        const auto steuer = geldAus(teil.sliced(b + 1));
        if (!satz || !netto || !steuer) return std::nullopt;
        // Ascending and each rate once, as they are written.
        if (!aus.empty() && !(aus.back().satz < *satz)) return std::nullopt;
        aus.push_back({*satz, *netto, *steuer});
        // Checked after the push, so the 101st entry is the one refused.
        if (aus.size() > MaxListe) return std::nullopt;
        anfang = ende + 1;
    }
    return aus;
}

QString satzlistePruefen(const std::vector<Satzbetrag>& saetze, const QString& was) {
    // Checks what satzlisteAus later demands of the written list except order, which satzlisteText
    // makes itself; negative rates are refused because satzAus reads no sign.
    if (saetze.size() > MaxListe) return QStringLiteral("%1: zu viele Steuersätze.").arg(was);
    for (std::size_t i = 0; i < saetze.size(); ++i) {
        const Satzbetrag& s = saetze[i];
        if (!s.satz.gueltig() || s.satz.negativ())
            return QStringLiteral("%1: ein Steuersatz ist keine gültige Zahl.").arg(was);
        if (!ganzeCent(s.netto) || !ganzeCent(s.steuer))
            return QStringLiteral("%1 zum Satz %2 %: die Beträge müssen ganze Cent sein.")
                .arg(was, s.satz.punktTextKurz(0));
        for (std::size_t j = 0; j < i; ++j)
            if (saetze[j].satz == s.satz)
                return QStringLiteral("%1: der Satz %2 % steht zweimal da.")
                    .arg(was, s.satz.punktTextKurz(0));
    }
    return {};
}

// ---- splitting a line ----------------------------------------------------------------------

/// The fields of a line per RFC 4180; false (with a reason) for a malformed line or one with
/// another number of fields. An unquoted field is a view into the line.
bool felderTeilen(QByteArrayView zeile, std::array<QByteArray, Spaltenzahl>& felder, QString& grund,
                  qsizetype& letztesFeld) {
    int n = 0;
    qsizetype i = 0;
    for (;;) {
        letztesFeld = i;
        // Checked before a field is taken, so a field beyond Spaltenzahl is refused without being
        // read.
        if (n == Spaltenzahl) {
            grund = QStringLiteral("die Zeile hat mehr als %1 Felder").arg(Spaltenzahl);
            return false;
        }
        QByteArray& feld = felder[static_cast<std::size_t>(n++)];
        if (i < zeile.size() && zeile[i] == '"') {
            feld.clear();
            ++i;
            for (;;) {
                if (i >= zeile.size()) {
                    grund = QStringLiteral("ein Anführungszeichen ist nicht geschlossen");
                    return false;
                }
                if (zeile[i] == '"') {
                    // A doubled quote inside quotes stands for one quote character.
                    if (i + 1 < zeile.size() && zeile[i + 1] == '"') {
                        feld += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                feld += zeile[i++];
            }
            if (i < zeile.size() && zeile[i] != ';') {
                grund = QStringLiteral("nach einem Anführungszeichen folgt kein Trennzeichen");
                return false;
            }
            // Quotes stand only where they must: a line has one form.
            if (!feld.contains(';') && !feld.contains('"')) {
                grund = QStringLiteral("ein Feld steht ohne Grund in Anführungszeichen");
                return false;
            }
        } else {
            const qsizetype ende = zeile.indexOf(';', i);
            const qsizetype bis = ende < 0 ? zeile.size() : ende;
            const QByteArrayView roh = zeile.sliced(i, bis - i);
            if (roh.contains('"')) {
                grund = QStringLiteral("ein Anführungszeichen steht mitten in einem Feld");
                return false;
            }
            // No copy: the field shares the line's bytes, so felder is only usable while the
            // line's memory lives.
            feld = QByteArray::fromRawData(roh.data(), roh.size());
            i = bis;
        }
        // A line ending in ';' makes one more pass that yields an empty last field; an empty line
        // yields one empty field and fails the count below.
        if (i >= zeile.size()) break;
        ++i; // the ";"
    }
    if (n != Spaltenzahl) {
        grund = QStringLiteral("die Zeile hat %1 statt %2 Felder").arg(n).arg(Spaltenzahl);
        return false;
    }
    return true;
}

// Bytes below 0x20 and DEL are refused at once. Pure ASCII becomes text without decoding, its byte
// count being its length; anything else must be valid UTF-8 and then pass textPruefen, which also
// catches C1 controls and the line separators.
std::optional<QString> textAus(QByteArrayView roh, int max) {
    bool ascii = true;
    for (const char c : roh) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return std::nullopt;
        if (u >= 0x80) ascii = false;
    }
    if (ascii) {
        if (roh.size() > max) return std::nullopt;
        return QString::fromLatin1(roh);
    }
    if (!roh.isValidUtf8()) return std::nullopt;
    QString t = QString::fromUtf8(roh);
    if (!textPruefen(t, QString(), max).isEmpty()) return std::nullopt;
    return t;
}

// One to nine digits without a leading zero, so no value can exceed an int; "0" itself passes, and
// callers treat it as no running number.
std::optional<int> zahlAus(QByteArrayView t, int max) {
    if (t.isEmpty() || t.size() > 9 || (t.size() > 1 && t[0] == '0')) return std::nullopt;
    if (!std::all_of(t.begin(), t.end(), istZiffer)) return std::nullopt;
    const int n = t.toInt();
    if (n > max) return std::nullopt;
    return n;
}

QByteArray jahrText(int jahr) {
    // Padded with leading zeros to four digits; 0 or less is written empty, meaning no year.
    return jahr > 0 ? QByteArray::number(jahr).rightJustified(4, '0') : QByteArray();
}

} // namespace

QByteArray kopfzeile() {
    // The header starts with a UTF-8 byte order mark; journalLesen compares the whole header byte
    // for byte and adds the CR LF itself.
    QByteArray k("\xEF\xBB\xBF");
    for (int s = 0; s < Spaltenzahl; ++s) {
        if (s > 0) k += ';';
        k += Spaltennamen[static_cast<std::size_t>(s)];
    }
    return k;
}

QByteArray startwert(int jahr) {
    // The chain's seed depends on the year, so the first line of one year's journal does not
    // verify under another year's seed.
    const QByteArray text = "Rechnungsbuch " + jahrText(jahr);
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
}

QByteArray zeilenhash(QByteArrayView vorgaenger, QByteArrayView inhalt) {
    // Hashes the predecessor's hex text followed by the content bytes, with no separator, and
    // returns lowercase hex.
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(vorgaenger);
    h.addData(inhalt);
    return h.result().toHex();
}

QString sha256Hex(QByteArrayView bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QByteArray feldText(const QString& text) {
    QByteArray t = text.toUtf8();
    // Quoting only when ';' or '"' occurs matches what felderTeilen accepts: a;b is written as
    // "a;b", and 5" as "5""".
    if (!t.contains(';') && !t.contains('"')) return t;
    t.replace("\"", "\"\"");
    return '"' + t + '"';
}

bool archivnameGueltig(QStringView name) {
    // Only letters, digits, '-', '_' and '.', not starting with a dot: no path separator, '|' or
    // ';' can occur, so names can be joined by '|' and stand unquoted in a line.
    if (name.isEmpty() || name.size() > MaxDateiname || name.startsWith(QLatin1Char('.'))) return false;
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') ||
               c == QLatin1Char('.');
    });
}

bool nummerGueltig(QStringView nummer) {
    // 1 to MaxNummer letters, digits, '-' or '_'; with no dot or slash, a number used as a file
    // name carries no extension or directory part.
    if (nummer.isEmpty() || nummer.size() > MaxNummer) return false;
    return std::all_of(nummer.begin(), nummer.end(), [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_');
    });
}

QString ereignisPruefen(const Ereignis& e) {
    // Checks in a fixed order and returns the first German message, or an empty string when the
    // event may be written; general field rules come first, then what the event's kind requires.
    const auto fehlt = [](const QString& was) { return QStringLiteral("%1 fehlt.").arg(was); };
    const auto betragPruefen = [](Geld g, const QString& was) {
        return ganzeCent(g) ? QString() : QStringLiteral("%1 ist kein Betrag in ganzen Cent.").arg(was);
    };
    if (e.lfd < 1 || e.lfd > MaxLfd) return QStringLiteral("Die laufende Nummer ist ungültig.");
    // The year must fit four digits and the UTC offset whole minutes, because zeitText writes only
    // yyyy and ±hh:mm.
    if (!e.zeitpunkt.isValid() || e.zeitpunkt.date().year() < 1 || e.zeitpunkt.date().year() > 9999 ||
        e.zeitpunkt.offsetFromUtc() % 60 != 0)
        return QStringLiteral("Der Zeitpunkt der Buchung ist ungültig.");
    // Only a new start (Neubeginn) may have no document number.
    if (!nummerGueltig(e.nummer) && !(e.art == Ereignisart::Neubeginn && e.nummer.isEmpty()))
        return QStringLiteral(
                   "Die Belegnummer „%1“ ist ungültig: erlaubt sind 1 bis %2 Buchstaben, Ziffern, - "
                   "und _.")
            .arg(e.nummer.left(MaxNummer))
            .arg(MaxNummer);
    for (const auto& [text, was, max] :
         {std::tuple{&e.kundennummer, QStringLiteral("Die Kundennummer"), MaxKurztext},
          std::tuple{&e.kunde, QStringLiteral("Der Kundenname"), MaxKurztext},
          std::tuple{&e.waehrung, QStringLiteral("Die Währung"), MaxWaehrung},
          std::tuple{&e.text, QStringLiteral("Der Text"), MaxText}})
        if (const QString f = textPruefen(*text, was, max); !f.isEmpty()) return f;
    for (const auto& [datum, was] : {std::pair{&e.datum, QStringLiteral("Das Datum")},
                                     std::pair{&e.faellig, QStringLiteral("Das Fälligkeitsdatum")}})
        if (!datum->isNull() && (!datum->isValid() || datum->year() < 1 || datum->year() > 9999))
            return QStringLiteral("%1 ist ungültig.").arg(was);
    if (e.dateien.size() > MaxDateien) return QStringLiteral("Zu viele archivierte Dateien.");
    for (const Archivdatei& d : e.dateien) {
        if (!archivnameGueltig(d.name))
            return QStringLiteral("Der Archivname „%1“ ist ungültig.").arg(d.name.left(MaxDateiname));
        if (!istHex(d.sha256)) return QStringLiteral("Die Prüfsumme der Datei %1 ist ungültig.").arg(d.name);
    }
    // The document hash is optional; the archive hashes are not.
    if (!e.belegSha256.isEmpty() && !istHex(e.belegSha256))
        return QStringLiteral("Die Prüfsumme der Belegdatei ist ungültig.");
    // -1 means no reminder level; it is written as an empty field.
    if (e.mahnstufe < -1 || e.mahnstufe > 9) return QStringLiteral("Die Mahnstufe muss 0 bis 9 sein.");
    for (const auto& [g, was] :
         {std::pair{e.netto, QStringLiteral("Netto")}, std::pair{e.steuer, QStringLiteral("Steuer")},
          std::pair{e.brutto, QStringLiteral("Brutto")}, std::pair{e.betrag, QStringLiteral("Der Betrag")},
          std::pair{e.gebuehr, QStringLiteral("Die Gebühr")},
          std::pair{e.zinsen, QStringLiteral("Die Zinsen")}})
        if (g.gueltig())
            if (const QString f = betragPruefen(g, was); !f.isEmpty()) return f;
    if (const QString f = satzlistePruefen(e.saetze, QStringLiteral("Steuersätze")); !f.isEmpty()) return f;
    if (const QString f = satzlistePruefen(e.skonto, QStringLiteral("Skonto")); !f.isEmpty()) return f;
    if (e.bezug) {
        // For a cancelled payment the reference is the payment's running number, so it must be
        // digits from 1 to MaxLfd rather than a document number.
        if (e.art == Ereignisart::ZahlungStorniert) {
            if (!zahlAus(e.bezug->nummer.toLatin1(), MaxLfd) || e.bezug->nummer.toLatin1() == "0")
                return QStringLiteral("Der Bezug muss die laufende Nummer einer Zahlung sein.");
        } else if (!nummerGueltig(e.bezug->nummer)) {
            return QStringLiteral("Die Nummer des Bezugsbelegs „%1“ ist ungültig.")
                .arg(e.bezug->nummer.left(MaxNummer));
        }
        if (!e.bezug->datum.isNull() && !e.bezug->datum.isValid())
            return QStringLiteral("Das Datum des Bezugsbelegs ist ungültig.");
        // Year 0 means no year; jahrText writes it empty.
        if (e.bezug->jahr < 0 || e.bezug->jahr > 9999)
            return QStringLiteral("Das Jahr des Bezugsbelegs ist ungültig.");
    }

    // What each kind of event needs.
    switch (e.art) {
    case Ereignisart::Ausgestellt:
    case Ereignisart::ErneutAusgestellt: {
        if (!e.belegart) return fehlt(QStringLiteral("Die Art des Belegs"));
        if (!e.datum.isValid()) return fehlt(QStringLiteral("Das Belegdatum"));
        if (!e.steuerfall) return fehlt(QStringLiteral("Der Steuerfall"));
        if (e.waehrung.isEmpty()) return fehlt(QStringLiteral("Die Währung"));
        if (!e.netto.gueltig() || !e.steuer.gueltig() || !e.brutto.gueltig())
            return QStringLiteral("Netto, Steuer und Brutto müssen angegeben sein.");
        // Example: net 100.00 and tax 19.00 must give a gross of 119.00, and rates
        // "19:100.00:19.00" must add up to the same net and tax.
        if (e.netto + e.steuer != e.brutto)
            return QStringLiteral("Netto %1 und Steuer %2 ergeben nicht Brutto %3.")
                .arg(e.netto.punktText(2), e.steuer.punktText(2), e.brutto.punktText(2));
        // Without rates the tax must be zero, since no rate could account for it.
        if (e.saetze.empty()) {
            if (!e.steuer.istNull())
                return QStringLiteral("Die Steuer %1 ist keinem Steuersatz zugeordnet.")
                    .arg(e.steuer.punktText(2));
        } else {
            Geld netto, steuer;
            for (const Satzbetrag& s : e.saetze) {
                netto += s.netto;
                steuer += s.steuer;
            }
            if (netto != e.netto || steuer != e.steuer)
                return QStringLiteral(
                           "Die Beträge je Steuersatz (netto %1, Steuer %2) ergeben nicht die Summen "
                           "des Belegs (netto %3, Steuer %4).")
                    .arg(netto.punktText(2), steuer.punktText(2), e.netto.punktText(2),
                         e.steuer.punktText(2));
        }
        // Cancellation and correction invoices must name the invoice they refer to, with its date
        // and year; of the other kinds only a credit note may carry a reference.
        const bool mitBezug =
            *e.belegart == Rechnungsart::Stornorechnung || *e.belegart == Rechnungsart::Rechnungskorrektur;
        if (mitBezug && (!e.bezug || !e.bezug->datum.isValid() || e.bezug->jahr < 1))
            return QStringLiteral(
                       "Eine %1 braucht die Nummer, das Datum und das Jahr der Rechnung, auf die sie "
                       "sich bezieht.")
                .arg(rechnungsartText(*e.belegart));
        if (!mitBezug && e.bezug && *e.belegart != Rechnungsart::Gutschrift)
            return QStringLiteral("Eine Rechnung bezieht sich auf keinen anderen Beleg.");
        break;
    }
    case Ereignisart::Storniert:
    case Ereignisart::Korrigiert:
        if (!e.bezug || !e.bezug->datum.isValid() || e.bezug->jahr < 1)
            return QStringLiteral(
                "Der stornierende oder korrigierende Beleg fehlt (Nummer, Datum und Jahr).");
        if (!e.datum.isValid()) return fehlt(QStringLiteral("Das Datum"));
        break;
    case Ereignisart::Zahlung:
        if (!e.datum.isValid()) return fehlt(QStringLiteral("Das Zahlungsdatum"));
        if (!e.betrag.gueltig()) return fehlt(QStringLiteral("Der Betrag"));
        // A zero payment is refused; a cancelled payment below may carry any valid amount.
        if (e.betrag.istNull()) return QStringLiteral("Eine Zahlung über 0,00 wird nicht gebucht.");
        break;
    case Ereignisart::ZahlungStorniert:
        if (!e.bezug) return fehlt(QStringLiteral("Die Zahlung, die storniert wird,"));
        if (!e.datum.isValid()) return fehlt(QStringLiteral("Das Datum"));
        if (!e.betrag.gueltig()) return fehlt(QStringLiteral("Der Betrag"));
        break;
    case Ereignisart::Mahnung:
        if (!e.datum.isValid()) return fehlt(QStringLiteral("Das Datum der Mahnung"));
        if (e.mahnstufe < 0) return fehlt(QStringLiteral("Die Mahnstufe"));
        // Fee and interest are required even when zero, written as 0.00.
        if (!e.gebuehr.gueltig() || !e.zinsen.gueltig())
            return QStringLiteral("Gebühr und Zinsen müssen angegeben sein (auch 0.00).");
        break;
    case Ereignisart::WeitereAusgabe:
        if (!e.belegart) return fehlt(QStringLiteral("Die Art des Belegs"));
        if (!e.datum.isValid()) return fehlt(QStringLiteral("Das Belegdatum"));
        if (e.dateien.empty()) return fehlt(QStringLiteral("Die archivierte Datei"));
        break;
    case Ereignisart::Neubeginn:
        if (e.dateien.empty()) return fehlt(QStringLiteral("Die aufbewahrte Datei"));
        break;
    }
    return {};
}

namespace {

// Builds every field except the hash, in column order; absent optional values stay empty, text
// fields pass feldText, and the other values are written as they are.
QByteArray inhaltSchreiben(const Ereignis& e) {
    std::array<QByteArray, Spaltenzahl - 1> f;
    f[SpLfd] = QByteArray::number(e.lfd);
    f[SpZeitpunkt] = zeitText(e.zeitpunkt);
    f[SpEreignis] = feldText(ereignisText(e.art));
    f[SpNummer] = feldText(e.nummer);
    if (e.belegart) f[SpArt] = feldText(rechnungsartText(*e.belegart));
    f[SpDatum] = datumText(e.datum);
    if (e.steuerfall) f[SpSteuerfall] = feldText(steuerfallText(*e.steuerfall));
    f[SpKundennummer] = feldText(e.kundennummer);
    f[SpKunde] = feldText(e.kunde);
    f[SpNetto] = geldText(e.netto);
    f[SpSteuer] = geldText(e.steuer);
    f[SpBrutto] = geldText(e.brutto);
    f[SpSteuersaetze] = satzlisteText(e.saetze);
    f[SpWaehrung] = feldText(e.waehrung);
    f[SpFaellig] = datumText(e.faellig);
    f[SpBetrag] = geldText(e.betrag);
    f[SpSkonto] = satzlisteText(e.skonto);
    if (e.mahnstufe >= 0) f[SpMahnstufe] = QByteArray::number(e.mahnstufe);
    f[SpGebuehr] = geldText(e.gebuehr);
    f[SpZinsen] = geldText(e.zinsen);
    if (e.bezug) {
        f[SpBezug] = feldText(e.bezug->nummer);
        f[SpBezugsdatum] = datumText(e.bezug->datum);
        f[SpBezugsjahr] = jahrText(e.bezug->jahr);
    }
    f[SpText] = feldText(e.text);
    // Names and their hashes go into two parallel fields, each joined by '|', so the n-th hash
    // belongs to the n-th name.
    for (const Archivdatei& d : e.dateien) {
        if (!f[SpDateien].isEmpty()) {
            f[SpDateien] += '|';
            f[SpDateiHashes] += '|';
        }
        f[SpDateien] += d.name.toUtf8();
        f[SpDateiHashes] += d.sha256.toLatin1();
    }
    f[SpBelegHash] = e.belegSha256.toLatin1();
    QByteArray zeile;
    zeile.reserve(400);
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (i > 0) zeile += ';';
        zeile += f[i];
    }
    return zeile;
}

} // namespace

QByteArray zeileSchreiben(const Ereignis& e, QByteArrayView vorgaenger) {
    // The hash covers exactly the content bytes before the last ';', which is what zeileLesen cuts
    // out as inhalt.
    const QByteArray inhalt = inhaltSchreiben(e);
    return inhalt + ';' + zeilenhash(vorgaenger, inhalt);
}

Zeilenlesung zeileLesen(QByteArrayView zeile, const std::vector<QByteArray>* nurZu) {
    // Reads first what the chain check needs (content, document number, running number and hash),
    // each leniently, so a line with a bad field can still be placed and checked; then the full
    // event, which is dropped as soon as one field breaks the written form.
    Zeilenlesung z;
    std::array<QByteArray, Spaltenzahl> f;
    qsizetype letztesFeld = 0;
    if (!felderTeilen(zeile, f, z.grund, letztesFeld)) return z;
    // The content ends one byte before the hash field, leaving out the separating ';'.
    z.inhalt = zeile.first(letztesFeld - 1);

    if (const auto n = textAus(f[SpNummer], MaxNummer)) z.nummer = *n;
    if (const auto n = zahlAus(f[SpLfd], MaxLfd)) z.lfd = *n;
    // Copied, since the field shares the bytes of the caller's line.
    if (istHex(QByteArrayView(f[SpHash]))) z.hash = QByteArray(f[SpHash].constData(), f[SpHash].size());
    // With a filter, a line that is no new start and names none of the wanted numbers, neither as
    // its own nor as its reference, is skipped before the rest of its fields are parsed.
    if (nurZu) {
        const auto gefragt = [nurZu](QByteArrayView feld) {
            return !feld.isEmpty() && std::find(nurZu->begin(), nurZu->end(), feld) != nurZu->end();
        };
        if (QByteArrayView(f[SpEreignis]) != QByteArrayView("neu begonnen") && !gefragt(f[SpNummer]) &&
            !gefragt(f[SpBezug])) {
            z.ausgelassen = true;
            return z;
        }
    }

    // A broken field ends the reading with its column named in the reason and no event; the caller
    // still has number, running number and hash.
    const auto ungueltig = [&z](int spalte) {
        z.grund = QStringLiteral("das Feld „%1“ hat keine gültige Form").arg(spaltenname(spalte));
        return z;
    };
    Ereignis e;
    // An unreadable running number and "0" both leave lfd at 0 and end here.
    if (z.lfd == 0) return ungueltig(SpLfd);
    e.lfd = z.lfd;
    const auto zeit = zeitAus(f[SpZeitpunkt]);
    if (!zeit) return ungueltig(SpZeitpunkt);
    e.zeitpunkt = *zeit;
    const auto art = textAus(f[SpEreignis], MaxKurztext);
    const auto ereignis = art ? ereignisAus(*art) : std::nullopt;
    if (!ereignis) return ungueltig(SpEreignis);
    e.art = *ereignis;
    // A new start may leave the number empty; any other number must pass nummerGueltig.
    if (!nummerGueltig(z.nummer) && !(e.art == Ereignisart::Neubeginn && f[SpNummer].isEmpty()))
        return ungueltig(SpNummer);
    e.nummer = z.nummer;
    if (!f[SpArt].isEmpty()) {
        const auto t = textAus(f[SpArt], MaxKurztext);
        e.belegart = t ? rechnungsartAus(*t) : std::nullopt;
        if (!e.belegart) return ungueltig(SpArt);
    }
    if (!f[SpSteuerfall].isEmpty()) {
        const auto t = textAus(f[SpSteuerfall], MaxKurztext);
        e.steuerfall = t ? steuerfallAus(*t) : std::nullopt;
        if (!e.steuerfall) return ungueltig(SpSteuerfall);
    }
    for (const auto& [spalte, ziel] : {std::pair{SpDatum, &e.datum}, std::pair{SpFaellig, &e.faellig}}) {
        if (f[spalte].isEmpty()) continue;
        const auto d = datumAus(f[spalte]);
        if (!d) return ungueltig(spalte);
        *ziel = *d;
    }
    for (const auto& [spalte, ziel, max] :
         {std::tuple{SpKundennummer, &e.kundennummer, MaxKurztext},
          std::tuple{SpKunde, &e.kunde, MaxKurztext}, std::tuple{SpWaehrung, &e.waehrung, MaxWaehrung},
          std::tuple{SpText, &e.text, MaxText}}) {
        const auto t = textAus(f[spalte], max);
        if (!t) return ungueltig(spalte);
        *ziel = *t;
    }
    for (const auto& [spalte, ziel] :
         {std::pair{SpNetto, &e.netto}, std::pair{SpSteuer, &e.steuer}, std::pair{SpBrutto, &e.brutto},
          std::pair{SpBetrag, &e.betrag}, std::pair{SpGebuehr, &e.gebuehr}, std::pair{SpZinsen, &e.zinsen}}) {
        if (f[spalte].isEmpty()) continue;
        const auto g = geldAus(f[spalte]);
        if (!g) return ungueltig(spalte);
        *ziel = *g;
    }
    for (const auto& [spalte, ziel] :
         {std::pair{SpSteuersaetze, &e.saetze}, std::pair{SpSkonto, &e.skonto}}) {
        const auto liste = satzlisteAus(f[spalte]);
        if (!liste) return ungueltig(spalte);
        *ziel = *liste;
    }
    if (!f[SpMahnstufe].isEmpty()) {
        const auto n = zahlAus(f[SpMahnstufe], 9);
        if (!n) return ungueltig(SpMahnstufe);
        e.mahnstufe = *n;
    }
    // Any of the three reference fields opens a reference, and then its number is required; date
    // and year may stay empty.
    if (!f[SpBezug].isEmpty() || !f[SpBezugsdatum].isEmpty() || !f[SpBezugsjahr].isEmpty()) {
        Belegbezug b;
        const auto nummer = textAus(f[SpBezug], MaxNummer);
        if (!nummer || !nummerGueltig(*nummer)) return ungueltig(SpBezug);
        b.nummer = *nummer;
        if (!f[SpBezugsdatum].isEmpty()) {
            const auto d = datumAus(f[SpBezugsdatum]);
            if (!d) return ungueltig(SpBezugsdatum);
            b.datum = *d;
        }
        if (!f[SpBezugsjahr].isEmpty()) {
            const QByteArrayView j = f[SpBezugsjahr];
            // The year must be exactly four digits and at least 1, as jahrText writes it.
            if (j.size() != 4 || !std::all_of(j.begin(), j.end(), istZiffer) || j.toInt() < 1)
                return ungueltig(SpBezugsjahr);
            b.jahr = j.toInt();
        }
        e.bezug = b;
    }
    {
        const QByteArrayView namen = f[SpDateien];
        const QByteArrayView hashes = f[SpDateiHashes];
        // Names and hashes are both given or both empty, and equal in count after splitting at
        // '|'.
        if (namen.isEmpty() != hashes.isEmpty()) return ungueltig(SpDateiHashes);
        if (!namen.isEmpty()) {
            const QList<QByteArray> n = QByteArray(namen.data(), namen.size()).split('|');
            const QList<QByteArray> h = QByteArray(hashes.data(), hashes.size()).split('|');
            if (n.size() != h.size() || n.size() > MaxDateien) return ungueltig(SpDateiHashes);
            for (qsizetype i = 0; i < n.size(); ++i) {
                const auto name = textAus(n[i], MaxDateiname);
                if (!name || !archivnameGueltig(*name)) return ungueltig(SpDateien);
                if (!istHex(QByteArrayView(h[i]))) return ungueltig(SpDateiHashes);
                e.dateien.push_back({*name, QString::fromLatin1(h[i])});
            }
        }
    }
    if (!f[SpBelegHash].isEmpty()) {
        if (!istHex(QByteArrayView(f[SpBelegHash]))) return ungueltig(SpBelegHash);
        e.belegSha256 = QString::fromLatin1(f[SpBelegHash]);
    }
    // A line whose hash field is damaged still tells what it recorded; the chain check names it.
    e.hash = QString::fromLatin1(z.hash);
    z.ereignis = std::move(e);
    return z;
}

} // namespace journal
