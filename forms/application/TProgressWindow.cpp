#include "TProgressWindow.h"

#include "FormScale.h"
#include "TLongWork.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QLocale>
#include <QProgressBar>
#include <QProgressDialog>
#include <QWidget>

namespace {

// The bar counts in thousandths, so that its percentage moves smoothly on large files.
constexpr int kBarSteps = 1000;
constexpr int kUpdateMs = 100;

} // namespace

TProgressWindow::TProgressWindow(QWidget* over, const FormScale& scale, TLongWork& work)
    : work_(work)
    , dialog_(new QProgressDialog(over))
{
    dialog_->setObjectName(QStringLiteral("ProgressWindow"));
    dialog_->setWindowTitle(over->window()->windowTitle());
    // At 144 dpi a dialog of Qt's own 200 pixels cut its title to "K… at".
    dialog_->setFont(over->window()->font());
    dialog_->setMinimumWidth(scale.Apply(kDesignWidth));
    // Screen readers name the bar: it has no label of its own.
    dialog_->findChild<QProgressBar*>()->setAccessibleName(QStringLiteral("Průběh"));
    // Not modal: Qt ignores a close request for a window that a modal window blocks, and closing
    // the form must stop the work. The form itself refuses input meanwhile.
    dialog_->setWindowModality(Qt::NonModal);
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    dialog_->setRange(0, kBarSteps);
    dialog_->setMinimumDuration(kShowAfterMs);
    dialog_->setValue(0); // starts the wait before the window shows
    dialog_->installEventFilter(this);
    connect(dialog_, &QProgressDialog::canceled, this, [this] { work_.Request(); });
    // Esc reaches the dialog's Cancel shortcut only while the dialog is the active window; pressed
    // otherwise, it rejects the dialog, which must stop the work just the same.
    connect(dialog_, &QDialog::rejected, this, [this] { work_.Request(); });
    updates_.setInterval(kUpdateMs);
    connect(&updates_, &QTimer::timeout, this, &TProgressWindow::Update);
    updates_.start();
}

TProgressWindow::~TProgressWindow()
{
    delete dialog_;
}

void TProgressWindow::Hide()
{
    updates_.stop();
    // Cancelling the dialog also keeps its own timer from showing it later.
    dialog_->cancel();
}

void TProgressWindow::Cancel()
{
    work_.Request();
    Hide();
}

bool TProgressWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The handler's busy cursor would also cover Cancel, the one control the user is to use now:
    // the window itself says that the program is busy.
    if (watched == dialog_ && event->type() == QEvent::Show) {
        if (QGuiApplication::overrideCursor()) {
            QGuiApplication::changeOverrideCursor(QCursor(Qt::ArrowCursor));
        }
        // The first frame shows what is known now (the total, once the work has opened its
        // source), not what the last tick saw.
        Update();
    }
    return QObject::eventFilter(watched, event);
}

QString TProgressWindow::SizeText(std::int64_t bytes)
{
    const QLocale czech(QLocale::Czech);
    if (bytes >= 1024) {
        return czech.formattedDataSize(bytes, 1, QLocale::DataSizeIecFormat);
    }
    // Qt has one word for every count of bytes ("bajty"); Czech has three.
    const char* word = bytes == 1 ? "bajt" : bytes >= 2 && bytes <= 4 ? "bajty" : "bajtů";
    return czech.toString(bytes) + QLatin1Char(' ') + QString::fromUtf8(word);
}

void TProgressWindow::Update()
{
    const std::int64_t total = work_.Total();
    const std::int64_t done = work_.Done();
    if (total > 0) {
        // A first tick before the first report made the bar busy.
        dialog_->setMaximum(kBarSteps);
        dialog_->setLabelText(SizeText(done) + QStringLiteral(" z ") + SizeText(total));
        dialog_->setValue(static_cast<int>(std::min(done, total) * kBarSteps / total));
    } else {
        // A pipe or a device: no total, so a busy bar and the amount done.
        dialog_->setMaximum(0);
        dialog_->setLabelText(SizeText(done));
    }
}
