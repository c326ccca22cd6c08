#include "export/jet/jetschreiber.h"

#include "base/dateihilfen.h"
#include "base/dateizugriff.h"

#include <QTimeZone>
#include <cmath>
#include <limits>

namespace jet {

namespace {

// Fixed page map of a new database (the catalogue-complete shape).
constexpr std::uint32_t SeiteObjekte = 2;
constexpr std::uint32_t SeiteAces = 3;
constexpr std::uint32_t SeiteAbfragen = 4;
constexpr std::uint32_t SeiteBeziehungen = 5;
constexpr std::uint32_t SeiteKarten = 6;
constexpr std::uint32_t BlattParentIdName = 7;
constexpr std::uint32_t BlattId = 8;
constexpr std::uint32_t BlattAces = 9;
constexpr std::uint32_t BlattAbfragen = 10;
constexpr std::uint32_t BlattBeziehungen = 11; // 11, 12, 13
constexpr std::uint32_t DatenObjekte = 14;
constexpr std::uint32_t DatenAces = 15;
constexpr std::uint32_t SeiteTabelle = 16;
constexpr std::uint32_t ErsteDatenseite = 17;

constexpr qint64 IdTables = 0x0F000001;
constexpr qint64 IdDatabases = 0x0F000002;
constexpr qint64 IdRelationships = 0x0F000003;
constexpr qint64 IdWurzel = 0x0F000000;
constexpr qint64 IdMSysDb = 0x10000000;
constexpr qint64 SystemFlag = 0x80000000;
constexpr qint64 VollerZugriff = 1048575;

constexpr std::uint32_t SortGeneral = 0x409;

SpaltenDef fest(const QString& name, Typ typ) {
    return {name, typ, 0, 0x13, SortGeneral};
}
SpaltenDef variabel(const QString& name, Typ typ, std::uint8_t flags = 0x12) {
    const std::uint16_t laenge = (typ == Typ::Text || typ == Typ::Binaer) ? 510 : 0;
    return {name, typ, laenge, flags, SortGeneral};
}

QList<SpaltenDef> spaltenObjekte() {
    return {fest(QStringLiteral("Id"), Typ::Long),
            fest(QStringLiteral("ParentId"), Typ::Long),
            variabel(QStringLiteral("Name"), Typ::Text),
            fest(QStringLiteral("Type"), Typ::Integer),
            fest(QStringLiteral("DateCreate"), Typ::DatumZeit),
            fest(QStringLiteral("DateUpdate"), Typ::DatumZeit),
            variabel(QStringLiteral("Owner"), Typ::Binaer, 0x32),
            fest(QStringLiteral("Flags"), Typ::Long),
            variabel(QStringLiteral("Database"), Typ::Memo),
            variabel(QStringLiteral("Connect"), Typ::Memo),
            variabel(QStringLiteral("ForeignName"), Typ::Text),
            variabel(QStringLiteral("RmtInfoShort"), Typ::Binaer),
            variabel(QStringLiteral("RmtInfoLong"), Typ::Ole),
            variabel(QStringLiteral("Lv"), Typ::Ole),
            variabel(QStringLiteral("LvProp"), Typ::Ole),
            variabel(QStringLiteral("LvModule"), Typ::Ole),
            variabel(QStringLiteral("LvExtra"), Typ::Ole)};
}

QList<SpaltenDef> spaltenAces() {
    return {fest(QStringLiteral("ObjectId"), Typ::Long), variabel(QStringLiteral("SID"), Typ::Binaer, 0x32),
            fest(QStringLiteral("ACM"), Typ::Long), fest(QStringLiteral("FInheritable"), Typ::Boolean)};
}

QList<SpaltenDef> spaltenAbfragen() {
    return {fest(QStringLiteral("ObjectId"), Typ::Long),
            fest(QStringLiteral("Attribute"), Typ::Byte),
            variabel(QStringLiteral("Order"), Typ::Binaer, 0x32),
            variabel(QStringLiteral("Name1"), Typ::Text),
            variabel(QStringLiteral("Name2"), Typ::Text),
            variabel(QStringLiteral("Expression"), Typ::Memo),
            fest(QStringLiteral("Flag"), Typ::Integer),
            fest(QStringLiteral("LvExtra"), Typ::Long)};
}

QList<SpaltenDef> spaltenBeziehungen() {
    return {variabel(QStringLiteral("szRelationship"), Typ::Text),
            fest(QStringLiteral("grbit"), Typ::Long),
            fest(QStringLiteral("ccolumn"), Typ::Long),
            fest(QStringLiteral("icolumn"), Typ::Long),
            variabel(QStringLiteral("szObject"), Typ::Text),
            variabel(QStringLiteral("szColumn"), Typ::Text),
            variabel(QStringLiteral("szReferencedObject"), Typ::Text),
            variabel(QStringLiteral("szReferencedColumn"), Typ::Text)};
}

struct Objekt {
    qint64 id;
    qint64 eltern;
    QString name;
    qint64 typ;
    QByteArray besitzer;
    qint64 flags;
};

const QByteArray SidSystem("\x06\xEA", 2);
const QByteArray SidAdmin("\x07\xE8", 2);
const QList<QByteArray> SidsMitRechten{QByteArray("\x07\xE8", 2), QByteArray("\x06\xED", 2),
                                       QByteArray("\x06\xE8", 2)};

/// Rows of the page of usage maps, in the order they are added.
class Kartenseite {
public:
    std::uint32_t neu(const QByteArray& karte) {
        return zeiger(SeiteKarten, static_cast<std::uint32_t>(m_seite.anhaengen(karte)));
    }
    std::uint32_t leer() { return neu(inlineKarte(0, {})); }
    const QByteArray& bytes() const { return m_seite.bytes(); }

private:
    Datenseite m_seite{0};
};

} // namespace

JetSchreiber::JetSchreiber(const QDateTime& erstellt)
    : m_erstellt(jetDatum(erstellt.toMSecsSinceEpoch(), erstellt.offsetFromUtc())) {}

JetSchreiber::~JetSchreiber() = default;

bool JetSchreiber::dateiFehler(const QString& was) {
    m_kaputt = true;
    m_fehlernummer = m_datei && m_datei->fehler() != 0 ? m_datei->fehler() : fehler::Speichern;
    QString grund;
    switch (m_fehlernummer) {
    case fehler::Schreibschutz:
    case fehler::PfadNichtGefunden:
        grund = QStringLiteral(
            "Die Datei kann dort nicht angelegt werden (Ordner fehlt oder ist schreibgeschützt).");
        break;
    case fehler::DatentraegerVoll:
        grund = QStringLiteral("Der Datenträger ist voll.");
        break;
    default:
        grund = QStringLiteral("Fehler beim Schreiben.");
        break;
    }
    m_fehler = was + QLatin1Char(' ') + grund;
    if (m_datei) m_datei->verwerfen();
    m_datei.reset();
    return false;
}

bool JetSchreiber::seiteSchreiben(const QByteArray& seite) {
    if (m_datei->schreiben(seite) != 0)
        return dateiFehler(QStringLiteral("Die Datenbank konnte nicht geschrieben werden."));
    return true;
}

bool JetSchreiber::anlegen(const QString& pfad, const Tabelle& tabelle) {
    m_fehler.clear();
    m_fehlernummer = 0;
    m_kaputt = false;
    m_zeilen = 0;
    m_seitenGesamt = 0;
    m_datei.reset();
    m_seite.reset();
    m_letzteDatenseite = 0;

    if (!alsSchluesselTextGeeignet(tabelle.name) || tabelle.name.size() > 64) {
        m_fehler = QStringLiteral("Der Tabellenname darf nur aus Buchstaben A bis Z bestehen.");
        m_kaputt = true;
        return false;
    }
    if (tabelle.spalten.isEmpty() || tabelle.spalten.size() > 255) {
        m_fehler = QStringLiteral("Die Tabelle braucht 1 bis 255 Felder.");
        m_kaputt = true;
        return false;
    }
    m_spalten.clear();
    for (const Spalte& s : tabelle.spalten) {
        if (s.name.isEmpty() || s.name.size() > 64 ||
            (s.art == Spalte::Art::Text && (s.zeichen < 1 || s.zeichen > 255))) {
            m_fehler = QStringLiteral("Ungültiges Feld „%1“.").arg(s.name);
            m_kaputt = true;
            return false;
        }
        if (s.art == Spalte::Art::Double)
            m_spalten.append({s.name, Typ::Double, 8, 0x03, 0});
        else
            m_spalten.append(
                {s.name, Typ::Text, static_cast<std::uint16_t>(2 * s.zeichen), 0x02, SortGeneral});
    }
    Tdef probe;
    probe.spalten = m_spalten;
    if (tdefSeite(probe).isEmpty()) {
        m_fehler = QStringLiteral("Die Tabellendefinition ist zu groß.");
        m_kaputt = true;
        return false;
    }
    m_tabelle = tabelle;

    m_datei = std::make_unique<SichereDatei>(pfad);
    if (m_datei->oeffnen() != 0)
        return dateiFehler(QStringLiteral("Die Datenbank konnte nicht angelegt werden."));
    // The catalogue pages are written last, when the row count and the maps are known.
    const QByteArray leer(Seitengroesse, '\0');
    for (std::uint32_t s = 0; s < ErsteDatenseite; ++s)
        if (!seiteSchreiben(leer)) return false;
    m_naechsteSeite = ErsteDatenseite;
    m_seite = std::make_unique<Datenseite>(SeiteTabelle);
    return true;
}

bool JetSchreiber::datenseiteAbschliessen() {
    if (!seiteSchreiben(m_seite->bytes())) return false;
    m_letzteDatenseite = m_naechsteSeite++;
    m_seite = std::make_unique<Datenseite>(SeiteTabelle);
    return true;
}

bool JetSchreiber::zeileAnhaengen(const std::vector<Wert>& werte) {
    if (m_kaputt || !m_datei) {
        if (m_fehler.isEmpty()) m_fehler = QStringLiteral("Die Datenbank ist nicht angelegt.");
        return false;
    }
    if (werte.size() != static_cast<std::size_t>(m_spalten.size())) {
        m_fehler = QStringLiteral("Die Zeile hat %1 statt %2 Werte.").arg(werte.size()).arg(m_spalten.size());
        return false;
    }
    for (int i = 0; i < m_spalten.size(); ++i) {
        const Wert& w = werte[static_cast<std::size_t>(i)];
        const Spalte& s = m_tabelle.spalten.at(i);
        if (std::holds_alternative<std::monostate>(w)) continue;
        if (s.art == Spalte::Art::Double) {
            if (!std::holds_alternative<double>(w) || !std::isfinite(std::get<double>(w))) {
                m_fehler = QStringLiteral("Das Feld „%1“ braucht eine Zahl.").arg(s.name);
                return false;
            }
        } else {
            if (!std::holds_alternative<QString>(w)) {
                m_fehler = QStringLiteral("Das Feld „%1“ braucht einen Text.").arg(s.name);
                return false;
            }
            if (std::get<QString>(w).size() > s.zeichen) {
                m_fehler = QStringLiteral("Der Text für „%1“ ist länger als %2 Zeichen.")
                               .arg(s.name, QString::number(s.zeichen));
                return false;
            }
        }
    }
    const QByteArray zeile = zeileKodieren(m_spalten, werte);
    if (zeile.size() + 2 > Seitengroesse - DatenKopf) {
        m_fehler = QStringLiteral("Die Zeile ist zu lang für eine Seite.");
        return false;
    }
    if (!m_seite->passt(static_cast<int>(zeile.size()))) {
        // Leave room for the bitmap pages written at the end.
        if (m_naechsteSeite + 64 >= static_cast<std::uint32_t>(MaxSeiten)) {
            m_kaputt = true;
            m_fehler = QStringLiteral("Die Datenbank würde größer als 2 GB.");
            m_datei->verwerfen();
            m_datei.reset();
            return false;
        }
        if (!datenseiteAbschliessen()) return false;
    }
    m_seite->anhaengen(zeile);
    ++m_zeilen;
    return true;
}

void JetSchreiber::abbrechen() {
    if (m_datei) m_datei->verwerfen();
    m_datei.reset();
    m_kaputt = true;
}

bool JetSchreiber::abschliessen() {
    if (m_kaputt || !m_datei) {
        if (m_fehler.isEmpty()) m_fehler = QStringLiteral("Die Datenbank ist nicht angelegt.");
        return false;
    }
    if (m_seite->zeilen() > 0 && !datenseiteAbschliessen()) return false;

    // Pages of the user table: ErsteDatenseite .. m_letzteDatenseite, without gaps.
    const std::uint32_t letzte = m_letzteDatenseite;
    std::vector<std::uint32_t> datenseiten;
    if (letzte >= ErsteDatenseite)
        for (std::uint32_t s = ErsteDatenseite; s <= letzte; ++s)
            datenseiten.push_back(s);
    const std::uint32_t tabStart = SeiteTabelle; // multiple of 8
    const bool tabInline = letzte < tabStart + InlineBits;

    std::uint32_t naechste = m_naechsteSeite;
    std::vector<std::uint32_t> besessenBitmaps, freiBitmaps;
    if (!tabInline) {
        const int bereiche = static_cast<int>(letzte / BitmapBits) + 1;
        for (int i = 0; i < bereiche; ++i)
            besessenBitmaps.push_back(naechste++);
        for (int i = 0; i < bereiche; ++i)
            freiBitmaps.push_back(naechste++);
    }
    // The global map covers its own bitmap pages too.
    std::uint32_t globalBereiche = 0;
    if (naechste > static_cast<std::uint32_t>(InlineBits)) {
        for (;;) {
            const std::uint32_t gesamt = naechste + globalBereiche;
            const std::uint32_t noetig = (gesamt - 1) / BitmapBits + 1;
            if (noetig <= globalBereiche) break;
            globalBereiche = noetig;
        }
    }
    const std::uint32_t gesamt = naechste + globalBereiche;
    if (gesamt > static_cast<std::uint32_t>(MaxSeiten)) {
        abbrechen();
        m_fehler = QStringLiteral("Die Datenbank würde größer als 2 GB.");
        return false;
    }
    for (std::size_t i = 0; i < besessenBitmaps.size(); ++i)
        if (!seiteSchreiben(bitmapSeite(static_cast<int>(i), ErsteDatenseite, letzte + 1))) return false;
    for (std::size_t i = 0; i < freiBitmaps.size(); ++i)
        if (!seiteSchreiben(bitmapSeite(static_cast<int>(i), ErsteDatenseite, letzte + 1))) return false;
    std::vector<std::uint32_t> globalBitmaps;
    for (std::uint32_t i = 0; i < globalBereiche; ++i) {
        globalBitmaps.push_back(naechste + i);
        // A set bit in the global map means free: every page from the end of the file on.
        if (!seiteSchreiben(
                bitmapSeite(static_cast<int>(i), gesamt, std::numeric_limits<std::uint32_t>::max())))
            return false;
    }

    // --- the catalogue, pages 0 to 16 ---
    QByteArray kopf;
    kopf.reserve(static_cast<int>(ErsteDatenseite) * Seitengroesse);
    kopf.append(kopfseite(m_erstellt));

    Datenseite global(1);
    if (globalBereiche == 0) {
        std::vector<std::uint32_t> frei;
        for (std::uint32_t s = gesamt; s < static_cast<std::uint32_t>(InlineBits); ++s)
            frei.push_back(s);
        global.anhaengen(inlineKarte(0, frei));
    } else {
        global.anhaengen(referenzKarte(globalBitmaps));
    }
    global.anhaengen(inlineKarte(0, {}));
    kopf.append(global.bytes());

    Kartenseite karten;
    // MSysObjects
    Tdef objekte;
    objekte.spalten = spaltenObjekte();
    objekte.tabellenTyp = 0x53;
    objekte.besessen = karten.neu(inlineKarte(0, {DatenObjekte}));
    objekte.frei = karten.neu(inlineKarte(0, {DatenObjekte}));
    objekte.real = {
        RealIndex{{1, 2}, 0x81, karten.neu(inlineKarte(0, {BlattParentIdName})), BlattParentIdName},
        RealIndex{{0}, 0x81, karten.neu(inlineKarte(0, {BlattId})), BlattId}};
    objekte.logisch = {LogIndex{QStringLiteral("ParentIdName"), 0, 0, 0},
                       LogIndex{QStringLiteral("Id"), 1, 1, 1}};
    for (int spalte : {8, 9, 12, 13, 14, 15, 16})
        objekte.lv.append(LvKarte{spalte, karten.leer(), karten.leer()});

    // MSysACEs
    Tdef aces;
    aces.spalten = spaltenAces();
    aces.tabellenTyp = 0x53;
    aces.besessen = karten.neu(inlineKarte(0, {DatenAces}));
    aces.frei = karten.neu(inlineKarte(0, {DatenAces}));
    aces.real = {RealIndex{{0}, 0x88, karten.neu(inlineKarte(0, {BlattAces})), BlattAces}};
    aces.logisch = {LogIndex{QStringLiteral("ObjectId"), 0, 0, 0}};

    // MSysQueries
    Tdef abfragen;
    abfragen.spalten = spaltenAbfragen();
    abfragen.tabellenTyp = 0x53;
    abfragen.besessen = karten.leer();
    abfragen.frei = karten.leer();
    abfragen.real = {RealIndex{{0, 1, 2}, 0x81, karten.neu(inlineKarte(0, {BlattAbfragen})), BlattAbfragen}};
    abfragen.logisch = {LogIndex{QStringLiteral("ObjectIdAttribute"), 0, 0, 1}};
    abfragen.lv = {LvKarte{5, karten.leer(), karten.leer()}};

    // MSysRelationships
    Tdef beziehungen;
    beziehungen.spalten = spaltenBeziehungen();
    beziehungen.tabellenTyp = 0x53;
    beziehungen.besessen = karten.leer();
    beziehungen.frei = karten.leer();
    const int bezSpalten[3] = {0, 4, 6};
    for (std::uint32_t i = 0; i < 3; ++i)
        beziehungen.real.append(RealIndex{
            {bezSpalten[i]}, 0x82, karten.neu(inlineKarte(0, {BlattBeziehungen + i})), BlattBeziehungen + i});
    beziehungen.logisch = {LogIndex{QStringLiteral("szRelationship"), 0, 0, 0},
                           LogIndex{QStringLiteral("szObject"), 1, 1, 0},
                           LogIndex{QStringLiteral("szReferencedObject"), 2, 2, 0}};

    // The user table
    Tdef tabelle;
    tabelle.spalten = m_spalten;
    tabelle.zeilen = static_cast<std::uint32_t>(m_zeilen);
    if (tabInline) {
        tabelle.besessen = karten.neu(inlineKarte(tabStart, datenseiten));
        tabelle.frei = karten.neu(inlineKarte(tabStart, datenseiten));
    } else {
        tabelle.besessen = karten.neu(referenzKarte(besessenBitmaps));
        tabelle.frei = karten.neu(referenzKarte(freiBitmaps));
    }

    // Catalogue rows, their indexes and the permission rows.
    const QList<Objekt> objektListe{
        {IdTables, IdWurzel, QStringLiteral("Tables"), 3, SidSystem, SystemFlag},
        {IdDatabases, IdWurzel, QStringLiteral("Databases"), 3, SidSystem, SystemFlag},
        {IdRelationships, IdWurzel, QStringLiteral("Relationships"), 3, SidSystem, SystemFlag},
        {IdMSysDb, IdDatabases, QStringLiteral("MSysDb"), 2, SidAdmin, SystemFlag},
        {SeiteObjekte, IdTables, QStringLiteral("MSysObjects"), 1, SidSystem, SystemFlag},
        {SeiteAces, IdTables, QStringLiteral("MSysACEs"), 1, SidSystem, SystemFlag},
        {SeiteAbfragen, IdTables, QStringLiteral("MSysQueries"), 1, SidSystem, SystemFlag},
        {SeiteBeziehungen, IdTables, QStringLiteral("MSysRelationships"), 1, SidSystem, SystemFlag},
        {SeiteTabelle, IdTables, m_tabelle.name, 1, SidAdmin, 0},
    };
    Datenseite objektDaten(SeiteObjekte);
    QList<QByteArray> eintraegeName, eintraegeId;
    for (const Objekt& o : objektListe) {
        std::vector<Wert> w(static_cast<std::size_t>(objekte.spalten.size()));
        w[0] = o.id;
        w[1] = o.eltern;
        w[2] = o.name;
        w[3] = o.typ;
        w[4] = m_erstellt;
        w[5] = m_erstellt;
        w[6] = o.besitzer;
        w[7] = o.flags;
        const auto zeile =
            static_cast<std::uint8_t>(objektDaten.anhaengen(zeileKodieren(objekte.spalten, w)));
        eintraegeName.append(
            indexEintrag(schluesselLong(static_cast<std::int32_t>(o.eltern)) + schluesselText(o.name),
                         DatenObjekte, zeile));
        eintraegeId.append(
            indexEintrag(schluesselLong(static_cast<std::int32_t>(o.id)), DatenObjekte, zeile));
    }
    objekte.zeilen = static_cast<std::uint32_t>(objektListe.size());

    Datenseite aceDaten(SeiteAces);
    QList<QByteArray> eintraegeAces;
    const qint64 mitRechten[] = {IdTables,  IdDatabases,   IdRelationships,  SeiteObjekte,
                                 SeiteAces, SeiteAbfragen, SeiteBeziehungen, SeiteTabelle};
    for (qint64 objekt : mitRechten) {
        for (const QByteArray& sid : SidsMitRechten) {
            const std::vector<Wert> w{objekt, sid, VollerZugriff, false};
            const auto zeile = static_cast<std::uint8_t>(aceDaten.anhaengen(zeileKodieren(aces.spalten, w)));
            eintraegeAces.append(
                indexEintrag(schluesselLong(static_cast<std::int32_t>(objekt)), DatenAces, zeile));
            ++aces.zeilen;
        }
    }

    kopf.append(tdefSeite(objekte));
    kopf.append(tdefSeite(aces));
    kopf.append(tdefSeite(abfragen));
    kopf.append(tdefSeite(beziehungen));
    kopf.append(karten.bytes());
    kopf.append(indexBlatt(SeiteObjekte, eintraegeName));
    kopf.append(indexBlatt(SeiteObjekte, eintraegeId));
    kopf.append(indexBlatt(SeiteAces, eintraegeAces));
    kopf.append(indexBlatt(SeiteAbfragen, {}));
    for (int i = 0; i < 3; ++i)
        kopf.append(indexBlatt(SeiteBeziehungen, {}));
    kopf.append(objektDaten.bytes());
    kopf.append(aceDaten.bytes());
    kopf.append(tdefSeite(tabelle));
    Q_ASSERT(kopf.size() == static_cast<int>(ErsteDatenseite) * Seitengroesse);

    if (m_datei->schreibenAn(0, kopf) != 0)
        return dateiFehler(QStringLiteral("Die Datenbank konnte nicht geschrieben werden."));
    if (m_datei->abschliessen() != 0)
        return dateiFehler(QStringLiteral("Die Datenbank konnte nicht gespeichert werden."));
    m_datei.reset();
    m_seitenGesamt = static_cast<int>(gesamt);
    m_kaputt = true; // finished: no further rows
    return true;
}

} // namespace jet
