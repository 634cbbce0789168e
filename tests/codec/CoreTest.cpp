// The in-memory core, at every level of inner loops that this processor runs: the cases of the
// file tests through buffers, every block size from 1 to past the loops' 64-byte step, too small
// destinations, and sources and sinks that fail.

#include "CodecCases.h"
#include "CodecCore.h"
#include "MemoryStreams.h"
#include "ReferenceModel.h"
#include "SameBytes.h"

#include <cerrno>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>

namespace {

std::string LevelTrace(KernelLevel level)
{
    return std::string(KernelLevelName(level)) + " loops";
}

// A destination of exactly capacity bytes between two guard areas, far wider than anything the
// inner loops store past their end, so that a write outside the destination shows.
class GuardedBuffer {
public:
    explicit GuardedBuffer(std::size_t capacity)
        : bytes_(capacity + 2 * kGuard, kCanary)
        , capacity_(capacity)
    {}

    // Points just past the front guard. With capacity 0 it is still a valid address, the first
    // byte of the rear guard, which the operation must leave alone.
    std::uint8_t* Data() { return bytes_.data() + kGuard; }
    Bytes Content(std::size_t size) const
    {
        return Bytes(bytes_.begin() + kGuard, bytes_.begin() + static_cast<std::ptrdiff_t>(kGuard + size));
    }
    bool GuardsIntact() const
    {
        const auto untouched = [](auto first, auto last) {
            return std::all_of(first, last, [](std::uint8_t b) { return b == kCanary; });
        };
        return untouched(bytes_.begin(), bytes_.begin() + kGuard) && untouched(bytes_.end() - kGuard, bytes_.end());
    }
    // Looks at the bytes from size up to capacity: with capacity 8 and size 6 these are bytes 6
    // and 7. When size equals capacity the range is empty and the answer is true; size must not be
    // larger, or the range would run backwards.
    bool RestUntouched(std::size_t size) const
    {
        return std::all_of(bytes_.begin() + static_cast<std::ptrdiff_t>(kGuard + size),
                           bytes_.begin() + static_cast<std::ptrdiff_t>(kGuard + capacity_),
                           [](std::uint8_t b) { return b == kCanary; });
    }

private:
    static constexpr std::ptrdiff_t kGuard = 32 * 1024;
    static constexpr std::uint8_t kCanary = 0xEE;

    // Declared first and therefore initialised first, which is why the constructor sizes it from
    // its parameter and not from capacity_.
    Bytes bytes_;
    std::size_t capacity_;
};

using BufferOperation = BufferResult (*)(const std::uint8_t*, std::size_t, std::uint8_t*, std::size_t, KernelLevel);

// Packs or unpacks into a destination of exactly capacity bytes and checks that nothing outside
// what it says it wrote changed.
BufferResult RunInto(BufferOperation operation, const Bytes& input, std::size_t capacity, KernelLevel level,
                     Bytes& content)
{
    GuardedBuffer dst(capacity);
    const BufferResult result = operation(input.data(), input.size(), dst.Data(), capacity, level);
    // These are EXPECT checks because the fatal ASSERT forms cannot be used in a function that
    // returns a value. After a failed check the content is still copied, and the caller's own
    // comparisons run too.
    EXPECT_TRUE(dst.GuardsIntact()) << "written outside the destination";
    EXPECT_TRUE(dst.RestUntouched(result.size)) << "written past the size given back";
    content = dst.Content(result.size);
    return result;
}

class PackBufferRows : public ::testing::TestWithParam<PackRow> {};

TEST_P(PackBufferRows, GivesThePairsIntoAnExactDestination)
{
    const PackRow& row = GetParam();
    for (const KernelLevel level : SupportedKernelLevels()) {
        SCOPED_TRACE(LevelTrace(level));
        Bytes packed;
        const BufferResult result = RunInto(PackBuffer, row.plain, row.packed.size(), level, packed);
        EXPECT_EQ(result.status, BufferStatus::Done);
        EXPECT_TRUE(SameBytes(row.packed, packed));
    }
}

INSTANTIATE_TEST_SUITE_P(ShortInputs, PackBufferRows, ::testing::ValuesIn(kShortInputs), RowName<PackRow>);
INSTANTIATE_TEST_SUITE_P(RunsAroundCountLimit, PackBufferRows, ::testing::ValuesIn(kRunsAroundCountLimit),
                         RowName<PackRow>);

class UnpackBufferRows : public ::testing::TestWithParam<UnpackRow> {};

TEST_P(UnpackBufferRows, ExpandsWholePairsAndNamesWhatIsMissing)
{
    const UnpackRow& row = GetParam();
    // Rows carry one error code, 100, for two causes that the buffer core reports apart. With that
    // code, a row without packed bytes expects EmptyInput and any other expects OddLength, such as
    // a lone count after whole pairs.
    const BufferStatus expected = row.errorCode == 0   ? BufferStatus::Done
                                  : row.packed.empty() ? BufferStatus::EmptyInput
                                                       : BufferStatus::OddLength;
    for (const KernelLevel level : SupportedKernelLevels()) {
        SCOPED_TRACE(LevelTrace(level));
        Bytes plain;
        // row.plain holds what the whole pairs expand to even when the row fails. Its size is
        // therefore enough room, and an odd length must not be reported as DestinationTooSmall.
        const BufferResult result = RunInto(UnpackBuffer, row.packed, row.plain.size(), level, plain);
        EXPECT_EQ(result.status, expected);
        EXPECT_TRUE(SameBytes(row.plain, plain));
    }
}

INSTANTIATE_TEST_SUITE_P(Given, UnpackBufferRows, ::testing::ValuesIn(kGivenPacked), RowName<UnpackRow>);

TEST(PackBuffer, EmptyInputGivesNothing)
{
    std::uint8_t dst[4] = {};
    const BufferResult result = PackBuffer(dst, 0, dst, sizeof dst);
    EXPECT_EQ(result.status, BufferStatus::EmptyInput);
    EXPECT_EQ(result.size, 0u);
}

class RoundTripInMemory : public ::testing::TestWithParam<std::tuple<Shape, std::size_t>> {};

TEST_P(RoundTripInMemory, PacksToReferencePairsWithinTheBoundAndUnpacksToSource)
{
    const auto& [shape, size] = GetParam();
    std::mt19937 random(static_cast<unsigned>(size));
    const Bytes plain = shape.make(size, random);
    const Bytes expected = reference::Pack(plain);
    for (const KernelLevel level : SupportedKernelLevels()) {
        SCOPED_TRACE(LevelTrace(level));
        Bytes packed;
        // ASSERT here and on the packed form, since these bytes are the input of the unpacking
        // below. PackBound gives two bytes for each plain byte, the worst case in which no two
        // neighbours are equal.
        ASSERT_EQ(RunInto(PackBuffer, plain, PackBound(size), level, packed).status, BufferStatus::Done);
        ASSERT_TRUE(SameBytes(expected, packed)) << "packed form";
        Bytes again;
        EXPECT_EQ(RunInto(UnpackBuffer, packed, size, level, again).status, BufferStatus::Done);
        EXPECT_TRUE(SameBytes(plain, again)) << "unpacked";
    }
}

INSTANTIATE_TEST_SUITE_P(ShapesAndSizes, RoundTripInMemory,
                         ::testing::Combine(::testing::ValuesIn(kShapes), ::testing::ValuesIn(kSizes)),
                         [](const ::testing::TestParamInfo<RoundTripInMemory::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(std::get<1>(info.param));
                         });

// Runs that end, cross 255 and carry on at every offset of a block: singles, pairs, runs of 64 and
// of 255 to 300, random bytes.
Bytes MixedPlain()
{
    std::mt19937 random(11);
    Bytes plain;
    for (const unsigned length : {1u, 1u, 2u, 64u, 255u, 1u, 256u, 300u, 3u, 510u, 1u}) {
        // The value comes from the size before the run is added: sizes 0, 1, 2 and 4 give 1, 2, 3
        // and 5. No length in the list is a multiple of 251, so neighbouring runs differ and
        // cannot merge into a longer one.
        plain.insert(plain.end(), length, static_cast<std::uint8_t>(plain.size() % 251 + 1));
    }
    // The last run above has the value 139, so it does not join these values of 0 to 2. The result
    // is 1394 + 200 = 1594 bytes.
    for (int i = 0; i < 200; ++i) {
        plain.push_back(static_cast<std::uint8_t>(random() % 3));
    }
    return plain;
}

// Every read and write block size from 1 past the packing step, each paired with another.
constexpr std::size_t kLargestBlock = 2 * 64 + 3;

// A file is written at offsets that are multiples of the write block: every write but the last
// is a whole number of blocks.
::testing::AssertionResult WrittenInWholeBlocks(const MemorySink& sink, std::size_t block)
{
    const std::vector<std::size_t>& pieces = sink.Pieces();
    // Written as i + 1 < size so that a sink with no writes gives an empty loop; size - 1 would
    // wrap round. With block 8, writes of 16, 8 and 5 pass, while 16, 5 and 8 fail at write 1.
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
        if (pieces[i] == 0 || pieces[i] % block != 0) {
            return ::testing::AssertionFailure()
                   << "write " << i << " of " << pieces.size() << " gave " << pieces[i] << " bytes";
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(Streams, EveryBlockSizeGivesTheSameBytes)
{
    const Bytes plain = MixedPlain();
    const Bytes packed = reference::Pack(plain);
    for (const KernelLevel level : SupportedKernelLevels()) {
        SCOPED_TRACE(LevelTrace(level));
        for (std::size_t block = 1; block <= kLargestBlock; ++block) {
            // The second pairing runs against the first: a read block of 1 goes with a write block
            // of 131, and 131 with 1. At 66 both pairings are the same, as 132 - 66 is 66.
            for (const StreamOptions& options :
                 {StreamOptions{.readBlock = block, .writeBlock = block, .level = level},
                  StreamOptions{.readBlock = block, .writeBlock = kLargestBlock + 1 - block, .level = level}}) {
                SCOPED_TRACE("read block " + std::to_string(options.readBlock) + ", write block " +
                             std::to_string(options.writeBlock));
                MemorySource plainSource(plain);
                MemorySink packedSink;
                const StreamSizes packing = PackStream(plainSource, packedSink, options);
                ASSERT_TRUE(SameBytes(packed, packedSink.Written()));
                EXPECT_TRUE(WrittenInWholeBlocks(packedSink, options.writeBlock));
                EXPECT_EQ(packing.read, static_cast<std::int64_t>(plain.size()));
                EXPECT_EQ(packing.written, static_cast<std::int64_t>(packed.size()));

                MemorySource packedSource(packed);
                MemorySink plainSink;
                const StreamSizes unpacking = UnpackStream(packedSource, plainSink, options);
                ASSERT_TRUE(SameBytes(plain, plainSink.Written()));
                EXPECT_TRUE(WrittenInWholeBlocks(plainSink, options.writeBlock));
                EXPECT_EQ(unpacking.read, static_cast<std::int64_t>(packed.size()));
                EXPECT_EQ(unpacking.written, static_cast<std::int64_t>(plain.size()));
            }
        }
    }
}

TEST(Streams, OddLengthAtEveryBlockSizeExpandsWholePairsThenFails)
{
    // 263 bytes: 131 whole pairs, then a count without its value. Even the largest block of 131
    // holds less than half of them, and an odd block size also splits pairs between reads.
    Bytes packed = RandomPairs(2 * kLargestBlock + 1);
    const Bytes expected = reference::Expand(packed);
    for (const KernelLevel level : SupportedKernelLevels()) {
        SCOPED_TRACE(LevelTrace(level));
        for (std::size_t block = 1; block <= kLargestBlock; ++block) {
            SCOPED_TRACE("block " + std::to_string(block));
            MemorySource source(packed);
            MemorySink sink;
            try {
                UnpackStream(source, sink, {.readBlock = block, .writeBlock = block, .level = level});
                // Not FAIL, which would leave the test: the bytes in the sink are compared in
                // either case, and the remaining block sizes still run.
                ADD_FAILURE() << "no error for a count without its value";
            } catch (const EInOutError& error) {
                EXPECT_EQ(error.Code(), EInOutError::kReadBeyondEnd);
            }
            // Compared after the error, so the whole pairs must have reached the sink before it
            // was raised, the last incomplete write block included.
            EXPECT_TRUE(SameBytes(expected, sink.Written()));
        }
    }
}

struct TooSmallRow {
    const char* name;
    bool pack;
    Bytes input;
};

void PrintTo(const TooSmallRow& row, std::ostream* out)
{
    *out << row.name;
}

// 600 equal bytes need three pairs, as a count goes up to 255: 255, 255 and 90. With the single 62
// after them the result is 8 bytes, tried at capacities 0 to 7.
const TooSmallRow kTooSmall[] = {
    {"PackSingles", true, Hex("01 02 03 04 05")},
    {"PackRunsAcrossTheLimit", true, Concat({Repeated(600, 'a'), Hex("62")})},
    {"UnpackFullCount", false, Hex("FF 41 01 42")},
    {"UnpackSingles", false, Hex("01 41 01 42 01 43 01 44")},
    // Short of room and of a last value: the room is what the caller must know about first.
    {"UnpackOddLength", false, Hex("03 41 02 42 05")},
};

class DestinationTooSmall : public ::testing::TestWithParam<TooSmallRow> {};

// Every capacity short of the result: as much as fits, and nothing outside the destination.
TEST_P(DestinationTooSmall, FillsWhatFitsAndSaysSo)
{
    const TooSmallRow& row = GetParam();
    const Bytes whole = row.pack ? reference::Pack(row.input) : reference::Expand(row.input);
    for (const KernelLevel level : SupportedKernelLevels()) {
        SCOPED_TRACE(LevelTrace(level));
        // At odd capacities packing must stop inside a pair: PackSingles at 3 gives 01 01 01, one
        // pair and the next count. The full size is left out, as it would succeed.
        for (std::size_t capacity = 0; capacity < whole.size(); ++capacity) {
            SCOPED_TRACE("capacity " + std::to_string(capacity));
            Bytes content;
            const BufferResult result =
                RunInto(row.pack ? PackBuffer : UnpackBuffer, row.input, capacity, level, content);
            EXPECT_EQ(result.status, BufferStatus::DestinationTooSmall);
            EXPECT_TRUE(
                SameBytes(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(capacity)), content));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Buffers, DestinationTooSmall, ::testing::ValuesIn(kTooSmall), RowName<TooSmallRow>);

TEST(PackBound, IsTwiceThePlainSizeOrZeroBeyondWhatFits)
{
    EXPECT_EQ(PackBound(0), 0u);
    EXPECT_EQ(PackBound(1), 2u);
    EXPECT_EQ(PackBound(1000), 2000u);
    // SIZE_MAX is odd, so halving drops 1 and doubling gives SIZE_MAX - 1. One byte more would
    // double to a value size_t cannot hold; the 0 given then is the same as for an empty input, so
    // callers must look at the size they passed.
    EXPECT_EQ(PackBound(SIZE_MAX / 2), SIZE_MAX - 1);
    EXPECT_EQ(PackBound(SIZE_MAX / 2 + 1), 0u);
}

// A source that fails part-way: the pairs of every run that ended before the last byte read are
// given to the sink, then the source's error is raised.
TEST(Streams, FailingSourceGivesThePairsMadeSoFar)
{
    const Bytes plain = MixedPlain();
    constexpr std::size_t kBlock = 100;
    for (int failingRead = 0; failingRead * kBlock < plain.size(); ++failingRead) {
        SCOPED_TRACE("read " + std::to_string(failingRead) + " fails");
        const std::size_t read = failingRead * kBlock;
        // The run still open after the bytes read has given its full pairs of 255 only.
        std::size_t openRunStart = read;
        while (openRunStart > 0 && plain[openRunStart - 1] == plain[read - 1]) {
            --openRunStart;
        }
        Bytes expected = reference::Pack(std::span(plain).first(openRunStart));
        for (std::size_t full = 0; full < (read - openRunStart) / 255; ++full) {
            expected.insert(expected.end(), {0xFF, plain[read - 1]});
        }
        MemorySource source(plain);
        source.FailAtRead(failingRead, EInOutError::HostError(5));
        MemorySink sink;
        try {
            PackStream(source, sink, {.readBlock = kBlock, .writeBlock = 1});
            ADD_FAILURE() << "the source's error was not raised";
        } catch (const EInOutError& error) {
            EXPECT_EQ(error.Code(), 5);
        }
        EXPECT_TRUE(SameBytes(expected, sink.Written()));
    }
}

TEST(Streams, FailingSinkRaisesItsError)
{
    const Bytes plain = MixedPlain();
    MemorySource source(plain);
    MemorySink sink;
    sink.FailFromWrite(2, EInOutError::DiskFull());
    try {
        PackStream(source, sink, {.readBlock = 16, .writeBlock = 8});
        ADD_FAILURE() << "the sink's error was not raised";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.Code(), EInOutError::kDiskFull);
    }
    // How much got through depends on the blocks, so only the content is checked: it must be the
    // start of the reference result.
    const Bytes expected = reference::Pack(plain);
    EXPECT_TRUE(SameBytes(
        Bytes(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(sink.Written().size())), sink.Written()))
        << "what reached the sink before the failure";
}

// One byte for ever, as a device of zeros gives it. Far past what one write block of pairs needs it
// raises instead, so that a packer that holds its pairs back fails rather than reading for ever.
class EndlessSource final : public ByteSource {
public:
    explicit EndlessSource(std::uint8_t value)
        : value_(value)
    {}

    std::size_t Read(std::uint8_t* data, std::size_t size) override
    {
        if (given_ > kBound) {
            throw std::logic_error("64 MiB read and the sink still waits for its first block");
        }
        std::memset(data, value_, size);
        given_ += size;
        return size;
    }

private:
    static constexpr std::size_t kBound = 64 * 1024 * 1024;
    std::uint8_t value_;
    std::size_t given_ = 0;
};

struct EndlessRow {
    const char* name;
    std::size_t readBlock;
    std::uint8_t value;
};

void PrintTo(const EndlessRow& row, std::ostream* out)
{
    *out << row.name;
}

// Read blocks shorter than a full count, exactly one, one more, and the default.
const EndlessRow kEndless[] = {
    {"ByteByByte", 1, 0x00},
    {"FullCountPerRead", 255, 0x41},
    {"OneMoreThanAFullCount", 256, 0xFF},
    {"DefaultBlocks", StreamOptions{}.readBlock, 0x00},
};

class EndlessStreams : public ::testing::TestWithParam<EndlessRow> {};

// The pairs of 255 reach the sink while the run goes on, and the sink's failure (a reader gone)
// ends the work.
TEST_P(EndlessStreams, PackGivesFullPairsUntilTheSinkFails)
{
    const EndlessRow& row = GetParam();
    constexpr std::size_t kWriteBlock = 4096;
    for (const KernelLevel level : SupportedKernelLevels()) {
        SCOPED_TRACE(LevelTrace(level));
        EndlessSource source(row.value);
        MemorySink sink;
        sink.FailFromWrite(1, EInOutError::HostError(EPIPE));
        try {
            PackStream(source, sink, {.readBlock = row.readBlock, .writeBlock = kWriteBlock, .level = level});
            ADD_FAILURE() << "an endless source ended";
        } catch (const EInOutError& error) {
            EXPECT_EQ(error.Code(), EPIPE);
        }
        Bytes fullPairs;
        for (std::size_t i = 0; i < kWriteBlock / 2; ++i) {
            fullPairs.insert(fullPairs.end(), {0xFF, row.value});
        }
        EXPECT_TRUE(SameBytes(fullPairs, sink.Written()));
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, EndlessStreams, ::testing::ValuesIn(kEndless), RowName<EndlessRow>);

// A tool whose every file must round-trip asks for an empty source to give an empty result.
TEST(Streams, EmptySourceGivesNothingWhenAskedTo)
{
    for (const auto stream : {PackStream, UnpackStream}) {
        MemorySource source(Bytes{});
        MemorySink sink;
        const StreamSizes sizes = stream(source, sink, {.emptySourceIsEmpty = true});
        EXPECT_EQ(sizes.read, 0);
        EXPECT_EQ(sizes.written, 0);
        EXPECT_TRUE(sink.Pieces().empty());
        MemorySource again(Bytes{});
        try {
            stream(again, sink, {});
            ADD_FAILURE() << "an empty source passed by default";
        } catch (const EInOutError& error) {
            EXPECT_EQ(error.Code(), EInOutError::kReadBeyondEnd);
        }
    }
}

// A block of no bytes, or one whose buffer size (with the byte kept or the loops' room beyond it)
// would wrap to a tiny allocation, is refused before anything is allocated or read.
TEST(Streams, RefuseBlocksOfNoBytesOrBeyondMemory)
{
    const Bytes plain = Hex("41 41");
    MemorySource source(plain);
    MemorySink sink;
    EXPECT_THROW(PackStream(source, sink, {.readBlock = 0, .writeBlock = 1}), std::invalid_argument);
    EXPECT_THROW(UnpackStream(source, sink, {.readBlock = 1, .writeBlock = 0}), std::invalid_argument);
    // One byte added to SIZE_MAX wraps to 0. The block size not named keeps its default, so only
    // the named one can cause the refusal.
    EXPECT_THROW(PackStream(source, sink, {.readBlock = SIZE_MAX}), std::invalid_argument);
    EXPECT_THROW(UnpackStream(source, sink, {.writeBlock = SIZE_MAX - 1}), std::invalid_argument);
    EXPECT_TRUE(sink.Written().empty());
}

TEST(KernelLevels, NamesGoBothWaysAndTheBestIsSupported)
{
    for (const KernelLevel level :
         {KernelLevel::Baseline, KernelLevel::Avx2, KernelLevel::Avx512Bw, KernelLevel::Avx512Vbmi2}) {
        // An optional equals a plain level only when it holds that value, so a name that is not
        // found fails here too.
        EXPECT_EQ(KernelLevelNamed(KernelLevelName(level)), level);
    }
    EXPECT_EQ(KernelLevelNamed("avx512"), std::nullopt);
    EXPECT_EQ(KernelLevelNamed(""), std::nullopt);
    const std::vector<KernelLevel> supported = SupportedKernelLevels();
    // ASSERT, because front and back of an empty vector are undefined. The list must run from
    // Baseline up to the best level.
    ASSERT_FALSE(supported.empty());
    EXPECT_EQ(supported.front(), KernelLevel::Baseline);
    EXPECT_EQ(supported.back(), BestKernelLevel());
}

} // namespace
