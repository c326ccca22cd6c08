#include "sheet/ui/flexgridmodell.h"

#include <algorithm>

namespace {
const QString leer;
constexpr int Zentriert = 4;
} // namespace

FlexGridModell::FlexGridModell(int zeilen, int spalten, QObject* parent)
    : QAbstractTableModel(parent), m_zeilen(std::max(zeilen, 1)), m_spalten(std::max(spalten, 1)),
      m_texte(std::size_t(m_zeilen) * std::size_t(m_spalten)),
      m_ausrichtung(std::size_t(m_zeilen) * std::size_t(m_spalten), 0) {}

void FlexGridModell::setZeilen(int zeilen) {
    // The header row always exists.
    zeilen = std::max(zeilen, 1);
    if (zeilen == m_zeilen) return;
    const std::size_t neu = std::size_t(zeilen) * std::size_t(m_spalten);
    if (zeilen > m_zeilen) {
        // One insertion for all new rows: the view then does its bookkeeping once, not per row.
        beginInsertRows({}, m_zeilen - 1, zeilen - 2);
        m_texte.resize(neu);
        m_ausrichtung.resize(neu, 0);
        m_zeilen = zeilen;
        endInsertRows();
    } else {
        beginRemoveRows({}, zeilen - 1, m_zeilen - 2);
        m_texte.resize(neu);
        m_ausrichtung.resize(neu);
        m_zeilen = zeilen;
        endRemoveRows();
        if (m_texte.capacity() > 2 * m_texte.size() + 1024) {
            m_texte.shrink_to_fit();
            m_ausrichtung.shrink_to_fit();
        }
    }
}

void FlexGridModell::setSpalten(int spalten) {
    spalten = std::max(spalten, 1);
    if (spalten == m_spalten) return;
    // Rare (the sheet has a fixed set of columns): copy into the new layout.
    std::vector<QString> texte(std::size_t(m_zeilen) * std::size_t(spalten));
    std::vector<unsigned char> ausrichtung(texte.size(), 0);
    const int gemeinsam = std::min(spalten, m_spalten);
    for (int z = 0; z < m_zeilen; ++z)
        for (int s = 0; s < gemeinsam; ++s) {
            const std::size_t ziel = std::size_t(z) * std::size_t(spalten) + std::size_t(s);
            texte[ziel] = std::move(m_texte[stelle(z, s)]);
            ausrichtung[ziel] = m_ausrichtung[stelle(z, s)];
        }
    if (spalten > m_spalten)
        beginInsertColumns({}, m_spalten, spalten - 1);
    else
        beginRemoveColumns({}, spalten, m_spalten - 1);
    const bool mehr = spalten > m_spalten;
    m_texte = std::move(texte);
    m_ausrichtung = std::move(ausrichtung);
    m_spalten = spalten;
    if (mehr)
        endInsertColumns();
    else
        endRemoveColumns();
}

const QString& FlexGridModell::text(int zeile, int spalte) const {
    return gueltig(zeile, spalte) ? m_texte[stelle(zeile, spalte)] : leer;
}

void FlexGridModell::setText(int zeile, int spalte, const QString& text) {
    if (!gueltig(zeile, spalte)) return;
    QString& ziel = m_texte[stelle(zeile, spalte)];
    if (ziel == text) {
        // Keep the shared copy anyway: equal texts need not cost memory twice.
        ziel = text;
        return;
    }
    ziel = text;
    if (zeile == 0) {
        emit headerDataChanged(Qt::Horizontal, spalte, spalte);
    } else {
        const QModelIndex i = index(zeile - 1, spalte);
        emit dataChanged(i, i, {Qt::DisplayRole, Qt::AccessibleTextRole});
    }
}

int FlexGridModell::ausrichtung(int zeile, int spalte) const {
    return gueltig(zeile, spalte) ? m_ausrichtung[stelle(zeile, spalte)] : 0;
}

void FlexGridModell::setAusrichtung(int zeile, int spalte, int ausrichtung) {
    if (!gueltig(zeile, spalte)) return;
    const auto wert = static_cast<unsigned char>(std::clamp(ausrichtung, 0, 255));
    unsigned char& ziel = m_ausrichtung[stelle(zeile, spalte)];
    if (ziel == wert) return;
    ziel = wert;
    if (zeile == 0) {
        emit headerDataChanged(Qt::Horizontal, spalte, spalte);
    } else {
        const QModelIndex i = index(zeile - 1, spalte);
        emit dataChanged(i, i, {Qt::TextAlignmentRole});
    }
}

void FlexGridModell::leeren() {
    for (QString& t : m_texte)
        t = QString();
    // No model reset: that would also throw away the view's column widths and current cell.
    emit headerDataChanged(Qt::Horizontal, 0, m_spalten - 1);
    if (m_zeilen > 1) emit dataChanged(index(0, 0), index(m_zeilen - 2, m_spalten - 1), {Qt::DisplayRole});
}

int FlexGridModell::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_zeilen - 1;
}

int FlexGridModell::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_spalten;
}

QVariant FlexGridModell::rolle(int zeile, int spalte, int role) const {
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return text(zeile, spalte);
    case Qt::TextAlignmentRole:
        return ausrichtung(zeile, spalte) == Zentriert ? int(Qt::AlignCenter)
                                                       : int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant FlexGridModell::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    return rolle(index.row() + 1, index.column(), role);
}

QVariant FlexGridModell::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    return rolle(0, section, role);
}

Qt::ItemFlags FlexGridModell::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
