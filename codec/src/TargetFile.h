#pragma once
// Where a file operation's output goes. A regular target is written into a file of no name in the
// target's folder (O_TMPFILE), or where the file system has no such files into a temporary file
// beside it with a dot name, and gets the target's name only once its last write succeeded: a
// kept file is the link refusing (EEXIST), a replaced one is one rename over it. The rename comes
// after the close; the link of a kept file of no name comes before it (a link goes through the
// descriptor), and is taken back when the close fails. So the name holds the whole new file or
// what it held before, whatever ends the process, and a replaced file's other names (hard links)
// keep the old content.
// Written in place: a target that is no regular file (a pipe, a device, a descriptor the caller
// keeps), and an existing file in a folder where no file may be made, which a failure leaves cut
// to length 0, as nothing else can make sure that no fragment passes for the whole.

#include "CodecFile.h"
#include "TransferEnds.h"

#include <optional>
#include <string>

class TargetFile final {
public:
    // Opens the way to target, after the checks that come before any write, in this order: the
    // same file as source (any spelling, hard or symbolic link, a descriptor), a folder, a kept
    // file that exists (a regular file, or a symbolic link to one or to nothing), a file that may
    // not be written, packed data to a terminal (packing without options.packedToTerminal). The new
    // file takes the source's permission bits under the umask; for a source that is no regular
    // file, read and write for all under the umask.
    TargetFile(const FileEnd& target, const CodecFile& source, const TransferOptions& options, bool packing);
    TargetFile(const TargetFile&) = delete;
    TargetFile& operator=(const TargetFile&) = delete;
    // Unless finished: leaves the name as it was (a file of no name vanishes, a temporary one is
    // removed, one written in place in a closed folder is cut to length 0).
    ~TargetFile();

    ByteSink& Sink() { return *file_; }
    // After the last write: closes the file and gives it its name, in the order told above; raises
    // as the close, the link or the rename fails (EInOutError 102 when a kept file appeared
    // meanwhile).
    void Finish();

private:
    enum class Way {
        InPlace, // written where it is, nothing to undo
        CutInPlace, // an existing regular file written in place: cut to 0 if unfinished
        Unnamed, // a file of no name in the target's folder
        Temporary, // a dot-named temporary file in the target's folder
    };

    void OpenInPlace(const std::string& path, WorkObserver* observer, bool cut);
    void MakeBeside(unsigned permissions, bool existingRegular, WorkObserver* observer);
    void LinkUnnamed(const std::string& path);
    void MoveTemporary();

    std::string name_; // as the caller gave it, for errors
    std::string path_; // where the finished file goes: the name, or the file a symbolic link leads to
    std::string temporary_; // a name the unfinished file has under the folder, to remove
    std::string linked_; // the target's name, while it leads to a file that is not yet finished
    ExistingTarget existing_;
    Way way_ = Way::InPlace;
    std::optional<CodecFile> file_;
    bool finished_ = false;
};
