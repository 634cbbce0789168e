#include "TStringGridAccessible.h"

#include "TStringGrid.h"
#include "TStringGridAccessibleCell.h"

#include <QWidget>

TStringGridAccessible::TStringGridAccessible(TStringGrid* grid)
    : QAccessibleWidget(grid, QAccessible::Table)
{}

TStringGridAccessible::~TStringGridAccessible()
{
    // Registering the cells gave them to Qt's cache, so they are deleted through their ids and not
    // with delete.
    for (const QAccessible::Id id : std::as_const(cells_)) {
        QAccessible::deleteAccessibleInterface(id);
    }
}

// Qt asks with the class name of the object and then of its base classes, so a class derived from
// TStringGrid is served too. Null lets Qt go on looking elsewhere.
QAccessibleInterface* TStringGridAccessible::Create(const QString& className, QObject* object)
{
    if (className != QLatin1String("TStringGrid")) {
        return nullptr;
    }
    auto* grid = qobject_cast<TStringGrid*>(object);
    return grid ? new TStringGridAccessible(grid) : nullptr;
}

QString TStringGridAccessible::text(QAccessible::Text type) const
{
    QString text = QAccessibleWidget::text(type);
    if (type == QAccessible::Name && text.isEmpty()) {
        // No name of its own and no label that names it: the table is what its window is about.
        text = Grid()->window()->windowTitle();
    }
    return text;
}

TStringGrid* TStringGridAccessible::Grid() const
{
    // The constructor takes nothing but a TStringGrid, so the cast needs no check.
    return static_cast<TStringGrid*>(widget());
}

void* TStringGridAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface) {
        // The cast must come before the conversion to void*: the table base may lie at another
        // address than this, and Qt turns the pointer straight back into a
        // QAccessibleTableInterface.
        return static_cast<QAccessibleTableInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

int TStringGridAccessible::childCount() const
{
    return Grid()->ColCount() * Grid()->RowCount();
}

QAccessibleInterface* TStringGridAccessible::child(int index) const
{
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    // Children are numbered row by row: with 5 columns, index 7 is column 2, row 1. ChildIndex,
    // used by indexOfChild, has to number them the same way.
    return Cell(QPoint(index % Grid()->ColCount(), index / Grid()->ColCount()));
}

int TStringGridAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* cell = dynamic_cast<const TStringGridAccessibleCell*>(child);
    // A cell of another grid, or one whose place the grid no longer has, is not a child.
    if (!cell || cell->Grid() != Grid() || !cell->isValid()) {
        return -1;
    }
    return Grid()->ChildIndex(cell->Place());
}

QAccessibleInterface* TStringGridAccessible::childAt(int x, int y) const
{
    // Qt asks in screen coordinates, the grid answers in those of its viewport.
    const auto cell = Grid()->CellAt(Grid()->viewport()->mapFromGlobal(QPoint(x, y)));
    return cell ? Cell(*cell) : nullptr;
}

QAccessibleInterface* TStringGridAccessible::focusChild() const
{
    // Cells are not widgets, so the current cell stands for the focus while the grid holds it.
    return Grid()->hasFocus() ? Cell(Grid()->CurrentCell()) : nullptr;
}

QAccessibleInterface* TStringGridAccessible::caption() const
{
    return nullptr;
}

QAccessibleInterface* TStringGridAccessible::summary() const
{
    return nullptr;
}

QAccessibleInterface* TStringGridAccessible::cellAt(int row, int column) const
{
    // Qt's AT-SPI bridge calls into whatever comes back here without looking, so a question
    // about a place outside the grid gets the one invalid cell, which answers "no" to everything.
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) {
        return Cell(kNowhere);
    }
    return Cell(QPoint(column, row));
}

int TStringGridAccessible::selectedCellCount() const
{
    const QRect selection = Grid()->Selection();
    // QRect's edges are inclusive: columns 1 to 2 and rows 1 to 3 give 2 * 3 = 6.
    return selection.width() * selection.height();
}

QList<QAccessibleInterface*> TStringGridAccessible::selectedCells() const
{
    const QRect selection = Grid()->Selection();
    QList<QAccessibleInterface*> cells;
    cells.reserve(selectedCellCount());
    for (int row = selection.top(); row <= selection.bottom(); ++row) {
        for (int col = selection.left(); col <= selection.right(); ++col) {
            cells.append(Cell(QPoint(col, row)));
        }
    }
    return cells;
}

// Walks count cells from first by step, down a column's labels or along a row's. Empty texts are
// skipped so that no stray blanks arise; a count of 0 gives an empty string.
QString TStringGridAccessible::LabelTexts(QPoint first, QPoint step, int count) const
{
    QStringList texts;
    for (QPoint cell = first; count > 0; cell += step, --count) {
        const QString text = Grid()->CellSpokenName(cell.x(), cell.y());
        if (!text.isEmpty()) {
            texts.append(text);
        }
    }
    return texts.join(QLatin1Char(' '));
}

QString TStringGridAccessible::columnDescription(int column) const
{
    if (column < 0 || column >= columnCount()) {
        return {};
    }
    return LabelTexts(QPoint(column, 0), QPoint(0, 1), Grid()->FixedRows());
}

QString TStringGridAccessible::rowDescription(int row) const
{
    if (row < 0 || row >= rowCount()) {
        return {};
    }
    return LabelTexts(QPoint(0, row), QPoint(1, 0), Grid()->FixedCols());
}

int TStringGridAccessible::selectedColumnCount() const
{
    return int(selectedColumns().size());
}

int TStringGridAccessible::selectedRowCount() const
{
    return int(selectedRows().size());
}

int TStringGridAccessible::columnCount() const
{
    return Grid()->ColCount();
}

int TStringGridAccessible::rowCount() const
{
    return Grid()->RowCount();
}

// The rows spanned decide for the whole selection, so the result is either all its columns or
// none.
QList<int> TStringGridAccessible::selectedColumns() const
{
    QList<int> columns;
    for (int col = Grid()->Selection().left(); col <= Grid()->Selection().right(); ++col) {
        if (isColumnSelected(col)) {
            columns.append(col);
        }
    }
    return columns;
}

QList<int> TStringGridAccessible::selectedRows() const
{
    QList<int> rows;
    for (int row = Grid()->Selection().top(); row <= Grid()->Selection().bottom(); ++row) {
        if (isRowSelected(row)) {
            rows.append(row);
        }
    }
    return rows;
}

bool TStringGridAccessible::isColumnSelected(int column) const
{
    const QRect selection = Grid()->Selection();
    // Full height means from the first ordinary row to the last, as label cells are not
    // selectable: with 5 rows and 1 label row, rows 1 to 4.
    return selection.top() == Grid()->FixedRows() && selection.bottom() == Grid()->RowCount() - 1 &&
           column >= selection.left() && column <= selection.right();
}

bool TStringGridAccessible::isRowSelected(int row) const
{
    const QRect selection = Grid()->Selection();
    return selection.left() == Grid()->FixedCols() && selection.right() == Grid()->ColCount() - 1 &&
           row >= selection.top() && row <= selection.bottom();
}

// The selection can't be changed through this interface; false tells the caller that nothing was
// done, here and in the three methods that follow.
bool TStringGridAccessible::selectRow(int)
{
    return false;
}

bool TStringGridAccessible::selectColumn(int)
{
    return false;
}

bool TStringGridAccessible::unselectRow(int)
{
    return false;
}

bool TStringGridAccessible::unselectColumn(int)
{
    return false;
}

void TStringGridAccessible::modelChange(QAccessibleTableModelChangeEvent*)
{
    // Cells are known by their place, which no change of the grid moves; one that a smaller grid
    // leaves out reports itself invalid and comes back as it was if the grid grows again.
}

QAccessibleInterface* TStringGridAccessible::Cell(QPoint place) const
{
    const auto known = cells_.constFind(place);
    if (known != cells_.constEnd()) {
        // An id is kept rather than a pointer because Qt may have dropped the interface meanwhile;
        // the lookup then gives null and a new cell is made.
        if (QAccessibleInterface* cell = QAccessible::accessibleInterface(*known)) {
            return cell;
        }
    }
    auto* cell = new TStringGridAccessibleCell(Grid(), place);
    // Registering hands the cell to Qt's cache, and insert replaces an id that has gone stale.
    cells_.insert(place, QAccessible::registerAccessibleInterface(cell));
    return cell;
}
