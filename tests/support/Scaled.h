#pragma once
#include <QFont>
#include <QFontMetrics>
#include <QTest>

#include <cmath>

// A design value on a form whose text height is textHeight, by the rule the designs are scaled
// with: value * textHeight / 13, rounded to the nearest whole number (13 is odd, so no tie).
inline int Scaled(int value, int textHeight)
{
    return static_cast<int>(std::lround(double(value) * textHeight / 13.0));
}

// The text height of the designs' form font ("MS Sans Serif", 11 pixels at 96 dpi) on a screen of
// logicalDpi, worked out apart from the forms library: its pixel height follows the resolution.
inline int DesignTextHeightAt(double logicalDpi)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(static_cast<int>(std::lround(11 * logicalDpi / 96)));
    return QFontMetrics(font).height();
}

// The resolutions that the layout tests try, as a `dpi` column of the current _data() table: the
// design's own 96 dpi and the common larger ones (125 %, 150 %, 200 %).
inline void AddDpiRows()
{
    QTest::addColumn<double>("dpi");
    for (const double dpi : {96.0, 120.0, 144.0, 192.0}) {
        QTest::newRow(qPrintable(QStringLiteral("%1 dpi").arg(dpi))) << dpi;
    }
}
