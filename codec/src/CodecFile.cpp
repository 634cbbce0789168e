#include "CodecFile.h"

#include "EInOutError.h"
#include "EStopped.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A missing file whose folder exists is "not found"; a missing folder makes the name invalid.
bool FolderOfNameExists(const std::string& name)
{
    std::string::size_type end = name.size();
    while (end > 1 && name[end - 1] == '/') {
        --end;
    }
    const std::string::size_type slash = name.rfind('/', end - 1);
    if (slash == std::string::npos) {
        return true; // the current folder
    }
    const std::string folder = slash == 0 ? std::string("/") : name.substr(0, slash);
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Opens an existing file: the target is made in TargetFile, so nothing here creates one.
int OpenRetrying(const std::string& name, int flags)
{
    int fd;
    do {
        fd = ::open(name.c_str(), flags | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        RaiseHostError(errno, name);
    }
    return fd;
}

// Well inside the 100 ms in which a stop must end a wait: the bound when the observer has no
// descriptor to wake the wait, and the pause between tries when there is no fd to wait on.
constexpr int kStopPollMs = 50;

// Waits until fd (when >= 0) is ready for events, the observer's descriptor wakes, or (with no fd
// or no descriptor) the time is up; raises EStopped once a stop is requested. Returns whether fd
// is ready.
bool WaitOn(int fd, short events, WorkObserver& observer, const std::string& name)
{
    if (observer.StopRequested()) {
        throw EStopped();
    }
    pollfd fds[2] = {};
    nfds_t count = 0;
    if (fd >= 0) {
        fds[count++] = {fd, events, 0};
    }
    const int wake = observer.StopDescriptor();
    if (wake >= 0) {
        fds[count++] = {wake, POLLIN, 0};
    }
    const int ready = ::poll(fds, count, fd >= 0 && wake >= 0 ? -1 : kStopPollMs);
    if (ready < 0 && errno != EINTR) {
        RaiseHostError(errno, name);
    }
    if (observer.StopRequested()) {
        throw EStopped();
    }
    return fd >= 0 && ready > 0 && fds[0].revents != 0;
}

// Regular files go back to the plain path; they never block, so a failure here changes nothing.
void ClearNonBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
}

} // namespace

void RaiseHostError(int err, const std::string& name)
{
    if (err == ENOENT && !FolderOfNameExists(name)) {
        throw EInOutError::InvalidFilename().About(name);
    }
    throw EInOutError::FromHostError(err).About(name);
}

void WaitForStop(WorkObserver& observer, const std::string& name)
{
    WaitOn(-1, 0, observer, name);
}

CodecFile::CodecFile(int fd, const std::string& name, WorkObserver* observer, bool owned)
    : fd_(fd)
    , name_(name)
    , observer_(observer)
    , owned_(owned)
{
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        const int err = errno;
        CloseIfOwned();
        RaiseHostError(err, name_);
    }
    device_ = info.st_dev;
    inode_ = info.st_ino;
    regular_ = S_ISREG(info.st_mode);
    characterDevice_ = S_ISCHR(info.st_mode);
    permissions_ = info.st_mode & 0777;
    size_ = static_cast<std::int64_t>(info.st_size);
    if (S_ISDIR(info.st_mode)) {
        // Reading a folder would only fail later, after the target was created.
        CloseIfOwned();
        RaiseHostError(EISDIR, name_);
    }
}

CodecFile CodecFile::OpenForReading(const std::string& name, WorkObserver* observer)
{
    if (observer == nullptr) {
        return CodecFile(OpenRetrying(name, O_RDONLY), name, nullptr);
    }
    // A blocking open of a pipe waits for a writer that may never come, beyond any stop.
    CodecFile file(OpenRetrying(name, O_RDONLY | O_NONBLOCK), name, observer);
    if (file.regular_) {
        ClearNonBlocking(file.fd_);
    } else {
        file.WaitFor(POLLIN);
    }
    return file;
}

CodecFile CodecFile::Adopt(int fd, const std::string& name, WorkObserver* observer)
{
    CodecFile file(fd, name, observer);
    if (file.regular_) {
        ClearNonBlocking(file.fd_);
    }
    return file;
}

CodecFile CodecFile::Borrow(int fd, const std::string& name, WorkObserver* observer)
{
    CodecFile file(fd, name, observer, false);
    file.waitBefore_ = observer != nullptr && !file.regular_;
    if (file.regular_) {
        // What is left from where the caller's reads stand; unknown (-1) if that cannot be told.
        const off_t at = ::lseek(fd, 0, SEEK_CUR);
        file.size_ = at < 0 ? -1 : std::max<std::int64_t>(0, file.size_ - at);
    }
    return file;
}

CodecFile::CodecFile(CodecFile&& other) noexcept
    : fd_(other.fd_)
    , name_(std::move(other.name_))
    , device_(other.device_)
    , inode_(other.inode_)
    , regular_(other.regular_)
    , characterDevice_(other.characterDevice_)
    , permissions_(other.permissions_)
    , size_(other.size_)
    , observer_(other.observer_)
    , owned_(other.owned_)
    , waitBefore_(other.waitBefore_)
{
    other.fd_ = -1;
}

CodecFile::~CodecFile()
{
    CloseIfOwned(); // only closes on a failure path, where the first error is the one raised
}

void CodecFile::CloseIfOwned() noexcept
{
    if (fd_ >= 0 && owned_) {
        ::close(fd_);
    }
    fd_ = -1;
}

bool CodecFile::IsSameFileAs(const CodecFile& other) const
{
    return !characterDevice_ && device_ == other.device_ && inode_ == other.inode_;
}

bool CodecFile::IsSameFileAs(const std::string& name) const
{
    struct stat info {};
    return !characterDevice_ && ::stat(name.c_str(), &info) == 0 && info.st_dev == device_ && info.st_ino == inode_;
}

bool CodecFile::IsTerminal() const
{
    return ::isatty(fd_) == 1;
}

void CodecFile::Truncate()
{
    if (!regular_) {
        return;
    }
    // Cutting a file that is already empty is not only useless: ext4 then takes the file for one
    // being replaced and writes all of it to disk when it is closed, which makes close slow.
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        RaiseHostError(errno, name_);
    }
    if (info.st_size == 0) {
        return;
    }
    int result;
    do {
        result = ::ftruncate(fd_, 0);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        RaiseHostError(errno, name_);
    }
}

void CodecFile::AdviseSequential()
{
    // Only a hint for read-ahead: a host that ignores it reads the file just the same.
    (void)::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

void CodecFile::WaitFor(short events)
{
    while (!WaitOn(fd_, events, *observer_, name_)) {}
}

std::size_t CodecFile::Read(std::uint8_t* data, std::size_t size)
{
    for (;;) {
        if (waitBefore_) {
            WaitFor(POLLIN);
        }
        const ssize_t got = ::read(fd_, data, size);
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (errno == EAGAIN && observer_ != nullptr) {
            WaitFor(POLLIN);
        } else if (errno != EINTR) {
            RaiseHostError(errno, name_);
        }
    }
}

void CodecFile::Write(const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        if (waitBefore_) {
            WaitFor(POLLOUT);
        }
        const ssize_t put = ::write(fd_, data, size);
        if (put < 0) {
            if (errno == EAGAIN && observer_ != nullptr) {
                WaitFor(POLLOUT);
                continue;
            }
            if (errno == EINTR) {
                continue;
            }
            RaiseHostError(errno, name_);
        }
        if (put == 0) {
            throw EInOutError::DiskFull().About(name_); // nothing stored and no reason given
        }
        data += put;
        size -= static_cast<std::size_t>(put);
    }
}

void CodecFile::Close()
{
    const int fd = fd_;
    fd_ = -1;
    if (!owned_) {
        return;
    }
    // Linux releases the descriptor even when close reports EINTR, so it is never retried.
    if (::close(fd) != 0 && errno != EINTR) {
        RaiseHostError(errno, name_);
    }
}
