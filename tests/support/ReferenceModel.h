#pragma once
// A deliberately naive model of the packed form, one byte at a time, to check the codec against.
// It shares no code with the codec, so a fault in one is not hidden by the same fault in the other.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace reference {

// The packed form of plain: maximal runs, each cut into pairs of at most 255.
inline std::vector<std::uint8_t> Pack(std::span<const std::uint8_t> plain)
{
    std::vector<std::uint8_t> packed;
    std::size_t i = 0;
    while (i < plain.size()) {
        std::size_t count = 1;
        while (i + count < plain.size() && count < 255 && plain[i + count] == plain[i]) {
            ++count;
        }
        packed.push_back(static_cast<std::uint8_t>(count));
        packed.push_back(plain[i]);
        i += count;
    }
    return packed;
}

// The plain bytes of every whole pair in packed; a trailing odd byte is ignored.
inline std::vector<std::uint8_t> Expand(std::span<const std::uint8_t> packed)
{
    std::vector<std::uint8_t> plain;
    for (std::size_t i = 0; i + 1 < packed.size(); i += 2) {
        plain.insert(plain.end(), packed[i], packed[i + 1]);
    }
    return plain;
}

// Offset of the first byte that breaks the rules the packer must keep (even length, counts 1 to
// 255, neighbouring pairs with one value only after a count of 255), or npos when none does.
constexpr std::size_t npos = static_cast<std::size_t>(-1);
inline std::size_t FirstRuleBreak(std::span<const std::uint8_t> packed)
{
    if (packed.size() % 2 != 0) {
        return packed.size() - 1;
    }
    for (std::size_t i = 0; i < packed.size(); i += 2) {
        if (packed[i] == 0) {
            return i;
        }
        if (i >= 2 && packed[i + 1] == packed[i - 1] && packed[i - 2] != 255) {
            return i;
        }
    }
    return npos;
}

} // namespace reference
