/*
 * Tests FlexGrid, a table view whose row 0 is the horizontal header, so grid row r is model row r
 * minus 1, and whose current cell is read through Row and Col. Each test gets a fresh 500 by 220
 * grid with 30 rows, shown on screen, and a Protokoll that logs every LeaveCell, RowColChange,
 * Click and DblClick with the cell current when it fires. The tests move the cell through the
 * setters, mouse, keyboard, the selection model and handlers that move again while a move is under
 * way. They then compare the logged event order, the stored texts, the accessibility tree and the
 * cell geometry scaled by TwipsProPixel.
 */
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include "sheet/ui/flexgrid.h"
#include "sheet/ui/flexgridmodell.h"

namespace {
// Records the grid's events together with the current cell at the moment each one is raised.
struct Protokoll {
    // Entries have the form name row,col, and tests clear the list to look at one step at a time.
    QStringList eintraege;
    void verbinden(FlexGrid& g) {
        // Each lambda reads Row and Col while the signal is being emitted, so LeaveCell logs the
        // cell being left and RowColChange the cell reached.
        QObject::connect(&g, &FlexGrid::LeaveCell, &g, [this, &g] { neu(QStringLiteral("Leave"), g); });
        QObject::connect(&g, &FlexGrid::RowColChange, &g, [this, &g] { neu(QStringLiteral("Change"), g); });
        QObject::connect(&g, &FlexGrid::Click, &g, [this, &g] { neu(QStringLiteral("Click"), g); });
        QObject::connect(&g, &FlexGrid::DblClick, &g, [this, &g] { neu(QStringLiteral("DblClick"), g); });
    }
    void neu(const QString& name, const FlexGrid& g) {
        eintraege << QStringLiteral("%1 %2,%3").arg(name).arg(g.Row()).arg(g.Col());
    }
};

// Only rows are shifted, because the header takes grid row 0 but is no model row; columns map one
// to one.
QModelIndex modellIndex(const FlexGrid& g, int zeile, int spalte) {
    return g.model()->index(zeile - 1, spalte);
}

// The centre is in viewport coordinates, which is where the mouse helpers deliver their events.
QPoint mitte(const FlexGrid& g, int zeile, int spalte) {
    return g.visualRect(modellIndex(g, zeile, spalte)).center();
}
} // namespace

class TestFlexGrid : public QObject {
    Q_OBJECT

    std::unique_ptr<FlexGrid> g;
    // Reset and reconnected in init, so no entries or connections carry over from one test to the
    // next.
    Protokoll p;

private slots:
    void init() {
        // A fresh grid per test also drops any handler a test connected to the previous one.
        g = std::make_unique<FlexGrid>();
        g->resize(500, 220);
        g->setRows(30);
        // The grid must be shown and exposed before visualRect and the mouse positions reflect a
        // real layout.
        g->show();
        QVERIFY(QTest::qWaitForWindowExposed(g.get()));
        // Cleared before connecting, so the first entries come from the test itself.
        p = {};
        p.verbinden(*g);
    }
    // Destroying the grid also ends the Protokoll connections, since the grid is their context
    // object.
    void cleanup() { g.reset(); }

    void grundzustand() {
        FlexGrid neu;
        // A new grid has the header plus one data row, 8 columns, and starts on row 1, column 0,
        // with in-place editing turned off.
        QCOMPARE(neu.Rows(), 2);
        QCOMPARE(neu.Cols(), 8);
        QCOMPARE(neu.Row(), 1);
        QCOMPARE(neu.Col(), 0);
        QCOMPARE(neu.FontName(), QStringLiteral("Courier New"));
        QCOMPARE(neu.FontSize(), 9.75);
        QCOMPARE(neu.horizontalHeader()->font().family(), QStringLiteral("Courier New"));
        QCOMPARE(neu.accessibleName(), QStringLiteral("Positionen"));
        QCOMPARE(neu.editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(!(neu.model()->flags(neu.model()->index(0, 0)) & Qt::ItemIsEditable));
    }

    void programmSchreibtZelle_data() {
        QTest::addColumn<int>("zeile");
        QTest::addColumn<int>("spalte");
        QTest::addColumn<QStringList>("erwartet");
        // A value of -1 leaves that coordinate alone. Setting the current row or column again
        // emits nothing. Row 0, the header, is a valid target, while row 30 on a 30-row grid and a
        // negative column are ignored without events.
        QTest::newRow("Zeile") << 5 << -1 << QStringList{"Leave 1,0", "Change 5,0"};
        QTest::newRow("Spalte") << -1 << 3 << QStringList{"Leave 1,0", "Change 1,3"};
        QTest::newRow("gleiche Zeile") << 1 << -1 << QStringList{};
        QTest::newRow("gleiche Spalte") << -1 << 0 << QStringList{};
        QTest::newRow("Kopfzeile") << 0 << -1 << QStringList{"Leave 1,0", "Change 0,0"};
        QTest::newRow("Zeile ausserhalb") << 30 << -1 << QStringList{};
        QTest::newRow("Spalte negativ") << -1 << -2 << QStringList{};
    }
    void programmSchreibtZelle() {
        QFETCH(int, zeile);
        QFETCH(int, spalte);
        QFETCH(QStringList, erwartet);
        if (zeile != -1) g->setRow(zeile);
        if (spalte != -1) g->setCol(spalte);
        QCOMPARE(p.eintraege, erwartet);
    }

    void mausklick() {
        g->setFocus();
        // A first click on another cell gives LeaveCell with the old cell, RowColChange with the
        // new one, then Click.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, mitte(*g, 3, 2));
        QCOMPARE(p.eintraege, (QStringList{"Leave 1,0", "Change 3,2", "Click 3,2"}));
        QCOMPARE(g->currentIndex(), modellIndex(*g, 3, 2));
        p.eintraege.clear();
        // The same cell again: no cell events, but a click.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, mitte(*g, 3, 2));
        QCOMPARE(p.eintraege, (QStringList{"Click 3,2"}));
        p.eintraege.clear();
        // A real double-click is preceded by ordinary press and release events, so only the
        // presence of the DblClick entry is checked.
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, mitte(*g, 3, 2));
        QVERIFY(p.eintraege.contains(QStringLiteral("DblClick 3,2")));
        p.eintraege.clear();
        // A quick second click on another cell arrives as a double-click alone: it is a click there.
        QMouseEvent zweiter(QEvent::MouseButtonDblClick, mitte(*g, 3, 3),
                            g->viewport()->mapToGlobal(mitte(*g, 3, 3)), Qt::LeftButton, Qt::LeftButton,
                            Qt::NoModifier);
        // Sent straight to the viewport, so no preceding single click reaches the grid.
        QApplication::sendEvent(g->viewport(), &zweiter);
        QCOMPARE(p.eintraege, (QStringList{"Leave 3,2", "Change 3,3", "Click 3,3"}));
        p.eintraege.clear();
        // Below the last row and with the right button nothing happens.
        g->setRows(3);
        p.eintraege.clear();
        // Near the bottom of the viewport there is no row once only two data rows remain, so this
        // click hits no cell.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(10, g->viewport()->height() - 2));
        QTest::mouseClick(g->viewport(), Qt::RightButton, {}, mitte(*g, 1, 1));
        QCOMPARE(p.eintraege, QStringList{});
        // Row 2 comes from the shrink above; neither click moved the cell.
        QCOMPARE(g->Row(), 2);
    }

    void tasten_data() {
        QTest::addColumn<int>("zeile");
        QTest::addColumn<int>("spalte");
        QTest::addColumn<int>("taste");
        QTest::addColumn<int>("neueZeile");
        QTest::addColumn<int>("neueSpalte");
        // Row 29 is the last of 30 rows and column 7 the last of 8. Page Up and Page Down stop at
        // row 1 and row 29 instead of going past them.
        QTest::newRow("runter") << 1 << 0 << int(Qt::Key_Down) << 2 << 0;
        QTest::newRow("hoch") << 5 << 2 << int(Qt::Key_Up) << 4 << 2;
        QTest::newRow("hoch in Zeile 1 bleibt") << 1 << 2 << int(Qt::Key_Up) << 1 << 2;
        QTest::newRow("runter in letzter Zeile bleibt") << 29 << 2 << int(Qt::Key_Down) << 29 << 2;
        QTest::newRow("rechts") << 2 << 3 << int(Qt::Key_Right) << 2 << 4;
        QTest::newRow("rechts am Ende bleibt") << 2 << 7 << int(Qt::Key_Right) << 2 << 7;
        QTest::newRow("links in Spalte 0 bleibt") << 2 << 0 << int(Qt::Key_Left) << 2 << 0;
        QTest::newRow("Bild hoch bis Zeile 1") << 3 << 1 << int(Qt::Key_PageUp) << 1 << 1;
        QTest::newRow("Bild runter bis Ende") << 25 << 1 << int(Qt::Key_PageDown) << 29 << 1;
    }
    void tasten() {
        QFETCH(int, zeile);
        QFETCH(int, spalte);
        QFETCH(int, taste);
        QFETCH(int, neueZeile);
        QFETCH(int, neueSpalte);
        g->setRow(zeile);
        g->setCol(spalte);
        g->setFocus();
        p.eintraege.clear();
        QTest::keyClick(g.get(), Qt::Key(taste));
        QCOMPARE(g->Row(), neueZeile);
        QCOMPARE(g->Col(), neueSpalte);
        QCOMPARE(g->currentIndex(), modellIndex(*g, neueZeile, neueSpalte));
        // A key that cannot move the cell emits neither LeaveCell nor RowColChange.
        if (neueZeile == zeile && neueSpalte == spalte)
            QCOMPARE(p.eintraege, QStringList{});
        else
            QCOMPARE(p.eintraege,
                     (QStringList{QStringLiteral("Leave %1,%2").arg(zeile).arg(spalte),
                                  QStringLiteral("Change %1,%2").arg(neueZeile).arg(neueSpalte)}));
    }

    void tippenVeraendertNichts() {
        g->setRow(4);
        g->setTextMatrix(1, 0, QStringLiteral("Apfel"));
        g->setFocus();
        p.eintraege.clear();
        // Row 1 holds text starting with the typed letters, so the grid staying on row 4 shows
        // typing does not search either.
        QTest::keyClicks(g.get(), QStringLiteral("Ap"));
        QCOMPARE(g->Row(), 4);
        QCOMPARE(g->TextMatrix(4, 0), QString());
        QCOMPARE(p.eintraege, QStringList{});
    }

    // A handler of RowColChange that moves on (as the window's click and key handlers do): the
    // nested move runs in full inside the outer one, and the grid ends on the handler's cell.
    void wiedereintrittInRowColChange() {
        bool einmal = true;
        // The flag limits the handler to one nested move.
        connect(g.get(), &FlexGrid::RowColChange, this, [&] {
            if (einmal && g->Col() > 4) {
                einmal = false;
                g->setCol(4);
            }
        });
        g->setCol(6);
        // The outer move logs first, then the nested move logs its own LeaveCell from 1,6 and its
        // RowColChange to 1,4.
        QCOMPARE(p.eintraege, (QStringList{"Leave 1,0", "Change 1,6", "Leave 1,6", "Change 1,4"}));
        QCOMPARE(g->Col(), 4);
        QCOMPARE(g->currentIndex(), modellIndex(*g, 1, 4));
    }

    // A handler of LeaveCell that moves: its move is done first, then the requested move goes on
    // from there with its own LeaveCell, so the caller ends on the cell it asked for.
    void wiedereintrittInLeaveCell() {
        bool einmal = true;
        connect(g.get(), &FlexGrid::LeaveCell, this, [&] {
            if (einmal) {
                einmal = false;
                g->setRow(7);
            }
        });
        g->setRow(3);
        // The Protokoll slot runs before this handler and logs the outer Leave 1,0. The handler's
        // setRow(7) then logs another Leave 1,0 and Change 7,0. The outer move resumes from row 7
        // with Leave 7,0 and Change 3,0.
        QCOMPARE(p.eintraege,
                 (QStringList{"Leave 1,0", "Leave 1,0", "Change 7,0", "Leave 7,0", "Change 3,0"}));
        QCOMPARE(g->Row(), 3);
        QCOMPARE(g->currentIndex(), modellIndex(*g, 3, 0));
    }

    // A LeaveCell handler that removes the target row: the move ends on the last row left.
    void leaveCellEntferntZielzeile() {
        // Runs on every LeaveCell, so rows 1 to 9 remain before the move completes.
        connect(g.get(), &FlexGrid::LeaveCell, this, [&] { g->setRows(10); });
        g->setRow(20);
        QCOMPARE(g->Row(), 9);
        // The request for row 20 ends on row 9, the last row left, with a single RowColChange.
        QCOMPARE(p.eintraege, (QStringList{"Leave 1,0", "Change 9,0"}));
    }

    void zeilenAnzahl() {
        g->setTextMatrix(29, 1, QStringLiteral("letzte"));
        g->setTextMatrix(5, 1, QStringLiteral("fünf"));
        g->setRow(25);
        p.eintraege.clear();
        g->setRows(10);
        QCOMPARE(g->Rows(), 10);
        // Rows counts the header and the model does not, so 10 rows give 9 model rows.
        QCOMPARE(g->model()->rowCount(), 9);
        QCOMPARE(g->Row(), 9); // fell off: the last row, silently
        QCOMPARE(p.eintraege, QStringList{});
        QCOMPARE(g->currentIndex(), modellIndex(*g, 9, 0));
        QCOMPARE(g->TextMatrix(5, 1), QStringLiteral("fünf"));
        g->setRows(40);
        QCOMPARE(g->Rows(), 40);
        QCOMPARE(g->TextMatrix(29, 1), QString()); // appended rows are empty
        QCOMPARE(g->TextMatrix(5, 1), QStringLiteral("fünf"));
        // Growing the grid keeps the current row and the texts of rows that survived.
        QCOMPARE(g->Row(), 9);
        g->setRows(0); // the header row stays
        QCOMPARE(g->Rows(), 1);
        // With only the header left, the current row is 0.
        QCOMPARE(g->Row(), 0);
        g->setRows(3);
        QCOMPARE(g->Rows(), 3);
        g->setRow(2);
        QCOMPARE(g->Row(), 2);
    }

    void texte() {
        g->setTextMatrix(0, 1, QStringLiteral("Bezeichnung"));
        QCOMPARE(g->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Bezeichnung"));
        g->setRow(2);
        g->setCol(3);
        g->setText(QStringLiteral("12,50"));
        QCOMPARE(g->TextMatrix(2, 3), QStringLiteral("12,50"));
        QCOMPARE(g->Text(), QStringLiteral("12,50"));
        QCOMPARE(g->model()->data(modellIndex(*g, 2, 3)).toString(), QStringLiteral("12,50"));
        QCOMPARE(g->model()->data(modellIndex(*g, 2, 3), Qt::AccessibleTextRole).toString(),
                 QStringLiteral("12,50"));
        // A negative row, row 30 of 30, column 8 of 8, a negative column and a huge pair all read
        // as empty.
        for (auto [z, s] : {std::pair{-1, 0}, {30, 0}, {0, 8}, {0, -1}, {1000000, 1000000}}) {
            QCOMPARE(g->TextMatrix(z, s), QString());
            g->setTextMatrix(z, s, QStringLiteral("x")); // ignored, no crash
        }
        // Clear empties every text, header included, but keeps the row and column counts and the
        // current cell.
        g->Clear();
        QCOMPARE(g->TextMatrix(0, 1), QString());
        QCOMPARE(g->TextMatrix(2, 3), QString());
        QCOMPARE(g->Rows(), 30);
        QCOMPARE(g->Cols(), 8);
        QCOMPARE(g->Row(), 2);
        QCOMPARE(g->Col(), 3);
    }

    void ausrichtungUndBreiten() {
        g->setColWidth(5, 10);
        g->setColWidth(1, 3300);
        QCOMPARE(g->ColWidth(5), 10);
        QCOMPARE(g->ColWidth(1), 3300);
        // ColWidth returns the value as set while columnWidth is in pixels: 3300 gives 220, and 10
        // still gives 1 pixel rather than 0.
        QCOMPARE(g->columnWidth(1), 220);
        QCOMPARE(g->columnWidth(5), 1);
        g->Clear(); // keeps the widths
        QCOMPARE(g->columnWidth(1), 220);
        g->setRow(0);
        g->setCol(2);
        // With row 0 current, 4 sets the header section's alignment to centred; on a data row it
        // sets the cell's.
        g->setCellAlignment(4);
        QCOMPARE(g->model()->headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignCenter));
        g->setRow(3);
        g->setCellAlignment(4);
        QCOMPARE(g->model()->data(modellIndex(*g, 3, 2), Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignCenter));
        // 1 gives left alignment, centred vertically.
        g->setCellAlignment(1);
        QCOMPARE(g->model()->data(modellIndex(*g, 3, 2), Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignLeft | Qt::AlignVCenter));
    }

    // The window lays its editor over the current cell by these values; they must match the
    // drawn cell, also after the view scrolled to bring the cell into view.
    void zellRechteck_data() {
        QTest::addColumn<int>("zeile");
        QTest::addColumn<int>("spalte");
        QTest::newRow("oben links") << 1 << 1;
        QTest::newRow("weit unten") << 28 << 2;
        QTest::newRow("rechts ausserhalb") << 20 << 7;
    }
    void zellRechteck() {
        QFETCH(int, zeile);
        QFETCH(int, spalte);
        g->setColWidth(1, 3300);
        g->setColWidth(2, 1500);
        // The column is set before the row, so the final move to the row has to bring both into
        // view.
        g->setCol(spalte);
        g->setRow(zeile);
        // visualRect is relative to the viewport; shifting it by the viewport's offset inside the
        // grid gives the grid coordinates that CellLeft and CellTop use.
        const QRect zelle = g->visualRect(modellIndex(*g, zeile, spalte))
                                .translated(g->viewport()->mapTo(g.get(), QPoint(0, 0)));
        // Moving to the cell scrolled it fully into view, so the comparison is made at the
        // scrolled position.
        QVERIFY(g->viewport()->rect().contains(g->visualRect(modellIndex(*g, zeile, spalte))));
        QCOMPARE(g->CellLeft(), zelle.x() * TwipsProPixel);
        QCOMPARE(g->CellTop(), zelle.y() * TwipsProPixel);
        QCOMPARE(g->CellWidth(), zelle.width() * TwipsProPixel);
        QCOMPARE(g->CellHeight(), zelle.height() * TwipsProPixel);
        // For rows past 10 the view must really have scrolled, so the scrolled case is covered.
        if (zeile > 10) QVERIFY(g->verticalScrollBar()->value() > 0);
    }

    // At start-up the window places its editor before it is first shown.
    void zellRechteckVorDemZeigen() {
        QWidget fenster;
        fenster.resize(700, 500);
        auto* gitter = new FlexGrid(&fenster);
        gitter->setGeometry(10, 20, 600, 300);
        // Column 0 as wide as the whole grid puts column 1 beyond the visible width.
        gitter->setColWidth(0, 600);
        gitter->setCol(1);
        // Taken before show, these values must already equal what the laid-out grid draws
        // afterwards.
        const int links = gitter->CellLeft();
        const int oben = gitter->CellTop();
        const int hoehe = gitter->CellHeight();
        fenster.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenster));
        const QRect zelle = gitter->visualRect(modellIndex(*gitter, 1, 1))
                                .translated(gitter->viewport()->mapTo(gitter, QPoint(0, 0)));
        QCOMPARE(links, zelle.x() * TwipsProPixel);
        QCOMPARE(oben, zelle.y() * TwipsProPixel);
        QCOMPARE(hoehe, zelle.height() * TwipsProPixel);
    }

    // Whatever moves the view's current index (assistive technology, for example) goes through
    // the cell events too.
    void ansichtBewegtSichSelbst() {
        // Moving the view's current index directly, without setRow or setCol, still emits
        // LeaveCell and RowColChange.
        g->selectionModel()->setCurrentIndex(modellIndex(*g, 6, 2), QItemSelectionModel::ClearAndSelect);
        QCOMPARE(p.eintraege, (QStringList{"Leave 1,0", "Change 6,2"}));
        QCOMPARE(g->currentIndex(), modellIndex(*g, 6, 2));
    }

    void kopfzeileRechteck() {
        g->setRow(0);
        g->setCol(1);
        const QHeaderView* kopf = g->horizontalHeader();
        // With row 0 current, the rectangle is the header section: the header's top and height,
        // and its left edge plus the section's position in the viewport.
        QCOMPARE(g->CellTop(), kopf->geometry().y() * TwipsProPixel);
        QCOMPARE(g->CellHeight(), kopf->height() * TwipsProPixel);
        QCOMPARE(g->CellLeft(), (kopf->geometry().x() + kopf->sectionViewportPosition(1)) * TwipsProPixel);
    }

    void lageImFenster() {
        QWidget fenster;
        FlexGrid* gitter = new FlexGrid(&fenster);
        gitter->setGeometry(20, 40, 300, 200);
        // Position and width are the pixel geometry times TwipsProPixel: x 20 gives 300, y 40
        // gives 600 and width 300 gives 4500, a factor of 15.
        QCOMPARE(gitter->Left(), 300);
        QCOMPARE(gitter->Top(), 600);
        QCOMPARE(gitter->Width(), 4500);
    }

    void fokusEreignisse() {
        QWidget fenster;
        auto* gitter = new FlexGrid(&fenster);
        auto* anderes = new QLineEdit(&fenster);
        anderes->move(0, 300);
        fenster.show();
        // The window must be active before focus changes produce focus events.
        QVERIFY(QTest::qWaitForWindowActive(&fenster));
        anderes->setFocus(Qt::OtherFocusReason);
        // The spies start after the line edit holds focus, so only the two moves below are
        // counted.
        QSignalSpy rein(gitter, &FlexGrid::GotFocus);
        QSignalSpy raus(gitter, &FlexGrid::LostFocus);
        QSignalSpy zelle(gitter, &FlexGrid::RowColChange);
        gitter->setFocus(Qt::OtherFocusReason);
        anderes->setFocus(Qt::OtherFocusReason);
        QCOMPARE(rein.count(), 1);
        QCOMPARE(raus.count(), 1);
        QCOMPARE(zelle.count(), 0); // taking the focus does not move the cell
        QCOMPARE(gitter->Row(), 1);
    }

    void vorlesbar() {
        g->setTextMatrix(0, 1, QStringLiteral("Bezeichnung"));
        g->setTextMatrix(2, 1, QStringLiteral("Schrauben"));
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(g.get());
        QVERIFY(a);
        QCOMPARE(a->role(), QAccessible::Table);
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Positionen"));
        QAccessibleTableInterface* t = a->tableInterface();
        QVERIFY(t);
        // The header row is not a table row here, so the 30-row grid shows 29 rows and cellAt(1,
        // 1) is grid row 2, column 1.
        QCOMPARE(t->rowCount(), 29);
        QAccessibleInterface* zelle = t->cellAt(1, 1);
        QVERIFY(zelle);
        QCOMPARE(zelle->text(QAccessible::Name), QStringLiteral("Schrauben"));
        QVERIFY(zelle->tableCellInterface());
        // The column header comes from the text set in row 0.
        const auto koepfe = zelle->tableCellInterface()->columnHeaderCells();
        QCOMPARE(koepfe.size(), 1);
        QCOMPARE(koepfe.first()->text(QAccessible::Name), QStringLiteral("Bezeichnung"));
    }

    void vieleZeilen() {
        // 100001 rows are 100000 data rows. Filling each one and jumping to the last checks that
        // texts and scrolling still hold at that size.
        g->setRows(100001);
        for (int z = 1; z < 100001; ++z)
            g->setTextMatrix(z, 1, QString::number(z));
        g->setRow(100000);
        QCOMPARE(g->TextMatrix(100000, 1), QStringLiteral("100000"));
        QVERIFY(g->viewport()->rect().contains(g->visualRect(modellIndex(*g, 100000, 0))));
        QCOMPARE(g->CellTop(), (g->visualRect(modellIndex(*g, 100000, 0)).y() +
                                g->viewport()->mapTo(g.get(), QPoint()).y()) *
                                   TwipsProPixel);
        // Shrinking to one data row moves the current row to 1 and keeps its text.
        g->setRows(2);
        QCOMPARE(g->Row(), 1);
        QCOMPARE(g->TextMatrix(1, 1), QStringLiteral("1"));
    }
};

QTEST_MAIN(TestFlexGrid)
#include "tst_flexgrid.moc"
