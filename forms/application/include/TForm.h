#pragma once
// Base of every program's TForm1: the form, the guard its handlers run in, its place on the
// screen. It is built from its design, a JSON object embedded as the resource ":/" + the form
// class name in upper case (":/TFORM1"); DesignLoader.h, which reads it, describes its keys and
// what the derived form declares for them.
//
// Details settled while building it: the creation handler's Sender is the form; ApplyDesign takes
// the screen resolution as a parameter so tests can force one; "MS Sans Serif" stands for DejaVu
// Sans Condensed where installed (fonts-dejavu-extra), else DejaVu Sans (see TApplication.cpp).

#include "FormScale.h"
#include "TLongWork.h"

#include <QJsonObject>
#include <QMargins>
#include <QMetaMethod>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

class LongWorkRun;
class QScrollArea;
class RefusedInput;
struct WindowPlacement;

class TForm : public QWidget {
    Q_OBJECT

public:
    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    // What TApplication::CreateForm does after construction: apply the design at path for the
    // resolution of the form's screen, then run the creation handler inside the guard.
    void CreateFromDesign(const QString& designPath);

    // Builds and binds the controls of design as they come out on a screen of logicalDpi.
    void ApplyDesign(const QJsonObject& design, double logicalDpi);

    // Runs the design's creation handler, if it names one, inside the guard.
    void RunCreationHandler();

    // The guard: calls handler(sender) on this form; an exception leaving it goes no further: the
    // error box shows it, so that no failure passes unseen. An EAbort leaving the handler is
    // silent. While long work runs, no handler is called.
    void CallHandler(const QMetaMethod& handler, QObject* sender);

    // For a handler's long work: runs job(TLongWork& work) on a thread of its own and gives back what
    // it returns, or raises here what it raised (std::exception_ptr carries it), so the handler
    // reads as if it did the work itself. Meanwhile the window paints and answers the desktop but
    // its controls take no input; after TProgressWindow::kShowAfterMs a progress window shows
    // over it. The work reports through TLongWork and stops when asked (Cancel, Esc in either window,
    // closing the progress window); the program names the exception its work ends with when it stopped
    // (Stopped), and that one becomes the silent EAbort. So does any exception once a stop was
    // requested: a write that fails while the work stops ends it as stopped, without an error box.
    // The form's controls refuse input from the work's start until the handler that ran it is
    // over (its result or error box shown): a press begun meanwhile clicks nothing, then or later.
    // Closing the form, or SIGTERM, SIGINT or SIGHUP (unless ignored when the program started), also stops it: the form
    // hides at once, the work is waited for however long its last call takes (it removes what it half made), then the
    // form closes and EAbort is raised. A program stopped so ends as when its window is closed, with status 0.
    template <class Stopped, class Job>
    auto RunLongWork(Job&& job);

    // The widget that holds the controls at their design places, inside the form's scroll area.
    QWidget* ClientArea() const;
    QScrollArea* ScrollArea() const;
    const FormScale& Scale() const;
    QSize DesignedOuterSize() const;
    // The outer size the design gives the form, scaled with its controls; on a screen too small for
    // it the window gets less (PlaceWindow) and the form's scroll bars reach the rest.
    QSize OuterSize() const;

signals:
    // The form accepted a request to close; it is hidden, not deleted.
    void Closed();

protected:
    // Once shown, moved or resized where the platform reports the frame, the form fits its designed
    // outer size to it (FitOuterSizeToFrame).
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // A close that the form accepts is told by Closed; during long work it stops the work.
    void closeEvent(QCloseEvent* event) override;

private:
    void FitOuterSizeToFrame();
    // The outer size and place as they fit the available area of the form's screen.
    WindowPlacement PlaceOnScreen(const QMargins& frame) const;
    void RunOffThread(const std::function<void(TLongWork&)>& job);
    // Raises EAbort, which the program's headers need not see.
    [[noreturn]] static void RaiseAbort();

    QScrollArea* scrollArea_;
    QWidget* client_;
    FormScale scale_;
    QSize designedOuterSize_;
    QPoint designedPlace_;
    bool outerSizeFitted_ = false;
    QMetaMethod creationHandler_;
    // While long work runs.
    LongWorkRun* longWorkRun_ = nullptr;
    // From a handler's long work until the handler is over.
    std::unique_ptr<RefusedInput> refusedInput_;
    int handlerDepth_ = 0;
};

template <class Stopped, class Job>
auto TForm::RunLongWork(Job&& job)
{
    using Result = std::invoke_result_t<Job&, TLongWork&>;
    const auto stoppable = [&](TLongWork& work) -> Result {
        try {
            return job(work);
        } catch (const Stopped&) {
            RaiseAbort();
        } catch (...) {
            if (work.StopRequested()) {
                RaiseAbort();
            }
            throw;
        }
    };
    if constexpr (std::is_void_v<Result>) {
        RunOffThread(stoppable);
    } else {
        std::optional<Result> result;
        RunOffThread([&](TLongWork& work) { result.emplace(stoppable(work)); });
        return std::move(*result);
    }
}
