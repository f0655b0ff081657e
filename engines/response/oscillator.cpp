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

OscillatorPeaks dresp(std::span<const float> a, float dt, float omega, float h) {
    OscillatorPeaks peaks;
    drespMany(a, dt, std::span<const float>(&omega, 1), h, std::span<OscillatorPeaks>(&peaks, 1));
    return peaks;
}

}  // namespace dravolt
#endif  // HWY_ONCE

HWY_BEFORE_NAMESPACE();
namespace dravolt {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Up to kGroup vectors of oscillators side by side: each recurrence waits on its own last
// step (five dependent operations), so four in flight keep the vector units busy; more gain
// nothing measurable and run out of registers.
constexpr int kGroup = 4;

void drespLanes(const float* HWY_RESTRICT a, size_t n, float dt, const float* omegas, int count,
                float h, OscillatorPeaks* out) {
    const hn::ScalableTag<float> d;
    using V = hn::Vec<decltype(d)>;
    const int lanes = static_cast<int>(hn::Lanes(d));
    const float dt2 = dt * dt;
    const V halfDt = hn::Set(d, dt / 2.0f), dtv = hn::Set(d, dt);
    const V third = hn::Set(d, dt2 / 3.0f), sixth = hn::Set(d, dt2 / 6.0f);
    for (int first = 0; first < count; first += kGroup * lanes) {
        const int vectors = std::min(kGroup, (count - first + lanes - 1) / lanes);
        // dv: -1 over the step's denominator.
        V dv[kGroup], c[kGroup], w2[kGroup], x[kGroup], v[kGroup], u[kGroup];
        V sa[kGroup], sv[kGroup], sd[kGroup];
        for (int g = 0; g < kGroup; ++g) {
            HWY_ALIGN float om[hn::MaxLanes(d)];
            // Lanes past the last oscillator repeat it.
            for (int l = 0; l < lanes; ++l)
                om[l] = omegas[std::min(first + g * lanes + l, count - 1)];
            const V omega = hn::Load(d, om);
            const V wdt = hn::Mul(omega, dtv);
            dv[g] = hn::Div(
                hn::Set(d, -1.0f),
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
            for (int g = 0; g < kGroup; ++g) {
                const V vh = hn::MulAdd(u[g], halfDt, v[g]);
                const V xp = hn::MulAdd(u[g], third, hn::MulAdd(v[g], dtv, x[g]));
                u[g] = hn::Mul(hn::Add(hn::MulAdd(w2[g], xp, hn::Mul(c[g], vh)), ai), dv[g]);
                v[g] = hn::MulAdd(u[g], halfDt, vh);
                x[g] = hn::MulAdd(u[g], sixth, xp);
                sa[g] = hn::Max(sa[g], hn::Abs(hn::Add(u[g], ai)));
                sv[g] = hn::Max(sv[g], hn::Abs(v[g]));
                sd[g] = hn::Max(sd[g], hn::Abs(x[g]));
            }
        }
        for (int g = 0; g < vectors; ++g) {
            HWY_ALIGN float pa[hn::MaxLanes(d)], pv[hn::MaxLanes(d)], pd[hn::MaxLanes(d)];
            hn::Store(sa[g], d, pa);
            hn::Store(sv[g], d, pv);
            hn::Store(sd[g], d, pd);
            for (int l = 0; l < lanes && first + g * lanes + l < count; ++l)
                out[first + g * lanes + l] = OscillatorPeaks{pa[l], pv[l], pd[l]};
        }
    }
}

}  // namespace HWY_NAMESPACE
}  // namespace dravolt
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace dravolt {

void drespMany(std::span<const float> a, float dt, std::span<const float> omegas, float h,
               std::span<OscillatorPeaks> out) {
    if (omegas.empty()) return;
    SORVENDA_DISPATCH(drespLanes)
    (a.data(), a.size(), dt, omegas.data(), static_cast<int>(omegas.size()), h, out.data());
}

}  // namespace dravolt
#endif  // HWY_ONCE
