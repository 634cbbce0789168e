#pragma once
// The loops of packing and unpacking, over one buffer at a time, in one set per kernel level.
// The one place where the level is turned into code: KernelsFor.

#include "BlockWriter.h"
#include "KernelLevel.h"
#include "KernelLimits.h"

#include <cstddef>
#include <cstdint>

struct KernelSet {
    // One of the packing loops of PackLoops.h, which says what they write.
    void (*putRunsEndingBefore)(BlockWriter& out, const std::uint8_t* data, std::size_t size, std::int64_t& runStart);
    // Writes the expansion of count whole pairs (count byte, value byte) at pairs.
    void (*expandPairs)(BlockWriter& out, const std::uint8_t* pairs, std::size_t count);
};

// The loops of a level; std::invalid_argument when this processor does not run it.
const KernelSet& KernelsFor(KernelLevel level);
