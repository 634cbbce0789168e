#include "Files.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

// Holds a descriptor for the helpers below and closes it on every way out.
class Descriptor {
public:
    Descriptor(const std::string& path, int flags)
        : fd_(::open(path.c_str(), flags | O_CLOEXEC, 0644))
    {
        if (fd_ < 0) {
            Fail("open " + path);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { ::close(fd_); }

    // Reads up to size bytes; 0 only at the end.
    std::size_t Read(std::uint8_t* data, std::size_t size, const std::string& path)
    {
        for (;;) {
            const ssize_t got = ::read(fd_, data, size);
            if (got >= 0) {
                return static_cast<std::size_t>(got);
            }
            if (errno != EINTR) {
                Fail("read " + path);
            }
        }
    }

    int Get() const { return fd_; }

private:
    int fd_;
};

constexpr std::size_t kBlock = 1 << 20;

} // namespace

Bytes ReadBytes(const std::string& path)
{
    Descriptor file(path, O_RDONLY);
    Bytes bytes;
    std::vector<std::uint8_t> block(kBlock);
    while (const std::size_t got = file.Read(block.data(), block.size(), path)) {
        bytes.insert(bytes.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got));
    }
    return bytes;
}

void WriteBytes(const std::string& path, const Bytes& bytes)
{
    Descriptor file(path, O_WRONLY | O_CREAT | O_TRUNC);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(file.Get(), bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            Fail("write " + path);
        }
        done += static_cast<std::size_t>(put);
    }
}

bool Exists(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

std::uint64_t FileChecksum(const std::string& path)
{
    Descriptor file(path, O_RDONLY);
    std::vector<std::uint8_t> block(kBlock);
    std::uint64_t hash = 14695981039346656037ull;
    while (const std::size_t got = file.Read(block.data(), block.size(), path)) {
        for (std::size_t i = 0; i < got; ++i) {
            hash = (hash ^ block[i]) * 1099511628211ull;
        }
    }
    return hash;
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
        if (fd == own) {
            continue;
        }
        char target[4096];
        const ssize_t length = ::readlink(("/proc/self/fd/" + name).c_str(), target, sizeof target);
        open[fd] = length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
    }
    ::closedir(dir);
    return open;
}
