/*
 * Turns the grid's signals and focus changes into accessibility events. It keeps a copy of the
 * last seen selection and current cell, and Update reports the difference from it, so the second
 * signal of one move finds nothing left to send.
 */
#include "TStringGridAccessibleEvents.h"

#include "TStringGrid.h"
#include "TStringGridAccessible.h"

#include <QAccessible>
#include <QEvent>

TStringGridAccessibleEvents::TStringGridAccessibleEvents(TStringGrid* grid)
    : QObject(grid)
    , grid_(grid)
    , current_(grid->CurrentCell())
    , selection_(grid->Selection())
{
    [[maybe_unused]] static const bool factoryInstalled = [] {
        QAccessible::installFactory(&TStringGridAccessible::Create);
        return true;
    }();
    // Both signals of one move come after the grid has changed, so the first reports all of it.
    connect(grid, &TStringGrid::CurrentCellChanged, this, &TStringGridAccessibleEvents::Update);
    connect(grid, &TStringGrid::SelectionChanged, this, &TStringGridAccessibleEvents::Update);
    grid->installEventFilter(this);
}

bool TStringGridAccessibleEvents::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid_ && event->type() == QEvent::FocusIn) {
        SendFocus();
    }
    // The event is only observed; returning true would keep it from the grid.
    return false;
}

void TStringGridAccessibleEvents::Update()
{
    const QRect oldSelection = selection_;
    const QPoint oldCurrent = current_;
    // The copies are renewed even while nobody listens, so that a listener arriving later is not
    // sent old changes.
    selection_ = grid_->Selection();
    current_ = grid_->CurrentCell();
    if (!QAccessible::isActive()) {
        return;
    }
    if (selection_ != oldSelection) {
        // A smaller grid leaves part of the old range out; its cells are gone, not unselected.
        const QRect touched = selection_.united(oldSelection) & QRect(0, 0, grid_->ColCount(), grid_->RowCount());
        // The united rectangle also spans cells in neither range: moving from (1, 1) to (3, 2)
        // visits six cells and reports two.
        for (int row = touched.top(); row <= touched.bottom(); ++row) {
            for (int col = touched.left(); col <= touched.right(); ++col) {
                const QPoint cell(col, row);
                const bool was = oldSelection.contains(cell);
                const bool is = selection_.contains(cell);
                if (was == is) {
                    continue;
                }
                // A cell has no QObject of its own, so the event names the grid and gives the cell
                // as its child.
                QAccessibleEvent changed(grid_, is ? QAccessible::SelectionAdd : QAccessible::SelectionRemove);
                changed.setChild(TStringGridAccessible::ChildIndex(*grid_, cell));
                QAccessible::updateAccessibility(&changed);
            }
        }
        QAccessibleEvent within(grid_, QAccessible::SelectionWithin);
        QAccessible::updateAccessibility(&within);
    }
    if (current_ != oldCurrent) {
        SendFocus();
    }
}

void TStringGridAccessibleEvents::SendFocus()
{
    // Without this check, moving the current cell from code would announce focus in a grid that
    // lacks it.
    if (!QAccessible::isActive() || !grid_->hasFocus()) {
        return;
    }
    QAccessibleEvent focus(grid_, QAccessible::Focus);
    focus.setChild(TStringGridAccessible::ChildIndex(*grid_, grid_->CurrentCell()));
    QAccessible::updateAccessibility(&focus);
}
