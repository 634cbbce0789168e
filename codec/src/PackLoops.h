#pragma once
// The packing loops, one per kernel level: the pairs of the runs in one buffer.

#include "BlockWriter.h"

#include <cstddef>
#include <cstdint>

// Each writes the pairs of every run that ends before the last byte of data[0 .. size), size >= 1.
// The last byte has no right neighbour yet, so its run stays open. runStart is where the open
// run began, relative to data (negative when it began in an earlier buffer); it is updated.
void PutRunsEndingBeforeBaseline(BlockWriter& out, const std::uint8_t* data, std::size_t size, std::int64_t& runStart);
// The vector levels exist on x86-64 only; each may run only where its level is supported.
void PutRunsEndingBeforeAvx2(BlockWriter& out, const std::uint8_t* data, std::size_t size, std::int64_t& runStart);
void PutRunsEndingBeforeAvx512Bw(BlockWriter& out, const std::uint8_t* data, std::size_t size, std::int64_t& runStart);
void PutRunsEndingBeforeAvx512Vbmi2(BlockWriter& out, const std::uint8_t* data, std::size_t size,
                                    std::int64_t& runStart);

// Writes the pairs of a run of len bytes of value v: (255, v) as often as it fits, then the rest.
void PutRun(BlockWriter& out, std::uint8_t v, std::int64_t len);
