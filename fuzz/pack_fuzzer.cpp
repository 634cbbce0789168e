// Packs the input's data with the block sizes and loops it chooses, and checks the pairs against
// the reference model, both counts, the round trip, and the buffer form with a destination that is
// exactly large enough and one that is one byte short.

#include "CodecCore.h"
#include "FuzzInput.h"
#include "MemoryStreams.h"
#include "ReferenceModel.h"

#include <memory>

namespace {

void CheckPackBuffer(std::span<const std::uint8_t> plain, const Bytes& expected, KernelLevel level)
{
    // Exactly the capacity asked for, on the heap, so that the sanitizer sees a write past it.
    for (const std::size_t capacity : {expected.size(), expected.size() - 1}) {
        const auto dst = std::make_unique<std::uint8_t[]>(capacity);
        const BufferResult result = PackBuffer(plain.data(), plain.size(), dst.get(), capacity, level);
        const bool fits = capacity == expected.size();
        if (result.status != (fits ? BufferStatus::Done : BufferStatus::DestinationTooSmall) ||
            result.size != capacity || !std::equal(dst.get(), dst.get() + capacity, expected.begin())) {
            Violated("PackBuffer gave another result than the stream");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const FuzzInput input = ReadFuzzInput(bytes, size);
    const std::span<const std::uint8_t> plain = input.data;

    MemorySource source(plain);
    MemorySink sink;
    StreamSizes sizes{};
    try {
        sizes = PackStream(source, sink, input.options);
    } catch (const EInOutError& error) {
        if (!plain.empty() || error.Code() != EInOutError::kReadBeyondEnd) {
            Violated("packing failed other than with 100 on an empty source");
        }
        if (!sink.Written().empty()) {
            Violated("packing an empty source gave something");
        }
        return 0;
    }
    if (plain.empty()) {
        Violated("an empty source packed without an error");
    }
    const Bytes expected = reference::Pack(plain);
    if (sink.Written() != expected) {
        Violated("the pairs differ from the reference model's");
    }
    if (sizes.read != static_cast<std::int64_t>(plain.size()) ||
        sizes.written != static_cast<std::int64_t>(expected.size())) {
        Violated("PackStream gave back wrong counts");
    }

    // Back again with the block sizes the other way round.
    MemorySource packedSource(expected);
    MemorySink plainSink;
    UnpackStream(packedSource, plainSink,
                 StreamOptions{.readBlock = input.options.writeBlock,
                               .writeBlock = input.options.readBlock,
                               .level = input.options.level});
    if (!std::equal(plain.begin(), plain.end(), plainSink.Written().begin(), plainSink.Written().end())) {
        Violated("unpacking the pairs did not give the source back");
    }

    CheckPackBuffer(plain, expected, input.options.level);
    return 0;
}
