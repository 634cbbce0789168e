/*
 * Passes a fixed set of blocks round between a side that fills them and a side that empties them,
 * in the same order. NextToFill then Publish, and NextToEmpty then Release, go in pairs: the index
 * moves only in the second call, so the block is used between them without the lock. Close ends
 * every wait.
 */
#include "BlockRing.h"

#include <stdexcept>

BlockRing::BlockRing(std::size_t count, std::size_t capacity)
    : blocks_(count)
    , capacity_(capacity)
{
    if (count < 2) {
        throw std::invalid_argument("A ring needs at least two blocks");
    }
    for (Block& block : blocks_) {
        block.bytes.reset(new std::uint8_t[capacity]);
    }
}

BlockRing::Block* BlockRing::NextToFill()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return closed_ || filled_ < blocks_.size(); });
    return closed_ ? nullptr : &blocks_[fillAt_];
}

void BlockRing::Publish()
{
    {
        const std::lock_guard lock(mutex_);
        ++filled_;
        fillAt_ = (fillAt_ + 1) % blocks_.size();
    }
    changed_.notify_all();
}

BlockRing::Block* BlockRing::NextToEmpty()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return closed_ || filled_ > 0; });
    // Closing wins over blocks still filled: they are no longer handed out, so a caller that needs
    // them emptied calls WaitDrained before Close.
    return closed_ ? nullptr : &blocks_[emptyAt_];
}

void BlockRing::Release()
{
    {
        const std::lock_guard lock(mutex_);
        Block& block = blocks_[emptyAt_];
        block.size = 0;
        block.pieces.clear();
        block.last = false;
        block.failure = nullptr;
        --filled_;
        emptyAt_ = (emptyAt_ + 1) % blocks_.size();
    }
    changed_.notify_all();
}

void BlockRing::WaitDrained()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return closed_ || filled_ == 0; });
}

void BlockRing::Close()
{
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
    }
    changed_.notify_all();
}
