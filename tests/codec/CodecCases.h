#pragma once
// Cases that packing and unpacking must get right, whether files or the in-memory core carry them.

#include "Bytes.h"

#include <cstddef>
#include <functional>
#include <ostream>
#include <random>
#include <span>

struct PackRow {
    const char* name;
    Bytes plain;
    Bytes packed;
};

struct UnpackRow {
    const char* name;
    Bytes packed;
    Bytes plain; // what the target holds afterwards
    int errorCode; // 0 when unpacking succeeds, else 100 (the last count has no value)
};

// Plain data of one shape, made from a seeded generator.
struct Shape {
    const char* name;
    std::function<Bytes(std::size_t size, std::mt19937& random)> make;
};

void PrintTo(const PackRow& row, std::ostream* out);
void PrintTo(const UnpackRow& row, std::ostream* out);
void PrintTo(const Shape& shape, std::ostream* out);

// Short inputs, and runs of about one, two and three times the largest count.
extern const std::span<const PackRow> kShortInputs;
extern const std::span<const PackRow> kRunsAroundCountLimit;
// Packed data as given: zero counts, full counts, odd lengths, nothing at all.
extern const std::span<const UnpackRow> kGivenPacked;
// Plain data of many shapes, at sizes around the block sizes a buffered codec is likely to use,
// so that runs start, end and cross at every kind of boundary.
extern const std::span<const Shape> kShapes;
extern const std::span<const std::size_t> kSizes;

// size bytes of pairs with any values and counts mostly 1 and 2 (the vector paths), some 0 to 255.
Bytes RandomPairs(std::size_t size);
