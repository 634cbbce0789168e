// Peak resident memory of packing and unpacking must not grow with the file: 1 GiB may take no
// more than 16 MiB does, within 1 MiB. Each run is a process of its own, measured by the kernel
// (see codec_probe.cpp).

#include "Files.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#ifndef CODEC_PROBE
#error "CODEC_PROBE must name the probe program"
#endif

namespace {

constexpr std::size_t kBlock = 16 << 20;

// Bitmap-like content: runs of 1 to 15 bytes (8 on average), so both files are large.
std::string BitmapLikeBlock()
{
    std::mt19937 prng(11);
    std::string block;
    block.reserve(kBlock + 16);
    while (block.size() < kBlock) {
        block.append(1 + prng() % 15, static_cast<char>(prng() % 4 == 0 ? 0xFF : prng()));
    }
    block.resize(kBlock);
    return block;
}

void WriteRepeated(const std::string& path, const std::string& block, int times)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    for (int i = 0; i < times; ++i) {
        ASSERT_EQ(::write(fd, block.data(), block.size()), static_cast<ssize_t>(block.size()));
    }
    ::close(fd);
}

// Runs the probe and gives back the peak resident memory it measured, in KiB.
long PeakKiB(const std::string& operation, const std::string& source, const std::string& target)
{
    const std::string command = std::string(CODEC_PROBE) + " " + operation + " '" + source + "' '" + target + "'";
    FILE* probe = ::popen(command.c_str(), "r");
    if (probe == nullptr) {
        ADD_FAILURE() << "cannot start " << command;
        return -1;
    }
    long peak = -1;
    const bool read = std::fscanf(probe, "%ld", &peak) == 1;
    const int status = ::pclose(probe);
    if (!read || status != 0) {
        ADD_FAILURE() << command << " did not succeed (status " << status << ")";
        return -1;
    }
    return peak;
}

std::int64_t SizeOf(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_size : -1;
}

TEST(Memory, PeakDoesNotGrowWithTheFileSize)
{
    ScratchDir dir("."); // the build's disk: a memory-backed /tmp may not hold 2 GiB
    const std::string block = BitmapLikeBlock();
    WriteRepeated(dir / "small", block, 1);
    WriteRepeated(dir / "large", block, 64);

    const long packSmall = PeakKiB("pack", dir / "small", dir / "small.packed");
    const long packLarge = PeakKiB("pack", dir / "large", dir / "large.packed");
    const long unpackSmall = PeakKiB("unpack", dir / "small.packed", dir / "small.again");
    const long unpackLarge = PeakKiB("unpack", dir / "large.packed", dir / "large.again");
    ASSERT_FALSE(HasFailure());

    // The runs really went through the whole files.
    EXPECT_EQ(SizeOf(dir / "large.again"), std::int64_t{64} * kBlock);
    EXPECT_EQ(FileChecksum(dir / "small.again"), FileChecksum(dir / "small"));

    RecordProperty("pack_16MiB_KiB", std::to_string(packSmall));
    RecordProperty("pack_1GiB_KiB", std::to_string(packLarge));
    RecordProperty("unpack_16MiB_KiB", std::to_string(unpackSmall));
    RecordProperty("unpack_1GiB_KiB", std::to_string(unpackLarge));
    std::printf("peak KiB: pack 16 MiB %ld, 1 GiB %ld; unpack 16 MiB %ld, 1 GiB %ld\n", packSmall, packLarge,
                unpackSmall, unpackLarge);
    EXPECT_LE(packLarge, packSmall + 1024);
    EXPECT_LE(unpackLarge, unpackSmall + 1024);
}

} // namespace
