// The overlapped run of a stream (reading ahead and writing behind on threads of their own) against
// the same stream run in turn: with a read failing at every place, a write failing at every
// place, and both, the sink must hold the same bytes and the same failure must be raised. Built
// under ThreadSanitizer, these runs also show any race in the hand-off.

#include "CodecCore.h"
#include "MemoryStreams.h"
#include "Overlapped.h"
#include "ReferenceModel.h"
#include "SameBytes.h"

#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Outcome {
    Bytes written;
    std::optional<int> code; // the failure raised, if any
    std::string message;
};

struct Faults {
    int readFails = -1; // index of the read that fails, -1 for none
    int writesFailFrom = -1; // index of the first write that fails, -1 for none
};

// Small blocks, so that an input of some KiB takes many reads and writes.
StreamOptions SmallBlocks()
{
    StreamOptions options;
    options.readBlock = 1000;
    options.writeBlock = 700;
    return options;
}

Outcome RunStream(Stream stream, const Bytes& input, Faults faults, bool overlapped, bool writeBehind = true)
{
    MemorySource source(input);
    MemorySink sink;
    if (faults.readFails >= 0) {
        source.FailAtRead(faults.readFails, EInOutError(EInOutError::kReadBeyondEnd + 7, "read failed"));
    }
    if (faults.writesFailFrom >= 0) {
        sink.FailFromWrite(faults.writesFailFrom, EInOutError::DiskFull());
    }
    Outcome outcome;
    try {
        if (overlapped) {
            RunOverlapped(stream, source, sink, writeBehind, SmallBlocks());
        } else {
            stream(source, sink, SmallBlocks());
        }
    } catch (const EInOutError& error) {
        outcome.code = error.Code();
        outcome.message = error.what();
    }
    outcome.written = sink.Written();
    return outcome;
}

void ExpectSame(const Outcome& inTurn, const Outcome& overlapped)
{
    EXPECT_EQ(inTurn.code, overlapped.code);
    EXPECT_EQ(inTurn.message, overlapped.message);
    EXPECT_TRUE(SameBytes(inTurn.written, overlapped.written));
}

// Runs of 1 to 6 bytes with a long one now and then: about 8 KiB of plain bytes, 5 KiB packed.
Bytes Plain()
{
    std::mt19937 random(3);
    Bytes plain;
    while (plain.size() < 8000) {
        const std::size_t length = random() % 50 == 0 ? 300 + random() % 300 : 1 + random() % 6;
        plain.insert(plain.end(), length, static_cast<std::uint8_t>(random()));
    }
    return plain;
}

// Plain() over and over: 4 MiB, many writes of the default block size.
Bytes LargePlain()
{
    const Bytes plain = Plain();
    Bytes large;
    while (large.size() < (4u << 20)) {
        large.insert(large.end(), plain.begin(), plain.end());
    }
    return large;
}

struct Direction {
    const char* name;
    Stream stream;
    Bytes input;
    Bytes largeInput;
};

// Notes which thread gave it each write.
class ThreadNotingSink final : public ByteSink {
public:
    void Write(const std::uint8_t* data, std::size_t size) override
    {
        writers.push_back(std::this_thread::get_id());
        written.insert(written.end(), data, data + size);
    }

    Bytes written;
    std::vector<std::thread::id> writers;
};

void PrintTo(const Direction& direction, std::ostream* out)
{
    *out << direction.name;
}

class Overlap : public ::testing::TestWithParam<Direction> {};

TEST_P(Overlap, SucceedsWithTheSameBytes)
{
    const Direction& d = GetParam();
    const Outcome inTurn = RunStream(d.stream, d.input, {}, false);
    ASSERT_FALSE(inTurn.code);
    ExpectSame(inTurn, RunStream(d.stream, d.input, {}, true));
    ExpectSame(inTurn, RunStream(d.stream, d.input, {}, true, false));
}

TEST_P(Overlap, ReadFailingAtEveryPlaceLeavesTheSameBytes)
{
    const Direction& d = GetParam();
    const int reads = static_cast<int>(d.input.size() / SmallBlocks().readBlock) + 2;
    for (int read = 0; read < reads; ++read) {
        SCOPED_TRACE("read " + std::to_string(read));
        const Outcome inTurn = RunStream(d.stream, d.input, {read, -1}, false);
        ASSERT_EQ(inTurn.code, EInOutError::kReadBeyondEnd + 7);
        ExpectSame(inTurn, RunStream(d.stream, d.input, {read, -1}, true));
        ExpectSame(inTurn, RunStream(d.stream, d.input, {read, -1}, true, false));
    }
}

TEST_P(Overlap, WriteFailingAtEveryPlaceLeavesTheSameBytes)
{
    const Direction& d = GetParam();
    for (int write = 0;; ++write) {
        SCOPED_TRACE("write " + std::to_string(write));
        const Outcome inTurn = RunStream(d.stream, d.input, {-1, write}, false);
        ExpectSame(inTurn, RunStream(d.stream, d.input, {-1, write}, true));
        if (!inTurn.code) {
            break; // past the last write
        }
    }
}

// Whichever comes first in turn is raised, and the bytes before it are all written.
TEST_P(Overlap, ReadAndWriteFailingRaiseWhatComesFirstInTurn)
{
    const Direction& d = GetParam();
    for (int read = 0; read < 10; ++read) {
        for (int write = 0; write < 10; ++write) {
            SCOPED_TRACE("read " + std::to_string(read) + ", write " + std::to_string(write));
            const Outcome inTurn = RunStream(d.stream, d.input, {read, write}, false);
            ExpectSame(inTurn, RunStream(d.stream, d.input, {read, write}, true));
        }
    }
}

// The block writer hands over pieces somewhat larger than its block; each must still fit a block
// of the ring, or it is written on the calling thread after waiting for all queued before it.
TEST_P(Overlap, WritesBehindWithTheDefaultBlockSizes)
{
    const Direction& d = GetParam();
    MemorySource inTurnSource(d.largeInput);
    MemorySink inTurn;
    d.stream(inTurnSource, inTurn, StreamOptions{});

    MemorySource source(d.largeInput);
    ThreadNotingSink sink;
    RunOverlapped(d.stream, source, sink, true, StreamOptions{});
    EXPECT_TRUE(SameBytes(inTurn.Written(), sink.written));
    ASSERT_GE(sink.writers.size(), 3u); // two full blocks at least, then the rest
    for (std::size_t write = 0; write < sink.writers.size(); ++write) {
        EXPECT_NE(sink.writers[write], std::this_thread::get_id()) << "write " << write << " was not behind";
    }
}

const Direction kDirections[] = {
    {"Pack", PackStream, Plain(), LargePlain()},
    {"Unpack", UnpackStream, reference::Pack(Plain()), reference::Pack(LargePlain())},
};

INSTANTIATE_TEST_SUITE_P(Streams, Overlap, ::testing::ValuesIn(kDirections), RowName<Direction>);

} // namespace
