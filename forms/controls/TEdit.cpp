#include "TEdit.h"

#include "ScaledPixels.h"

#include <QEvent>
#include <QFocusEvent>

#include <stdexcept>

namespace {
// Border and inner margin above and below the text at 96 dpi.
constexpr int kVerticalFrame = 8;
} // namespace

TEdit::TEdit(QWidget* parent)
    : QLineEdit(parent)
    , verticalFrame_(kVerticalFrame)
{
    FitHeightToFont();
}

void TEdit::ChangeScale(int numerator, int denominator)
{
    if (numerator <= 0 || denominator <= 0) {
        throw std::invalid_argument("TEdit: a scale must be a positive fraction");
    }
    verticalFrame_ = ScaledPixels(verticalFrame_, numerator, denominator);
    FitHeightToFont();
}

void TEdit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        FitHeightToFont();
    }
}

void TEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // A click places the cursor; a returning popup (context menu) is not an entry.
    if (event->reason() != Qt::MouseFocusReason && event->reason() != Qt::PopupFocusReason) {
        selectAll();
    }
}

void TEdit::FitHeightToFont()
{
    setFixedHeight(fontMetrics().height() + verticalFrame_);
}
