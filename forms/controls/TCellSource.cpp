#include "TCellSource.h"

#include "CodePage.h"
#include "SpokenText.h"
#include "TStringGrid.h"

#include <string>

TCellSource::~TCellSource() = default;

QString TCellSource::Text(const TStringGrid& grid, QPoint cell) const
{
    const std::string bytes = grid.Cell(cell.x(), cell.y());
    return DecodeCp1250(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

QString TCellSource::SpokenName(const TStringGrid& grid, QPoint cell) const
{
    return SpokenText(Text(grid, cell));
}

QString TCellSource::Description(const TStringGrid&, QPoint) const
{
    return {};
}

QString TCellSource::ToolTip(const TStringGrid&, QPoint) const
{
    return {};
}

std::optional<QPoint> TCellSource::Match(const TStringGrid& grid, const QString& typed, QPoint start) const
{
    // Letter case counts: in a table of characters 'a' and 'A' are different cells.
    const int columns = grid.ColCount() - grid.FixedCols();
    const int count = columns * (grid.RowCount() - grid.FixedRows());
    const int first = (start.y() - grid.FixedRows()) * columns + (start.x() - grid.FixedCols());
    for (int step = 0; step < count; ++step) {
        const int ordinary = (first + step) % count;
        const QPoint cell(grid.FixedCols() + ordinary % columns, grid.FixedRows() + ordinary / columns);
        if (Text(grid, cell).startsWith(typed)) {
            return cell;
        }
    }
    return std::nullopt;
}
