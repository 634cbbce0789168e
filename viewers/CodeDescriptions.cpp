#include "CodeDescriptions.h"

#include "CodeFormat.h"
#include "CodePage.h"
#include "SpokenText.h"
#include "UnicodeNames.h"

QString CodePointText(unsigned char code)
{
    return FormatCode(DecodeCp1250(code).unicode(), 16, 4, u"U+");
}

QString HexCodeText(unsigned char code)
{
    return FormatCode(code, 16, 2, u"0x");
}

QString CodeName(unsigned char code)
{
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
    return ReadableCharacter(code) + QStringLiteral("  %1 (%2)  ").arg(int(code)).arg(HexCodeText(code)) +
           CodeDescription(code);
}

QString SpokenCode(unsigned char code)
{
    return ReadableCharacter(code) + QStringLiteral(", ") + QString::number(code);
}
