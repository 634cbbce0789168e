#pragma once
// How the packed size is told against the plain size, in the window and the command line alike.

#include <cstdint>
#include <string>

// The packed size as a percentage of the plain size: the exact ratio rounded to hundredths with
// an exact half rounding up, written as digits, a full stop and two decimals, right-aligned by
// spaces in a field of at least 5 characters, followed by " %". Examples: (2, 4) -> "50.00 %",
// (2, 40) -> " 5.00 %", (8, 4) -> "200.00 %", (2, 64) -> " 3.13 %".
// Sizes are as PackFile returns them: packedSize >= 0 and plainSize > 0; other values raise
// std::invalid_argument.
std::string RatioText(std::int64_t packedSize, std::int64_t plainSize);
