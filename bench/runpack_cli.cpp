// Packs or unpacks one file from the command line, so the codec can be timed against other tools.
//   runpack_cli pack SOURCE TARGET     prints the packed size, the plain size and the ratio text
//   runpack_cli unpack PACKED TARGET
#include "codec.h"

#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 4 || (std::strcmp(argv[1], "pack") != 0 && std::strcmp(argv[1], "unpack") != 0)) {
        std::cerr << "usage: " << argv[0] << " pack|unpack SOURCE TARGET\n";
        return 2;
    }
    try {
        if (std::strcmp(argv[1], "pack") == 0) {
            const PackSizes sizes = PackFile(argv[2], argv[3]);
            std::cout << sizes.packed << ' ' << sizes.plain << ' ' << RatioText(sizes.packed, sizes.plain)
                      << '\n';
        } else {
            UnpackFile(argv[2], argv[3]);
        }
    } catch (const EInOutError& error) {
        std::cerr << error.what() << " (code " << error.code() << ")\n";
        return 1;
    }
    return 0;
}
