#include "Kernels.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <string>

#if defined(__x86_64__)
#include <immintrin.h>
#define CODEC_X86 1
#else
#define CODEC_X86 0
#endif

namespace {

inline void PutPair(std::uint8_t* o, std::int64_t count, std::uint8_t v)
{
    const auto pair = static_cast<std::uint16_t>(count | (v << 8));
    std::memcpy(o, &pair, 2);
}

static_assert(kBytesPerStep == 64, "one bit per byte of a 64-bit mask");

// Packing works on blocks of 64 bytes; bit j of a block's "ends" mask is set when byte j
// differs from byte j + 1, that is when a run ends at byte j. Long runs give blocks without
// ends, which are skipped whole.

#if CODEC_X86
inline std::uint64_t RunEnds64(const std::uint8_t* p)
{
    std::uint64_t equal = 0;
    for (int k = 0; k < 4; ++k) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k + 1));
        const auto mask = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)));
        equal |= static_cast<std::uint64_t>(mask) << (16 * k);
    }
    return ~equal;
}

// No two neighbours equal and no run open: every byte is a pair (1, b).
inline std::uint8_t* PutSingles64(std::uint8_t* o, const std::uint8_t* block)
{
    const __m128i ones = _mm_set1_epi8(1);
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 32 * k), _mm_unpacklo_epi8(ones, v));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 32 * k + 16), _mm_unpackhi_epi8(ones, v));
    }
    return o + 128;
}
#else
inline std::uint64_t RunEnds64(const std::uint8_t* p)
{
    std::uint64_t ends = 0;
    for (int j = 0; j < kBytesPerStep; ++j) {
        ends |= static_cast<std::uint64_t>(p[j] != p[j + 1]) << j;
    }
    return ends;
}
#endif

// Any run length: a run that began long before the block is cut into pairs of 255.
std::uint8_t* PutEndsOneByOne(BlockWriter& out, std::uint8_t* o, const std::uint8_t* data, std::int64_t base,
                              std::uint64_t ends, std::int64_t& start)
{
    while (ends != 0) {
        const std::int64_t last = base + __builtin_ctzll(ends);
        ends &= ends - 1;
        out.Commit(o);
        PutRun(out, data[last], last + 1 - start);
        o = out.Reserve();
        start = last + 1;
    }
    return o;
}

// Every run that ends in the block is at most 255 long.
inline std::uint8_t* PutShortRuns(std::uint8_t* o, const std::uint8_t* data, std::int64_t base, std::uint64_t ends,
                                  std::int64_t& start)
{
    std::int64_t s = start;
    while (ends != 0) {
        const std::int64_t last = base + __builtin_ctzll(ends);
        ends &= ends - 1;
        PutPair(o, last + 1 - s, data[last]);
        o += 2;
        s = last + 1;
    }
    start = s;
    return o;
}

#if CODEC_X86
// For each 8-bit mask, the byte shuffle that moves the 16-bit lanes whose bit is set to the front.
struct LaneCompressTable {
    alignas(16) std::uint8_t shuffle[256][16];
    constexpr LaneCompressTable()
        : shuffle{}
    {
        for (int mask = 0; mask < 256; ++mask) {
            int to = 0;
            for (int lane = 0; lane < 8; ++lane) {
                if (mask & (1 << lane)) {
                    shuffle[mask][to++] = static_cast<std::uint8_t>(2 * lane);
                    shuffle[mask][to++] = static_cast<std::uint8_t>(2 * lane + 1);
                }
            }
            while (to < 16) {
                shuffle[mask][to++] = 0x80;
            }
        }
    }
};
constexpr LaneCompressTable kLaneCompress;

// The same as PutShortRuns, without a branch per run: for runs of a few bytes, as in text.
// Eight bytes at a time, in 16-bit lanes: each lane gets the start of the run it belongs to
// (a running maximum of the starts so far, offset by 256 so that "no start" can be 0), its run
// length follows, and the lanes where a run ends are packed to the front and stored as pairs.
__attribute__((target("ssse3,popcnt"), noinline)) std::uint8_t*
PutShortRunsVector(std::uint8_t* o, const std::uint8_t* data, std::int64_t base, std::uint64_t ends,
                   std::int64_t& start)
{
    const __m128i lane = _mm_setr_epi16(256, 257, 258, 259, 260, 261, 262, 263);
    const __m128i laneEnd = _mm_add_epi16(lane, _mm_set1_epi16(1));
    const __m128i laneBit = _mm_setr_epi16(1, 2, 4, 8, 16, 32, 64, 128);
    const __m128i zero = _mm_setzero_si128();
    std::int64_t s = start;
    for (int g = 0; g < 8; ++g) {
        const std::int64_t at = base + 8 * g;
        const auto groupEnds = static_cast<unsigned>((ends >> (8 * g)) & 0xFF);
        // Lane j > 0 starts a run when lane j - 1 ends one; lane 0 carries the open run's start.
        const __m128i startBits = _mm_set1_epi16(static_cast<short>((groupEnds << 1) & 0xFE));
        const __m128i starts = _mm_cmpeq_epi16(_mm_and_si128(startBits, laneBit), laneBit);
        __m128i runStart = _mm_and_si128(starts, lane);
        runStart = _mm_insert_epi16(runStart, static_cast<int>(s - at + 256), 0);
        runStart = _mm_max_epi16(runStart, _mm_slli_si128(runStart, 2));
        runStart = _mm_max_epi16(runStart, _mm_slli_si128(runStart, 4));
        runStart = _mm_max_epi16(runStart, _mm_slli_si128(runStart, 8));
        const __m128i length = _mm_sub_epi16(laneEnd, runStart);
        const __m128i values = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(data + at));
        const __m128i pairs = _mm_or_si128(length, _mm_unpacklo_epi8(zero, values));
        const __m128i shuffle = _mm_load_si128(reinterpret_cast<const __m128i*>(kLaneCompress.shuffle[groupEnds]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_shuffle_epi8(pairs, shuffle));
        o += 2 * __builtin_popcount(groupEnds);
        if (groupEnds != 0) {
            s = at + 32 - __builtin_clz(groupEnds);
        }
    }
    start = s;
    return o;
}

#endif

// Blocks with more run ends than this go to PutShortRunsVector.
constexpr int kFewEnds = 16;

// Up to kFewEnds run ends, all runs at most 255 long, without a branch per run: always kFewEnds
// steps. A step past the last end stores a made-up pair beyond the new end, where the next
// block's pairs overwrite it.
[[gnu::always_inline]] inline std::uint8_t* PutFewShortRuns(std::uint8_t* o, const std::uint8_t* data,
                                                            std::int64_t base, std::uint64_t ends, std::int64_t& start)
{
    std::int64_t s = start;
    std::uint64_t left = ends;
    for (int k = 0; k < kFewEnds; ++k) {
        const std::int64_t last = base + __builtin_ctzll(left | (std::uint64_t{1} << 63));
        PutPair(o + 2 * k, last + 1 - s, data[last]);
        s = last + 1;
        left &= left - 1;
    }
    start = base + kBytesPerStep - __builtin_clzll(ends);
    return o + 2 * __builtin_popcountll(ends);
}

// The bytes from i to checked that no whole block covers, compared one at a time; gives back
// the start of the run still open after them.
inline std::int64_t PutRunsOneByOne(BlockWriter& out, const std::uint8_t* data, std::int64_t i, std::int64_t checked,
                                    std::int64_t start)
{
    for (; i < checked; ++i) {
        if (data[i] != data[i + 1]) {
            PutRun(out, data[i], i + 1 - start);
            start = i + 1;
        }
    }
    return start;
}

template <bool kVector>
[[gnu::always_inline]] inline void PutRunsEndingBeforeIn(BlockWriter& out, const std::uint8_t* data, std::size_t size,
                                                         std::int64_t& runStart)
{
    const auto checked = static_cast<std::int64_t>(size) - 1; // bytes with a right neighbour
    std::int64_t start = runStart;
    std::int64_t i = 0;
    for (; i + kBytesPerStep <= checked; i += kBytesPerStep) {
        const std::uint64_t ends = RunEnds64(data + i);
        if (ends == 0) {
            continue;
        }
        std::uint8_t* o = out.Reserve();
        if (i - start > kMaxCount - kBytesPerStep) [[unlikely]] {
            o = PutEndsOneByOne(out, o, data, i, ends, start);
#if CODEC_X86
        } else if constexpr (kVector) {
            if (ends == ~std::uint64_t{0} && start == i) {
                o = PutSingles64(o, data + i);
                start = i + kBytesPerStep;
            } else if (__builtin_popcountll(ends) > kFewEnds) {
                o = PutShortRunsVector(o, data, i, ends, start);
            } else {
                o = PutFewShortRuns(o, data, i, ends, start);
            }
#endif
        } else {
            o = PutShortRuns(o, data, i, ends, start);
        }
        out.Commit(o);
    }
    runStart = PutRunsOneByOne(out, data, i, checked, start);
}

void PutRunsEndingBeforeBaseline(BlockWriter& out, const std::uint8_t* data, std::size_t size, std::int64_t& runStart)
{
    PutRunsEndingBeforeIn<false>(out, data, size, runStart);
}

#if CODEC_X86
[[gnu::target("ssse3,popcnt,bmi")]] void PutRunsEndingBeforeAvx2(BlockWriter& out, const std::uint8_t* data,
                                                                 std::size_t size, std::int64_t& runStart)
{
    PutRunsEndingBeforeIn<true>(out, data, size, runStart);
}

// With byte compression in 512-bit registers every block takes the same few steps, whatever
// its number of runs: the positions of the run ends and their bytes are compressed to the
// front, each end minus the one before it is its run's length, and lengths and bytes are
// interleaved into pairs.
[[gnu::target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,popcnt,lzcnt,bmi")]] void
PutRunsEndingBeforeAvx512Vbmi2(BlockWriter& out, const std::uint8_t* data, std::size_t size, std::int64_t& runStart)
{
    alignas(64) static constexpr auto kTables = [] {
        std::array<std::array<std::uint8_t, 64>, 4> t{};
        for (int j = 0; j < 64; ++j) {
            t[0][j] = static_cast<std::uint8_t>(j); // positions
            t[1][j] = static_cast<std::uint8_t>(j == 0 ? 0 : j - 1); // one lane up
            t[2][j] = static_cast<std::uint8_t>(j / 2 + (j % 2 ? 64 : 0)); // pairs 0..31
            t[3][j] = static_cast<std::uint8_t>(32 + j / 2 + (j % 2 ? 64 : 0)); // pairs 32..63
        }
        return t;
    }();
    const __m512i position = _mm512_load_si512(kTables[0].data());
    const __m512i oneLaneUp = _mm512_load_si512(kTables[1].data());
    const __m512i firstPairs = _mm512_load_si512(kTables[2].data());
    const __m512i lastPairs = _mm512_load_si512(kTables[3].data());

    const auto checked = static_cast<std::int64_t>(size) - 1; // bytes with a right neighbour
    std::int64_t start = runStart;
    std::int64_t i = 0;
    for (; i + kBytesPerStep <= checked; i += kBytesPerStep) {
        const __m512i bytes = _mm512_loadu_si512(data + i);
        const __mmask64 ends = _mm512_cmpneq_epi8_mask(bytes, _mm512_loadu_si512(data + i + 1));
        if (ends == 0) {
            continue;
        }
        std::uint8_t* o = out.Reserve();
        if (i - start > kMaxCount - kBytesPerStep) [[unlikely]] {
            o = PutEndsOneByOne(out, o, data, i, ends, start);
        } else {
            // Lengths are taken modulo 256, which is exact since no run here is longer than 255.
            const __m512i endAt = _mm512_maskz_compress_epi8(ends, position);
            const __m512i before = _mm512_set1_epi8(static_cast<char>(start - i - 1));
            const __m512i endBefore = _mm512_mask_permutexvar_epi8(before, ~__mmask64{1}, oneLaneUp, endAt);
            const __m512i length = _mm512_sub_epi8(endAt, endBefore);
            const __m512i value = _mm512_maskz_compress_epi8(ends, bytes);
            _mm512_storeu_si512(o, _mm512_permutex2var_epi8(length, firstPairs, value));
            _mm512_storeu_si512(o + 64, _mm512_permutex2var_epi8(length, lastPairs, value));
            o += 2 * _mm_popcnt_u64(ends);
            start = i + kBytesPerStep - static_cast<std::int64_t>(_lzcnt_u64(ends));
        }
        out.Commit(o);
    }
    runStart = PutRunsOneByOne(out, data, i, checked, start);
}
#endif

// Unpacking writes runs with whole vector stores that may reach past the run's end;
// the next run overwrites the excess, and the writer keeps room behind the last one.

#if CODEC_X86
// One run of count bytes v, 16 bytes at a time.
inline std::uint8_t* Fill16(std::uint8_t* o, std::uint8_t v, unsigned count)
{
    const __m128i fill = _mm_set1_epi8(static_cast<char>(v));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), fill);
    for (unsigned k = 16; k < count; k += 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + k), fill);
    }
    return o + count;
}

void ExpandPairsBaseline(BlockWriter& out, const std::uint8_t* pairs, std::size_t count)
{
    std::size_t k = 0;
    while (k < count) {
        std::uint8_t* o = out.Reserve();
        const std::size_t stop = std::min(count, k + kPairsPerReserve);
        for (; k < stop; ++k) {
            o = Fill16(o, pairs[2 * k + 1], pairs[2 * k]);
        }
        out.Commit(o);
    }
}

// For eight pairs with counts of 1 or 2, one per bit of a mask of the 2s: the byte shuffle that
// spreads their eight values over the 8 + popcount(mask) bytes they expand to.
struct SpreadTable {
    alignas(16) std::uint8_t shuffle[256][16];
    constexpr SpreadTable()
        : shuffle{}
    {
        for (int twos = 0; twos < 256; ++twos) {
            int to = 0;
            for (int pair = 0; pair < 8; ++pair) {
                shuffle[twos][to++] = static_cast<std::uint8_t>(pair);
                if (twos & (1 << pair)) {
                    shuffle[twos][to++] = static_cast<std::uint8_t>(pair);
                }
            }
            while (to < 16) {
                shuffle[twos][to++] = 0x80;
            }
        }
    }
};
constexpr SpreadTable kSpread;

// Up to eight pairs: all eight at once when their counts are 1 or 2 (random bytes, text), else
// one run at a time with 32-byte stores, which cover most short runs in one store.
[[gnu::target("avx2,popcnt"), gnu::always_inline]] inline std::uint8_t*
ExpandEight(std::uint8_t* o, const std::uint8_t* pairs, std::size_t n)
{
    if (n == 8) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs));
        const __m128i counts = _mm_and_si128(x, _mm_set1_epi16(0x00FF));
        const __m128i isTwo = _mm_cmpeq_epi16(counts, _mm_set1_epi16(2));
        const __m128i isShort = _mm_or_si128(_mm_cmpeq_epi16(counts, _mm_set1_epi16(1)), isTwo);
        if (_mm_movemask_epi8(isShort) == 0xFFFF) {
            const __m128i zero = _mm_setzero_si128();
            const auto twos = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(isTwo, zero)));
            const __m128i values = _mm_packus_epi16(_mm_srli_epi16(x, 8), zero);
            const __m128i spread = _mm_load_si128(reinterpret_cast<const __m128i*>(kSpread.shuffle[twos]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_shuffle_epi8(values, spread));
            return o + 8 + __builtin_popcount(twos);
        }
    }
    for (std::size_t k = 0; k < n; ++k) {
        const unsigned run = pairs[2 * k];
        const __m256i fill = _mm256_set1_epi8(static_cast<char>(pairs[2 * k + 1]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), fill);
        for (unsigned done = 32; done < run; done += 32) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + done), fill);
        }
        o += run;
    }
    return o;
}

[[gnu::target("avx2,popcnt")]] void ExpandPairsAvx2(BlockWriter& out, const std::uint8_t* pairs, std::size_t count)
{
    std::size_t k = 0;
    while (k < count) {
        std::uint8_t* o = out.Reserve();
        const std::size_t stop = std::min(count, k + kPairsPerReserve);
        for (; k < stop; k += std::min<std::size_t>(8, stop - k)) {
            o = ExpandEight(o, pairs + 2 * k, std::min<std::size_t>(8, stop - k));
        }
        out.Commit(o);
    }
}

// 32 pairs at once when their counts are all 1 or 2: the values are compressed to the front,
// spread to where each run starts (a run of 2 leaves a gap), and each gap takes the byte before
// it. Where a run starts follows from the mask of the 2s: each pair gives a 1 bit for its first
// byte, then a 0 bit for its second byte when it has one.
[[gnu::target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,bmi2,popcnt,avx2")]] void
ExpandPairsAvx512Vbmi2(BlockWriter& out, const std::uint8_t* pairs, std::size_t count)
{
    constexpr std::uint64_t kEven = 0x5555555555555555;
    alignas(64) static constexpr auto kOneLaneUp = [] {
        std::array<std::uint8_t, 64> t{};
        for (int j = 1; j < 64; ++j) {
            t[j] = static_cast<std::uint8_t>(j - 1);
        }
        return t;
    }();
    const __m512i oneLaneUp = _mm512_load_si512(kOneLaneUp.data());
    const __m512i one = _mm512_set1_epi8(1);
    const __m512i two = _mm512_set1_epi8(2);
    std::size_t k = 0;
    while (k < count) {
        std::uint8_t* o = out.Reserve();
        const std::size_t stop = std::min(count, k + kPairsPerReserve);
        while (k < stop) {
            if (stop - k >= 32) {
                const __m512i x = _mm512_loadu_si512(pairs + 2 * k);
                const __mmask64 shortCount = _mm512_mask_cmple_epu8_mask(kEven, _mm512_sub_epi8(x, one), one);
                if (shortCount == kEven) {
                    const std::uint64_t twos = _mm512_mask_cmpeq_epi8_mask(kEven, x, two);
                    const std::uint64_t firsts = _pext_u64(kEven, kEven | (twos << 1));
                    const __m512i values = _mm512_maskz_compress_epi8(~kEven, x);
                    const __m512i spread = _mm512_maskz_expand_epi8(firsts, values);
                    const __m512i filled = _mm512_mask_permutexvar_epi8(spread, ~firsts, oneLaneUp, spread);
                    _mm512_storeu_si512(o, filled);
                    o += 32 + _mm_popcnt_u64(twos);
                    k += 32;
                    continue;
                }
            }
            const std::size_t n = std::min<std::size_t>(8, stop - k);
            o = ExpandEight(o, pairs + 2 * k, n);
            k += n;
        }
        out.Commit(o);
    }
}

#else
void ExpandPairsBaseline(BlockWriter& out, const std::uint8_t* pairs, std::size_t count)
{
    std::size_t k = 0;
    while (k < count) {
        std::uint8_t* o = out.Reserve();
        const std::size_t stop = std::min(count, k + kPairsPerReserve);
        for (; k < stop; ++k) {
            std::memset(o, pairs[2 * k + 1], pairs[2 * k]);
            o += pairs[2 * k];
        }
        out.Commit(o);
    }
}
#endif

struct LevelName {
    KernelLevel level;
    std::string_view name;
};

constexpr LevelName kLevelNames[] = {
    {KernelLevel::Baseline, "baseline"},
    {KernelLevel::Avx2, "avx2"},
    {KernelLevel::Avx512Vbmi2, "avx512vbmi2"},
};

} // namespace

void PutRun(BlockWriter& out, std::uint8_t v, std::int64_t len)
{
    while (len > 0) {
        std::uint8_t* o = out.Reserve();
        const std::int64_t count = std::min(len, kMaxCount);
        PutPair(o, count, v);
        out.Commit(o + 2);
        len -= count;
    }
}

KernelLevel BestKernelLevel()
{
    static const KernelLevel best = [] {
#if CODEC_X86
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
            __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2") &&
            __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2")) {
            return KernelLevel::Avx512Vbmi2;
        }
        if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi")) {
            return KernelLevel::Avx2;
        }
#endif
        return KernelLevel::Baseline;
    }();
    return best;
}

std::vector<KernelLevel> SupportedKernelLevels()
{
    std::vector<KernelLevel> levels;
    for (const LevelName& entry : kLevelNames) {
        if (entry.level <= BestKernelLevel()) {
            levels.push_back(entry.level);
        }
    }
    return levels;
}

std::string_view KernelLevelName(KernelLevel level)
{
    for (const LevelName& entry : kLevelNames) {
        if (entry.level == level) {
            return entry.name;
        }
    }
    throw std::invalid_argument("Unknown kernel level");
}

std::optional<KernelLevel> KernelLevelNamed(std::string_view name)
{
    for (const LevelName& entry : kLevelNames) {
        if (entry.name == name) {
            return entry.level;
        }
    }
    return std::nullopt;
}

const KernelSet& KernelsFor(KernelLevel level)
{
    static constexpr KernelSet kBaseline{PutRunsEndingBeforeBaseline, ExpandPairsBaseline};
#if CODEC_X86
    static constexpr KernelSet kAvx2{PutRunsEndingBeforeAvx2, ExpandPairsAvx2};
    static constexpr KernelSet kAvx512Vbmi2{PutRunsEndingBeforeAvx512Vbmi2, ExpandPairsAvx512Vbmi2};
#endif
    if (level > BestKernelLevel()) {
        throw std::invalid_argument("This processor does not run the " + std::string(KernelLevelName(level)) +
                                    " loops");
    }
    switch (level) {
#if CODEC_X86
    case KernelLevel::Avx2:
        return kAvx2;
    case KernelLevel::Avx512Vbmi2:
        return kAvx512Vbmi2;
#endif
    default:
        return kBaseline;
    }
}
