// Measures the peak resident memory of one packing or unpacking:
//   codec_probe pack|unpack <source> <target>
// prints the peak in KiB and exits with 0 when the operation succeeded.
//
// The operation runs in a child forked from this small process and is measured by wait4. A
// process carries over the peak of whatever image it was started from (the kernel keeps it across
// fork and exec), so a child of the test itself would report the test's own memory instead.

#include "Codec.h"
#include "WriteSignals.h"

#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int RunOperation(const std::string& operation, const char* source, const char* target)
{
    try {
        if (operation == "pack") {
            PackFile(source, target);
        } else {
            UnpackFile(source, target);
        }
    } catch (const EInOutError& error) {
        std::fprintf(stderr, "%d %s\n", error.Code(), error.what());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Write failures are reported as I/O errors, not by a signal that ends the process.
    IgnoreWriteSignals();
    const int first = 1;
    const std::string operation = argc == first + 3 ? argv[first] : "";
    if (operation != "pack" && operation != "unpack") {
        std::fprintf(stderr, "usage: codec_probe pack|unpack <source> <target>\n");
        return 2;
    }
    const pid_t worker = ::fork();
    if (worker < 0) {
        std::perror("fork");
        return 2;
    }
    if (worker == 0) {
        std::fflush(stderr);
        ::_exit(RunOperation(operation, argv[first + 1], argv[first + 2]));
    }
    int status = 0;
    rusage usage{};
    if (::wait4(worker, &status, 0, &usage) != worker) {
        std::perror("wait4");
        return 2;
    }
    std::printf("%ld\n", usage.ru_maxrss);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}
