#pragma once
#include <QPoint>
#include <QString>

#include <string>

// A cell as its source sees it: where it stands (column, row), whether it is a label cell (of the
// fixed columns or rows), and its bytes exactly as they were set.
struct CellData {
    QPoint place;
    bool label = false;
    std::string bytes;
};

// What a grid tells of its cells, asked cell by cell as an item view asks its model for a role:
// the text it draws and copies, the name an assistive technology speaks, the cell's accessible
// description, the tooltip at the cell, and whether a typed text finds the cell. The grid knows
// nothing of what its cells mean; a program that knows more gives the grid a source of its own
// (TStringGrid::SetCellSource) and overrides the roles it has more to say about. This base is
// what a grid without one uses.
class TCellSource {
public:
    virtual ~TCellSource();

    // The bytes decoded by code page 1250, one character per byte.
    virtual QString Text(const CellData& cell) const;
    // Text as a screen reader says it (SpokenText).
    virtual QString SpokenName(const CellData& cell) const;
    // Empty: the cell has nothing more to tell.
    virtual QString Description(const CellData& cell) const;
    // Empty: no tooltip at the cell.
    virtual QString ToolTip(const CellData& cell) const;
    // Whether typed (never empty) finds the cell: its Text begins with typed, letter case counting,
    // since in a table of characters 'a' and 'A' are different cells.
    virtual bool Matches(const CellData& cell, const QString& typed) const;
    // Whether typed names one cell as a whole (as a decimal code does in a table of codes) rather
    // than the beginning of cells' texts: typing it moves to the cell it finds or, finding none,
    // nowhere, and a key typed again and again does not step through the cells that begin with it.
    // False here.
    virtual bool NamesOneCell(const QString& typed) const;
};
