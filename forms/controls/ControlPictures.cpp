#include "ControlPictures.h"

namespace {
constexpr char16_t kFirstControlPicture = 0x2400;
constexpr char16_t kFirstNonControl = 0x20;
constexpr char16_t kDelete = 0x7F;
constexpr char16_t kDeletePicture = 0x2421;
constexpr char16_t kFirstC1Control = 0x80;
constexpr char16_t kFirstAfterC1 = 0xA0;
constexpr char16_t kReplacementCharacter = 0xFFFD;
} // namespace

QString WithControlPictures(QString text)
{
    for (QChar& character : text) {
        if (character.unicode() < kFirstNonControl) {
            character = QChar(char16_t(kFirstControlPicture + character.unicode()));
        } else if (character.unicode() == kDelete) {
            character = QChar(kDeletePicture);
        } else if (character.unicode() >= kFirstC1Control && character.unicode() < kFirstAfterC1) {
            character = QChar(kReplacementCharacter);
        }
    }
    return text;
}
