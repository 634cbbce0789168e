// Packs arbitrary bytes and checks that the packed file keeps the format's rules, that both sizes
// given back are the true ones, and that unpacking gives the bytes back exactly.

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
    static const std::string plainPath = ScratchPath("plain");
    static const std::string packedPath = ScratchPath("packed");
    static const std::string againPath = ScratchPath("again");
    // Every set of inner loops gets inputs: the length picks one, so a crash input replays it.
    SetKernelLevel(static_cast<KernelLevel>(size % 3));
    // A long input's filler is one run, which the rest of the input may continue, or bytes that
    // differ from their neighbours, whose pairs fill more than one block of output.
    const std::string plain =
        ShapeInput(std::string_view(reinterpret_cast<const char*>(data), size), [](char v, bool alternate) {
            return alternate ? std::string{v, static_cast<char>(v ^ 1)} : std::string(1, v);
        });
    WriteFileOrDie(plainPath, plain);

    PackSizes sizes{};
    try {
        sizes = PackFile(plainPath, packedPath);
    } catch (const EInOutError& error) {
        if (!plain.empty() || error.code() != 100 || std::string_view(error.what()) != "Read beyond end of file") {
            Violated("packing failed other than with 100 on an empty source");
        }
        if (!ReadFileOrDie(packedPath).empty()) {
            Violated("packing an empty source left something in the target");
        }
        return 0;
    }
    if (plain.empty()) {
        Violated("an empty source packed without an error");
    }

    const std::string packed = ReadFileOrDie(packedPath);
    if (reference::FirstRuleBreak(packed) != std::string_view::npos) {
        Violated("the packed file breaks the format's rules");
    }
    if (sizes.packed != static_cast<std::int64_t>(packed.size()) ||
        sizes.plain != static_cast<std::int64_t>(plain.size())) {
        Violated("PackFile gave back wrong sizes");
    }
    if (reference::Expand(packed) != plain) {
        Violated("the pairs do not expand to the source");
    }

    UnpackFile(packedPath, againPath);
    if (ReadFileOrDie(againPath) != plain) {
        Violated("unpacking the packed file did not give the source back");
    }
    if (ReadFileOrDie(plainPath) != plain) {
        Violated("packing changed its source");
    }
    return 0;
}
