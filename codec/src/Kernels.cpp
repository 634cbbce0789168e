/*
 * Turns a kernel level into its packing and unpacking loops, once the processor is known to run
 * it. The sets have static storage, so the returned reference stays valid after the call.
 */
#include "Kernels.h"

#include "KernelTargets.h"
#include "PackLoops.h"
#include "UnpackLoops.h"

#include <stdexcept>
#include <string>

const KernelSet& KernelsFor(KernelLevel level)
{
    static constexpr KernelSet kBaseline{PutRunsEndingBeforeBaseline, ExpandPairsBaseline};
#if CODEC_X86
    static constexpr KernelSet kAvx2{PutRunsEndingBeforeAvx2, ExpandPairsAvx2};
    static constexpr KernelSet kAvx512Bw{PutRunsEndingBeforeAvx512Bw, ExpandPairsAvx512Bw};
    static constexpr KernelSet kAvx512Vbmi2{PutRunsEndingBeforeAvx512Vbmi2, ExpandPairsAvx512Vbmi2};
#endif
    // Checked before the switch: off x86-64 the best level is Baseline, so a vector level throws
    // here instead of reaching the default and getting the baseline loops.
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
