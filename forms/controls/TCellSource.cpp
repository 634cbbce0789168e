#include "TCellSource.h"

#include "CodePage.h"
#include "SpokenText.h"

TCellSource::~TCellSource() = default;

QString TCellSource::Text(const CellData& cell) const
{
    return DecodeCp1250(QByteArrayView(cell.bytes.data(), static_cast<qsizetype>(cell.bytes.size())));
}

QString TCellSource::SpokenName(const CellData& cell) const
{
    return SpokenText(Text(cell));
}

QString TCellSource::Description(const CellData&) const
{
    return {};
}

QString TCellSource::ToolTip(const CellData&) const
{
    return {};
}

bool TCellSource::Matches(const CellData& cell, const QString& typed) const
{
    // Case counts, and an empty typed text matches.
    return Text(cell).startsWith(typed);
}

bool TCellSource::NamesOneCell(const QString&) const
{
    return false;
}
