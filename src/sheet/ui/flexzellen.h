#pragma once

#include "sheet/ui/flexgrid.h"
#include "sheet/zellen.h"

/// The position grid's cells as the sheet arithmetic and the document files see them.
class FlexZellen : public Zellen {
public:
    explicit FlexZellen(FlexGrid& grid) : m_grid(grid) {}
    int zeilen() const override { return m_grid.Rows(); }
    QString text(int zeile, int spalte) const override { return m_grid.TextMatrix(zeile, spalte); }
    void setText(int zeile, int spalte, const QString& text) override {
        m_grid.setTextMatrix(zeile, spalte, text);
    }

private:
    FlexGrid& m_grid;
};
