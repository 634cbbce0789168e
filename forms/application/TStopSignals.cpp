#include "TStopSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

} // namespace

std::atomic<int> TStopSignals::writeFd_{-1};

TStopSignals::TStopSignals(QObject* parent)
    : QObject(parent)
{
    if (writeFd_.load() >= 0) {
        throw std::logic_error("Only one TStopSignals at a time");
    }
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0) {
        throw std::system_error(errno, std::generic_category(), "socketpair");
    }
    writeFd_.store(fds[0]);
    readFd_ = fds[1];
    notifier_ = new QSocketNotifier(readFd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TStopSignals::Drain);
    struct sigaction action {};
    action.sa_handler = &TStopSignals::Handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], &action, &previous_[i]);
    }
}

TStopSignals::~TStopSignals()
{
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], &previous_[i], nullptr);
    }
    delete notifier_;
    // A handler still running on another thread sees -1, not a descriptor reused meanwhile.
    ::close(writeFd_.exchange(-1));
    // A signal that came after the loop last looked is not lost: it goes to the previous action.
    bool pending[std::size(kSignals)] = {};
    char bytes[16];
    ssize_t count = 0;
    while ((count = ::read(readFd_, bytes, sizeof bytes)) > 0) {
        for (ssize_t j = 0; j < count; ++j) {
            for (std::size_t i = 0; i < std::size(kSignals); ++i) {
                pending[i] = pending[i] || bytes[j] == static_cast<char>(kSignals[i]);
            }
        }
    }
    ::close(readFd_);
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
    const int fd = writeFd_.load();
    // A full socket already holds a wake-up, so a failed write loses nothing.
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

void TStopSignals::Drain()
{
    char bytes[16];
    bool any = false;
    while (::read(readFd_, bytes, sizeof bytes) > 0) {
        any = true;
    }
    if (any) {
        emit Received();
    }
}
