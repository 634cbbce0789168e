#pragma once
// The simplest observer: a stop that any thread, or a signal handler, may request, with a
// descriptor that wakes a wait on it; progress is dropped unless a subclass wants it.

#include "WorkObserver.h"

#include <atomic>

class StopFlag : public WorkObserver {
public:
    // Raises std::system_error when the host gives no descriptor for the wake-up.
    StopFlag();
    StopFlag(const StopFlag&) = delete;
    StopFlag& operator=(const StopFlag&) = delete;
    ~StopFlag() override;

    // Async-signal-safe: an atomic store and a write to an eventfd.
    void Request() noexcept;

    void Progress(std::int64_t done, std::int64_t total) override;
    bool StopRequested() override;
    int StopDescriptor() override;

private:
    std::atomic<bool> requested_{false};
    int wakeFd_;
};
