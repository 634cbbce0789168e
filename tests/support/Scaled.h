#pragma once
#include <cmath>

// A design value on a form whose text height is textHeight, by the rule the designs are scaled
// with: value * textHeight / 13, rounded to the nearest whole number (13 is odd, so no tie).
inline int Scaled(int value, int textHeight)
{
    return static_cast<int>(std::lround(double(value) * textHeight / 13.0));
}
