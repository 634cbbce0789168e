#pragma once
#include <QTest>
#include <QWidget>

// Shows a top-level window and waits until it is exposed and active, as input tests need.
inline bool ShowActive(QWidget& window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        return false;
    }
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}
