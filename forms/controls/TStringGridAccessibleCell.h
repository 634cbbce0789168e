#pragma once
#include "TStringGrid.h"

#include <QAccessible>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

// One cell of a TStringGrid as an assistive technology sees it. Its role is Cell, label cells
// included: they head their rows and columns through the header cells of the others, because
// Qt's AT-SPI bridge answers a header's row and column from its child index, wrongly for a grid.
// Its name and description are what the grid's cell source says (CellSpokenName, CellDescription;
// by default the text as a person hears it, and no description); its value is the text exactly as the grid draws
// it. An ordinary cell is selectable and focusable: it is selected inside the grid's
// selection and focused when it is the current cell of the grid that has the keyboard focus.
// Label cells take neither. A cell outside the grid is invalid: it has no place (row and column
// -1), no extent, and is never selected.
class TStringGridAccessibleCell : public QAccessibleInterface,
                                  public QAccessibleTableCellInterface,
                                  public QAccessibleActionInterface {
public:
    TStringGridAccessibleCell(TStringGrid* grid, QPoint place);

    // (column, row) in the grid.
    QPoint Place() const { return place_; }
    TStringGrid* Grid() const { return grid_; }

    // What an assistive technology's selection does to the grid, which selects one range that
    // always holds its current cell. Selecting an ordinary cell outside the range makes it the
    // current cell and the whole selection; unselecting a selected cell other than the current one
    // leaves the current cell alone selected. Anything else changes nothing.
    void SelectCell();
    void UnselectCell();

    // QAccessibleInterface
    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text type) const override;
    // The grid has no editor: nothing changes a cell's text this way.
    void setText(QAccessible::Text type, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTableCellInterface
    bool isSelected() const override;
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override;
    int columnIndex() const override;
    int rowIndex() const override;
    int columnExtent() const override;
    int rowExtent() const override;
    QAccessibleInterface* table() const override;

    // QAccessibleActionInterface: an ordinary cell toggles its selection (SelectCell, UnselectCell)
    // and takes the focus (becomes the current cell of the focused grid).
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    bool IsLabel() const;

    QPointer<TStringGrid> grid_;
    QPoint place_;
};
