/*
 * Unpacks given and random pair files and compares the target with a written answer or with
 * ReferenceUnpack. UnpackFile reports trouble by throwing EInOutError, so the tests turn that into
 * a number, 0 for none, and compare it as well. The target is checked after a failure too: the
 * pairs before a missing value must already be there. The random files run once for each set of
 * inner loops the machine supports.
 */
#include "codec.h"
#include "codec_kernels.h"
#include "kernel_levels.h"
#include "test_files.h"

#include <random>

namespace {

struct UnpackRow {
    const char* name;
    Bytes packed;
    Bytes plain; // what the target holds afterwards
    int errorCode; // 0 when unpacking succeeds
};

void PrintTo(const UnpackRow& row, std::ostream* out)
{
    *out << row.name;
}

class UnpackGiven : public TempDirTest, public ::testing::WithParamInterface<UnpackRow> {};

TEST_P(UnpackGiven, WritesExpandedPairsThenEndsOrFails)
{
    const UnpackRow& row = GetParam();
    WriteBytes(Path("packed"), row.packed);
    WriteBytes(Path("plain"), Hex("EE EE EE EE")); // an old target is cut first

    int code = 0;
    std::string message;
    // Only EInOutError is caught; another exception escapes and fails the test.
    try {
        UnpackFile(Path("packed"), Path("plain"));
    } catch (const EInOutError& error) {
        code = error.code();
        message = error.what();
    }
    EXPECT_EQ(code, row.errorCode);
    if (row.errorCode == 100) {
        EXPECT_EQ(message, "Read beyond end of file");
    }
    EXPECT_TRUE(SameBytes(row.plain, ReadBytes(Path("plain"))));
    EXPECT_TRUE(SameBytes(row.packed, ReadBytes(Path("packed")))) << "the packed file was changed";
}

// An empty packed file is an error, while one with only zero counts is a valid way to an empty
// target. SixteenSingles is 32 packed bytes with each count 1; the next row changes just the last
// count to 0x11 = 17, for 15 + 17 = 32 bytes out.
const UnpackRow kFiles[] = {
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

INSTANTIATE_TEST_SUITE_P(Files, UnpackGiven, ::testing::ValuesIn(kFiles),
                         [](const ::testing::TestParamInfo<UnpackRow>& info) { return std::string(info.param.name); });

// Random pairs, counts 0 to 255 with many 1s, in files around the likely block sizes, even and
// odd; everything up to a missing last value must reach the target.
class UnpackRandomPairs : public TempDirTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(UnpackRandomPairs, ExpandsEveryWholePair)
{
    const std::size_t size = GetParam();
    std::mt19937 random(static_cast<unsigned>(size));
    Bytes packed(size);
    for (std::size_t i = 0; i < size; ++i) {
        // One draw serves one byte: the low three bits pick the kind of count, bits 8 to 15 are a
        // free count, those from 16 up a value. As counts, 0x500 gives 5, 3 gives 2 and 4 gives 1.
        const unsigned r = random();
        // Values anything; counts mostly 1 and 2 (the vector paths), some 0 to 255.
        const unsigned count = r % 8 == 0 ? (r >> 8) & 0xFF : 1 + r % 2;
        packed[i] = static_cast<std::uint8_t>(i % 2 == 1 ? r >> 16 : count);
    }
    WriteBytes(Path("packed"), packed);
    // With an odd size the last count has no value: it is left out here, and UnpackFile must fail
    // with 100 after writing the pairs before it.
    const Bytes expected = ReferenceUnpack(packed);

    for (const KernelLevel level : KernelLevelsOfThisMachine()) {
        SCOPED_TRACE(KernelLevelName(level));
        const KernelLevelScope useLevel(level);
        int code = 0;
        try {
            UnpackFile(Path("packed"), Path("plain"));
        } catch (const EInOutError& error) {
            code = error.code();
        }
        EXPECT_EQ(code, size % 2 == 0 ? 0 : 100);
        EXPECT_TRUE(SameBytes(expected, ReadBytes(Path("plain"))));
    }
}

// 31 bytes are 15 pairs and a lone count, 32 are 16 pairs, 33 are 16 pairs and a lone count; the
// larger sizes mix even and odd in the same way.
constexpr std::size_t kSizes[] = {31,
                                  32,
                                  33,
                                  4097,
                                  (256 << 10) - 1,
                                  256 << 10,
                                  (256 << 10) + 1,
                                  (512 << 10) - 1,
                                  512 << 10,
                                  (512 << 10) + 1,
                                  (1 << 20) + 1,
                                  (1 << 20) + 2,
                                  (1 << 20) + 3};

// Without a name function the tests are numbered from 0, so number 5 is the one with 256 KiB.
INSTANTIATE_TEST_SUITE_P(Sizes, UnpackRandomPairs, ::testing::ValuesIn(kSizes));

} // namespace
