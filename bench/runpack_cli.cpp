// Packs or unpacks one file from the command line, so the codec can be timed against other tools.
//   runpack_cli [OPTION...] pack SOURCE TARGET     prints both sizes, the ratio and the level
//   runpack_cli [OPTION...] unpack PACKED TARGET   prints the level
// --loops=LEVEL: one of the kernel levels this processor runs (baseline, avx2, ...); without it the best.
// --progress shows how far the work is on standard error, when that is a terminal.
// SIGINT or SIGTERM stops the work and removes an unfinished target file (not a pipe or device);
// the exit status is then 128 plus the signal's number. A report that cannot be written (a full
// device) fails with 1.
#include "Codec.h"
#include "StopFlag.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

namespace {

// Prints a line that rewrites itself, at most five times a second.
class ProgressLine : public StopFlag {
public:
    explicit ProgressLine(bool shown)
        : shown_(shown)
    {}

    void Progress(std::int64_t done, std::int64_t total) override
    {
        if (!shown_) {
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now - last_ < std::chrono::milliseconds(200) && done != total) {
            return;
        }
        last_ = now;
        const double mib = 1024.0 * 1024.0;
        if (total > 0) {
            std::fprintf(stderr, "\r%.1f of %.1f MiB (%d %%)", static_cast<double>(done) / mib,
                         static_cast<double>(total) / mib, static_cast<int>(done * 100 / total));
        } else {
            std::fprintf(stderr, "\r%.1f MiB", static_cast<double>(done) / mib);
        }
        lineOpen_ = true;
    }

    // Ends the line, so that what comes after starts on a line of its own.
    void Close()
    {
        if (lineOpen_) {
            std::fputc('\n', stderr);
            lineOpen_ = false;
        }
    }

private:
    bool shown_;
    bool lineOpen_ = false;
    std::chrono::steady_clock::time_point last_{};
};

StopFlag* stopOnSignal = nullptr;
volatile std::sig_atomic_t stopSignal = 0;

void RequestStop(int signal)
{
    stopSignal = signal;
    stopOnSignal->Request();
}

int Usage(const char* program)
{
    std::cerr << "usage: " << program << " [--loops=LEVEL] [--progress] pack|unpack SOURCE TARGET\n  levels here:";
    for (const KernelLevel level : SupportedKernelLevels()) {
        std::cerr << ' ' << KernelLevelName(level);
    }
    std::cerr << '\n';
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    IgnoreWriteSignals();
    int first = 1;
    StreamOptions options;
    bool progress = false;
    for (; first < argc && std::string(argv[first]).rfind("--", 0) == 0; ++first) {
        const std::string option = argv[first];
        if (option == "--progress") {
            progress = true;
        } else if (option.rfind("--loops=", 0) == 0) {
            const std::optional<KernelLevel> named = KernelLevelNamed(option.substr(8));
            if (!named || *named > BestKernelLevel()) {
                return Usage(argv[0]);
            }
            options.level = *named;
        } else {
            return Usage(argv[0]);
        }
    }
    const std::string step = argc - first == 3 ? argv[first] : "";
    if (step != "pack" && step != "unpack") {
        return Usage(argv[0]);
    }
    ProgressLine observer(progress && ::isatty(STDERR_FILENO) == 1);
    stopOnSignal = &observer;
    options.observer = &observer;
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    try {
        if (step == "pack") {
            const PackSizes sizes = PackFile(argv[first + 1], argv[first + 2], options);
            observer.Close();
            std::cout << sizes.packed << ' ' << sizes.plain << ' ' << RatioText(sizes.packed, sizes.plain) << ' ';
        } else {
            UnpackFile(argv[first + 1], argv[first + 2], options);
            observer.Close();
        }
        std::cout << KernelLevelName(options.level) << '\n';
    } catch (const EInOutError& error) {
        observer.Close();
        std::cerr << error.what() << " (code " << error.Code() << ")\n";
        return 1;
    } catch (const EStopped&) {
        observer.Close();
        std::cerr << "Stopped\n";
        return 128 + stopSignal;
    }
    // The report is the result: one lost to a full device must not pass for success.
    errno = 0;
    std::cout.flush();
    if (!std::cout) {
        const int err = errno;
        std::cerr << "The report could not be written to standard output" << (err != 0 ? ": " : "")
                  << (err != 0 ? std::strerror(err) : "") << '\n';
        return 1;
    }
    return 0;
}
