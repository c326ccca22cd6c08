#include "settings/profil.h"

#include "base/ansi.h"
#include "base/dateihilfen.h"
#include "base/dateizugriff.h"
#include "base/sperre.h"

#include <QFile>
#include <QFileInfo>
#include <atomic>

namespace {

constexpr qsizetype MaxWertLaenge = 254;

std::atomic<int> lesungen{0};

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

} // namespace

Profil::Profil(const QByteArray& bytes)
    : m_bytes(bytes), m_text(ausAnsi(bytes)), m_basis(bytes), m_vorhanden(true) {
    zerlegen();
}

Profil Profil::laden(const QString& datei) {
    ++lesungen;
    const Gelesen g = dateiLesen(datei);
    if (!g.geoeffnet) {
        Profil p;
        p.m_lesbar = !QFile::exists(datei);
        p.m_vorhanden = !p.m_lesbar;
        return p;
    }
    if (!g.vollstaendig) {
        Profil p;
        p.m_lesbar = false;
        p.m_vorhanden = true;
        return p;
    }
    return Profil(g.bytes);
}

int Profil::dateiLesungen() {
    return lesungen.load();
}

void Profil::zerlegen() {
    m_zeilen.clear();
    qsizetype anfang = 0;
    while (anfang < m_bytes.size()) {
        const qsizetype lf = m_bytes.indexOf('\n', anfang);
        Zeile z;
        z.anfang = anfang;
        if (lf < 0) {
            z.ende = z.naechste = m_bytes.size();
        } else {
            z.ende = (lf > anfang && m_bytes.at(lf - 1) == '\r') ? lf - 1 : lf;
            z.naechste = lf + 1;
            z.mitZeilenende = true;
        }
        m_zeilen.append(z);
        anfang = z.naechste;
    }
}

QStringView Profil::zeile(qsizetype i) const {
    const Zeile& z = m_zeilen.at(i);
    return beschnitten(QStringView(m_text).mid(z.anfang, z.ende - z.anfang));
}

qsizetype Profil::abschnitt(const QString& name) const {
    for (qsizetype i = 0; i < m_zeilen.size(); ++i) {
        QStringView n;
        if (abschnittsKopf(zeile(i), &n) && gleich(n, name)) return i;
    }
    return -1;
}

qsizetype Profil::schluessel(qsizetype kopf, const QString& name, qsizetype* letzte) const {
    if (letzte) *letzte = kopf;
    for (qsizetype i = kopf + 1; i < m_zeilen.size(); ++i) {
        const QStringView z = zeile(i);
        if (istKopfzeile(z)) break;
        if (z.isEmpty()) continue;
        if (letzte) *letzte = i;
        const qsizetype gleichheit = z.indexOf(QLatin1Char('='));
        if (gleichheit >= 0 && gleich(beschnitten(z.left(gleichheit)), name)) return i;
    }
    return -1;
}

QString Profil::wert(const QString& abschnittName, const QString& schluesselName) const {
    if (schluesselName.isEmpty()) return {};
    const qsizetype kopf = abschnitt(abschnittName);
    if (kopf < 0) return {};
    const qsizetype i = schluessel(kopf, schluesselName);
    if (i < 0) return {};
    const QStringView z = zeile(i);
    QStringView w = beschnitten(z.mid(z.indexOf(QLatin1Char('=')) + 1));
    if (w.size() >= 2 && (w.front() == QLatin1Char('"') || w.front() == QLatin1Char('\'')) &&
        w.back() == w.front())
        w = w.mid(1, w.size() - 2);
    return w.left(MaxWertLaenge).toString();
}

bool Profil::enthaelt(const QString& abschnittName, const QString& schluesselName) const {
    if (schluesselName.isEmpty()) return false;
    const qsizetype kopf = abschnitt(abschnittName);
    return kopf >= 0 && schluessel(kopf, schluesselName) >= 0;
}

void Profil::ersetzen(qsizetype position, qsizetype laenge, const QByteArray& neu) {
    m_bytes.replace(position, laenge, neu);
    m_text.replace(position, laenge, ausAnsi(neu));
    zerlegen();
}

void Profil::eintragen(const QString& abschnittName, const QString& schluesselName, const QString& roh) {
    // A line break would end the value there and leave the rest as lines of their own, which can
    // hide every later key ("[...]") or set another one ("Rech-Nr=1"); it becomes a blank, as do
    // the other control characters, which no settings field holds.
    const QByteArray wert = nachAnsi(ohneSteuerzeichen(roh));
    const QByteArray eintrag = nachAnsi(schluesselName) + '=' + wert;
    const qsizetype kopf = abschnitt(abschnittName);
    if (kopf < 0) {
        QByteArray anhang;
        if (!m_bytes.isEmpty() && !m_bytes.endsWith('\n')) anhang += "\r\n";
        anhang += '[' + nachAnsi(abschnittName) + "]\r\n" + eintrag + "\r\n";
        ersetzen(m_bytes.size(), 0, anhang);
        return;
    }
    qsizetype letzte = kopf;
    const qsizetype i = schluessel(kopf, schluesselName, &letzte);
    if (i >= 0) {
        // The key keeps the spelling it has in the file; only its value changes.
        const Zeile z = m_zeilen.at(i);
        const QStringView inhalt = zeile(i);
        const QByteArray name =
            nachAnsi(beschnitten(inhalt.left(inhalt.indexOf(QLatin1Char('=')))).toString());
        ersetzen(z.anfang, z.ende - z.anfang, name + '=' + wert);
    } else {
        const Zeile z = m_zeilen.at(letzte);
        ersetzen(z.naechste, 0,
                 z.mitZeilenende ? QByteArray(eintrag + "\r\n") : QByteArray("\r\n" + eintrag + "\r\n"));
    }
}

namespace {
/// A section or key name the file holds as written: one line without control characters, nothing
/// Windows-1252 cannot hold, no bracket in a section name (it would end the header), and a key name
/// neither starting with "[" (it would read as a header) nor holding "=" (it would end the name).
bool nameHaltbar(const QString& name, bool schluessel) {
    if (schluessel && (name.isEmpty() || name.startsWith(QLatin1Char('[')))) return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F) return false;
        if (schluessel ? u == u'=' : (u == u'[' || u == u']')) return false;
    }
    return fremdzeichen(name).isEmpty();
}
} // namespace

void Profil::setzen(const QString& abschnittName, const QString& schluesselName, const QString& wert) {
    // A name the file cannot hold would break the file for every key after it: nothing is written.
    if (!nameHaltbar(abschnittName, false) || !nameHaltbar(schluesselName, true)) {
        m_fehler = fehler::Speichern;
        return;
    }
    eintragen(abschnittName, schluesselName, wert);
    m_aenderungen.append({abschnittName, schluesselName, wert, std::nullopt});
}

void Profil::setzenFallsUnveraendert(const QString& abschnittName, const QString& schluesselName,
                                     const QString& bisher, const QString& wert) {
    if (!nameHaltbar(abschnittName, false) || !nameHaltbar(schluesselName, true)) {
        m_fehler = fehler::Speichern;
        return;
    }
    if (this->wert(abschnittName, schluesselName) == bisher) eintragen(abschnittName, schluesselName, wert);
    m_aenderungen.append({abschnittName, schluesselName, wert, bisher});
}

int Profil::speichern(const QString& datei) {
    return speichern(datei, {});
}

int Profil::speichern(const QString& datei, const QList<Eintrag>& neueDatei) {
    if (m_fehler != 0) return m_fehler;
    if (m_aenderungen.isEmpty()) return 0;
    // Read, change and write as one step: another program's counter update in between would be lost.
    const Ordnersperre sperre(QFileInfo(datei).absolutePath());
    if (sperre.belegt()) return fehler::Speichern;
    ++lesungen;
    const Gelesen alt = dateiLesen(datei);
    if (!alt.geoeffnet && QFile::exists(datei)) return alt.fehler != 0 ? alt.fehler : fehler::Laden;
    if (alt.geoeffnet && !alt.vollstaendig) return fehler::Laden;

    QByteArray neu;
    if (alt.bytes == m_basis) {
        neu = m_bytes;
    } else {
        Profil jetzt(alt.bytes);
        for (const Aenderung& a : std::as_const(m_aenderungen))
            if (!a.bisher || jetzt.wert(a.abschnitt, a.schluessel) == *a.bisher)
                jetzt.eintragen(a.abschnitt, a.schluessel, a.wert);
        neu = jetzt.m_bytes;
    }
    if (!alt.geoeffnet && !neueDatei.isEmpty()) {
        // The file is created now: it starts with the values of a new installation.
        Profil jetzt(neu);
        for (const Eintrag& e : neueDatei)
            if (!jetzt.enthaelt(e.abschnitt, e.schluessel)) jetzt.eintragen(e.abschnitt, e.schluessel, e.wert);
        neu = jetzt.m_bytes;
    }
    if (!alt.geoeffnet || neu != alt.bytes) {
        if (const int n = dateiSpeichern(datei, neu)) return n;
    }
    *this = Profil(neu);
    return 0;
}
