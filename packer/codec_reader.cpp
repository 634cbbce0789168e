/*
 * Slides a kept tail to the buffer's front and reads the next block in behind it.
 */
#include "codec_reader.h"

#include <cstring>

BlockReader::BlockReader(CodecFile& file, std::size_t capacity)
    : file_(file)
    , buffer_(new std::uint8_t[capacity])
    , capacity_(capacity)
{}

std::size_t BlockReader::Refill(std::size_t keep)
{
    if (keep > 0) {
        std::memmove(buffer_.get(), buffer_.get() + size_ - keep, keep);
    }
    // keep must stay below capacity_, since a read of 0 bytes would look like the end of the file.
    const std::size_t got = file_.Read(buffer_.get() + keep, capacity_ - keep);
    size_ = keep + got;
    total_ += static_cast<std::int64_t>(got);
    return got;
}
