#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <vector>

/// The grid's texts: one contiguous row-major store of plain strings, the header row (row 0)
/// included. The view shows rows 1 … zeilen()−1 as its model rows 0 … and row 0 as its column
/// header, so the header stays in place while the lines scroll.
class FlexGridModell : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FlexGridModell(int zeilen, int spalten, QObject* parent = nullptr);

    /// Rows including the header row.
    int zeilen() const { return m_zeilen; }
    int spalten() const { return m_spalten; }
    void setZeilen(int zeilen);
    void setSpalten(int spalten);

    /// Grid coordinates (row 0 is the header); "" outside the grid.
    const QString& text(int zeile, int spalte) const;
    void setText(int zeile, int spalte, const QString& text);
    /// Alignment code of a cell: 4 centres, every other value aligns left.
    int ausrichtung(int zeile, int spalte) const;
    void setAusrichtung(int zeile, int spalte, int ausrichtung);
    /// Empties every text, the header included; sizes and alignments stay.
    void leeren();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    bool gueltig(int zeile, int spalte) const {
        return zeile >= 0 && zeile < m_zeilen && spalte >= 0 && spalte < m_spalten;
    }
    std::size_t stelle(int zeile, int spalte) const {
        return std::size_t(zeile) * std::size_t(m_spalten) + std::size_t(spalte);
    }
    QVariant rolle(int zeile, int spalte, int role) const;

    int m_zeilen;
    int m_spalten;
    std::vector<QString> m_texte;
    std::vector<unsigned char> m_ausrichtung;
};
