#include "Files.h"

#include <cerrno>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

// Takes the reason from errno, so it must be called before anything else can change it.
[[noreturn]] void Fail(const std::string& what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

std::ifstream OpenToRead(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Fail("open " + path);
    }
    return in;
}

} // namespace

Bytes ReadBytes(const std::string& path)
{
    // A failed read throws from the stream buffer: std::ios_base::failure, a std::system_error.
    std::ifstream in = OpenToRead(path);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a late write error shows in the test below.
    out.close();
    if (!out) {
        Fail("write " + path);
    }
}

bool Exists(const std::string& path)
{
    std::error_code unknown; // counts as absent, as a failed lstat would
    return std::filesystem::exists(std::filesystem::symlink_status(path, unknown));
}

std::uint64_t FileChecksum(const std::string& path)
{
    std::ifstream in = OpenToRead(path);
    std::uint64_t hash = 14695981039346656037ull;
    for (auto byte = std::istreambuf_iterator<char>(in); byte != std::istreambuf_iterator<char>(); ++byte) {
        // The cast keeps bytes from 0x80 up from being sign-extended into the upper bits of the
        // hash.
        hash = (hash ^ static_cast<std::uint8_t>(*byte)) * 1099511628211ull;
    }
    return hash;
}

std::set<std::string> FolderEntries(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

std::map<int, std::string> OpenDescriptors()
{
    std::map<int, std::string> open;
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr) {
        Fail("opendir /proc/self/fd");
    }
    // The listing includes the descriptor that reads it, which is closed before the map is
    // returned.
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
        // readlink adds no terminating null, hence the explicit length; a failed call leaves an
        // empty string.
        open[fd] = length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
    }
    ::closedir(dir);
    return open;
}
