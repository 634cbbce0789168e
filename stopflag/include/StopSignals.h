#pragma once
// The signals that stop long work: SIGTERM, SIGINT and SIGHUP. While one lives, each of them
// requests the stop of its flag, whose descriptor is then the one wake-up for every wait, and is
// remembered by its number. A signal that was ignored when it came to life stays ignored: whoever
// started the program (nohup ignores SIGHUP, a shell's background job SIGINT) keeps it. The
// previous actions are back when it goes. One at a time.

#include "StopFlag.h"

#include <csignal>
#include <iterator>

class StopSignals {
public:
    // Raises std::logic_error while another one lives.
    explicit StopSignals(StopFlag& flag);
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    // Once it returns, no handler of its own runs any more, so the flag may go.
    ~StopSignals();

    // The number of the last stop signal that came, 0 while none has.
    int Received() const;

private:
    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

    // Whether kSignals[i] is caught here: all but one that was ignored before.
    bool Caught(std::size_t i) const { return previous_[i].sa_handler != SIG_IGN; }

    struct sigaction previous_[std::size(kSignals)];
};
