#pragma once
#include "TCellSource.h"

#include <QString>

#include <optional>

class TStringGrid;

// What the code viewers' cells tell: each ordinary cell of exactly one byte holds a character code
// and says what it is (CodeDescriptions.h): a screen reader hears "A, 65", its description and its
// tooltip give the code point and Unicode name. Label cells and other texts say only their text.
// Typing two or three digits in quick succession finds the cell of that decimal code ("65", "07"),
// and digits that name no code ("256", "999", "0065") find none; a single key, a digit too, finds the
// character typed, as any other key does: a cell holds one character, so a text of two digits can
// name only a code.
class CodeCells : public TCellSource {
public:
    // The code of an ordinary cell of exactly one byte; else none.
    static std::optional<unsigned char> CodeOf(const CellData& cell);

    QString SpokenName(const CellData& cell) const override;
    QString Description(const CellData& cell) const override;
    QString ToolTip(const CellData& cell) const override;
    bool Matches(const CellData& cell, const QString& typed) const override;
    bool NamesOneCell(const QString& typed) const override;
};

// Installs CodeCells as grid's cell source, so that it answers for the grid's cells, and adds to
// the grid's context menu the copying of the current cell's code (decimal, hexadecimal, U+) and
// its character's Unicode name.
void InstallCodeCells(TStringGrid& grid);
