#pragma once
// A fixed ring of blocks handed between one producing and one consuming thread. Each block holds
// a sequence of pieces (the bytes of one read, or of one write) and may end with the end of the
// data or a failure, so that the far side sees exactly the calls the near side made, in order.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

class BlockRing {
public:
    // The rings of reading ahead and writing behind: a few blocks, small enough that a ring stays
    // in the processor's caches (1 MiB blocks were slower in paired runs: the copies in and out of
    // the ring then went to memory), large enough for few hand-offs between the threads. Memory
    // is fixed whatever the file size.
    static constexpr std::size_t kBlocks = 4;
    static constexpr std::size_t kBlockBytes = 256 << 10;

    struct Block {
        std::unique_ptr<std::uint8_t[]> bytes; // the pieces, one after the other
        std::size_t size = 0; // bytes of the pieces
        std::vector<std::size_t> pieces; // their sizes, in order
        bool last = false; // nothing follows this block
        std::exception_ptr failure; // raised after the pieces, when set (then last is set too)
    };

    // count blocks (at least 2) of capacity bytes each, allocated up front.
    BlockRing(std::size_t count, std::size_t capacity);

    std::size_t Capacity() const { return capacity_; }
    BlockRing(const BlockRing&) = delete;
    BlockRing& operator=(const BlockRing&) = delete;

    // The producer's next empty block, waiting while all are full; nullptr once closed.
    Block* NextToFill();
    // Hands the block from NextToFill to the consumer.
    void Publish();
    // The consumer's next full block, waiting while none is; nullptr once closed.
    Block* NextToEmpty();
    // Gives the block from NextToEmpty back to the producer, emptied.
    void Release();
    // Waits until every published block was released, or the ring was closed.
    void WaitDrained();
    // Ends the hand-off: both sides' waits return and every later call finds the ring closed.
    void Close();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Block> blocks_;
    std::size_t capacity_;
    std::size_t filled_ = 0; // blocks published and not yet released
    std::size_t fillAt_ = 0; // the producer's block
    std::size_t emptyAt_ = 0; // the consumer's block
    bool closed_ = false;
};
