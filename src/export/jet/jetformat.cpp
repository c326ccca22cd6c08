#include "export/jet/jetformat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace jet {

namespace {

void setze16(QByteArray& b, int pos, std::uint32_t v) {
    b[pos] = static_cast<char>(v & 0xFF);
    b[pos + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void setze32(QByteArray& b, int pos, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[pos + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

void haenge16(QByteArray& b, std::uint32_t v) {
    b.append(static_cast<char>(v & 0xFF));
    b.append(static_cast<char>((v >> 8) & 0xFF));
}

void haenge32(QByteArray& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void haengeDouble(QByteArray& b, double d) {
    std::uint64_t u = 0;
    std::memcpy(&u, &d, sizeof u);
    for (int i = 0; i < 8; ++i)
        b.append(static_cast<char>((u >> (8 * i)) & 0xFF));
}

QByteArray utf16(const QString& s) {
    QByteArray b;
    b.reserve(s.size() * 2);
    for (QChar c : s)
        haenge16(b, c.unicode());
    return b;
}

void bitSetzen(QByteArray& b, int pos, std::uint32_t bit) {
    b[pos + static_cast<int>(bit / 8)] =
        static_cast<char>(b.at(pos + static_cast<int>(bit / 8)) | (1 << (bit % 8)));
}

} // namespace

bool istVariabel(Typ t) {
    return t == Typ::Text || t == Typ::Binaer || t == Typ::Memo || t == Typ::Ole;
}

int festeGroesse(Typ t) {
    switch (t) {
    case Typ::Byte:
        return 1;
    case Typ::Integer:
        return 2;
    case Typ::Long:
        return 4;
    case Typ::Double:
    case Typ::DatumZeit:
        return 8;
    default:
        return 0;
    }
}

QByteArray rc4Strom(const QByteArray& schluessel, int laenge) {
    std::array<std::uint8_t, 256> s{};
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<std::uint8_t>(i);
    int j = 0;
    for (int i = 0; i < 256; ++i) {
        j = (j + s[i] + static_cast<std::uint8_t>(schluessel.at(i % schluessel.size()))) & 0xFF;
        std::swap(s[i], s[j]);
    }
    QByteArray aus(laenge, '\0');
    int i = 0;
    j = 0;
    for (int n = 0; n < laenge; ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        aus[n] = static_cast<char>(s[(s[i] + s[j]) & 0xFF]);
    }
    return aus;
}

double jetDatum(qint64 msSeitEpoche, int utcOffsetSekunden) {
    // 1899-12-30 is 25569 days before 1970-01-01; the file holds local time.
    const double ms = static_cast<double>(msSeitEpoche) + utcOffsetSekunden * 1000.0;
    return 25569.0 + ms / 86400000.0;
}

QByteArray kopfseite(double erstellt) {
    QByteArray p(Seitengroesse, '\0');
    setze32(p, 0, 0x00000100);
    std::memcpy(p.data() + 4, "Standard Jet DB", 15);
    p[0x14] = 0x01;

    QByteArray klar(128, '\0'); // file offsets 0x18..0x97
    static const std::uint8_t fest[24] = {0x00, 0x01, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00,
                                          0x02, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,
                                          0x04, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00};
    std::memcpy(klar.data(), fest, sizeof fest);
    setze16(klar, 0x3C - 0x18, 1252);
    // No password: the area holds the mask itself, floor(creation date) ten times.
    const auto tag = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::floor(erstellt)));
    for (int i = 0; i < 10; ++i)
        setze32(klar, 0x42 - 0x18 + 4 * i, tag);
    setze32(klar, 0x6A - 0x18, 0x11A6);
    setze16(klar, 0x6E - 0x18, 0x0409);
    QByteArray datum;
    haengeDouble(datum, erstellt);
    std::memcpy(klar.data() + (0x72 - 0x18), datum.constData(), 8);

    const QByteArray strom = rc4Strom(QByteArray("\xC7\xDA\x39\x6B", 4), 128);
    for (int i = 0; i < 128; ++i)
        p[0x18 + i] = static_cast<char>(klar.at(i) ^ strom.at(i));

    static const std::uint8_t kennung[8] = {0x54, 0x06, 0x00, 0x00, 0x34, 0x2E, 0x30, 0x00};
    std::memcpy(p.data() + 0x98, kennung, sizeof kennung);
    p[0xE00] = 0x01;
    p[0xE01] = 0x01;
    for (int i = 0xE02; i < Seitengroesse; i += 2)
        p[i + 1] = 0x01;
    return p;
}

QByteArray inlineKarte(std::uint32_t start, const std::vector<std::uint32_t>& seiten) {
    QByteArray k(KartenLaenge, '\0');
    setze32(k, 1, start);
    for (std::uint32_t s : seiten)
        if (s >= start && s - start < InlineBits) bitSetzen(k, 5, s - start);
    return k;
}

QByteArray referenzKarte(const std::vector<std::uint32_t>& bitmapSeiten) {
    QByteArray k(KartenLaenge, '\0');
    k[0] = 0x01;
    for (std::size_t i = 0; i < bitmapSeiten.size() && i < ReferenzZeiger; ++i)
        setze32(k, 1 + 4 * static_cast<int>(i), bitmapSeiten[i]);
    return k;
}

QByteArray bitmapSeite(int bereich, std::uint32_t von, std::uint32_t bis) {
    QByteArray p(Seitengroesse, '\0');
    p[0] = 0x05;
    p[1] = 0x01;
    const std::uint32_t anfang = static_cast<std::uint32_t>(bereich) * BitmapBits;
    const std::uint32_t ende = anfang + BitmapBits;
    for (std::uint32_t s = std::max(von, anfang); s < std::min(bis, ende); ++s)
        bitSetzen(p, 4, s - anfang);
    return p;
}

QByteArray zeileKodieren(const QList<SpaltenDef>& spalten, const std::vector<Wert>& werte) {
    const int n = static_cast<int>(spalten.size());
    // First the length, then every byte in place: this runs once per exported row.
    int fest = 0;
    int nvar = 0;
    int varDaten = 0;
    for (int i = 0; i < n; ++i) {
        const SpaltenDef& s = spalten.at(i);
        fest += festeGroesse(s.typ);
        if (!istVariabel(s.typ)) continue;
        ++nvar;
        const Wert& w = werte.at(static_cast<std::size_t>(i));
        if (const auto* t = std::get_if<QString>(&w))
            varDaten += static_cast<int>(t->size()) * 2;
        else if (const auto* b = std::get_if<QByteArray>(&w))
            varDaten += static_cast<int>(b->size());
    }
    const int maskenLaenge = (n + 7) / 8;
    const int laenge = 2 + fest + varDaten + 2 + 2 * nvar + 2 + maskenLaenge;
    QByteArray z(laenge, '\0');
    auto* p = reinterpret_cast<unsigned char*>(z.data());
    auto schreibe = [&](int pos, std::uint64_t v, int bytes) {
        for (int k = 0; k < bytes; ++k)
            p[pos + k] = static_cast<unsigned char>((v >> (8 * k)) & 0xFF);
    };
    unsigned char* maske = p + laenge - maskenLaenge;
    auto vorhanden = [&](int spalte) {
        maske[spalte / 8] = static_cast<unsigned char>(maske[spalte / 8] | (1 << (spalte % 8)));
    };

    schreibe(0, static_cast<std::uint64_t>(n), 2);
    int pos = 2;
    for (int i = 0; i < n; ++i) {
        const SpaltenDef& s = spalten.at(i);
        if (istVariabel(s.typ)) continue;
        const Wert& w = werte.at(static_cast<std::size_t>(i));
        if (s.typ == Typ::Boolean) {
            if (const auto* b = std::get_if<bool>(&w); b && *b) vorhanden(i);
            continue;
        }
        const int groesse = festeGroesse(s.typ);
        if (!std::holds_alternative<std::monostate>(w)) vorhanden(i);
        if (s.typ == Typ::Double || s.typ == Typ::DatumZeit) {
            std::uint64_t u = 0;
            if (const auto* d = std::get_if<double>(&w)) std::memcpy(&u, d, sizeof u);
            schreibe(pos, u, 8);
        } else if (const auto* g = std::get_if<qint64>(&w)) {
            schreibe(pos, static_cast<std::uint64_t>(*g), groesse);
        }
        pos += groesse;
    }
    // Variable data in column order, which is variable-index order; the offsets follow in reverse.
    const int tabelle = 2 + fest + varDaten + 2; // first offset entry (the last column's)
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const SpaltenDef& s = spalten.at(i);
        if (!istVariabel(s.typ)) continue;
        schreibe(tabelle + 2 * (nvar - 1 - v), static_cast<std::uint64_t>(pos), 2);
        ++v;
        const Wert& w = werte.at(static_cast<std::size_t>(i));
        if (const auto* t = std::get_if<QString>(&w)) {
            for (QChar c : *t) {
                schreibe(pos, c.unicode(), 2);
                pos += 2;
            }
            vorhanden(i);
        } else if (const auto* b = std::get_if<QByteArray>(&w)) {
            std::memcpy(p + pos, b->constData(), static_cast<std::size_t>(b->size()));
            pos += static_cast<int>(b->size());
            vorhanden(i);
        }
    }
    schreibe(pos, static_cast<std::uint64_t>(pos), 2); // end of variable data
    schreibe(tabelle + 2 * nvar, static_cast<std::uint64_t>(nvar), 2);
    return z;
}

Datenseite::Datenseite(std::uint32_t besitzer) : m_seite(Seitengroesse, '\0') {
    m_seite[0] = 0x01;
    m_seite[1] = 0x01;
    setze32(m_seite, 4, besitzer);
    setze16(m_seite, 2, static_cast<std::uint32_t>(frei()));
}

int Datenseite::frei() const {
    return m_unten - (DatenKopf + 2 * m_zeilen);
}

bool Datenseite::passt(int laenge) const {
    return m_zeilen < MaxZeilenJeSeite && laenge + 2 <= frei();
}

int Datenseite::anhaengen(const QByteArray& zeile) {
    m_unten -= static_cast<int>(zeile.size());
    std::memcpy(m_seite.data() + m_unten, zeile.constData(), static_cast<std::size_t>(zeile.size()));
    setze16(m_seite, DatenKopf + 2 * m_zeilen, static_cast<std::uint32_t>(m_unten));
    ++m_zeilen;
    setze16(m_seite, 12, static_cast<std::uint32_t>(m_zeilen));
    setze16(m_seite, 2, static_cast<std::uint32_t>(frei()));
    return m_zeilen - 1;
}

QByteArray tdefSeite(const Tdef& t) {
    const int n = static_cast<int>(t.spalten.size());
    int nvar = 0;
    for (const SpaltenDef& s : t.spalten)
        nvar += istVariabel(s.typ) ? 1 : 0;

    QByteArray p(63, '\0');
    p[0] = 0x02;
    p[1] = 0x01;
    setze32(p, 12, 1625);
    setze32(p, 16, t.zeilen);
    p[24] = 0x01;
    p[40] = static_cast<char>(t.tabellenTyp);
    setze16(p, 41, static_cast<std::uint32_t>(n));
    setze16(p, 43, static_cast<std::uint32_t>(nvar));
    setze16(p, 45, static_cast<std::uint32_t>(n));
    setze32(p, 47, static_cast<std::uint32_t>(t.logisch.size()));
    setze32(p, 51, static_cast<std::uint32_t>(t.real.size()));
    setze32(p, 55, t.besessen);
    setze32(p, 59, t.frei);

    p.append(QByteArray(12 * static_cast<int>(t.real.size()), '\0'));

    int varIndex = 0;
    int festVersatz = 0;
    for (int i = 0; i < n; ++i) {
        const SpaltenDef& s = t.spalten.at(i);
        const bool variabel = istVariabel(s.typ);
        QByteArray d(25, '\0');
        d[0] = static_cast<char>(s.typ);
        setze32(d, 1, 1625);
        setze16(d, 5, static_cast<std::uint32_t>(i));
        setze16(d, 7, static_cast<std::uint32_t>(varIndex));
        setze16(d, 9, static_cast<std::uint32_t>(i));
        setze32(d, 11, s.sprache);
        d[15] = static_cast<char>(s.flags);
        setze16(d, 21, variabel ? 0 : static_cast<std::uint32_t>(festVersatz));
        std::uint32_t laenge = 0;
        if (s.typ == Typ::Text || s.typ == Typ::Binaer)
            laenge = s.laenge;
        else if (s.typ == Typ::Boolean)
            laenge = 1;
        else
            laenge = static_cast<std::uint32_t>(festeGroesse(s.typ));
        setze16(d, 23, laenge);
        p.append(d);
        if (variabel)
            ++varIndex;
        else
            festVersatz += festeGroesse(s.typ);
    }
    for (const SpaltenDef& s : t.spalten) {
        haenge16(p, static_cast<std::uint32_t>(s.name.size() * 2));
        p.append(utf16(s.name));
    }
    for (const RealIndex& r : t.real) {
        QByteArray b(52, '\0');
        setze32(b, 0, 0x783);
        for (int k = 0; k < 10; ++k) {
            const bool belegt = k < static_cast<int>(r.spalten.size());
            setze16(b, 4 + 3 * k,
                    belegt ? static_cast<std::uint32_t>(r.spalten[static_cast<std::size_t>(k)]) : 0xFFFF);
            b[4 + 3 * k + 2] = belegt ? 0x01 : 0x00;
        }
        setze32(b, 34, r.karte); // row byte, then the page in three bytes
        setze32(b, 38, r.wurzel);
        b[46] = static_cast<char>(r.flags);
        p.append(b);
    }
    for (const LogIndex& l : t.logisch) {
        QByteArray b(28, '\0');
        setze32(b, 0, 1625);
        setze32(b, 4, static_cast<std::uint32_t>(l.nummer));
        setze32(b, 8, static_cast<std::uint32_t>(l.real));
        setze32(b, 13, 0xFFFFFFFF);
        b[21] = 0x04;
        b[22] = 0x04;
        b[23] = static_cast<char>(l.typ);
        p.append(b);
    }
    for (const LogIndex& l : t.logisch) {
        haenge16(p, static_cast<std::uint32_t>(l.name.size() * 2));
        p.append(utf16(l.name));
    }
    for (const LvKarte& lv : t.lv) {
        haenge16(p, static_cast<std::uint32_t>(lv.spalte));
        haenge32(p, lv.besessen);
        haenge32(p, lv.frei);
    }
    p.append('\xFF');
    p.append('\xFF');
    const int laenge = static_cast<int>(p.size());
    if (laenge + 8 > Seitengroesse) return {};
    setze16(p, 2, static_cast<std::uint32_t>(Seitengroesse - laenge - 8));
    setze32(p, 8, static_cast<std::uint32_t>(laenge));
    p.append(QByteArray(Seitengroesse - laenge, '\0'));
    return p;
}

QByteArray schluesselLong(std::int32_t wert) {
    const auto u = static_cast<std::uint32_t>(wert) ^ 0x80000000u;
    QByteArray k;
    k.append('\x7F');
    for (int i = 3; i >= 0; --i)
        k.append(static_cast<char>((u >> (8 * i)) & 0xFF));
    return k;
}

bool alsSchluesselTextGeeignet(const QString& text) {
    if (text.isEmpty()) return false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'))) return false;
    }
    return true;
}

QByteArray schluesselText(const QString& text) {
    // General (legacy) sort order, letters only: case-insensitive codes.
    static const std::uint8_t codes[26] = {0x4A, 0x4C, 0x4D, 0x4F, 0x51, 0x53, 0x55, 0x57, 0x59,
                                           0x5B, 0x5C, 0x5E, 0x60, 0x62, 0x64, 0x66, 0x68, 0x69,
                                           0x6B, 0x6D, 0x6F, 0x71, 0x73, 0x75, 0x76, 0x78};
    QByteArray k;
    k.append('\x7F');
    for (QChar c : text) {
        const char16_t u = c.toUpper().unicode();
        if (u >= 'A' && u <= 'Z') k.append(static_cast<char>(codes[u - 'A']));
    }
    k.append('\x01');
    k.append('\x00');
    return k;
}

QByteArray indexEintrag(const QByteArray& schluessel, std::uint32_t seite, std::uint8_t zeile) {
    QByteArray e = schluessel;
    e.append(static_cast<char>((seite >> 16) & 0xFF));
    e.append(static_cast<char>((seite >> 8) & 0xFF));
    e.append(static_cast<char>(seite & 0xFF));
    e.append(static_cast<char>(zeile));
    return e;
}

QByteArray indexBlatt(std::uint32_t tdefSeite, QList<QByteArray> eintraege) {
    constexpr int Anfang = 480;
    constexpr int Maske = 27;
    std::sort(eintraege.begin(), eintraege.end());
    QByteArray p(Seitengroesse, '\0');
    p[0] = 0x04;
    p[1] = 0x01;
    setze32(p, 4, tdefSeite);
    int ende = 0;
    for (const QByteArray& e : eintraege) {
        if (Anfang + ende + e.size() > Seitengroesse) return {};
        std::memcpy(p.data() + Anfang + ende, e.constData(), static_cast<std::size_t>(e.size()));
        ende += static_cast<int>(e.size());
        bitSetzen(p, Maske, static_cast<std::uint32_t>(ende));
    }
    setze16(p, 2, static_cast<std::uint32_t>(Seitengroesse - (Anfang + ende)));
    return p;
}

} // namespace jet
