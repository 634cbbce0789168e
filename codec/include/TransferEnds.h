#pragma once
// The two ends of a file operation and the rules it keeps for them: each end a named file or a
// descriptor that the caller opened and keeps, whether an existing target is replaced or kept,
// and whether packed data may go to a terminal.

#include "ByteStreams.h"

#include <string>
#include <utility>

struct FileEnd {
    // A file that the operation opens (the source) or makes (the target) under name.
    static FileEnd Named(std::string name) { return {std::move(name), -1}; }
    // A descriptor that the caller opened and keeps (standard input or output, say): never closed,
    // its flags left alone (a blocking pipe shared with other processes stays blocking). With an
    // observer, each read or write of one that is no regular file first waits until it is ready or
    // a stop is requested. name is what errors are said of ("standard output").
    static FileEnd Descriptor(int fd, std::string name) { return {std::move(name), fd}; }

    bool IsNamed() const { return descriptor < 0; }

    std::string name;
    int descriptor;
};

enum class ExistingTarget {
    Replace, // a regular file under the target's name is replaced once the new one is whole
    Keep, // a regular file under it, or a symbolic link to one or to nothing, is refused
};

struct TransferOptions {
    ExistingTarget existing = ExistingTarget::Replace;
    // Whether packed data may be written to a terminal, which only garbles it.
    bool packedToTerminal = true;
    // The level, the block sizes and the observer of the work.
    StreamOptions stream;
};
