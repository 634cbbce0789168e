#include "StopFlag.h"

#include <cerrno>
#include <cstdint>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>

static_assert(std::atomic<bool>::is_always_lock_free, "Request is called from signal handlers");

StopFlag::StopFlag()
    : wakeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (wakeFd_ < 0) {
        throw std::system_error(errno, std::generic_category(), "eventfd");
    }
}

StopFlag::~StopFlag()
{
    ::close(wakeFd_);
}

void StopFlag::Request() noexcept
{
    const int savedErrno = errno; // a signal handler must leave errno as it found it
    requested_.store(true, std::memory_order_release);
    const std::uint64_t one = 1;
    // Fails only when the counter is full, and then the descriptor is readable anyway.
    [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
    errno = savedErrno;
}

void StopFlag::Progress(std::int64_t, std::int64_t) {}

bool StopFlag::StopRequested()
{
    return requested_.load(std::memory_order_acquire);
}

int StopFlag::StopDescriptor()
{
    return wakeFd_;
}
