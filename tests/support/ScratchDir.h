#pragma once
// A fresh folder for one test's files, removed with its contents when it goes.

#include <string>
#include <vector>

class ScratchDir {
public:
    // Creates a new folder under parent: the system's temporary folder by default; tests of large
    // files pass "." so that their files land on the build's disk and not in a memory-backed /tmp.
    explicit ScratchDir(const std::string& parent = {});
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ~ScratchDir();

    const std::string& Path() const { return path_; }
    // The path of name inside the folder.
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // Makes path impossible to open for writing, even for root (by the immutable attribute, which
    // the folder's removal takes away again). Returns false, with the reason in *why, where the
    // host does not allow it.
    bool MakeUnwritable(const std::string& path, std::string* why);

private:
    std::string path_;
    std::vector<std::string> immutable_;
};
