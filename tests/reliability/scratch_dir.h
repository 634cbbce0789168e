#pragma once
// A fresh folder for one test's files, removed with its contents when the test ends.

#include <string>

class ScratchDir {
public:
    // Creates a new folder under parent (the current folder by default), so that large files land
    // on the disk of the build and not in a memory-backed /tmp.
    explicit ScratchDir(const std::string& parent = ".");
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ~ScratchDir();

    const std::string& path() const { return path_; }
    // The path of name inside the folder.
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};
