#pragma once
// The codec reads and writes in blocks of hundreds of KiB, far longer than the inputs a fuzzer
// makes, and its trickiest code carries runs and half pairs from one block to the next. So an
// input whose first byte has its top bit set describes a longer file instead:
//   byte 0: 1 a xxx kkk  the boundary lies at 2^(16 + kkk) bytes, kkk at most 3 (64 KiB to 512 KiB);
//                        a picks the second filler pattern
//   byte 1: the filler value
//   byte 2: d, how many bytes before the boundary the rest of the input begins
//   rest:   placed after the filler, at offset 2^(16 + kkk) - d
// A block size that is a power of two up to the boundary has one of its block ends there too.
// Any other input is the file itself.

#include <algorithm>
#include <string>
#include <string_view>

// unit(value, a) gives the bytes that the filler repeats; the filler is cut at its length.
template <typename Unit>
std::string ShapeInput(std::string_view input, Unit unit)
{
    const auto head = input.empty() ? 0 : static_cast<unsigned char>(input[0]);
    if (input.size() < 3 || (head & 0x80) == 0) {
        return std::string(input);
    }
    const std::size_t boundary = std::size_t{1} << (16 + std::min(head & 0x07, 3));
    const std::size_t fillerLength = boundary - static_cast<unsigned char>(input[2]);
    const std::string pattern = unit(input[1], (head & 0x40) != 0);
    std::string file;
    file.reserve(fillerLength + input.size());
    while (file.size() < fillerLength) {
        file.append(pattern, 0, fillerLength - file.size());
    }
    file.append(input.substr(3));
    return file;
}
