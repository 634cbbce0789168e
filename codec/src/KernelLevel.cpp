/*
 * Detects the highest instruction-set level the processor supports and maps levels to names and
 * back. BestKernelLevel does the probing, and SupportedKernelLevels filters the name table by its
 * result. The same table serves both name lookups, so a level without a row there can be neither
 * listed nor named.
 */
#include "KernelLevel.h"

#include <stdexcept>

#if defined(__x86_64__)
#define CODEC_X86 1
#else
#define CODEC_X86 0
#endif

namespace {

struct LevelName {
    KernelLevel level;
    std::string_view name;
};

constexpr LevelName kLevelNames[] = {
    {KernelLevel::Baseline, "baseline"},
    {KernelLevel::Avx2, "avx2"},
    {KernelLevel::Avx512Bw, "avx512bw"},
    {KernelLevel::Avx512Vbmi2, "avx512vbmi2"},
};

} // namespace

KernelLevel BestKernelLevel()
{
    // Probed on the first call only; a local static is initialised once even when several threads
    // arrive together.
    static const KernelLevel best = [] {
#if CODEC_X86
        __builtin_cpu_init();
        const bool avx2 =
            __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi");
        // Each level also requires the one below it, so a processor with the AVX-512 flags but
        // without bmi ends at Baseline.
        const bool avx512bw = avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                              __builtin_cpu_supports("avx512vl");
        const bool avx512vbmi2 = avx512bw && __builtin_cpu_supports("avx512vbmi") &&
                                 __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi2");
        if (avx512vbmi2) {
            return KernelLevel::Avx512Vbmi2;
        }
        if (avx512bw) {
            return KernelLevel::Avx512Bw;
        }
        if (avx2) {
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
        // Relies on the enumerators rising with the level, and keeps the table's order in the
        // result.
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
