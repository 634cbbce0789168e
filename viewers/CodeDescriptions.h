#pragma once
#include <QString>

// What a single-byte code is, told beside its cell, in its context menu and to a screen reader:
// the character that code page 1250 gives it (DecodeCp1250), by its Unicode code point and name
// (UnicodeNames.h). A new way of telling a code goes here, its number written by FormatCode.

// The code point of a code's character: "U+0160" for 138.
QString CodePointText(unsigned char code);
// The code in hexadecimal as the tooltip shows it: "0x8A" for 138.
QString HexCodeText(unsigned char code);
// The Unicode name of a code's character; empty for the five codes that code page 1250 leaves
// unassigned, whose characters are only stand-ins.
QString CodeName(unsigned char code);

// The code point and its name: "U+0160 LATIN CAPITAL LETTER S WITH CARON". A code that code page
// 1250 leaves unassigned says so in place of a name: "U+0081 (unassigned in code page 1250)".
QString CodeDescription(unsigned char code);

// The character as a person reads it (SpokenCharacter): "Š", "HT", "NBSP"; "unassigned" for a code
// that code page 1250 leaves unassigned.
QString ReadableCharacter(unsigned char code);

// The character, the code in decimal and hexadecimal, and the description:
// "Š  138 (0x8A)  U+0160 LATIN CAPITAL LETTER S WITH CARON".
QString CodeHint(unsigned char code);

// A code as a screen reader says its cell: the character and its decimal value, "A, 65", "á, 225",
// "NUL, 0", "HT, 9", "SP, 32", "unassigned, 129".
QString SpokenCode(unsigned char code);
