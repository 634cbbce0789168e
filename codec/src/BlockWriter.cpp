#include "BlockWriter.h"

#include <cstdint>
#include <stdexcept>

namespace {

// Before the buffer is allocated: block + room must not wrap to a tiny size.
std::size_t CheckedSize(std::size_t block, std::size_t room)
{
    if (block == 0) {
        throw std::invalid_argument("The write block size must be at least 1");
    }
    if (block > SIZE_MAX - room) {
        throw std::invalid_argument("The write block size is too large");
    }
    return block + room;
}

} // namespace

BlockWriter::BlockWriter(ByteSink& sink, std::size_t block, std::size_t room)
    : sink_(sink)
    , buffer_(new std::uint8_t[CheckedSize(block, room)])
    , end_(buffer_.get())
    , full_(buffer_.get() + block)
{}

void BlockWriter::Flush()
{
    const std::size_t size = static_cast<std::size_t>(end_ - buffer_.get());
    end_ = buffer_.get();
    if (size > 0) {
        sink_.Write(buffer_.get(), size);
        written_ += static_cast<std::int64_t>(size);
    }
}

void BlockWriter::FlushAfterFailure() noexcept
{
    try {
        Flush();
    } catch (...) { // NOLINT(bugprone-empty-catch): the first failure is the one raised
    }
}
