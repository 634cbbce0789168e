/*
 * Packs files and compares the result byte for byte, first with pairs written out by hand, then
 * with ReferencePack for generated data. Both sizes that PackFile reports are held against the
 * real ones or a worked count. The generated cases are also unpacked again, once for each set of
 * inner loops the processor can run. The last tests take sources and targets whose own size tells
 * nothing, and a source too large for 32 bits.
 */
#include "codec.h"
#include "codec_kernels.h"
#include "kernel_levels.h"
#include "test_files.h"

#include <fcntl.h>
#include <fstream>
#include <functional>
#include <random>
#include <unistd.h>

namespace {

// A source and its exact packed form: pairs of a count byte, 1 to 255, and the value it repeats.
struct PackRow {
    const char* name;
    Bytes plain;
    Bytes packed;
};

void PrintTo(const PackRow& row, std::ostream* out)
{
    *out << row.name;
}

// GoogleTest makes this part of the test's name, so row names may hold only letters, digits and
// underscores, and must differ within one table.
std::string RowName(const ::testing::TestParamInfo<PackRow>& info)
{
    return info.param.name;
}

class PackedForm : public TempDirTest, public ::testing::WithParamInterface<PackRow> {};

TEST_P(PackedForm, WritesExactPairsAndReportsBothSizes)
{
    const PackRow& row = GetParam();
    WriteBytes(Path("plain"), row.plain);
    // Twenty old bytes, more than the longest expected result of ten: a target that is not cut
    // keeps EE bytes at its end and fails the comparison.
    WriteBytes(Path("packed"), Hex("EE EE EE EE EE EE EE EE EE EE EE EE EE EE EE EE EE EE EE EE"));

    const PackSizes sizes = PackFile(Path("plain"), Path("packed"));

    EXPECT_TRUE(SameBytes(row.packed, ReadBytes(Path("packed"))));
    EXPECT_EQ(sizes.packed, static_cast<std::int64_t>(row.packed.size()));
    EXPECT_EQ(sizes.plain, static_cast<std::int64_t>(row.plain.size()));
    EXPECT_TRUE(SameBytes(row.plain, ReadBytes(Path("plain")))) << "the source was changed";
}

const Bytes b1 = Hex("01 62"); // one more byte 'b' after a run of 'a'

const PackRow kShortInputs[] = {
    {"OneByte", Hex("41"), Hex("01 41")},
    {"TwoEqual", Hex("41 41"), Hex("02 41")},
    {"TwoDifferent", Hex("41 42"), Hex("01 41 01 42")},
    {"PairThenOther", Hex("41 41 42"), Hex("02 41 01 42")},
    {"OtherThenPair", Hex("42 41 41"), Hex("01 42 02 41")},
    {"NoNeighboursEqual", Hex("00 FF 00 FF 01"), Hex("01 00 01 FF 01 00 01 FF 01 01")},
    {"ZeroAndFFBytes", Hex("00 00 00 FF FF"), Hex("03 00 02 FF")},
};

INSTANTIATE_TEST_SUITE_P(ShortInputs, PackedForm, ::testing::ValuesIn(kShortInputs), RowName);

// A count is one byte, so a run is cut every 255 bytes and the rest starts a new pair: 600 = 255 +
// 255 + 90 gives FF 61 FF 61 5A 61. A run of 510 must end after its second full pair, with no
// empty third one.
const PackRow kRunsAroundCountLimit[] = {
    {"Run254", Repeated(254, 'a'), Hex("FE 61")},
    {"Run255", Repeated(255, 'a'), Hex("FF 61")},
    {"Run256", Repeated(256, 'a'), Hex("FF 61 01 61")},
    {"Run509", Repeated(509, 'a'), Hex("FF 61 FE 61")},
    {"Run510", Repeated(510, 'a'), Hex("FF 61 FF 61")},
    {"Run511", Repeated(511, 'a'), Hex("FF 61 FF 61 01 61")},
    {"Run600", Repeated(600, 'a'), Hex("FF 61 FF 61 5A 61")},
    {"Run254ThenOther", Concat({Repeated(254, 'a'), Hex("62")}), Concat({Hex("FE 61"), b1})},
    {"Run255ThenOther", Concat({Repeated(255, 'a'), Hex("62")}), Concat({Hex("FF 61"), b1})},
    {"Run256ThenOther", Concat({Repeated(256, 'a'), Hex("62")}), Concat({Hex("FF 61 01 61"), b1})},
    {"Run509ThenOther", Concat({Repeated(509, 'a'), Hex("62")}), Concat({Hex("FF 61 FE 61"), b1})},
    {"Run510ThenOther", Concat({Repeated(510, 'a'), Hex("62")}), Concat({Hex("FF 61 FF 61"), b1})},
    {"Run511ThenOther", Concat({Repeated(511, 'a'), Hex("62")}), Concat({Hex("FF 61 FF 61 01 61"), b1})},
    {"Run600ThenOther", Concat({Repeated(600, 'a'), Hex("62")}), Concat({Hex("FF 61 FF 61 5A 61"), b1})},
    {"OtherThenRun256", Concat({Hex("62"), Repeated(256, 'a')}), Hex("01 62 FF 61 01 61")},
    {"Run64", Repeated(64, 0), Hex("40 00")},
    {"Run65AfterOther", Concat({Hex("01"), Repeated(65, 0)}), Hex("01 01 41 00")},
};

INSTANTIATE_TEST_SUITE_P(RunsAroundCountLimit, PackedForm, ::testing::ValuesIn(kRunsAroundCountLimit), RowName);

// Plain files of many shapes and of sizes around the block sizes that a buffered codec is
// likely to use, so that runs start, end and cross at every kind of boundary.
struct Shape {
    const char* name;
    std::function<Bytes(std::size_t size, std::mt19937& random)> make;
};

void PrintTo(const Shape& shape, std::ostream* out)
{
    *out << shape.name;
}

// Fills size bytes with runs of shortest to longest bytes, both included. The last run is cut to
// what is left, so size 17 with a shortest of 300 gives one run of 17.
Bytes Runs(std::size_t size, std::mt19937& random, unsigned shortest, unsigned longest)
{
    Bytes bytes;
    bytes.reserve(size);
    std::uniform_int_distribution<unsigned> length(shortest, longest);
    std::uint8_t value = 0;
    while (bytes.size() < size) {
        // Steps on by 1 to 255 modulo 256, never by a full turn: 200 and a step of 255 give 199.
        // Equal neighbours would merge two runs and spoil the drawn lengths.
        value = static_cast<std::uint8_t>(value + 1 + random() % 255); // never the same again
        bytes.insert(bytes.end(), std::min<std::size_t>(length(random), size - bytes.size()), value);
    }
    return bytes;
}

const Shape kShapes[] = {
    {"Random",
     [](std::size_t size, std::mt19937& random) {
         Bytes bytes(size);
         for (auto& b : bytes)
             b = static_cast<std::uint8_t>(random());
         return bytes;
     }},
    {"OneValue", [](std::size_t size, std::mt19937&) { return Repeated(size, 0x5A); }},
    {"Alternating",
     [](std::size_t size, std::mt19937&) {
         // No two neighbours are equal, so the packed file is twice the source, the largest it can
         // get.
         Bytes bytes(size);
         for (std::size_t i = 0; i < size; ++i)
             bytes[i] = i % 2 ? 0xFF : 0x00;
         return bytes;
     }},
    {"FewEqualNeighbours",
     [](std::size_t size, std::mt19937& random) {
         Bytes bytes(size);
         for (auto& b : bytes)
             b = static_cast<std::uint8_t>(random() % 4);
         return bytes;
     }},
    {"ShortRuns", [](std::size_t size, std::mt19937& random) { return Runs(size, random, 1, 16); }},
    {"RunsNear255", [](std::size_t size, std::mt19937& random) { return Runs(size, random, 250, 260); }},
    {"LongRuns", [](std::size_t size, std::mt19937& random) { return Runs(size, random, 300, 100000); }},
    {"OddByteAtEachEnd",
     [](std::size_t size, std::mt19937&) {
         Bytes bytes = Repeated(size, 0x11);
         bytes.front() = 0x22;
         bytes.back() = 0x33;
         return bytes;
     }},
    {"RunAcrossMiddle",
     [](std::size_t size, std::mt19937& random) {
         Bytes bytes(size);
         for (auto& b : bytes)
             b = static_cast<std::uint8_t>(random());
         // The middle half, rounded outwards: bytes 4 to 11 of 16. Below size 4 the quarter is 0
         // and the run takes the whole file.
         std::fill(bytes.begin() + size / 4, bytes.begin() + size - size / 4, 0x77);
         return bytes;
     }},
};

// Mostly powers of two with a neighbour on each side, so that files end just before, on and just
// after a boundary. Zero must stay out: front() and back() in OddByteAtEachEnd need a byte.
constexpr std::size_t kSizes[] = {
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

class RoundTrip : public TempDirTest, public ::testing::WithParamInterface<std::tuple<Shape, std::size_t>> {};

// Each set of inner loops that this processor can run, so that all of them are checked here.
TEST_P(RoundTrip, PacksToReferencePairsAndUnpacksToSource)
{
    const auto& [shape, size] = GetParam();
    // Seeding with the size makes a failing case repeat with the same bytes on the next run.
    std::mt19937 random(static_cast<unsigned>(size));
    const Bytes plain = shape.make(size, random);
    ASSERT_EQ(plain.size(), size);
    WriteBytes(Path("plain"), plain);
    // Worked out once, since the packed form must not depend on the inner loops in use.
    const Bytes expected = ReferencePack(plain);

    for (const KernelLevel level : KernelLevelsOfThisMachine()) {
        SCOPED_TRACE(KernelLevelName(level));
        // Lives for one pass of the loop; its destructor puts the best level back even when the
        // ASSERT below leaves the test early.
        const KernelLevelScope useLevel(level);
        const PackSizes sizes = PackFile(Path("plain"), Path("packed"));
        const Bytes packed = ReadBytes(Path("packed"));
        ASSERT_TRUE(SameBytes(expected, packed)) << "packed form";
        EXPECT_EQ(sizes.packed, static_cast<std::int64_t>(packed.size()));
        EXPECT_EQ(sizes.plain, static_cast<std::int64_t>(size));

        UnpackFile(Path("packed"), Path("unpacked"));
        EXPECT_TRUE(SameBytes(plain, ReadBytes(Path("unpacked")))) << "unpacked file";
    }
}

// Combine pairs each shape with each size; the two joined, as in LongRuns_4096, give a unique test
// name.
INSTANTIATE_TEST_SUITE_P(ShapesAndSizes, RoundTrip,
                         ::testing::Combine(::testing::ValuesIn(kShapes), ::testing::ValuesIn(kSizes)),
                         [](const ::testing::TestParamInfo<RoundTrip::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(std::get<1>(info.param));
                         });

using DeviceTarget = TempDirTest;

// A device has no size of its own; the packed size is then what was written to it.
TEST_F(DeviceTarget, PackedSizeIsWhatWasWritten)
{
    // 300 = 255 + 45, so the run packs to FF 61 2D 61 and the last byte adds 01 62: six bytes from
    // 301.
    WriteBytes(Path("plain"), Concat({Repeated(300, 'a'), Hex("62")}));
    const PackSizes sizes = PackFile(Path("plain"), "/dev/null");
    EXPECT_EQ(sizes.packed, 6);
    EXPECT_EQ(sizes.plain, 301);
}

// A generated file says it is empty (procfs) or has a made-up size; what was read is the truth.
TEST_F(DeviceTarget, GeneratedSourceSizesAreCounted)
{
    // This text stays the same while the kernel runs, so the bytes read here can be compared with
    // those PackFile reads later.
    const Bytes plain = ReadBytes("/proc/version");
    ASSERT_FALSE(plain.empty());
    const PackSizes sizes = PackFile("/proc/version", Path("packed"));
    EXPECT_EQ(sizes.plain, static_cast<std::int64_t>(plain.size()));
    EXPECT_EQ(sizes.packed, static_cast<std::int64_t>(ReadBytes(Path("packed")).size()));
    UnpackFile(Path("packed"), Path("unpacked"));
    EXPECT_TRUE(SameBytes(plain, ReadBytes(Path("unpacked"))));
}

using LargeFile = TempDirTest;

// Sizes beyond 32 bits: a sparse file of zeros with a marked last byte, so no disk is used.
TEST_F(LargeFile, SizesBeyondFourGibibytesAreExact)
{
    const std::int64_t size = (std::int64_t{1} << 32) + 3;
    {
        const int fd = ::open(Path("plain").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        const std::uint8_t last = 0x7F;
        // Writing one byte far past the end sets the file's size and leaves a hole before it that
        // reads as zeros.
        ASSERT_EQ(::pwrite(fd, &last, 1, size - 1), 1);
        ::close(fd);
    }
    const PackSizes sizes = PackFile(Path("plain"), Path("packed"));

    // size - 1 zeros: whole pairs of 255, one shorter pair, then the marked byte.
    const std::int64_t zeros = size - 1;
    // zeros is 4294967298 = 16843009 * 255 + 3: that many full pairs, one of 3 and one for the
    // last byte make 16843011 pairs or 33686022 bytes, 0.784 % of the source.
    const std::int64_t pairs = zeros / 255 + (zeros % 255 != 0) + 1;
    EXPECT_EQ(sizes.plain, size);
    EXPECT_EQ(sizes.packed, 2 * pairs);
    EXPECT_EQ(RatioText(sizes.packed, sizes.plain), " 0.78 %");

    // Opened at its end, so tellg() gives the size. Only the last three pairs are then read, not
    // all 33 MB: FF 00, 03 00 and 01 7F.
    std::ifstream packed(Path("packed"), std::ios::binary | std::ios::ate);
    ASSERT_EQ(static_cast<std::int64_t>(packed.tellg()), 2 * pairs);
    Bytes tail(6);
    packed.seekg(-6, std::ios::end);
    packed.read(reinterpret_cast<char*>(tail.data()), 6);
    const Bytes expectedTail = {0xFF, 0x00, static_cast<std::uint8_t>(zeros % 255), 0x00, 0x01, 0x7F};
    EXPECT_TRUE(SameBytes(expectedTail, tail));
}

} // namespace
