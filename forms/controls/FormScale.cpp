#include "FormScale.h"

#include "ScaledPixels.h"

#include <cmath>
#include <stdexcept>

FormScale::FormScale(int textHeight)
    : textHeight_(textHeight)
{
    if (textHeight <= 0) {
        throw std::invalid_argument("A font's text height must be positive");
    }
}

int FormScale::FontHeightForDpi(int designHeight, double logicalDpi)
{
    return static_cast<int>(std::lround(designHeight * logicalDpi / kDesignDpi));
}

int FormScale::Apply(int designValue) const
{
    return ScaledPixels(designValue, textHeight_, kDesignTextHeight);
}

QRect FormScale::Apply(const QRect& designRect) const
{
    return QRect(Apply(designRect.left()), Apply(designRect.top()), Apply(designRect.width()),
                 Apply(designRect.height()));
}

QSize FormScale::Apply(QSize designSize) const
{
    return QSize(Apply(designSize.width()), Apply(designSize.height()));
}

bool FormScale::IsIdentity() const
{
    return textHeight_ == kDesignTextHeight;
}

int FormScale::TextHeight() const
{
    return textHeight_;
}
