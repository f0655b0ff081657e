// Record routines; the peak runs on vector registers.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engines/response/signal.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
// Must come after foreach_target.h.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engines/response/signal.h"
#include "hwy/highway.h"

#ifndef DRAVOLT_SIGNAL_PEAK_BLOCK
#define DRAVOLT_SIGNAL_PEAK_BLOCK
namespace dravolt {
// The samples of a block of cross's peak search: a multiple of two vectors of every target.
inline constexpr int kPeakBlock = 1024;
}  // namespace dravolt
#endif

HWY_BEFORE_NAMESPACE();
namespace dravolt {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

float peakMagnitude(const float* HWY_RESTRICT x, size_t n) {
    const hn::ScalableTag<float> d;
    const size_t lanes = hn::Lanes(d);
    auto p0 = hn::Zero(d), p1 = hn::Zero(d);
    size_t i = 0;
    for (; i + 2 * lanes <= n; i += 2 * lanes) {
        p0 = hn::Max(p0, hn::Abs(hn::LoadU(d, x + i)));
        p1 = hn::Max(p1, hn::Abs(hn::LoadU(d, x + i + lanes)));
    }
    float peak = hn::GetLane(hn::MaxOfLanes(d, hn::Max(p0, p1)));
    for (; i < n; ++i) peak = std::max(peak, std::fabs(x[i]));
    return peak;
}

// peakMagnitude(x, n), and on the way the largest magnitude that is a number of each block of
// kPeakBlock samples (the last block may be shorter) into blockPeak.
float blockPeaks(const float* HWY_RESTRICT x, size_t n, float* HWY_RESTRICT blockPeak) {
    const hn::ScalableTag<float> d;
    const hn::RebindToSigned<decltype(d)> di;
    const size_t lanes = hn::Lanes(d);
    auto p0 = hn::Zero(d), p1 = hn::Zero(d);
    size_t i = 0;
    for (size_t block = 0; i + 2 * lanes <= n; ++block) {
        // A block's largest magnitude by the bits of the magnitudes: for numbers their order
        // is that of the bits, and a NaN's bits are larger than any number's, so a block with
        // a NaN is never passed over.
        auto q0 = hn::Zero(di), q1 = hn::Zero(di);
        const size_t end = std::min(n, (block + 1) * static_cast<size_t>(kPeakBlock));
        for (; i + 2 * lanes <= end; i += 2 * lanes) {
            const auto a0 = hn::Abs(hn::LoadU(d, x + i));
            const auto a1 = hn::Abs(hn::LoadU(d, x + i + lanes));
            p0 = hn::Max(p0, a0);
            p1 = hn::Max(p1, a1);
            q0 = hn::Max(q0, hn::BitCast(di, a0));
            q1 = hn::Max(q1, hn::BitCast(di, a1));
        }
        blockPeak[block] = std::bit_cast<float>(hn::GetLane(hn::MaxOfLanes(di, hn::Max(q0, q1))));
    }
    float peak = hn::GetLane(hn::MaxOfLanes(d, hn::Max(p0, p1)));
    for (; i < n; ++i) {
        const float a = std::fabs(x[i]);
        peak = std::max(peak, a);
        float& b = blockPeak[i / kPeakBlock];
        if (i % kPeakBlock == 0) b = 0.0f;
        if (std::bit_cast<std::int32_t>(a) > std::bit_cast<std::int32_t>(b)) b = a;
    }
    return peak;
}

// peakMagnitude of x times scale, x scaled in place on the way (when scale is not 1), and in
// the same pass whether any scaled value has the exponent of an infinity or a NaN.
float scaledPeakMagnitude(float* HWY_RESTRICT x, size_t n, float scale, bool& finite) {
    const hn::ScalableTag<float> d;
    const hn::RebindToUnsigned<decltype(d)> du;
    const size_t lanes = hn::Lanes(d);
    const bool scaled = scale != 1.0f;
    const auto s = hn::Set(d, scale);
    const auto exponent = hn::Set(du, 0x7F800000u);
    auto p0 = hn::Zero(d), p1 = hn::Zero(d);
    auto e0 = hn::Zero(du), e1 = hn::Zero(du);
    size_t i = 0;
    for (; i + 2 * lanes <= n; i += 2 * lanes) {
        auto v0 = hn::LoadU(d, x + i), v1 = hn::LoadU(d, x + i + lanes);
        if (scaled) {
            v0 = hn::Mul(s, v0);
            v1 = hn::Mul(s, v1);
            hn::StoreU(v0, d, x + i);
            hn::StoreU(v1, d, x + i + lanes);
        }
        p0 = hn::Max(p0, hn::Abs(v0));
        p1 = hn::Max(p1, hn::Abs(v1));
        e0 = hn::Max(e0, hn::And(hn::BitCast(du, v0), exponent));
        e1 = hn::Max(e1, hn::And(hn::BitCast(du, v1), exponent));
    }
    float peak = hn::GetLane(hn::MaxOfLanes(d, hn::Max(p0, p1)));
    finite = hn::GetLane(hn::MaxOfLanes(du, hn::Max(e0, e1))) != 0x7F800000u;
    for (; i < n; ++i) {
        if (scaled) x[i] = scale * x[i];
        peak = std::max(peak, std::fabs(x[i]));
        finite = finite && std::isfinite(x[i]);
    }
    return peak;
}

// scaledPeakMagnitude's peak of x times scale, and the peak of those values minus y, in
// one pass that leaves x as it is: the same values as scaling x in place and taking the two
// peaks in turn, without the scaled record stored and read again. peaks[0] and peaks[1] take
// them.
void scaledPeakAndDifference(const float* HWY_RESTRICT x, const float* HWY_RESTRICT y, size_t n,
                             float scale, float* HWY_RESTRICT peaks) {
    const hn::ScalableTag<float> d;
    const size_t lanes = hn::Lanes(d);
    const bool scaled = scale != 1.0f;
    const auto s = hn::Set(d, scale);
    auto p0 = hn::Zero(d), p1 = hn::Zero(d);
    auto q0 = hn::Zero(d), q1 = hn::Zero(d);
    size_t i = 0;
    for (; i + 2 * lanes <= n; i += 2 * lanes) {
        auto v0 = hn::LoadU(d, x + i), v1 = hn::LoadU(d, x + i + lanes);
        if (scaled) {
            v0 = hn::Mul(s, v0);
            v1 = hn::Mul(s, v1);
        }
        p0 = hn::Max(p0, hn::Abs(v0));
        p1 = hn::Max(p1, hn::Abs(v1));
        q0 = hn::Max(q0, hn::Abs(hn::Sub(v0, hn::LoadU(d, y + i))));
        q1 = hn::Max(q1, hn::Abs(hn::Sub(v1, hn::LoadU(d, y + i + lanes))));
    }
    float peak = hn::GetLane(hn::MaxOfLanes(d, hn::Max(p0, p1)));
    float difference = hn::GetLane(hn::MaxOfLanes(d, hn::Max(q0, q1)));
    for (; i < n; ++i) {
        const float v = scaled ? scale * x[i] : x[i];
        peak = std::max(peak, std::fabs(v));
        difference = std::max(difference, std::fabs(v - y[i]));
    }
    peaks[0] = peak;
    peaks[1] = difference;
}

// The first sample index from `from` on (a multiple of the lane count past it) whose block of
// lanes holds a sign change against its predecessor or a magnitude reaching `peak`; n when
// none does. Blocks without either change nothing in the zero-crossing scan but its last value.
int nextEventBlock(const float* HWY_RESTRICT x, int from, int n, float peak) {
    const hn::ScalableTag<float> d;
    const int lanes = static_cast<int>(hn::Lanes(d));
    const auto zero = hn::Zero(d);
    const auto p = hn::Set(d, peak);
    int i = from;
    for (; i + lanes <= n; i += lanes) {
        const auto v = hn::LoadU(d, x + i);
        const auto before = hn::LoadU(d, x + i - 1);
        const auto product = hn::Mul(before, v);
        const auto sign =
            hn::Or(hn::Lt(product, zero), hn::And(hn::Eq(product, zero), hn::Ne(before, zero)));
        if (!hn::AllFalse(d, hn::Or(sign, hn::Ge(hn::Abs(v), p)))) return i;
    }
    return i;
}

// The last index below n whose magnitude equals peak, or -1.
int lastAtMagnitude(const float* HWY_RESTRICT x, int n, float peak) {
    const hn::ScalableTag<float> d;
    const int lanes = static_cast<int>(hn::Lanes(d));
    const auto p = hn::Set(d, peak);
    int end = n;
    for (; end >= lanes; end -= lanes)
        if (!hn::AllFalse(d, hn::Eq(hn::Abs(hn::LoadU(d, x + end - lanes)), p))) break;
    for (int j = end - 1; j >= 0; --j)
        if (std::fabs(x[j]) == peak) return j;
    return -1;
}

}  // namespace HWY_NAMESPACE
}  // namespace dravolt
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "common/simd_dispatch.h"
namespace dravolt {

void trend(std::span<float> x, float dt) {
    const int n = static_cast<int>(x.size());
    if (n == 0) return;
    std::vector<float> t(n);
    float sumT = 0.0f, sumX = 0.0f;
    for (int i = 0; i < n; ++i) {
        t[i] = static_cast<float>(i) * dt;
        sumT += t[i];
        sumX += x[i];
    }
    const float meanT = sumT / static_cast<float>(n);
    const float meanX = sumX / static_cast<float>(n);
    float sxt = 0.0f, stt = 0.0f;
    for (int i = 0; i < n; ++i) {
        sxt += (x[i] - meanX) * (t[i] - meanT);
        stt += (t[i] - meanT) * (t[i] - meanT);
    }
    // A single sample has no slope; only its mean goes.
    const float b = stt > 0.0f ? sxt / stt : 0.0f;
    const float a = meanX - b * meanT;
    for (int i = 0; i < n; ++i) x[i] = x[i] - a - b * t[i];
}

float wmax(std::span<const float> x) {
    return SORVENDA_DISPATCH(peakMagnitude)(x.data(), x.size());
}

ScaledPeak scaleAndPeak(std::span<float> x, float scale) {
    ScaledPeak r;
    r.peak = SORVENDA_DISPATCH(scaledPeakMagnitude)(x.data(), x.size(), scale, r.finite);
    r.finite = r.finite && std::isfinite(r.peak);
    return r;
}

PeakAndDifference scaledPeakAndDifference(std::span<const float> x, float scale,
                                          std::span<const float> y) {
    float peaks[2];
    SORVENDA_DISPATCH(scaledPeakAndDifference)(x.data(), y.data(), x.size(), scale, peaks);
    return {peaks[0], peaks[1]};
}

namespace {

// Whether step i (2 <= i <= n) of the scan below, from sample i - 2 to sample i - 1, crosses
// zero, and where.
bool crossingAt(std::span<const float> x, int i, float& position) {
    const float previous = x[i - 2], v = x[i - 1];
    const float product = previous * v;
    if (product < 0.0f) {
        position = static_cast<float>(i) - v / (v - previous);
        return true;
    }
    if (product == 0.0f && previous != 0.0f) {
        position = static_cast<float>(i);
        return true;
    }
    return false;
}

float crossSteps(std::span<const float> x, float dt);

}  // namespace

float cross(std::span<const float> x, float dt) {
    // The result is the half-wave closed by the first crossing after the running peak was last
    // raised, that is after the last sample of the largest magnitude: found from there, a
    // crossing or two away, instead of stepping through the whole record. The step-by-step
    // scan takes the rest (no crossing after that sample, no magnitude at all).
    const int n = static_cast<int>(x.size());
    // The peak is wmax's; the largest magnitudes of blocks of the record taken with it point
    // out the last block that may hold it, so that the search for where it was last reached
    // does not run back through the whole record.
    thread_local std::vector<float> blockPeak;
    blockPeak.resize(static_cast<size_t>(n) / kPeakBlock + 1);
    const float peak = SORVENDA_DISPATCH(blockPeaks)(x.data(), x.size(), blockPeak.data());
    if (std::isfinite(peak) && peak > 0.0f) {
        int last = -1;
        for (int block = (n - 1) / kPeakBlock; block >= 0 && last < 0; --block) {
            if (blockPeak[block] < peak) continue;
            const int from = block * kPeakBlock;
            const int at = SORVENDA_DISPATCH(lastAtMagnitude)(x.data() + from,
                                                              std::min(n - from, kPeakBlock), peak);
            if (at >= 0) last = from + at;
        }
        const int raisedAt = last + 1;  // step
        float closing = 0.0f;
        int step = raisedAt + 1;
        while (step <= n && !crossingAt(x, step, closing)) ++step;
        if (step <= n) {
            float opening = 0.0f;  // the scan's last crossing before it: none counts as 0
            for (int back = raisedAt; back >= 2; --back)
                if (crossingAt(x, back, opening)) break;
            const float halfPeriod = closing - opening;
            if (halfPeriod > 0.0f) return 0.5f / (halfPeriod * dt);
        }
    }
    return crossSteps(x, dt);
}

namespace {

float crossSteps(std::span<const float> x, float dt) {
    float previous = 0.0f;
    float lastCrossing = 0.0f;
    float peak = 0.0f;
    bool peakFlag = false;
    float halfPeriod = 0.0f;
    const int n = static_cast<int>(x.size());
    // Scalar steps through the blocks where something happens; the rest is skipped whole.
    const int block = 16;
    int i = 1;
    while (i <= n) {
        if (i > 1) {
            const int from = SORVENDA_DISPATCH(nextEventBlock)(x.data(), i - 1, n, peak);
            if (from > i - 1) {
                previous = x[from - 1];
                i = from + 1;
                if (i > n) break;
            }
        }
        for (const int end = std::min(i + block, n + 1); i < end; ++i) {
            const float v = x[i - 1];
            const float product = previous * v;
            bool crossing = false;
            float position = 0.0f;
            if (product < 0.0f) {
                crossing = true;
                position = static_cast<float>(i) - v / (v - previous);
            } else if (product == 0.0f && previous != 0.0f) {
                crossing = true;
                position = static_cast<float>(i);
            }
            if (crossing) {
                if (peakFlag) halfPeriod = position - lastCrossing;
                peakFlag = false;
                lastCrossing = position;
            }
            if (std::fabs(v) >= peak) {
                peak = std::fabs(v);
                peakFlag = true;
            }
            previous = v;
        }
    }
    // Only a record without any crossing gets here with no half period: the whole record is
    // then its one half-wave.
    if (halfPeriod <= 0.0f) halfPeriod = static_cast<float>(n) - lastCrossing;
    if (halfPeriod <= 0.0f) return 0.0f;
    return 0.5f / (halfPeriod * dt);
}

}  // namespace

void filter(std::span<Complex> x, int nh, float dt, float fcut, int mode) {
    const int n = static_cast<int>(x.size());
    const int k = static_cast<int>(static_cast<float>(n) * dt * fcut);
    if (mode <= 0) {
        for (int line = std::max(k, 0); line <= nh - 2; ++line) {
            x[line] = Complex(0.0f, 0.0f);
            if (line > 0) x[n - line] = Complex(0.0f, 0.0f);
        }
    } else {
        for (int line = 0; line <= k && line < n; ++line) x[line] = Complex(0.0f, 0.0f);
        for (int line = std::max(n - k, 0); line <= n - 1; ++line) x[line] = Complex(0.0f, 0.0f);
    }
}

int transformLength(int n) {
    int length = 2;
    while (length < n) length *= 2;
    return length;
}

ExpPair expPair(Complex k, float z) {
    const float phase = k.real() * z;
    const float decay = k.imag() * z;
    float sn, cs;
    ::sincosf(phase, &sn, &cs);
    const float grow = std::exp(-decay);
    const float shrink = std::exp(decay);
    return {Complex(grow * cs, grow * sn), Complex(shrink * cs, -shrink * sn)};
}

Complex principalRoot(Complex z) {
    const float x = z.real(), y = z.imag();
    const float r = std::sqrt(x * x + y * y);
    if (r == 0.0f) return Complex();
    if (x >= 0.0f) {
        const float t = std::sqrt((r + x) * 0.5f);
        return Complex(t, y / (2.0f * t));
    }
    const float t = std::sqrt((r - x) * 0.5f);
    return Complex(std::fabs(y) / (2.0f * t), std::copysign(t, y));
}

void fast(std::span<Complex> x, int sign) {
    if (x.size() < 2) return;
    FftPlan(static_cast<int>(x.size())).transform(x, sign);
}

}  // namespace dravolt
#endif  // HWY_ONCE
