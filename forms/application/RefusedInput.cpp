#include "RefusedInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QWidget>

RefusedInput::RefusedInput(QWidget& client)
    : client_(client)
    , focus_(client.window()->focusWidget())
{
    for (QAbstractButton* button : client_.findChildren<QAbstractButton*>()) {
        button->setDown(false);
    }
    client_.setEnabled(false);
}

RefusedInput::~RefusedInput()
{
    client_.setEnabled(true);
    // Disabling took the focus from the control that had it.
    if (focus_) {
        focus_->setFocus(Qt::OtherFocusReason);
    }
}
