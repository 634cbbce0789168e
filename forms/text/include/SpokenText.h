#pragma once
#include <QChar>
#include <QString>

// How texts are read to a person through an assistive technology (a screen reader): a character
// that shows nothing readable is said by its standard abbreviation, never passed on as it is.

// A character said on its own: itself, or its abbreviation where it has no visible form or is a
// space, which alone would be heard as nothing. The C0 and C1 control codes go by their ISO 6429
// names ("NUL", "HT", "DEL", "HOP"), the spaces and the soft hyphen by theirs ("SP", "NBSP",
// "SHY"); any other such character by its code point ("U+2028").
QString SpokenCharacter(QChar character);

// A longer text (a label's digits, a caption) as it is: only a character that cannot be read, a
// control or format character, becomes its abbreviation between spaces ("a\tb" is "a HT b"), so no
// spoken text ever holds one. An empty text stays empty.
QString SpokenText(const QString& text);
