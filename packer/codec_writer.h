#pragma once
// Gathers output in one fixed buffer and writes it to a file in large blocks.
// The hot loops reserve room, fill it through a raw pointer and commit the new end.

#include "codec_file.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class BlockWriter {
public:
    // room is the most that a single Reserve may ask for; it is kept free beyond the capacity.
    BlockWriter(CodecFile& file, std::size_t capacity, std::size_t room);

    // Gives a pointer with at least n bytes free behind it (n <= room), writing out first if
    // needed.
    std::uint8_t* Reserve(std::size_t n)
    {
        if (static_cast<std::size_t>(limit_ - end_) < n) {
            Flush();
        }
        return end_;
    }
    // Marks the bytes up to end as filled.
    void Commit(std::uint8_t* end) { end_ = end; }

    void Flush();
    // Puts what is gathered on disk when an operation is failing; a second error is dropped,
    // since the first one is the one that will be raised.
    void FlushAfterFailure() noexcept;

    // Bytes handed to the file so far.
    std::int64_t written() const { return written_; }

private:
    CodecFile& file_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::uint8_t* end_;
    std::uint8_t* limit_;
    std::int64_t written_ = 0;
};
