// The signals that stop work, caught for a stop flag: each one caught requests the stop and wakes
// the flag's descriptor; one ignored when the catching began stays ignored; the previous actions
// are back afterwards.

#include "StopSignals.h"
#include "SameBytes.h"

#include <gtest/gtest.h>

#include <poll.h>

namespace {

volatile std::sig_atomic_t previousActionRuns = 0;

void CountRun(int)
{
    previousActionRuns = previousActionRuns + 1;
}

struct SignalRow {
    const char* name;
    int signal;
    bool ignoredAtStart;
};

void PrintTo(const SignalRow& row, std::ostream* out)
{
    *out << row.name;
}

const SignalRow kSignalRows[] = {
    {"Term", SIGTERM, false},
    {"Int", SIGINT, false},
    {"Hup", SIGHUP, false},
    {"IntIgnoredAsInABackgroundJob", SIGINT, true},
    {"HupIgnoredAsUnderNohup", SIGHUP, true},
};

bool Readable(int fd)
{
    pollfd watched{.fd = fd, .events = POLLIN, .revents = 0};
    return ::poll(&watched, 1, 0) == 1;
}

class StopSignalRows : public ::testing::TestWithParam<SignalRow> {};

TEST_P(StopSignalRows, StopTheFlagUnlessIgnoredAndGiveTheActionBack)
{
    const SignalRow& row = GetParam();
    struct sigaction before {};
    struct sigaction given {};
    given.sa_handler = row.ignoredAtStart ? SIG_IGN : CountRun;
    sigemptyset(&given.sa_mask);
    ASSERT_EQ(::sigaction(row.signal, &given, &before), 0);
    previousActionRuns = 0;
    StopFlag flag;
    {
        const StopSignals signals(flag);
        ASSERT_EQ(::raise(row.signal), 0);
        EXPECT_EQ(flag.StopRequested(), !row.ignoredAtStart);
        EXPECT_EQ(Readable(flag.StopDescriptor()), !row.ignoredAtStart);
        EXPECT_EQ(signals.Received(), row.ignoredAtStart ? 0 : row.signal);
        EXPECT_EQ(previousActionRuns, 0);
    }
    struct sigaction after {};
    ::sigaction(row.signal, nullptr, &after);
    if (!row.ignoredAtStart) {
        ::raise(row.signal);
    }
    ::sigaction(row.signal, &before, nullptr);
    EXPECT_TRUE(after.sa_handler == given.sa_handler);
    EXPECT_EQ(previousActionRuns, row.ignoredAtStart ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalRows, ::testing::ValuesIn(kSignalRows), RowName<SignalRow>);

TEST(StopSignals, OneAtATime)
{
    StopFlag first;
    StopFlag second;
    const StopSignals signals(first);
    EXPECT_THROW(StopSignals{second}, std::logic_error);
}

} // namespace
