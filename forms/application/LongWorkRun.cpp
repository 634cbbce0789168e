#include "LongWorkRun.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QWidget>

#include <atomic>
#include <exception>
#include <thread>

namespace {

// What the user does to a control, by any device; a swallowed event starts nothing, now or later.
// Listed rather than taken from QEvent::isInputEvent(): with that, a progress window's Esc
// stopped nothing.
bool IsInput(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}
} // namespace

LongWorkRun::LongWorkRun(QWidget& form, const FormScale& scale)
    : form_(form)
    , stopSignals_(work_)
    , progress_(&form, scale, work_)
{
    connect(&stopSignals_, &TStopSignals::Received, this, &LongWorkRun::StopAndClose);
}

LongWorkRun::~LongWorkRun() = default;

bool LongWorkRun::Run(const std::function<void(TLongWork&)>& job)
{
    QEventLoop loop;
    std::exception_ptr failure;
    std::atomic<bool> finished = false;
    std::thread worker([&] {
        try {
            job(work_);
        } catch (...) {
            failure = std::current_exception();
        }
        finished = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    qApp->installEventFilter(this);
    // Only the work's end leaves the loop: a close waits for it, however long its last write
    // takes, as the work itself removes what it half made once it sees the stop.
    loop.exec();
    if (!finished) {
        // The application is ending (its loop was told to quit): the work stops and cleans up
        // rather than holding the window's thread in the join below.
        work_.Request();
    }
    qApp->removeEventFilter(this);
    worker.join();
    // A signal stops the work at once; the work's end may have left the loop before it was told.
    stopSignals_.TellPending();
    if (closeAfterWork_) {
        return true;
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    return false;
}

void LongWorkRun::StopAndClose()
{
    if (closeAfterWork_) {
        return;
    }
    closeAfterWork_ = true;
    work_.Request();
    // The user sees the window go at once; the program ends once the work has cleaned up.
    progress_.Hide();
    form_.hide();
}

bool LongWorkRun::eventFilter(QObject* watched, QEvent* event)
{
    if (IsInput(event) && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == &form_) {
        // Esc asks for the stop wherever the user is, as in the progress window.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            progress_.Cancel();
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}
