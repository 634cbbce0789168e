/*
 * Replaces control characters one for one in its own copy of the text, so length and positions
 * stay the same.
 */
#include "ControlPictures.h"

namespace {
constexpr char16_t kFirstControlPicture = 0x2400;
constexpr char16_t kFirstNonControl = 0x20;
constexpr char16_t kDelete = 0x7F;
constexpr char16_t kDeletePicture = 0x2421;
} // namespace

QString WithControlPictures(QString text)
{
    for (QChar& character : text) {
        if (character.unicode() < kFirstNonControl) {
            // The pictures follow the order of the codes: tab, 0x09, becomes 0x2409.
            character = QChar(char16_t(kFirstControlPicture + character.unicode()));
        } else if (character.unicode() == kDelete) {
            character = QChar(kDeletePicture);
        }
    }
    return text;
}
