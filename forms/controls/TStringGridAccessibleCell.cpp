#include "TStringGridAccessibleCell.h"

#include "TStringGrid.h"

#include <QWidget>
#include <QWindow>

TStringGridAccessibleCell::TStringGridAccessibleCell(TStringGrid* grid, QPoint place)
    : grid_(grid)
    , place_(place)
{}

bool TStringGridAccessibleCell::IsLabel() const
{
    // Reads the grid without a null check, so callers must have passed isValid first. With one
    // label column and one label row, (0, 3) and (3, 0) are labels, (1, 1) is not.
    return place_.x() < grid_->FixedCols() || place_.y() < grid_->FixedRows();
}

void TStringGridAccessibleCell::SelectCell()
{
    // A cell already in the range is left alone, since SetCurrentCell would shrink the range to
    // it.
    if (!isValid() || IsLabel() || isSelected()) {
        return;
    }
    grid_->SetCurrentCell(place_.x(), place_.y());
}

void TStringGridAccessibleCell::UnselectCell()
{
    if (!isValid() || !isSelected() || place_ == grid_->CurrentCell()) {
        return;
    }
    // Making the current cell current again collapses the range: with (2, 1) current and columns 2
    // to 4 selected, unselecting (3, 1) also drops (4, 1).
    grid_->SetCurrentCell(grid_->CurrentCell().x(), grid_->CurrentCell().y());
}

bool TStringGridAccessibleCell::isValid() const
{
    // grid_ is a QPointer and turns null when the grid is destroyed; the counts are read live, so
    // a cell can become invalid when the grid shrinks.
    return grid_ && place_.x() >= 0 && place_.y() >= 0 && place_.x() < grid_->ColCount() &&
           place_.y() < grid_->RowCount();
}

QObject* TStringGridAccessibleCell::object() const
{
    return nullptr;
}

QWindow* TStringGridAccessibleCell::window() const
{
    return grid_ ? grid_->window()->windowHandle() : nullptr;
}

QAccessibleInterface* TStringGridAccessibleCell::childAt(int, int) const
{
    return nullptr;
}

QAccessibleInterface* TStringGridAccessibleCell::parent() const
{
    return QAccessible::queryAccessibleInterface(grid_);
}

QAccessibleInterface* TStringGridAccessibleCell::child(int) const
{
    return nullptr;
}

int TStringGridAccessibleCell::childCount() const
{
    return 0;
}

int TStringGridAccessibleCell::indexOfChild(const QAccessibleInterface*) const
{
    return -1;
}

QString TStringGridAccessibleCell::text(QAccessible::Text type) const
{
    // The grid's text functions throw std::out_of_range for a place outside it, so this check must
    // come first.
    if (!isValid()) {
        return {};
    }
    switch (type) {
    case QAccessible::Name:
        return grid_->CellSpokenName(place_.x(), place_.y());
    case QAccessible::Value:
        return grid_->CellText(place_.x(), place_.y());
    case QAccessible::Description:
        return grid_->CellDescription(place_.x(), place_.y());
    default:
        return {};
    }
}

void TStringGridAccessibleCell::setText(QAccessible::Text, const QString&) {}

QRect TStringGridAccessibleCell::rect() const
{
    if (!isValid()) {
        return {};
    }
    const QRect area = grid_->CellRect(place_.x(), place_.y());
    // A cell scrolled away has a null rectangle, which mapping would turn into a real screen
    // position.
    if (area.isNull()) {
        return {};
    }
    return QRect(grid_->viewport()->mapToGlobal(area.topLeft()), area.size());
}

QAccessible::Role TStringGridAccessibleCell::role() const
{
    return QAccessible::Cell;
}

QAccessible::State TStringGridAccessibleCell::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    // Showing only where the window shows it.
    if (!grid_->CellShows(place_.x(), place_.y())) {
        state.invisible = true;
        state.offscreen = true;
    }
    if (!IsLabel()) {
        state.selectable = true;
        state.focusable = true;
        state.selected = isSelected();
        state.focused = place_ == grid_->CurrentCell() && grid_->hasFocus();
    }
    return state;
}

void* TStringGridAccessibleCell::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableCellInterface) {
        // The cast matters: the caller gets a bare void pointer, and each base has its own address
        // within the object.
        return static_cast<QAccessibleTableCellInterface*>(this);
    }
    if (type == QAccessible::ActionInterface) {
        return static_cast<QAccessibleActionInterface*>(this);
    }
    return nullptr;
}

bool TStringGridAccessibleCell::isSelected() const
{
    return isValid() && !IsLabel() && grid_->Selection().contains(place_);
}

QList<QAccessibleInterface*> TStringGridAccessibleCell::columnHeaderCells() const
{
    QList<QAccessibleInterface*> headers;
    QAccessibleInterface* grid = table();
    if (!isValid() || !grid) {
        return headers;
    }
    for (int row = 0; row < grid_->FixedRows(); ++row) {
        // cellAt takes the row first, the reverse of place_: cell (6, 7) under one label row gets
        // cellAt(0, 6).
        headers.append(grid->tableInterface()->cellAt(row, place_.x()));
    }
    return headers;
}

QList<QAccessibleInterface*> TStringGridAccessibleCell::rowHeaderCells() const
{
    QList<QAccessibleInterface*> headers;
    QAccessibleInterface* grid = table();
    if (!isValid() || !grid) {
        return headers;
    }
    for (int col = 0; col < grid_->FixedCols(); ++col) {
        headers.append(grid->tableInterface()->cellAt(place_.y(), col));
    }
    return headers;
}

int TStringGridAccessibleCell::columnIndex() const
{
    return isValid() ? place_.x() : -1;
}

int TStringGridAccessibleCell::rowIndex() const
{
    return isValid() ? place_.y() : -1;
}

int TStringGridAccessibleCell::columnExtent() const
{
    return isValid() ? 1 : 0;
}

int TStringGridAccessibleCell::rowExtent() const
{
    return isValid() ? 1 : 0;
}

QAccessibleInterface* TStringGridAccessibleCell::table() const
{
    return parent();
}

QStringList TStringGridAccessibleCell::actionNames() const
{
    if (!isValid() || IsLabel()) {
        return {};
    }
    return {toggleAction(), setFocusAction()};
}

void TStringGridAccessibleCell::doAction(const QString& actionName)
{
    if (!isValid() || IsLabel()) {
        return;
    }
    if (actionName == toggleAction()) {
        if (isSelected()) {
            UnselectCell();
        } else {
            SelectCell();
        }
    } else if (actionName == setFocusAction()) {
        // The cell becomes current before the grid takes the focus, so that the focus event names
        // this cell and not the former one.
        grid_->SetCurrentCell(place_.x(), place_.y());
        grid_->setFocus(Qt::OtherFocusReason);
    }
}

QStringList TStringGridAccessibleCell::keyBindingsForAction(const QString&) const
{
    return {};
}
