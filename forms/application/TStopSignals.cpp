#include "TStopSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <stdexcept>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace {

// One pair of sockets for the program's life, made by the first TStopSignals and never closed: a
// handler on another thread may have loaded the write end just before the actions were put back,
// and its write must not land in a closed descriptor or in one that was reused meanwhile.
struct SelfPipe {
    int read;
    int write;
};

// Read by the handler; -1 until the pair exists.
std::atomic<int> handlerFd{-1};
std::atomic<bool> alive{false};

const SelfPipe& ProgramPipe()
{
    static const SelfPipe pipe = [] {
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0) {
            throw std::system_error(errno, std::generic_category(), "socketpair");
        }
        handlerFd.store(fds[0]);
        return SelfPipe{fds[1], fds[0]};
    }();
    return pipe;
}

// The signal numbers waiting in the pipe, each marked in seen (indexed as TStopSignals' list).
template <std::size_t N>
bool ReadPending(const int (&numbers)[N], bool (&seen)[N])
{
    bool any = false;
    char bytes[16];
    ssize_t count = 0;
    while ((count = ::read(ProgramPipe().read, bytes, sizeof bytes)) > 0) {
        any = true;
        for (ssize_t j = 0; j < count; ++j) {
            for (std::size_t i = 0; i < N; ++i) {
                seen[i] = seen[i] || bytes[j] == static_cast<char>(numbers[i]);
            }
        }
    }
    return any;
}

} // namespace

TStopSignals::TStopSignals(QObject* parent)
    : QObject(parent)
{
    if (alive.exchange(true)) {
        throw std::logic_error("Only one TStopSignals at a time");
    }
    try {
        // What a handler wrote after the last one went belongs to no one now.
        bool stale[std::size(kSignals)] = {};
        ReadPending(kSignals, stale);
    } catch (...) {
        alive = false;
        throw;
    }
    notifier_ = new QSocketNotifier(ProgramPipe().read, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TStopSignals::Drain);
    struct sigaction action {};
    action.sa_handler = &TStopSignals::Handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        // Ignored by whoever started the program (nohup ignores SIGHUP, a shell's background job
        // SIGINT): it is not ours to catch.
        ::sigaction(kSignals[i], nullptr, &previous_[i]);
        caught_[i] = previous_[i].sa_handler != SIG_IGN;
        if (caught_[i]) {
            ::sigaction(kSignals[i], &action, nullptr);
        }
    }
}

TStopSignals::~TStopSignals()
{
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        if (caught_[i]) {
            ::sigaction(kSignals[i], &previous_[i], nullptr);
        }
    }
    delete notifier_;
    // A signal that came after the loop last looked is not lost: it goes to the previous action.
    bool pending[std::size(kSignals)] = {};
    ReadPending(kSignals, pending);
    alive = false;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        if (pending[i]) {
            ::raise(kSignals[i]);
        }
    }
}

void TStopSignals::Handle(int signal)
{
    const int savedErrno = errno;
    const char byte = static_cast<char>(signal);
    // A full socket already holds a wake-up, so a failed write loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(handlerFd.load(), &byte, 1);
    errno = savedErrno;
}

void TStopSignals::Drain()
{
    bool seen[std::size(kSignals)] = {};
    if (ReadPending(kSignals, seen)) {
        emit Received();
    }
}
