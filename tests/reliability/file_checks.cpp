/*
 * Reads, writes and hashes whole files through raw POSIX descriptors, and lists the descriptors
 * this process holds. Each file helper opens a Descriptor, loops until read reports the end or no
 * bytes are left to write, and leaves the closing to the destructor. Failed system calls go
 * through Fail, which turns errno into an exception.
 */
#include "file_checks.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& what)
{
    // errno is read only here, so no other system call may come between the failure and this one.
    throw std::system_error(errno, std::generic_category(), what);
}

// Holds a descriptor for the helpers below and closes it on every way out.
class Descriptor {
public:
    Descriptor(const std::string& path, int flags)
        : fd_(::open(path.c_str(), flags | O_CLOEXEC, 0644))
    {
        // Throwing from the constructor skips the destructor, so close never gets a negative
        // descriptor.
        if (fd_ < 0) {
            Fail("open " + path);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { ::close(fd_); }
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

std::string ReadWholeFile(const std::string& path)
{
    Descriptor file(path, O_RDONLY);
    std::string bytes;
    std::vector<char> block(1 << 20);
    for (;;) {
        const ssize_t got = ::read(file.get(), block.data(), block.size());
        if (got < 0) {
            Fail("read " + path);
        }
        if (got == 0) {
            return bytes;
        }
        bytes.append(block.data(), static_cast<std::size_t>(got));
    }
}

void WriteWholeFile(const std::string& path, std::string_view bytes)
{
    Descriptor file(path, O_WRONLY | O_CREAT | O_TRUNC);
    while (!bytes.empty()) {
        const ssize_t put = ::write(file.get(), bytes.data(), bytes.size());
        if (put <= 0) {
            Fail("write " + path);
        }
        // write may take only a part: with 10 bytes left and 4 taken, the next round sends the
        // other 6.
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
}

std::uint64_t FileChecksum(const std::string& path)
{
    Descriptor file(path, O_RDONLY);
    std::vector<unsigned char> block(1 << 20);
    std::uint64_t hash = 14695981039346656037ull;
    for (;;) {
        const ssize_t got = ::read(file.get(), block.data(), block.size());
        if (got < 0) {
            Fail("read " + path);
        }
        if (got == 0) {
            return hash;
        }
        for (ssize_t i = 0; i < got; ++i) {
            // Unsigned bytes enter as 0 to 255 without sign extension, and the product wraps
            // modulo 2^64. An empty file yields the starting value.
            hash = (hash ^ block[static_cast<std::size_t>(i)]) * 1099511628211ull;
        }
    }
}

std::map<int, std::string> OpenDescriptors()
{
    std::map<int, std::string> open;
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr) {
        Fail("opendir /proc/self/fd");
    }
    const int own = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        const int fd = std::stoi(name);
        // The listing's own descriptor is closed before the return, so it is left out.
        if (fd == own) {
            continue;
        }
        char target[4096];
        const ssize_t length = ::readlink(("/proc/self/fd/" + name).c_str(), target, sizeof target);
        // readlink adds no terminating NUL, so length bounds the text; a failed lookup keeps the
        // descriptor with an empty target.
        open[fd] = length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
    }
    ::closedir(dir);
    return open;
}
