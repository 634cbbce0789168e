#pragma once
// What the loops of the vector levels are compiled for: each level's functions carry the
// instructions of that level as a target attribute, so one build runs on every processor.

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
