#include "TOpenDialog.h"

#include "FormScale.h"
#include "WindowPlacement.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTreeView>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

const QString kHideReadOnly = QStringLiteral("HideReadOnly");

// A wide text of each column of the dialog's details view, in the user's language: a long name, a
// size, a kind (Qt's own, for a short one), a date and time.
QStringList ColumnSamples()
{
    const QLocale locale = QLocale::system();
    return {QStringLiteral("wwwwwwwwwwwwwwwwwwwwwwwwww"), locale.formattedDataSize(qint64(1023) * 1024 * 1024),
            QStringLiteral("mp3Folder"),
            locale.toString(QDateTime(QDate(2000, 12, 28), QTime(23, 58)), QLocale::ShortFormat)};
}

// Qt's own file dialog, shown where the desktop offers none. Left alone it is laid out for its
// font as that font is at 96 dpi, whatever the form's scale; here it takes the form's scale as the
// form's controls do (the text height of the form's font over the design's 13 pixels): its font,
// its size and its columns grow by it, so that at 144 dpi no column is cut. It opens centred over
// the form, kept whole on the form's screen (cut to its available area where the size that Qt's
// remembered state gives it would not fit), as the error box is.
class FormFileDialog : public QFileDialog {
public:
    explicit FormFileDialog(QWidget* form)
        : QFileDialog(form)
        , form_(form)
    {
        if (form) {
            TakeScale(FormScale(QFontMetrics(form->font()).height()));
        }
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QFileDialog::showEvent(event);
        if (!form_ || !form_->screen()) {
            return;
        }
        SizeColumns();
        CentreOver(*this, *form_);
    }

private:
    void TakeScale(const FormScale& scale)
    {
        // The dialog's font at the design's resolution gives its design size; both then grow.
        QFont font = this->font();
        const int designPixels = font.pixelSize() > 0
                                     ? font.pixelSize()
                                     : static_cast<int>(std::lround(font.pointSizeF() * FormScale::kDesignDpi / 72));
        font.setPixelSize(designPixels);
        setFont(font);
        // Measured as it will be shown: with the style's margins, which polishing gives it.
        ensurePolished();
        const QSize designSize = sizeHint();
        font.setPixelSize(scale.Apply(designPixels));
        setFont(font);
        resize(scale.Apply(designSize));
    }

    // Qt sized the columns for the font the dialog had when it made its views (or as a run at
    // another resolution left them in its settings): size them for the dialog's font, with the
    // margins that the view keeps around a cell's text and a character to spare (the painted text
    // can come out a few pixels wider than measured). Qt makes its views only when it shows the
    // dialog, where the desktop might have shown its own instead.
    void SizeColumns()
    {
        auto* details = findChild<QTreeView*>(QStringLiteral("treeView"));
        if (!details) {
            return;
        }
        const QFontMetrics metrics(details->font(), details);
        const int margins = 2 * (details->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, details) + 1) +
                            metrics.averageCharWidth();
        const QStringList samples = ColumnSamples();
        // The last column keeps its width instead of taking what the others leave it; the view
        // scrolls to it, as it does at 96 dpi.
        details->header()->setStretchLastSection(false);
        for (int column = 0; column < samples.size(); ++column) {
            details->header()->resizeSection(column, metrics.horizontalAdvance(samples[column]) + margins);
        }
    }

    QPointer<QWidget> form_;
};

} // namespace

TOpenDialog::TOpenDialog(QObject* parent)
    : QObject(parent)
{}

bool TOpenDialog::Execute()
{
    QWidget* owner = qobject_cast<QWidget*>(parent());
    QWidget* ownerWindow = owner ? owner->window() : nullptr;
    FormFileDialog dialog(ownerWindow);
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
