#pragma once
#include <QString>

// A text as the programs copy it to the clipboard: each control character U+0000..U+001F becomes
// its picture from Unicode's Control Pictures block, U+2400..U+241F ("␀", "␉", "␊" ...), and
// DEL (U+007F) becomes U+2421 ("␡"), and a C1 control (U+0080..U+009F, which code page 1250 gives
// only as the stand-in of a code it leaves unassigned) becomes U+FFFD REPLACEMENT CHARACTER, the
// character of what has none; every other character stays. A raw tab or line feed would break the
// rows and columns of a copied table, a NUL ends the text for many programs that take it, a DEL
// erases a character where a terminal takes it, a C1 control acts as one there, and the picture
// names the code.
QString WithControlPictures(QString text);
