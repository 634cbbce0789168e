#pragma once
// Reads a file in large blocks into one fixed buffer.

#include "codec_file.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class BlockReader {
public:
    BlockReader(CodecFile& file, std::size_t capacity);

    const std::uint8_t* data() const { return buffer_.get(); }
    std::size_t size() const { return size_; }
    // Bytes read from the file so far.
    std::int64_t total() const { return total_; }

    // Moves the last keep bytes of the buffer to its front and reads more after them.
    // Returns how many bytes were read: 0 only at the end of the file.
    std::size_t Refill(std::size_t keep);

private:
    CodecFile& file_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t capacity_;
    std::size_t size_ = 0;
    std::int64_t total_ = 0;
};
