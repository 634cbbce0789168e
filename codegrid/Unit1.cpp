#include "Unit1.h"

#include "CellTexts.h"
#include "CodeCells.h"

#include <QPoint>

TForm1* Form1 = nullptr;

namespace {

constexpr int kCodesPerRow = 10;

// Where a code stands, past the label cells: its last digit picks the column, its tens the row.
QPoint CellOfCode(const TStringGrid& grid, int code)
{
    return QPoint(grid.FixedCols() + code % kCodesPerRow, grid.FixedRows() + code / kCodesPerRow);
}

} // namespace

TForm1::TForm1(QWidget* parent)
    : TForm(parent)
{}

void TForm1::FormCreate(QObject* /*Sender*/)
{
    InstallCodeCells(*StringGrid1);
    // Down column 0 the first code of each row, across row 0 the last digit, then every code.
    for (int first = 0; first < kCodeCount; first += kCodesPerRow) {
        StringGrid1->SetCell(0, CellOfCode(*StringGrid1, first).y(), DecimalText(first));
    }
    for (int digit = 0; digit < kCodesPerRow; ++digit) {
        StringGrid1->SetCell(CellOfCode(*StringGrid1, digit).x(), 0, DecimalText(digit));
    }
    for (int code = 0; code < kCodeCount; ++code) {
        const QPoint cell = CellOfCode(*StringGrid1, code);
        StringGrid1->SetCell(cell.x(), cell.y(), OneCharacterText(code));
    }
}
