#pragma once
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>

// For tests that start the application's own loop (Run), which returns only when the loop ends:
// watches from inside that loop until window is shown and exposed, then runs an action on it.
// Should the window never appear, it ends the loop after the timeout so the test fails, not hangs.
class ExposedWatcher {
public:
    ExposedWatcher(QWidget* window, std::function<void()> action, int timeoutMs = 10000)
        : window_(window)
        , action_(std::move(action))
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
        if (window_->isVisible() && window_->windowHandle() && window_->windowHandle()->isExposed()) {
            timer_.stop();
            seen_ = true;
            action_();
        } else if (deadline_.hasExpired()) {
            timer_.stop();
            QCoreApplication::exit(1);
        }
    }

    QWidget* window_;
    std::function<void()> action_;
    QDeadlineTimer deadline_;
    QTimer timer_;
    bool seen_ = false;
};
