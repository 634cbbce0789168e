#pragma once
// Byte strings for the codec's tests and fuzz targets, written the short way.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// Hexadecimal bytes such as "02 41 01 42".
Bytes Hex(const std::string& text);
// count copies of value.
Bytes Repeated(std::size_t count, std::uint8_t value);
Bytes Concat(std::initializer_list<Bytes> parts);
