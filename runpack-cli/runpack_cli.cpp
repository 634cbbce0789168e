// runpack-cli: packs or unpacks one file from the command line, with the habits of the usual
// Unix packers (an existing file kept unless -f, - for standard input or output, -c, no packed
// data on a terminal, status 0 ok, 1 error, 2 usage). The manual page runpack-cli.1 tells the
// options; --help lists them with the levels of inner loops that this processor runs.
//
// It parses the options and makes one call of the codec's file layer, which opens every named
// file and checks the pair of ends (one file at both, an existing target, a terminal). Standard
// input and output go to it as the descriptors the program was given: reopening them by name
// would read a file from its start, or cut one opened for appending.
#include "Codec.h"
#include "RatioText.h"
#include "StopFlag.h"
#include "StopSignals.h"
#include "WriteSignals.h"

#include <fcntl.h>
#include <getopt.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef RUNPACK_VERSION
#define RUNPACK_VERSION "unknown"
#endif

namespace {

constexpr const char* kProgram = "runpack-cli";

// Exit statuses.
constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsageError = 2;

// The observer of the work: a stop that a signal handler requests, and a progress line on
// standard error that rewrites itself at most five times a second.
class ProgressLine : public StopFlag {
public:
    explicit ProgressLine(bool shown)
        : shown_(shown)
    {}

    void Progress(std::int64_t done, std::int64_t total) override
    {
        done_ = done;
        if (!shown_) {
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now - last_ < std::chrono::milliseconds(200) && done != total) {
            return;
        }
        // A source that grows while it is read outruns the size it had when it was opened.
        if (total >= 0 && done > total) {
            total = done;
        }
        last_ = now;
        const double mib = 1024.0 * 1024.0;
        char text[80];
        if (total > 0) {
            std::snprintf(text, sizeof text, "%.1f of %.1f MiB (%d %%)", static_cast<double>(done) / mib,
                          static_cast<double>(total) / mib, static_cast<int>(done * 100 / total));
        } else {
            std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(done) / mib);
        }
        // The end of a source is read after its last block: the line says 100 % once.
        if (text == shownText_) {
            return;
        }
        std::fprintf(stderr, "\r%s", text);
        shownText_ = text;
        widest_ = std::max(widest_, static_cast<int>(shownText_.size()));
    }

    // Erases the line, as the usual packers do, so that what comes after has the line to itself.
    void Close()
    {
        if (widest_ > 0) {
            std::fprintf(stderr, "\r%*s\r", widest_, "");
            widest_ = 0;
            shownText_.clear();
        }
    }

    // Bytes taken from the source so far.
    std::int64_t Done() const { return done_; }

private:
    bool shown_;
    std::string shownText_;
    int widest_ = 0; // of the texts shown since the line was last erased
    std::int64_t done_ = 0;
    std::chrono::steady_clock::time_point last_{};
};

bool IsOpen(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

// Gives a closed descriptor among 0, 1 and 2 to /dev/null, so that no file opened later takes its
// number and receives what was meant for standard output. Returns whether fd was closed.
bool FillIfClosed(int fd)
{
    if (IsOpen(fd)) {
        return false;
    }
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
        ::dup2(opened, fd);
        ::close(opened);
    }
    return true;
}

// Names that lead to standard output itself rather than to a file of their own.
bool NamesStandardOutput(const std::string& name)
{
    return name == "-" || name == "/dev/stdout" || name == "/dev/fd/1" || name == "/proc/self/fd/1";
}

// The reader of the output has gone (head has what it wanted): the usual packers end quietly, by
// the SIGPIPE that such a write raises when it is not ignored, and so does this one.
int EndAsReaderGone()
{
    std::cerr.flush();
    std::signal(SIGPIPE, SIG_DFL);
    sigset_t pipeOnly;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    ::sigprocmask(SIG_UNBLOCK, &pipeOnly, nullptr);
    ::raise(SIGPIPE);
    return kFailed; // only if the signal could not end the process
}

void PrintUsage(std::ostream& out)
{
    out << "Usage: " << kProgram << " [OPTION...] pack|unpack SOURCE TARGET\n"
        << "       " << kProgram << " [OPTION...] -c pack|unpack SOURCE\n"
        << "Packs SOURCE into TARGET as pairs of a count byte and a value byte, or unpacks it.\n"
        << "After packing it prints the packed and the plain size and the ratio; after\n"
        << "unpacking nothing. A SOURCE or TARGET of - is standard input or output.\n"
        << "\n"
        << "  -c, --stdout        write to standard output (TARGET is then omitted)\n"
        << "  -f, --force         overwrite an existing TARGET; write packed data to a terminal\n"
        << "  -q, --quiet         print no report and no progress\n"
        << "  -v, --verbose       also tell on standard error what was done, with which loops\n"
        << "      --progress      show the progress line even when standard error is no terminal\n"
        << "      --no-progress   never show the progress line\n"
        << "  -h, --help          print this help and exit\n"
        << "  -V, --version       print the version and exit\n"
        << "Benchmark option:\n"
        << "      --loops=LEVEL   use these inner loops instead of the best this processor runs\n"
        << "  levels here:";
    for (const KernelLevel level : SupportedKernelLevels()) {
        out << ' ' << KernelLevelName(level);
    }
    out << "\n\nExit status: 0 done, 1 failed, 2 wrong usage, 128+N stopped by signal N.\n";
}

int UsageError(const std::string& message)
{
    std::cerr << kProgram << ": " << message << "\nTry '" << kProgram << " --help' for more information.\n";
    return kUsageError;
}

int Failure(const std::string& message)
{
    std::cerr << kProgram << ": " << message << '\n';
    return kFailed;
}

struct Settings {
    bool pack = true;
    std::string source;
    std::string target; // "-" for standard output
    bool force = false;
    bool quiet = false;
    bool verbose = false;
    std::optional<bool> progress; // by default: when standard error is a terminal
    KernelLevel level = BestKernelLevel();
};

// Reads the command line into settings; returns the status to exit with at once, if any.
std::optional<int> ParseArguments(int argc, char** argv, Settings& settings)
{
    enum {
        kProgressOption = 256,
        kNoProgressOption,
        kLoopsOption
    };
    // The options that take no value are listed as taking one after '=' only, so that a value
    // given by mistake is told as such, naming the option as it was typed: getopt's own refusal
    // gives no sure way to tell it from an unknown short option.
    constexpr int kNoValue = optional_argument;
    static const option kOptions[] = {
        {"stdout", kNoValue, nullptr, 'c'},
        {"force", kNoValue, nullptr, 'f'},
        {"quiet", kNoValue, nullptr, 'q'},
        {"verbose", kNoValue, nullptr, 'v'},
        {"help", kNoValue, nullptr, 'h'},
        {"version", kNoValue, nullptr, 'V'},
        {"progress", kNoValue, nullptr, kProgressOption},
        {"no-progress", kNoValue, nullptr, kNoProgressOption},
        {"loops", required_argument, nullptr, kLoopsOption},
        {nullptr, 0, nullptr, 0},
    };
    opterr = 0; // its messages name argv[0]; ours name the program
    bool toStdout = false;
    for (;;) {
        int longIndex = -1;
        optarg = nullptr;
        const int choice = ::getopt_long(argc, argv, ":cfqvhV", kOptions, &longIndex);
        if (choice == -1) {
            break;
        }
        if (longIndex >= 0 && kOptions[longIndex].has_arg == kNoValue && optarg != nullptr) {
            const std::string typed = argv[optind - 1];
            return UsageError("option '" + typed.substr(0, typed.find('=')) + "' doesn't allow an argument");
        }
        switch (choice) {
        case 'c':
            toStdout = true;
            break;
        case 'f':
            settings.force = true;
            break;
        case 'q':
            settings.quiet = true;
            settings.verbose = false;
            break;
        case 'v':
            settings.verbose = true;
            settings.quiet = false;
            break;
        case 'h':
            PrintUsage(std::cout);
            return kOk;
        case 'V':
            std::cout << kProgram << ' ' << RUNPACK_VERSION << '\n';
            return kOk;
        case kProgressOption:
            settings.progress = true;
            break;
        case kNoProgressOption:
            settings.progress = false;
            break;
        case kLoopsOption: {
            const std::optional<KernelLevel> named = KernelLevelNamed(optarg);
            if (!named || *named > BestKernelLevel()) {
                return UsageError(std::string("this processor runs no inner loops called '") + optarg + "'");
            }
            settings.level = *named;
            break;
        }
        case ':':
            return UsageError(std::string("option '") + argv[optind - 1] + "' needs a value");
        default:
            if (optopt != 0) {
                return UsageError(std::string("unknown option '-") + static_cast<char>(optopt) + "'");
            }
            return UsageError(std::string("unknown option '") + argv[optind - 1] + "'");
        }
    }
    const std::vector<std::string> operands(argv + optind, argv + argc);
    const std::size_t wanted = toStdout ? 3 : 4;
    if (operands.empty()) {
        return UsageError("pack or unpack is missing");
    }
    if (operands[0] != "pack" && operands[0] != "unpack") {
        return UsageError("'" + operands[0] + "' is neither pack nor unpack");
    }
    if (operands.size() + 1 != wanted) {
        return UsageError(toStdout ? "-c takes a SOURCE and no TARGET" : "a SOURCE and a TARGET are needed");
    }
    settings.pack = operands[0] == "pack";
    settings.source = operands[1];
    settings.target = toStdout ? std::string("-") : operands[2];
    return std::nullopt;
}

// The report after packing, which scripts read in exactly this form (the manual page tells it):
// "PACKED PLAIN RATIO", the ratio as RatioText writes it; an empty file, packed to nothing, has
// added nothing: 0.00 %.
std::string SizesText(std::int64_t packed, std::int64_t plain)
{
    return std::to_string(packed) + ' ' + std::to_string(plain) + ' ' + RatioText(packed, plain == 0 ? 1 : plain);
}

// Runs the work; returns the report line (without its end; none after unpacking), or raises.
std::string Run(const Settings& settings, const FileEnd& source, const FileEnd& target, ProgressLine& observer)
{
    const TransferOptions options{
        .existing = settings.force ? ExistingTarget::Replace : ExistingTarget::Keep,
        .packedToTerminal = settings.force,
        // Every file, the empty one too, packs and unpacks back.
        .stream = {.level = settings.level, .observer = &observer, .emptySourceIsEmpty = true},
    };
    std::string report;
    if (settings.pack) {
        const PackSizes sizes = Pack(source, target, options);
        report = SizesText(sizes.packed, sizes.plain);
    } else {
        Unpack(source, target, options);
    }
    return report;
}

// "NAME: what happened", with what the user may do about a refusal.
std::string FailureText(const EInOutError& error)
{
    const std::string name = error.FileName().empty() ? std::string() : error.FileName() + ": ";
    switch (error.Code()) {
    case EInOutError::kFileExists:
        return name + "already exists (-f overwrites it)";
    case EInOutError::kTerminalTarget:
        return name + "packed data is not written to a terminal (-f forces it)";
    default:
        return name + error.what() + " (code " + std::to_string(error.Code()) + ")";
    }
}

} // namespace

int main(int argc, char** argv)
{
    FillIfClosed(STDERR_FILENO);
    const bool stdoutClosed = FillIfClosed(STDOUT_FILENO);
    const bool stdinClosed = FillIfClosed(STDIN_FILENO);
    IgnoreWriteSignals();

    Settings settings;
    if (const std::optional<int> status = ParseArguments(argc, argv, settings)) {
        std::cout.flush();
        if (*status == kOk && (stdoutClosed || !std::cout)) {
            return Failure("standard output is closed or cannot be written");
        }
        return *status;
    }

    const bool sourceIsStdin = settings.source == "-";
    const bool targetIsStdout = NamesStandardOutput(settings.target);
    if (sourceIsStdin && stdinClosed) {
        return Failure("standard input is closed");
    }
    if (stdoutClosed && (targetIsStdout || (settings.pack && !settings.quiet))) {
        return Failure(targetIsStdout ? "standard output is closed"
                                      : "standard output is closed, so the report has nowhere to go (-q drops it)");
    }

    // By default on a terminal, as long as the data does not go to one.
    const bool progress =
        !settings.quiet &&
        settings.progress.value_or(::isatty(STDERR_FILENO) == 1 && !(targetIsStdout && ::isatty(STDOUT_FILENO) == 1));
    ProgressLine observer(progress);
    const FileEnd source =
        sourceIsStdin ? FileEnd::Descriptor(STDIN_FILENO, "standard input") : FileEnd::Named(settings.source);
    const FileEnd target =
        targetIsStdout ? FileEnd::Descriptor(STDOUT_FILENO, "standard output") : FileEnd::Named(settings.target);
    const StopSignals stopSignals(observer);
    std::string report;
    try {
        report = Run(settings, source, target, observer);
        observer.Close();
    } catch (const EStopped&) {
        observer.Close();
        std::cerr << kProgram << ": Stopped\n";
        return 128 + stopSignals.Received();
    } catch (const EInOutError& error) {
        observer.Close();
        if (error.Code() == EPIPE) {
            return EndAsReaderGone();
        }
        return Failure(FailureText(error));
    } catch (const std::exception& error) {
        observer.Close();
        return Failure(error.what());
    }

    if (settings.verbose) {
        std::cerr << kProgram << ": " << (settings.pack ? "packed " : "unpacked ") << source.name << " ("
                  << observer.Done() << " bytes read) into " << target.name << " with the "
                  << KernelLevelName(settings.level) << " loops\n";
    }
    if (settings.quiet || report.empty()) {
        return kOk;
    }
    // With the data on standard output, the report must not go among it.
    if (targetIsStdout) {
        std::cerr << report << '\n';
        return kOk;
    }
    // The report is the result: one lost to a full device must not pass for success.
    errno = 0;
    std::cout << report << '\n';
    std::cout.flush();
    if (!std::cout) {
        const int err = errno;
        if (err == EPIPE) {
            return EndAsReaderGone();
        }
        return Failure(std::string("the report could not be written to standard output") + (err != 0 ? ": " : "") +
                       (err != 0 ? std::strerror(err) : ""));
    }
    return kOk;
}
