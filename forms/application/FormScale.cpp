#include "FormScale.h"

#include <cmath>
#include <stdexcept>

namespace {

int MulDivRounded(int value, int numerator, int denominator)
{
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : -((-product + half) / denominator));
}

} // namespace

FormScale::FormScale(int textHeight)
    : textHeight_(textHeight)
{
    if (textHeight <= 0) {
        throw std::invalid_argument("A font's text height must be positive");
    }
}

int FormScale::FontHeightForDpi(int designHeight, double logicalDpi)
{
    // Halves round away from zero, for negative heights too: with kDesignDpi at 96, -11 at 120 dpi
    // is -13.75, so -14.
    return static_cast<int>(std::lround(designHeight * logicalDpi / kDesignDpi));
}

int FormScale::Apply(int designValue) const
{
    return MulDivRounded(designValue, textHeight_, kDesignTextHeight);
}

QRect FormScale::Apply(const QRect& designRect) const
{
    // Width and height scale by themselves, so the right edge can differ by a pixel from a scaled
    // right edge.
    return QRect(Apply(designRect.left()), Apply(designRect.top()), Apply(designRect.width()),
                 Apply(designRect.height()));
}

bool FormScale::IsIdentity() const
{
    return textHeight_ == kDesignTextHeight;
}

int FormScale::TextHeight() const
{
    return textHeight_;
}
