#pragma once
#include <QPoint>
#include <QString>

#include <optional>

class TStringGrid;

// What a grid tells of its cells, asked cell by cell as an item view asks its model for a role:
// the text it draws and copies, the name an assistive technology speaks, the cell's accessible
// description, the tooltip at the cell, and which cell a typed text finds. The grid knows nothing
// of what its cells mean; a program that knows more gives the grid a source of its own
// (TStringGrid::SetCellSource) and overrides the roles it has more to say about. This base is
// what a grid without one uses. The grid asks only about cells inside it.
class TCellSource {
public:
    virtual ~TCellSource();

    // The cell's bytes (TStringGrid::Cell) decoded by code page 1250, one character per byte.
    virtual QString Text(const TStringGrid& grid, QPoint cell) const;
    // Text as a screen reader says it (SpokenText).
    virtual QString SpokenName(const TStringGrid& grid, QPoint cell) const;
    // Empty: the cell has nothing more to tell.
    virtual QString Description(const TStringGrid& grid, QPoint cell) const;
    // Empty: no tooltip at the cell.
    virtual QString ToolTip(const TStringGrid& grid, QPoint cell) const;
    // The cell that typed (never empty) finds: the first ordinary cell from start on, row by row
    // and round to the top, whose Text begins with typed, letter case counting; none if no
    // cell's does.
    virtual std::optional<QPoint> Match(const TStringGrid& grid, const QString& typed, QPoint start) const;
};
