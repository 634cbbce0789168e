/*
 * Hands progress from the work's thread to the progress window through atomics.
 */
#include "TLongWork.h"

void TLongWork::Progress(std::int64_t done, std::int64_t total)
{
    // Relaxed order: a reader may pair new and old values.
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
