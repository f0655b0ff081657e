#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engines/response/curve_lines.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
// Must come after foreach_target.h.
#include "engines/response/curve_lines.h"
#include "hwy/contrib/math/math-inl.h"
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace dravolt {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

void log10Lines(float* x, int n) {
    const hn::ScalableTag<float> d;
    const int lanes = static_cast<int>(hn::Lanes(d));
    int j = 0;
    for (; j + lanes <= n; j += lanes) hn::StoreU(hn::Log10(d, hn::LoadU(d, x + j)), d, x + j);
    if (j < n) {
        // The lanes past the end read as 1, whose logarithm is harmless, and are not stored.
        HWY_ALIGN float tail[HWY_MAX_BYTES / sizeof(float)];
        for (int k = 0; k < lanes; ++k) tail[k] = j + k < n ? x[j + k] : 1.0f;
        hn::Store(hn::Log10(d, hn::Load(d, tail)), d, tail);
        for (int k = 0; j + k < n; ++k) x[j + k] = tail[k];
    }
}

}  // namespace HWY_NAMESPACE
}  // namespace dravolt
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "common/simd_dispatch.h"
namespace dravolt {

void log10Lines(float* x, int n) { SORVENDA_DISPATCH(log10Lines)(x, n); }

}  // namespace dravolt
#endif  // HWY_ONCE
