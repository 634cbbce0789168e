#pragma once
// Writes to a sink on a thread of its own, so that writing overlaps the work that makes the
// bytes. The sink sees the very same calls, with the same bytes and sizes, in the same order;
// after its first failure it is given nothing more. Memory is fixed: a small ring of blocks.

#include "BlockRing.h"
#include "ByteStreams.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <thread>

class WriteBehindSink final : public ByteSink {
public:
    // largestWrite: the most bytes one Write is given; each block holds at least that much, so
    // that every write goes behind rather than waiting for the queue and writing on the caller's
    // thread.
    WriteBehindSink(ByteSink& sink, std::size_t largestWrite);
    WriteBehindSink(const WriteBehindSink&) = delete;
    WriteBehindSink& operator=(const WriteBehindSink&) = delete;
    // Gives the sink what is still queued (unless Abandon was called; a failure is dropped, as the
    // one being raised came first), then ends the thread.
    ~WriteBehindSink();

    // Queues a copy of the bytes. Raises the failure of an earlier write, if one failed.
    void Write(const std::uint8_t* data, std::size_t size) override;
    // Waits until the sink was given everything queued so far; raises the first failure.
    void WaitWritten();
    // Drops what is queued and not yet given to the sink, and ends the thread.
    void Abandon() noexcept;
    // Whether a write to the sink failed; RaiseFailure then raises that failure.
    bool Failed() const { return failed_.load(std::memory_order_acquire); }
    [[noreturn]] void RaiseFailure() const;

private:
    void Publish();
    void Run();

    ByteSink& sink_;
    BlockRing ring_;
    BlockRing::Block* filling_ = nullptr;
    std::exception_ptr failure_; // written by the thread before failed_ is set
    std::atomic<bool> failed_ = false;
    bool ended_ = false;
    std::thread thread_;
};
