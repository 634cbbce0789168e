#include "CodeNames.h"

#include "CodePage.h"
#include "SpokenText.h"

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
    // A name too long for the buffer counts as a failure and throws rather than being cut. A code
    // point without a name is no failure: the length is 0 and the result empty.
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

QString CodePointText(unsigned char code)
{
    // Code 138 decodes to 0x160, which is padded to four digits as 0160.
    return QStringLiteral("U+%1").arg(unsigned(DecodeCp1250(code).unicode()), 4, 16, QLatin1Char('0')).toUpper();
}

QString HexCodeText(unsigned char code)
{
    // The prefix is joined on after toUpper, which would otherwise turn it into "0X".
    return QStringLiteral("0x") + QStringLiteral("%1").arg(unsigned(code), 2, 16, QLatin1Char('0')).toUpper();
}

QString CodeName(unsigned char code)
{
    // Without the check, 129 would be looked up as U+0081 and get a control character's name,
    // although the code page assigns it nothing.
    return IsAssignedInCp1250(code) ? UnicodeName(DecodeCp1250(code).unicode()) : QString();
}

QString CodeDescription(unsigned char code)
{
    if (!IsAssignedInCp1250(code)) {
        return CodePointText(code) + QStringLiteral(" (unassigned in code page 1250)");
    }
    return CodePointText(code) + QLatin1Char(' ') + CodeName(code);
}

QString ReadableCharacter(unsigned char code)
{
    // An unassigned code's stand-in is a C1 control, which would be read as that control's name.
    return IsAssignedInCp1250(code) ? SpokenCharacter(DecodeCp1250(code)) : QStringLiteral("unassigned");
}

QString CodeHint(unsigned char code)
{
    // The first arg fills %1 with the decimal value and the second fills %2, so their order
    // matters.
    return ReadableCharacter(code) + QStringLiteral("  %1 (%2)  ").arg(int(code)).arg(HexCodeText(code)) +
           CodeDescription(code);
}

QString SpokenCode(unsigned char code)
{
    return ReadableCharacter(code) + QStringLiteral(", ") + QString::number(code);
}
