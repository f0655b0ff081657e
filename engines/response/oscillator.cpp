// Single-degree-of-freedom response: the oscillators of a spectrum run side by side, one a
// vector lane.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engines/response/oscillator.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
// Must come after foreach_target.h.
#include <algorithm>
#include <cmath>

#include "engines/response/oscillator.h"
#include "hwy/highway.h"

#if HWY_ONCE
#include "common/simd_dispatch.h"
namespace dravolt {

float estran(float f, float p, float fc, float gammaMax) {
    if (fc == 0.0f) return 0.0f;
    if (f < fc) return gammaMax;
    // p equal to fc leaves no range to fall in: the strain drops to zero at fc itself.
    if (p == fc) return 0.0f;
    const float r = std::log10(f / fc) / std::log10(p / fc);
    return std::max(gammaMax * (1.0f - r * r), 0.0f);
}

}  // namespace dravolt
#endif  // HWY_ONCE

HWY_BEFORE_NAMESPACE();
namespace dravolt {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Up to kAccelGroup vectors of oscillators side by side: each recurrence waits on its own last
// step (a chain of six dependent operations), so many in flight keep the vector units busy;
// eight come close to the vector units' limit of multiplications without running out of
// registers.
constexpr int kAccelGroup = 8;

using D = hn::ScalableTag<float>;
using V = hn::Vec<D>;

// max(m, |x|) for m >= 0. With 512-bit vectors one range operation (the larger magnitude, its
// sign cleared) does what the maximum of the absolute value does in two; the values are the same.
HWY_INLINE V maxMagnitude(V m, V x) {
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX3
    return V{_mm512_range_ps(m.raw, x.raw, 0x0B)};
#else
    return hn::Max(m, hn::Abs(x));
#endif
}

// Oscillators first .. first + kVectors * lanes - 1 (lanes past count repeat the last one): their
// peaks into out, or with kAccelOnly the acceleration peaks alone into sa.
template <int kVectors, bool kAccelOnly>
HWY_INLINE void drespBlock(const float* HWY_RESTRICT a, size_t n, float dt, const float* omegas,
                           int first, int count, float h, OscillatorPeaks* out, float* saOut) {
    const D d;
    const int lanes = static_cast<int>(hn::Lanes(d));
    const float dt2 = dt * dt;
    const V halfDt = hn::Set(d, dt / 2.0f), dtv = hn::Set(d, dt);
    const V third = hn::Set(d, dt2 / 3.0f), sixth = hn::Set(d, dt2 / 6.0f);
    // dv: -1 over the step's denominator.
    V dv[kVectors], c[kVectors], w2[kVectors], x[kVectors], v[kVectors], u[kVectors];
    V sa[kVectors], sv[kVectors], sd[kVectors];
    for (int g = 0; g < kVectors; ++g) {
        HWY_ALIGN float om[hn::MaxLanes(d)];
        for (int l = 0; l < lanes; ++l) om[l] = omegas[std::min(first + g * lanes + l, count - 1)];
        const V omega = hn::Load(d, om);
        const V wdt = hn::Mul(omega, dtv);
        dv[g] =
            hn::Div(hn::Set(d, -1.0f),
                    hn::Add(hn::Add(hn::Set(d, 1.0f), hn::Mul(hn::Mul(hn::Set(d, h), omega), dtv)),
                            hn::Div(hn::Mul(wdt, wdt), hn::Set(d, 6.0f))));
        c[g] = hn::Mul(hn::Set(d, 2.0f * h), omega);
        w2[g] = hn::Mul(omega, omega);
        x[g] = hn::Zero(d);
        const V a0 = hn::Set(d, n == 0 ? 0.0f : a[0]);
        v[g] = hn::Neg(hn::Mul(a0, dtv));
        u[g] = hn::Mul(hn::Sub(hn::Mul(c[g], dtv), hn::Set(d, 1.0f)), a0);
        sa[g] = hn::Abs(hn::Add(u[g], a0));
        sv[g] = hn::Abs(v[g]);
        sd[g] = hn::Zero(d);
    }
    for (size_t i = 1; i < n; ++i) {
        const V ai = hn::Set(d, a[i]);
        for (int g = 0; g < kVectors; ++g) {
            const V vh = hn::MulAdd(u[g], halfDt, v[g]);
            const V xp = hn::MulAdd(u[g], third, hn::MulAdd(v[g], dtv, x[g]));
            u[g] = hn::Mul(hn::Add(hn::MulAdd(w2[g], xp, hn::Mul(c[g], vh)), ai), dv[g]);
            v[g] = hn::MulAdd(u[g], halfDt, vh);
            x[g] = hn::MulAdd(u[g], sixth, xp);
            sa[g] = maxMagnitude(sa[g], hn::Add(u[g], ai));
            if (!kAccelOnly) {
                sv[g] = maxMagnitude(sv[g], v[g]);
                sd[g] = maxMagnitude(sd[g], x[g]);
            }
        }
    }
    for (int g = 0; g < kVectors; ++g) {
        HWY_ALIGN float pa[hn::MaxLanes(d)], pv[hn::MaxLanes(d)], pd[hn::MaxLanes(d)];
        hn::Store(sa[g], d, pa);
        if (kAccelOnly) {
            for (int l = 0; l < lanes && first + g * lanes + l < count; ++l)
                saOut[first + g * lanes + l] = pa[l];
            continue;
        }
        hn::Store(sv[g], d, pv);
        hn::Store(sd[g], d, pd);
        for (int l = 0; l < lanes && first + g * lanes + l < count; ++l)
            out[first + g * lanes + l] = OscillatorPeaks{pa[l], pv[l], pd[l]};
    }
}

// The last vectors of oscillators, in as few vectors as they need.
template <int kVectors>
HWY_INLINE void drespTail(const float* HWY_RESTRICT a, size_t n, float dt, const float* omegas,
                          int first, int count, float h, float* sa, int vectors) {
    if constexpr (kVectors > 0) {
        if (vectors == kVectors)
            return drespBlock<kVectors, true>(a, n, dt, omegas, first, count, h, nullptr, sa);
        drespTail<kVectors - 1>(a, n, dt, omegas, first, count, h, sa, vectors);
    }
}

void drespAccelLanes(const float* HWY_RESTRICT a, size_t n, float dt, const float* omegas,
                     int count, float h, float* sa) {
    constexpr int kVectors = kAccelGroup;
    const int lanes = static_cast<int>(hn::Lanes(D()));
    const int vectors = (count + lanes - 1) / lanes;
    // A vector or two left over join the last block: alone, a vector waits on its own chain for
    // most of the time the block takes (the spectra run one oscillator past a round count).
    int first = 0;
    for (; vectors - first / lanes > kVectors + 2; first += kVectors * lanes)
        drespBlock<kVectors, true>(a, n, dt, omegas, first, count, h, nullptr, sa);
    const int rest = vectors - first / lanes;
    if (rest == kVectors + 1)
        return drespBlock<kVectors + 1, true>(a, n, dt, omegas, first, count, h, nullptr, sa);
    if (rest == kVectors + 2)
        return drespBlock<kVectors + 2, true>(a, n, dt, omegas, first, count, h, nullptr, sa);
    drespTail<kVectors>(a, n, dt, omegas, first, count, h, sa, rest);
}

// One oscillator with all three peaks, the reference the many-oscillator form is held to.
void drespOneLane(const float* HWY_RESTRICT a, size_t n, float dt, float omega, float h,
                  OscillatorPeaks* out) {
    drespBlock<1, false>(a, n, dt, &omega, 0, 1, h, out, nullptr);
}

}  // namespace HWY_NAMESPACE
}  // namespace dravolt
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace dravolt {

OscillatorPeaks dresp(std::span<const float> a, float dt, float omega, float h) {
    OscillatorPeaks peaks;
    SORVENDA_DISPATCH(drespOneLane)(a.data(), a.size(), dt, omega, h, &peaks);
    return peaks;
}

void drespAccelerations(std::span<const float> a, float dt, std::span<const float> omegas, float h,
                        std::span<float> sa) {
    if (omegas.empty()) return;
    SORVENDA_DISPATCH(drespAccelLanes)
    (a.data(), a.size(), dt, omegas.data(), static_cast<int>(omegas.size()), h, sa.data());
}

}  // namespace dravolt
#endif  // HWY_ONCE
