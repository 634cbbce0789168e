#pragma once
// Files for the fuzz targets: the codec works on named files, so each input goes through a
// folder of this process's own, removed when the process exits.

#include <string>
#include <string_view>

// The path of name inside this process's scratch folder, created on first use.
std::string ScratchPath(const std::string& name);

// Writes bytes to path, replacing it; aborts when the host refuses, since then nothing is tested.
void WriteFileOrDie(const std::string& path, std::string_view bytes);

// The whole content of path; aborts when it cannot be read.
std::string ReadFileOrDie(const std::string& path);

// Stops the run with a crash that libFuzzer records together with the input.
[[noreturn]] void Violated(const char* what);
