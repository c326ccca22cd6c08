#pragma once

#include <QTableView>
#include <vector>

class FlexGridModell;

/// Pixels on the screen are 15 twips, as on the classic platform at 96 dpi.
constexpr int TwipsProPixel = 15;

/// The position grid: a table view over a model of plain strings (no per-cell item objects) with one
/// fixed header row (row 0) and no fixed column. Every change of the current cell, by mouse, keys or a
/// program write of Row/Col, raises LeaveCell (old cell still current), then the change, then
/// RowColChange (new cell current), synchronously; handlers may move the current cell again.
/// Writing the value it already has raises nothing. Sizes and positions are in twips.
class FlexGrid : public QTableView {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);
    ~FlexGrid() override;

    int Rows() const;
    void setRows(int rows); ///< larger appends empty rows, smaller removes rows at the end
    int Cols() const;
    void setCols(int cols);
    int Row() const;
    void setRow(int row);
    int Col() const;
    void setCol(int col);

    QString Text() const; ///< text of the current cell
    void setText(const QString& text);
    QString TextMatrix(int row, int col) const; ///< "" outside the grid
    void setTextMatrix(int row, int col, const QString& text);

    int ColWidth(int col) const;
    void setColWidth(int col, int twips);
    /// Alignment of the current cell; 4 centres horizontally and vertically, others align left.
    void setCellAlignment(int alignment);

    /// The current cell's rectangle in twips relative to the grid's own top left corner.
    int CellLeft() const;
    int CellTop() const;
    int CellWidth() const;
    int CellHeight() const;
    /// The grid's rectangle on its window, in twips.
    int Left() const;
    int Top() const;
    int Width() const;

    QString FontName() const;
    double FontSize() const;

    /// Empties every cell, the header row included; keeps the numbers of rows and columns.
    void Clear();

    FlexGridModell* modell() const;

signals:
    void LeaveCell();
    void RowColChange();
    void Click();
    void DblClick();
    void GotFocus();
    void LostFocus();
    /// The visible part moved (scroll bars, wheel); an overlay over the current cell follows it here.
    void Scroll();

protected:
    // Implementation hooks (mouse, keys, focus) live in flexgrid.cpp.
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* e) override;

private:
    void zelleSetzen(int row, int col);
    void ansichtAbgleichen(bool sichtbarMachen);
    QRect zellRechteck() const;
    int zeilenProSeite() const;
    void zeilenhoeheAnpassen();
    FlexGridModell* m_modell;
    int m_row = 1;
    int m_col = 0;
    std::vector<int> m_breiten; ///< column widths in twips as written
    bool m_abgleich = false;    ///< the view's current index is being set to the grid's cell
};
