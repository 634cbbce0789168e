#pragma once
#include <QByteArrayView>
#include <QString>

// Texts and character codes of the programs are single-byte code page 1250.
// Every byte becomes exactly one character: 0x00..0x1F stay U+0000..U+001F (no control
// character is dropped or replaced), and the five bytes that code page 1250 leaves undefined
// (0x81, 0x83, 0x88, 0x90, 0x98) become the C1 characters of the same value, U+0081 etc.
// Throws std::runtime_error when the host's Qt has no decoder for windows-1250.
QString DecodeCp1250(QByteArrayView bytes);
QChar DecodeCp1250(unsigned char byte);
// False for the five bytes that code page 1250 leaves undefined, whose characters above are only
// stand-ins; true for every other byte.
bool IsAssignedInCp1250(unsigned char byte);
