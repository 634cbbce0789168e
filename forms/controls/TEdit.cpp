#include "TEdit.h"

#include <QEvent>
#include <QFocusEvent>

namespace {
// Border and inner margin above and below the text.
constexpr int kVerticalFrame = 8;
} // namespace

TEdit::TEdit(QWidget* parent)
    : QLineEdit(parent)
{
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
    setFixedHeight(fontMetrics().height() + kVerticalFrame);
}
