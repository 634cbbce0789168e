#pragma once
// What long work off the window's thread shares with the window: how far it is, and whether it
// is to stop. Every call is safe from either thread; Request (the stop) also from a signal handler.
// It is the stop flag that the work's operations take as their observer (the packer hands it to
// the codec as it is), keeping the progress they report for the progress window.

#include "StopFlag.h"

#include <atomic>
#include <cstdint>

class TLongWork : public StopFlag {
public:
    // From the work, or the operation given this as its observer: done bytes of total (-1 when
    // the total is not known).
    void Progress(std::int64_t done, std::int64_t total) override;
    std::int64_t Done() const;
    std::int64_t Total() const;

private:
    std::atomic<std::int64_t> done_{0};
    std::atomic<std::int64_t> total_{-1};
};
