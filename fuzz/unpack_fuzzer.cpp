// Unpacks arbitrary bytes as a packed file and checks the result against the naive model:
// every whole pair expanded in order, and an odd last byte (or no byte) raising 100.

#include "boundary_input.h"
#include "codec.h"
#include "codec_kernels.h"
#include "fuzz_files.h"
#include "reference_pairs.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string packedPath = ScratchPath("packed");
    static const std::string plainPath = ScratchPath("plain");
    // Every set of inner loops gets inputs: the length picks one, so a crash input replays it.
    SetKernelLevel(static_cast<KernelLevel>(size % 3));
    // A long input's filler is pairs (1, v) or (0, v); an odd filler length leaves half a pair
    // at the boundary.
    const std::string packed =
        ShapeInput(std::string_view(reinterpret_cast<const char*>(data), size), [](char v, bool zeros) {
            return std::string{zeros ? '\x00' : '\x01', v};
        });
    WriteFileOrDie(packedPath, packed);

    const bool mustFail = packed.empty() || packed.size() % 2 != 0;
    try {
        UnpackFile(packedPath, plainPath);
        if (mustFail) {
            Violated("an empty or odd-length packed file unpacked without an error");
        }
    } catch (const EInOutError& error) {
        if (!mustFail) {
            Violated("a whole number of pairs failed to unpack");
        }
        if (error.code() != 100 || std::string_view(error.what()) != "Read beyond end of file") {
            Violated("a missing last value raised something other than 100 Read beyond end of file");
        }
    }
    // On failure too: the whole pairs before the missing value must be on disk.
    if (ReadFileOrDie(plainPath) != reference::Expand(packed)) {
        Violated("the unpacked file differs from the expansion of the pairs");
    }
    return 0;
}
