/*
 * Keeps a label exactly as large as its plain text plus a margin on each side. Whatever changes
 * the caption, the font or the scale here ends in FitToText, which sets the fixed size again.
 */
#include "TStaticText.h"

#include "ScaledPixels.h"

#include <QEvent>
#include <QFontMetrics>

#include <stdexcept>

namespace {
// Room around the text at 96 dpi: 2 pixels on each side.
constexpr int kMargin = 2;
} // namespace

TStaticText::TStaticText(QWidget* parent)
    : QLabel(parent)
    , margin_(kMargin)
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
    // The text is set first, because FitToText measures the label's current text.
    setText(caption);
    FitToText();
}

void TStaticText::SetFocusControl(QWidget* control)
{
    setBuddy(control);
}

void TStaticText::ChangeScale(int numerator, int denominator)
{
    if (numerator <= 0 || denominator <= 0) {
        throw std::invalid_argument("TStaticText: a scale must be a positive fraction");
    }
    // Scales the margin as it now is, so successive scales multiply: 2 at 3/2 becomes 3.
    margin_ = ScaledPixels(margin_, numerator, denominator);
    FitToText();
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
    setFixedSize(metrics.horizontalAdvance(text()) + 2 * margin_, metrics.height() + 2 * margin_);
}
