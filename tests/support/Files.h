#pragma once
// What tests look at on disk and in the process: whole files, checksums of large ones, and the
// descriptors that are open. Every helper throws std::system_error when the host refuses.

#include "Bytes.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

Bytes ReadBytes(const std::string& path);
// Replaces path with bytes.
void WriteBytes(const std::string& path, const Bytes& bytes);
// Whether anything, a dangling link included, has this name.
bool Exists(const std::string& path);
// The names in a folder, dot names included.
std::set<std::string> FolderEntries(const std::string& folder);
// A 64-bit FNV-1a checksum of the file, read in blocks, so it serves files of any size.
std::uint64_t FileChecksum(const std::string& path);
// Every descriptor of this process, with what it points to (from /proc/self/fd).
std::map<int, std::string> OpenDescriptors();
