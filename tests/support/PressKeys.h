#pragma once
#include <QList>
#include <QTest>
#include <QWidget>

// Presses keys as the tests' tables give them: each a key code with its modifiers or'ed in
// (int(Qt::ShiftModifier) | Qt::Key_Right).
inline void PressKeys(QWidget* widget, const QList<int>& keys)
{
    const int modifierMask = int(Qt::KeyboardModifierMask);
    for (const int key : keys) {
        QTest::keyClick(widget, Qt::Key(key & ~modifierMask), Qt::KeyboardModifiers(key & modifierMask));
    }
}
