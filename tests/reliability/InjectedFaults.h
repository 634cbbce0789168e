#pragma once
// Failures of the host's file calls, made by libfiu's POSIX preload library (fiu_posix_preload.so,
// loaded by fiu-run -x). Each planned failure hits one call of a kind, counted from the moment it
// is planned, so a test can say "the third read fails" whatever the codec's block sizes are.

#include <functional>
#include <map>
#include <string>
#include <vector>

// The kinds of call; each covers every libc entry point that does that job.
enum class FileCall {
    Open,
    Rename,
    Read,
    Write,
    ShortWrite,
    Close
};

struct PlannedFault {
    FileCall call;
    int callsBefore; // calls of this kind that succeed first
    int error; // errno of the failing call (ignored for ShortWrite, which stores fewer bytes)
    bool onward; // every later call fails too, as on a disk that stays full
};

class InjectedFaults {
public:
    // Whether the preload library is in this process; without it no fault can be injected.
    static bool Available();

    // beforeFailure, when given, runs just before each planned failure, on the thread of the call.
    explicit InjectedFaults(const std::vector<PlannedFault>& plan, std::function<void()> beforeFailure = {});
    InjectedFaults(const InjectedFaults&) = delete;
    InjectedFaults& operator=(const InjectedFaults&) = delete;
    // Disables every point this object enabled.
    ~InjectedFaults();

    // How many calls of the planned fault at index i were made to fail.
    int Fired(std::size_t i) const;

private:
    void DisableAll();

    std::vector<std::string> enabled_;
};
