#include "CodeFormat.h"

#include <QLatin1Char>

QString FormatCode(unsigned code, int base, int width, QStringView prefix)
{
    return prefix.toString() + QString::number(code, base).toUpper().rightJustified(width, QLatin1Char('0'));
}
