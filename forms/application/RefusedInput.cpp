#include "RefusedInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QWidget>

RefusedInput::RefusedInput(QWidget& client)
    : client_(client)
    , focus_(client.window()->focusWidget())
{
    for (QAbstractButton* button : client_.findChildren<QAbstractButton*>()) {
        button->setDown(false);
    }
    // Disabled, an edit still takes a text that an assistive tool sets; read-only, it refuses it.
    for (QLineEdit* edit : client_.findChildren<QLineEdit*>()) {
        if (!edit->isReadOnly()) {
            edit->setReadOnly(true);
            madeReadOnly_.append(edit);
        }
    }
    client_.setEnabled(false);
}

RefusedInput::~RefusedInput()
{
    client_.setEnabled(true);
    for (const QPointer<QLineEdit>& edit : madeReadOnly_) {
        if (edit) {
            edit->setReadOnly(false);
        }
    }
    // Disabling took the focus from the control that had it.
    if (focus_) {
        focus_->setFocus(Qt::OtherFocusReason);
    }
}
