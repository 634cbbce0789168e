// The string grid as assistive technologies see it: a table of cells with headers, names, states,
// the selection they can change, and the events they hear as the current cell moves.
#include "AccessibleControls.h"
#include "AccessibleEventLog.h"
#include "AccessibleGrid.h"
#include "CellToolTip.h"
#include "PressKeys.h"
#include "ShowActive.h"
#include "TCellSource.h"
#include "TStringGrid.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <string>

using Places = QList<QPoint>;

namespace {

// 5 columns x 6 rows: two label rows, one label column, 40 x 22 cells (41 x 23 with their lines).
// The view holds the label rows and the first two ordinary rows; rows 4 and 5 are out of view.
constexpr int kColumns = 5;
// Cells are addressed as (column, row) throughout, so rows run from 0 to 5 and the last cell is
// (4, 5). The grid has 30 cells, 16 of them ordinary ones.
constexpr int kRows = 6;

// The place holds the column in x and the row in y. The text holds raw bytes in a std::string,
// which keeps its length, so a zero byte can be a cell's whole content.
struct Texts {
    QPoint place;
    std::string text;
};

// Cells not listed here stay empty, and several tests rely on that: (0, 0), (0, 1), (3, 1) and (1,
// 3). The zero byte at (2, 2) needs its explicit length 1, since a plain literal would end at that
// byte and give an empty cell.
const Texts kTexts[] = {
    {{1, 0}, "5"},  {{2, 0}, "1"},  {{3, 0}, "2"},    {{4, 0}, "3"},    {{1, 1}, "x"},    {{2, 1}, "y"},
    {{0, 2}, "20"}, {{0, 3}, "30"}, {{0, 4}, "40"},   {{0, 5}, "50"},   {{1, 2}, "A"},    {{2, 2}, {"\0", 1}},
    {{3, 2}, "\t"}, {{4, 2}, "ab"}, {{2, 3}, "a\tb"}, {{3, 3}, "\xe1"}, {{4, 5}, "\x81"},
};

// The grid in a window with an edit before it, so that the focus can be elsewhere.
struct GridWindow {
    // The window is the Qt parent of both controls once they are in its layout and deletes them
    // with itself, so the two pointers are good for as long as this struct lives.
    QWidget window;
    QLineEdit* edit;
    TStringGrid* grid;
};

std::unique_ptr<GridWindow> MakeGridWindow()
{
    auto made = std::make_unique<GridWindow>();
    auto* layout = new QVBoxLayout(&made->window);
    made->edit = new QLineEdit;
    made->grid = new TStringGrid;
    layout->addWidget(made->edit);
    layout->addWidget(made->grid);
    TStringGrid& grid = *made->grid;
    grid.SetColCount(kColumns);
    grid.SetRowCount(kRows);
    grid.SetFixedRows(2);
    grid.SetDefaultColWidth(40);
    grid.SetDefaultRowHeight(22);
    grid.SetScrollBars(TStringGrid::Bars::None);
    grid.setFixedSize(kColumns * 41 + 2 * grid.frameWidth(), 4 * 23 + 2 * grid.frameWidth());
    for (const Texts& cell : kTexts) {
        grid.SetCell(cell.place.x(), cell.place.y(), cell.text);
    }
    return made;
}

// Returns false if the window does not become active, because a widget has the keyboard focus only
// in the active window. Callers wrap it in QVERIFY, so that a desktop that refuses activation
// fails there and not in a later comparison.
bool ShowWithGridFocused(GridWindow& made)
{
    if (!ShowActive(made.window)) {
        return false;
    }
    made.grid->setFocus(Qt::TabFocusReason);
    return made.grid->hasFocus();
}

// Keeps the order and any duplicates of the given cells, so a comparison with the result also
// checks the order in which the table lists them.
Places PlacesOf(const QList<QAccessibleInterface*>& cells)
{
    Places places;
    for (QAccessibleInterface* cell : cells) {
        places.append(PlaceOf(cell));
    }
    return places;
}

// The state flags are one-bit fields of a wider integer type; the conversion gives these
// predicates a plain bool result.
const auto kFocusable = [](const QAccessible::State& state) { return bool(state.focusable); };
const auto kSelectable = [](const QAccessible::State& state) { return bool(state.selectable); };
const auto kInvisible = [](const QAccessible::State& state) { return bool(state.invisible); };

// The grid's selection and focus events as a listener hears them, in order.
QStringList HeardFrom(TStringGrid& grid, const AccessibleEventLog& log)
{
    // Child numbers are turned into places when this function is called, with the grid's column
    // count at that moment. After a change of the column count, an event numbered by the old count
    // would therefore show up at another place.
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&grid);
    QStringList heard;
    for (const AccessibleEventLog::Entry& entry : log.Entries()) {
        // The log also takes in events of other objects, such as the edit that loses the focus;
        // they are left out of the list.
        if (entry.object != &grid) {
            continue;
        }
        // A negative child number means that the event is about the grid as a whole and not about
        // a cell.
        const QPoint place = entry.child >= 0 ? PlaceOf(table->child(entry.child)) : QPoint(-1, -1);
        const QString where = QStringLiteral("%1,%2").arg(place.x()).arg(place.y());
        switch (entry.type) {
        case QAccessible::SelectionAdd:
            heard << "add " + where;
            break;
        case QAccessible::SelectionRemove:
            heard << "remove " + where;
            break;
        case QAccessible::SelectionWithin:
            heard << QStringLiteral("selection changed");
            break;
        case QAccessible::Focus:
            // The name is part of the line, so the expected lists also check what is spoken on a
            // move, as in "focus 2,2 NUL".
            heard << (entry.child >= 0 ? "focus " + where + " " + entry.name : QStringLiteral("focus grid"));
            break;
        // Events of other types are passed over, so the expected lists need to hold selection and
        // focus events and nothing else.
        default:
            break;
        }
    }
    return heard;
}

} // namespace

// QTest runs the slots in the order of their declaration, and a slot with a partner ending in
// _data once for each row of that partner. Each test builds its own window, so no selection or
// focus carries over from one to the next.
class TestStringGridAccessible : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void tableOfTheGridsOwnRowsAndColumns();
    void placesOutsideTheGridAnswerNo_data();
    void placesOutsideTheGridAnswerNo();
    void cellsKeepTheirPlaceWhenTheGridChanges();
    void cellRolesNamesAndValues_data();
    void cellRolesNamesAndValues();
    void headersOfACell_data();
    void headersOfACell();
    void statesFollowFocusAndSelection();
    void eventsAsCurrentCellMoves_data();
    void eventsAsCurrentCellMoves();
    void focusEventForCurrentCellOnlyWithFocus();
    void smallerGridTellsOnlyOfCellsStillThere();
    void cellActionsMoveSelection_data();
    void cellActionsMoveSelection();
    void placesOnScreen();
    void cellsSayWhatTheirSourceSays_data();
    void cellsSayWhatTheirSourceSays();
};

// As the application object does for the programs.
void TestStringGridAccessible::initTestCase()
{
    // QTest calls this once before the first test function, so the installation comes before any
    // grid is asked for its interface. Qt keeps the interface it first finds for an object, so a
    // later installation would not reach a grid already asked.
    InstallAccessibleControls();
}

// Walks the cells by child number and checks that child number, place and interface pointer agree
// whichever way a cell is reached.
void TestStringGridAccessible::tableOfTheGridsOwnRowsAndColumns()
{
    auto made = MakeGridWindow();
    TStringGrid& grid = *made->grid;
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&grid);
    QVERIFY(table);
    QCOMPARE(table->role(), QAccessible::Table);
    QVERIFY(table->tableInterface());
    QCOMPARE(table->tableInterface()->rowCount(), kRows);
    QCOMPARE(table->tableInterface()->columnCount(), kColumns);
    QCOMPARE(table->childCount(), kRows * kColumns);
    for (int index = 0; index < table->childCount(); ++index) {
        QAccessibleInterface* cell = table->child(index);
        QVERIFY(cell);
        // Children are numbered row by row, labels included: child 7 of five columns is column 7 %
        // 5 = 2 in row 7 / 5 = 1.
        QCOMPARE(PlaceOf(cell), QPoint(index % kColumns, index / kColumns));
        QCOMPARE(table->indexOfChild(cell), index);
        // Compares pointers, so both routes must give the very same interface object and not two
        // equal ones. Note that cellAt takes the row first, while a place has the column first.
        QCOMPARE(table->tableInterface()->cellAt(index / kColumns, index % kColumns), cell);
        QCOMPARE(cell->parent(), table);
        QCOMPARE(cell->tableCellInterface()->table(), table);
    }
    // The two routes differ outside the grid: child gives a null pointer, while cellAt gives an
    // object that reports itself invalid. The lines below call isValid on that object directly.
    QCOMPARE(table->child(kRows * kColumns), nullptr);
    QCOMPARE(table->child(-1), nullptr);
    QVERIFY(!table->tableInterface()->cellAt(kRows, 0)->isValid());
    QVERIFY(!table->tableInterface()->cellAt(0, kColumns)->isValid());
    QVERIFY(!table->tableInterface()->cellAt(-1, 0)->isValid());
}

void TestStringGridAccessible::placesOutsideTheGridAnswerNo_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::newRow("row -1") << -1 << 0;
    QTest::newRow("column -1") << 0 << -1;
    QTest::newRow("one row past the last") << kRows << 0;
    QTest::newRow("one column past the last") << 0 << kColumns;
    QTest::newRow("far past both") << 10000 << 10000;
    // With five columns this is row 2000, column 0: the column exists and the row alone is out of
    // range.
    QTest::newRow("child index 10000 as a place") << 10000 / kColumns << 10000 % kColumns;
}

void TestStringGridAccessible::placesOutsideTheGridAnswerNo()
{
    QFETCH(int, row);
    QFETCH(int, column);
    auto made = MakeGridWindow();
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(made->grid);
    // What Qt's AT-SPI bridge does with a cell it is given, without looking at it first.
    QAccessibleInterface* cell = table->tableInterface()->cellAt(row, column);
    // The cell must be an object even for a place that does not exist, since the caller described
    // above goes on to use its cell interface unasked.
    QVERIFY(cell);
    QAccessibleTableCellInterface* place = cell->tableCellInterface();
    QVERIFY(place);
    QVERIFY(!place->isSelected());
    // Extents of 0 and indexes of -1 tell a place outside the grid from a real cell, which has
    // extents of 1 and its own row and column.
    QCOMPARE(place->rowExtent(), 0);
    QCOMPARE(place->columnExtent(), 0);
    QCOMPARE(place->rowIndex(), -1);
    QCOMPARE(place->columnIndex(), -1);
    QVERIFY(place->rowHeaderCells().isEmpty());
    QVERIFY(place->columnHeaderCells().isEmpty());
    QVERIFY(!cell->isValid());
    QVERIFY(cell->state().invalid);
    QCOMPARE(cell->text(QAccessible::Name), QString());
    QCOMPARE(table->indexOfChild(cell), -1);
    // Asking about a place outside must leave the grid alone: the selection is still the single
    // cell it starts with, column 1 and row 2.
    QCOMPARE(made->grid->Selection(), QRect(1, 2, 1, 1));
}

// Holds on to two interfaces while the grid shrinks and grows again, as an assistive technology
// may do. An interface must outlive its cell and turn invalid, since the pointers are used again
// after the change.
void TestStringGridAccessible::cellsKeepTheirPlaceWhenTheGridChanges()
{
    auto made = MakeGridWindow();
    TStringGrid& grid = *made->grid;
    QAccessibleInterface* kept = AccessibleCell(grid, QPoint(1, 2));
    QAccessibleInterface* dropped = AccessibleCell(grid, QPoint(2, 5));
    // Qt gives an interface an id by which assistive technologies know it, so a new id for the
    // same cell would make it look like another object.
    const QAccessible::Id keptId = QAccessible::uniqueId(kept);

    // Rows 4 and 5 go, and with them the cell (2, 5); the cell (1, 2) stays.
    grid.SetRowCount(4);
    QCOMPARE(AccessibleTable(grid)->rowCount(), 4);
    QVERIFY(kept->isValid());
    QVERIFY(!dropped->isValid());
    QVERIFY(!AccessibleTable(grid)->cellAt(5, 2)->isValid());
    QCOMPARE(AccessibleCell(grid, QPoint(1, 2)), kept);
    QCOMPARE(QAccessible::uniqueId(AccessibleCell(grid, QPoint(1, 2))), keptId);
    QCOMPARE(kept->text(QAccessible::Name), QStringLiteral("A"));

    grid.SetRowCount(6);
    // When the row is back, its place gives the earlier interface again, now valid, and not a
    // second one for the same cell.
    QCOMPARE(AccessibleCell(grid, QPoint(2, 5)), dropped);
    QVERIFY(dropped->isValid());
}

// The name is what is spoken and the value is the text itself. They differ where a text holds
// control characters, and are equal in the other rows.
void TestStringGridAccessible::cellRolesNamesAndValues_data()
{
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    const QString tab(QChar(9));
    // Label cells are cells too (they head the others through header cells): Qt's AT-SPI bridge
    // would answer a header's row and column from its child index, wrongly.
    QTest::newRow("corner") << QPoint(0, 0) << QAccessible::Cell << QString() << QString();
    QTest::newRow("label row, one digit: its text") << QPoint(1, 0) << QAccessible::Cell << "5"
                                                    << "5";
    QTest::newRow("second label row") << QPoint(2, 1) << QAccessible::Cell << "y"
                                      << "y";
    QTest::newRow("label column") << QPoint(0, 3) << QAccessible::Cell << "30"
                                  << "30";
    // The grid's own cell source speaks a cell's text, whatever it holds; a character code is
    // what a program's source makes of it.
    QTest::newRow("one byte: its text") << QPoint(1, 2) << QAccessible::Cell << "A"
                                        << "A";
    // The expected value is a string of length 1 that holds the character 0, which is not the same
    // as an empty string.
    QTest::newRow("code 0 has a name") << QPoint(2, 2) << QAccessible::Cell << "NUL" << QString(QChar(0));
    QTest::newRow("code 9 has a name") << QPoint(3, 2) << QAccessible::Cell << "HT" << tab;
    // The cell holds the single byte 0xE1. The expected text is a UTF-8 literal, so this source
    // must stay in that encoding.
    QTest::newRow("code page 1250 character") << QPoint(3, 3) << QAccessible::Cell << "á"
                                              << "á";
    // A byte without a character in the code page is not dropped or replaced: it comes out as the
    // control character U+0081, which is then spoken by a name.
    QTest::newRow("undefined in code page 1250") << QPoint(4, 5) << QAccessible::Cell << "HOP" << QString(QChar(0x81));
    QTest::newRow("two bytes: the text") << QPoint(4, 2) << QAccessible::Cell << "ab"
                                         << "ab";
    // The control character's name is set off by spaces when spoken, while the value keeps the tab
    // as it is.
    QTest::newRow("control inside a text") << QPoint(2, 3) << QAccessible::Cell << "a HT b"
                                           << "a" + tab + "b";
    QTest::newRow("empty cell") << QPoint(1, 3) << QAccessible::Cell << QString() << QString();
}

void TestStringGridAccessible::cellRolesNamesAndValues()
{
    QFETCH(QPoint, place);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);
    QFETCH(QString, value);
    auto made = MakeGridWindow();
    QAccessibleInterface* cell = AccessibleCell(*made->grid, place);
    QVERIFY(cell);
    QCOMPARE(cell->role(), role);
    QCOMPARE(cell->text(QAccessible::Name), name);
    QCOMPARE(cell->text(QAccessible::Value), value);
    // The value must also be what the grid's own CellText gives, so that the two ways to a cell's
    // text cannot drift apart.
    QCOMPARE(cell->text(QAccessible::Value), made->grid->CellText(place.x(), place.y()));
}

// A description joins the spoken names of the header cells with a space: column 2 is headed by "1"
// and "y", which gives "1 y".
void TestStringGridAccessible::headersOfACell_data()
{
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<Places>("columnHeaders");
    QTest::addColumn<Places>("rowHeaders");
    QTest::addColumn<QString>("columnDescription");
    QTest::addColumn<QString>("rowDescription");
    QTest::newRow("ordinary cell") << QPoint(2, 3) << Places{{2, 0}, {2, 1}} << Places{{0, 3}} << "1 y"
                                   << "30";
    // A label cell is among its own headers: (2, 1) is listed as the second header of its column.
    // Its row's label (0, 1) is empty, so the row has no description.
    QTest::newRow("label row cell") << QPoint(2, 1) << Places{{2, 0}, {2, 1}} << Places{{0, 1}} << "1 y" << QString();
    QTest::newRow("label column cell") << QPoint(0, 4) << Places{{0, 0}, {0, 1}} << Places{{0, 4}} << QString() << "40";
    // The second label of column 3 is empty, so the description is "2" with no trailing space.
    QTest::newRow("empty labels leave no gaps") << QPoint(3, 5) << Places{{3, 0}, {3, 1}} << Places{{0, 5}} << "2"
                                                << "50";
}

void TestStringGridAccessible::headersOfACell()
{
    QFETCH(QPoint, place);
    QFETCH(Places, columnHeaders);
    QFETCH(Places, rowHeaders);
    QFETCH(QString, columnDescription);
    QFETCH(QString, rowDescription);
    auto made = MakeGridWindow();
    TStringGrid& grid = *made->grid;
    QAccessibleTableCellInterface* cell = AccessibleCell(grid, place)->tableCellInterface();
    QVERIFY(cell);
    QCOMPARE(cell->columnIndex(), place.x());
    QCOMPARE(cell->rowIndex(), place.y());
    QCOMPARE(cell->columnExtent(), 1);
    QCOMPARE(cell->rowExtent(), 1);
    // The order counts here: the headers come from the top label row downwards, the same order in
    // which the description joins them.
    QCOMPARE(PlacesOf(cell->columnHeaderCells()), columnHeaders);
    QCOMPARE(PlacesOf(cell->rowHeaderCells()), rowHeaders);
    QCOMPARE(AccessibleTable(grid)->columnDescription(place.x()), columnDescription);
    QCOMPARE(AccessibleTable(grid)->rowDescription(place.y()), rowDescription);
}

void TestStringGridAccessible::statesFollowFocusAndSelection()
{
    auto made = MakeGridWindow();
    TStringGrid& grid = *made->grid;
    QAccessibleTableInterface* table = AccessibleTable(grid);
    QVERIFY(ShowWithGridFocused(*made));
    // The extra parentheses keep the commas inside the braces from being read as separators of the
    // macro's arguments.
    QCOMPARE(FocusedCells(grid), (Places{{1, 2}}));
    QCOMPARE(SelectedCells(grid), (Places{{1, 2}}));
    // Every ordinary cell, and no label cell, can take the focus and the selection.
    const Places ordinary = CellsOf(QRect(QPoint(1, 2), QPoint(4, 5)));
    QCOMPARE(AccessibleCellsWhere(grid, kSelectable), ordinary);
    QCOMPARE(AccessibleCellsWhere(grid, kFocusable), ordinary);

    // The range grows from its fixed corner (1, 2) to (2, 3). The moving corner is the current
    // cell, so the focus is at (2, 3) and not where the range began.
    PressKeys(&grid, {Qt::ShiftModifier | Qt::Key_Right, Qt::ShiftModifier | Qt::Key_Down});
    QCOMPARE(FocusedCells(grid), (Places{{2, 3}}));
    const Places range{{1, 2}, {2, 2}, {1, 3}, {2, 3}};
    QCOMPARE(SelectedCells(grid), range);
    QCOMPARE(table->selectedCellCount(), 4);
    QCOMPARE(PlacesOf(table->selectedCells()), range);
    QVERIFY(AccessibleCell(grid, QPoint(2, 3))->tableCellInterface()->isSelected());
    QVERIFY(!AccessibleCell(grid, QPoint(3, 3))->tableCellInterface()->isSelected());
    // The range covers two of the four ordinary columns and two of the four ordinary rows, so no
    // row or column counts as selected.
    QCOMPARE(table->selectedRows(), QList<int>());
    QCOMPARE(table->selectedColumns(), QList<int>());

    // Whole rows: every ordinary cell of rows 2 and 3.
    PressKeys(&grid, {Qt::ShiftModifier | Qt::Key_End});
    QCOMPARE(table->selectedRows(), (QList<int>{2, 3}));
    QCOMPARE(table->selectedRowCount(), 2);
    QVERIFY(table->isRowSelected(3));
    QVERIFY(!table->isRowSelected(4));
    // The range now spans columns 1 to 4 but stops at row 3, so no column is complete.
    QCOMPARE(table->selectedColumnCount(), 0);
    // Whole columns: down to the last row.
    PressKeys(&grid, {Qt::ShiftModifier | Qt::ControlModifier | Qt::Key_End});
    QCOMPARE(table->selectedColumns(), (QList<int>{1, 2, 3, 4}));
    QVERIFY(table->isColumnSelected(1));
    // Label cells do not take part in the selection, so column 0 is not selected although the
    // range reaches every ordinary row.
    QVERIFY(!table->isColumnSelected(0));

    // The current cell is focused only while the grid has the keyboard focus.
    made->edit->setFocus(Qt::TabFocusReason);
    QVERIFY(!grid.hasFocus());
    QCOMPARE(FocusedCells(grid), Places{});
    // The selection stays when the focus leaves: columns 1 to 4 by rows 2 to 5 are 4 x 4 = 16
    // cells.
    QCOMPARE(table->selectedCellCount(), 16);
}

// For each move, the cells that leave come first, then those that join, then one "selection
// changed" and at last the focus.
void TestStringGridAccessible::eventsAsCurrentCellMoves_data()
{
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<QStringList>("heard");
    QTest::newRow("right: the old cell leaves the selection, the new one joins and gets the focus")
        << Keys{Qt::Key_Right} << QStringList{"remove 1,2", "add 2,2", "selection changed", "focus 2,2 NUL"};
    QTest::newRow("shift+right: the range grows")
        << Keys{Qt::ShiftModifier | Qt::Key_Right} << QStringList{"add 2,2", "selection changed", "focus 2,2 NUL"};
    // The first key makes the range (1, 2) to (2, 2). The second drops both cells and selects (3,
    // 2) alone, so two removals stand before one addition.
    QTest::newRow("right after a range: the whole range leaves")
        << Keys{Qt::ShiftModifier | Qt::Key_Right, Qt::Key_Right}
        << QStringList{"add 2,2",    "selection changed", "focus 2,2 NUL",     "remove 1,2",
                       "remove 2,2", "add 3,2",           "selection changed", "focus 3,2 HT"};
    QTest::newRow("down to a code page 1250 character")
        << Keys{Qt::Key_Right, Qt::Key_Right, Qt::Key_Down}
        << QStringList{"remove 1,2", "add 2,2", "selection changed", "focus 2,2 NUL",
                       "remove 2,2", "add 3,2", "selection changed", "focus 3,2 HT",
                       "remove 3,2", "add 3,3", "selection changed", "focus 3,3 á"};
    // The start cell (1, 2) touches the label column on its left and the label rows above, so
    // neither key has anywhere to go.
    QTest::newRow("left against the labels: nothing moves, nothing is said")
        << Keys{Qt::Key_Left, Qt::Key_Up} << QStringList{};
}

void TestStringGridAccessible::eventsAsCurrentCellMoves()
{
    QFETCH(Keys, keys);
    QFETCH(QStringList, heard);
    auto made = MakeGridWindow();
    TStringGrid& grid = *made->grid;
    QVERIFY(ShowWithGridFocused(*made));
    // The log starts after the grid has the focus, so the events of showing and focusing the
    // window are not in it.
    AccessibleEventLog log;
    PressKeys(&grid, keys);
    QCOMPARE(HeardFrom(grid, log), heard);
}

void TestStringGridAccessible::focusEventForCurrentCellOnlyWithFocus()
{
    auto made = MakeGridWindow();
    TStringGrid& grid = *made->grid;
    QVERIFY(ShowActive(made->window));
    made->edit->setFocus(Qt::TabFocusReason);
    AccessibleEventLog log;

    // Moved from outside while another control has the focus: the selection moves, the focus stays.
    grid.SetCurrentCell(3, 3);
    // There is no focus line, because the edit still holds the keyboard focus; the listener must
    // not be drawn away from it.
    QCOMPARE(HeardFrom(grid, log), (QStringList{"remove 1,2", "add 3,3", "selection changed"}));

    // Entering the grid puts the focus on its current cell first; Qt then reports the grid itself.
    log.Clear();
    grid.setFocus(Qt::TabFocusReason);
    QCOMPARE(HeardFrom(grid, log), (QStringList{"focus 3,3 á", "focus grid"}));
    QCOMPARE(PlaceOf(QAccessible::queryAccessibleInterface(&grid)->focusChild()), QPoint(3, 3));
}

// The window is never shown here, so the grid has no focus and no focus event is expected.
void TestStringGridAccessible::smallerGridTellsOnlyOfCellsStillThere()
{
    auto made = MakeGridWindow();
    TStringGrid& grid = *made->grid;
    grid.SetCurrentCell(4, 3);
    AccessibleEventLog log;
    // Three columns: the current cell moves into the last one that is left.
    grid.SetColCount(3);
    QCOMPARE(grid.CurrentCell(), QPoint(2, 3));
    // The old current cell (4, 3) no longer exists, so no removal is told for it. The new one must
    // be numbered by the new column count: (2, 3) is child 3 x 3 + 2 = 11, where five columns
    // would have made it 17.
    QCOMPARE(HeardFrom(grid, log), (QStringList{"add 2,3", "selection changed"}));
}

void TestStringGridAccessible::cellActionsMoveSelection_data()
{
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QPoint>("current");
    QTest::addColumn<QRect>("selection");
    // Before each row: current cell (2, 3), range (1, 2) to (2, 3).
    const QRect range(QPoint(1, 2), QPoint(2, 3));
    const QString toggle = QAccessibleActionInterface::toggleAction();
    const QString focus = QAccessibleActionInterface::setFocusAction();
    QTest::newRow("select a cell outside the range: it alone")
        << QPoint(4, 5) << toggle << QPoint(4, 5) << QRect(4, 5, 1, 1);
    // A range is a rectangle and cannot lose one of its corners, so taking a cell out collapses it
    // to the current cell.
    QTest::newRow("unselect a cell of the range: the current cell alone")
        << QPoint(1, 2) << toggle << QPoint(2, 3) << QRect(2, 3, 1, 1);
    // The current cell cannot be taken out of the selection, so toggling it changes nothing, not
    // even the rest of the range.
    QTest::newRow("the current cell stays selected") << QPoint(2, 3) << toggle << QPoint(2, 3) << range;
    QTest::newRow("focus on a cell makes it current") << QPoint(3, 4) << focus << QPoint(3, 4) << QRect(3, 4, 1, 1);
    QTest::newRow("focus on the current cell collapses the range")
        << QPoint(2, 3) << focus << QPoint(2, 3) << QRect(2, 3, 1, 1);
}

void TestStringGridAccessible::cellActionsMoveSelection()
{
    QFETCH(QPoint, place);
    QFETCH(QString, action);
    QFETCH(QPoint, current);
    QFETCH(QRect, selection);
    auto made = MakeGridWindow();
    TStringGrid& grid = *made->grid;
    QVERIFY(ShowWithGridFocused(*made));
    PressKeys(&grid, {Qt::ShiftModifier | Qt::Key_Right, Qt::ShiftModifier | Qt::Key_Down});
    // The focus goes to the edit first, so that the last check can tell the actions apart: the
    // focus action must bring the focus to the grid, and the toggle action must leave it where it
    // is.
    made->edit->setFocus(Qt::TabFocusReason);

    QAccessibleActionInterface* actions = AccessibleCell(grid, place)->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(action));
    actions->doAction(action);
    QCOMPARE(grid.CurrentCell(), current);
    QCOMPARE(grid.Selection(), selection);
    QCOMPARE(grid.hasFocus(), action == QAccessibleActionInterface::setFocusAction());
}

void TestStringGridAccessible::placesOnScreen()
{
    auto made = MakeGridWindow();
    TStringGrid& grid = *made->grid;
    QVERIFY(ShowWithGridFocused(*made));
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&grid);
    const QRect area = grid.CellRect(2, 3);
    // CellRect is relative to the viewport, while accessible rectangles are in screen coordinates.
    // Only the corner needs mapping; the size stays the same.
    const QRect onScreen(grid.viewport()->mapToGlobal(area.topLeft()), area.size());
    QCOMPARE(AccessibleCell(grid, QPoint(2, 3))->rect(), onScreen);
    QCOMPARE(PlaceOf(table->childAt(onScreen.center().x(), onScreen.center().y())), QPoint(2, 3));
    const QPoint label = grid.viewport()->mapToGlobal(grid.CellRect(0, 1).center());
    QCOMPARE(PlaceOf(table->childAt(label.x(), label.y())), QPoint(0, 1));
    // Five pixels to the right of the grid's edge, where no cell may answer.
    const QPoint outside = grid.mapToGlobal(QPoint(grid.width() + 5, 5));
    QCOMPARE(table->childAt(outside.x(), outside.y()), nullptr);
    // Rows 4 and 5 lie below the view; labels and the rows above are in it.
    QCOMPARE(AccessibleCellsWhere(grid, kInvisible), CellsOf(QRect(QPoint(0, 4), QPoint(4, 5))));
    // Label cells take no action; an assistive technology cannot select whole rows or columns.
    QVERIFY(AccessibleCell(grid, QPoint(2, 0))->actionInterface()->actionNames().isEmpty());
    // Refusing means both returning false and changing nothing; the last comparison checks that
    // the selection is still the start cell.
    QVERIFY(!AccessibleTable(grid)->selectRow(3));
    QVERIFY(!AccessibleTable(grid)->selectColumn(2));
    QCOMPARE(grid.Selection(), QRect(1, 2, 1, 1));
}

// Rows with ownSource false keep the grid's own source, and the others install the source that the
// test defines.
void TestStringGridAccessible::cellsSayWhatTheirSourceSays_data()
{
    QTest::addColumn<bool>("ownSource");
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("toolTip");
    QTest::newRow("the grid's own: text, spoken, nothing more") << false << QPoint(2, 3) << "a\tb"
                                                                << "a HT b" << QString() << QString();
    QTest::newRow("a program's: an ordinary cell") << true << QPoint(2, 3) << "<a\tb>"
                                                   << "name 2,3"
                                                   << "description 2,3"
                                                   << "tip 2,3";
    QTest::newRow("a program's: a label cell") << true << QPoint(0, 3) << "<30>"
                                               << "name 0,3"
                                               << "description 0,3"
                                               << "tip 0,3";
    QTest::newRow("a program's: no tooltip where it gives none") << true << QPoint(1, 2) << "<A>"
                                                                 << "name 1,2"
                                                                 << "description 1,2" << QString();
}

void TestStringGridAccessible::cellsSayWhatTheirSourceSays()
{
    // Every role from the program's source, so that each answer shows where it came from.
    class PlaceSource : public TCellSource {
    public:
        // Wraps the base class's text instead of replacing it, so "30" becomes "<30>" and the
        // check also shows that the cell's data reached the source.
        QString Text(const CellData& cell) const override { return "<" + TCellSource::Text(cell) + ">"; }
        QString SpokenName(const CellData& cell) const override { return "name " + Where(cell); }
        QString Description(const CellData& cell) const override { return "description " + Where(cell); }
        QString ToolTip(const CellData& cell) const override
        {
            // One place gives an empty string, which stands for no tooltip, while its name and
            // description are still given.
            return cell.place == QPoint(1, 2) ? QString() : "tip " + Where(cell);
        }

    private:
        static QString Where(const CellData& cell)
        {
            return QStringLiteral("%1,%2").arg(cell.place.x()).arg(cell.place.y());
        }
    };
    QFETCH(bool, ownSource);
    QFETCH(QPoint, place);
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QString, toolTip);
    auto made = MakeGridWindow();
    TStringGrid& grid = *made->grid;
    if (ownSource) {
        // The grid takes over ownership of the source. It is set before the window is shown and
        // before a cell is asked for.
        grid.SetCellSource(std::make_unique<PlaceSource>());
    }
    QVERIFY(ShowActive(made->window));
    QCOMPARE(grid.CellText(place.x(), place.y()), text);
    QAccessibleInterface* cell = AccessibleCell(grid, place);
    // The accessible value follows the source's text too, brackets included, just as CellText does
    // above.
    QCOMPARE(cell->text(QAccessible::Value), text);
    QCOMPARE(cell->text(QAccessible::Name), name);
    QCOMPARE(cell->text(QAccessible::Description), description);
    QCOMPARE(ToolTipOverCell(grid, place), toolTip);
    // The labels' spoken names head the rows and columns.
    QCOMPARE(AccessibleTable(grid)->rowDescription(3), ownSource ? QStringLiteral("name 0,3") : QStringLiteral("30"));
}

// Makes the application object and runs the slots. The class is declared in this source file, so
// the generated moc code has to be included after it.
QTEST_MAIN(TestStringGridAccessible)

#include "tst_stringgridaccessible.moc"
