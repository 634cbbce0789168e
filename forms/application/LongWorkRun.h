#pragma once
// One long work of a form (TForm::RunLongWork), for as long as it runs: the thread it runs on, the
// nested loop that keeps the window going meanwhile, the stop signals, the progress window, and
// the filter that swallows input to the form's window (but for Esc, which asks for the stop there as
// in the progress window).

#include "TLongWork.h"
#include "TProgressWindow.h"
#include "TStopSignals.h"

#include <QObject>

#include <functional>

class FormScale;
class QWidget;

class LongWorkRun : public QObject {
    Q_OBJECT

public:
    // Everything that can fail to set up is here, before the thread: a thread still running when
    // an exception leaves would end the program.
    LongWorkRun(QWidget& form, const FormScale& scale);
    ~LongWorkRun() override;

    // Runs job on a thread of its own and returns once it has ended, however long a stopped work
    // takes to remove what it half made. True when the form is to close now (it was closed, or a
    // stop signal came); otherwise raises what the work raised.
    bool Run(const std::function<void(TLongWork&)>& job);

    // Closing the form, or a stop signal: the work is asked to stop, and the form and the progress
    // window go at once; the form closes once the work is over.
    void StopAndClose();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& form_;
    TLongWork work_;
    TStopSignals stopSignals_;
    TProgressWindow progress_;
    bool closeAfterWork_ = false;
};
