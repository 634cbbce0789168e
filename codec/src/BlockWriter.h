#pragma once
// Gathers output in one fixed buffer and gives it to a sink in blocks.
// The inner loops reserve room, fill it through a raw pointer and commit the new end.

#include "AlignedBuffer.h"
#include "ByteStreams.h"

#include <cstddef>
#include <cstdint>

class BlockWriter {
public:
    // The sink is given the gathered bytes in whole blocks (block >= 1), all but the last piece,
    // so that a file is written at offsets that are multiples of the block: the host's page cache
    // then keeps it in large pieces. room is the most that may be stored behind one Reserve; it is
    // kept free beyond the block. A block of 0, or one that with room passes SIZE_MAX, raises
    // std::invalid_argument before any allocation.
    BlockWriter(ByteSink& sink, std::size_t block, std::size_t room);

    // Gives a pointer with at least room bytes free behind it, first giving the sink the whole
    // blocks gathered when a block is full (below a full block, room bytes are always free).
    std::uint8_t* Reserve()
    {
        if (end_ >= full_) {
            FlushBlock();
        }
        return end_;
    }
    // Marks the bytes up to end as filled.
    void Commit(std::uint8_t* end) { end_ = end; }

    // Gives the sink everything gathered.
    void Flush();
    // Gives the sink what is gathered when an operation is failing; a second failure of the sink,
    // of whatever kind, is dropped, since the first one is the one that will be raised.
    void FlushAfterFailure() noexcept;

    // Bytes given to the sink so far.
    std::int64_t Written() const { return written_; }

private:
    // Gives the sink every whole block gathered and moves the rest (less than a block) to the front.
    void FlushBlock();

    ByteSink& sink_;
    AlignedBuffer buffer_;
    std::uint8_t* end_;
    std::uint8_t* full_;
    std::int64_t written_ = 0;
};
