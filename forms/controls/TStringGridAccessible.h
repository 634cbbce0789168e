#pragma once
#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QString>

class TStringGrid;

// What an assistive technology sees of a TStringGrid: a table (role Table) with the grid's own
// rows and columns, label rows and columns included, so that a cell's row and column are the
// grid's (row 7, column 6 is the grid's cell (6, 7)). Every cell is a child, row by row; the cells
// of the label rows head their columns and those of the label columns head their rows. The
// selection is the grid's range: an assistive technology selects cells one at a time through a
// cell's actions, never whole rows or columns. A table that neither has a name of its own nor a
// label naming it is named by its window's caption.
class TStringGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit TStringGridAccessible(TStringGrid* grid);
    ~TStringGridAccessible() override;

    // For QAccessible::installFactory: the interface of a TStringGrid, else nullptr.
    static QAccessibleInterface* Create(const QString& className, QObject* object);
    TStringGrid* Grid() const;

    // QAccessibleInterface
    QString text(QAccessible::Text type) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override;
    QAccessibleInterface* summary() const override;
    // A place outside the grid gives an invalid cell (row and column -1, never selected), not null.
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    // The spoken texts of the row's label cells (the column's), or empty where it has none.
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    // A row (column) counts as selected when every one of its ordinary cells is.
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int column) override;
    bool unselectRow(int row) override;
    bool unselectColumn(int column) override;
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

private:
    static constexpr QPoint kNowhere{-1, -1};

    // The one interface of the cell at place, made on first use and kept until the grid goes.
    QAccessibleInterface* Cell(QPoint place) const;
    QString LabelTexts(QPoint first, QPoint step, int count) const;

    mutable QHash<QPoint, QAccessible::Id> cells_;
};
