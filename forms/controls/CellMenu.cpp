#include "CellMenu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>
#include <utility>

QMenu* MakeCellMenu(QWidget* parent, const QString& heading, std::function<void()> copy)
{
    auto* menu = new QMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (!heading.isEmpty()) {
        // The heading is a disabled item, not a section: the menu measures an item's text, while a
        // section's text is cut to the menu's width and to a separator's height.
        QAction* title = menu->addAction(QString(heading).replace(QLatin1Char('&'), QStringLiteral("&&")));
        title->setEnabled(false);
        menu->addSeparator();
    }
    QAction* copyAction = menu->addAction(QStringLiteral("&Kopírovat"), menu, std::move(copy));
    copyAction->setShortcut(QKeySequence::Copy);
    copyAction->setShortcutVisibleInContextMenu(true);
    return menu;
}

QPoint PlaceCellMenu(QWidget& view, QRect area)
{
    if (area.isNull()) {
        area = QRect(0, 0, 1, 1);
    }
    // The innermost first, so that an outer area shows what the inner one has brought into its view.
    for (QWidget* holder = view.parentWidget(); holder; holder = holder->parentWidget()) {
        auto* scrollArea = qobject_cast<QScrollArea*>(holder);
        QWidget* content = scrollArea ? scrollArea->widget() : nullptr;
        if (!content || !content->isAncestorOf(&view)) {
            continue;
        }
        const QRect inContent(view.mapTo(content, area.topLeft()), area.size());
        scrollArea->ensureVisible(inContent.center().x(), inContent.center().y(), inContent.width() / 2 + 1,
                                  inContent.height() / 2 + 1);
    }
    const QRect shown = view.visibleRegion().boundingRect();
    QPoint corner = area.bottomLeft();
    if (!shown.isEmpty()) {
        corner = QPoint(std::clamp(corner.x(), shown.left(), shown.right()),
                        std::clamp(corner.y(), shown.top(), shown.bottom()));
    }
    return view.mapToGlobal(corner);
}
