#pragma once
// Files for the codec tests: a fresh folder per test, whole-file reads and writes, and a byte
// comparison that names the first offset where two contents part.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

Bytes ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const Bytes& bytes);
bool Exists(const std::string& path);

// Equal contents, or a message with both sizes and the first offset that differs.
::testing::AssertionResult SameBytes(const Bytes& expected, const Bytes& actual);

// Hexadecimal bytes such as "02 41 01 42".
Bytes Hex(const std::string& text);
// count copies of value.
Bytes Repeated(std::size_t count, std::uint8_t value);
Bytes Concat(std::initializer_list<Bytes> parts);

// What the packer must write, made one byte at a time the slow, obvious way.
Bytes ReferencePack(const Bytes& plain);
// What unpacking must give for whole pairs (a trailing half pair is ignored here).
Bytes ReferenceUnpack(const Bytes& packed);

// Number of descriptors this process holds.
int OpenDescriptorCount();

class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    const std::string& dir() const { return dir_; }

    // Makes path impossible to open for writing, even for root (by the immutable attribute).
    // Returns false, with the reason in *why, where the host does not allow it.
    bool MakeUnwritable(const std::string& path, std::string* why);

private:
    std::string dir_;
    std::vector<std::string> immutable_;
};
