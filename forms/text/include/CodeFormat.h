#pragma once
#include <QString>
#include <QStringView>

// A code's number as the programs write it: prefix, then its digits in base (letters in upper
// case), with zeros before them up to width digits. FormatCode(0x8A, 16, 2, u"0x") is "0x8A",
// FormatCode(0x160, 16, 4, u"U+") is "U+0160", FormatCode(65, 10, 0) is "65". A new way of
// writing a code's number is a new set of arguments here.
QString FormatCode(unsigned code, int base, int width, QStringView prefix = {});
