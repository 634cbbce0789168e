#pragma once
#include <QString>

// What a single-byte code is, told beside its cell and to a screen reader: the character that code
// page 1250 gives it (DecodeCp1250), by its Unicode code point and name.

// The character's Unicode name from ICU, its alias where ICU gives one instead; a control character,
// which Unicode names by aliases only, by its first alias of the control kind ("CHARACTER
// TABULATION"). Empty for a code point without either.
QString UnicodeName(char32_t codePoint);

// The code point and its name: "U+0160 LATIN CAPITAL LETTER S WITH CARON". A code that code page
// 1250 leaves unassigned says so in place of a name: "U+0081 (unassigned in code page 1250)".
QString CodeDescription(unsigned char code);

// The character as a person reads it (ReadableCharacter), the code in decimal and hexadecimal, and
// the description: "Š  138 (0x8A)  U+0160 LATIN CAPITAL LETTER S WITH CARON".
QString CodeHint(unsigned char code);
