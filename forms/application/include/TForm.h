#pragma once
// Base of every program's TForm1: the form, the guard its handlers run in, its place on the
// screen. It is built from its design (by DesignLoader), a JSON object embedded as the resource
// ":/" + the form class name in upper case (":/TFORM1"):
//   { "Name", "Caption", "Left", "Top", "Width", "Height" (outer size and place of the window),
//     "Font": { "Name", "Height" (text height in pixels at 96 dpi) }, "OnCreate": handler,
//     "Controls": [ { "Class", "Name", "Left", "Top", "Width", "Height", "TabOrder", "Font",
//                     "On<Event>": handler, any other key: a Q_PROPERTY of the control } ] }
// The derived form declares each control as Q_PROPERTY(TButton* Button1 MEMBER Button1) and each
// handler as Q_INVOKABLE void Name(QObject* Sender); a control's event is a signal of the same
// name taking (QObject* Sender). A property that holds a control (a label's FocusControl) takes
// the Name of another control of the design, set once every control is built. Anything in the
// design that the form or a control does not declare is an error (std::runtime_error naming it),
// as is a missing or malformed design.
// A control with pixel measures of its own (a grid's cells) declares
// Q_INVOKABLE void ChangeScale(int numerator, int denominator), which the form calls with its
// scale when it scales, after the control's design settings are applied.
//
// Details settled while building it: the creation handler's Sender is the form; ApplyDesign takes
// the screen resolution as a parameter so tests can force one; a TStaticText sizes itself to its
// text, so a design's Width/Height for it only records the designer's size; an exception that is
// no std::exception is shown as "Unknown exception."; "MS Sans Serif" stands for DejaVu Sans
// Condensed where installed (fonts-dejavu-extra), else DejaVu Sans (see TApplication.cpp).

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

class FormOwner;
class LongWorkRun;
class QScrollArea;
class RefusedInput;
struct WindowPlacement;

class TForm : public QWidget {
    Q_OBJECT

public:
    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    // The design object from a resource (or file) path; throws when missing or not a JSON object.
    static QJsonObject ReadDesign(const QString& path);

    // The one the form reports handler exceptions and its closing to; TApplication::CreateForm
    // sets it before the design is applied. Null for a form made on its own.
    void SetOwner(FormOwner* owner);
    FormOwner* Owner() const;

    // What TApplication::CreateForm does after construction: apply the design at path for the
    // resolution of the form's screen, then run the creation handler inside the guard.
    void Create(const QString& designPath);

    // Builds and binds the controls of design as they come out on a screen of logicalDpi.
    void ApplyDesign(const QJsonObject& design, double logicalDpi);

    // Runs the design's creation handler, if it names one, inside the guard.
    void RunCreationHandler();

    // The guard: calls handler(sender) on this form; an exception leaving it goes no further. The
    // owner is given it (one that is no std::exception as std::runtime_error("Unknown exception"));
    // a form without an owner shows it in the error box itself, titled with the program's title
    // as the application's box is, so that no failure passes unseen.
    // An EAbort leaving the handler is silent. While long work runs, no handler is called.
    void CallHandler(const QMetaMethod& handler, QObject* sender);

    // For a handler's long work: runs work(TLongWork&) on a thread of its own and gives back what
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
    template <class Stopped, class Work>
    auto RunLongWork(Work&& work);

    // The widget that holds the controls at their design places, inside the form's scroll area.
    QWidget* ClientArea() const;
    QScrollArea* ScrollArea() const;
    const FormScale& Scale() const;
    QSize DesignedOuterSize() const;
    // The outer size the design gives the form, scaled with its controls; on a screen too small for
    // it the window gets less (PlaceWindow) and the form's scroll bars reach the rest.
    QSize OuterSize() const;

protected:
    bool event(QEvent* event) override;
    // A close that the form accepts is reported to the owner; during long work it stops the work.
    void closeEvent(QCloseEvent* event) override;

private:
    void FitOuterSizeToFrame();
    // The outer size and place as they fit the available area of the form's screen.
    WindowPlacement PlaceOnScreen(const QMargins& frame) const;
    void ReportException(const std::exception& error);
    void RunOffThread(const std::function<void(TLongWork&)>& work);
    // Raises EAbort, which the program's headers need not see.
    [[noreturn]] static void RaiseAbort();

    FormOwner* owner_ = nullptr;
    QScrollArea* scrollArea_;
    QWidget* client_;
    FormScale scale_;
    QSize designedOuterSize_;
    QPoint designedPlace_;
    bool outerSizeFitted_ = false;
    QMetaMethod creationHandler_;
    // While long work runs.
    LongWorkRun* longWork_ = nullptr;
    // From a handler's long work until the handler is over.
    std::unique_ptr<RefusedInput> refusedInput_;
    int handlerDepth_ = 0;
};

template <class Stopped, class Work>
auto TForm::RunLongWork(Work&& work)
{
    using Result = std::invoke_result_t<Work&, TLongWork&>;
    const auto stoppable = [&](TLongWork& state) -> Result {
        try {
            return work(state);
        } catch (const Stopped&) {
            RaiseAbort();
        } catch (...) {
            if (state.StopRequested()) {
                RaiseAbort();
            }
            throw;
        }
    };
    if constexpr (std::is_void_v<Result>) {
        RunOffThread(stoppable);
    } else {
        std::optional<Result> result;
        RunOffThread([&](TLongWork& state) { result.emplace(stoppable(state)); });
        return std::move(*result);
    }
}
