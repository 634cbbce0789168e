// Packs or unpacks one file from the command line, so the codec can be timed against other tools.
//   runpack_cli [--loops=baseline|avx2|avx512] pack SOURCE TARGET   prints both sizes and the ratio
//   runpack_cli [--loops=baseline|avx2|avx512] unpack PACKED TARGET
// --loops picks a lower set of inner loops than the best one, to compare them.
#include "codec.h"
#include "codec_kernels.h"

#include <csignal>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    // Write failures are reported as I/O errors, not by a signal that ends the process.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    int first = 1;
    if (argc > 1 && std::string(argv[1]).rfind("--loops=", 0) == 0) {
        const std::string loops = std::string(argv[1]).substr(8);
        SetKernelLevel(loops == "baseline" ? KernelLevel::Baseline
                       : loops == "avx2"   ? KernelLevel::Avx2
                                           : KernelLevel::Avx512);
        first = 2;
    }
    const std::string step = argc - first == 3 ? argv[first] : "";
    if (step != "pack" && step != "unpack") {
        std::cerr << "usage: " << argv[0] << " [--loops=baseline|avx2|avx512] pack|unpack SOURCE TARGET\n";
        return 2;
    }
    try {
        if (step == "pack") {
            const PackSizes sizes = PackFile(argv[first + 1], argv[first + 2]);
            std::cout << sizes.packed << ' ' << sizes.plain << ' ' << RatioText(sizes.packed, sizes.plain) << '\n';
        } else {
            UnpackFile(argv[first + 1], argv[first + 2]);
        }
    } catch (const EInOutError& error) {
        std::cerr << error.what() << " (code " << error.code() << ")\n";
        return 1;
    }
    return 0;
}
