#include "CodeCells.h"

#include "CodeNames.h"
#include "CodeText.h"
#include "TStringGrid.h"

#include <QMenu>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// The most digits a code has; a typed text of more names none.
constexpr int kMaxCodeDigits = 3;

bool IsCodeText(const QString& typed)
{
    return typed.size() >= 2 && typed.size() <= kMaxCodeDigits &&
           std::all_of(typed.begin(), typed.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

void AddCodeActions(TStringGrid& grid, QMenu& menu, QPoint cell)
{
    const auto code = CodeCells::CodeOf(grid, cell);
    if (!code) {
        return;
    }
    const auto add = [&menu](const QString& label, const QString& copied) {
        QAction* action = menu.addAction(label, [copied] { TStringGrid::CopyText(copied); });
        action->setEnabled(!copied.isEmpty());
    };
    menu.addSeparator();
    add(QStringLiteral("Kopírovat kód &desítkově (%1)").arg(*code), QString::number(*code));
    add(QStringLiteral("Kopírovat kód &šestnáctkově (%1)").arg(HexCodeText(*code)), HexCodeText(*code));
    add(QStringLiteral("Kopírovat kód &Unicode (%1)").arg(CodePointText(*code)), CodePointText(*code));
    add(QStringLiteral("Kopírovat &název znaku"), CodeName(*code));
}

} // namespace

std::optional<unsigned char> CodeCells::CodeOf(const TStringGrid& grid, QPoint cell)
{
    const std::string bytes = grid.Cell(cell.x(), cell.y());
    if (cell.x() < grid.FixedCols() || cell.y() < grid.FixedRows() || bytes.size() != 1) {
        return std::nullopt;
    }
    return static_cast<unsigned char>(bytes.front());
}

QString CodeCells::SpokenName(const TStringGrid& grid, QPoint cell) const
{
    const auto code = CodeOf(grid, cell);
    return code ? SpokenCode(*code) : TCellSource::SpokenName(grid, cell);
}

QString CodeCells::Description(const TStringGrid& grid, QPoint cell) const
{
    const auto code = CodeOf(grid, cell);
    return code ? CodeDescription(*code) : QString();
}

QString CodeCells::ToolTip(const TStringGrid& grid, QPoint cell) const
{
    const auto code = CodeOf(grid, cell);
    return code ? CodeHint(*code) : QString();
}

std::optional<QPoint> CodeCells::Match(const TStringGrid& grid, const QString& typed, QPoint start) const
{
    if (!IsCodeText(typed)) {
        return TCellSource::Match(grid, typed, start);
    }
    const int wanted = typed.toInt();
    if (wanted >= kCodeCount) {
        return std::nullopt;
    }
    for (int row = grid.FixedRows(); row < grid.RowCount(); ++row) {
        for (int col = grid.FixedCols(); col < grid.ColCount(); ++col) {
            if (CodeOf(grid, QPoint(col, row)) == wanted) {
                return QPoint(col, row);
            }
        }
    }
    return std::nullopt;
}

void ShowCodes(TStringGrid& grid)
{
    grid.SetCellSource(std::make_unique<CodeCells>());
    QObject::connect(&grid, &TStringGrid::ContextMenuOpening, &grid,
                     [&grid](QMenu* menu, QPoint cell) { AddCodeActions(grid, *menu, cell); });
}
