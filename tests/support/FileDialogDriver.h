#pragma once
#include "PressKeys.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QString>
#include <QTest>

// Confirms Qt's own file dialog the way a user does: optionally types a name into its name box,
// then presses Enter there. A dialog that refuses the confirmation is cancelled, so the test that
// expected a confirmed choice fails at once instead of waiting on an open dialog.
inline void ConfirmFileDialog(QFileDialog* dialog, const QString& name = QString())
{
    auto* nameBox = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!nameBox) {
        dialog->reject();
        return;
    }
    if (!name.isNull()) {
        nameBox->setText(name);
    }
    PressKeys(nameBox, {Qt::Key_Return});
    if (dialog->isVisible()) {
        dialog->reject();
    }
}
