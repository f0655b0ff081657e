#pragma once
// Picks, once per kernel, the widest of the kernels' instruction sets that this processor runs.
// Highway's own dispatch lives in its run-time library, whose start-up timer calibration costs
// a short worker run more than its work; the kernels need nothing else from that library.
// Include in a kernel file's HWY_ONCE part, after hwy/highway.h (the library using it adds
// Highway's headers to its include path).
#include "common/simd_level.h"
#include "hwy/highway.h"

namespace common {

// The widest kernel given (nullptr: not compiled) that `level` runs.
template <class F>
F pickKernel(SimdLevel level, F avx3, F avx2, F sse4, F ssse3, F baseline) {
    switch (level) {
        case SimdLevel::Avx3:
            if (avx3) return avx3;
            [[fallthrough]];
        case SimdLevel::Avx2:
            if (avx2) return avx2;
            [[fallthrough]];
        case SimdLevel::Sse4:
            if (sse4) return sse4;
            [[fallthrough]];
        case SimdLevel::Ssse3:
            if (ssse3) return ssse3;
            [[fallthrough]];
        default:
            return baseline;
    }
}

}  // namespace common

#if HWY_TARGETS & HWY_AVX3
#define SORVENDA_KERNEL_AVX3(f) &N_AVX3::f
#else
#define SORVENDA_KERNEL_AVX3(f) nullptr
#endif
#if HWY_TARGETS & HWY_AVX2
#define SORVENDA_KERNEL_AVX2(f) &N_AVX2::f
#else
#define SORVENDA_KERNEL_AVX2(f) nullptr
#endif
#if HWY_TARGETS & HWY_SSE4
#define SORVENDA_KERNEL_SSE4(f) &N_SSE4::f
#else
#define SORVENDA_KERNEL_SSE4(f) nullptr
#endif
#if HWY_TARGETS & HWY_SSSE3
#define SORVENDA_KERNEL_SSSE3(f) &N_SSSE3::f
#else
#define SORVENDA_KERNEL_SSSE3(f) nullptr
#endif

// The kernel f for a processor of the given level.
#define SORVENDA_KERNEL_AT(level, f)                                                      \
    (::common::pickKernel<decltype(&HWY_STATIC_DISPATCH(f))>(                             \
        level, SORVENDA_KERNEL_AVX3(f), SORVENDA_KERNEL_AVX2(f), SORVENDA_KERNEL_SSE4(f), \
        SORVENDA_KERNEL_SSSE3(f), &HWY_STATIC_DISPATCH(f)))

// The kernel f of this processor, as a function pointer chosen on first use.
#define SORVENDA_DISPATCH(f)                                                     \
    ([] {                                                                        \
        static const auto kernel = SORVENDA_KERNEL_AT(::common::simdLevel(), f); \
        return kernel;                                                           \
    }())
