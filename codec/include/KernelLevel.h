#pragma once
// The sets of inner loops that the codec chooses from, and which of them this processor runs.

#include <optional>
#include <string_view>
#include <vector>

// The sets of inner loops, by the instructions they need; each level needs those of the levels
// before it, and every level gives the same bytes.
//   Baseline     plain x86-64 (SSE2), or portable C++ on other processors
//   Avx2         AVX2, BMI1 and POPCNT: most x86-64 processors made since 2013
//   Avx512Bw     AVX-512 F, BW and VL besides
//   Avx512Vbmi2  AVX-512 VBMI and VBMI2 (byte compress and expand) and BMI2 besides
enum class KernelLevel {
    Baseline,
    Avx2,
    Avx512Bw,
    Avx512Vbmi2,
};

// The highest level that this processor runs, found once; what the operations use by default.
KernelLevel BestKernelLevel();
// Every level that this processor runs, lowest first.
std::vector<KernelLevel> SupportedKernelLevels();
// The level's name in lower case ("baseline", "avx2", "avx512bw", "avx512vbmi2"), and back; an unknown name
// gives nothing.
std::string_view KernelLevelName(KernelLevel level);
std::optional<KernelLevel> KernelLevelNamed(std::string_view name);
