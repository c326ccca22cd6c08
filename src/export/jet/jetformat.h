#pragma once

// Building blocks of a Jet 4 database file: the header page, usage maps, rows, data pages, table
// definitions and index leaves. Each function returns finished bytes, so the layouts can be checked
// one by one; JetSchreiber puts them together into a file.

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <variant>
#include <vector>

namespace jet {

constexpr int Seitengroesse = 4096;
/// Pages one inline usage map covers.
constexpr int InlineBits = 512;
/// Pages one bitmap page (type 0x05) of a reference map covers.
constexpr int BitmapBits = (Seitengroesse - 4) * 8;
/// Pointers to bitmap pages in one reference map row.
constexpr int ReferenzZeiger = 17;
/// 2 GiB, the largest file the format allows.
constexpr int MaxSeiten = 524288;
/// Bytes of one usage-map row.
constexpr int KartenLaenge = 69;
constexpr int MaxZeilenJeSeite = 255;
constexpr int DatenKopf = 14;

enum class Typ : std::uint8_t {
    Boolean = 0x01,
    Byte = 0x02,
    Integer = 0x03,
    Long = 0x04,
    Double = 0x07,
    DatumZeit = 0x08,
    Binaer = 0x09,
    Text = 0x0A,
    Ole = 0x0B,
    Memo = 0x0C,
};

/// A column as the table definition describes it.
struct SpaltenDef {
    QString name;
    Typ typ = Typ::Long;
    /// Text and Binary: bytes (two per character for text); ignored for fixed types and long values.
    std::uint16_t laenge = 0;
    std::uint8_t flags = 0x02;
    /// Descriptor bytes 11-14 (sort order 0x409 on texts and on every system-table column).
    std::uint32_t sprache = 0;
};

bool istVariabel(Typ t);
/// Bytes in the fixed area of a row (Boolean lives in the null mask only).
int festeGroesse(Typ t);

/// NULL, Boolean, integer types, Double/DateTime, Text, Binary.
using Wert = std::variant<std::monostate, bool, qint64, double, QString, QByteArray>;

/// A pointer to a row: page << 8 | row.
constexpr std::uint32_t zeiger(std::uint32_t seite, std::uint32_t zeile) {
    return seite << 8 | zeile;
}

// --- header page ---------------------------------------------------------------------------------
QByteArray rc4Strom(const QByteArray& schluessel, int laenge);
/// Days since 1899-12-30 with the time of day as fraction.
double jetDatum(qint64 msSeitEpoche, int utcOffsetSekunden);
QByteArray kopfseite(double erstellt);

// --- usage maps ----------------------------------------------------------------------------------
/// Type 0: bitmap of 512 pages from `start` (a multiple of 8); bit set for every page listed.
QByteArray inlineKarte(std::uint32_t start, const std::vector<std::uint32_t>& seiten);
/// Type 1: pointers to bitmap pages, pointer i covering pages from i * BitmapBits (0 = none).
QByteArray referenzKarte(const std::vector<std::uint32_t>& bitmapSeiten);
/// A type 0x05 page for the range starting at `bereich` * BitmapBits, bits [von, bis) set.
QByteArray bitmapSeite(int bereich, std::uint32_t von, std::uint32_t bis);

// --- rows and data pages -------------------------------------------------------------------------
/// A row in the Jet 4 layout; `werte` has one entry per column.
QByteArray zeileKodieren(const QList<SpaltenDef>& spalten, const std::vector<Wert>& werte);

/// A data page filled from its end downwards.
class Datenseite {
public:
    explicit Datenseite(std::uint32_t besitzer);
    int zeilen() const { return m_zeilen; }
    int frei() const;
    bool passt(int laenge) const;
    /// Row number of the stored row; the caller checks `passt` first.
    int anhaengen(const QByteArray& zeile);
    const QByteArray& bytes() const { return m_seite; }

private:
    QByteArray m_seite;
    int m_zeilen = 0;
    int m_unten = Seitengroesse;
};

// --- table definitions ---------------------------------------------------------------------------
struct RealIndex {
    std::vector<int> spalten;
    std::uint8_t flags = 0x80;
    std::uint32_t karte = 0; ///< usage map of the index pages
    std::uint32_t wurzel = 0;
};
struct LogIndex {
    QString name;
    int nummer = 0;
    int real = 0;
    std::uint8_t typ = 0; ///< 1 primary key
};
struct LvKarte {
    int spalte = 0;
    std::uint32_t besessen = 0;
    std::uint32_t frei = 0;
};
struct Tdef {
    QList<SpaltenDef> spalten;
    QList<RealIndex> real;
    QList<LogIndex> logisch;
    QList<LvKarte> lv;
    std::uint8_t tabellenTyp = 0x4E; ///< 0x53 system
    std::uint32_t zeilen = 0;
    std::uint32_t besessen = 0; ///< owned-pages map
    std::uint32_t frei = 0;     ///< free-space map
};
/// The TDEF page; empty when the definition does not fit one page.
QByteArray tdefSeite(const Tdef& t);

// --- indexes -------------------------------------------------------------------------------------
QByteArray schluesselLong(std::int32_t wert);
/// Letters A-Z in either case (the only names this writer indexes).
QByteArray schluesselText(const QString& text);
bool alsSchluesselTextGeeignet(const QString& text);
/// Key bytes followed by the row's page (3 bytes, big-endian) and row number.
QByteArray indexEintrag(const QByteArray& schluessel, std::uint32_t seite, std::uint8_t zeile);
/// A leaf page holding `eintraege` sorted by their bytes; empty when they do not fit.
QByteArray indexBlatt(std::uint32_t tdefSeite, QList<QByteArray> eintraege);

} // namespace jet
