#pragma once
// What long work off the window's thread shares with the window: how far it is, and whether it
// is to stop. Every call is safe from either thread; RequestStop also from a signal handler.
// It is the stop flag that the work's operations take as their observer (the packer hands it to
// the codec as it is), keeping the progress they report for the progress window.

#include "StopFlag.h"

#include <atomic>
#include <cstdint>

class TLongWork : public StopFlag {
public:
    // From the work: done bytes of total (-1 when the total is not known).
    void Report(std::int64_t done, std::int64_t total);
    std::int64_t Done() const;
    std::int64_t Total() const;

    void RequestStop() noexcept { Request(); }

    // What an operation given this as its observer reports.
    void Progress(std::int64_t done, std::int64_t total) override { Report(done, total); }

private:
    std::atomic<std::int64_t> done_{0};
    std::atomic<std::int64_t> total_{-1};
};
