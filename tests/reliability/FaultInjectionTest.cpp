// Packing and unpacking while the host's file calls fail part-way, through libfiu, into a new
// target and over an existing one. For every fault: the right code and message, the target's name
// holding what it held before (nothing for a new one), no other file left in the folder, no
// descriptor left open, and the file that was read unchanged. The same faults with a stop
// requested just before each: the operation ends as stopped and leaves the same.

#include "Codec.h"
#include "Files.h"
#include "InjectedFaults.h"
#include "ReferenceModel.h"
#include "SameBytes.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

enum class Operation {
    Pack,
    Unpack
};

// What the source holds.
enum class Input {
    Whole, // the plain or packed file, many blocks long
    Empty,
    OddLength, // the packed file less its last byte (unpacking)
};

struct FaultCase {
    const char* name;
    Operation operation;
    std::vector<PlannedFault> faults;
    int code; // 0: the operation succeeds and the target holds the whole output
    const char* message;
    Input input = Input::Whole;
    bool existingTarget = false;
};

const std::string kOldTargetText = "the old target, which must survive a failed open";
const Bytes kOldTarget(kOldTargetText.begin(), kOldTargetText.end());

// The plain file: runs of 1 to 4 bytes with now and then one of 200 to 700, so pairs of every
// count occur and both files span many of the codec's reads and writes.
const Bytes& PlainBytes()
{
    static const Bytes bytes = [] {
        std::mt19937 prng(5);
        Bytes plain;
        plain.reserve(33 << 20);
        while (plain.size() < (32u << 20)) {
            const std::size_t length = prng() % 64 == 0 ? 200 + prng() % 500 : 1 + prng() % 4;
            plain.insert(plain.end(), length, static_cast<std::uint8_t>(prng()));
        }
        return plain;
    }();
    return bytes;
}

const Bytes& PackedBytes()
{
    static const Bytes bytes = reference::Pack(PlainBytes());
    return bytes;
}

const FileCall Open = FileCall::Open, Rename = FileCall::Rename, Read = FileCall::Read, Write = FileCall::Write,
               ShortWrite = FileCall::ShortWrite, Close = FileCall::Close;

// Pack and unpack meet the same faults, each into a new target and over an existing one.
std::vector<FaultCase> Cases()
{
    std::vector<FaultCase> cases;
    for (Operation op : {Operation::Pack, Operation::Unpack}) {
        for (const bool existing : {false, true}) {
            auto row = [&](const char* name, std::vector<PlannedFault> faults, int code, const char* message,
                           Input input = Input::Whole) {
                cases.push_back(FaultCase{name, op, std::move(faults), code, message, input, existing});
            };
            row("no descriptor left for the file read", {{Open, 0, EMFILE, false}}, 4, "Too many open files");
            row("no descriptor left for the target", {{Open, 1, EMFILE, false}}, 4, "Too many open files");
            row("read error at the first read", {{Read, 0, EIO, false}}, EIO, "I/O error 5");
            row("read error after three reads", {{Read, 3, EIO, false}}, EIO, "I/O error 5");
            row("no space at the first write", {{Write, 0, ENOSPC, true}}, 101, "Disk full");
            row("no space after two writes", {{Write, 2, ENOSPC, true}}, 101, "Disk full");
            row("quota exceeded after two writes", {{Write, 2, EDQUOT, true}}, 101, "Disk full");
            row("file too large after two writes", {{Write, 2, EFBIG, true}}, 101, "Disk full");
            row("write error after two writes", {{Write, 2, EIO, false}}, EIO, "I/O error 5");
            // A disk that fills up mid-write stores part of the block, then refuses the rest.
            row("short write, then no space", {{ShortWrite, 2, 0, false}, {Write, 3, ENOSPC, true}}, 101, "Disk full");
            // A short write alone is not a failure: the rest of the block is written by the next call.
            row("short write, then room again", {{ShortWrite, 2, 0, false}}, 0, "");
            // A signal that interrupts a call is no failure of the file: the call is made again.
            row("read interrupted by a signal", {{Read, 1, EINTR, false}}, 0, "");
            row("write interrupted by a signal", {{Write, 1, EINTR, false}}, 0, "");
            row("closing the target fails", {{Close, 0, EIO, false}}, EIO, "I/O error 5");
            row("the finished file cannot take the name", {{Rename, 0, EIO, false}}, EIO, "I/O error 5");
        }
    }
    return cases;
}

// Inputs that fail without any fault of the host, into a new target and over an existing one.
std::vector<FaultCase> InputCases()
{
    std::vector<FaultCase> cases;
    for (const bool existing : {false, true}) {
        for (Operation op : {Operation::Pack, Operation::Unpack}) {
            cases.push_back({"an empty source", op, {}, 100, "Read beyond end of file", Input::Empty, existing});
        }
        cases.push_back({"a packed file of odd length",
                         Operation::Unpack,
                         {},
                         100,
                         "Read beyond end of file",
                         Input::OddLength,
                         existing});
    }
    return cases;
}

// Names the row in failure messages instead of dumping its bytes.
void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string TestName(const testing::TestParamInfo<FaultCase>& info)
{
    std::string name = info.param.operation == Operation::Pack ? "Pack_" : "Unpack_";
    name += info.param.existingTarget ? "over_a_file_" : "new_target_";
    for (const char* c = info.param.name; *c != '\0'; ++c) {
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return name;
}

// A stop that a planned failure requests just before it fails the call.
class StopBeforeFailure final : public WorkObserver {
public:
    void Progress(std::int64_t, std::int64_t) override {}
    bool StopRequested() override { return requested.load(); }

    std::atomic<bool> requested{false};
};

// Runs the case, checks everything it must leave, with a stop requested just before the failure
// when stopFirst is set.
void RunAndCheck(const FaultCase& c, bool stopFirst)
{
    StopBeforeFailure stop;
    StreamOptions options;
    if (stopFirst) {
        options.observer = &stop;
    }
    // libfiu shortens writes by a random amount; a fixed seed makes every run meet the same one.
    ::srandom(20261216);
    const bool packing = c.operation == Operation::Pack;
    Bytes input = packing ? PlainBytes() : PackedBytes();
    if (c.input == Input::Empty) {
        input.clear();
    } else if (c.input == Input::OddLength) {
        input.pop_back();
    }
    const Bytes& output = packing ? PackedBytes() : PlainBytes();

    ScratchDir dir;
    const std::string source = dir / "source";
    const std::string target = dir / "target";
    WriteBytes(source, input);
    if (c.existingTarget) {
        WriteBytes(target, kOldTarget);
    }
    const std::uint64_t sourceSum = FileChecksum(source);
    const std::string folderPath = std::filesystem::canonical(dir.Path()).string();
    const auto entriesBefore = FolderEntries(dir.Path());
    const auto descriptorsBefore = OpenDescriptors();

    std::optional<EInOutError> raised;
    bool stopped = false;
    std::optional<PackSizes> sizes;
    std::vector<int> fired;
    {
        InjectedFaults faults(c.faults, [&] {
            if (stopFirst) {
                stop.requested = true;
            }
        });
        try {
            if (packing) {
                sizes = PackFile(source, target, options);
            } else {
                UnpackFile(source, target, options);
            }
        } catch (const EInOutError& error) {
            raised = error;
        } catch (const EStopped&) {
            stopped = true;
        }
        for (std::size_t i = 0; i < c.faults.size(); ++i) {
            fired.push_back(faults.Fired(i));
        }
    }
    const auto descriptorsAfter = OpenDescriptors();

    for (std::size_t i = 0; i < fired.size(); ++i) {
        EXPECT_GE(fired[i], 1) << "planned fault " << i << " was never reached";
    }
    EXPECT_EQ(stopped, stopFirst) << "a stop ends the work as stopped, whatever fails after it";
    if (stopFirst) {
        EXPECT_FALSE(raised) << "raised " << raised->Code() << " " << raised->what() << " after a stop";
    } else if (c.code == 0) {
        EXPECT_FALSE(raised) << "raised " << raised->Code() << " " << raised->what();
        if (packing && sizes) {
            EXPECT_EQ(sizes->packed, static_cast<std::int64_t>(output.size()));
            EXPECT_EQ(sizes->plain, static_cast<std::int64_t>(input.size()));
        }
    } else if (!raised) {
        ADD_FAILURE() << "succeeded although a file call failed";
    } else {
        EXPECT_EQ(raised->Code(), c.code);
        EXPECT_STREQ(raised->what(), c.message);
    }

    EXPECT_EQ(FileChecksum(source), sourceSum) << "the file read was changed";

    const bool whole = !stopFirst && c.code == 0;
    if (whole) {
        const Bytes left = ReadBytes(target);
        // Where left parts from the expected output, for messages that point at the fault.
        const auto same = static_cast<std::size_t>(std::ranges::mismatch(left, output).in1 - left.begin());
        EXPECT_EQ(left.size(), output.size());
        EXPECT_EQ(same, output.size()) << "differs at " << same;
    } else if (c.existingTarget) {
        EXPECT_EQ(ReadBytes(target), kOldTarget) << "the old target was touched";
    } else {
        EXPECT_FALSE(Exists(target)) << "a failed operation left a target";
    }
    auto entriesAfter = FolderEntries(dir.Path());
    if (whole && !c.existingTarget) {
        entriesAfter.erase("target");
    }
    EXPECT_EQ(entriesAfter, entriesBefore) << "a file was left in the folder";

    // A close that libfiu fails never reaches the kernel, so that one descriptor is still open;
    // it must be the target's, a file of no name in the folder (the file read must be closed).
    auto leaked = descriptorsAfter;
    for (const auto& [fd, path] : descriptorsBefore) {
        leaked.erase(fd);
    }
    const bool closeFailed = !c.faults.empty() && c.faults.front().call == FileCall::Close;
    for (const auto& [fd, path] : leaked) {
        if (closeFailed && path.starts_with(folderPath + "/") && path.ends_with(" (deleted)")) {
            ::close(fd);
            continue;
        }
        ADD_FAILURE() << "descriptor " << fd << " left open on " << path;
    }
}

class FaultInjection : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultInjection, FailsWithItsCodeAndLeavesTheNameAsItWas)
{
    RunAndCheck(GetParam(), false);
}

TEST_P(FaultInjection, StopJustBeforeTheFailureEndsAsStopped)
{
    RunAndCheck(GetParam(), true);
}

INSTANTIATE_TEST_SUITE_P(Codec, FaultInjection, testing::ValuesIn(Cases()), TestName);

class BadInput : public testing::TestWithParam<FaultCase> {};

TEST_P(BadInput, FailsAndLeavesTheNameAsItWas)
{
    RunAndCheck(GetParam(), false);
}

INSTANTIATE_TEST_SUITE_P(Codec, BadInput, testing::ValuesIn(InputCases()), TestName);

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (!InjectedFaults::Available()) {
        std::fprintf(stderr, "libfiu's POSIX preload library is not loaded: run this under `fiu-run -x`\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
