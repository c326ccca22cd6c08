#include "sheet/ui/flexgrid.h"

#include "sheet/ui/flexgridmodell.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

namespace {
constexpr int StandardSpalten = 8;
constexpr int StandardBreite = 960; // twips

int inPixel(int twips) {
    return qRound(double(twips) / TwipsProPixel);
}

// Switching to another program and back, or a popup menu, is no focus change of the sheet.
bool echterFokuswechsel(Qt::FocusReason grund) {
    return grund != Qt::ActiveWindowFocusReason && grund != Qt::PopupFocusReason;
}

// Restores the guard flag however the block is left.
class Wache {
public:
    explicit Wache(bool& flag) : m_flag(flag), m_vorher(flag) { m_flag = true; }
    ~Wache() { m_flag = m_vorher; }
    Wache(const Wache&) = delete;
    Wache& operator=(const Wache&) = delete;

private:
    bool& m_flag;
    bool m_vorher;
};
} // namespace

FlexGrid::FlexGrid(QWidget* parent)
    : QTableView(parent), m_modell(new FlexGridModell(2, StandardSpalten, this)),
      m_breiten(StandardSpalten, StandardBreite) {
    {
        Wache w(m_abgleich);
        setModel(m_modell);
    }
    // The user never types into the grid; an editor of the window lies over the current cell.
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectItems);
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);

    QHeaderView* kopf = horizontalHeader();
    kopf->setSectionResizeMode(QHeaderView::Fixed);
    kopf->setMinimumSectionSize(0);
    kopf->setDefaultSectionSize(inPixel(StandardBreite));
    kopf->setSectionsClickable(false);
    kopf->setHighlightSections(false);
    kopf->setStretchLastSection(false);
    kopf->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // Uniform row heights: nothing is measured per row, which keeps 100,000 rows cheap.
    QHeaderView* links = verticalHeader();
    links->setSectionResizeMode(QHeaderView::Fixed);
    links->hide();

    QFont schrift(QStringLiteral("Courier New"));
    schrift.setPointSizeF(9.75);
    setFont(schrift);
    zeilenhoeheAnpassen();

    setAccessibleName(QStringLiteral("Positionen"));
    ansichtAbgleichen(false);
}

FlexGrid::~FlexGrid() = default;

int FlexGrid::Rows() const {
    return m_modell->zeilen();
}

void FlexGrid::setRows(int rows) {
    rows = std::max(rows, 1);
    if (rows == Rows()) return;
    {
        Wache w(m_abgleich);
        m_modell->setZeilen(rows);
    }
    // A current row that fell off moves to the last row without cell events: the rows are gone,
    // there is nothing left to leave.
    if (m_row >= rows) m_row = rows - 1;
    ansichtAbgleichen(false);
}

int FlexGrid::Cols() const {
    return m_modell->spalten();
}

void FlexGrid::setCols(int cols) {
    cols = std::max(cols, 1);
    if (cols == Cols()) return;
    {
        Wache w(m_abgleich);
        m_modell->setSpalten(cols);
    }
    m_breiten.resize(std::size_t(cols), StandardBreite);
    for (int s = 0; s < cols; ++s)
        horizontalHeader()->resizeSection(s, inPixel(m_breiten[std::size_t(s)]));
    if (m_col >= cols) m_col = cols - 1;
    ansichtAbgleichen(false);
}

int FlexGrid::Row() const {
    return m_row;
}

void FlexGrid::setRow(int row) {
    zelleSetzen(row, m_col);
}

int FlexGrid::Col() const {
    return m_col;
}

void FlexGrid::setCol(int col) {
    zelleSetzen(m_row, col);
}

QString FlexGrid::Text() const {
    return m_modell->text(m_row, m_col);
}

void FlexGrid::setText(const QString& text) {
    m_modell->setText(m_row, m_col, text);
}

QString FlexGrid::TextMatrix(int row, int col) const {
    return m_modell->text(row, col);
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text) {
    m_modell->setText(row, col, text);
}

int FlexGrid::ColWidth(int col) const {
    if (col < 0 || col >= Cols()) return 0;
    return m_breiten[std::size_t(col)];
}

void FlexGrid::setColWidth(int col, int twips) {
    if (col < 0 || col >= Cols()) return;
    if (twips < 0) twips = StandardBreite;
    m_breiten[std::size_t(col)] = twips;
    horizontalHeader()->resizeSection(col, inPixel(twips));
}

void FlexGrid::setCellAlignment(int alignment) {
    m_modell->setAusrichtung(m_row, m_col, alignment);
}

QRect FlexGrid::zellRechteck() const {
    // Worked out the way QTableView lays out its header and cells, so the values hold before the
    // grid is first shown as well as after scrolling.
    const int rahmen = frameWidth();
    const QHeaderView* kopf = horizontalHeader();
    const int kopfHoehe = kopf->isHidden() ? 0 : kopf->sizeHint().height();
    const int gitter = showGrid() ? 1 : 0;
    const int x = rahmen + columnViewportPosition(m_col);
    const int breite = columnWidth(m_col) - gitter;
    if (m_row <= 0) return {x, rahmen, breite, kopfHoehe};
    return {x, rahmen + kopfHoehe + rowViewportPosition(m_row - 1), breite, rowHeight(m_row - 1) - gitter};
}

int FlexGrid::CellLeft() const {
    return zellRechteck().x() * TwipsProPixel;
}
int FlexGrid::CellTop() const {
    return zellRechteck().y() * TwipsProPixel;
}
int FlexGrid::CellWidth() const {
    return zellRechteck().width() * TwipsProPixel;
}
int FlexGrid::CellHeight() const {
    return zellRechteck().height() * TwipsProPixel;
}

int FlexGrid::Left() const {
    return x() * TwipsProPixel;
}
int FlexGrid::Top() const {
    return y() * TwipsProPixel;
}
int FlexGrid::Width() const {
    return width() * TwipsProPixel;
}

QString FlexGrid::FontName() const {
    return font().family();
}

double FlexGrid::FontSize() const {
    return font().pointSizeF();
}

void FlexGrid::Clear() {
    m_modell->leeren();
}

FlexGridModell* FlexGrid::modell() const {
    return m_modell;
}

void FlexGrid::zelleSetzen(int row, int col) {
    // Every move runs LeaveCell, the move, RowColChange. A handler may move the cell itself while
    // LeaveCell runs; that move is complete when the handler returns, and the requested move then
    // goes on from the new cell with its own LeaveCell, so every move is framed by both events and
    // the statement that asked for a cell ends on that cell (unless a RowColChange handler moves on).
    if (row < 0 || row >= Rows() || col < 0 || col >= Cols()) return;
    while (row != m_row || col != m_col) {
        const int alteZeile = m_row;
        const int alteSpalte = m_col;
        emit LeaveCell();
        // Handlers may have removed rows or columns.
        row = std::min(row, Rows() - 1);
        col = std::min(col, Cols() - 1);
        if (m_row != alteZeile || m_col != alteSpalte) continue;
        if (row == m_row && col == m_col) break;
        m_row = row;
        m_col = col;
        ansichtAbgleichen(true);
        emit RowColChange();
        break;
    }
}

void FlexGrid::ansichtAbgleichen(bool sichtbarMachen) {
    QItemSelectionModel* auswahl = selectionModel();
    if (!auswahl) return;
    Wache w(m_abgleich);
    if (m_row >= 1 && m_row < Rows() && m_col < Cols()) {
        const QModelIndex zelle = m_modell->index(m_row - 1, m_col);
        if (auswahl->currentIndex() != zelle || !auswahl->isSelected(zelle))
            auswahl->setCurrentIndex(zelle, QItemSelectionModel::ClearAndSelect);
        if (sichtbarMachen) scrollTo(zelle, EnsureVisible);
    } else {
        auswahl->clear();
        // The header row does not scroll vertically; bring its column into view.
        if (sichtbarMachen && Rows() > 1) {
            const int oben = std::max(rowAt(0), 0);
            scrollTo(m_modell->index(oben, m_col), EnsureVisible);
        }
    }
}

int FlexGrid::zeilenProSeite() const {
    const int hoehe = verticalHeader()->defaultSectionSize();
    return std::max(1, viewport()->height() / std::max(hoehe, 1));
}

void FlexGrid::zeilenhoeheAnpassen() {
    // The header row is a row of the grid and shares its font (the platform gives headers their own).
    horizontalHeader()->setFont(font());
    const int hoehe = fontMetrics().height() + 4;
    verticalHeader()->setMinimumSectionSize(std::min(hoehe, verticalHeader()->minimumSectionSize()));
    verticalHeader()->setDefaultSectionSize(hoehe);
}

void FlexGrid::mousePressEvent(QMouseEvent* e) {
    // Not passed on: the view would move its current index behind the cell events.
    e->accept();
    if (e->button() != Qt::LeftButton) return;
    const QModelIndex zelle = indexAt(e->position().toPoint());
    if (!zelle.isValid()) return;
    zelleSetzen(zelle.row() + 1, zelle.column());
    emit Click();
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    e->accept();
    if (e->button() != Qt::LeftButton) return;
    const QModelIndex zelle = indexAt(e->position().toPoint());
    if (!zelle.isValid()) return;
    // A quick second click on another cell comes as a double-click without a press of its own.
    if (zelle.row() + 1 != m_row || zelle.column() != m_col) {
        mousePressEvent(e);
        return;
    }
    emit DblClick();
}

void FlexGrid::mouseMoveEvent(QMouseEvent* e) {
    // No drag selection: a drag would move the current cell without events.
    e->accept();
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
}

void FlexGrid::keyPressEvent(QKeyEvent* e) {
    const int letzteZeile = Rows() - 1;
    const int letzteSpalte = Cols() - 1;
    const bool strg = e->modifiers() & Qt::ControlModifier;
    int zeile = m_row;
    int spalte = m_col;
    switch (e->key()) {
    case Qt::Key_Up:
        if (zeile > 1) --zeile;
        break;
    case Qt::Key_Down:
        zeile = std::min(zeile + 1, letzteZeile);
        break;
    case Qt::Key_Left:
        spalte = std::max(spalte - 1, 0);
        break;
    case Qt::Key_Right:
        spalte = std::min(spalte + 1, letzteSpalte);
        break;
    case Qt::Key_PageUp:
        if (zeile > 1) zeile = std::max(zeile - zeilenProSeite(), 1);
        break;
    case Qt::Key_PageDown:
        zeile = std::min(zeile + zeilenProSeite(), letzteZeile);
        break;
    case Qt::Key_Home:
        spalte = 0;
        if (strg && letzteZeile >= 1) zeile = 1;
        break;
    case Qt::Key_End:
        spalte = letzteSpalte;
        if (strg) zeile = letzteZeile;
        break;
    default:
        // Nothing is typed into the grid (and no search by typing); the window may use the key.
        e->ignore();
        return;
    }
    e->accept();
    zelleSetzen(zeile, spalte);
}

void FlexGrid::focusInEvent(QFocusEvent* e) {
    // Past QAbstractItemView, which would pick a current index of its own on focus.
    QAbstractScrollArea::focusInEvent(e);
    viewport()->update();
    if (echterFokuswechsel(e->reason())) emit GotFocus();
}

void FlexGrid::focusOutEvent(QFocusEvent* e) {
    QTableView::focusOutEvent(e);
    if (echterFokuswechsel(e->reason())) emit LostFocus();
}

void FlexGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (m_abgleich || !current.isValid()) return;
    // Something other than mouse, keys or Row/Col moved the view (assistive technology, for
    // example): put the old cell back and move properly, with the cell events.
    const int zeile = current.row() + 1;
    const int spalte = current.column();
    if (zeile == m_row && spalte == m_col) return;
    ansichtAbgleichen(false);
    zelleSetzen(zeile, spalte);
}

void FlexGrid::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    emit Scroll();
}

void FlexGrid::changeEvent(QEvent* e) {
    QTableView::changeEvent(e);
    if (e->type() == QEvent::FontChange) zeilenhoeheAnpassen();
}
