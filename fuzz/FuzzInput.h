#pragma once
// How a fuzz input chooses what the codec's core is run with: the first three bytes pick the level
// of inner loops (among those this processor runs) and the read and write block sizes (1 to 256,
// so that runs and pairs are split across blocks at every offset, and the loops' 64-byte step is
// crossed); the rest is the data.

#include "CodecCore.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

struct FuzzInput {
    StreamOptions options;
    std::span<const std::uint8_t> data;
};

inline FuzzInput ReadFuzzInput(const std::uint8_t* bytes, std::size_t size)
{
    static const std::vector<KernelLevel> levels = SupportedKernelLevels();
    std::uint8_t head[3] = {};
    const std::size_t headSize = size < 3 ? size : 3;
    for (std::size_t i = 0; i < headSize; ++i) {
        head[i] = bytes[i];
    }
    return {StreamOptions{.readBlock = std::size_t{head[1]} + 1,
                          .writeBlock = std::size_t{head[2]} + 1,
                          .level = levels[head[0] % levels.size()]},
            std::span(bytes + headSize, size - headSize)};
}

// Stops the run with a crash that libFuzzer records together with the input.
[[noreturn]] inline void Violated(const char* what)
{
    std::fprintf(stderr, "check failed: %s\n", what);
    std::fflush(stderr);
    std::abort();
}
