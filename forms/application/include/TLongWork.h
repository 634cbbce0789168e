#pragma once
// What long work off the window's thread shares with the window: how far it is, and whether it
// is to stop. Every call is safe from either thread; RequestStop also from a signal handler.
// The forms layer knows no codec, so this is its own flag and wake-up descriptor; a program hands
// them to its work's observer (the packer: LongWorkObserver).

#include <atomic>
#include <cstdint>

class TLongWork {
public:
    // Raises std::system_error when the host gives no descriptor for the wake-up.
    TLongWork();
    TLongWork(const TLongWork&) = delete;
    TLongWork& operator=(const TLongWork&) = delete;
    ~TLongWork();

    // From the work: done bytes of total (-1 when the total is not known).
    void Report(std::int64_t done, std::int64_t total);
    std::int64_t Done() const;
    std::int64_t Total() const;

    void RequestStop() noexcept;
    bool StopRequested() const;
    // Readable once a stop is requested, for work that waits on a descriptor of its own.
    int StopDescriptor() const;

private:
    std::atomic<std::int64_t> done_{0};
    std::atomic<std::int64_t> total_{-1};
    std::atomic<bool> stop_{false};
    int wakeFd_;
};
