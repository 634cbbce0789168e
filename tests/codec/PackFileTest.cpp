// Packing files: the pairs written, both sizes given back, and round trips through files.

#include "Codec.h"
#include "CodecCases.h"
#include "Files.h"
#include "ReferenceModel.h"
#include "SameBytes.h"
#include "ScratchDirTest.h"

#include <random>

namespace {

class PackedForm : public ScratchDirTest, public ::testing::WithParamInterface<PackRow> {};

TEST_P(PackedForm, WritesExactPairsAndReportsBothSizes)
{
    const PackRow& row = GetParam();
    WriteBytes(Path("plain"), row.plain);
    WriteBytes(Path("packed"), Hex("EE EE EE EE EE EE EE EE EE EE EE EE EE EE EE EE EE EE EE EE"));

    const PackSizes sizes = PackFile(Path("plain"), Path("packed"));

    EXPECT_TRUE(SameBytes(row.packed, ReadBytes(Path("packed"))));
    EXPECT_EQ(sizes.packed, static_cast<std::int64_t>(row.packed.size()));
    EXPECT_EQ(sizes.plain, static_cast<std::int64_t>(row.plain.size()));
    EXPECT_TRUE(SameBytes(row.plain, ReadBytes(Path("plain")))) << "the source was changed";
}

INSTANTIATE_TEST_SUITE_P(ShortInputs, PackedForm, ::testing::ValuesIn(kShortInputs), RowName<PackRow>);
INSTANTIATE_TEST_SUITE_P(RunsAroundCountLimit, PackedForm, ::testing::ValuesIn(kRunsAroundCountLimit),
                         RowName<PackRow>);

class RoundTrip : public ScratchDirTest, public ::testing::WithParamInterface<std::tuple<Shape, std::size_t>> {};

// The file layer around the core, at the loops this processor runs best; the in-memory tests
// check every level of loops on the same shapes.
TEST_P(RoundTrip, PacksToReferencePairsAndUnpacksToSource)
{
    const auto& [shape, size] = GetParam();
    std::mt19937 random(static_cast<unsigned>(size));
    const Bytes plain = shape.make(size, random);
    ASSERT_EQ(plain.size(), size);
    WriteBytes(Path("plain"), plain);

    const PackSizes sizes = PackFile(Path("plain"), Path("packed"));
    const Bytes packed = ReadBytes(Path("packed"));
    ASSERT_TRUE(SameBytes(reference::Pack(plain), packed)) << "packed form";
    EXPECT_EQ(sizes.packed, static_cast<std::int64_t>(packed.size()));
    EXPECT_EQ(sizes.plain, static_cast<std::int64_t>(size));

    UnpackFile(Path("packed"), Path("unpacked"));
    EXPECT_TRUE(SameBytes(plain, ReadBytes(Path("unpacked")))) << "unpacked file";
}

INSTANTIATE_TEST_SUITE_P(ShapesAndSizes, RoundTrip,
                         ::testing::Combine(::testing::ValuesIn(kShapes), ::testing::ValuesIn(kSizes)),
                         [](const ::testing::TestParamInfo<RoundTrip::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(std::get<1>(info.param));
                         });

using DeviceTarget = ScratchDirTest;

// A device has no size of its own; the packed size is then what was written to it.
TEST_F(DeviceTarget, PackedSizeIsWhatWasWritten)
{
    WriteBytes(Path("plain"), Concat({Repeated(300, 'a'), Hex("62")}));
    const PackSizes sizes = PackFile(Path("plain"), "/dev/null");
    EXPECT_EQ(sizes.packed, 6);
    EXPECT_EQ(sizes.plain, 301);
}

// A generated file says it is empty (procfs) or has a made-up size; what was read is the truth.
TEST_F(DeviceTarget, GeneratedSourceSizesAreCounted)
{
    const Bytes plain = ReadBytes("/proc/version");
    ASSERT_FALSE(plain.empty());
    const PackSizes sizes = PackFile("/proc/version", Path("packed"));
    EXPECT_EQ(sizes.plain, static_cast<std::int64_t>(plain.size()));
    EXPECT_EQ(sizes.packed, static_cast<std::int64_t>(ReadBytes(Path("packed")).size()));
    UnpackFile(Path("packed"), Path("unpacked"));
    EXPECT_TRUE(SameBytes(plain, ReadBytes(Path("unpacked"))));
}

} // namespace
