/*
 * Run fills ring blocks on the thread while the caller empties them through Read. The size of each
 * source read is noted in the block's pieces, so Read can hand the results out with the same
 * boundaries. The two sides share only the ring; the emptying_ cursor belongs to the caller. The
 * end or a failure goes into the last block, after which Run stops.
 */
#include "ReadAheadSource.h"

#include "WriteBehindSink.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

// Whole reads to a block, as many as fit in a ring block, at least one.
std::size_t BlockCapacity(std::size_t readSize)
{
    if (readSize == 0) {
        throw std::invalid_argument("The read block size must be at least 1");
    }
    // With ring blocks of 100 bytes, reads of 30 would give 3 * 30 = 90, and reads of 250 would
    // give 1 * 250.
    return std::max<std::size_t>(1, BlockRing::kBlockBytes / readSize) * readSize;
}

} // namespace

ReadAheadSource::ReadAheadSource(ByteSource& source, std::size_t readSize, WriteBehindSink* writes)
    : source_(source)
    , readSize_(readSize)
    , writes_(writes)
    , ring_(BlockRing::kBlocks, BlockCapacity(readSize))
    , thread_([this] { Run(); })
{}

ReadAheadSource::~ReadAheadSource()
{
    // Closing comes first, so that a thread waiting for a block to fill gets nullptr and join can
    // return.
    ring_.Close();
    thread_.join();
}

void ReadAheadSource::Run()
{
    bool last = false;
    while (!last) {
        BlockRing::Block* block = ring_.NextToFill();
        if (block == nullptr) {
            return;
        }
        try {
            // Reads may come up short, so the room is judged by the bytes held, not by the number
            // of reads.
            while (block->size + readSize_ <= ring_.Capacity()) {
                const std::size_t got = source_.Read(block->bytes.get() + block->size, readSize_);
                block->size += got;
                block->pieces.push_back(got);
                if (got == 0) {
                    last = true;
                    break;
                }
            }
        } catch (...) {
            // Pieces read before the failure stay in the block, and Read gives them out before
            // raising it.
            block->failure = std::current_exception();
            last = true;
        }
        block->last = last;
        ring_.Publish();
    }
}

std::size_t ReadAheadSource::Read(std::uint8_t* data, std::size_t size)
{
    // A write that failed ends the work at the next step, as it would have at its own.
    if (writes_ != nullptr && writes_->Failed()) {
        writes_->RaiseFailure();
    }
    for (;;) {
        if (emptying_ == nullptr) {
            emptying_ = ring_.NextToEmpty();
            piece_ = 0;
            pieceGiven_ = 0;
            at_ = 0;
        }
        if (piece_ < emptying_->pieces.size()) {
            // Pieces are never joined: one of 30 bytes asked for with size 20 gives 20 now and 10
            // at the next call.
            const std::size_t n = std::min(size, emptying_->pieces[piece_] - pieceGiven_);
            std::memcpy(data, emptying_->bytes.get() + at_, n);
            at_ += n;
            pieceGiven_ += n;
            if (pieceGiven_ == emptying_->pieces[piece_] && n > 0) {
                ++piece_;
                pieceGiven_ = 0;
            }
            return n; // 0 only for the source's end, which stays the answer from then on
        }
        if (emptying_->failure) {
            if (writes_ != nullptr) {
                writes_->WaitWritten();
            }
            std::rethrow_exception(emptying_->failure);
        }
        ring_.Release();
        emptying_ = nullptr;
    }
}
