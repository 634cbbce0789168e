#include "SameBytes.h"

#include <algorithm>
#include <sstream>

::testing::AssertionResult SameBytes(const Bytes& expected, const Bytes& actual)
{
    const std::size_t common = std::min(expected.size(), actual.size());
    const std::size_t at = static_cast<std::size_t>(
        std::mismatch(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(common), actual.begin()).first -
        expected.begin());
    if (at == common && expected.size() == actual.size()) {
        return ::testing::AssertionSuccess();
    }
    std::ostringstream text;
    text << "expected " << expected.size() << " bytes, got " << actual.size() << "; first difference at offset " << at
         << std::hex;
    if (at < expected.size()) {
        text << ", expected 0x" << int(expected[at]);
    }
    if (at < actual.size()) {
        text << ", got 0x" << int(actual[at]);
    }
    return ::testing::AssertionFailure() << text.str();
}
