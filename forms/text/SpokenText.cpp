#include "SpokenText.h"

#include "CodeFormat.h"

#include <array>

namespace {

constexpr std::array<const char*, 32> kC0Names{
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT", "LF",  "VT",  "FF", "CR", "SO", "SI",
    "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM", "SUB", "ESC", "FS", "GS", "RS", "US",
};

constexpr std::array<const char*, 32> kC1Names{
    "PAD", "HOP", "BPH", "NBH", "IND", "NEL", "SSA", "ESA", "HTS", "HTJ",  "VTS", "PLD", "PLU", "RI",  "SS2", "SS3",
    "DCS", "PU1", "PU2", "STS", "CCH", "MW",  "SPA", "EPA", "SOS", "SGCI", "SCI", "CSI", "ST",  "OSC", "PM",  "APC",
};

// The abbreviation of a character that shows nothing readable; a character outside the tables
// is named by its code point.
QString Abbreviation(QChar character)
{
    const char16_t unicode = character.unicode();
    if (unicode < 0x20) {
        return QString::fromLatin1(kC0Names[unicode]);
    }
    if (unicode >= 0x80 && unicode < 0xA0) {
        return QString::fromLatin1(kC1Names[unicode - 0x80]);
    }
    switch (unicode) {
    case 0x20:
        return QStringLiteral("SP");
    case 0x7F:
        return QStringLiteral("DEL");
    case 0xA0:
        return QStringLiteral("NBSP");
    case 0xAD:
        return QStringLiteral("SHY");
    default:
        break;
    }
    return FormatCode(unicode, 16, 4, u"U+");
}

// Control, format, surrogate, private-use and unassigned characters: the Other_* categories.
bool Unreadable(QChar character)
{
    return !character.isPrint();
}

} // namespace

QString SpokenCharacter(QChar character)
{
    return Unreadable(character) || character.isSpace() ? Abbreviation(character) : QString(character);
}

QString SpokenText(const QString& text)
{
    QString spoken;
    spoken.reserve(text.size());
    // Remembers that an abbreviation was just written and still needs a space after it. The space
    // is added only once another character follows, so the text never gains one at its end.
    bool spaceAfterAbbreviation = false;
    for (const QChar character : text) {
        if (Unreadable(character)) {
            // No space is added at the start or after an existing one; two controls in a row, tab
            // and line feed, give "HT LF".
            if (!spoken.isEmpty() && !spoken.endsWith(QLatin1Char(' '))) {
                spoken += QLatin1Char(' ');
            }
            spoken += Abbreviation(character);
            spaceAfterAbbreviation = true;
            continue;
        }
        // A space in the source already separates, so "a\t b" becomes "a HT b" with single spaces.
        if (spaceAfterAbbreviation && character != QLatin1Char(' ')) {
            spoken += QLatin1Char(' ');
        }
        spaceAfterAbbreviation = false;
        spoken += character;
    }
    return spoken;
}
