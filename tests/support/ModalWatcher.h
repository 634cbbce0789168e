#pragma once
#include <QApplication>
#include <QDeadlineTimer>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

// Watches, from the event loop, for a visible top-level window of class Window and hands it to
// an action, which inspects and closes it. For calls that open a modal window and return only
// once it is closed (the error box, the file dialog). Should none come within the timeout while
// the watcher lives, the test fails, and whatever modal window is open then (one the test did not
// expect, which would hold the test for ever) is closed, so that the test function returns.
template <class Window>
class ModalWatcher {
public:
    explicit ModalWatcher(std::function<void(Window*)> action, int timeoutMs = 10000)
        : action_(std::move(action))
        , deadline_(timeoutMs)
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }

    bool Seen() const { return seen_; }

private:
    void Poll()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<Window*>(widget);
            if (window && window->isVisible()) {
                timer_.stop();
                seen_ = true;
                action_(window);
                return;
            }
        }
        if (deadline_.hasExpired()) {
            timer_.stop();
            QTest::qFail(qPrintable(QStringLiteral("No %1 within the watcher's timeout")
                                        .arg(QString::fromLatin1(Window::staticMetaObject.className()))),
                         __FILE__, __LINE__);
            while (QWidget* modal = QApplication::activeModalWidget()) {
                modal->close();
                if (QApplication::activeModalWidget() == modal) {
                    modal->hide();
                }
            }
        }
    }

    std::function<void(Window*)> action_;
    QDeadlineTimer deadline_;
    QTimer timer_;
    bool seen_ = false;
};
