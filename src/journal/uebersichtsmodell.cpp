/*
 * Presents a Jahresuebersicht as a flat Qt table. The loaded rows in m_uebersicht are never
 * touched; m_gezeigt holds indexes into them for the rows that pass the filter, in display order.
 * Every change of data, filter or Stichtag rebuilds m_gezeigt through gefiltert and then ordnen
 * inside one model reset. sort keeps the view's persistent indexes on the same documents through a
 * layout change instead. Cell text comes from zellentext, which data, the tooltip and the text
 * sort all share, so what is shown and what is sorted by read alike.
 */
#include "journal/uebersichtsmodell.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <functional>

namespace journal {

namespace {
// The amount and day-count columns. data and headerData both ask this, so a header and its cells
// line up the same way.
bool rechtsbuendig(int spalte) {
    using M = Uebersichtsmodell;
    return spalte == M::Netto || spalte == M::Steuer || spalte == M::Brutto || spalte == M::Bezahlt ||
           spalte == M::Offen || spalte == M::TageUeberfaellig;
}
} // namespace

namespace {

/// -1, 0, 1; an invalid value before every valid one.
template <class T> int vergleich(const T& a, bool aGueltig, const T& b, bool bGueltig) {
    // Validity decides first: with only b valid the result is -1, so empty dates or amounts come
    // first in ascending order and last in descending order.
    if (aGueltig != bGueltig) return aGueltig ? 1 : -1;
    // Two invalid values compare equal, so the stable sort leaves them in number order.
    if (!aGueltig) return 0;
    return a < b ? -1 : (b < a ? 1 : 0);
}

// An invalid amount counts as smaller than any valid one, negative amounts included.
int geldVergleich(Geld a, Geld b) {
    return vergleich(a, a.gueltig(), b, b.gueltig());
}

} // namespace

Uebersichtsmodell::Uebersichtsmodell(QObject* eltern) : QAbstractTableModel(eltern) {}

// Only repaints every cell instead of resetting, so rows, order and selection stay. Skipped
// without rows, since rowCount() - 1 would be -1 and give an invalid range.
void Uebersichtsmodell::setGebiet(const Gebietsschema& g) {
    m_gebiet = g;
    if (!m_gezeigt.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, Spaltenzahl - 1));
}

// Filter and sort column are applied again to the new rows inside one reset. The view loses its
// current index, so a caller that wants the selection back must set it again, as laden does by
// number.
void Uebersichtsmodell::setUebersicht(Jahresuebersicht u) {
    beginResetModel();
    m_uebersicht = std::move(u);
    m_gezeigt = gefiltert(m_uebersicht.zeilen, m_filter);
    ordnen();
    endResetModel();
}

// The Stichtag goes into the filter as well, because the überfällig filter counts to it. setFilter
// then refilters and resorts, since "Tage überfällig" may be the sort column.
void Uebersichtsmodell::setStichtag(const QDate& tag) {
    m_stichtag = tag;
    m_filter.stichtag = tag;
    setFilter(m_filter);
}

void Uebersichtsmodell::setFilter(const Uebersichtsfilter& f) {
    beginResetModel();
    m_filter = f;
    // Overrides any stichtag the caller put into f, so the model's own Stichtag is the one the
    // filter uses.
    m_filter.stichtag = m_stichtag;
    m_gezeigt = gefiltert(m_uebersicht.zeilen, m_filter);
    ordnen();
    endResetModel();
}

const Uebersichtszeile* Uebersichtsmodell::zeile(int reihe) const {
    if (reihe < 0 || reihe >= rowCount()) return nullptr;
    return &m_uebersicht.zeilen[static_cast<std::size_t>(m_gezeigt[static_cast<std::size_t>(reihe)])];
}

// Linear search over the shown rows only. With duplicate numbers the first shown row wins, and a
// filtered-out document gives -1.
int Uebersichtsmodell::reiheVon(const QString& nummer) const {
    for (std::size_t r = 0; r < m_gezeigt.size(); ++r)
        if (m_uebersicht.zeilen[static_cast<std::size_t>(m_gezeigt[r])].nummer == nummer) return int(r);
    return -1;
}

// Sums and CSV both go over m_gezeigt, so they cover only the filtered rows, in the order shown.
Uebersichtssummen Uebersichtsmodell::summen() const {
    return summieren(m_uebersicht.zeilen, m_gezeigt);
}

QByteArray Uebersichtsmodell::csv(bool mitBom) const {
    return uebersichtCsv(m_uebersicht.zeilen, m_gezeigt, m_gebiet, mitBom);
}

QString Uebersichtsmodell::zellentext(const Uebersichtszeile& z, int spalte) const {
    switch (spalte) {
    case Nummer:
        return z.nummer;
    case Datum:
        return z.datum.isValid() ? z.datum.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    case Kunde:
        return z.kunde;
    case Netto:
        return z.netto.text(2, m_gebiet);
    case Steuer:
        return z.steuer.text(2, m_gebiet);
    case Brutto:
        return z.brutto.text(2, m_gebiet);
    case Waehrung:
        return z.waehrung;
    case Status:
        return statusText(z.status);
    case Bezug:
        return z.bezug;
    case Bezahlt:
        // An unissued document has no payment state, so its Bezahlt cell stays empty instead of
        // showing an amount.
        return z.status == Belegstatus::NichtAusgestellt ? QString() : z.bezahlt.text(2, m_gebiet);
    case Offen:
        return z.offen.text(2, m_gebiet);
    case Faellig:
        return z.faellig.isValid() ? z.faellig.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    // Only positive counts are shown. A row due today, not yet due or without a due date gets an
    // empty cell.
    case TageUeberfaellig: {
        const int tage = tageUeberfaellig(z, m_stichtag);
        return tage > 0 ? QString::number(tage) : QString();
    }
    case Mahnstufe:
        return mahnstufeText(z.mahnstufe);
    default:
        return {};
    }
}

// A flat table: any valid parent has no children.
int Uebersichtsmodell::rowCount(const QModelIndex& eltern) const {
    return eltern.isValid() ? 0 : static_cast<int>(m_gezeigt.size());
}

int Uebersichtsmodell::columnCount(const QModelIndex& eltern) const {
    return eltern.isValid() ? 0 : Spaltenzahl;
}

QVariant Uebersichtsmodell::data(const QModelIndex& index, int rolle) const {
    const Uebersichtszeile* z = zeile(index.row());
    // Rows outside m_gezeigt and columns outside the enum give an empty QVariant for every role.
    if (!z || index.column() < 0 || index.column() >= Spaltenzahl) return {};
    switch (rolle) {
    case Qt::DisplayRole:
    // Screen readers get exactly the displayed text.
    case Qt::AccessibleTextRole:
        return zellentext(*z, index.column());
    case Qt::TextAlignmentRole:
        if (rechtsbuendig(index.column()))
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    case Qt::ToolTipRole:
        // A row's hinweis becomes the tooltip on every column. Without one, only Kunde and Bezug
        // repeat their full text as tooltip.
        if (!z->hinweis.isEmpty()) return z->hinweis;
        if (index.column() == Bezug || index.column() == Kunde) return zellentext(*z, index.column());
        return {};
    default:
        return {};
    }
}

QVariant Uebersichtsmodell::headerData(int abschnitt, Qt::Orientation richtung, int rolle) const {
    if (richtung != Qt::Horizontal) return {};
    // Alignment is answered before the role filter below, so right-aligned columns also get
    // right-aligned headers.
    if (rolle == Qt::TextAlignmentRole && rechtsbuendig(abschnitt))
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    if (rolle != Qt::DisplayRole && rolle != Qt::AccessibleTextRole) return {};
    switch (abschnitt) {
    case Nummer:
        return QStringLiteral("Nummer");
    case Datum:
        return QStringLiteral("Datum");
    case Kunde:
        return QStringLiteral("Kunde");
    case Netto:
        return QStringLiteral("Netto");
    case Steuer:
        return QStringLiteral("Steuer");
    case Brutto:
        return QStringLiteral("Brutto");
    case Waehrung:
        return QStringLiteral("Währung");
    case Status:
        return QStringLiteral("Status");
    case Bezug:
        return QStringLiteral("Bezug");
    case Bezahlt:
        return QStringLiteral("Bezahlt");
    case Offen:
        return QStringLiteral("Offen");
    case Faellig:
        return QStringLiteral("Fällig");
    case TageUeberfaellig:
        return QStringLiteral("Tage überfällig");
    case Mahnstufe:
        return QStringLiteral("Mahnstufe");
    default:
        return {};
    }
}

// For each persistent index, remembers the loaded row it points to. It then sorts and moves each
// index to that row's new position. Example: the selection is on view row 0, which holds loaded
// row 7. After sorting, loaded row 7 is at view row 3, so the selection moves to row 3.
void Uebersichtsmodell::sort(int spalte, Qt::SortOrder ordnung) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList alt = persistentIndexList();
    std::vector<int> vorher;
    vorher.reserve(static_cast<std::size_t>(alt.size()));
    for (const QModelIndex& i : alt)
        vorher.push_back(m_gezeigt[static_cast<std::size_t>(i.row())]);
    m_sortSpalte = spalte;
    m_ordnung = ordnung;
    ordnen();
    // Persistent indexes (the view's current row and selection) follow their documents.
    std::vector<int> reihe(m_uebersicht.zeilen.size(), -1);
    for (std::size_t r = 0; r < m_gezeigt.size(); ++r)
        reihe[static_cast<std::size_t>(m_gezeigt[r])] = int(r);
    QModelIndexList neu;
    neu.reserve(alt.size());
    for (qsizetype k = 0; k < alt.size(); ++k)
        neu << index(reihe[static_cast<std::size_t>(vorher[static_cast<std::size_t>(k)])], alt[k].column());
    changePersistentIndexList(alt, neu);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Sorting the indexes first restores number order, because the loaded rows come ordered by number.
// The stable sort below keeps that order among equal keys. m_sortSpalte is -1 until a sort is
// asked for, and then number order stays.
void Uebersichtsmodell::ordnen() {
    // The rows come ordered by number, so the row index is the number order.
    std::sort(m_gezeigt.begin(), m_gezeigt.end());
    if (m_sortSpalte < 0) return;
    const auto& zeilen = m_uebersicht.zeilen;
    const auto z = [&zeilen](int i) -> const Uebersichtszeile& {
        return zeilen[static_cast<std::size_t>(i)];
    };
    std::function<int(int, int)> schluessel;
    // German collation, case-insensitive and numeric, so "kunde 9" sorts before "Kunde 10".
    QCollator sammler(QLocale(QLocale::German, QLocale::Germany));
    sammler.setCaseSensitivity(Qt::CaseInsensitive);
    sammler.setNumericMode(true);
    switch (m_sortSpalte) {
    case Nummer:
        // Plain index comparison, since index order is number order.
        schluessel = [](int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); };
        break;
    case Datum:
        schluessel = [&z](int a, int b) {
            return vergleich(z(a).datum, z(a).datum.isValid(), z(b).datum, z(b).datum.isValid());
        };
        break;
    case Netto:
        schluessel = [&z](int a, int b) { return geldVergleich(z(a).netto, z(b).netto); };
        break;
    case Steuer:
        schluessel = [&z](int a, int b) { return geldVergleich(z(a).steuer, z(b).steuer); };
        break;
    case Brutto:
        schluessel = [&z](int a, int b) { return geldVergleich(z(a).brutto, z(b).brutto); };
        break;
    case Bezahlt:
        schluessel = [&z](int a, int b) { return geldVergleich(z(a).bezahlt, z(b).bezahlt); };
        break;
    case Offen:
        schluessel = [&z](int a, int b) { return geldVergleich(z(a).offen, z(b).offen); };
        break;
    case Faellig:
        schluessel = [&z](int a, int b) {
            return vergleich(z(a).faellig, z(a).faellig.isValid(), z(b).faellig, z(b).faellig.isValid());
        };
        break;
    // Both columns compare plain ints. The day count uses the Stichtag captured by value when
    // ordnen runs.
    case TageUeberfaellig:
    case Mahnstufe: {
        const QDate tag = m_stichtag;
        const bool tage = m_sortSpalte == TageUeberfaellig;
        schluessel = [&z, tag, tage](int a, int b) {
            const int x = tage ? tageUeberfaellig(z(a), tag) : z(a).mahnstufe;
            const int y = tage ? tageUeberfaellig(z(b), tag) : z(b).mahnstufe;
            return x < y ? -1 : (x > y ? 1 : 0);
        };
        break;
    }
    default: {
        const int spalte = m_sortSpalte;
        // The remaining columns (Kunde, Waehrung, Status, Bezug) compare their shown text. sammler
        // and z are captured by reference, which works because the sort finishes before ordnen
        // returns.
        schluessel = [this, &z, &sammler, spalte](int a, int b) {
            return sammler.compare(zellentext(z(a), spalte), zellentext(z(b), spalte));
        };
        break;
    }
    }
    // Descending flips the test instead of reversing the result. Equal keys therefore still keep
    // number order, and invalid values move to the end.
    const bool ab = m_ordnung == Qt::DescendingOrder;
    std::stable_sort(m_gezeigt.begin(), m_gezeigt.end(), [&](int a, int b) {
        const int v = schluessel(a, b);
        return ab ? v > 0 : v < 0;
    });
}

} // namespace journal
