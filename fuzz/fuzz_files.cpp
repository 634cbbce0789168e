/*
 * Gives the fuzz targets named files in one scratch folder per process, and whole-file reads and
 * writes on them. Any file operation that fails ends in Violated, so a target never goes on with
 * missing or partial data.
 */
#include "fuzz_files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Made on first use, removed with everything in it when the process exits normally.
struct ScratchFolder {
    ScratchFolder()
    {
        path = (std::filesystem::temp_directory_path() / "fuzz-XXXXXX").string();
        // mkdtemp replaces the six X's inside path itself, so path holds the real folder name
        // afterwards.
        if (::mkdtemp(path.data()) == nullptr) {
            Violated("cannot create a scratch folder");
        }
    }
    ~ScratchFolder()
    {
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

} // namespace

std::string ScratchPath(const std::string& name)
{
    // Built once, on the first call; an abort skips its destructor and leaves the folder in place.
    static const ScratchFolder folder;
    return folder.path + "/" + name;
}

void WriteFileOrDie(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the test below also catches a write that fails only then.
    out.close();
    if (!out) {
        Violated("cannot write a scratch file");
    }
}

std::string ReadFileOrDie(const std::string& path)
{
    // Opened at the end, so that tellg gives the file's size; seekg then goes back before reading.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        Violated("cannot open a scratch file");
    }
    std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!in) {
        Violated("cannot read a scratch file");
    }
    return bytes;
}

void Violated(const char* what)
{
    std::fprintf(stderr, "check failed: %s\n", what);
    std::fflush(stderr);
    std::abort();
}
