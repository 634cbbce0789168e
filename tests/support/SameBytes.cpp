/*
 * Finds the first place where two byte vectors part and words the failure message from it.
 */
#include "SameBytes.h"

#include <algorithm>
#include <sstream>

::testing::AssertionResult SameBytes(const Bytes& expected, const Bytes& actual)
{
    // mismatch also stops where the shorter one ends: 01 02 against 01 02 03 gives offset 2 and
    // only a got byte.
    const auto [wanted, got] = std::ranges::mismatch(expected, actual);
    if (wanted == expected.end() && got == actual.end()) {
        return ::testing::AssertionSuccess();
    }
    std::ostringstream text;
    text << "expected " << expected.size() << " bytes, got " << actual.size() << "; first difference at offset "
         << (wanted - expected.begin()) << std::hex;
    if (wanted != expected.end()) {
        text << ", expected 0x" << int(*wanted);
    }
    if (got != actual.end()) {
        text << ", got 0x" << int(*got);
    }
    return ::testing::AssertionFailure() << text.str();
}
