/*
 * Makes a uniquely named folder with mkdtemp and removes the whole tree in the destructor.
 * MakeUnwritable sets a file read-only and, for root, also sets the immutable attribute and
 * remembers the path in immutable_. The destructor must clear that attribute first, because an
 * immutable file cannot be deleted.
 */
#include "ScratchDir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// Sets or clears the immutable attribute; false when the file system refuses.
bool SetImmutable(const std::string& path, bool on)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    // close may change errno, and MakeUnwritable reads the reason for a refused ioctl from it.
    const int err = errno;
    ::close(fd);
    errno = err;
    return done;
}

} // namespace

ScratchDir::ScratchDir(const std::string& parent)
{
    // An absolute path still names the same folder if the working directory changes later.
    const std::filesystem::path base =
        parent.empty() ? std::filesystem::temp_directory_path() : std::filesystem::absolute(parent);
    std::string pattern = (base / "scratch-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so pattern holds the real name afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    }
    path_ = pattern;
}

ScratchDir::~ScratchDir()
{
    for (const std::string& path : immutable_) {
        SetImmutable(path, false);
    }
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

bool ScratchDir::MakeUnwritable(const std::string& path, std::string* why)
{
    if (::chmod(path.c_str(), 0444) != 0) {
        *why = std::string("chmod failed: ") + std::strerror(errno);
        return false;
    }
    if (::geteuid() != 0) {
        return true; // the permission bits are enough
    }
    // Root ignores permission bits; the immutable attribute stops it too.
    if (!SetImmutable(path, true)) {
        *why = std::string("running as root, and the file system refused the immutable attribute: ") +
               std::strerror(errno);
        return false;
    }
    // Listed only once the attribute is set, for the destructor to clear.
    immutable_.push_back(path);
    return true;
}
