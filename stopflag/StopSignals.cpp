#include "StopSignals.h"

#include <atomic>
#include <cerrno>
#include <stdexcept>
#include <thread>

namespace {

// What the handler reads; it may run on any thread, so these are all it touches.
std::atomic<StopFlag*> flagToStop{nullptr};
std::atomic<int> lastSignal{0};
// Handlers still running: the flag must outlive them.
std::atomic<int> handlersRunning{0};
std::atomic<bool> alive{false};

static_assert(std::atomic<StopFlag*>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "read and written from signal handlers");

void RequestStop(int signal)
{
    const int savedErrno = errno;
    handlersRunning.fetch_add(1);
    if (StopFlag* const flag = flagToStop.load()) {
        lastSignal.store(signal);
        flag->Request();
    }
    handlersRunning.fetch_sub(1);
    errno = savedErrno;
}

} // namespace

StopSignals::StopSignals(StopFlag& flag)
{
    if (alive.exchange(true)) {
        throw std::logic_error("Only one StopSignals at a time");
    }
    lastSignal.store(0);
    flagToStop.store(&flag);
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], nullptr, &previous_[i]);
        if (Caught(i)) {
            ::sigaction(kSignals[i], &action, nullptr);
        }
    }
}

StopSignals::~StopSignals()
{
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        if (Caught(i)) {
            ::sigaction(kSignals[i], &previous_[i], nullptr);
        }
    }
    // A handler on another thread may have started just before its action was put back.
    flagToStop.store(nullptr);
    while (handlersRunning.load() != 0) {
        std::this_thread::yield();
    }
    alive = false;
}

int StopSignals::Received() const
{
    return lastSignal.load();
}
