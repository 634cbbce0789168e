#pragma once
// A deliberately naive model of the packed form, one byte at a time, to check the codec against.
// It shares no code with the codec, so a fault in one is not hidden by the same fault in the other.

#include <cstddef>
#include <string>
#include <string_view>

namespace reference {

// The plain bytes of every whole pair in packed; a trailing odd byte is ignored.
inline std::string Expand(std::string_view packed)
{
    std::string plain;
    for (std::size_t i = 0; i + 1 < packed.size(); i += 2) {
        plain.append(static_cast<unsigned char>(packed[i]), packed[i + 1]);
    }
    return plain;
}

// The packed form of plain: maximal runs, each cut into pairs of at most 255.
inline std::string Pack(std::string_view plain)
{
    std::string packed;
    std::size_t i = 0;
    while (i < plain.size()) {
        std::size_t count = 1;
        while (i + count < plain.size() && count < 255 && plain[i + count] == plain[i]) {
            ++count;
        }
        packed.push_back(static_cast<char>(count));
        packed.push_back(plain[i]);
        i += count;
    }
    return packed;
}

// Offset of the first byte that breaks the rules the packer must keep (even length, counts 1 to
// 255, neighbouring pairs with one value only after a count of 255), or npos when none does.
inline std::size_t FirstRuleBreak(std::string_view packed)
{
    if (packed.size() % 2 != 0) {
        return packed.size() - 1;
    }
    for (std::size_t i = 0; i < packed.size(); i += 2) {
        const auto count = static_cast<unsigned char>(packed[i]);
        if (count == 0) {
            return i;
        }
        if (i >= 2 && packed[i + 1] == packed[i - 1] && static_cast<unsigned char>(packed[i - 2]) != 255) {
            return i;
        }
    }
    return std::string_view::npos;
}

} // namespace reference
