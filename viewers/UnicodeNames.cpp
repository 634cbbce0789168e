#include "UnicodeNames.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <stdexcept>
#include <string>

namespace {

struct ControlName {
    char32_t codePoint;
    const char* name;
};

// Generated from the Unicode database's NameAliases.txt: every alias of the control kind, in its
// order, so that a code point's first entry is its preferred name.
constexpr ControlName kControlNames[] = {
#include "ControlNames.inc"
};

QString IcuName(char32_t codePoint, UCharNameChoice choice)
{
    std::array<char, 128> name{};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        u_charName(static_cast<UChar32>(codePoint), choice, name.data(), static_cast<int32_t>(name.size()), &status);
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("ICU gives no character name: ") + u_errorName(status));
    }
    return QString::fromLatin1(name.data(), length);
}

} // namespace

QString UnicodeName(char32_t codePoint)
{
    for (const UCharNameChoice choice : {U_UNICODE_CHAR_NAME, U_CHAR_NAME_ALIAS}) {
        const QString name = IcuName(codePoint, choice);
        if (!name.isEmpty()) {
            return name;
        }
    }
    const auto control = std::find_if(std::begin(kControlNames), std::end(kControlNames),
                                      [&](const ControlName& entry) { return entry.codePoint == codePoint; });
    return control != std::end(kControlNames) ? QString::fromLatin1(control->name) : QString();
}
