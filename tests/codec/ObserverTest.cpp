// Following and stopping the file operations: progress, a stop between blocks or while a pipe
// delivers nothing, and what a stop leaves on disk. At every level of loops this processor runs.

#include "Codec.h"
#include "CodecCases.h"
#include "Files.h"
#include "ReferenceModel.h"
#include "SameBytes.h"
#include "ScratchDirTest.h"
#include "StopFlag.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <future>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Runs a function when it goes out of scope.
class ScopeExit {
public:
    explicit ScopeExit(std::function<void()> run)
        : run_(std::move(run))
    {}
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    ~ScopeExit() { run_(); }

private:
    std::function<void()> run_;
};

// Far above the 100 ms that a stop may take to wake a wait, so a loaded machine does not fail it;
// a wait that ignores the stop never ends at all.
constexpr auto kWakeBound = std::chrono::seconds(2);

// Records every progress report and may act on the nth one (stop, or change the disk).
class Recorder : public StopFlag {
public:
    void Progress(std::int64_t done, std::int64_t total) override
    {
        reports.emplace_back(done, total);
        if (onReport) {
            onReport(reports.size());
        }
    }

    std::vector<std::pair<std::int64_t, std::int64_t>> reports;
    std::function<void(std::size_t count)> onReport;
};

// Stops like StopFlag but may give no descriptor, so that waits must look at the request by
// themselves; counts the reports where another thread may read them.
class WaitObserver : public StopFlag {
public:
    explicit WaitObserver(bool withDescriptor)
        : withDescriptor_(withDescriptor)
    {}

    void Progress(std::int64_t, std::int64_t) override { ++reports; }
    int StopDescriptor() override { return withDescriptor_ ? StopFlag::StopDescriptor() : -1; }

    std::atomic<int> reports{0};

private:
    bool withDescriptor_;
};

struct Operation {
    const char* name;
    std::function<void(const std::string&, const std::string&, const StreamOptions&)> run;
    std::function<Bytes(std::size_t size)> makeSource;
};

const Operation kOperations[] = {
    {"Pack",
     [](const std::string& source, const std::string& target, const StreamOptions& options) {
         PackFile(source, target, options);
     },
     [](std::size_t size) {
         std::mt19937 random(7);
         Bytes plain(size);
         for (std::size_t i = 0; i < size; ++i) {
             plain[i] = static_cast<std::uint8_t>(random() % 3); // short runs of three values
         }
         return plain;
     }},
    {"Unpack",
     [](const std::string& source, const std::string& target, const StreamOptions& options) {
         UnpackFile(source, target, options);
     },
     [](std::size_t size) { return RandomPairs(size); }},
};

// Several read blocks and a part of one.
constexpr std::size_t kReadBlock = 64 * 1024;
constexpr std::size_t kSourceSize = 5 * kReadBlock + 1000;

class Observed : public ScratchDirTest, public ::testing::WithParamInterface<std::tuple<Operation, KernelLevel>> {
protected:
    const Operation& Op() const { return std::get<0>(GetParam()); }
    KernelLevel Level() const { return std::get<1>(GetParam()); }
    StreamOptions Options(WorkObserver* observer, std::size_t writeBlock = StreamOptions{}.writeBlock) const
    {
        return {.readBlock = kReadBlock, .writeBlock = writeBlock, .level = Level(), .observer = observer};
    }
};

std::string ParamName(const ::testing::TestParamInfo<Observed::ParamType>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + std::string(KernelLevelName(std::get<1>(info.param)));
}

TEST_P(Observed, ProgressGrowsToTheSourceSizeAndTheResultIsUnchanged)
{
    const Bytes source = Op().makeSource(kSourceSize);
    WriteBytes(Path("source"), source);
    Op().run(Path("source"), Path("plain-run"), Options(nullptr));

    Recorder recorder;
    Op().run(Path("source"), Path("observed-run"), Options(&recorder));

    EXPECT_TRUE(SameBytes(ReadBytes(Path("plain-run")), ReadBytes(Path("observed-run"))));
    ASSERT_GE(recorder.reports.size(), 6U);
    // The total is told before the first read, so that a progress window shows it from the start.
    EXPECT_EQ(recorder.reports.front(), std::make_pair(std::int64_t{0}, static_cast<std::int64_t>(kSourceSize)));
    std::int64_t last = 0;
    for (const auto& [done, total] : recorder.reports) {
        EXPECT_EQ(total, static_cast<std::int64_t>(kSourceSize));
        EXPECT_GE(done, last);
        last = done;
    }
    EXPECT_EQ(last, static_cast<std::int64_t>(kSourceSize));
}

// A stop leaves the target's name as it was, whether it was new or held a file, and no file of
// the work in the folder.
TEST_P(Observed, StopBetweenBlocksEndsTheWorkAndLeavesTheNameAsItWas)
{
    const Bytes source = Op().makeSource(kSourceSize);
    const Bytes old(100, 'x');
    WriteBytes(Path("source"), source);
    WriteBytes(Path("existing"), old);
    const auto entries = FolderEntries(Dir());
    for (const std::string target : {"new", "existing"}) {
        SCOPED_TRACE(target);
        Recorder recorder;
        recorder.onReport = [&](std::size_t count) {
            if (count == 3) {
                recorder.Request();
            }
        };
        EXPECT_THROW(Op().run(Path("source"), Path(target), Options(&recorder)), EStopped);
        EXPECT_EQ(recorder.reports.size(), 3U) << "the work went on after the stop";
        EXPECT_EQ(FolderEntries(Dir()), entries);
        if (target == "existing") {
            EXPECT_TRUE(SameBytes(old, ReadBytes(Path(target))));
        }
        EXPECT_TRUE(SameBytes(source, ReadBytes(Path("source"))));
    }
}

// A replaced file goes as a whole: its other names (hard links) keep the old content, after a
// stop and after the work is done alike.
TEST_P(Observed, OtherNamesOfAReplacedTargetKeepTheOldContent)
{
    const Bytes old(100, 'x');
    WriteBytes(Path("source"), Op().makeSource(kSourceSize));
    WriteBytes(Path("precious"), old);
    ASSERT_EQ(::link(Path("precious").c_str(), Path("target").c_str()), 0);
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stopped" : "done");
        Recorder recorder;
        recorder.onReport = [&](std::size_t count) {
            if (stop && count == 4) {
                recorder.Request();
            }
        };
        // Small write blocks, so that much is written when the stop comes.
        if (stop) {
            EXPECT_THROW(Op().run(Path("source"), Path("target"), Options(&recorder, 4096)), EStopped);
            EXPECT_TRUE(SameBytes(old, ReadBytes(Path("target"))));
        } else {
            Op().run(Path("source"), Path("target"), Options(&recorder, 4096));
            EXPECT_FALSE(SameBytes(old, ReadBytes(Path("target"))));
        }
        EXPECT_TRUE(SameBytes(old, ReadBytes(Path("precious"))));
    }
}

// A failure once a stop was requested ends the work as stopped, as the stop would have: here the
// write that fails comes between the stop and the next look at it (the target is a full device).
TEST_P(Observed, FailureAfterAStopEndsAsStopped)
{
    WriteBytes(Path("source"), Op().makeSource(kSourceSize));
    Recorder recorder;
    recorder.onReport = [&](std::size_t count) {
        if (count == 2) {
            recorder.Request();
        }
    };
    EXPECT_THROW(Op().run(Path("source"), "/dev/full", Options(&recorder, 1024)), EStopped);
    EXPECT_EQ(recorder.reports.size(), 2U);
}

TEST_P(Observed, TargetReplacedDuringTheWorkIsNotRemoved)
{
    WriteBytes(Path("source"), Op().makeSource(kSourceSize));
    const Bytes other(10, 'o');
    WriteBytes(Path("other"), other);
    Recorder recorder;
    recorder.onReport = [&](std::size_t count) {
        if (count == 2) {
            ASSERT_EQ(std::rename(Path("other").c_str(), Path("target").c_str()), 0);
            recorder.Request();
        }
    };
    EXPECT_THROW(Op().run(Path("source"), Path("target"), Options(&recorder)), EStopped);
    EXPECT_TRUE(SameBytes(other, ReadBytes(Path("target"))));
}

// A failure without a stop leaves no target either, as without an observer.
TEST_P(Observed, FailureLeavesNoTarget)
{
    WriteBytes(Path("source"), Hex("03 61 05"));
    Recorder recorder;
    try {
        UnpackFile(Path("source"), Path("target"), Options(&recorder));
        FAIL() << "an odd length unpacked";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.Code(), 100);
    }
    EXPECT_FALSE(Exists(Path("target")));
}

INSTANTIATE_TEST_SUITE_P(Levels, Observed,
                         ::testing::Combine(::testing::ValuesIn(kOperations),
                                            ::testing::ValuesIn(SupportedKernelLevels())),
                         ParamName);

// Where a pipe delivers nothing: the source with no writer (at open, or after some data), or the
// target with no reader.
enum class Stall {
    SourceOpen,
    SourceRead,
    TargetOpen
};

struct StallRow {
    const char* name;
    Stall stall;
    bool withDescriptor; // the observer gives a descriptor that wakes the wait
};

const StallRow kStalls[] = {
    {"SourceOpen_Woken", Stall::SourceOpen, true},   {"SourceRead_Woken", Stall::SourceRead, true},
    {"TargetOpen_Woken", Stall::TargetOpen, true},   {"SourceOpen_Polled", Stall::SourceOpen, false},
    {"SourceRead_Polled", Stall::SourceRead, false},
};

class StalledPipe : public ScratchDirTest, public ::testing::WithParamInterface<std::tuple<StallRow, KernelLevel>> {};

TEST_P(StalledPipe, StopWakesTheWait)
{
    const auto& [row, level] = GetParam();
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
    WriteBytes(Path("plain"), Bytes(1000, 'p'));
    const bool pipeIsSource = row.stall != Stall::TargetOpen;
    const std::string source = pipeIsSource ? Path("pipe") : Path("plain");
    const std::string target = pipeIsSource ? Path("target") : Path("pipe");

    // A writer that gives a few bytes and then nothing, holding the pipe open.
    std::promise<void> writerDone;
    std::thread writer;
    if (row.stall == Stall::SourceRead) {
        writer = std::thread([&] {
            const int fd = ::open(Path("pipe").c_str(), O_WRONLY | O_CLOEXEC);
            if (fd >= 0) {
                [[maybe_unused]] const ssize_t written = ::write(fd, "aaaa", 4);
                writerDone.get_future().wait();
                ::close(fd);
            }
        });
    }

    bool writerReleased = false;
    const auto releaseWriter = [&] {
        if (!writerReleased) {
            writerReleased = true;
            writerDone.set_value();
        }
        if (writer.joinable()) {
            // A reader lets the writer's open return, should the work never have opened the pipe.
            const int fd = ::open(Path("pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            writer.join();
            if (fd >= 0) {
                ::close(fd);
            }
        }
    };

    WaitObserver observer(row.withDescriptor);
    auto work =
        std::async(std::launch::async, [&] { PackFile(source, target, {.level = level, .observer = &observer}); });
    // However the test ends, the work is stopped and the writer joined before they are destroyed,
    // so that a failed assertion is reported rather than ending the program or hanging.
    const ScopeExit stopAll([&] {
        observer.Request();
        releaseWriter();
    });
    if (row.stall == Stall::SourceRead) {
        // The work is stalled once it has reported the bytes it got.
        while (observer.reports == 0 && work.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {}
    }
    ASSERT_EQ(work.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout) << "did not wait";

    const Clock::time_point stopped = Clock::now();
    observer.Request();
    const std::future_status status = work.wait_for(kWakeBound);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - stopped);
    releaseWriter();
    ASSERT_EQ(status, std::future_status::ready) << "the stop did not wake the wait";
    EXPECT_THROW(work.get(), EStopped);
    RecordProperty("stop_to_end_ms", static_cast<int>(took.count()));
    EXPECT_FALSE(Exists(Path("target")));
    EXPECT_TRUE(SameBytes(Bytes(1000, 'p'), ReadBytes(Path("plain"))));
}

INSTANTIATE_TEST_SUITE_P(Levels, StalledPipe,
                         ::testing::Combine(::testing::ValuesIn(kStalls), ::testing::ValuesIn(SupportedKernelLevels())),
                         [](const ::testing::TestParamInfo<StalledPipe::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::string(KernelLevelName(std::get<1>(info.param)));
                         });

// Descriptors the caller keeps (standard input and output): the work starts where the source
// stands, and neither descriptor is closed or made non-blocking, whether the work ends or stops.
class Borrowed : public ScratchDirTest {
protected:
    static bool OpenAndBlocking(int fd)
    {
        return ::fcntl(fd, F_GETFD) != -1 && (::fcntl(fd, F_GETFL) & O_NONBLOCK) == 0;
    }
};

TEST_F(Borrowed, PackStartsWhereTheSourceStandsAndKeepsBothDescriptors)
{
    const Bytes plain = kOperations[0].makeSource(kSourceSize);
    WriteBytes(Path("source"), plain);
    const int source = ::open(Path("source").c_str(), O_RDONLY | O_CLOEXEC);
    const int target = ::open(Path("target").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(source, 0);
    ASSERT_GE(target, 0);
    ASSERT_EQ(::lseek(source, 3, SEEK_SET), 3);
    const Bytes rest(plain.begin() + 3, plain.end());

    Recorder recorder;
    const PackSizes sizes = Pack(FileEnd::Descriptor(source, "source"), FileEnd::Descriptor(target, "target"),
                                 {.stream = {.observer = &recorder}});
    EXPECT_TRUE(OpenAndBlocking(source));
    EXPECT_TRUE(OpenAndBlocking(target));
    ::close(source);
    ::close(target);
    EXPECT_EQ(sizes.plain, static_cast<std::int64_t>(rest.size()));
    ASSERT_FALSE(recorder.reports.empty());
    EXPECT_EQ(recorder.reports.back(), std::make_pair(sizes.plain, sizes.plain));
    EXPECT_TRUE(SameBytes(reference::Pack(rest), ReadBytes(Path("target"))));
}

TEST_F(Borrowed, AFolderIsRefusedAndKeptOpen)
{
    const int folder = ::open(Path("").c_str(), O_RDONLY | O_CLOEXEC);
    const int target = ::open(Path("target").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(folder, 0);
    ASSERT_GE(target, 0);
    EXPECT_THROW(Pack(FileEnd::Descriptor(folder, "folder"), FileEnd::Descriptor(target, "target"), {}), EInOutError);
    EXPECT_TRUE(OpenAndBlocking(folder));
    EXPECT_TRUE(OpenAndBlocking(target));
    ::close(folder);
    ::close(target);
}

TEST_F(Borrowed, StopWakesABlockingPipeAndLeavesItBlocking)
{
    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    ASSERT_EQ(::write(pipe[1], "aaaa", 4), 4); // then nothing, the writer still there
    const int target = ::open(Path("target").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(target, 0);

    WaitObserver observer(true);
    auto work = std::async(std::launch::async, [&] {
        Unpack(FileEnd::Descriptor(pipe[0], "pipe"), FileEnd::Descriptor(target, "target"),
               {.stream = {.observer = &observer}});
    });
    const ScopeExit stopAll([&] {
        observer.Request();
        if (work.valid()) {
            (void)work.wait_for(kWakeBound);
        }
        ::close(pipe[0]);
        ::close(pipe[1]);
        ::close(target);
    });
    ASSERT_EQ(work.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout) << "did not wait";
    observer.Request();
    ASSERT_EQ(work.wait_for(kWakeBound), std::future_status::ready) << "the stop did not wake the wait";
    EXPECT_THROW(work.get(), EStopped);
    EXPECT_TRUE(OpenAndBlocking(pipe[0]));
    EXPECT_TRUE(OpenAndBlocking(target));
}

} // namespace
