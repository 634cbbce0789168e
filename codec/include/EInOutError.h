#pragma once
// The codec's one failure: a file operation that went wrong, with a numeric code, a message and
// the name of the file it concerns.

#include <stdexcept>
#include <string>

class EInOutError : public std::runtime_error {
public:
    // The named codes; any other code is a host error number n, shown as "I/O error n".
    static constexpr int kFileNotFound = 2;
    static constexpr int kInvalidFilename = 3;
    static constexpr int kTooManyOpenFiles = 4;
    static constexpr int kFileAccessDenied = 5;
    static constexpr int kReadBeyondEnd = 100;
    static constexpr int kDiskFull = 101;
    static constexpr int kFileExists = 102;
    static constexpr int kTerminalTarget = 103;

    // fileName: the file the failure concerns, as the caller named it; empty when none is known.
    EInOutError(int code, const std::string& message, const std::string& fileName = {});

    // Each code with its message, written once here.
    // 2: a file that must exist is missing (its folder exists).
    static EInOutError FileNotFound();
    // 3: an empty name, one with a NUL, a missing folder, a folder part that is a file, too long.
    static EInOutError InvalidFilename();
    // 4: no descriptors left.
    static EInOutError TooManyOpenFiles();
    // 5: no permission, a read-only file system, a folder named as a file.
    static EInOutError FileAccessDenied();
    // 5 as well, with its own message: both names lead to one file.
    static EInOutError SameFile();
    // 102: a target that is to be kept exists already.
    static EInOutError FileExists();
    // 103: packed data is not written to a terminal.
    static EInOutError TerminalTarget();
    // 100: a read found no byte left.
    static EInOutError ReadBeyondEnd();
    // 101: no space, the quota or the file-size limit reached, a short write.
    static EInOutError DiskFull();
    // Any other host error number n: "I/O error n".
    static EInOutError HostError(int number);
    // The error that stands for the host error number n (errno) where no file name decides between
    // 2 and 3: a missing file is 2; else as listed above, and "I/O error n" for the rest.
    static EInOutError FromHostError(int number);

    int Code() const { return code_; }
    // The file the failure concerns; empty when the failure was raised without one (the core's).
    const std::string& FileName() const { return fileName_; }
    // The same failure, said of the file fileName.
    EInOutError About(const std::string& fileName) const;

private:
    int code_;
    std::string fileName_;
};
