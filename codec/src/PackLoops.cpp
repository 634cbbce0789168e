#include "PackLoops.h"

#include "KernelLimits.h"
#include "KernelTargets.h"

#include <algorithm>
#include <array>
#include <cstring>

// GCC 12's AVX-512 intrinsics start some results from a deliberately undefined register, which
// -Wmaybe-uninitialized reports wherever they are inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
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
// ends, which are skipped whole. A block is only compressed when its first run began at most
// kMaxCount - 64 bytes before it, so that every run ending in it is at most 255 long and run
// lengths can be computed modulo 256.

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

#else
inline std::uint64_t RunEnds64(const std::uint8_t* p)
{
    std::uint64_t ends = 0;
    for (int j = 0; j < 64; ++j) {
        ends |= static_cast<std::uint64_t>(p[j] != p[j + 1]) << j;
    }
    return ends;
}
#endif

// Any run length: a run that began long before the block is cut into pairs of 255. Rare, so kept
// out of the loops.
[[gnu::noinline]] std::uint8_t* PutEndsOneByOne(BlockWriter& out, std::uint8_t* o, const std::uint8_t* data,
                                                std::int64_t base, std::uint64_t ends, std::int64_t& start)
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

// The loop that every level shares. Level::Ends(block) gives a block's mask of run ends;
// Level::Put(o, data, i, ends, start) writes the pairs of the block at i whose runs are all at most
// 255 long, the first having begun at start; it moves start past the block's last end and returns
// the new end of the output. The
// levels' parts carry their target attribute and are not always_inline (that would fail in this
// generic function), so each level's entry is flattened to inline them into its loop.
template <class Level>
[[gnu::always_inline]] inline void PutRunsEndingBefore(BlockWriter& out, const std::uint8_t* data, std::size_t size,
                                                       std::int64_t& runStart)
{
    const auto checked = static_cast<std::int64_t>(size) - 1; // bytes with a right neighbour
    std::int64_t start = runStart;
    std::int64_t i = 0;
    for (; i + kBytesPerStep <= checked; i += kBytesPerStep) {
        const std::uint64_t ends = Level::Ends(data + i);
        if (ends == 0) {
            continue;
        }
        std::uint8_t* o = out.Reserve();
        if (i - start > kMaxCount - kBytesPerStep) [[unlikely]] {
            o = PutEndsOneByOne(out, o, data, i, ends, start);
        } else {
            o = Level::Put(o, data, i, ends, start);
        }
        out.Commit(o);
    }
    runStart = PutRunsOneByOne(out, data, i, checked, start);
}

struct PackBaseline {
    static std::uint64_t Ends(const std::uint8_t* block) { return RunEnds64(block); }
    static std::uint8_t* Put(std::uint8_t* o, const std::uint8_t* data, std::int64_t i, std::uint64_t ends,
                             std::int64_t& start)
    {
        std::int64_t s = start;
        while (ends != 0) {
            const std::int64_t last = i + __builtin_ctzll(ends);
            ends &= ends - 1;
            PutPair(o, last + 1 - s, data[last]);
            o += 2;
            s = last + 1;
        }
        start = s;
        return o;
    }
};

#if CODEC_X86
// The vector loops see a block as eight 8-byte slices. Each slice's run ends are listed by a table
// lookup on its 8 bits of the mask; the list is both the byte shuffle that gathers the bytes at
// those ends and, less itself moved up one byte, the lengths of their runs. The first run of a
// slice takes its length from the last end before the slice.

// For each 8-bit mask, the positions of its set bits in ascending order, in the low bytes of a
// quadword (the rest zero); the second table adds 8, for the upper half of a 16-byte lane, since
// byte shuffles index within 16-byte lanes.
struct EndListTable {
    alignas(8) std::uint8_t list[2][256][8];
    constexpr EndListTable()
        : list{}
    {
        for (int upper = 0; upper < 2; ++upper) {
            for (int mask = 0; mask < 256; ++mask) {
                int to = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    if (mask & (1 << bit)) {
                        list[upper][mask][to++] = static_cast<std::uint8_t>(8 * upper + bit);
                    }
                }
            }
        }
    }
};
constexpr EndListTable kEndList;

// The row of slice p's list in kEndList.list, as a byte offset from its first row.
inline std::uint64_t EndListRow(std::uint64_t ends, int p)
{
    const std::uint64_t mask8 = p == 0 ? ends << 3 : ends >> (8 * p - 3); // the mask times 8
    return (mask8 & 0x7F8) + (p % 2) * sizeof kEndList.list[0];
}

// For each slice p, in byte p: the position of the last run end before it, counted from the start
// of its 16-byte lane (modulo 256, as lengths are); when no end precedes it in the block, that is
// prevEnd, the block position of the end before the block (-192 or more). The last end
// in each slice comes from nibble tables of the highest set bit, and a running maximum over the
// slices carries it forward, since later ends have higher positions; positions are offset by 192
// meanwhile, so that all are unsigned bytes and "no end" (0) is below them all.
[[gnu::target(CODEC_AVX2), gnu::always_inline]] inline __m128i EndsBeforeSlices(std::uint64_t ends,
                                                                                std::int64_t prevEnd)
{
    constexpr int kOffset = kMaxCount - kBytesPerStep + 1;
    const __m128i topBitLow = _mm_setr_epi8(0, 1, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4);
    const __m128i topBitHigh = _mm_setr_epi8(0, 5, 6, 6, 7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8);
    // Offset position of bit 0 of slice p, less one: 191 + 8p, as signed bytes.
    const __m128i sliceBase = _mm_setr_epi8(-65, -57, -49, -41, -33, -25, -17, -9, 0, 0, 0, 0, 0, 0, 0, 0);
    // Offset position of the start of each slice's 16-byte lane: 192 + 16 (p / 2).
    const __m128i laneBase = _mm_setr_epi8(-64, -64, -48, -48, -32, -32, -16, -16, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const __m128i masks = _mm_cvtsi64_si128(static_cast<long long>(ends));
    const __m128i top = _mm_max_epu8(_mm_shuffle_epi8(topBitLow, _mm_and_si128(masks, nibble)),
                                     _mm_shuffle_epi8(topBitHigh, _mm_and_si128(_mm_srli_epi16(masks, 4), nibble)));
    const __m128i lastEnd = _mm_andnot_si128(_mm_cmpeq_epi8(top, _mm_setzero_si128()), _mm_add_epi8(top, sliceBase));
    __m128i before = _mm_or_si128(_mm_slli_si128(lastEnd, 1), _mm_cvtsi32_si128(static_cast<int>(prevEnd + kOffset)));
    before = _mm_max_epu8(before, _mm_slli_si128(before, 1));
    before = _mm_max_epu8(before, _mm_slli_si128(before, 2));
    before = _mm_max_epu8(before, _mm_slli_si128(before, 4));
    return _mm_sub_epi8(before, laneBase);
}

// A block of 64 bytes whose runs are all at most 255 long, 32 bytes at a time: the pairs of each
// slice are made in one 8-byte half of a 16-byte lane, lengths and bytes interleaved into 16
// bytes, and stored one slice after the other. prevEnd is the block position of the last end
// before the block (negative when it lies in an earlier block).
[[gnu::target(CODEC_AVX2), gnu::always_inline]] inline std::uint8_t*
PutBlockAvx2(std::uint8_t* o, const std::uint8_t* block, std::uint64_t ends, std::int64_t prevEnd)
{
    const __m256i endsBefore = _mm256_broadcastsi128_si256(EndsBeforeSlices(ends, prevEnd));
    const auto* lists = &kEndList.list[0][0][0];
    for (int c = 0; c < 2; ++c) {
        const std::uint64_t r0 = EndListRow(ends, 4 * c);
        const std::uint64_t r1 = EndListRow(ends, 4 * c + 1);
        const std::uint64_t r2 = EndListRow(ends, 4 * c + 2);
        const std::uint64_t r3 = EndListRow(ends, 4 * c + 3);
        const __m128i low = _mm_castpd_si128(
            _mm_loadh_pd(_mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(lists + r0))),
                         reinterpret_cast<const double*>(lists + r1)));
        const __m128i high = _mm_castpd_si128(
            _mm_loadh_pd(_mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(lists + r2))),
                         reinterpret_cast<const double*>(lists + r3)));
        const __m256i at = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
        const __m256i values =
            _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32 * c)), at);
        // The ends before slices 4c .. 4c + 3 in byte 0 of the quadwords.
        const __m256i before =
            _mm256_shuffle_epi8(endsBefore, _mm256_setr_epi8(static_cast<char>(4 * c), -1, -1, -1, -1, -1, -1, -1,
                                                             static_cast<char>(4 * c + 1), -1, -1, -1, -1, -1, -1, -1,
                                                             static_cast<char>(4 * c + 2), -1, -1, -1, -1, -1, -1, -1,
                                                             static_cast<char>(4 * c + 3), -1, -1, -1, -1, -1, -1, -1));
        const __m256i lengths = _mm256_sub_epi8(at, _mm256_or_si256(_mm256_slli_epi64(at, 8), before));
        const __m256i first = _mm256_unpacklo_epi8(lengths, values); // slices 4c and 4c + 2
        const __m256i second = _mm256_unpackhi_epi8(lengths, values); // slices 4c + 1 and 4c + 3
        // A row's offset is its mask times 8 (plus the table's size), so its popcount is the mask's.
        std::uint8_t* const o1 = o + 2 * _mm_popcnt_u64(r0);
        std::uint8_t* const o2 = o1 + 2 * _mm_popcnt_u64(r1 & 0x7F8);
        std::uint8_t* const o3 = o2 + 2 * _mm_popcnt_u64(r2);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm256_castsi256_si128(first));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o1), _mm256_castsi256_si128(second));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o2), _mm256_extracti128_si256(first, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o3), _mm256_extracti128_si256(second, 1));
        o = o3 + 2 * _mm_popcnt_u64(r3 & 0x7F8);
    }
    return o;
}

struct PackAvx2 {
    [[gnu::target(CODEC_AVX2)]] static std::uint64_t Ends(const std::uint8_t* block)
    {
        const __m256i a0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
        const __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32));
        const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 1));
        const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 33));
        const std::uint64_t equal =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a0, b0))) |
            static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a1, b1))))
                << 32;
        return ~equal;
    }
    [[gnu::target(CODEC_AVX2)]] static std::uint8_t* Put(std::uint8_t* o, const std::uint8_t* data, std::int64_t i,
                                                         std::uint64_t ends, std::int64_t& start)
    {
        const std::uint8_t* const block = data + i;
        const std::int64_t runStart = start - i;
        if (ends == ~std::uint64_t{0} && runStart == 0) {
            // Every byte is a pair (1, b); lanes are reordered so that the in-lane
            // interleave keeps the bytes in order.
            const __m256i ones = _mm256_set1_epi8(1);
            for (int half = 0; half < 2; ++half) {
                const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32 * half));
                const __m256i v = _mm256_permute4x64_epi64(a, 0xD8);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), _mm256_unpacklo_epi8(ones, v));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 32), _mm256_unpackhi_epi8(ones, v));
                o += 64;
            }
        } else {
            o = PutBlockAvx2(o, block, ends, runStart - 1);
        }
        start = i + kBytesPerStep - __builtin_clzll(ends);
        return o;
    }
};

// PutBlockAvx2 with all 64 bytes at once, in four 16-byte lanes of two slices.
[[gnu::target(CODEC_AVX512BW), gnu::always_inline]] inline std::uint8_t*
PutBlockAvx512Bw(std::uint8_t* o, const std::uint8_t* block, std::uint64_t ends, std::int64_t prevEnd)
{
    const __m512i endsBefore = _mm512_broadcast_i32x4(EndsBeforeSlices(ends, prevEnd));
    const auto* lists = &kEndList.list[0][0][0];
    std::uint64_t row[8];
    for (int p = 0; p < 8; ++p) {
        row[p] = EndListRow(ends, p);
    }
    __m128i lane[4];
    for (int l = 0; l < 4; ++l) {
        lane[l] = _mm_castpd_si128(
            _mm_loadh_pd(_mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(lists + row[2 * l]))),
                         reinterpret_cast<const double*>(lists + row[2 * l + 1])));
    }
    const __m512i at =
        _mm512_inserti64x4(_mm512_castsi256_si512(_mm256_inserti128_si256(_mm256_castsi128_si256(lane[0]), lane[1], 1)),
                           _mm256_inserti128_si256(_mm256_castsi128_si256(lane[2]), lane[3], 1), 1);
    const __m512i values = _mm512_shuffle_epi8(_mm512_loadu_si512(block), at);
    // Byte p of endsBefore to byte 0 of quadword p, zeros elsewhere.
    constexpr long long kOthersZero = static_cast<long long>(0x8080808080808000);
    const __m512i before = _mm512_shuffle_epi8(
        endsBefore, _mm512_set_epi64(kOthersZero | 7, kOthersZero | 6, kOthersZero | 5, kOthersZero | 4,
                                     kOthersZero | 3, kOthersZero | 2, kOthersZero | 1, kOthersZero));
    const __m512i lengths = _mm512_sub_epi8(at, _mm512_or_si512(_mm512_slli_epi64(at, 8), before));
    const __m512i first = _mm512_unpacklo_epi8(lengths, values); // slices 0, 2, 4, 6
    const __m512i second = _mm512_unpackhi_epi8(lengths, values); // slices 1, 3, 5, 7
    std::uint8_t* to[8];
    to[0] = o;
    for (int p = 1; p < 8; ++p) {
        to[p] = to[p - 1] + 2 * _mm_popcnt_u64(row[p - 1] & 0x7F8);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to[0]), _mm512_castsi512_si128(first));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to[1]), _mm512_castsi512_si128(second));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to[2]), _mm512_extracti32x4_epi32(first, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to[3]), _mm512_extracti32x4_epi32(second, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to[4]), _mm512_extracti32x4_epi32(first, 2));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to[5]), _mm512_extracti32x4_epi32(second, 2));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to[6]), _mm512_extracti32x4_epi32(first, 3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to[7]), _mm512_extracti32x4_epi32(second, 3));
    return to[7] + 2 * _mm_popcnt_u64(row[7] & 0x7F8);
}

struct PackAvx512Bw {
    [[gnu::target(CODEC_AVX512BW)]] static std::uint64_t Ends(const std::uint8_t* block)
    {
        return _mm512_cmpneq_epi8_mask(_mm512_loadu_si512(block), _mm512_loadu_si512(block + 1));
    }
    [[gnu::target(CODEC_AVX512BW)]] static std::uint8_t* Put(std::uint8_t* o, const std::uint8_t* data, std::int64_t i,
                                                             std::uint64_t ends, std::int64_t& start)
    {
        const std::uint8_t* const block = data + i;
        const std::int64_t runStart = start - i;
        if (ends == ~std::uint64_t{0} && runStart == 0) {
            // Quadwords in the order that makes the in-lane interleave of 64 bytes come out in order.
            const __m512i v =
                _mm512_permutexvar_epi64(_mm512_setr_epi64(0, 4, 1, 5, 2, 6, 3, 7), _mm512_loadu_si512(block));
            const __m512i ones = _mm512_set1_epi8(1);
            _mm512_storeu_si512(o, _mm512_unpacklo_epi8(ones, v));
            _mm512_storeu_si512(o + 64, _mm512_unpackhi_epi8(ones, v));
            o += 128;
        } else {
            o = PutBlockAvx512Bw(o, block, ends, runStart - 1);
        }
        start = i + kBytesPerStep - __builtin_clzll(ends);
        return o;
    }
};

// With byte compression in 512-bit registers every block takes the same few steps, whatever
// its number of runs: the positions of the run ends and their bytes are compressed to the
// front, each end minus the one before it is its run's length, and lengths and bytes are
// interleaved into pairs.
struct PackAvx512Vbmi2 {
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

    [[gnu::target(CODEC_AVX512VBMI2)]] static std::uint64_t Ends(const std::uint8_t* block)
    {
        return PackAvx512Bw::Ends(block);
    }
    [[gnu::target(CODEC_AVX512VBMI2)]] static std::uint8_t* Put(std::uint8_t* o, const std::uint8_t* data,
                                                                std::int64_t i, std::uint64_t ends, std::int64_t& start)
    {
        const std::uint8_t* const block = data + i;
        const std::int64_t runStart = start - i;
        const __m512i position = _mm512_load_si512(kTables[0].data());
        const __m512i oneLaneUp = _mm512_load_si512(kTables[1].data());
        const __m512i firstPairs = _mm512_load_si512(kTables[2].data());
        const __m512i lastPairs = _mm512_load_si512(kTables[3].data());
        const __m512i bytes = _mm512_loadu_si512(block);
        // Lengths are taken modulo 256, which is exact since no run here is longer than 255.
        const __m512i endAt = _mm512_maskz_compress_epi8(ends, position);
        const __m512i before = _mm512_set1_epi8(static_cast<char>(runStart - 1));
        const __m512i endBefore = _mm512_mask_permutexvar_epi8(before, ~__mmask64{1}, oneLaneUp, endAt);
        const __m512i length = _mm512_sub_epi8(endAt, endBefore);
        const __m512i value = _mm512_maskz_compress_epi8(ends, bytes);
        _mm512_storeu_si512(o, _mm512_permutex2var_epi8(length, firstPairs, value));
        _mm512_storeu_si512(o + 64, _mm512_permutex2var_epi8(length, lastPairs, value));
        start = i + kBytesPerStep - __builtin_clzll(ends);
        return o + 2 * _mm_popcnt_u64(ends);
    }
};
#endif

} // namespace

// Each level's loop starts on a cache line: where the linker happened to put it otherwise made the
// baseline's branchy loop 27 % slower in one of two builds of the same object.
#define CODEC_LOOP_ENTRY gnu::flatten, gnu::aligned(64)

[[CODEC_LOOP_ENTRY]] void PutRunsEndingBeforeBaseline(BlockWriter& out, const std::uint8_t* data, std::size_t size,
                                                      std::int64_t& runStart)
{
    PutRunsEndingBefore<PackBaseline>(out, data, size, runStart);
}

#if CODEC_X86
[[gnu::target(CODEC_AVX2), CODEC_LOOP_ENTRY]] void PutRunsEndingBeforeAvx2(BlockWriter& out, const std::uint8_t* data,
                                                                           std::size_t size, std::int64_t& runStart)
{
    PutRunsEndingBefore<PackAvx2>(out, data, size, runStart);
}

[[gnu::target(CODEC_AVX512BW), CODEC_LOOP_ENTRY]] void
PutRunsEndingBeforeAvx512Bw(BlockWriter& out, const std::uint8_t* data, std::size_t size, std::int64_t& runStart)
{
    PutRunsEndingBefore<PackAvx512Bw>(out, data, size, runStart);
}

[[gnu::target(CODEC_AVX512VBMI2), CODEC_LOOP_ENTRY]] void
PutRunsEndingBeforeAvx512Vbmi2(BlockWriter& out, const std::uint8_t* data, std::size_t size, std::int64_t& runStart)
{
    PutRunsEndingBefore<PackAvx512Vbmi2>(out, data, size, runStart);
}
#endif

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
