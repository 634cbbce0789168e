#pragma once
#include <QLocale>
#include <QString>

// The application's title from the running program file: its name without the folder, cut
// before the first '.', and every character after the first lower-cased by the locale's rules
// (the first keeps its case). "/usr/bin/RunPack.exe" gives "Runpack".
QString ProgramTitle(const QString& programFilePath, const QLocale& locale);
