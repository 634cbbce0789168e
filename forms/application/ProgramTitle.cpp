#include "ProgramTitle.h"

QString ProgramTitle(const QString& programFilePath, const QLocale& locale)
{
    QString name = programFilePath.mid(programFilePath.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        name.truncate(dot);
    }
    if (name.isEmpty()) {
        return name;
    }
    // The first character may be a surrogate pair; it keeps its case as a whole.
    const qsizetype firstLength =
        (name.size() > 1 && name.at(0).isHighSurrogate() && name.at(1).isLowSurrogate()) ? 2 : 1;
    return name.left(firstLength) + locale.toLower(name.mid(firstLength));
}
