// A file a little over 4 GiB: sizes, pairs and the ratio must come from 64-bit sizes, and the
// file must come back whole. The source is sparse, so only the packed and unpacked files take
// disk space (about 4 GiB, as the unpacked file is dense).

#include "Codec.h"
#include "RatioText.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::int64_t kPlainSize = (std::int64_t{4} << 30) + 4096;
// The last bytes of the file; everything before them is zero.
const std::string kTail("\x41\x42\x42\x43\x00\x00\xFF", 7);
// Zeros, then the tail, as pairs: the zeros in pairs of 255 and one of their remainder.
constexpr std::int64_t kZeros = kPlainSize - 7;
const std::string kTailPairs("\x0A\x00\x01\x41\x02\x42\x01\x43\x02\x00\x01\xFF", 12);

void Check(bool ok, const std::string& what)
{
    if (!ok) {
        throw std::system_error(errno, std::generic_category(), what);
    }
}

class File {
public:
    File(const std::string& path, int flags)
        : fd_(::open(path.c_str(), flags | O_CLOEXEC, 0644))
    {
        Check(fd_ >= 0, "open " + path);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() { ::close(fd_); }
    int fd() const { return fd_; }

    // Reads up to size bytes, fewer only at the end.
    std::size_t ReadFully(char* data, std::size_t size)
    {
        std::size_t done = 0;
        while (done < size) {
            const ssize_t got = ::read(fd_, data + done, size - done);
            Check(got >= 0, "read");
            if (got == 0) {
                break;
            }
            done += static_cast<std::size_t>(got);
        }
        return done;
    }

private:
    int fd_;
};

std::int64_t SizeOf(const std::string& path)
{
    struct stat info {};
    Check(::stat(path.c_str(), &info) == 0, "stat " + path);
    return info.st_size;
}

TEST(LargeFile, PacksAndUnpacksAFilePastFourGiB)
{
    ScratchDir dir("."); // the build's disk: a memory-backed /tmp may not hold the unpacked file
    struct statvfs disk {};
    ASSERT_EQ(::statvfs(dir.Path().c_str(), &disk), 0);
    const auto freeBytes = static_cast<std::int64_t>(disk.f_bavail) * static_cast<std::int64_t>(disk.f_frsize);
    ASSERT_GE(freeBytes, kPlainSize + (std::int64_t{1} << 30)) << "too little disk for the unpacked file";

    const std::string plain = dir / "plain";
    const std::string packed = dir / "packed";
    const std::string again = dir / "again";
    {
        File file(plain, O_WRONLY | O_CREAT | O_TRUNC);
        Check(::ftruncate(file.fd(), kPlainSize) == 0, "ftruncate");
        Check(::pwrite(file.fd(), kTail.data(), kTail.size(), kPlainSize - 7) == 7, "pwrite");
    }

    const PackSizes sizes = PackFile(plain, packed);

    const std::int64_t pairsOfZeros = kZeros / 255 + 1; // 255 does not divide kZeros
    ASSERT_EQ(kZeros % 255, 0x0A);
    const std::int64_t packedSize = 2 * pairsOfZeros + 10;
    EXPECT_EQ(sizes.plain, kPlainSize);
    EXPECT_EQ(sizes.packed, packedSize);
    EXPECT_EQ(SizeOf(packed), packedSize);
    EXPECT_EQ(RatioText(sizes.packed, sizes.plain), " 0.78 %");

    {
        // Every pair but the last six is (255, 0); the last six carry the remainder and the tail.
        File file(packed, O_RDONLY);
        std::vector<char> block(1 << 20);
        std::int64_t offset = 0;
        const std::int64_t fullPairsEnd = 2 * (pairsOfZeros - 1);
        std::string last;
        for (;;) {
            const std::size_t got = file.ReadFully(block.data(), block.size());
            if (got == 0) {
                break;
            }
            for (std::size_t i = 0; i < got; ++i, ++offset) {
                if (offset < fullPairsEnd) {
                    const char expected = offset % 2 == 0 ? '\xFF' : '\x00';
                    if (block[i] != expected) {
                        FAIL() << "packed file differs at " << offset;
                    }
                } else {
                    last.push_back(block[i]);
                }
            }
        }
        EXPECT_EQ(last, kTailPairs) << "the last pairs are wrong";
    }

    UnpackFile(packed, again);
    ASSERT_EQ(SizeOf(again), kPlainSize);
    {
        File a(plain, O_RDONLY);
        File b(again, O_RDONLY);
        std::vector<char> blockA(1 << 20);
        std::vector<char> blockB(1 << 20);
        std::int64_t offset = 0;
        for (;;) {
            const std::size_t gotA = a.ReadFully(blockA.data(), blockA.size());
            const std::size_t gotB = b.ReadFully(blockB.data(), blockB.size());
            ASSERT_EQ(gotA, gotB) << "lengths differ after " << offset;
            if (gotA == 0) {
                break;
            }
            const auto endA = blockA.begin() + static_cast<std::ptrdiff_t>(gotA);
            if (const auto parted = std::mismatch(blockA.begin(), endA, blockB.begin()).first; parted != endA) {
                FAIL() << "unpacked file differs at " << offset + (parted - blockA.begin());
            }
            offset += static_cast<std::int64_t>(gotA);
        }
        EXPECT_EQ(offset, kPlainSize);
    }
}

} // namespace
