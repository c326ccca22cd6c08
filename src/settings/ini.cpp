#include "settings/ini.h"

#include "documents/ansi.h"
#include "documents/dateihilfen.h"
#include "documents/dateizugriff.h"
#include "documents/sperre.h"

#include <QFile>
#include <QFileInfo>
#include <QVector>

namespace {

constexpr qsizetype MaxWertLaenge = 254;

/// One line of the file as byte offsets: content [anfang, ende) without its line end, the next line
/// at `naechste`. Windows-1252 maps each byte to one character, so offsets into the decoded text
/// are offsets into the bytes.
struct Zeile {
    qsizetype anfang = 0;
    qsizetype ende = 0;
    qsizetype naechste = 0;
    bool mitZeilenende = false;
};

QVector<Zeile> zeilenAufteilen(const QByteArray& bytes) {
    QVector<Zeile> zeilen;
    qsizetype anfang = 0;
    while (anfang < bytes.size()) {
        const qsizetype lf = bytes.indexOf('\n', anfang);
        Zeile z;
        z.anfang = anfang;
        if (lf < 0) {
            z.ende = z.naechste = bytes.size();
        } else {
            z.ende = (lf > anfang && bytes.at(lf - 1) == '\r') ? lf - 1 : lf;
            z.naechste = lf + 1;
            z.mitZeilenende = true;
        }
        zeilen.append(z);
        anfang = z.naechste;
    }
    return zeilen;
}

bool istLeerraum(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\v') || c == QLatin1Char('\f');
}

/// `text` without surrounding blanks.
QStringView beschnitten(QStringView text) {
    qsizetype a = 0;
    qsizetype e = text.size();
    while (a < e && istLeerraum(text.at(a)))
        ++a;
    while (e > a && istLeerraum(text.at(e - 1)))
        --e;
    return text.mid(a, e - a);
}

/// True for a header line "[name]"; `name` gets the name between the brackets, trimmed.
bool abschnittsKopf(QStringView zeile, QStringView* name) {
    if (!zeile.startsWith(QLatin1Char('['))) return false;
    const qsizetype zu = zeile.lastIndexOf(QLatin1Char(']'));
    if (zu < 0) return false;
    *name = beschnitten(zeile.mid(1, zu - 1));
    return true;
}

bool istKopfzeile(QStringView zeile) {
    return zeile.startsWith(QLatin1Char('[')) && zeile.contains(QLatin1Char(']'));
}

bool gleich(QStringView a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

/// The parsed file: its bytes, their characters and its lines.
struct Profil {
    QByteArray bytes;
    QString text;
    QVector<Zeile> zeilen;

    QStringView zeile(qsizetype i) const {
        const Zeile& z = zeilen.at(i);
        return beschnitten(QStringView(text).mid(z.anfang, z.ende - z.anfang));
    }
    /// Index of the first header of `abschnitt`, or -1.
    qsizetype abschnitt(const QString& abschnitt) const {
        for (qsizetype i = 0; i < zeilen.size(); ++i) {
            QStringView name;
            if (abschnittsKopf(zeile(i), &name) && gleich(name, abschnitt)) return i;
        }
        return -1;
    }
    /// Index of the key's line in the section whose header is line `kopf`, or -1; `letzte` gets the
    /// section's last line that is not blank.
    qsizetype schluessel(qsizetype kopf, const QString& schluessel, qsizetype* letzte = nullptr) const {
        if (letzte) *letzte = kopf;
        for (qsizetype i = kopf + 1; i < zeilen.size(); ++i) {
            const QStringView z = zeile(i);
            if (istKopfzeile(z)) break;
            if (z.isEmpty()) continue;
            if (letzte) *letzte = i;
            const qsizetype gleichheit = z.indexOf(QLatin1Char('='));
            if (gleichheit >= 0 && gleich(beschnitten(z.left(gleichheit)), schluessel)) return i;
        }
        return -1;
    }
};

void zerlegen(const QByteArray& bytes, Profil* p) {
    p->bytes = bytes;
    p->text = ausAnsi(p->bytes);
    p->zeilen = zeilenAufteilen(p->bytes);
}

/// False when the file exists but could not be read whole.
bool laden(const QString& datei, Profil* p) {
    const Gelesen g = datei_lesen(datei);
    if (!g.geoeffnet || !g.vollstaendig) return false;
    zerlegen(g.bytes, p);
    return true;
}

} // namespace

QString ini_lesen(const QString& section, const QString& key, const QString& file) {
    Profil p;
    if (key.isEmpty() || !laden(file, &p)) return {};
    const qsizetype kopf = p.abschnitt(section);
    if (kopf < 0) return {};
    const qsizetype zeile = p.schluessel(kopf, key);
    if (zeile < 0) return {};
    const QStringView z = p.zeile(zeile);
    QStringView wert = beschnitten(z.mid(z.indexOf(QLatin1Char('=')) + 1));
    if (wert.size() >= 2 && (wert.front() == QLatin1Char('"') || wert.front() == QLatin1Char('\'')) &&
        wert.back() == wert.front())
        wert = wert.mid(1, wert.size() - 2);
    return wert.left(MaxWertLaenge).toString();
}

QByteArray ini_eintragen(const QByteArray& bytes, const QString& section, const QString& key,
                         const QString& wert) {
    // A line break would end the value there and leave the rest as lines of their own, which can
    // hide every later key ("[...]") or set another one ("Rech-Nr=1").
    const QString value = einzeilig(wert);
    Profil p;
    zerlegen(bytes, &p);
    const QByteArray eintrag = nachAnsi(key) + '=' + nachAnsi(value);
    QByteArray neu = p.bytes;
    const qsizetype kopf = p.abschnitt(section);
    if (kopf < 0) {
        if (!neu.isEmpty() && !neu.endsWith('\n')) neu += "\r\n";
        neu += '[' + nachAnsi(section) + "]\r\n" + eintrag + "\r\n";
    } else {
        qsizetype letzte = kopf;
        const qsizetype zeile = p.schluessel(kopf, key, &letzte);
        if (zeile >= 0) {
            // The key keeps the spelling it has in the file; only its value changes.
            const Zeile& z = p.zeilen.at(zeile);
            const QStringView inhalt = p.zeile(zeile);
            const QByteArray name =
                nachAnsi(beschnitten(inhalt.left(inhalt.indexOf(QLatin1Char('=')))).toString());
            neu.replace(z.anfang, z.ende - z.anfang, name + '=' + nachAnsi(value));
        } else {
            const Zeile& z = p.zeilen.at(letzte);
            neu.insert(z.naechste, z.mitZeilenende ? eintrag + "\r\n" : "\r\n" + eintrag + "\r\n");
        }
    }
    return neu;
}

int ini_speichern(const QString& section, const QString& key, const QString& value, const QString& file) {
    if (key.isEmpty()) return fehler::Speichern;
    // Read, change and write as one step: another program's counter update in between would be lost.
    const Ordnersperre sperre(QFileInfo(file).absolutePath());
    if (sperre.belegt()) return fehler::Speichern;
    Profil p;
    // Never replace a file that could not be read.
    if (!laden(file, &p) && QFile::exists(file)) return fehler::Laden;
    const QByteArray neu = ini_eintragen(p.bytes, section, key, value);
    if (neu == p.bytes && !p.bytes.isEmpty()) return 0;
    return datei_speichern(file, neu);
}

bool ini_schreiben(const QString& section, const QString& key, const QString& value, const QString& file) {
    return ini_speichern(section, key, value, file) == 0;
}

QString iniPfadFuer(const QString& programmverzeichnis, const QString& programmname) {
    QString pfad = programmverzeichnis;
    if (!pfad.endsWith(QLatin1Char('/'))) pfad += QLatin1Char('/');
    return pfad + programmname + QStringLiteral(".ini");
}
