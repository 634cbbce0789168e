/*
 * Turns a CP1250 message into display text and shows it in a box that blocks the application's
 * other windows until it is closed.
 */
#include "ErrorBox.h"

#include "CodePage.h"

#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

QString ErrorBoxText(std::string_view message)
{
    QString text = DecodeCp1250(QByteArrayView(message.data(), qsizetype(message.size())));
    // Compared as unsigned bytes, so letters, digits and bytes from 0x80 up get a full stop: "Disk
    // full" becomes "Disk full.", while "Stop!" stays as it is.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        text.append(QLatin1Char('.'));
    return text;
}

void ShowErrorBox(const QString& title, const QString& text)
{
    const QPointer<QWidget> previouslyActive = QApplication::activeWindow();
    QList<QPointer<QWidget>> disabled;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->isEnabled()) {
            window->setEnabled(false);
            disabled.append(window);
        }
    }

    // No parent: a box owned by one of the windows just disabled would be disabled with it.
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();

    for (const QPointer<QWidget>& window : disabled) {
        // Null if the window was destroyed while the box was open. Windows that were already
        // disabled are not in the list and stay so.
        if (window)
            window->setEnabled(true);
    }
    if (previouslyActive) {
        previouslyActive->raise();
        previouslyActive->activateWindow();
    }
}
