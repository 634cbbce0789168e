#include "WindowPlacement.h"

#include <algorithm>

namespace {

// The start of a span of length within the area's span, moved no further than it must.
int Fit(int start, int length, int areaStart, int areaLength)
{
    return std::max(areaStart, std::min(start, areaStart + areaLength - length));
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
