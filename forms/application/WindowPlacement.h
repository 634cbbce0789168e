#pragma once
#include <QMargins>
#include <QRect>
#include <QSize>

// Where a form's window goes on its screen. The design gives the window's outer rectangle, its
// frame included. Where that lies within the screen's available area (the screen without its
// panels) it stays as it is; where it does not, the window moves up and left (or, from under a
// panel at the top or left, down and right) just far enough to fit; where it is larger than the
// area, its outer size is cut to the area's, and the form's own scroll bars reach the rest.
struct WindowPlacement {
    QRect outer; // the frame's outer rectangle
    QSize client; // the window's own size inside the frame
};

WindowPlacement PlaceWindow(const QRect& designedOuter, const QMargins& frame, const QRect& available);
