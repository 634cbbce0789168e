#pragma once
// The inner loops of packing and unpacking, over one buffer at a time. They use the widest
// vector instructions that the processor has, found out once, at the first call.

#include "codec_writer.h"

#include <cstddef>
#include <cstdint>

// The sets of inner loops, by the instructions they need; each level needs those of the ones
// before it. Baseline is plain x86-64 (or portable C++ elsewhere); Avx2 also uses SSSE3, POPCNT
// and BMI1; Avx512 also uses AVX-512 BW, VBMI and VBMI2, and BMI2.
enum class KernelLevel {
    Baseline,
    Avx2,
    Avx512
};

// The highest level that this processor runs; it is used unless SetKernelLevel chose another.
KernelLevel BestKernelLevel();
// Uses the given level, or the best one when the processor lacks it. Lets tests run every
// level that the machine has; not for concurrent use with packing or unpacking.
void SetKernelLevel(KernelLevel level);

// The most that one step of these loops writes behind a Reserve; the writer must keep this room.
constexpr std::size_t kKernelRoom = 64 * 255 + 64;

// Writes the pairs of a run of len bytes of value v: (255, v) as often as it fits, then the rest.
void PutRun(BlockWriter& out, std::uint8_t v, std::int64_t len);

// Writes the pairs of every run that ends before the last byte of data[0 .. size); size >= 1.
// The last byte has no right neighbour yet, so its run stays open. runStart is where the open run
// began, relative to data (negative when it began in an earlier buffer); it is updated.
void PutRunsEndingBefore(BlockWriter& out, const std::uint8_t* data, std::size_t size, std::int64_t& runStart);

// Writes the expansion of count whole pairs (count byte, value byte) at pairs.
void ExpandPairs(BlockWriter& out, const std::uint8_t* pairs, std::size_t count);
