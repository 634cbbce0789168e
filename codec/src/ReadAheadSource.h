#pragma once
// Reads a source on a thread of its own, ahead of the work that uses the bytes. The source sees
// the same calls as without it (reads of one fixed size, up to its end or first failure), only
// earlier; the reader of this one is given the same results in the same order. Memory is fixed:
// a small ring of blocks.

#include "BlockRing.h"
#include "ByteStreams.h"

#include <cstddef>
#include <cstdint>
#include <thread>

class WriteBehindSink;

class ReadAheadSource final : public ByteSource {
public:
    // Reads source in reads of readSize bytes, the size that this one is asked for. A failing
    // read is raised only once everything written to writes (when given) before it was asked
    // for reached its sink, and a failure of those writes comes first: as when both run in turn.
    ReadAheadSource(ByteSource& source, std::size_t readSize, WriteBehindSink* writes);
    ReadAheadSource(const ReadAheadSource&) = delete;
    ReadAheadSource& operator=(const ReadAheadSource&) = delete;
    // Stops reading ahead and ends the thread.
    ~ReadAheadSource();

    // Gives the next result of the source: up to size bytes of it, 0 at its end, or its failure.
    std::size_t Read(std::uint8_t* data, std::size_t size) override;

private:
    void Run();

    ByteSource& source_;
    std::size_t readSize_;
    WriteBehindSink* writes_;
    BlockRing ring_;
    BlockRing::Block* emptying_ = nullptr;
    std::size_t piece_ = 0; // the piece of emptying_ that is given next
    std::size_t pieceGiven_ = 0; // bytes of that piece already given
    std::size_t at_ = 0; // offset of the next byte to give in emptying_
    std::thread thread_;
};
