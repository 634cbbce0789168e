#pragma once
// A source and a sink in memory for the codec's core, each able to fail on a chosen call, as a
// file does when its disk goes away. Needs the codec's public headers on the include path.

#include "Bytes.h"
#include "CodecCore.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <utility>
#include <vector>

class MemorySource final : public ByteSource {
public:
    // Reads give as much as is asked for, or, with pieces, each read at most the next piece's
    // size, as a pipe or a slow disk may; no piece may be 0, which would end the data.
    explicit MemorySource(std::span<const std::uint8_t> data, std::vector<std::size_t> pieces = {})
        : data_(data)
        , pieces_(std::move(pieces))
    {}

    // The read with this index (from 0) raises failure instead of reading.
    void FailAtRead(int index, EInOutError failure)
    {
        failAt_ = index;
        failure_ = failure;
    }

    std::size_t Read(std::uint8_t* data, std::size_t size) override
    {
        const int index = reads_++;
        if (index == failAt_) {
            throw *failure_;
        }
        std::size_t n = std::min(size, data_.size());
        if (static_cast<std::size_t>(index) < pieces_.size()) {
            n = std::min(n, pieces_[static_cast<std::size_t>(index)]);
        }
        if (n > 0) {
            std::memcpy(data, data_.data(), n);
            data_ = data_.subspan(n);
        }
        return n;
    }

private:
    std::span<const std::uint8_t> data_;
    std::vector<std::size_t> pieces_;
    int reads_ = 0;
    int failAt_ = -1;
    std::optional<EInOutError> failure_;
};

class MemorySink final : public ByteSink {
public:
    // The write with this index (from 0), and every one after it, raises failure.
    void FailFromWrite(int index, EInOutError failure)
    {
        failFrom_ = index;
        failure_ = failure;
    }

    void Write(const std::uint8_t* data, std::size_t size) override
    {
        if (failFrom_ >= 0 && writes_++ >= failFrom_) {
            throw *failure_;
        }
        bytes_.insert(bytes_.end(), data, data + size);
        pieces_.push_back(size);
    }

    const Bytes& Written() const { return bytes_; }
    // The size of every write taken, in order.
    const std::vector<std::size_t>& Pieces() const { return pieces_; }

private:
    Bytes bytes_;
    std::vector<std::size_t> pieces_;
    int writes_ = 0;
    int failFrom_ = -1;
    std::optional<EInOutError> failure_;
};
