#pragma once
// The codec's core: packing and unpacking between any source and sink of bytes, and between
// buffers in memory. It knows no files; Codec.h builds the file operations on it. The packed form
// is the one described in Codec.h.

#include "ByteStreams.h"
#include "EInOutError.h"
#include "EStopped.h"

#include <cstddef>
#include <cstdint>

// Packs everything the source gives into the sink and gives back both counts. Memory use is
// fixed by the two block sizes. Each pair goes to the sink's block as soon as it is known, a pair
// of 255 once 255 equal bytes are read, so a source that never ends still streams. Raises:
//   - EInOutError 100 "Read beyond end of file" when the source gives no byte at all, unless
//     options.emptySourceIsEmpty (then both counts are 0);
//   - the EInOutError of a failing read or write; every pair made before a failing read is given
//     to the sink first;
//   - EStopped when options.observer asks for a stop, before a read; what was made is dropped;
//     also instead of any EInOutError met once a stop was requested;
//   - std::invalid_argument, before anything is allocated or read, for a block size of 0 or one so
//     large that the block and the loops' room beyond it pass SIZE_MAX, or a level that this
//     processor does not run.
StreamSizes PackStream(ByteSource& source, ByteSink& sink, const StreamOptions& options = {});

// Expands every pair (count, value) that the source gives into the sink and gives back both
// counts. Raises as PackStream does; a source that gives no byte, or an odd number of bytes,
// raises 100 once the sink has been given the expansion of every whole pair.
StreamSizes UnpackStream(ByteSource& source, ByteSink& sink, const StreamOptions& options = {});

// The in-memory form, after the manner of a block compressor's: the caller owns both buffers.
// Neither function reads outside [src, src + srcSize) nor writes outside [dst, dst + dstCapacity):
// the inner loops store past their logical end, so their output is staged in a buffer of the
// codec's own and copied into dst, which needs no slack. src and dst must not overlap.

// The largest packed size of plainSize bytes (no two neighbours equal: a pair for every byte);
// 0 when that size is beyond what a size_t holds.
constexpr std::size_t PackBound(std::size_t plainSize)
{
    return plainSize > SIZE_MAX / 2 ? 0 : 2 * plainSize;
}

enum class BufferStatus {
    Done, // the whole result is in dst
    EmptyInput, // srcSize was 0: nothing to pack, no pair to unpack; nothing written
    OddLength, // unpacking: the last count has no value; dst holds the expansion of
               // every whole pair before it
    DestinationTooSmall, // dst holds the first dstCapacity bytes of the result, and more was due
};

struct BufferResult {
    BufferStatus status;
    std::size_t size; // bytes written to dst
};

// Packs src into dst. A dstCapacity of PackBound(srcSize) is always enough.
BufferResult PackBuffer(const std::uint8_t* src, std::size_t srcSize, std::uint8_t* dst, std::size_t dstCapacity,
                        KernelLevel level = BestKernelLevel());

// Unpacks the pairs at src into dst. The result's size is the sum of the counts, up to 255 times
// srcSize / 2.
BufferResult UnpackBuffer(const std::uint8_t* src, std::size_t srcSize, std::uint8_t* dst, std::size_t dstCapacity,
                          KernelLevel level = BestKernelLevel());
