#pragma once
#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

// Where a window goes on its screen: the one rule that keeps forms and dialogs whole on it. The
// caller gives the window's outer rectangle, its frame included. Where that lies within the
// screen's available area (the screen without its panels) it stays as it is; where it does not, the
// window moves up and left (or, from under a panel at the top or left, down and right) just far
// enough to fit; where it is larger than the area, its outer size is cut to the area's (a form's own
// scroll bars, a dialog's layout reach the rest).
struct WindowPlacement {
    QRect outer; // the frame's outer rectangle
    QSize client; // the window's own size inside the frame
};

WindowPlacement PlaceWindow(const QRect& designedOuter, const QMargins& frame, const QRect& available);

// A dialog centred over the window it serves, by the rule above on that window's screen. For a
// dialog that has no parent to place it (the error box) or whose parent's place Qt's own dialog
// ignores (the file dialog); called from its showEvent, once it has its size.
void CentreOver(QWidget& dialog, const QWidget& over);
