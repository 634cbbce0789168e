// Streams cut at every place, at every level of inner loops this processor runs: the source gives
// its bytes in pieces of chosen sizes, as a pipe may, so that each piece is one call of the inner
// loops with the open run or half pair carried from the piece before. Small inputs are cut at
// every place, long ones into many random pieces; writes to the sink come after every few bytes
// or seldom. Under AddressSanitizer a store past the writer's room shows too.

#include "CodecCore.h"
#include "MemoryStreams.h"
#include "ReferenceModel.h"
#include "SameBytes.h"

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// Runs whose lengths are drawn from lengths; values cycle through distinct of them, so that
// neighbouring runs never share a value.
Bytes RunsOf(std::size_t size, std::mt19937& random, const std::vector<unsigned>& lengths, unsigned distinct)
{
    Bytes plain;
    std::uint8_t value = 0;
    while (plain.size() < size) {
        const unsigned length = lengths[random() % lengths.size()];
        value = static_cast<std::uint8_t>((value + 1 + random() % (distinct - 1)) % distinct * 37);
        plain.insert(plain.end(), std::min<std::size_t>(length, size - plain.size()), value);
    }
    return plain;
}

std::vector<unsigned> Range(unsigned from, unsigned to)
{
    std::vector<unsigned> lengths;
    for (unsigned length = from; length <= to; ++length) {
        lengths.push_back(length);
    }
    return lengths;
}

struct PlainShape {
    const char* name;
    std::function<Bytes(std::size_t, std::mt19937&)> make;
};

const PlainShape kPlainShapes[] = {
    {"RandomBytes",
     [](std::size_t n, std::mt19937& r) {
         Bytes b(n);
         for (auto& x : b) {
             x = static_cast<std::uint8_t>(r());
         }
         return b;
     }},
    {"TwoValues",
     [](std::size_t n, std::mt19937& r) {
         Bytes b(n);
         for (auto& x : b) {
             x = static_cast<std::uint8_t>(r() % 2);
         }
         return b;
     }},
    {"OneValue", [](std::size_t n, std::mt19937&) { return Bytes(n, 0x41); }},
    {"RunsOf1To3", [](std::size_t n, std::mt19937& r) { return RunsOf(n, r, Range(1, 3), 200); }},
    {"RunsOf1To16", [](std::size_t n, std::mt19937& r) { return RunsOf(n, r, Range(1, 16), 3); }},
    {"RunsOf1To80", [](std::size_t n, std::mt19937& r) { return RunsOf(n, r, Range(1, 80), 256); }},
    // Lengths at the edges of the 64-byte steps, of the vector loops' limit (a run that began up
    // to 191 bytes before a step) and of the largest count, 255.
    {"RunsAtLimits",
     [](std::size_t n, std::mt19937& r) {
         return RunsOf(n, r, {1,   2,   63,  64,  65,  127, 128, 129, 190, 191, 192, 193,
                              194, 254, 255, 256, 257, 319, 320, 509, 510, 511, 1000},
                       5);
     }},
    {"LongAndShortRuns",
     [](std::size_t n, std::mt19937& r) {
         return RunsOf(n, r, {1, 1, 1, 2, 3, 250, 300, 700, 2000}, 4);
     }},
};

// Pairs whose counts are drawn from one list; values random, so that neighbours may be equal (the
// unpacker must not care) and counts of 0 expand to nothing.
struct PairShape {
    const char* name;
    std::vector<unsigned> counts;
};

const PairShape kPairShapes[] = {
    {"Ones", {1}},
    {"OnesAndTwos", {1, 1, 1, 2}},
    {"OnesTwosAndAThree", {1, 2, 1, 2, 1, 2, 1, 2, 3}},
    {"UpTo16", Range(1, 16)},
    {"AroundVectorWidths", {15, 16, 17, 31, 32, 33, 63, 64, 65}},
    {"ShortWithZeros", {0, 1, 2, 0, 5, 9}},
    {"AnyCount", Range(0, 255)},
    {"Full", {255}},
    {"BitmapLike", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 20, 30, 40, 70}},
};

Bytes MakePairs(std::size_t count, const std::vector<unsigned>& counts, std::mt19937& random)
{
    Bytes packed;
    for (std::size_t k = 0; k < count; ++k) {
        packed.push_back(static_cast<std::uint8_t>(counts[random() % counts.size()]));
        packed.push_back(static_cast<std::uint8_t>(random()));
    }
    return packed;
}

// Cuts size into random pieces of 1 to longest bytes.
std::vector<std::size_t> RandomPieces(std::size_t size, std::size_t longest, std::mt19937& random)
{
    std::vector<std::size_t> pieces;
    for (std::size_t left = size; left > 0;) {
        const std::size_t piece = std::min<std::size_t>(left, 1 + random() % longest);
        pieces.push_back(piece);
        left -= piece;
    }
    return pieces;
}

// Reads of the largest piece, so that every read ends where its piece does.
StreamOptions Options(const std::vector<std::size_t>& pieces, std::size_t writeBlock, KernelLevel level)
{
    return {.readBlock = *std::max_element(pieces.begin(), pieces.end()), .writeBlock = writeBlock, .level = level};
}

Bytes Packed(const Bytes& plain, std::vector<std::size_t> pieces, std::size_t writeBlock, KernelLevel level)
{
    const StreamOptions options = Options(pieces, writeBlock, level);
    MemorySource source(plain, std::move(pieces));
    MemorySink sink;
    PackStream(source, sink, options);
    return sink.Written();
}

Bytes Unpacked(const Bytes& packed, std::vector<std::size_t> pieces, std::size_t writeBlock, KernelLevel level)
{
    const StreamOptions options = Options(pieces, writeBlock, level);
    MemorySource source(packed, std::move(pieces));
    MemorySink sink;
    UnpackStream(source, sink, options);
    return sink.Written();
}

class SplitStreams : public ::testing::TestWithParam<KernelLevel> {};

TEST_P(SplitStreams, PackEverySmallSizeCutAtEveryPlace)
{
    for (const PlainShape& shape : kPlainShapes) {
        std::mt19937 random(7);
        for (std::size_t size = 1; size <= 300; ++size) {
            const Bytes plain = shape.make(size, random);
            const Bytes expected = reference::Pack(plain);
            for (std::size_t cut = 1; cut <= size; ++cut) {
                const std::vector<std::size_t> pieces =
                    cut == size ? std::vector<std::size_t>{size} : std::vector<std::size_t>{cut, size - cut};
                ASSERT_TRUE(SameBytes(expected, Packed(plain, pieces, 1, GetParam())))
                    << shape.name << " size " << size << " cut at " << cut;
            }
        }
    }
}

TEST_P(SplitStreams, PackLongInputsInRandomPieces)
{
    for (const PlainShape& shape : kPlainShapes) {
        std::mt19937 random(11);
        for (int round = 0; round < 40; ++round) {
            const Bytes plain = shape.make(1 + random() % 20000, random);
            const std::vector<std::size_t> pieces = RandomPieces(plain.size(), round % 2 ? 4 : 3000, random);
            for (const std::size_t writeBlock : {std::size_t{1}, std::size_t{1000}, std::size_t{1} << 20}) {
                ASSERT_TRUE(SameBytes(reference::Pack(plain), Packed(plain, pieces, writeBlock, GetParam())))
                    << shape.name << " round " << round << " write block " << writeBlock;
            }
        }
    }
}

TEST_P(SplitStreams, UnpackEverySmallCountCutAtEveryPair)
{
    for (const PairShape& shape : kPairShapes) {
        std::mt19937 random(5);
        for (std::size_t count = 1; count <= 150; ++count) {
            const Bytes packed = MakePairs(count, shape.counts, random);
            const Bytes expected = reference::Expand(packed);
            for (std::size_t cut = 1; cut <= count; ++cut) {
                const std::vector<std::size_t> pieces = cut == count
                                                            ? std::vector<std::size_t>{2 * count}
                                                            : std::vector<std::size_t>{2 * cut, 2 * (count - cut)};
                ASSERT_TRUE(SameBytes(expected, Unpacked(packed, pieces, 1, GetParam())))
                    << shape.name << " count " << count << " cut at pair " << cut;
            }
        }
    }
}

// Pieces of any length, so that a pair is often cut between its count and its value.
TEST_P(SplitStreams, UnpackLongInputsInRandomPieces)
{
    for (const PairShape& shape : kPairShapes) {
        std::mt19937 random(13);
        for (int round = 0; round < 30; ++round) {
            const Bytes packed = MakePairs(1 + random() % 5000, shape.counts, random);
            const std::vector<std::size_t> pieces = RandomPieces(packed.size(), round % 2 ? 140 : 4000, random);
            for (const std::size_t writeBlock : {std::size_t{1}, std::size_t{5000}, std::size_t{1} << 20}) {
                ASSERT_TRUE(SameBytes(reference::Expand(packed), Unpacked(packed, pieces, writeBlock, GetParam())))
                    << shape.name << " round " << round << " write block " << writeBlock;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, SplitStreams, ::testing::ValuesIn(SupportedKernelLevels()),
                         [](const ::testing::TestParamInfo<KernelLevel>& info) {
                             return std::string(KernelLevelName(info.param));
                         });

} // namespace
