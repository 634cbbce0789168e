#include "codec.h"

#include "codec_file.h"
#include "codec_reader.h"
#include "codec_writer.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::size_t kReadBlock = 512 * 1024;
constexpr std::size_t kWriteBlock = 1024 * 1024;
// The most one step of a loop below fills before committing: 16 pairs of 255 bytes, plus the
// slack of one 16-byte store past the end.
constexpr std::size_t kWriteRoom = 16 * 255 + 16;
constexpr int kMaxCount = 255;

EInOutError ReadBeyondEnd() { return EInOutError(100, "Read beyond end of file"); }

EInOutError SameFileError() { return EInOutError(5, "Source and target are the same file"); }

void CheckName(const std::string& name) {
    if (name.empty()) {
        throw EInOutError(3, "Invalid filename");
    }
}

// Opens the target without cutting it, refuses it when it is the source under another name,
// and only then cuts it to length 0, so a refused file is never damaged.
// The first check also covers a source that may not be opened for writing, which would
// otherwise fail as "File access denied" without saying why.
CodecFile CreateTarget(const std::string& targetName, const CodecFile& source) {
    if (source.IsSameFileAs(targetName)) {
        throw SameFileError();
    }
    CodecFile target = CodecFile::OpenForWriting(targetName);
    if (target.IsSameFileAs(source)) {
        throw SameFileError();
    }
    target.Truncate();
    return target;
}

// Bit j is set when p[j] differs from p[j + 1], that is when a run ends at p[j]; reads p[0..64].
inline std::uint64_t RunEnds64(const std::uint8_t* p) {
#if defined(__SSE2__)
    std::uint64_t equal = 0;
    for (int k = 0; k < 4; ++k) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k + 1));
        const auto mask = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)));
        equal |= static_cast<std::uint64_t>(mask) << (16 * k);
    }
    return ~equal;
#else
    std::uint64_t ends = 0;
    for (int j = 0; j < 64; ++j) {
        ends |= static_cast<std::uint64_t>(p[j] != p[j + 1]) << j;
    }
    return ends;
#endif
}

// Writes the pairs of a run of len bytes of value v: (255, v) as often as it fits, then the rest.
void PutRun(BlockWriter& out, std::uint8_t v, std::int64_t len) {
    while (len > 0) {
        std::uint8_t* o = out.Reserve(2);
        const auto count = static_cast<std::uint8_t>(std::min<std::int64_t>(len, kMaxCount));
        o[0] = count;
        o[1] = v;
        out.Commit(o + 2);
        len -= count;
    }
}

// The pairs for bytes 0 .. last of a 64-byte block at base, given the mask of runs ending there.
// runStart is where the current run began, relative to the block's buffer; it may lie in an
// earlier buffer, so it can be negative.
inline std::uint8_t* PutBlockPairs(BlockWriter& out, std::uint8_t* o, const std::uint8_t* data,
                                   std::int64_t base, std::uint64_t ends, std::int64_t& runStart) {
#if defined(__SSE2__)
    if (ends == ~std::uint64_t{0} && runStart == base) {
        // No two neighbours equal: every byte is a pair (1, b), made 16 at a time.
        const __m128i ones = _mm_set1_epi8(1);
        for (int k = 0; k < 4; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + base + 16 * k));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 32 * k), _mm_unpacklo_epi8(ones, v));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 32 * k + 16), _mm_unpackhi_epi8(ones, v));
        }
        runStart = base + 64;
        return o + 128;
    }
#endif
    while (ends != 0) {
        const std::int64_t last = base + __builtin_ctzll(ends);
        ends &= ends - 1;
        const std::int64_t len = last + 1 - runStart;
        runStart = last + 1;
        const std::uint8_t v = data[last];
        if (len > kMaxCount) [[unlikely]] {
            out.Commit(o);
            PutRun(out, v, len);
            o = out.Reserve(128);
            continue;
        }
        o[0] = static_cast<std::uint8_t>(len);
        o[1] = v;
        o += 2;
    }
    return o;
}

// Writes the pairs of every run that ends before the last byte of the buffer; the last byte has
// no neighbour yet, so the run it belongs to stays open.
void PutRunsEndingBefore(BlockWriter& out, const std::uint8_t* data, std::size_t size,
                         std::int64_t& runStart) {
    const auto checked = static_cast<std::int64_t>(size) - 1;  // bytes whose right neighbour is here
    std::int64_t i = 0;
    for (; i + 64 <= checked; i += 64) {
        std::uint8_t* o = out.Reserve(128);
        o = PutBlockPairs(out, o, data, i, RunEnds64(data + i), runStart);
        out.Commit(o);
    }
    for (; i < checked; ++i) {
        if (data[i] != data[i + 1]) {
            PutRun(out, data[i], i + 1 - runStart);
            runStart = i + 1;
        }
    }
}

void PackStream(BlockReader& in, BlockWriter& out) {
    if (in.Refill(0) == 0) {
        throw ReadBeyondEnd();
    }
    std::int64_t runStart = 0;
    for (;;) {
        const std::size_t size = in.size();
        PutRunsEndingBefore(out, in.data(), size, runStart);
        // The last byte moves to the front of the buffer, and the open run's start with it.
        runStart -= static_cast<std::int64_t>(size) - 1;
        if (in.Refill(1) == 0) {
            break;
        }
    }
    PutRun(out, in.data()[0], 1 - runStart);
}

inline std::uint8_t* Fill(std::uint8_t* o, std::uint8_t v, unsigned count) {
#if defined(__SSE2__)
    // Whole 16-byte stores, possibly past count: the writer keeps room behind every step.
    const __m128i fill = _mm_set1_epi8(static_cast<char>(v));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), fill);
    for (unsigned k = 16; k < count; k += 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + k), fill);
    }
#else
    std::memset(o, v, count);
#endif
    return o + count;
}

#if defined(__SSE2__)
// When the 16 pairs at p all have count 1, stores their 16 values at o and returns true.
inline bool PutSixteenSingles(const std::uint8_t* p, std::uint8_t* o) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const __m128i countMask = _mm_set1_epi16(0x00FF);
    const __m128i one = _mm_set1_epi16(1);
    const __m128i countsAreOne = _mm_and_si128(_mm_cmpeq_epi16(_mm_and_si128(a, countMask), one),
                                               _mm_cmpeq_epi16(_mm_and_si128(b, countMask), one));
    if (_mm_movemask_epi8(countsAreOne) != 0xFFFF) {
        return false;
    }
    const __m128i values = _mm_packus_epi16(_mm_srli_epi16(a, 8), _mm_srli_epi16(b, 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), values);
    return true;
}
#endif

void ExpandPairs(BlockWriter& out, const std::uint8_t* pairs, std::size_t count) {
    std::size_t k = 0;
    while (k < count) {
        std::uint8_t* o = out.Reserve(kWriteRoom);
        const std::size_t stop = std::min(count, k + 16);
#if defined(__SSE2__)
        if (stop - k == 16 && PutSixteenSingles(pairs + 2 * k, o)) {
            out.Commit(o + 16);
            k = stop;
            continue;
        }
#endif
        for (; k < stop; ++k) {
            o = Fill(o, pairs[2 * k + 1], pairs[2 * k]);
        }
        out.Commit(o);
    }
}

void UnpackStream(BlockReader& in, BlockWriter& out) {
    if (in.Refill(0) == 0) {
        throw ReadBeyondEnd();
    }
    for (;;) {
        const std::size_t size = in.size();
        ExpandPairs(out, in.data(), size / 2);
        const std::size_t halfPair = size % 2;  // a count whose value is still to come
        if (in.Refill(halfPair) == 0) {
            if (halfPair != 0) {
                throw ReadBeyondEnd();
            }
            return;
        }
    }
}

}  // namespace

EInOutError::EInOutError(int code, const std::string& message)
    : std::runtime_error(message), code_(code) {}

PackSizes PackFile(const std::string& sourceName, const std::string& targetName) {
    CheckName(sourceName);
    CheckName(targetName);
    CodecFile source = CodecFile::OpenForReading(sourceName);
    CodecFile target = CreateTarget(targetName, source);
    source.AdviseSequential();

    BlockReader in(source, kReadBlock);
    BlockWriter out(target, kWriteBlock, kWriteRoom);
    try {
        PackStream(in, out);
        out.Flush();
    } catch (const EInOutError&) {
        out.FlushAfterFailure();
        throw;  // the files close as the stack unwinds: target first, then source
    }
    const std::int64_t packed = target.Size(out.written());
    const std::int64_t plain = source.Size(in.total());
    target.Close();
    source.Close();
    return PackSizes{packed, plain};
}

void UnpackFile(const std::string& packedName, const std::string& targetName) {
    CheckName(packedName);
    CheckName(targetName);
    CodecFile source = CodecFile::OpenForReading(packedName);
    CodecFile target = CreateTarget(targetName, source);
    source.AdviseSequential();

    BlockReader in(source, kReadBlock);
    BlockWriter out(target, kWriteBlock, kWriteRoom);
    try {
        UnpackStream(in, out);
        out.Flush();
    } catch (const EInOutError&) {
        out.FlushAfterFailure();
        throw;
    }
    target.Close();
    source.Close();
}

std::string RatioText(std::int64_t packedSize, std::int64_t plainSize) {
    if (packedSize < 0 || plainSize <= 0) {
        throw std::invalid_argument("RatioText needs packedSize >= 0 and plainSize > 0");
    }
    // 20000 * packedSize overflows 64 bits for sizes above 2^49, so the sum is made in 128.
    __extension__ using Wide = unsigned __int128;
    Wide hundredths = (Wide{20000} * static_cast<Wide>(packedSize) + static_cast<Wide>(plainSize)) /
                      (Wide{2} * static_cast<Wide>(plainSize));
    // Digits from the right: two decimals, the full stop, then at least one whole digit.
    char text[48];
    char* first = text + sizeof text;
    int written = 0;
    do {
        *--first = static_cast<char>('0' + static_cast<int>(hundredths % 10));
        hundredths /= 10;
        if (++written == 2) {
            *--first = '.';
        }
    } while (hundredths != 0 || written < 3);
    std::string number(first, text + sizeof text);
    if (number.size() < 5) {
        number.insert(0, 5 - number.size(), ' ');
    }
    return number + " %";
}
