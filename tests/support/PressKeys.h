#pragma once
#include <QKeyCombination>
#include <QList>
#include <QTest>
#include <QWidget>

// Keys as the tests write them, each with its modifiers: Qt::ShiftModifier | Qt::Key_Right.
using Keys = QList<QKeyCombination>;

// How every test presses keys (text is typed with QTest::keyClicks): each key pressed and released
// on widget in turn, as a user would.
inline void PressKeys(QWidget* widget, const Keys& keys)
{
    for (const QKeyCombination key : keys) {
        QTest::keyClick(widget, key.key(), key.keyboardModifiers());
    }
}
