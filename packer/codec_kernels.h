#pragma once
// The inner loops of packing and unpacking, over one buffer at a time. They pick the widest
// vector instructions that the processor has, once, at the first call.

#include "codec_writer.h"

#include <cstddef>
#include <cstdint>

// The most that one step of these loops writes behind a Reserve; the writer must keep this room.
constexpr std::size_t kKernelRoom = 64 * 255 + 64;

// Writes the pairs of a run of len bytes of value v: (255, v) as often as it fits, then the rest.
void PutRun(BlockWriter& out, std::uint8_t v, std::int64_t len);

// Writes the pairs of every run that ends before the last byte of data[0 .. size); size >= 1.
// The last byte has no right neighbour yet, so its run stays open. runStart is where the open run
// began, relative to data (negative when it began in an earlier buffer); it is updated.
void PutRunsEndingBefore(BlockWriter& out, const std::uint8_t* data, std::size_t size,
                         std::int64_t& runStart);

// Writes the expansion of count whole pairs (count byte, value byte) at pairs.
void ExpandPairs(BlockWriter& out, const std::uint8_t* pairs, std::size_t count);
