#pragma once
// Helpers for reading a grid's painting back from a grabbed image.
#include "TStringGrid.h"

#include <QColor>
#include <QImage>
#include <QRect>

// The grid lines as the designs show them: silver between ordinary cells, black next to label cells.
constexpr QColor kOrdinaryLineColour(0xC0, 0xC0, 0xC0);
constexpr QColor kLabelLineColour(0x00, 0x00, 0x00);

// What the grid's viewport shows, in viewport coordinates.
inline QImage GrabView(TStringGrid& grid)
{
    return grid.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The box of pixels inside area that differ from background; null when there are none.
inline QRect InkBox(const QImage& image, const QRect& area, QColor background)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixelColor(x, y) != background) {
                box = box.united(QRect(x, y, 1, 1));
            }
        }
    }
    return box;
}
