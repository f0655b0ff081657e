// The response spectrum's oscillators: a vector lane each, several vectors in flight, since
// every step of one oscillator waits on its last (two divisions long).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "main/analysis/peak_response.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
// Must come after foreach_target.h.
#include <algorithm>
#include <cstddef>

#include "hwy/highway.h"
#include "main/analysis/peak_response.h"

HWY_BEFORE_NAMESPACE();
namespace analysis {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Vectors of oscillators run together: enough independent recurrences to cover the
// divisions' latency.
constexpr int kGroup = 4;

// The one-at-a-time form, per oscillator of circular frequency w:
//   d0 = (w dt)^2 / 6 + (h w dt + 1),  d = 0,  v = -x0 dt,  r = (2 h w dt - 1) x0
//   u  = r dt / 2 + v
//   e  = dt^2 r / 3 + (v dt + d)
//   r' = -(w^2 e + (2 h w u + x)) / d0
//   v  = r' dt / 2 + u,  d = dt^2 r' / 6 + e,  peak = max(peak, |r' + x|)
// with each product and quotient taken left to right, as written. Halving is exact, so
// "/ 2" is a product with 0.5.
void peakLanes(const double* HWY_RESTRICT x, size_t n, double dt, double h,
               const double* HWY_RESTRICT w, size_t count, double* HWY_RESTRICT peaks) {
    const hn::ScalableTag<double> d;
    using V = hn::Vec<decltype(d)>;
    const size_t lanes = hn::Lanes(d);
    const V vdt = hn::Set(d, dt), dt2 = hn::Set(d, dt * dt), half = hn::Set(d, 0.5);
    const V three = hn::Set(d, 3.0), six = hn::Set(d, 6.0), one = hn::Set(d, 1.0);
    const V vh = hn::Set(d, h), twoH = hn::Set(d, 2.0 * h);
    const V x0 = hn::Set(d, x[0]);
    for (size_t first = 0; first < count; first += kGroup * lanes) {
        V d0[kGroup], w2[kGroup], c[kGroup], v[kGroup], dd[kGroup], r[kGroup], s[kGroup];
        for (int g = 0; g < kGroup; ++g) {
            HWY_ALIGN double lane[hn::MaxLanes(d)];
            // Lanes past the last oscillator repeat it.
            for (size_t l = 0; l < lanes; ++l)
                lane[l] = w[std::min(first + g * lanes + l, count - 1)];
            const V wv = hn::Load(d, lane);
            const V wdt = hn::Mul(wv, vdt);
            d0[g] = hn::Add(hn::Div(hn::Mul(wdt, wdt), six),
                            hn::Add(hn::Mul(hn::Mul(vh, wv), vdt), one));
            w2[g] = hn::Mul(wv, wv);
            c[g] = hn::Mul(twoH, wv);
            v[g] = hn::Mul(hn::Neg(x0), vdt);
            dd[g] = hn::Zero(d);
            r[g] = hn::Mul(hn::Sub(hn::Mul(c[g], vdt), one), x0);
            s[g] = hn::Abs(hn::Add(r[g], x0));
        }
        for (size_t j = 1; j < n; ++j) {
            const V xj = hn::Set(d, x[j]);
            for (int g = 0; g < kGroup; ++g) {
                const V u = hn::Add(hn::Mul(hn::Mul(r[g], vdt), half), v[g]);
                const V e =
                    hn::Add(hn::Div(hn::Mul(dt2, r[g]), three), hn::Add(hn::Mul(v[g], vdt), dd[g]));
                const V rn = hn::Div(
                    hn::Neg(hn::Add(hn::Mul(w2[g], e), hn::Add(hn::Mul(c[g], u), xj))), d0[g]);
                v[g] = hn::Add(hn::Mul(hn::Mul(rn, vdt), half), u);
                dd[g] = hn::Add(hn::Div(hn::Mul(dt2, rn), six), e);
                r[g] = rn;
                // Not Max: a lane that has run away to a NaN keeps its peak, as "if (a > s)"
                // does.
                const V a = hn::Abs(hn::Add(rn, xj));
                s[g] = hn::IfThenElse(hn::Gt(a, s[g]), a, s[g]);
            }
        }
        for (int g = 0; g < kGroup; ++g) {
            HWY_ALIGN double lane[hn::MaxLanes(d)];
            hn::Store(s[g], d, lane);
            for (size_t l = 0; l < lanes && first + g * lanes + l < count; ++l)
                peaks[first + g * lanes + l] = lane[l];
        }
    }
}

}  // namespace HWY_NAMESPACE
}  // namespace analysis
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "common/simd_dispatch.h"
namespace analysis {

void peakResponses(std::span<const double> x, double dt, double h, std::span<const double> w,
                   std::span<double> peaks) {
    if (w.empty() || x.empty()) return;
    SORVENDA_DISPATCH(peakLanes)(x.data(), x.size(), dt, h, w.data(), w.size(), peaks.data());
}

void peakResponses(std::span<const double> x, double dt, double h, std::span<const double> w,
                   std::span<double> peaks, common::SimdLevel level) {
    if (w.empty() || x.empty()) return;
    SORVENDA_KERNEL_AT(level, peakLanes)
    (x.data(), x.size(), dt, h, w.data(), w.size(), peaks.data());
}

}  // namespace analysis
#endif  // HWY_ONCE
