// Packs or unpacks one file from the command line, so the codec can be timed against other tools.
//   runpack_cli [--loops=LEVEL] [--single-thread|--overlap] pack SOURCE TARGET
//       prints both sizes, the ratio and the level
//   runpack_cli [--loops=LEVEL] [--single-thread|--overlap] unpack PACKED TARGET
//       prints the level
// LEVEL is one of the kernel levels this processor runs (baseline, avx2, ...); without it the best.
// --single-thread reads and writes in turn with the loops, on one thread, whatever the file size;
// --overlap reads ahead and writes behind on threads of their own, whatever the file size; without
// either, the file operations choose by the file's size.
#include "Codec.h"

#include <csignal>
#include <iostream>
#include <optional>
#include <string>

namespace {

int Usage(const char* program)
{
    std::cerr << "usage: " << program
              << " [--loops=LEVEL] [--single-thread|--overlap] pack|unpack SOURCE TARGET\n  levels here:";
    for (const KernelLevel level : SupportedKernelLevels()) {
        std::cerr << ' ' << KernelLevelName(level);
    }
    std::cerr << '\n';
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // Write failures are reported as I/O errors, not by a signal that ends the process.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    int first = 1;
    StreamOptions options;
    if (argc > first && std::string(argv[first]).rfind("--loops=", 0) == 0) {
        const std::optional<KernelLevel> named = KernelLevelNamed(std::string(argv[first]).substr(8));
        if (!named || *named > BestKernelLevel()) {
            return Usage(argv[0]);
        }
        options.level = *named;
        ++first;
    }
    if (argc > first && std::string(argv[first]) == "--single-thread") {
        options.overlap = FileOverlap::Never;
        ++first;
    } else if (argc > first && std::string(argv[first]) == "--overlap") {
        options.overlap = FileOverlap::Always;
        ++first;
    }
    const std::string step = argc - first == 3 ? argv[first] : "";
    if (step != "pack" && step != "unpack") {
        return Usage(argv[0]);
    }
    try {
        if (step == "pack") {
            const PackSizes sizes = PackFile(argv[first + 1], argv[first + 2], options);
            std::cout << sizes.packed << ' ' << sizes.plain << ' ' << RatioText(sizes.packed, sizes.plain) << ' ';
        } else {
            UnpackFile(argv[first + 1], argv[first + 2], options);
        }
        std::cout << KernelLevelName(options.level) << '\n';
    } catch (const EInOutError& error) {
        std::cerr << error.what() << " (code " << error.Code() << ")\n";
        return 1;
    }
    return 0;
}
