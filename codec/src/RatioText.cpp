#include "RatioText.h"

#include <stdexcept>

std::string RatioText(std::int64_t packedSize, std::int64_t plainSize)
{
    if (packedSize < 0 || plainSize <= 0) {
        throw std::invalid_argument("RatioText needs packedSize >= 0 and plainSize > 0");
    }
    // 20000 * packedSize overflows 64 bits for sizes above 2^49, so the sum is made in 128.
    __extension__ using Wide = unsigned __int128;
    Wide hundredths = (Wide{20000} * static_cast<Wide>(packedSize) + static_cast<Wide>(plainSize)) /
                      (Wide{2} * static_cast<Wide>(plainSize));
    // Digits from the right: two decimals, the full stop, then at least one whole digit.
    char text[48];
    char* first = text + sizeof text;
    int written = 0;
    do {
        *--first = static_cast<char>('0' + static_cast<int>(hundredths % 10));
        hundredths /= 10;
        if (++written == 2) {
            *--first = '.';
        }
    } while (hundredths != 0 || written < 3);
    std::string number(first, text + sizeof text);
    if (number.size() < 5) {
        number.insert(0, 5 - number.size(), ' ');
    }
    return number + " %";
}
