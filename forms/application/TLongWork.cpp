#include "TLongWork.h"

#include <cerrno>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>

TLongWork::TLongWork()
    : wakeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (wakeFd_ < 0) {
        throw std::system_error(errno, std::generic_category(), "eventfd");
    }
}

TLongWork::~TLongWork()
{
    ::close(wakeFd_);
}

void TLongWork::Report(std::int64_t done, std::int64_t total)
{
    total_.store(total, std::memory_order_relaxed);
    done_.store(done, std::memory_order_relaxed);
}

std::int64_t TLongWork::Done() const
{
    return done_.load(std::memory_order_relaxed);
}

std::int64_t TLongWork::Total() const
{
    return total_.load(std::memory_order_relaxed);
}

void TLongWork::RequestStop() noexcept
{
    const int savedErrno = errno;
    stop_.store(true, std::memory_order_release);
    const std::uint64_t one = 1;
    // Fails only when the counter is full, and the descriptor is readable then anyway.
    [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
    errno = savedErrno;
}

bool TLongWork::StopRequested() const
{
    return stop_.load(std::memory_order_acquire);
}

int TLongWork::StopDescriptor() const
{
    return wakeFd_;
}
