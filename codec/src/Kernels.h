#pragma once
// The inner loops of packing and unpacking, over one buffer at a time, in one set per kernel level.
// The one place where the level is turned into code: KernelsFor.

#include "BlockWriter.h"
#include "KernelLevel.h"

#include <cstddef>
#include <cstdint>

// The largest count of a pair.
constexpr std::int64_t kMaxCount = 255;
// Packing looks at 64 bytes per step, one bit per byte in a 64-bit mask of run ends.
constexpr std::int64_t kBytesPerStep = 64;
// Unpacking expands up to this many pairs behind one Reserve.
constexpr std::size_t kPairsPerReserve = 64;
// The widest vector store, which may reach this far past the logical end of what it stores.
constexpr std::size_t kStoreOverrun = 64;
// The most that one step of these loops writes behind a Reserve; the writer keeps this room.
constexpr std::size_t kKernelRoom = kPairsPerReserve * kMaxCount + kStoreOverrun;
// A packing step writes at most a pair per byte, plus the overrun of its stores.
static_assert(kKernelRoom >= 2 * kBytesPerStep + kStoreOverrun);

struct KernelSet {
    // Writes the pairs of every run that ends before the last byte of data[0 .. size), size >= 1.
    // The last byte has no right neighbour yet, so its run stays open. runStart is where the open
    // run began, relative to data (negative when it began in an earlier buffer); it is updated.
    void (*putRunsEndingBefore)(BlockWriter& out, const std::uint8_t* data, std::size_t size, std::int64_t& runStart);
    // Writes the expansion of count whole pairs (count byte, value byte) at pairs.
    void (*expandPairs)(BlockWriter& out, const std::uint8_t* pairs, std::size_t count);
};

// The loops of a level; std::invalid_argument when this processor does not run it.
const KernelSet& KernelsFor(KernelLevel level);

// Writes the pairs of a run of len bytes of value v: (255, v) as often as it fits, then the rest.
void PutRun(BlockWriter& out, std::uint8_t v, std::int64_t len);
