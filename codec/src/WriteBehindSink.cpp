/*
 * Write copies the caller's bytes into the block being filled and notes each size as a piece;
 * Publish hands the block to the thread, where Run replays the pieces as separate sink writes.
 * filling_ and ended_ have no lock, so the public calls belong to one thread. A failure travels
 * back through failure_ and the atomic failed_.
 */
#include "WriteBehindSink.h"

#include <algorithm>
#include <cstring>

WriteBehindSink::WriteBehindSink(ByteSink& sink, std::size_t largestWrite)
    : sink_(sink)
    , ring_(BlockRing::kBlocks, std::max(BlockRing::kBlockBytes, largestWrite))
    , thread_([this] { Run(); })
{}

WriteBehindSink::~WriteBehindSink()
{
    if (!ended_) {
        if (filling_ != nullptr && filling_->size > 0) {
            Publish();
        }
        // Drained before closing, as closing is how Abandon drops the queue. WaitWritten is not
        // used because it can throw, which a destructor must not.
        ring_.WaitDrained();
        ring_.Close();
    }
    thread_.join();
}

void WriteBehindSink::Run()
{
    while (BlockRing::Block* block = ring_.NextToEmpty()) {
        // After a failure the blocks are only given back, so that the other side never waits.
        if (!Failed()) {
            try {
                const std::uint8_t* at = block->bytes.get();
                for (const std::size_t piece : block->pieces) {
                    sink_.Write(at, piece);
                    at += piece;
                }
            } catch (...) {
                failure_ = std::current_exception();
                // The release store pairs with the acquire load in Failed, so whoever sees true
                // can also read failure_.
                failed_.store(true, std::memory_order_release);
            }
        }
        ring_.Release();
    }
}

void WriteBehindSink::Publish()
{
    ring_.Publish();
    filling_ = nullptr;
}

void WriteBehindSink::Write(const std::uint8_t* data, std::size_t size)
{
    if (Failed()) {
        RaiseFailure();
    }
    // A write is never split over two blocks; one that does not fit starts a new block.
    if (filling_ != nullptr && filling_->size + size > ring_.Capacity()) {
        Publish();
    }
    if (size > ring_.Capacity()) {
        // Larger than any block: given to the sink here, once all before it was.
        WaitWritten();
        // The thread has no block left to write by now, so the sink is not called from two threads
        // at once.
        sink_.Write(data, size);
        return;
    }
    if (filling_ == nullptr) {
        filling_ = ring_.NextToFill();
        if (filling_ == nullptr) {
            return; // abandoned: nothing more reaches the sink
        }
    }
    std::memcpy(filling_->bytes.get() + filling_->size, data, size);
    filling_->size += size;
    filling_->pieces.push_back(size);
    if (filling_->size == ring_.Capacity()) {
        Publish();
    }
}

void WriteBehindSink::WaitWritten()
{
    // A partly filled block is still unknown to the ring, and draining alone would leave its bytes
    // behind.
    if (filling_ != nullptr && filling_->size > 0) {
        Publish();
    }
    ring_.WaitDrained();
    if (Failed()) {
        RaiseFailure();
    }
}

void WriteBehindSink::Abandon() noexcept
{
    if (!ended_) {
        ended_ = true;
        ring_.Close();
    }
}

void WriteBehindSink::RaiseFailure() const
{
    std::rethrow_exception(failure_);
}
