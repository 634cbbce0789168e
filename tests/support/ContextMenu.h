#pragma once
// A context menu as a user meets it: open on the screen, its items found by their text.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QString>
#include <QTest>

// The context menu that is open, once it is; null if none opens.
inline QMenu* OpenContextMenu()
{
    if (!QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; })) {
        return nullptr;
    }
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// The menu's item whose text, without its '&' marks, begins with start; null if none does.
inline QAction* MenuItem(const QMenu& menu, const QString& start)
{
    for (QAction* action : menu.actions()) {
        if (!action->isSeparator() && QString(action->text()).remove(QLatin1Char('&')).startsWith(start)) {
            return action;
        }
    }
    return nullptr;
}

// The text of the menu's heading, its first item when that is disabled and a separator follows it;
// empty when it has none.
inline QString MenuHeading(const QMenu& menu)
{
    const QList<QAction*> actions = menu.actions();
    if (actions.size() < 2 || actions[0]->isEnabled() || actions[0]->isSeparator() || !actions[1]->isSeparator()) {
        return {};
    }
    return QString(actions[0]->text()).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

// Whether menu opened at place (global): its top-left corner there, or one of its edges against it
// where the screen had no room for it below or to the right.
inline bool OpenedAt(const QMenu& menu, QPoint place)
{
    return menu.geometry().adjusted(-1, -1, 1, 1).contains(place);
}

// Chooses item in its open menu, as a click on it does, and waits for the menu to go; whether it went.
[[nodiscard]] inline bool Choose(QMenu& menu, QAction& item)
{
    menu.setActiveAction(&item);
    QTest::keyClick(&menu, Qt::Key_Return);
    return QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; });
}
