#include "CodeCells.h"

#include "CodeDescriptions.h"
#include "TStringGrid.h"

#include <QMenu>

#include <algorithm>
#include <memory>

namespace {

// The most digits a code has; a typed text of more names none, nor does one past the last code.
constexpr int kMaxCodeDigits = 3;

// Two or more digits: a code, or a number that names none.
bool IsCodeText(const QString& typed)
{
    return typed.size() >= 2 && std::all_of(typed.begin(), typed.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

void AddCodeActions(const TStringGrid& grid, QMenu& menu, QPoint cell)
{
    const auto code = CodeCells::CodeOf(grid.DataOf(cell.x(), cell.y()));
    if (!code) {
        return;
    }
    const auto add = [&menu](const QString& text, const QString& copied) {
        QAction* action = menu.addAction(text, [copied] { TStringGrid::CopyText(copied); });
        action->setEnabled(!copied.isEmpty());
    };
    menu.addSeparator();
    add(QStringLiteral("Kopírovat kód &desítkově (%1)").arg(*code), QString::number(*code));
    add(QStringLiteral("Kopírovat kód &šestnáctkově (%1)").arg(HexCodeText(*code)), HexCodeText(*code));
    add(QStringLiteral("Kopírovat kód &Unicode (%1)").arg(CodePointText(*code)), CodePointText(*code));
    add(QStringLiteral("Kopírovat &název znaku"), CodeName(*code));
}

} // namespace

std::optional<unsigned char> CodeCells::CodeOf(const CellData& cell)
{
    if (cell.label || cell.bytes.size() != 1) {
        return std::nullopt;
    }
    return static_cast<unsigned char>(cell.bytes.front());
}

QString CodeCells::SpokenName(const CellData& cell) const
{
    const auto code = CodeOf(cell);
    return code ? SpokenCode(*code) : TCellSource::SpokenName(cell);
}

QString CodeCells::Description(const CellData& cell) const
{
    const auto code = CodeOf(cell);
    return code ? CodeDescription(*code) : QString();
}

QString CodeCells::ToolTip(const CellData& cell) const
{
    const auto code = CodeOf(cell);
    return code ? CodeHint(*code) : QString();
}

bool CodeCells::Matches(const CellData& cell, const QString& typed) const
{
    if (!IsCodeText(typed)) {
        return TCellSource::Matches(cell, typed);
    }
    return typed.size() <= kMaxCodeDigits && CodeOf(cell) == typed.toInt();
}

bool CodeCells::NamesOneCell(const QString& typed) const
{
    return IsCodeText(typed);
}

void InstallCodeCells(TStringGrid& grid)
{
    grid.SetCellSource(std::make_unique<CodeCells>());
    QObject::connect(&grid, &TStringGrid::ContextMenuOpening, &grid,
                     [&grid](QMenu* menu, QPoint cell) { AddCodeActions(grid, *menu, cell); });
}
