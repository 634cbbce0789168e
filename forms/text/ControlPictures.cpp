#include "ControlPictures.h"

namespace {
constexpr char16_t kFirstControlPicture = 0x2400;
constexpr char16_t kFirstNonControl = 0x20;
} // namespace

QString WithControlPictures(QString text)
{
    for (QChar& character : text) {
        if (character.unicode() < kFirstNonControl) {
            character = QChar(char16_t(kFirstControlPicture + character.unicode()));
        }
    }
    return text;
}
