#pragma once
// The bytes the code viewers put into their cells: a code's own byte, a label's decimal digits.
// What is told of a code beside its cell (its numbers, name, description) is the inside's
// CodeDescriptions.h.

#include <string>

// The single-byte codes are 0 .. kCodeCount - 1.
constexpr int kCodeCount = 256;

// A text of length 1 whose only byte is code (0..255); nothing is replaced or escaped.
inline std::string OneCharacterText(int code)
{
    return std::string(1, static_cast<char>(code));
}

// A whole number in decimal digits: no sign, no padding, no separators.
inline std::string DecimalText(int number)
{
    return std::to_string(number);
}
