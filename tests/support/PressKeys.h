#pragma once
#include <QKeyCombination>
#include <QList>
#include <QString>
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

// Types text into widget one character at a time, each as a key that types it, whatever the
// character (QTest::keyClicks takes ASCII only).
inline void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar character : text) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character), Qt::NoModifier);
    }
}
