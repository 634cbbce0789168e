#pragma once
// The codec's sets of inner loops that this machine can run, for tests that check each of them.

#include "codec_kernels.h"

#include <string>
#include <vector>

inline std::vector<KernelLevel> KernelLevelsOfThisMachine()
{
    std::vector<KernelLevel> levels;
    for (const KernelLevel level : {KernelLevel::Baseline, KernelLevel::Avx2, KernelLevel::Avx512}) {
        if (level <= BestKernelLevel()) {
            levels.push_back(level);
        }
    }
    return levels;
}

inline std::string KernelLevelName(KernelLevel level)
{
    switch (level) {
    case KernelLevel::Baseline:
        return "baseline loops";
    case KernelLevel::Avx2:
        return "AVX2 loops";
    case KernelLevel::Avx512:
        return "AVX-512 loops";
    }
    return "unknown loops";
}

// Uses one level for a scope, then the best one again.
class KernelLevelScope {
public:
    explicit KernelLevelScope(KernelLevel level) { SetKernelLevel(level); }
    ~KernelLevelScope() { SetKernelLevel(BestKernelLevel()); }
    KernelLevelScope(const KernelLevelScope&) = delete;
    KernelLevelScope& operator=(const KernelLevelScope&) = delete;
};
