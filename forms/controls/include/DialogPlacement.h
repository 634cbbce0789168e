#pragma once
// Where a dialog goes: centred over the window it serves, kept whole on that window's screen. For a
// dialog that has no parent to place it (the error box) or whose parent's place Qt's own dialog
// ignores (the file dialog); called from its showEvent, once it has its size.
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

inline void CentreOver(QWidget& dialog, const QWidget& over)
{
    if (!over.screen()) {
        return;
    }
    QRect place(QPoint(0, 0), dialog.frameGeometry().size());
    place.moveCenter(over.frameGeometry().center());
    const QRect screen = over.screen()->availableGeometry();
    place.moveLeft(std::max(screen.left(), std::min(place.left(), screen.right() + 1 - place.width())));
    place.moveTop(std::max(screen.top(), std::min(place.top(), screen.bottom() + 1 - place.height())));
    dialog.move(place.topLeft());
}
