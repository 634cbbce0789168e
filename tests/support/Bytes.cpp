/*
 * Builds byte vectors from hexadecimal text, one repeated value or several parts joined in order.
 */
#include "Bytes.h"

#include <sstream>

Bytes Hex(const std::string& text)
{
    Bytes bytes;
    std::istringstream in(text);
    unsigned value = 0;
    // Extraction fails, and so ends the loop, at the end of the text or at something not
    // hexadecimal.
    while (in >> std::hex >> value) {
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return bytes;
}

Bytes Repeated(std::size_t count, std::uint8_t value)
{
    return Bytes(count, value);
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}
