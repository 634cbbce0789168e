#include "TStaticText.h"

#include <QEvent>
#include <QFontMetrics>

namespace {
// Room around the text: 2 pixels on each side.
constexpr int kMargin = 2;
} // namespace

TStaticText::TStaticText(QWidget* parent)
    : QLabel(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setMargin(0);
    setIndent(0);
    FitToText();
}

void TStaticText::SetCaption(const QString& caption)
{
    setText(caption);
    FitToText();
}

void TStaticText::SetFocusControl(QWidget* control)
{
    setBuddy(control);
}

void TStaticText::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        FitToText();
    }
}

void TStaticText::FitToText()
{
    const QFontMetrics metrics = fontMetrics();
    setFixedSize(metrics.horizontalAdvance(text()) + 2 * kMargin, metrics.height() + 2 * kMargin);
}
