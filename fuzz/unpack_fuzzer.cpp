// Unpacks the input's data as pairs with the block sizes and loops it chooses, and checks the
// result against the reference model: every whole pair expanded in order, and an odd last byte
// (or no byte) raising 100 after that. The buffer form must agree, also one byte short.

#include "CodecCore.h"
#include "FuzzInput.h"
#include "MemoryStreams.h"
#include "ReferenceModel.h"

#include <memory>

namespace {

void CheckUnpackBuffer(std::span<const std::uint8_t> packed, const Bytes& expected, KernelLevel level)
{
    const BufferStatus whole = packed.empty()           ? BufferStatus::EmptyInput
                               : packed.size() % 2 != 0 ? BufferStatus::OddLength
                                                        : BufferStatus::Done;
    for (const std::size_t capacity : {expected.size(), expected.size() - 1}) {
        if (capacity > expected.size()) {
            continue; // nothing is one byte short of nothing
        }
        const auto dst = std::make_unique<std::uint8_t[]>(capacity);
        const BufferResult result = UnpackBuffer(packed.data(), packed.size(), dst.get(), capacity, level);
        const bool fits = capacity == expected.size();
        if (result.status != (fits ? whole : BufferStatus::DestinationTooSmall) || result.size != capacity ||
            !std::equal(dst.get(), dst.get() + capacity, expected.begin())) {
            Violated("UnpackBuffer gave another result than the stream");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const FuzzInput input = ReadFuzzInput(bytes, size);
    const std::span<const std::uint8_t> packed = input.data;
    const bool mustFail = packed.empty() || packed.size() % 2 != 0;

    MemorySource source(packed);
    MemorySink sink;
    try {
        const StreamSizes sizes = UnpackStream(source, sink, input.options);
        if (mustFail) {
            Violated("an empty or odd-length input unpacked without an error");
        }
        if (sizes.read != static_cast<std::int64_t>(packed.size()) ||
            sizes.written != static_cast<std::int64_t>(sink.Written().size())) {
            Violated("UnpackStream gave back wrong counts");
        }
    } catch (const EInOutError& error) {
        if (!mustFail) {
            Violated("a whole number of pairs failed to unpack");
        }
        if (error.Code() != EInOutError::kReadBeyondEnd) {
            Violated("a missing last value raised something other than 100");
        }
    }
    // On failure too: the whole pairs before the missing value must have reached the sink.
    const Bytes expected = reference::Expand(packed);
    if (sink.Written() != expected) {
        Violated("the expansion differs from the reference model's");
    }

    CheckUnpackBuffer(packed, expected, input.options.level);
    return 0;
}
