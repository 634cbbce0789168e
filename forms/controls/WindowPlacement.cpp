#include "WindowPlacement.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// The start of a span of length within the area's span, moved no further than it must.
int Fit(int start, int length, int areaStart, int areaLength)
{
    return std::max(areaStart, std::min(start, areaStart + areaLength - length));
}

// The frame that the window manager puts around a window (null where there is none, or none yet).
QMargins FrameOf(const QWidget& window)
{
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

} // namespace

WindowPlacement PlaceWindow(const QRect& designedOuter, const QMargins& frame, const QRect& available)
{
    if (available.isEmpty()) {
        // No screen to speak of: the design is all there is to go by.
        return {designedOuter, designedOuter.size().shrunkBy(frame).expandedTo(QSize(1, 1))};
    }
    const QSize size = designedOuter.size().boundedTo(available.size());
    const QRect outer(Fit(designedOuter.x(), size.width(), available.x(), available.width()),
                      Fit(designedOuter.y(), size.height(), available.y(), available.height()), size.width(),
                      size.height());
    return {outer, outer.size().shrunkBy(frame).expandedTo(QSize(1, 1))};
}

void CentreOver(QWidget& dialog, const QWidget& over)
{
    const QScreen* screen = over.screen();
    if (!screen) {
        return;
    }
    // Before the window manager has framed a dialog shown for the first time, its frame is taken to
    // be that of the window it serves: otherwise a dialog cut to the area's height would have its
    // title bar push its buttons off the screen's bottom edge.
    QMargins frame = FrameOf(dialog);
    if (frame.isNull()) {
        frame = FrameOf(over);
    }
    QRect centred(QPoint(0, 0), dialog.size().grownBy(frame));
    centred.moveCenter(over.frameGeometry().center());
    const WindowPlacement placement = PlaceWindow(centred, frame, screen->availableGeometry());
    if (placement.client != dialog.size()) {
        dialog.resize(placement.client);
    }
    dialog.move(placement.outer.topLeft());
}
