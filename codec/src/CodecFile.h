#pragma once
// One open file of the codec: a descriptor that is closed on every path out, and the host's
// error numbers turned into the codec's I/O errors at the call that failed.

#include "ByteStreams.h"
#include "WorkObserver.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Raises the EInOutError that stands for the host error number err, met while working on the
// file called name (the name decides between "File not found" and "Invalid filename").
[[noreturn]] void RaiseHostError(int err, const std::string& name);

// Waits a little (well inside the 100 ms in which a stop must end a wait) or until the observer
// asks for a stop, and raises EStopped then; for a retry that has no descriptor to wait on.
void WaitForStop(WorkObserver& observer, const std::string& name);

// With an observer, a file that is not regular (a pipe, a device) is used without blocking, and
// every wait on it (for a writer or reader to come, for data or room) asks the observer whether to
// stop and raises EStopped then. Regular files are read and written as without one.
class CodecFile final : public ByteSource, public ByteSink {
public:
    // Opens an existing file for reading only. A folder is refused as access denied. With an
    // observer, a pipe is opened at once and this waits until it has data or its writer is gone.
    static CodecFile OpenForReading(const std::string& name, WorkObserver* observer = nullptr);
    // Takes fd, opened for writing elsewhere in the codec, as its own: closed on every path out.
    // A regular file is written blocking, whatever it was opened with.
    static CodecFile Adopt(int fd, const std::string& name, WorkObserver* observer = nullptr);
    // A descriptor that the caller opened and keeps (standard input or output, say): it is never
    // closed here and its flags are left alone, so a blocking pipe shared with other processes
    // stays blocking; with an observer, each read or write of one that is not a regular file
    // first waits until it is ready or a stop is requested. name is what errors are raised for.
    static CodecFile Borrow(int fd, const std::string& name, WorkObserver* observer = nullptr);

    CodecFile(CodecFile&& other) noexcept;
    CodecFile& operator=(CodecFile&&) = delete;
    CodecFile(const CodecFile&) = delete;
    CodecFile& operator=(const CodecFile&) = delete;
    ~CodecFile();

    // True when both name the same file on disk (same device and inode). A character device (a
    // terminal, /dev/null) holds nothing to destroy, and is never the same file as anything.
    bool IsSameFileAs(const CodecFile& other) const;
    // True when name exists and is this file (a missing or unreadable name is not), as above.
    bool IsSameFileAs(const std::string& name) const;
    // Whether the descriptor is a terminal.
    bool IsTerminal() const;
    // Cuts a regular file to length 0; devices such as /dev/null have no length to cut.
    void Truncate();
    // Tells the host that the file will be read once from start to end.
    void AdviseSequential();
    // Whether this is a regular file (not a pipe, a device or a socket).
    bool IsRegular() const { return regular_; }
    // The size of a regular file when it was opened, less where a borrowed descriptor stood then;
    // -1 for any other kind, or when that cannot be told.
    std::int64_t Size() const override { return regular_ ? size_ : -1; }
    // The permission bits (rwx for user, group, others) the file had when it was opened.
    unsigned Permissions() const { return permissions_; }
    // The descriptor, for calls on the file itself; -1 once closed.
    int Descriptor() const { return fd_; }

    // Reads up to size bytes; returns 0 only at the end of the file.
    std::size_t Read(std::uint8_t* data, std::size_t size) override;
    // Writes all size bytes, or raises.
    void Write(const std::uint8_t* data, std::size_t size) override;
    // Closes the file, raising when the host reports that the close failed; a borrowed
    // descriptor stays open.
    void Close();

private:
    CodecFile(int fd, const std::string& name, WorkObserver* observer, bool owned = true);
    // Closes the descriptor without a word when it is this file's own; forgets it either way.
    void CloseIfOwned() noexcept;

    // Waits until the descriptor is ready for events or a stop is requested (EStopped).
    void WaitFor(short events);

    int fd_;
    std::string name_;
    std::uint64_t device_;
    std::uint64_t inode_;
    bool regular_;
    bool characterDevice_;
    unsigned permissions_;
    std::int64_t size_;
    WorkObserver* observer_;
    bool owned_;
    bool waitBefore_ = false;
};
