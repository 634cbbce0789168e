#pragma once
// A grid as an assistive technology reads it: its table and its cells, by the grid's (column, row).
#include "TStringGrid.h"

#include <QAccessible>
#include <QList>
#include <QPoint>
#include <QRect>

#include <functional>

inline QAccessibleTableInterface* AccessibleTable(TStringGrid& grid)
{
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&grid);
    return table ? table->tableInterface() : nullptr;
}

inline QAccessibleInterface* AccessibleCell(TStringGrid& grid, QPoint cell)
{
    QAccessibleTableInterface* table = AccessibleTable(grid);
    return table ? table->cellAt(cell.y(), cell.x()) : nullptr;
}

// (column, row) of a cell interface; (-1, -1) for anything that is no cell.
inline QPoint PlaceOf(QAccessibleInterface* cell)
{
    QAccessibleTableCellInterface* place = cell ? cell->tableCellInterface() : nullptr;
    return place ? QPoint(place->columnIndex(), place->rowIndex()) : QPoint(-1, -1);
}

// The cells whose accessible state passes has, row by row.
inline QList<QPoint> AccessibleCellsWhere(TStringGrid& grid, const std::function<bool(const QAccessible::State&)>& has)
{
    QList<QPoint> places;
    for (int row = 0; row < grid.RowCount(); ++row) {
        for (int col = 0; col < grid.ColCount(); ++col) {
            if (has(AccessibleCell(grid, QPoint(col, row))->state())) {
                places.append(QPoint(col, row));
            }
        }
    }
    return places;
}

inline QList<QPoint> FocusedCells(TStringGrid& grid)
{
    return AccessibleCellsWhere(grid, [](const QAccessible::State& state) { return bool(state.focused); });
}

inline QList<QPoint> SelectedCells(TStringGrid& grid)
{
    return AccessibleCellsWhere(grid, [](const QAccessible::State& state) { return bool(state.selected); });
}

// Every cell of a range of cells, row by row.
inline QList<QPoint> CellsOf(QRect range)
{
    QList<QPoint> places;
    for (int row = range.top(); row <= range.bottom(); ++row) {
        for (int col = range.left(); col <= range.right(); ++col) {
            places.append(QPoint(col, row));
        }
    }
    return places;
}
