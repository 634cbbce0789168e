#pragma once
#include <QChar>
#include <QString>

// How the texts of a grid's cells are read to a person through an assistive technology (a screen
// reader). The wording lives here and nowhere else.

// A single-byte code as its character and its decimal value: "A, 65", "á, 225". A character with
// no visible form is named by its standard abbreviation instead: the C0 and C1 control codes by
// their ISO 6429 names ("NUL, 0", "HT, 9", "DEL, 127", "HOP, 129"), the spaces and the soft hyphen
// by theirs ("SP, 32", "NBSP, 160", "SHY, 173"). Code page 1250 decodes the byte, as the grid draws it.
QString SpokenCode(unsigned char code);

// The first part of SpokenCode: the character of a code, or its abbreviation where it has no
// visible form ("A", "HT", "NBSP").
QString ReadableCharacter(unsigned char code);

// A longer text (a label's digits, a caption) as it is: only a character that cannot be read, a
// control or format character, becomes its abbreviation between spaces ("a\tb" is "a HT b"), so no
// spoken text ever holds one. An empty text stays empty.
QString SpokenText(const QString& text);
