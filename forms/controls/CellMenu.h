#pragma once
// A string grid's context menu: what it holds before the grid's receivers add theirs, and the one
// place it opens at when the keyboard asks for it.
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>

class QMenu;
class QWidget;

// A menu of parent that deletes itself once closed: heading (the cell's tooltip), where there is
// one, as a disabled first item and a separator, then "Kopírovat" (shown with Ctrl+C), which calls
// copy.
QMenu* MakeCellMenu(QWidget* parent, const QString& heading, std::function<void()> copy);

// Where the menu of a cell whose area (in view's coordinates) is area opens when the keyboard asks
// for it, in global coordinates. Every scroll area that holds view (a form cut smaller than its
// design scrolls its controls) first scrolls area into sight as far as it can; the menu then opens
// at area's bottom-left corner, kept inside the part of view that shows, so that it never opens
// away from the window. A null area stands at view's top-left corner.
QPoint PlaceCellMenu(QWidget& view, QRect area);
