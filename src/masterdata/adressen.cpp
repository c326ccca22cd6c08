/*
 * Keeps the address book file. adresszeile turns a customer into a fixed-width line, and
 * adresseAufteilen splits such lines back into fields. adressenBytes writes the list in a
 * little-endian array layout, and adressenAusBytes reads it back through Leser, refusing a header
 * that does not match or a line that runs short. adressenLesen marks a file that exists but cannot
 * be read as damaged. SaveArray then renames such a file aside through adressenAufbewahren before
 * writing, so a save never overwrites it. A CSV export and the message texts follow.
 */
#include "masterdata/adressen.h"

#include "base/ansi.h"
#include "base/dateihilfen.h"
#include "base/dateizugriff.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <limits>

namespace {
// The array type tag: written into every file, and required on reading.
constexpr quint16 TypTextfeld = 0x2008;

// Only trailing blanks are removed; leading blanks stay part of the field.
QString ohneEndblanks(QString s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    s.truncate(n);
    return s;
}

// The value is written little-endian whatever the host byte order is.
template <class T> void anhaengen(QByteArray& aus, T wert) {
    char puffer[sizeof(T)];
    qToLittleEndian(wert, puffer);
    aus.append(puffer, sizeof(T));
}

/// Reads little-endian numbers from a byte array and notices when it runs out.
class Leser {
public:
    explicit Leser(const QByteArray& b) : m_b(b) {}
    template <class T> bool lies(T& wert) {
        // Compares the remaining byte count with the value's size instead of moving the position
        // first, so a short buffer never gets read past.
        if (m_b.size() - m_pos < static_cast<qsizetype>(sizeof(T))) return false;
        wert = qFromLittleEndian<T>(m_b.constData() + m_pos);
        m_pos += sizeof(T);
        return true;
    }
    // A negative length is refused just as one longer than the rest.
    bool bytes(qsizetype n, QByteArray& aus) {
        if (n < 0 || m_b.size() - m_pos < n) return false;
        aus = m_b.mid(m_pos, n);
        m_pos += n;
        return true;
    }
    qsizetype rest() const { return m_b.size() - m_pos; }

private:
    // Only a reference is held: the byte array must outlive the Leser, as it does inside
    // adressenAusBytes.
    const QByteArray& m_b;
    qsizetype m_pos = 0;
};
} // namespace

QString adresszeile(const Kundenfelder& kunde) {
    QString zeile;
    // Six fields of 31 characters make the 186-character line.
    zeile.reserve(AdressFeldbreite * 6);
    for (const QString& feld : kunde)
        zeile +=
            ohneSteuerzeichen(feld.left(AdressFeldMax)).leftJustified(AdressFeldbreite, QLatin1Char(' '));
    return zeile;
}

QString adressZeichenFehler(const Kundenfelder& kunde) {
    // The field names are in the same order as Kundenfelder, so index i names field i.
    static const char* const namen[] = {"Firmenname", "Inhaber",  "Strasse + Nr.",
                                        "PLZ + Ort",  "Kund.-Nr", "Optional"};
    // Only the first field holding a character the list cannot store is reported.
    for (std::size_t i = 0; i < kunde.size(); ++i)
        if (const QString zeichen = fremdzeichen(kunde[i]); !zeichen.isEmpty())
            return QStringLiteral("Das Feld „%1“ enthält das Zeichen „%2“, das die Adressliste nicht "
                                  "speichern kann (möglich sind die Zeichen des westeuropäischen "
                                  "Zeichensatzes Windows-1252, auch Umlaute und €).")
                .arg(QString::fromUtf8(namen[i]), zeichen);
    return {};
}

Kundenfelder adresseAufteilen(const QString& zeile) {
    Kundenfelder k;
    int breite = 0;
    int anzahl = 0;
    // 130 = 5 × 26, 155 = 5 × 31, 186 = 6 × 31; any other length, such as the one-blank
    // placeholder, leaves anzahl at 0 and all fields empty.
    if (zeile.size() == 130) {
        breite = 26;
        anzahl = 5;
    } else if (zeile.size() == 155) {
        breite = 31;
        anzahl = 5;
    } else if (zeile.size() == 186) {
        breite = 31;
        anzahl = 6;
    }
    for (int i = 0; i < anzahl; ++i)
        k[static_cast<std::size_t>(i)] = ohneEndblanks(zeile.mid(i * breite, breite));
    return k;
}

QStringList mitPlatzhalter(QStringList zeilen) {
    // An empty list is stored as the placeholder, because adressenLesen takes a file with no lines
    // as damaged.
    if (zeilen.isEmpty()) zeilen.append(AdressPlatzhalter);
    return zeilen;
}

QString adressenPfad(const QString& programmverzeichnis) {
    return programmverzeichnis + QStringLiteral("/Adressen.dat");
}

QByteArray adressenBytes(const QStringList& zeilen) {
    QByteArray aus;
    const auto anzahl = static_cast<qint32>(zeilen.size());
    // The highest index comes first: for three lines the file begins with 2, then the type, 1
    // dimension, the count 3 and the lower bound 0.
    anhaengen<qint32>(aus, anzahl - 1);
    anhaengen<quint16>(aus, TypTextfeld);
    anhaengen<quint16>(aus, 1);
    anhaengen<qint32>(aus, anzahl);
    anhaengen<qint32>(aus, 0);
    for (const QString& z : zeilen) {
        // A length field holds at most 65535 bytes; no address line comes near it.
        const QByteArray b = nachAnsi(z).left(std::numeric_limits<quint16>::max());
        anhaengen<quint16>(aus, static_cast<quint16>(b.size()));
        aus += b;
    }
    return aus;
}

QStringList adressenAusBytes(const QByteArray& bytes) {
    Leser l(bytes);
    qint32 hoechster = 0, anzahl = 0, untergrenze = 0;
    quint16 typ = 0, dimensionen = 0;
    if (!l.lies(hoechster) || !l.lies(typ) || !l.lies(dimensionen) || !l.lies(anzahl) || !l.lies(untergrenze))
        return {};
    // hoechster + 1 is worked out in 64 bits, so a highest index of INT32_MAX cannot overflow the
    // comparison.
    if (typ != TypTextfeld || dimensionen != 1 || untergrenze != 0 || anzahl < 0 ||
        static_cast<qint64>(hoechster) + 1 != anzahl)
        return {};
    // Every line needs at least its two length bytes: a count the file cannot hold is refused
    // before anything is allocated for it.
    if (static_cast<qint64>(anzahl) * 2 > l.rest()) return {};
    QStringList zeilen;
    // The check above limits the reservation to half the remaining bytes.
    zeilen.reserve(anzahl);
    for (qint32 i = 0; i < anzahl; ++i) {
        quint16 laenge = 0;
        QByteArray b;
        // A line that runs short makes the whole list empty; no partial list is returned.
        if (!l.lies(laenge) || !l.bytes(laenge, b)) return {};
        zeilen.append(ausAnsi(b));
    }
    return zeilen;
}

Adressliste adressenLesen(const QString& pfad) {
    Adressliste l;
    const Gelesen g = dateiLesen(pfad);
    if (!g.geoeffnet) {
        // A missing file is an empty address book; anything else in its place is not.
        l.defekt = g.keineDatei || QFileInfo::exists(pfad);
        return l;
    }
    l.zeilen = adressenAusBytes(g.bytes);
    // Every file the program writes holds at least the placeholder line.
    l.defekt = !g.vollstaendig || l.zeilen.isEmpty();
    // A damaged file yields no lines, even when some could be read.
    if (l.defekt) l.zeilen.clear();
    return l;
}

QStringList ReadArray(const QString& pfad) {
    // The damaged flag is dropped here, so a damaged file reads like a missing one.
    return adressenLesen(pfad).zeilen;
}

int adressenAufbewahren(const QString& pfad, QString* neu) {
    // Tries ".defekt", then ".defekt2" up to ".defekt999"; a name held by a file or by a symbolic
    // link, even one whose target is gone, is skipped.
    for (int i = 1; i < 1000; ++i) {
        const QString name = pfad + QStringLiteral(".defekt") + (i > 1 ? QString::number(i) : QString());
        if (QFileInfo::exists(name) || QFileInfo(name).isSymLink()) continue;
        // A failed rename stops at once, without trying the next name.
        if (!QFile::rename(pfad, name)) return fehler::Speichern;
        if (neu) *neu = name;
        return 0;
    }
    return fehler::Speichern;
}

int SaveArray(const QString& pfad, const QStringList& zeilen, QString* aufbewahrt) {
    for (const QString& z : zeilen)
        if (!fremdzeichen(z).isEmpty()) return fehler::Speichern;
    if (adressenLesen(pfad).defekt)
        if (const int n = adressenAufbewahren(pfad, aufbewahrt)) return n;
    return dateiSpeichern(pfad, adressenBytes(zeilen));
}

QByteArray adressenCsv(const QStringList& zeilen) {
    QStringList aus;
    aus.reserve(zeilen.size());
    for (const QString& z : zeilen) {
        // The width follows the line length; any other length, the placeholder included, is read
        // with 26 and yields empty fields where mid runs past the end.
        const int breite = (z.size() == 155 || z.size() == 186) ? 31 : 26;
        QStringList felder;
        // Only the first four fields go into the CSV; the customer number and the optional line
        // are left out.
        for (int i = 0; i < 4; ++i)
            felder.append(ohneEndblanks(z.mid(i * breite, breite)));
        aus.append(felder.join(QLatin1Char(',')));
    }
    return zeilenNachAnsi(aus);
}

int adressenCsvSpeichern(const QString& desktopOrdner, const QStringList& zeilen) {
    // The folder is checked before writing, so a missing desktop gives PfadNichtGefunden instead
    // of a write error.
    if (desktopOrdner.isEmpty() || !QDir(desktopOrdner).exists()) return fehler::PfadNichtGefunden;
    return dateiSpeichern(desktopOrdner + QStringLiteral("/Adressen.csv"), adressenCsv(zeilen));
}

QString adressenSpeicherfehler(int fehler) {
    return QStringLiteral("Die Adressliste konnte nicht gespeichert werden ! ") + fehler_code(fehler);
}

QString adressenDefektMeldung(const QString& pfad) {
    return QStringLiteral("Die Adressliste %1 ist beschädigt und konnte nicht gelesen werden. Beim nächsten "
                          "Speichern einer Adresse wird sie als %2 aufbewahrt, damit keine Adresse verloren "
                          "geht.")
        .arg(QFileInfo(pfad).fileName(), QFileInfo(pfad).fileName() + QStringLiteral(".defekt"));
}

QString adressenAufbewahrtHinweis(const QString& neu) {
    return QStringLiteral("Die beschädigte Adressliste wurde als %1 aufbewahrt.")
        .arg(QFileInfo(neu).fileName());
}

QString adressenCsvFehler(int fehler) {
    return QStringLiteral("Adressen.csv konnte nicht auf dem Desktop gespeichert werden ! ") +
           fehler_code(fehler);
}
