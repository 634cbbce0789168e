#include "BlockWriter.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace {

// Before the buffer is allocated: block + room must not wrap to a tiny size.
std::size_t CheckedSize(std::size_t block, std::size_t room)
{
    if (block == 0) {
        throw std::invalid_argument("The write block size must be at least 1");
    }
    if (block > SIZE_MAX - room - AlignedBuffer::kAlignment) {
        throw std::invalid_argument("The write block size is too large");
    }
    return block + room;
}

} // namespace

BlockWriter::BlockWriter(ByteSink& sink, std::size_t block, std::size_t room)
    : sink_(sink)
    , buffer_(CheckedSize(block, room))
    , end_(buffer_.Data())
    , full_(buffer_.Data() + block)
{}

void BlockWriter::FlushBlock()
{
    std::uint8_t* const start = buffer_.Data();
    const std::size_t block = static_cast<std::size_t>(full_ - start);
    const std::size_t gathered = static_cast<std::size_t>(end_ - start);
    // Whole blocks only; with a block smaller than room there may be more than one.
    const std::size_t whole = gathered - gathered % block;
    try {
        sink_.Write(start, whole);
    } catch (...) {
        end_ = start; // as Flush leaves it: what the sink refused is not offered again
        throw;
    }
    written_ += static_cast<std::int64_t>(whole);
    std::memmove(start, start + whole, gathered - whole);
    end_ = start + (gathered - whole);
}

void BlockWriter::Flush()
{
    const std::size_t size = static_cast<std::size_t>(end_ - buffer_.Data());
    end_ = buffer_.Data();
    if (size > 0) {
        sink_.Write(buffer_.Data(), size);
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
