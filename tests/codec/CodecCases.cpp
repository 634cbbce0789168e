/*
 * Supplies test data for a run-length codec whose packed form is pairs of a count byte and a value
 * byte. Fixed tables hold an input with the exact bytes expected from it, while the shape
 * generators and the size list give larger inputs without a stored answer. The tables are reached
 * through spans, so a row can be added without updating a count. Random shapes draw from the
 * generator passed in, whereas RandomPairs seeds its own.
 */
#include "CodecCases.h"

#include <algorithm>

void PrintTo(const PackRow& row, std::ostream* out)
{
    *out << row.name;
}

void PrintTo(const UnpackRow& row, std::ostream* out)
{
    *out << row.name;
}

void PrintTo(const Shape& shape, std::ostream* out)
{
    *out << shape.name;
}

namespace {

// Must stay above the tables, which use it while they are initialised in order of definition.
const Bytes kOneB = Hex("01 62"); // one more byte 'b' after a run of 'a'

const PackRow kShortInputRows[] = {
    {"OneByte", Hex("41"), Hex("01 41")},
    {"TwoEqual", Hex("41 41"), Hex("02 41")},
    {"TwoDifferent", Hex("41 42"), Hex("01 41 01 42")},
    {"PairThenOther", Hex("41 41 42"), Hex("02 41 01 42")},
    {"OtherThenPair", Hex("42 41 41"), Hex("01 42 02 41")},
    {"NoNeighboursEqual", Hex("00 FF 00 FF 01"), Hex("01 00 01 FF 01 00 01 FF 01 01")},
    {"ZeroAndFFBytes", Hex("00 00 00 FF FF"), Hex("03 00 02 FF")},
};

// A count byte holds at most 255, so a longer run splits into full pairs and a remainder: 600 is
// 255 + 255 + 90, giving FF, FF and 5A. The ThenOther rows check that the remainder is written out
// before the next value starts.
const PackRow kRunsAroundCountLimitRows[] = {
    {"Run254", Repeated(254, 'a'), Hex("FE 61")},
    {"Run255", Repeated(255, 'a'), Hex("FF 61")},
    {"Run256", Repeated(256, 'a'), Hex("FF 61 01 61")},
    {"Run509", Repeated(509, 'a'), Hex("FF 61 FE 61")},
    {"Run510", Repeated(510, 'a'), Hex("FF 61 FF 61")},
    {"Run511", Repeated(511, 'a'), Hex("FF 61 FF 61 01 61")},
    {"Run600", Repeated(600, 'a'), Hex("FF 61 FF 61 5A 61")},
    {"Run254ThenOther", Concat({Repeated(254, 'a'), Hex("62")}), Concat({Hex("FE 61"), kOneB})},
    {"Run255ThenOther", Concat({Repeated(255, 'a'), Hex("62")}), Concat({Hex("FF 61"), kOneB})},
    {"Run256ThenOther", Concat({Repeated(256, 'a'), Hex("62")}), Concat({Hex("FF 61 01 61"), kOneB})},
    {"Run509ThenOther", Concat({Repeated(509, 'a'), Hex("62")}), Concat({Hex("FF 61 FE 61"), kOneB})},
    {"Run510ThenOther", Concat({Repeated(510, 'a'), Hex("62")}), Concat({Hex("FF 61 FF 61"), kOneB})},
    {"Run511ThenOther", Concat({Repeated(511, 'a'), Hex("62")}), Concat({Hex("FF 61 FF 61 01 61"), kOneB})},
    {"Run600ThenOther", Concat({Repeated(600, 'a'), Hex("62")}), Concat({Hex("FF 61 FF 61 5A 61"), kOneB})},
    {"OtherThenRun256", Concat({Hex("62"), Repeated(256, 'a')}), Hex("01 62 FF 61 01 61")},
    {"Run64", Repeated(64, 0), Hex("40 00")},
    {"Run65AfterOther", Concat({Hex("01"), Repeated(65, 0)}), Hex("01 01 41 00")},
};

// The last field is 100 exactly where the packed data is empty or ends in a count without its
// value, and 0 elsewhere. Whole pairs ahead of a lone count still show in the expected output: 02
// 41 05 gives 41 41.
const UnpackRow kGivenPackedRows[] = {
    {"ZeroCountExpandsToNothing", Hex("00 41 03 42"), Hex("42 42 42"), 0},
    {"OnlyZeroCounts", Hex("00 41 00 42"), Bytes{}, 0},
    {"OnePair", Hex("01 41"), Hex("41"), 0},
    {"FullCount", Hex("FF 41 01 42"), Concat({Repeated(255, 0x41), Hex("42")}), 0},
    {"SameValueInNeighbours", Hex("03 41 02 41"), Repeated(5, 0x41), 0},
    {"SixteenSingles",
     Concat({Hex("01 00 01 01 01 02 01 03 01 04 01 05 01 06 01 07"),
             Hex("01 08 01 09 01 0A 01 0B 01 0C 01 0D 01 0E 01 0F")}),
     Hex("00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F"), 0},
    {"FifteenSinglesAndALongerPair",
     Concat({Hex("01 00 01 01 01 02 01 03 01 04 01 05 01 06 01 07"),
             Hex("01 08 01 09 01 0A 01 0B 01 0C 01 0D 01 0E 11 0F")}),
     Concat({Hex("00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E"), Repeated(17, 0x0F)}), 0},
    {"Empty", Bytes{}, Bytes{}, 100},
    {"CountWithoutValue", Hex("05"), Bytes{}, 100},
    {"OddLength", Hex("02 41 05"), Hex("41 41"), 100},
    {"OddLengthAfterZeroCount", Hex("00 41 03"), Bytes{}, 100},
};

// shortest must be at least 1: an empty run would still change the value, and the runs around it
// could then meet with equal values.
Bytes Runs(std::size_t size, std::mt19937& random, unsigned shortest, unsigned longest)
{
    Bytes bytes;
    bytes.reserve(size);
    std::uniform_int_distribution<unsigned> length(shortest, longest);
    std::uint8_t value = 0;
    while (bytes.size() < size) {
        // The step is 1 to 255, so modulo 256 the value differs from the run just before, though
        // it may return later: 0x10 with a step of 255 gives 0x0F.
        value = static_cast<std::uint8_t>(value + 1 + random() % 255); // never the same again
        // The last run is cut so that the result has exactly size bytes, and may be shorter than
        // shortest.
        bytes.insert(bytes.end(), std::min<std::size_t>(length(random), size - bytes.size()), value);
    }
    return bytes;
}

const Shape kShapeRows[] = {
    {"Random",
     [](std::size_t size, std::mt19937& random) {
         Bytes bytes(size);
         for (auto& b : bytes) {
             b = static_cast<std::uint8_t>(random());
         }
         return bytes;
     }},
    {"OneValue", [](std::size_t size, std::mt19937&) { return Repeated(size, 0x5A); }},
    {"Alternating",
     [](std::size_t size, std::mt19937&) {
         Bytes bytes(size);
         for (std::size_t i = 0; i < size; ++i) {
             bytes[i] = i % 2 ? 0xFF : 0x00;
         }
         return bytes;
     }},
    {"FewEqualNeighbours",
     [](std::size_t size, std::mt19937& random) {
         Bytes bytes(size);
         for (auto& b : bytes) {
             b = static_cast<std::uint8_t>(random() % 4);
         }
         return bytes;
     }},
    {"ShortRuns", [](std::size_t size, std::mt19937& random) { return Runs(size, random, 1, 16); }},
    {"RunsNear255", [](std::size_t size, std::mt19937& random) { return Runs(size, random, 250, 260); }},
    {"LongRuns", [](std::size_t size, std::mt19937& random) { return Runs(size, random, 300, 100000); }},
    {"OddByteAtEachEnd",
     [](std::size_t size, std::mt19937&) {
         Bytes bytes = Repeated(size, 0x11);
         // Needs a size of at least 1, which kSizes keeps; at size 1 both ends are the same byte
         // and 0x33 stays.
         bytes.front() = 0x22;
         bytes.back() = 0x33;
         return bytes;
     }},
    {"RunAcrossMiddle",
     [](std::size_t size, std::mt19937& random) {
         Bytes bytes(size);
         for (auto& b : bytes) {
             b = static_cast<std::uint8_t>(random());
         }
         // The quarter kept random at each end is rounded down: size 17 fills indexes 4 to 12, and
         // sizes below 4 are filled whole.
         std::fill(bytes.begin() + size / 4, bytes.begin() + size - size / 4, 0x77);
         return bytes;
     }},
};

constexpr std::size_t kSizeRows[] = {
    1,
    2,
    3,
    15,
    16,
    17,
    63,
    64,
    65,
    66,
    127,
    128,
    129,
    255,
    256,
    4095,
    4096,
    4097,
    (64 << 10) - 1,
    64 << 10,
    (64 << 10) + 1,
    (256 << 10) - 1,
    256 << 10,
    (256 << 10) + 1,
    (512 << 10) - 1,
    512 << 10,
    (512 << 10) + 1,
    (1 << 20) - 1,
    1 << 20,
    (1 << 20) + 1,
    (3 << 20) + 17,
};

} // namespace

const std::span<const PackRow> kShortInputs = kShortInputRows;
const std::span<const PackRow> kRunsAroundCountLimit = kRunsAroundCountLimitRows;
const std::span<const UnpackRow> kGivenPacked = kGivenPackedRows;
const std::span<const Shape> kShapes = kShapeRows;
const std::span<const std::size_t> kSizes = kSizeRows;

Bytes RandomPairs(std::size_t size)
{
    // Seeded by the size, so a failing size gives the same bytes on each run.
    std::mt19937 random(static_cast<unsigned>(size));
    Bytes packed(size);
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned r = random();
        // Values anything; counts mostly 1 and 2 (the vector paths), some 0 to 255.
        const unsigned count = r % 8 == 0 ? (r >> 8) & 0xFF : 1 + r % 2;
        // Even indexes are counts and odd ones values, so an odd size ends in a count without a
        // value. For r = 0x00050308 the count is 3 and the value 5.
        packed[i] = static_cast<std::uint8_t>(i % 2 == 1 ? r >> 16 : count);
    }
    return packed;
}
