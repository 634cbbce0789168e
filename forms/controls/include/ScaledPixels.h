#pragma once
// How a pixel measure of a design grows with the form: the form passes its scale to each control
// as a fraction, numerator / denominator (the text height of the form's font over the design's 13).

// value * numerator / denominator, rounded half away from zero; denominator > 0.
inline int ScaledPixels(int value, int numerator, int denominator)
{
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : -((-product + half) / denominator));
}
