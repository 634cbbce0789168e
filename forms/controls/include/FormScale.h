#pragma once
#include <QRect>
#include <QSize>

// Designs are laid out in pixels at 96 dpi for a font whose text height is 13 pixels.
// A form's font height follows the screen's resolution; when the text height of the resulting
// font is not 13, everything the design measures in pixels is scaled by textHeight / 13: the
// form's outer size, the controls' places, sizes and own fonts, and each control's own measures
// (a grid's cells, say), so that the form shows at any resolution what it shows at 96 dpi.
class FormScale {
public:
    static constexpr int kDesignDpi = 96;
    static constexpr int kDesignTextHeight = 13;

    explicit FormScale(int textHeight = kDesignTextHeight);

    // A design font height (pixels at 96 dpi) on a screen of logicalDpi, rounded.
    static int FontHeightForDpi(int designHeight, double logicalDpi);

    // value * textHeight / 13, rounded half away from zero.
    int Apply(int designValue) const;
    QRect Apply(const QRect& designRect) const;
    QSize Apply(QSize designSize) const;
    bool IsIdentity() const;
    int TextHeight() const;

private:
    int textHeight_;
};
