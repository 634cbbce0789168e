#include "ErrorBox.h"

#include "ErrorBoxText.h"
#include "ProgramTitle.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QList>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <string>

namespace {

// The box of the error: Ctrl+C copies its message, as message boxes do on the desktop the
// programs were designed for, so that a user can paste the error into a report. It opens over
// the window the user was working in, or where the dialog would put it when there is none.
// Assistive technologies get it as an alert named by its title; its description carries the
// message too, for those that read an alert's name and description only.
class ErrorMessageBox : public QMessageBox {
public:
    ErrorMessageBox(const QString& title, const QString& text, QWidget* over)
        : QMessageBox(QMessageBox::Critical, title, text, QMessageBox::Ok)
        , over_(over)
    {
        setAccessibleDescription(text);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->matches(QKeySequence::Copy)) {
            QApplication::clipboard()->setText(text());
            return;
        }
        QMessageBox::keyPressEvent(event);
    }

    // The box has no parent to centre it (see ShowErrorBox), so it centres itself once sized,
    // kept whole on the screen of that window.
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        if (over_) {
            CentreOver(*this, *over_);
        }
    }

private:
    QPointer<QWidget> over_;
};

std::string MessageOf(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return caught.what();
    } catch (...) {
        return "Unknown exception";
    }
}

} // namespace

QString ErrorBoxTitle()
{
    return ProgramTitle(QCoreApplication::applicationFilePath(), QLocale::system());
}

void ShowErrorBox(const std::exception_ptr& error)
{
    const QString text = ErrorBoxText(MessageOf(error));
    const QPointer<QWidget> previouslyActive = QApplication::activeWindow();
    QList<QPointer<QWidget>> disabled;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->isEnabled()) {
            window->setEnabled(false);
            disabled.append(window);
        }
    }

    // No parent: a box owned by one of the windows just disabled would be disabled with it.
    ErrorMessageBox box(ErrorBoxTitle(), text, previouslyActive);
    box.setTextFormat(Qt::PlainText);
    box.exec();

    for (const QPointer<QWidget>& window : disabled) {
        if (window) {
            window->setEnabled(true);
        }
    }
    if (previouslyActive) {
        previouslyActive->raise();
        previouslyActive->activateWindow();
    }
}
