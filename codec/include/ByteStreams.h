#pragma once
// What packing and unpacking work between: a source and a sink of bytes, and how the work is cut
// into blocks. Shared by the core and the file layer, which each implement their own.

#include "KernelLevel.h"
#include "WorkObserver.h"

#include <cstddef>
#include <cstdint>

// Where the bytes to pack or unpack come from.
class ByteSource {
public:
    // Reads up to size bytes (size >= 1) into data; returns how many, 0 only at the end.
    // Raises EInOutError when reading fails.
    virtual std::size_t Read(std::uint8_t* data, std::size_t size) = 0;
    // The bytes it holds from where it stands, as an observer is told the total; -1 when not known.
    virtual std::int64_t Size() const { return -1; }

protected:
    ~ByteSource() = default;
};

// Where the packed or unpacked bytes go.
class ByteSink {
public:
    // Takes all size bytes, or raises EInOutError.
    virtual void Write(const std::uint8_t* data, std::size_t size) = 0;

protected:
    ~ByteSink() = default;
};

struct StreamOptions {
    // Bytes asked of the source in each read, at least 1. Small enough for the block to stay in
    // cache between the copy into it and the loops that read it, large enough that the calls cost
    // little (256 KiB took 2 to 13 % less time for whole file operations than 64 KiB, 1 MiB up to
    // 20 % more).
    std::size_t readBlock = 256 * 1024;
    // Bytes gathered before the sink is given them, at least 1; the sink gets them in whole
    // multiples of this size (the last piece excepted), so a file is written at offsets that are
    // multiples of it.
    std::size_t writeBlock = 256 * 1024;
    // A level that this processor runs.
    KernelLevel level = BestKernelLevel();
    // Told the progress after each read, with the source's Size() as the total (the file operations
    // also once before the first), and asked before each whether to stop (then EStopped is
    // raised); none by default. The sink and source themselves wake their own waits.
    WorkObserver* observer = nullptr;
    // Whether a source that gives no byte at all is packed to, or unpacked from, nothing (a tool
    // whose every file must round-trip); by default it is the error "Read beyond end of file".
    bool emptySourceIsEmpty = false;
};

struct StreamSizes {
    std::int64_t read; // bytes taken from the source
    std::int64_t written; // bytes given to the sink
};
