// Unpacking files: given packed files, and random pairs around the block sizes.

#include "Codec.h"
#include "CodecCases.h"
#include "Files.h"
#include "ReferenceModel.h"
#include "SameBytes.h"
#include "ScratchDirTest.h"

namespace {

class UnpackGiven : public ScratchDirTest, public ::testing::WithParamInterface<UnpackRow> {};

TEST_P(UnpackGiven, WritesExpandedPairsThenEndsOrFails)
{
    const UnpackRow& row = GetParam();
    WriteBytes(Path("packed"), row.packed);
    const Bytes old = Hex("EE EE EE EE");
    WriteBytes(Path("plain"), old); // replaced only by a whole result

    int code = 0;
    std::string message;
    try {
        UnpackFile(Path("packed"), Path("plain"));
    } catch (const EInOutError& error) {
        code = error.Code();
        message = error.what();
    }
    EXPECT_EQ(code, row.errorCode);
    if (row.errorCode == 100) {
        EXPECT_EQ(message, "Read beyond end of file");
    }
    EXPECT_TRUE(SameBytes(row.errorCode == 0 ? row.plain : old, ReadBytes(Path("plain"))));
    EXPECT_TRUE(SameBytes(row.packed, ReadBytes(Path("packed")))) << "the packed file was changed";
}

INSTANTIATE_TEST_SUITE_P(Files, UnpackGiven, ::testing::ValuesIn(kGivenPacked), RowName<UnpackRow>);

// Random pairs, counts 0 to 255 with many 1s, in files of even and odd sizes around the likely
// block sizes; every whole pair reaches the target, and a missing last value leaves none.
class UnpackRandomPairs : public ScratchDirTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(UnpackRandomPairs, ExpandsEveryWholePair)
{
    const std::size_t size = GetParam();
    const Bytes packed = RandomPairs(size);
    WriteBytes(Path("packed"), packed);
    int code = 0;
    try {
        UnpackFile(Path("packed"), Path("plain"));
    } catch (const EInOutError& error) {
        code = error.Code();
    }
    EXPECT_EQ(code, size % 2 == 0 ? 0 : EInOutError::kReadBeyondEnd);
    if (size % 2 == 0) {
        EXPECT_TRUE(SameBytes(reference::Expand(packed), ReadBytes(Path("plain"))));
    } else {
        EXPECT_FALSE(Exists(Path("plain")));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, UnpackRandomPairs, ::testing::ValuesIn(kSizes),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return std::to_string(info.param); });

} // namespace
