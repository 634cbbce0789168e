#pragma once
// The unpacking loops, one per kernel level: the expansion of whole pairs.

#include "BlockWriter.h"

#include <cstddef>
#include <cstdint>

// Each writes the expansion of count whole pairs (count byte, value byte) at pairs.
void ExpandPairsBaseline(BlockWriter& out, const std::uint8_t* pairs, std::size_t count);
// The vector levels exist on x86-64 only; each may run only where its level is supported.
void ExpandPairsAvx2(BlockWriter& out, const std::uint8_t* pairs, std::size_t count);
void ExpandPairsAvx512Bw(BlockWriter& out, const std::uint8_t* pairs, std::size_t count);
void ExpandPairsAvx512Vbmi2(BlockWriter& out, const std::uint8_t* pairs, std::size_t count);
