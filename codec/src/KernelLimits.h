#pragma once
// The sizes that the loops and the block writer agree on.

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
