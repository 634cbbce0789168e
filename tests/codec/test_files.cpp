/*
 * Builds, reads and compares the byte strings and files that the codec tests work on. The expected
 * packed and unpacked forms come from two plain loops that do not call the codec. The fixture
 * makes a folder before each test and deletes it afterwards; it remembers the files it made
 * immutable, because they must be released before the folder can go.
 */
#include "test_files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <linux/fs.h>
#include <sstream>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

Bytes ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    // Reads to the end without asking for a size, so files under /proc that report 0 come back
    // whole; buffer iterators also keep white space.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

bool Exists(const std::string& path)
{
    struct stat info {};
    // lstat does not follow links, so a link to nothing still exists here.
    return ::lstat(path.c_str(), &info) == 0;
}

::testing::AssertionResult SameBytes(const Bytes& expected, const Bytes& actual)
{
    const std::size_t common = std::min(expected.size(), actual.size());
    std::size_t at = 0;
    while (at < common && expected[at] == actual[at]) {
        ++at;
    }
    if (at == common && expected.size() == actual.size()) {
        return ::testing::AssertionSuccess();
    }
    std::ostringstream text;
    // Sizes and offset are printed before std::hex takes effect. If one content is the start of
    // the other, the offset is the shorter length and only the longer one's byte is shown.
    text << "expected " << expected.size() << " bytes, got " << actual.size() << "; first difference at offset " << at
         << std::hex;
    if (at < expected.size()) {
        text << ", expected 0x" << int(expected[at]);
    }
    if (at < actual.size()) {
        text << ", got 0x" << int(actual[at]);
    }
    return ::testing::AssertionFailure() << text.str();
}

Bytes Hex(const std::string& text)
{
    Bytes bytes;
    std::istringstream in(text);
    unsigned value;
    while (in >> std::hex >> value) {
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return bytes;
}

Bytes Repeated(std::size_t count, std::uint8_t value)
{
    return Bytes(count, value);
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

Bytes ReferencePack(const Bytes& plain)
{
    Bytes packed;
    std::size_t i = 0;
    while (i < plain.size()) {
        const std::uint8_t value = plain[i];
        unsigned count = 0;
        // The limit comes from the one-byte count: 256 equal bytes give 255 and then 1. The first
        // byte matches itself, so each outer pass moves on.
        while (i < plain.size() && plain[i] == value && count < 255) {
            ++count;
            ++i;
        }
        packed.push_back(static_cast<std::uint8_t>(count));
        packed.push_back(value);
    }
    return packed;
}

Bytes ReferenceUnpack(const Bytes& packed)
{
    Bytes plain;
    // Written as i + 1 < size because size - 1 would wrap on empty input. 02 41 05 gives 41 41,
    // the lone count dropped.
    for (std::size_t i = 0; i + 1 < packed.size(); i += 2) {
        plain.insert(plain.end(), packed[i], packed[i + 1]);
    }
    return plain;
}

int OpenDescriptorCount()
{
    int count = 0;
    // The walk holds the folder open itself, and that descriptor is counted too; compare two
    // results rather than read one alone.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

void TempDirTest::SetUp()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "codec_test.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
    // mkdtemp has filled in the name in place. This is set only on success, as TearDown also runs
    // after a failed SetUp and then finds an empty path.
    dir_ = pattern;
}

void TempDirTest::TearDown()
{
    // An immutable file cannot be deleted, even by root, so the attribute goes before remove_all.
    for (const std::string& path : immutable_) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            int flags = 0;
            if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            ::close(fd);
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

bool TempDirTest::MakeUnwritable(const std::string& path, std::string* why)
{
    if (::chmod(path.c_str(), 0444) != 0) {
        *why = std::string("chmod failed: ") + std::strerror(errno);
        return false;
    }
    if (::geteuid() != 0) {
        return true; // the permission bits are enough
    }
    // Root ignores permission bits; the immutable attribute stops it too.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    // The flags are read first so that the others stay set; && stops at the first failing call,
    // whose errno is kept before close() can change it.
    const bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                      (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    const int err = errno;
    if (fd >= 0) {
        ::close(fd);
    }
    if (!done) {
        *why =
            std::string("running as root, and the file system refused the immutable attribute: ") + std::strerror(err);
        return false;
    }
    immutable_.push_back(path);
    return true;
}
