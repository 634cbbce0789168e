#pragma once
// The loops of packing and unpacking, over one buffer at a time, in one set per kernel level.
// The one place where the level is turned into code: KernelsFor.

#include "BlockWriter.h"
#include "KernelLevel.h"
#include "KernelLimits.h"

#include <cstddef>
#include <cstdint>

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
