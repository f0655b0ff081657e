#pragma once
// Picks, once per kernel, the widest of the kernels' instruction sets that this processor runs.
// Highway's own dispatch lives in its run-time library, whose start-up timer calibration costs
// a small model's run more than its work; the kernels need nothing else from that library.
// Include in a kernel file's HWY_ONCE part, after hwy/highway.h.
#include "hwy/highway.h"

namespace dravolt {

enum class SimdLevel { Baseline, Ssse3, Sse4, Avx2, Avx3 };

SimdLevel simdLevel();

template <class F>
F pickKernel(F avx3, F avx2, F sse4, F ssse3, F baseline) {
    switch (simdLevel()) {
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

}  // namespace dravolt

#if HWY_TARGETS & HWY_AVX3
#define DRAVOLT_KERNEL_AVX3(f) &N_AVX3::f
#else
#define DRAVOLT_KERNEL_AVX3(f) nullptr
#endif
#if HWY_TARGETS & HWY_AVX2
#define DRAVOLT_KERNEL_AVX2(f) &N_AVX2::f
#else
#define DRAVOLT_KERNEL_AVX2(f) nullptr
#endif
#if HWY_TARGETS & HWY_SSE4
#define DRAVOLT_KERNEL_SSE4(f) &N_SSE4::f
#else
#define DRAVOLT_KERNEL_SSE4(f) nullptr
#endif
#if HWY_TARGETS & HWY_SSSE3
#define DRAVOLT_KERNEL_SSSE3(f) &N_SSSE3::f
#else
#define DRAVOLT_KERNEL_SSSE3(f) nullptr
#endif

// The kernel f of this processor, as a function pointer chosen on first use.
#define DRAVOLT_DISPATCH(f)                                                         \
    ([] {                                                                           \
        using Kernel = decltype(&HWY_STATIC_DISPATCH(f));                           \
        static const Kernel kernel = ::dravolt::pickKernel<Kernel>(                 \
            DRAVOLT_KERNEL_AVX3(f), DRAVOLT_KERNEL_AVX2(f), DRAVOLT_KERNEL_SSE4(f), \
            DRAVOLT_KERNEL_SSSE3(f), &HWY_STATIC_DISPATCH(f));                      \
        return kernel;                                                              \
    }())
