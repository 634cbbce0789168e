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

// The instructions of each level, for the target attributes of its functions.
#define CODEC_AVX2 "avx2,bmi,popcnt"
#define CODEC_AVX512BW "avx512f,avx512bw,avx512vl,avx2,bmi,popcnt"
#define CODEC_AVX512VBMI2 "avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,avx2,bmi,bmi2,popcnt"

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

void PutRunsEndingBeforeBaseline(BlockWriter& out, const std::uint8_t* data, std::size_t size, std::int64_t& runStart)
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
        } else {
            o = PutShortRuns(o, data, i, ends, start);
        }
        out.Commit(o);
    }
    runStart = PutRunsOneByOne(out, data, i, checked, start);
}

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

[[gnu::target(CODEC_AVX2)]] void PutRunsEndingBeforeAvx2(BlockWriter& out, const std::uint8_t* data, std::size_t size,
                                                         std::int64_t& runStart)
{
    const auto checked = static_cast<std::int64_t>(size) - 1; // bytes with a right neighbour
    std::int64_t start = runStart;
    std::int64_t i = 0;
    const __m256i ones = _mm256_set1_epi8(1);
    for (; i + kBytesPerStep <= checked; i += kBytesPerStep) {
        const __m256i a0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
        const __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i + 32));
        const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i + 1));
        const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i + 33));
        const std::uint64_t equal =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a0, b0))) |
            static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a1, b1))))
                << 32;
        const std::uint64_t ends = ~equal;
        if (ends == 0) {
            continue;
        }
        std::uint8_t* o = out.Reserve();
        if (i - start > kMaxCount - kBytesPerStep) [[unlikely]] {
            o = PutEndsOneByOne(out, o, data, i, ends, start);
        } else {
            if (ends == ~std::uint64_t{0} && start == i) {
                // Every byte is a pair (1, b); lanes are reordered so that the in-lane
                // interleave keeps the bytes in order.
                for (const __m256i a : {a0, a1}) {
                    const __m256i v = _mm256_permute4x64_epi64(a, 0xD8);
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), _mm256_unpacklo_epi8(ones, v));
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 32), _mm256_unpackhi_epi8(ones, v));
                    o += 64;
                }
            } else {
                o = PutBlockAvx2(o, data + i, ends, start - i - 1);
            }
            start = i + kBytesPerStep - __builtin_clzll(ends);
        }
        out.Commit(o);
    }
    runStart = PutRunsOneByOne(out, data, i, checked, start);
}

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

[[gnu::target(CODEC_AVX512BW)]] void PutRunsEndingBeforeAvx512Bw(BlockWriter& out, const std::uint8_t* data,
                                                                 std::size_t size, std::int64_t& runStart)
{
    // Quadwords in the order that makes the in-lane interleave of 64 bytes come out in order.
    const __m512i interleaveOrder = _mm512_setr_epi64(0, 4, 1, 5, 2, 6, 3, 7);
    const __m512i ones = _mm512_set1_epi8(1);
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
            if (ends == ~__mmask64{0} && start == i) {
                const __m512i v = _mm512_permutexvar_epi64(interleaveOrder, bytes);
                _mm512_storeu_si512(o, _mm512_unpacklo_epi8(ones, v));
                _mm512_storeu_si512(o + 64, _mm512_unpackhi_epi8(ones, v));
                o += 128;
            } else {
                o = PutBlockAvx512Bw(o, data + i, ends, start - i - 1);
            }
            start = i + kBytesPerStep - __builtin_clzll(ends);
        }
        out.Commit(o);
    }
    runStart = PutRunsOneByOne(out, data, i, checked, start);
}

// With byte compression in 512-bit registers every block takes the same few steps, whatever
// its number of runs: the positions of the run ends and their bytes are compressed to the
// front, each end minus the one before it is its run's length, and lengths and bytes are
// interleaved into pairs.
[[gnu::target(CODEC_AVX512VBMI2)]] void PutRunsEndingBeforeAvx512Vbmi2(BlockWriter& out, const std::uint8_t* data,
                                                                       std::size_t size, std::int64_t& runStart)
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
            start = i + kBytesPerStep - __builtin_clzll(ends);
        }
        out.Commit(o);
    }
    runStart = PutRunsOneByOne(out, data, i, checked, start);
}
#endif

// Unpacking writes runs with whole vector stores that may reach past the run's end;
// the next run overwrites the excess, and the writer keeps room behind the last one.
// Each Reserve covers at most kKernelRoom bytes: kPairsPerReserve pairs, or as many steps as fit.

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
// takes their values (the odd bytes of the 16 pair bytes) to the 8 + popcount(mask) bytes they
// expand to.
struct SpreadTable {
    alignas(16) std::uint8_t shuffle[256][16];
    constexpr SpreadTable()
        : shuffle{}
    {
        for (int twos = 0; twos < 256; ++twos) {
            int to = 0;
            for (int pair = 0; pair < 8; ++pair) {
                shuffle[twos][to++] = static_cast<std::uint8_t>(2 * pair + 1);
                if (twos & (1 << pair)) {
                    shuffle[twos][to++] = static_cast<std::uint8_t>(2 * pair + 1);
                }
            }
            while (to < 16) {
                shuffle[twos][to++] = 0x80;
            }
        }
    }
};
constexpr SpreadTable kSpread;

// Any counts, one run at a time with 32-byte stores.
[[gnu::target(CODEC_AVX2), gnu::always_inline]] inline std::uint8_t*
ExpandRunsAvx2(std::uint8_t* o, const std::uint8_t* pairs, std::size_t n)
{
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

// Sixteen pairs. When all counts are 1 or 2 (random bytes, text), each half of eight is spread
// by one table shuffle and stored whole. When all counts are at most 32 (short runs), each run
// is one 32-byte store of its value, taken from the pairs by a shuffle, without a branch.
// Otherwise one run at a time.
[[gnu::target(CODEC_AVX2), gnu::always_inline]] inline std::uint8_t* ExpandSixteenAvx2(std::uint8_t* o,
                                                                                       const std::uint8_t* pairs)
{
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pairs));
    const __m256i counts = _mm256_and_si256(x, _mm256_set1_epi16(0x00FF));
    const __m256i isTwo = _mm256_cmpeq_epi16(counts, _mm256_set1_epi16(2));
    const __m256i isShort = _mm256_or_si256(_mm256_cmpeq_epi16(counts, _mm256_set1_epi16(1)), isTwo);
    // Per half: bits 0-7 the 2s, bits 8-15 the counts of 1 or 2; the high half 16 bits up.
    const std::uint64_t mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_packs_epi16(isTwo, isShort)));
    if ((mask & 0xFF00FF00) == 0xFF00FF00) {
        // Each half's mask of 2s times 16, the offset of its table row.
        const std::uint64_t lowRow = (mask << 4) & 0xFF0;
        const std::uint64_t highRow = (mask >> 12) & 0xFF0;
        const auto* rows = &kSpread.shuffle[0][0];
        const __m256i spread = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(rows + lowRow))),
            _mm_load_si128(reinterpret_cast<const __m128i*>(rows + highRow)), 1);
        const __m256i bytes = _mm256_shuffle_epi8(x, spread);
        const std::uint64_t lowSize = 8 + _mm_popcnt_u64(lowRow);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm256_castsi256_si128(bytes));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + lowSize), _mm256_extracti128_si256(bytes, 1));
        return o + lowSize + 8 + _mm_popcnt_u64(highRow);
    }
    if (_mm256_movemask_epi8(_mm256_cmpgt_epi16(counts, _mm256_set1_epi16(32))) == 0) {
        const __m256i low = _mm256_permute2x128_si256(x, x, 0x00);
        const __m256i high = _mm256_permute2x128_si256(x, x, 0x11);
        for (int k = 0; k < 8; ++k) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(o),
                                _mm256_shuffle_epi8(low, _mm256_set1_epi8(static_cast<char>(2 * k + 1))));
            o += pairs[2 * k];
        }
        for (int k = 0; k < 8; ++k) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(o),
                                _mm256_shuffle_epi8(high, _mm256_set1_epi8(static_cast<char>(2 * k + 1))));
            o += pairs[16 + 2 * k];
        }
        return o;
    }
    return ExpandRunsAvx2(o, pairs, 16);
}

// One Reserve serves as many steps as its room holds, not a fixed number of pairs: with short
// runs the writer's bookkeeping would otherwise cost as much as a step. A step of 16 pairs
// writes at most 16 * 255 bytes and one store's excess.
[[gnu::target(CODEC_AVX2)]] void ExpandPairsAvx2(BlockWriter& out, const std::uint8_t* pairs, std::size_t count)
{
    constexpr std::size_t kStepMost = 16 * kMaxCount + 32;
    std::size_t k = 0;
    while (k + 16 <= count) {
        std::uint8_t* o = out.Reserve();
        const std::uint8_t* const lastStep = o + (kKernelRoom - kStepMost);
        do {
            o = ExpandSixteenAvx2(o, pairs + 2 * k);
            k += 16;
        } while (k + 16 <= count && o <= lastStep);
        out.Commit(o);
    }
    if (k < count) {
        std::uint8_t* o = out.Reserve();
        out.Commit(ExpandRunsAvx2(o, pairs + 2 * k, count - k));
    }
}

// Any counts, one run at a time with 64-byte stores.
[[gnu::target(CODEC_AVX512BW), gnu::always_inline]] inline std::uint8_t*
ExpandRunsAvx512(std::uint8_t* o, const std::uint8_t* pairs, std::size_t n)
{
    for (std::size_t k = 0; k < n; ++k) {
        const unsigned run = pairs[2 * k];
        const __m512i fill = _mm512_set1_epi8(static_cast<char>(pairs[2 * k + 1]));
        _mm512_storeu_si512(o, fill);
        for (unsigned done = 64; done < run; done += 64) {
            _mm512_storeu_si512(o + done, fill);
        }
        o += run;
    }
    return o;
}

// Thirty-two pairs, in four 128-bit lanes of eight. When all counts are 1 or 2, each lane is
// spread by its table shuffle and stored on its own. When all counts are at most 64, each run is
// one 64-byte store without a branch. Otherwise one run at a time.
[[gnu::target(CODEC_AVX512BW), gnu::always_inline]] inline std::uint8_t*
ExpandThirtyTwoAvx512Bw(std::uint8_t* o, const std::uint8_t* pairs)
{
    const __m512i x = _mm512_loadu_si512(pairs);
    const __m512i counts = _mm512_and_si512(x, _mm512_set1_epi16(0x00FF));
    const std::uint64_t twos = _mm512_cmpeq_epi16_mask(counts, _mm512_set1_epi16(2));
    const std::uint64_t ones = _mm512_cmpeq_epi16_mask(counts, _mm512_set1_epi16(1));
    if ((twos | ones) == 0xFFFFFFFF) {
        // Each lane's mask of 2s times 16, the offset of its table row.
        const std::uint64_t r0 = (twos << 4) & 0xFF0;
        const std::uint64_t r1 = (twos >> 4) & 0xFF0;
        const std::uint64_t r2 = (twos >> 12) & 0xFF0;
        const std::uint64_t r3 = (twos >> 20) & 0xFF0;
        const auto row = [](std::uint64_t offset) {
            return _mm_load_si128(reinterpret_cast<const __m128i*>(&kSpread.shuffle[0][0] + offset));
        };
        const __m256i low = _mm256_inserti128_si256(_mm256_castsi128_si256(row(r0)), row(r1), 1);
        const __m256i high = _mm256_inserti128_si256(_mm256_castsi128_si256(row(r2)), row(r3), 1);
        const __m512i spread = _mm512_inserti64x4(_mm512_castsi256_si512(low), high, 1);
        const __m512i bytes = _mm512_shuffle_epi8(x, spread);
        std::uint8_t* const o1 = o + 8 + _mm_popcnt_u64(r0);
        std::uint8_t* const o2 = o1 + 8 + _mm_popcnt_u64(r1);
        std::uint8_t* const o3 = o2 + 8 + _mm_popcnt_u64(r2);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm512_castsi512_si128(bytes));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o1), _mm512_extracti32x4_epi32(bytes, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o2), _mm512_extracti32x4_epi32(bytes, 2));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o3), _mm512_extracti32x4_epi32(bytes, 3));
        return o3 + 8 + _mm_popcnt_u64(r3);
    }
    if (_mm512_cmpgt_epu16_mask(counts, _mm512_set1_epi16(64)) == 0) {
        for (int k = 0; k < 32; ++k) {
            _mm512_storeu_si512(o, _mm512_set1_epi8(static_cast<char>(pairs[2 * k + 1])));
            o += pairs[2 * k];
        }
        return o;
    }
    return ExpandRunsAvx512(o, pairs, 32);
}

// As ExpandPairsAvx2, in steps of 32 pairs.
[[gnu::target(CODEC_AVX512BW)]] void ExpandPairsAvx512Bw(BlockWriter& out, const std::uint8_t* pairs, std::size_t count)
{
    constexpr std::size_t kStepMost = 32 * kMaxCount + kStoreOverrun;
    std::size_t k = 0;
    while (k + 32 <= count) {
        std::uint8_t* o = out.Reserve();
        const std::uint8_t* const lastStep = o + (kKernelRoom - kStepMost);
        do {
            o = ExpandThirtyTwoAvx512Bw(o, pairs + 2 * k);
            k += 32;
        } while (k + 32 <= count && o <= lastStep);
        out.Commit(o);
    }
    if (k < count) {
        std::uint8_t* o = out.Reserve();
        out.Commit(ExpandRunsAvx512(o, pairs + 2 * k, count - k));
    }
}

// 32 pairs at once when their counts are all 1 or 2: the values are compressed to the front,
// spread to where each run starts (a run of 2 leaves a gap), and each gap takes the byte before
// it. Where a run starts follows from the mask of the 2s: each pair gives a 1 bit for its first
// byte, then a 0 bit for its second byte when it has one. Other counts as at the level below.
[[gnu::target(CODEC_AVX512VBMI2)]] void ExpandPairsAvx512Vbmi2(BlockWriter& out, const std::uint8_t* pairs,
                                                               std::size_t count)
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
    constexpr std::size_t kStepMost = 32 * kMaxCount + kStoreOverrun;
    std::size_t k = 0;
    while (k + 32 <= count) {
        std::uint8_t* o = out.Reserve();
        const std::uint8_t* const lastStep = o + (kKernelRoom - kStepMost);
        do {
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
            } else {
                o = ExpandThirtyTwoAvx512Bw(o, pairs + 2 * k);
            }
            k += 32;
        } while (k + 32 <= count && o <= lastStep);
        out.Commit(o);
    }
    if (k < count) {
        std::uint8_t* o = out.Reserve();
        out.Commit(ExpandRunsAvx512(o, pairs + 2 * k, count - k));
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

const KernelSet& KernelsFor(KernelLevel level)
{
    static constexpr KernelSet kBaseline{PutRunsEndingBeforeBaseline, ExpandPairsBaseline};
#if CODEC_X86
    static constexpr KernelSet kAvx2{PutRunsEndingBeforeAvx2, ExpandPairsAvx2};
    static constexpr KernelSet kAvx512Bw{PutRunsEndingBeforeAvx512Bw, ExpandPairsAvx512Bw};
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
    case KernelLevel::Avx512Bw:
        return kAvx512Bw;
    case KernelLevel::Avx512Vbmi2:
        return kAvx512Vbmi2;
#endif
    default:
        return kBaseline;
    }
}
