#pragma once
// A grid as an assistive technology reads it: its table and its cells, by the grid's (column, row).
#include "TStringGrid.h"

#include <QAccessible>
#include <QPoint>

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
