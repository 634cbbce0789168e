/*
 * Empties the gathered block into the file and counts it.
 */
#include "codec_writer.h"

#include "codec.h"

BlockWriter::BlockWriter(CodecFile& file, std::size_t capacity, std::size_t room)
    : file_(file)
    , buffer_(new std::uint8_t[capacity + room])
    , end_(buffer_.get())
    , limit_(buffer_.get() + capacity + room)
{}

void BlockWriter::Flush()
{
    const std::size_t size = static_cast<std::size_t>(end_ - buffer_.get());
    // Emptied before the write, so that a Write that throws cannot lead to the same bytes being
    // sent again.
    end_ = buffer_.get();
    file_.Write(buffer_.get(), size);
    written_ += static_cast<std::int64_t>(size);
}

void BlockWriter::FlushAfterFailure() noexcept
{
    try {
        Flush();
    } catch (const EInOutError&) {}
}
