#include "BlockReader.h"

#include "EStopped.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace {

// Before the buffer is allocated: what goes before the block, the block and the alignment must
// not wrap to a tiny size.
std::size_t CheckedBlock(std::size_t block, std::size_t before)
{
    if (block == 0) {
        throw std::invalid_argument("The read block size must be at least 1");
    }
    if (block > SIZE_MAX - before - AlignedBuffer::kAlignment) {
        throw std::invalid_argument("The read block size is too large");
    }
    return block;
}

} // namespace

BlockReader::BlockReader(ByteSource& source, std::size_t block, WorkObserver* observer)
    : source_(source)
    , block_(CheckedBlock(block, kReadOffset))
    , buffer_(kReadOffset + block)
    , data_(buffer_.Data() + kReadOffset)
    , observer_(observer)
    , sourceSize_(source.Size())
{}

std::size_t BlockReader::Refill(std::size_t keep)
{
    // One test of a pointer per block: the observer costs nothing when there is none.
    if (observer_ != nullptr && observer_->StopRequested()) {
        throw EStopped();
    }
    std::uint8_t* const read = buffer_.Data() + kReadOffset;
    if (keep > 0) {
        std::memmove(read - keep, data_ + size_ - keep, keep);
    }
    data_ = read - keep;
    const std::size_t got = source_.Read(read, block_);
    size_ = keep + got;
    total_ += static_cast<std::int64_t>(got);
    if (observer_ != nullptr) {
        observer_->Progress(total_, sourceSize_);
    }
    return got;
}
