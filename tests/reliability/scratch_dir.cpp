/*
 * Creates a uniquely named folder with mkdtemp and deletes its whole tree on destruction.
 */
#include "scratch_dir.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

ScratchDir::ScratchDir(const std::string& parent)
{
    // Absolute, so a later change of the current folder cannot misdirect the removal.
    std::string pattern = std::filesystem::absolute(parent).string() + "/scratch-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    }
    path_ = pattern;
}

ScratchDir::~ScratchDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}
