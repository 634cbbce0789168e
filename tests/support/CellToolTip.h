#pragma once
// What a grid shows when the mouse rests on one of its cells, as the desktop asks it: a help event.
#include "TStringGrid.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPoint>
#include <QString>
#include <QTest>
#include <QToolTip>
#include <QWidget>

#include <cstdlib>

// The tooltip that the grid shows over the centre of cell (column, row), or empty when it shows
// none. A tooltip left over from before is gone first (hiding one takes a moment).
inline QString ToolTipOverCell(TStringGrid& grid, QPoint cell)
{
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); })) {
        return QStringLiteral("<an earlier tooltip stays>");
    }
    const QPoint pos = grid.CellRect(cell.x(), cell.y()).center();
    QHelpEvent help(QEvent::ToolTip, pos, grid.viewport()->mapToGlobal(pos));
    QApplication::sendEvent(grid.viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// Whether the tooltip that shows stands at cell (column, row) as the grid shows one for a keyboard
// move: just below the cell, from near its left edge.
inline bool ToolTipAtCell(TStringGrid& grid, QPoint cell)
{
    const QRect inView = grid.CellRect(cell.x(), cell.y());
    const QRect area(grid.viewport()->mapToGlobal(inView.topLeft()), inView.size());
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible()) {
            return widget->y() > area.bottom() && widget->y() < area.bottom() + area.height() &&
                   std::abs(widget->x() - area.left()) < area.width();
        }
    }
    return false;
}
