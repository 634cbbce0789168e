#include "CodecCore.h"

#include "BlockReader.h"
#include "BlockWriter.h"
#include "Kernels.h"
#include "PackLoops.h"

#include <algorithm>
#include <cstring>

namespace {

// Runs one of the two streams below between the source and the sink. On a failure, what the
// stream made until then is given to the sink first; on a stop (EStopped) it is dropped, since
// the caller throws away what was made. A failure once a stop was requested is a stop.
template <typename Stream>
StreamSizes Run(ByteSource& source, ByteSink& sink, const StreamOptions& options, Stream stream)
{
    const KernelSet& kernels = KernelsFor(options.level);
    BlockReader in(source, options.readBlock, options.observer);
    BlockWriter out(sink, options.writeBlock, kKernelRoom);
    try {
        if (in.Refill(0) == 0) {
            if (!options.emptySourceIsEmpty) {
                throw EInOutError::ReadBeyondEnd();
            }
            return {0, 0};
        }
        stream(kernels, in, out);
        out.Flush();
    } catch (const EInOutError&) {
        if (options.observer != nullptr && options.observer->StopRequested()) {
            throw EStopped();
        }
        out.FlushAfterFailure();
        throw;
    }
    return {in.Total(), out.Written()};
}

// Both streams start with the source's first block in the reader.
void Pack(const KernelSet& kernels, BlockReader& in, BlockWriter& out)
{
    std::int64_t runStart = 0;
    std::size_t keep = 1;
    for (;;) {
        const auto size = static_cast<std::int64_t>(in.Size());
        kernels.putRunsEndingBefore(out, in.Data(), in.Size(), runStart);
        // The open run's pairs of 255 are complete already: given now, a source that never ends
        // (a device of zeros) still streams.
        if (const std::int64_t open = size - runStart; open >= kMaxCount) {
            const std::int64_t whole = open - open % kMaxCount;
            PutRun(out, in.Data()[size - 1], whole);
            runStart += whole;
        }
        // With nothing left open the next block starts a run afresh; otherwise the last byte
        // moves to the front of the buffer, and the open run's start with it.
        keep = runStart < size ? 1 : 0;
        runStart = keep == 0 ? 0 : runStart - (size - 1);
        if (in.Refill(keep) == 0) {
            break;
        }
    }
    if (keep != 0) {
        PutRun(out, in.Data()[0], 1 - runStart);
    }
}

void Unpack(const KernelSet& kernels, BlockReader& in, BlockWriter& out)
{
    for (;;) {
        const std::size_t size = in.Size();
        kernels.expandPairs(out, in.Data(), size / 2);
        const std::size_t halfPair = size % 2; // a count whose value is still to come
        if (in.Refill(halfPair) == 0) {
            if (halfPair != 0) {
                throw EInOutError::ReadBeyondEnd();
            }
            return;
        }
    }
}

class MemorySource final : public ByteSource {
public:
    MemorySource(const std::uint8_t* data, std::size_t size)
        : data_(data)
        , left_(size)
    {}

    std::size_t Read(std::uint8_t* data, std::size_t size) override
    {
        const std::size_t n = std::min(size, left_);
        if (n > 0) {
            std::memcpy(data, data_, n);
            data_ += n;
            left_ -= n;
        }
        return n;
    }

private:
    const std::uint8_t* data_;
    std::size_t left_;
};

// Thrown by BoundedSink to stop a stream once the destination is full.
struct DestinationFull {};

// Copies into the caller's buffer as much as fits.
class BoundedSink final : public ByteSink {
public:
    BoundedSink(std::uint8_t* data, std::size_t capacity)
        : data_(data)
        , capacity_(capacity)
    {}

    void Write(const std::uint8_t* data, std::size_t size) override
    {
        const std::size_t n = std::min(size, capacity_ - size_);
        if (n > 0) {
            std::memcpy(data_ + size_, data, n);
            size_ += n;
        }
        if (n < size) {
            overflowed_ = true;
            throw DestinationFull{};
        }
    }

    std::size_t Size() const { return size_; }
    // Whether more was due than the buffer holds, even if the stream failed for another reason.
    bool Overflowed() const { return overflowed_; }

private:
    std::uint8_t* data_;
    std::size_t capacity_;
    std::size_t size_ = 0;
    bool overflowed_ = false;
};

// The in-memory form of a stream: the blocks fit the buffers, up to the default sizes.
BufferResult RunOnBuffers(StreamSizes (*stream)(ByteSource&, ByteSink&, const StreamOptions&), const std::uint8_t* src,
                          std::size_t srcSize, std::uint8_t* dst, std::size_t dstCapacity, KernelLevel level)
{
    KernelsFor(level); // an unsupported level is refused whatever the input
    if (srcSize == 0) {
        return {BufferStatus::EmptyInput, 0};
    }
    const StreamOptions defaults;
    const StreamOptions options{.readBlock = std::min(srcSize, defaults.readBlock),
                                .writeBlock = std::clamp<std::size_t>(dstCapacity, 1, defaults.writeBlock),
                                .level = level};
    MemorySource source(src, srcSize);
    BoundedSink sink(dst, dstCapacity);
    BufferStatus status = BufferStatus::Done;
    try {
        stream(source, sink, options);
    } catch (const DestinationFull&) {
    } catch (const EInOutError& error) {
        // A memory source fails in one way only: the last count has no value.
        if (error.Code() != EInOutError::kReadBeyondEnd) {
            throw;
        }
        status = BufferStatus::OddLength;
    }
    // A destination too small says so first: then not every whole pair's expansion is in it.
    return {sink.Overflowed() ? BufferStatus::DestinationTooSmall : status, sink.Size()};
}

} // namespace

StreamSizes PackStream(ByteSource& source, ByteSink& sink, const StreamOptions& options)
{
    return Run(source, sink, options, Pack);
}

StreamSizes UnpackStream(ByteSource& source, ByteSink& sink, const StreamOptions& options)
{
    return Run(source, sink, options, Unpack);
}

BufferResult PackBuffer(const std::uint8_t* src, std::size_t srcSize, std::uint8_t* dst, std::size_t dstCapacity,
                        KernelLevel level)
{
    return RunOnBuffers(PackStream, src, srcSize, dst, dstCapacity, level);
}

BufferResult UnpackBuffer(const std::uint8_t* src, std::size_t srcSize, std::uint8_t* dst, std::size_t dstCapacity,
                          KernelLevel level)
{
    return RunOnBuffers(UnpackStream, src, srcSize, dst, dstCapacity, level);
}
