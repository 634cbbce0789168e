#include "TOpenDialog.h"

#include <QFileDialog>
#include <QWidget>

#include <stdexcept>

namespace {
const QString kHideReadOnly = QStringLiteral("HideReadOnly");
} // namespace

TOpenDialog::TOpenDialog(QObject* parent)
    : QObject(parent)
{}

bool TOpenDialog::Execute()
{
    QWidget* owner = qobject_cast<QWidget*>(parent());
    QWidget* ownerWindow = owner ? owner->window() : nullptr;
    QFileDialog dialog(ownerWindow);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!fileName_.isEmpty()) {
        dialog.selectFile(fileName_);
    }
    const int result = dialog.exec();
    // Closing the dialog hands the activation back to its owner; without a window manager
    // nothing else would.
    if (ownerWindow && ownerWindow->isVisible()) {
        ownerWindow->activateWindow();
    }
    if (result != QDialog::Accepted) {
        return false;
    }
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) {
        return false;
    }
    fileName_ = chosen.first();
    return true;
}

QString TOpenDialog::FileName() const
{
    return fileName_;
}

void TOpenDialog::SetFileName(const QString& fileName)
{
    fileName_ = fileName;
}

QStringList TOpenDialog::Options() const
{
    return {kHideReadOnly};
}

void TOpenDialog::SetOptions(const QStringList& options)
{
    for (const QString& option : options) {
        if (option != kHideReadOnly) {
            throw std::invalid_argument("Unknown open dialog option: " + option.toStdString());
        }
    }
    if (!options.contains(kHideReadOnly)) {
        throw std::invalid_argument("The open dialog has no read-only check box to show: HideReadOnly stays set");
    }
}
