#pragma once
// What the reliability tests look at on disk and in the process: file contents, checksums and
// the descriptors that are open.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// The whole content of path; throws when it cannot be read.
std::string ReadWholeFile(const std::string& path);
// Replaces path with bytes; throws on failure.
void WriteWholeFile(const std::string& path, std::string_view bytes);
// A 64-bit FNV-1a checksum of the file, read in blocks, so it serves files of any size.
std::uint64_t FileChecksum(const std::string& path);
// Every descriptor of this process, with what it points to (from /proc/self/fd).
std::map<int, std::string> OpenDescriptors();
