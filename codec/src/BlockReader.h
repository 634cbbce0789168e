#pragma once
// Reads a source in blocks into one fixed buffer, carrying the byte that a block leaves open.

#include "AlignedBuffer.h"
#include "ByteStreams.h"

#include <cstddef>
#include <cstdint>

class BlockReader {
public:
    // Every read asks the source for block bytes (block >= 1; a block so large that the byte kept
    // beyond it passes SIZE_MAX raises std::invalid_argument before anything is allocated).
    // An observer, when given, is told the progress after each read, with the source's Size() as
    // the total, and asked before each whether to stop (EStopped).
    BlockReader(ByteSource& source, std::size_t block, WorkObserver* observer = nullptr);

    const std::uint8_t* Data() const { return data_; }
    std::size_t Size() const { return size_; }
    // Bytes taken from the source so far.
    std::int64_t Total() const { return total_; }

    // Moves the last keep bytes of the buffer (keep <= 1) to its front and reads more after them.
    // Returns how many bytes were read: 0 only at the end of the source.
    // Raises EStopped when the observer asks for a stop.
    std::size_t Refill(std::size_t keep);

private:
    static constexpr std::size_t kMostKept = 1;
    // Reads land here, on a boundary the host copies to fastest; kept bytes go just before it.
    static constexpr std::size_t kReadOffset = 64;
    static_assert(kMostKept <= kReadOffset);

    ByteSource& source_;
    std::size_t block_;
    AlignedBuffer buffer_;
    const std::uint8_t* data_;
    std::size_t size_ = 0;
    std::int64_t total_ = 0;
    WorkObserver* observer_;
    std::int64_t sourceSize_;
};
