#include "UnpackLoops.h"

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

// The loop that the vector levels share. One Reserve serves as many steps as its room holds, not
// a fixed number of pairs: with short runs the writer's bookkeeping would otherwise cost as much
// as a step. Level::Step(o, pairs) expands Level::kPairs pairs, writing at most Level::kStepMost
// bytes including its stores' excess; Level::Runs(o, pairs, n) expands the n < kPairs left.
// As with packing, each level's entry is flattened to inline its parts into this loop.
template <class Level>
[[gnu::always_inline]] inline void ExpandPairs(BlockWriter& out, const std::uint8_t* pairs, std::size_t count)
{
    std::size_t k = 0;
    while (k + Level::kPairs <= count) {
        std::uint8_t* o = out.Reserve();
        const std::uint8_t* const lastStep = o + (kKernelRoom - Level::kStepMost);
        do {
            o = Level::Step(o, pairs + 2 * k);
            k += Level::kPairs;
        } while (k + Level::kPairs <= count && o <= lastStep);
        out.Commit(o);
    }
    if (k < count) {
        std::uint8_t* o = out.Reserve();
        out.Commit(Level::Runs(o, pairs + 2 * k, count - k));
    }
}

struct UnpackAvx2 {
    static constexpr std::size_t kPairs = 16;
    static constexpr std::size_t kStepMost = 16 * kMaxCount + 32;
    [[gnu::target(CODEC_AVX2)]] static std::uint8_t* Step(std::uint8_t* o, const std::uint8_t* pairs)
    {
        return ExpandSixteenAvx2(o, pairs);
    }
    [[gnu::target(CODEC_AVX2)]] static std::uint8_t* Runs(std::uint8_t* o, const std::uint8_t* pairs, std::size_t n)
    {
        return ExpandRunsAvx2(o, pairs, n);
    }
};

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

struct UnpackAvx512Bw {
    static constexpr std::size_t kPairs = 32;
    static constexpr std::size_t kStepMost = 32 * kMaxCount + kStoreOverrun;
    [[gnu::target(CODEC_AVX512BW)]] static std::uint8_t* Step(std::uint8_t* o, const std::uint8_t* pairs)
    {
        return ExpandThirtyTwoAvx512Bw(o, pairs);
    }
    [[gnu::target(CODEC_AVX512BW)]] static std::uint8_t* Runs(std::uint8_t* o, const std::uint8_t* pairs, std::size_t n)
    {
        return ExpandRunsAvx512(o, pairs, n);
    }
};

// 32 pairs at once when their counts are all 1 or 2: the values are compressed to the front,
// spread to where each run starts (a run of 2 leaves a gap), and each gap takes the byte before
// it. Where a run starts follows from the mask of the 2s: each pair gives a 1 bit for its first
// byte, then a 0 bit for its second byte when it has one. Other counts as at the level below.
struct UnpackAvx512Vbmi2 {
    static constexpr std::size_t kPairs = 32;
    static constexpr std::size_t kStepMost = UnpackAvx512Bw::kStepMost;
    static constexpr std::uint64_t kEven = 0x5555555555555555;
    alignas(64) static constexpr auto kOneLaneUp = [] {
        std::array<std::uint8_t, 64> t{};
        for (int j = 1; j < 64; ++j) {
            t[j] = static_cast<std::uint8_t>(j - 1);
        }
        return t;
    }();

    [[gnu::target(CODEC_AVX512VBMI2)]] static std::uint8_t* Step(std::uint8_t* o, const std::uint8_t* pairs)
    {
        const __m512i one = _mm512_set1_epi8(1);
        const __m512i x = _mm512_loadu_si512(pairs);
        const __mmask64 shortCount = _mm512_mask_cmple_epu8_mask(kEven, _mm512_sub_epi8(x, one), one);
        if (shortCount != kEven) {
            return ExpandThirtyTwoAvx512Bw(o, pairs);
        }
        const std::uint64_t twos = _mm512_mask_cmpeq_epi8_mask(kEven, x, _mm512_set1_epi8(2));
        const std::uint64_t firsts = _pext_u64(kEven, kEven | (twos << 1));
        const __m512i values = _mm512_maskz_compress_epi8(~kEven, x);
        const __m512i spread = _mm512_maskz_expand_epi8(firsts, values);
        const __m512i oneLaneUp = _mm512_load_si512(kOneLaneUp.data());
        const __m512i filled = _mm512_mask_permutexvar_epi8(spread, ~firsts, oneLaneUp, spread);
        _mm512_storeu_si512(o, filled);
        return o + 32 + _mm_popcnt_u64(twos);
    }
    [[gnu::target(CODEC_AVX512VBMI2)]] static std::uint8_t* Runs(std::uint8_t* o, const std::uint8_t* pairs,
                                                                 std::size_t n)
    {
        return ExpandRunsAvx512(o, pairs, n);
    }
};
#endif

} // namespace

#if CODEC_X86
// Aligned so that its hot loop keeps the same place in the processor's 64-byte fetch windows
// wherever the linker puts it: unaligned, it ran a fifth to two fifths slower on random bytes and
// text with the same instructions.
[[gnu::aligned(64)]] void ExpandPairsBaseline(BlockWriter& out, const std::uint8_t* pairs, std::size_t count)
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

[[gnu::target(CODEC_AVX2), gnu::flatten]] void ExpandPairsAvx2(BlockWriter& out, const std::uint8_t* pairs,
                                                               std::size_t count)
{
    ExpandPairs<UnpackAvx2>(out, pairs, count);
}

[[gnu::target(CODEC_AVX512BW), gnu::flatten]] void ExpandPairsAvx512Bw(BlockWriter& out, const std::uint8_t* pairs,
                                                                       std::size_t count)
{
    ExpandPairs<UnpackAvx512Bw>(out, pairs, count);
}

[[gnu::target(CODEC_AVX512VBMI2), gnu::flatten]] void
ExpandPairsAvx512Vbmi2(BlockWriter& out, const std::uint8_t* pairs, std::size_t count)
{
    ExpandPairs<UnpackAvx512Vbmi2>(out, pairs, count);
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
