// The column sweep on vector registers, one lane a frequency line. Per layer and line it takes
// one square root, one sine and cosine and one exponential: the half-layer exponentials give
// the mid-layer strain, and their squares carry the amplitudes to the next layer.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engines/response/layer_sweep.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
// Must come after foreach_target.h.
#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <vector>

#include "engines/response/layer_sweep.h"
#include "hwy/cache_control.h"
#include "hwy/contrib/math/math-inl.h"
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace dravolt {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using D = hn::ScalableTag<float>;
using V = hn::Vec<D>;

struct CV {
    V r, i;
};

HWY_INLINE CV mul(CV a, CV b) {
    return {hn::MulSub(a.r, b.r, hn::Mul(a.i, b.i)), hn::MulAdd(a.r, b.i, hn::Mul(a.i, b.r))};
}
HWY_INLINE CV add(CV a, CV b) { return {hn::Add(a.r, b.r), hn::Add(a.i, b.i)}; }
HWY_INLINE CV sub(CV a, CV b) { return {hn::Sub(a.r, b.r), hn::Sub(a.i, b.i)}; }
HWY_INLINE CV scale(V s, CV a) { return {hn::Mul(s, a.r), hn::Mul(s, a.i)}; }
HWY_INLINE CV broadcast(D d, Complex c) { return {hn::Set(d, c.real()), hn::Set(d, c.imag())}; }
// a / b as a times conj(b) over |b|^2.
HWY_INLINE CV div(CV a, CV b) {
    const V inv = hn::Div(hn::Set(D(), 1.0f), hn::MulAdd(b.r, b.r, hn::Mul(b.i, b.i)));
    return {hn::Mul(hn::MulAdd(a.r, b.r, hn::Mul(a.i, b.i)), inv),
            hn::Mul(hn::MulSub(a.i, b.r, hn::Mul(a.r, b.i)), inv)};
}

// Principal square root (non-negative real part); 0 for 0.
HWY_INLINE CV principalRoot(D d, CV z) {
    const V r = hn::Sqrt(hn::MulAdd(z.r, z.r, hn::Mul(z.i, z.i)));
    const V t = hn::Sqrt(hn::Mul(hn::Add(r, hn::Abs(z.r)), hn::Set(d, 0.5f)));
    const V q = hn::Div(z.i, hn::Add(t, t));
    const auto positive = hn::Ge(z.r, hn::Zero(d));
    const auto zero = hn::Eq(r, hn::Zero(d));
    const V re = hn::IfThenElse(positive, t, hn::Abs(q));
    const V im = hn::IfThenElse(positive, q, hn::CopySign(t, z.i));
    return {hn::IfThenZeroElse(zero, re), hn::IfThenZeroElse(zero, im)};
}

// Sine and cosine of one argument sharing one reduction by pi/2 (three-part, exact products
// for quotients below 2^16) and polynomials on [-pi/4, pi/4].
HWY_INLINE void sinCos(D d, V x, V& s, V& c) {
    const hn::RebindToSigned<D> di;
    const V q = hn::Round(hn::Mul(x, hn::Set(d, 0.63661975f)));
    const auto qi = hn::ConvertTo(di, q);
    V r = hn::NegMulAdd(q, hn::Set(d, 1.5703125f), x);
    r = hn::NegMulAdd(q, hn::Set(d, 4.837512969970703125e-4f), r);
    r = hn::NegMulAdd(q, hn::Set(d, 7.54978995489188216e-8f), r);
    const V r2 = hn::Mul(r, r);
    V ps = hn::MulAdd(hn::Set(d, -1.9515295891e-4f), r2, hn::Set(d, 8.3321608736e-3f));
    ps = hn::MulAdd(ps, r2, hn::Set(d, -1.6666654611e-1f));
    const V sr = hn::MulAdd(hn::Mul(r2, r), ps, r);
    V pc = hn::MulAdd(hn::Set(d, 2.443315711809948e-5f), r2, hn::Set(d, -1.388731625493765e-3f));
    pc = hn::MulAdd(pc, r2, hn::Set(d, 4.166664568298827e-2f));
    const V cr =
        hn::MulAdd(hn::Mul(r2, r2), pc, hn::NegMulAdd(hn::Set(d, 0.5f), r2, hn::Set(d, 1.0f)));
    const auto one = hn::Set(di, 1), two = hn::Set(di, 2);
    const auto swap = hn::RebindMask(d, hn::Eq(hn::And(qi, one), one));
    const V sinSign = hn::BitCast(d, hn::ShiftLeft<30>(hn::And(qi, two)));
    const V cosSign = hn::BitCast(d, hn::ShiftLeft<30>(hn::And(hn::Add(qi, one), two)));
    s = hn::Xor(hn::IfThenElse(swap, cr, sr), sinSign);
    c = hn::Xor(hn::IfThenElse(swap, sr, cr), cosSign);
}

// Beyond this phase the reduction above loses accuracy: such lanes take the library's.
constexpr float kVectorPhaseLimit = 8192.0f;

// exp(i k z) and exp(-i k z) from the phase Re(k) z and the decay Im(k) z.
HWY_INLINE void expPairOf(D d, V phase, V decay, CV& up, CV& down) {
    V s, c;
    if (HWY_UNLIKELY(!hn::AllFalse(d, hn::Gt(hn::Abs(phase), hn::Set(d, kVectorPhaseLimit))))) {
        HWY_ALIGN float p[hn::MaxLanes(d)], sv[hn::MaxLanes(d)], cv[hn::MaxLanes(d)];
        hn::Store(phase, d, p);
        for (size_t j = 0; j < hn::Lanes(d); ++j) ::sincosf(p[j], &sv[j], &cv[j]);
        s = hn::Load(d, sv);
        c = hn::Load(d, cv);
    } else {
        sinCos(d, phase, s, c);
    }
    const V shrink = hn::Exp(d, decay);
    const V grow = hn::Div(hn::Set(d, 1.0f), shrink);
    up = {hn::Mul(grow, c), hn::Mul(grow, s)};
    down = {hn::Mul(shrink, c), hn::Neg(hn::Mul(shrink, s))};
}

// exp(i k z) and exp(-i k z).
HWY_INLINE void expPair(D d, CV k, V z, CV& up, CV& down) {
    expPairOf(d, hn::Mul(k.r, z), hn::Mul(k.i, z), up, down);
}

struct Props {
    CV g, v, k;
};

HWY_INLINE Props layerProps(D d, const SweepColumn& col, const SweepLayer& layer, int layerIndex,
                            int line, int first, V omega) {
    Props p;
    if (layer.fixed) {
        p.g = broadcast(d, layer.gstar);
        p.v = broadcast(d, layer.vstar);
        p.k = {hn::Mul(omega, hn::Set(d, layer.slowness.real())),
               hn::Mul(omega, hn::Set(d, layer.slowness.imag()))};
        return p;
    }
    V h = hn::Zero(d);
    if (layer.alpha != 0.0f || layer.beta != 0.0f)
        h = hn::Mul(hn::Add(hn::Div(hn::Set(d, layer.alpha), omega),
                            hn::Mul(hn::Set(d, layer.beta), omega)),
                    hn::Set(d, 0.5f));
    const size_t curve = static_cast<size_t>(layerIndex) * col.curveStride + (line - first);
    if (!col.shake) h = hn::Add(h, hn::LoadU(d, col.curveDamping + curve));
    if (layer.modelDamping) h = hn::Add(h, hn::LoadU(d, layer.modelDamping + line));
    const V one = hn::Set(d, 1.0f);
    if (col.shake) {
        h = hn::Add(h, hn::Set(d, layer.damping));
        const V g = hn::Set(d, layer.ratio * layer.g0);
        // A damping of 1 or more has no real root left; the imaginary part then ends at 0.
        const V root = hn::Sqrt(hn::Max(hn::NegMulAdd(h, h, one), hn::Zero(d)));
        const V hh = hn::Mul(h, h);
        p.g = {hn::Mul(g, hn::NegMulAdd(hn::Set(d, 2.0f), hh, one)),
               hn::Mul(hn::Mul(hn::Mul(hn::Set(d, 2.0f), h), g), root)};
    } else {
        // G / (1 - 2ih)
        const V g = hn::Mul(hn::LoadU(d, col.curveRatio + curve), hn::Set(d, layer.g0));
        const V inv = hn::Div(g, hn::MulAdd(hn::Set(d, 4.0f), hn::Mul(h, h), one));
        p.g = {inv, hn::Mul(hn::Mul(hn::Set(d, 2.0f), h), inv)};
    }
    const V perRho = hn::Set(d, 1.0f / layer.rho);
    p.v = principalRoot(d, scale(perRho, p.g));
    // omega / V*
    const V over = hn::Div(omega, hn::MulAdd(p.v.r, p.v.r, hn::Mul(p.v.i, p.v.i)));
    p.k = {hn::Mul(over, p.v.r), hn::Neg(hn::Mul(over, p.v.i))};
    return p;
}

// The careful way (see sweepLines): amplitudes held as parts of at most 2 times a power of two
// per line.

// 2^n for whole numbers n: 0 from -127 down, infinite from 128 up.
HWY_INLINE V pow2(D d, V n) {
    const hn::RebindToSigned<D> di;
    const V whole = hn::Min(hn::Max(n, hn::Set(d, -127.0f)), hn::Set(d, 128.0f));
    return hn::BitCast(d, hn::ShiftLeft<23>(hn::Add(hn::ConvertTo(di, whole), hn::Set(di, 127))));
}

// x 2^n in two steps: exact where the result is a normal number, as much of it as is left below.
HWY_INLINE V timesPow2(D d, V x, V n) {
    const V half = hn::Floor(hn::Mul(n, hn::Set(d, 0.5f)));
    return hn::Mul(hn::Mul(x, pow2(d, half)), pow2(d, hn::Sub(n, half)));
}
HWY_INLINE CV timesPow2(D d, CV x, V n) { return {timesPow2(d, x.r, n), timesPow2(d, x.i, n)}; }

// The whole power of two that brings the largest part of e and f into [1, 2); 0 where all are 0
// or below the normal range.
HWY_INLINE V exponentOf(D d, CV e, CV f) {
    const hn::RebindToSigned<D> di;
    const V big = hn::Max(hn::Max(hn::Abs(e.r), hn::Abs(e.i)), hn::Max(hn::Abs(f.r), hn::Abs(f.i)));
    const auto biased = hn::ShiftRight<23>(hn::BitCast(di, big));
    const V p = hn::ConvertTo(d, hn::Sub(biased, hn::Set(di, 127)));
    return hn::IfThenElseZero(hn::Ge(big, hn::Set(d, std::numeric_limits<float>::min())), p);
}

// exp(i k z) = up 2^m and exp(-i k z) = down 2^-m: where a half layer grows the amplitudes by
// more than e^20 (a thick, strongly damped layer at a high line), the power m takes the rest.
HWY_INLINE void scaledExpPair(D d, CV k, V z, CV& up, CV& down, V& m) {
    const V decay = hn::Mul(k.i, z);
    const auto far = hn::Gt(hn::Abs(decay), hn::Set(d, 20.0f));
    m = hn::IfThenElseZero(far, hn::Round(hn::Mul(decay, hn::Set(d, -1.44269504f))));
    // decay + m ln 2, ln 2 in two parts so that the product of the first is exact.
    const V reduced = hn::MulAdd(m, hn::Set(d, 1.428606765330187045e-06f),
                                 hn::MulAdd(m, hn::Set(d, 0.693145751953125f), decay));
    expPairOf(d, hn::Mul(k.r, z), reduced, up, down);
}

// Where the careful way of a vector of lines writes, each part only where given.
struct CarefulOut {
    float* mids = nullptr;  // per layer but the base: the mid-layer strain before v / den
    float *denR = nullptr, *denI = nullptr, *topR = nullptr, *topI = nullptr;
    SweepMarks marks;
    const SweepState* state = nullptr;
};

// Layers from .. to - 1 of a vector of lines, from the amplitudes e 2^y and f 2^y at the top of
// layer from (e and f with parts of at most 2): the sweep's operations, but e and f brought back
// to parts of at most 2 after each layer, the power of two carried in y, so that no value leaves
// the single-precision range but those written, which are scaled by 2^y. Returns y at the top
// of layer to - 1.
V carefulColumn(D d, const SweepColumn& col, int first, int line, int from, int to, CV e, CV f, V y,
                const CarefulOut& out) {
    const int lanes = static_cast<int>(hn::Lanes(d));
    const V omega = hn::LoadU(d, col.omega + line);
    const V one = hn::Set(d, 1.0f), half = hn::Set(d, 0.5f);
    const auto store = [&](CV v, float* re, float* im) {
        hn::StoreU(v.r, d, re);
        hn::StoreU(v.i, d, im);
    };
    const SweepMarks& marks = out.marks;
    Props cur = layerProps(d, col, col.layers[from], from, line, first, omega);
    for (int i = from; i < to; ++i) {
        const SweepLayer& layer = col.layers[i];
        if (out.denR && i == col.denLayer)
            store(timesPow2(d, add(scale(hn::Set(d, col.denE), e), scale(hn::Set(d, col.denF), f)),
                            y),
                  out.denR + line, out.denI + line);
        if (out.topR && i == col.topLayer)
            store(timesPow2(d, e, y), out.topR + line, out.topI + line);
        if (marks.rows && marks.scale && i == 0) hn::StoreU(y, d, marks.scale + line);
        if (marks.rows && marks.place[i] >= 0) {
            const size_t place = static_cast<size_t>(marks.place[i]);
            float* at = marks.rows + 4 * place * marks.stride + line;
            const bool held = marks.scale != nullptr;
            store(held ? e : timesPow2(d, e, y), at, at + marks.stride);
            store(held ? f : timesPow2(d, f, y), at + 2 * marks.stride, at + 3 * marks.stride);
            if (held) hn::StoreU(y, d, marks.scale + (1 + place) * marks.stride + line);
        }
        if (out.state) {
            const SweepState& s = *out.state;
            const size_t at = static_cast<size_t>(i - from) * s.stride + line;
            if (!layer.fixed) {
                store(cur.k, s.kr + at, s.ki + at);
                store(cur.g, s.gr + at, s.gi + at);
            }
            store(timesPow2(d, e, y), s.er + at, s.ei + at);
            store(timesPow2(d, f, y), s.fr + at, s.fi + at);
        }
        if (i + 1 == to) break;
        const SweepLayer& below = col.layers[i + 1];
        const Props next = layerProps(d, col, below, i + 1, line, first, omega);
        CV upHalf, downHalf;
        V m;
        scaledExpPair(d, cur.k, hn::Set(d, layer.thickness / 2.0f), upHalf, downHalf, m);
        const V twoM = hn::Add(m, m);
        if (out.mids) {
            const CV ik = {hn::Neg(cur.k.i), cur.k.r};
            const CV mid =
                mul(ik, sub(mul(e, upHalf), timesPow2(d, mul(f, downHalf), hn::Neg(twoM))));
            const CV scaled = timesPow2(d, mid, hn::Add(y, m));
            hn::StoreU(scaled.r, d, out.mids + static_cast<size_t>(2 * i) * lanes);
            hn::StoreU(scaled.i, d, out.mids + static_cast<size_t>(2 * i + 1) * lanes);
        }
        const CV up = mul(upHalf, upHalf), down = mul(downHalf, downHalf);
        const CV alpha = layer.fixedRatio ? broadcast(d, layer.ratioBelow)
                                          : div(scale(hn::Set(d, layer.rho), cur.v),
                                                scale(hn::Set(d, below.rho), next.v));
        const CV plus = {hn::Add(one, alpha.r), alpha.i};
        const CV minus = {hn::Sub(one, alpha.r), hn::Neg(alpha.i)};
        // The up-going factor carries 2^2m, the down-going one 2^-2m: the amplitudes take the
        // first, and the down-going term the difference.
        const CV ue = mul(up, e), fd = timesPow2(d, mul(f, down), hn::Neg(hn::Add(twoM, twoM)));
        e = scale(half, add(mul(plus, ue), mul(minus, fd)));
        f = scale(half, add(mul(minus, ue), mul(plus, fd)));
        const V p = exponentOf(d, e, f);
        e = timesPow2(d, e, hn::Neg(p));
        f = timesPow2(d, f, hn::Neg(p));
        y = hn::Add(hn::Add(y, twoM), p);
        cur = next;
    }
    return y;
}

// Layers from .. to - 1 of the column: the whole column with den, top and the strains (and
// marks), or part of it for the wave state alone.
void sweepRange(const SweepColumn& col, int first, int count, int from, int to,
                const SweepMarks& start, float* const* strainR, float* const* strainI, float* denR,
                float* denI, float* topR, float* topI, const SweepState& state,
                const SweepMarks& marks) {
    const D d;
    const int lanes = static_cast<int>(hn::Lanes(d));
    const int ns = static_cast<int>(col.layers.size());
    const bool whole = denR != nullptr;
    const V one = hn::Set(d, 1.0f), half = hn::Set(d, 0.5f);
    const int touched = (count + lanes - 1) / lanes * lanes;
    // The mid-layer strains of the one or two vectors of lines going down the column, per layer
    // (real parts, then imaginary), still to be multiplied by v / den, which is known only at
    // the column's foot: they go out to their rows from the first-level cache, a layer at a
    // time while the next pair of vectors goes down the column and takes the layer's place
    // (see Pending), or all at once (writeColumn).
    thread_local std::vector<float> midBuffer;
    const size_t midSize = static_cast<size_t>(4 * ns) * lanes;
    if (whole && midBuffer.size() < midSize) midBuffer.resize(midSize);
    float* HWY_RESTRICT mids = whole ? midBuffer.data() : nullptr;
    const auto midAt = [&](int i, int part, int v) {
        return mids + static_cast<size_t>((2 * i + part) * 2 + v) * lanes;
    };
    // The final pass's wave state goes out a run of up to kRun lines at a time, row by row (see
    // writeRun), but where a group of fixed layers' pairs go straight to their rows (see
    // directStates): the run's lines, 8 rows per layer (k, e, f, G*, real and imaginary parts).
    constexpr int kRun = 64;
    const int run = std::min(touched, kRun);
    thread_local std::vector<float> stateBuffer;
    if (state.kr && stateBuffer.size() < static_cast<size_t>(8 * ns) * run)
        stateBuffer.resize(static_cast<size_t>(8 * ns) * run);
    float* HWY_RESTRICT states = state.kr ? stateBuffer.data() : nullptr;
    // The strains and the state are read next by the transforms and the output points, most of
    // them on other cores: where a row's lines start whole vectors (the iteration places its rows
    // so), they are streamed to memory instead of first being fetched into this core's cache from
    // wherever their last reader left them.
    bool streamed = false;
    // Asked for every row of every run: a mask where the vector's size is a power of two, as it
    // is but on scalable vectors, instead of a 64-bit division each time.
    const std::uintptr_t vectorBytes = lanes * sizeof(float);
    const bool masked = (vectorBytes & (vectorBytes - 1)) == 0;
    const auto aligned = [&](const float* p) {
        const auto at = reinterpret_cast<std::uintptr_t>(p);
        return masked ? (at & (vectorBytes - 1)) == 0 : at % vectorBytes == 0;
    };
    const auto put = [&](bool stream, V v, float* where) {
        if (stream)
            hn::Stream(v, d, where);
        else
            hn::StoreU(v, d, where);
    };
    bool streamRows = whole;
    for (int i = 0; whole && i + 1 < ns; ++i)
        streamRows = streamRows && aligned(strainR[i] + first) && aligned(strainI[i] + first);
    streamed = streamRows;
    // Vectors of lines whose amplitudes grew too far for this way (see sweepLines), by their
    // first line: taken again the careful way once the block is done, over what was written.
    thread_local std::vector<int> carefulLines;
    carefulLines.clear();
    const V farAmplitude = hn::Set(d, kCarefulAmplitude);
    const auto within = [&](CV a) {
        return hn::And(hn::Lt(hn::Abs(a.r), farAmplitude), hn::Lt(hn::Abs(a.i), farAmplitude));
    };
    // At the foot of the column of a vector of lines (a value that is not a number is not
    // within either).
    const auto checkFoot = [&](int line, CV e, CV f, CV den) {
        if (HWY_UNLIKELY(!hn::AllTrue(d, hn::And(hn::And(within(e), within(f)), within(den)))))
            carefulLines.push_back(line);
    };
    // The fast way's lines hold no power of two in the marks' scale rows.
    if (whole && marks.rows && marks.scale) {
        const auto clear = [&](float* row) { std::fill(row + first, row + first + touched, 0.0f); };
        clear(marks.scale);
        for (int i = 0; i < ns; ++i)
            if (marks.place[i] >= 0)
                clear(marks.scale + static_cast<size_t>(1 + marks.place[i]) * marks.stride);
    }
    // A sweep of the wave state takes a line the careful way where the sweep of the whole column
    // took it so: the line's powers of two at the surface and at the first layer are not 0.
    const float* surfaceScale = !whole && start.scale ? start.scale : nullptr;
    const float* fromScale =
        surfaceScale && from > 0
            ? start.scale + static_cast<size_t>(1 + start.place[from]) * start.stride
            : nullptr;
    const auto checkState = [&](int line, CV e, CV f) {
        const V zero = hn::Zero(d);
        const bool scaled =
            surfaceScale &&
            (!hn::AllTrue(d, hn::Eq(hn::LoadU(d, surfaceScale + line), zero)) ||
             (fromScale && !hn::AllTrue(d, hn::Eq(hn::LoadU(d, fromScale + line), zero))));
        if (HWY_UNLIKELY(scaled))
            carefulLines.push_back(line);
        else
            checkFoot(line, e, f, e);
    };
    // A column whose strains are still to go out: the `vectors` vectors of lines from `line`,
    // each with its factor v / den. Written out a layer at a time while the next pair goes down
    // the column, the streamed stores are spread among the arithmetic instead of coming all at
    // once at the foot, where they would wait for one another.
    struct Pending {
        int line = 0, vectors = 0;
        CV factor[2];
    };
    Pending pending;
    // Layer i of the pending column's strains, times their factors.
    const auto writeLayer = [&](int i) {
        for (int v = 0; v < pending.vectors; ++v) {
            const CV m = mul({hn::LoadU(d, midAt(i, 0, v)), hn::LoadU(d, midAt(i, 1, v))},
                             pending.factor[v]);
            put(streamRows, m.r, strainR[i] + pending.line + v * lanes);
            put(streamRows, m.i, strainI[i] + pending.line + v * lanes);
        }
    };
    // All of the pending column's strains.
    const auto writeColumn = [&] {
        for (int i = 0; i + 1 < ns; ++i) writeLayer(i);
        pending.vectors = 0;
    };
    // The state of the run of lines from `at`, its places begin to end, row by row.
    const auto writeRun = [&](int at, int begin, int end) {
        if (!states) return;
        float* const rows[8] = {state.kr, state.ki, state.er, state.ei,
                                state.fr, state.fi, state.gr, state.gi};
        for (int i = from; i < to; ++i) {
            const bool fixed = col.layers[i].fixed;
            for (int a = 0; a < 8; ++a) {
                if (fixed && (a < 2 || a >= 6)) continue;
                const float* in = states + static_cast<size_t>(8 * i + a) * run;
                float* out = rows[a] + static_cast<size_t>(i - from) * state.stride + at;
                const bool stream = aligned(out);
                streamed = streamed || stream;
                for (int j = begin; j < end; j += lanes) put(stream, hn::LoadU(d, in + j), out + j);
            }
        }
    };
    // Fixed layers: the half-layer exponentials of the line a vector further on are this
    // line's times exp(+-i s h/2 lanes dw), one complex product each instead of a sine,
    // cosine, exponential and division. Each block starts from the exact values, so the
    // rounding of the products builds up over one block at most, and a block's results do
    // not depend on which worker runs it.
    const bool carry = col.lineStep > 0.0;
    thread_local std::vector<float> carryBuffer;
    if (carry && carryBuffer.size() < static_cast<size_t>(ns * (4 * lanes + 4)))
        carryBuffer.resize(ns * (4 * lanes + 4));
    float* HWY_RESTRICT waves = carry ? carryBuffer.data() : nullptr;
    float* HWY_RESTRICT steps = carry ? carryBuffer.data() + 4 * ns * lanes : nullptr;
    // Steady layers: neither Rayleigh terms nor a curve or model damping that changes over the
    // block (above the corner frequency and the models' own corners they do not), so their
    // modulus and velocity are the first line's at every line: taken once, lane for lane the
    // same values, and their exponentials carried like a fixed layer's.
    thread_local std::vector<float> steadyBuffer;
    thread_local std::vector<char> steadyFlags;
    if (steadyBuffer.size() < static_cast<size_t>(6 * ns)) steadyBuffer.resize(6 * ns);
    if (steadyFlags.size() < static_cast<size_t>(ns)) steadyFlags.resize(ns);
    float* HWY_RESTRICT steadyValues = steadyBuffer.data();  // G*, V* per layer, then ratios
    char* steady = steadyFlags.data();
    // Whether the block's lines hold one value, a vector of lines at a time (a NaN is never
    // the same as anything, itself included).
    auto constant = [&](const float* v) {
        const V head = hn::Set(d, v[0]);
        for (int j = 0; j < touched; j += lanes)
            if (!hn::AllTrue(d, hn::Eq(hn::LoadU(d, v + j), head))) return false;
        return true;
    };
    for (int i = from; i < to; ++i) {
        const SweepLayer& layer = col.layers[i];
        const size_t curve = static_cast<size_t>(i) * col.curveStride;
        steady[i] = carry && !layer.fixed && layer.alpha == 0.0f && layer.beta == 0.0f &&
                    (col.shake || (col.curveSteady && col.curveSteady[i]) ||
                     (constant(col.curveRatio + curve) && constant(col.curveDamping + curve))) &&
                    (!layer.modelDamping || (col.dampingSteady && col.dampingSteady[i]) ||
                     constant(layer.modelDamping + first));
    }
    auto props = [&](int i, int line, V omega) {
        const SweepLayer& layer = col.layers[i];
        float* at = steadyValues + 4 * i;
        if (!steady[i] || line == first) {
            const Props p = layerProps(d, col, layer, i, line, first, omega);
            if (steady[i]) {
                at[0] = hn::GetLane(p.g.r), at[1] = hn::GetLane(p.g.i);
                at[2] = hn::GetLane(p.v.r), at[3] = hn::GetLane(p.v.i);
            }
            return p;
        }
        Props p;
        p.g = {hn::Set(d, at[0]), hn::Set(d, at[1])};
        p.v = {hn::Set(d, at[2]), hn::Set(d, at[3])};
        // omega / V*, as the line-by-line form has it.
        const V over = hn::Div(omega, hn::MulAdd(p.v.r, p.v.r, hn::Mul(p.v.i, p.v.i)));
        p.k = {hn::Mul(over, p.v.r), hn::Neg(hn::Mul(over, p.v.i))};
        return p;
    };
    // Layers between fixed ones take a shorter way past the first line (a sweep that stores the
    // wave state takes the long one; both give the same amplitudes).
    const bool quick = carry && !state.kr;
    // A whole column whose layers but the last lie between fixed ones: past the first line two
    // vectors of lines go down it side by side (see pairedColumn).
    bool paired = quick && whole && from == 0;
    for (int i = from; paired && i + 1 < to; ++i) paired = col.layers[i].fixedRatio;
    // The half-layer exponentials of layer i (a fixed one) at two vectors of lines, the second a
    // vector after the first: each is the one before it carried on by the layer's step, and the
    // second is kept for the next pair.
    const auto carryPair = [&](int i, CV* upHalf, CV* downHalf) {
        float* w = waves + 4 * i * lanes;
        const float* step = steps + 4 * i;
        const CV upStep = {hn::Set(d, step[0]), hn::Set(d, step[1])};
        const CV downStep = {hn::Set(d, step[2]), hn::Set(d, step[3])};
        upHalf[0] = mul({hn::LoadU(d, w), hn::LoadU(d, w + lanes)}, upStep);
        downHalf[0] = mul({hn::LoadU(d, w + 2 * lanes), hn::LoadU(d, w + 3 * lanes)}, downStep);
        upHalf[1] = mul(upHalf[0], upStep);
        downHalf[1] = mul(downHalf[0], downStep);
        hn::StoreU(upHalf[1].r, d, w);
        hn::StoreU(upHalf[1].i, d, w + lanes);
        hn::StoreU(downHalf[1].r, d, w + 2 * lanes);
        hn::StoreU(downHalf[1].i, d, w + 3 * lanes);
    };
    // The amplitudes of two vectors of lines at the top of the layer below one between fixed
    // layers, as toNextLayer takes them.
    const auto stepPair = [&](const SweepLayer& layer, const CV* upHalf, const CV* downHalf, CV* e,
                              CV* f) {
        const CV alpha = broadcast(d, layer.ratioBelow);
        const CV plus = {hn::Add(one, alpha.r), alpha.i};
        const CV minus = {hn::Sub(one, alpha.r), hn::Neg(alpha.i)};
        for (int v = 0; v < 2; ++v) {
            const CV up = mul(upHalf[v], upHalf[v]), down = mul(downHalf[v], downHalf[v]);
            const CV ue = mul(up, e[v]), fd = mul(f[v], down);
            e[v] = scale(half, add(mul(plus, ue), mul(minus, fd)));
            f[v] = scale(half, add(mul(minus, ue), mul(plus, fd)));
        }
    };
    // The amplitudes of two vectors of lines, line and line + lanes, through such a column: the
    // same operations as the shorter way below, one vector after the other, but the two chains
    // of amplitudes in flight at once. The second vector's exponentials are the first one's
    // carried on by a step, as they would be a vector later.
    const auto pairedColumn = [&](int line, CV* den, CV* top) {
        const V omega[2] = {hn::LoadU(d, col.omega + line), hn::LoadU(d, col.omega + line + lanes)};
        CV e[2] = {{one, hn::Zero(d)}, {one, hn::Zero(d)}}, f[2] = {e[0], e[1]};
        for (int i = 0; i < to; ++i) {
            const SweepLayer& layer = col.layers[i];
            for (int v = 0; v < 2; ++v) {
                if (i == col.denLayer)
                    den[v] =
                        add(scale(hn::Set(d, col.denE), e[v]), scale(hn::Set(d, col.denF), f[v]));
                if (i == col.topLayer) top[v] = e[v];
                if (marks.rows && marks.place[i] >= 0) {
                    float* at = marks.rows +
                                static_cast<size_t>(4 * marks.place[i]) * marks.stride + line +
                                v * lanes;
                    hn::StoreU(e[v].r, d, at);
                    hn::StoreU(e[v].i, d, at + marks.stride);
                    hn::StoreU(f[v].r, d, at + 2 * marks.stride);
                    hn::StoreU(f[v].i, d, at + 3 * marks.stride);
                }
            }
            if (i + 1 == to) break;
            CV upHalf[2], downHalf[2];
            carryPair(i, upHalf, downHalf);
            // The layer's place in the buffer is taken next: the pending column's go out first.
            writeLayer(i);
            for (int v = 0; v < 2; ++v) {
                const CV k = {hn::Mul(omega[v], hn::Set(d, layer.slowness.real())),
                              hn::Mul(omega[v], hn::Set(d, layer.slowness.imag()))};
                const CV ik = {hn::Neg(k.i), k.r};
                const CV mid = mul(ik, sub(mul(e[v], upHalf[v]), mul(f[v], downHalf[v])));
                hn::StoreU(mid.r, d, midAt(i, 0, v));
                hn::StoreU(mid.i, d, midAt(i, 1, v));
            }
            stepPair(layer, upHalf, downHalf, e, f);
        }
        for (int v = 0; v < 2; ++v) checkFoot(line + v * lanes, e[v], f[v], den[v]);
    };
    // A sweep for the wave state of a group of fixed layers (a fixed layer's state is its
    // amplitudes alone): past the first line two vectors of lines go down it side by side, the
    // same operations as the long way, the two chains of amplitudes in flight at once.
    bool pairedStates = carry && states && !whole && col.layers[to - 1].fixed;
    for (int i = from; pairedStates && i + 1 < to; ++i) pairedStates = col.layers[i].fixedRatio;
    // Where every row of the group's amplitudes starts the block's lines on whole vectors, the
    // pairs' amplitudes go straight to their rows, streamed a layer at a time among the
    // arithmetic, instead of into the run and out of it in bursts.
    bool directStates = pairedStates;
    for (int i = from; directStates && i < to; ++i)
        for (float* row : {state.er, state.ei, state.fr, state.fi})
            directStates =
                directStates && aligned(row + static_cast<size_t>(i - from) * state.stride + first);
    if (directStates) streamed = true;
    const auto pairedState = [&](int line, int slot) {
        CV e[2] = {{one, hn::Zero(d)}, {one, hn::Zero(d)}}, f[2] = {e[0], e[1]};
        if (from > 0) {
            const float* at =
                start.rows + static_cast<size_t>(4 * start.place[from]) * start.stride + line;
            for (int v = 0; v < 2; ++v) {
                const int o = v * lanes;
                e[v] = {hn::LoadU(d, at + o), hn::LoadU(d, at + start.stride + o)};
                f[v] = {hn::LoadU(d, at + 2 * start.stride + o),
                        hn::LoadU(d, at + 3 * start.stride + o)};
            }
        }
        for (int i = from; i < to; ++i) {
            if (directStates) {
                const size_t at = static_cast<size_t>(i - from) * state.stride + line;
                for (int v = 0; v < 2; ++v) {
                    const size_t o = at + v * lanes;
                    hn::Stream(e[v].r, d, state.er + o);
                    hn::Stream(e[v].i, d, state.ei + o);
                    hn::Stream(f[v].r, d, state.fr + o);
                    hn::Stream(f[v].i, d, state.fi + o);
                }
            } else {
                float* at = states + static_cast<size_t>(8 * i + 2) * run + slot;
                for (int v = 0; v < 2; ++v) {
                    const int o = v * lanes;
                    hn::StoreU(e[v].r, d, at + o);
                    hn::StoreU(e[v].i, d, at + run + o);
                    hn::StoreU(f[v].r, d, at + 2 * run + o);
                    hn::StoreU(f[v].i, d, at + 3 * run + o);
                }
            }
            if (i + 1 == to) break;
            CV upHalf[2], downHalf[2];
            carryPair(i, upHalf, downHalf);
            stepPair(col.layers[i], upHalf, downHalf, e, f);
        }
        for (int v = 0; v < 2; ++v) checkState(line + v * lanes, e[v], f[v]);
    };
    for (int line = first; line < first + count; line += lanes) {
        const int slot = (line - first) % run;  // the line's place in its run
        if (pairedStates && line != first && (directStates || slot + lanes < run) &&
            line + lanes < first + count) {
            pairedState(line, slot);
            line += lanes;
            const int last = slot + lanes;  // the second vector's place
            if (!directStates && (last + lanes == run || line + lanes >= first + touched))
                writeRun(line - last, 0, last + lanes);
            continue;
        }
        // Two vectors of lines at once (such a sweep keeps no state to go out by runs).
        if (paired && line != first && line + lanes < first + count) {
            CV den[2] = {{hn::Zero(d), hn::Zero(d)}, {hn::Zero(d), hn::Zero(d)}};
            CV top[2] = {den[0], den[1]};
            pairedColumn(line, den, top);
            pending.line = line;
            pending.vectors = 2;
            for (int v = 0; v < 2; ++v) {
                const int at = line + v * lanes;
                hn::StoreU(den[v].r, d, denR + at);
                hn::StoreU(den[v].i, d, denI + at);
                hn::StoreU(top[v].r, d, topR + at);
                hn::StoreU(top[v].i, d, topI + at);
                pending.factor[v] =
                    div({hn::LoadU(d, col.vr + at), hn::LoadU(d, col.vi + at)}, den[v]);
            }
            line += lanes;
            continue;
        }
        // The long way goes down with one vector, whose strains take the buffer's places: the
        // pending column's go out before.
        if (whole) writeColumn();
        const V omega = hn::LoadU(d, col.omega + line);
        CV e = {one, hn::Zero(d)}, f = e;
        if (from > 0) {
            const float* at =
                start.rows + static_cast<size_t>(4 * start.place[from]) * start.stride;
            e = {hn::LoadU(d, at + line), hn::LoadU(d, at + start.stride + line)};
            f = {hn::LoadU(d, at + 2 * start.stride + line),
                 hn::LoadU(d, at + 3 * start.stride + line)};
        }
        CV den = {hn::Zero(d), hn::Zero(d)}, top = den;
        // The amplitudes at the top of the layer below, from the layer's up- and down-going
        // factors over its thickness and alpha = rho V* / (rho' V*') of the two layers.
        const auto toNextLayer = [&](const CV& up, const CV& down, const CV& alpha) {
            const CV plus = {hn::Add(one, alpha.r), alpha.i};
            const CV minus = {hn::Sub(one, alpha.r), hn::Neg(alpha.i)};
            const CV ue = mul(up, e), fd = mul(f, down);
            e = scale(half, add(mul(plus, ue), mul(minus, fd)));
            f = scale(half, add(mul(minus, ue), mul(plus, fd)));
        };
        Props cur = props(from, line, omega);
        bool curKnown = true;
        for (int i = from; i < to; ++i) {
            const SweepLayer& layer = col.layers[i];
            if (i == col.denLayer)
                den = add(scale(hn::Set(d, col.denE), e), scale(hn::Set(d, col.denF), f));
            if (i == col.topLayer) top = e;
            if (marks.rows && marks.place[i] >= 0) {
                float* at = marks.rows + static_cast<size_t>(4 * marks.place[i]) * marks.stride;
                hn::StoreU(e.r, d, at + line);
                hn::StoreU(e.i, d, at + marks.stride + line);
                hn::StoreU(f.r, d, at + 2 * marks.stride + line);
                hn::StoreU(f.i, d, at + 3 * marks.stride + line);
            }
            if (quick && layer.fixedRatio && line != first) {
                // Between two fixed layers past a block's first line only the wave number, the
                // carried exponentials and the fixed ratio are needed: the same operations as
                // below, without the modulus and velocity that nothing here reads.
                const CV k = {hn::Mul(omega, hn::Set(d, layer.slowness.real())),
                              hn::Mul(omega, hn::Set(d, layer.slowness.imag()))};
                float* w = waves + 4 * i * lanes;
                const float* step = steps + 4 * i;
                const CV upHalf = mul({hn::LoadU(d, w), hn::LoadU(d, w + lanes)},
                                      {hn::Set(d, step[0]), hn::Set(d, step[1])});
                const CV downHalf = mul({hn::LoadU(d, w + 2 * lanes), hn::LoadU(d, w + 3 * lanes)},
                                        {hn::Set(d, step[2]), hn::Set(d, step[3])});
                hn::StoreU(upHalf.r, d, w);
                hn::StoreU(upHalf.i, d, w + lanes);
                hn::StoreU(downHalf.r, d, w + 2 * lanes);
                hn::StoreU(downHalf.i, d, w + 3 * lanes);
                const CV ik = {hn::Neg(k.i), k.r};
                const CV mid = mul(ik, sub(mul(e, upHalf), mul(f, downHalf)));
                hn::StoreU(mid.r, d, midAt(i, 0, 0));
                hn::StoreU(mid.i, d, midAt(i, 1, 0));
                const CV up = mul(upHalf, upHalf), down = mul(downHalf, downHalf);
                toNextLayer(up, down, broadcast(d, layer.ratioBelow));
                curKnown = false;
                continue;
            }
            if (!curKnown) {
                cur = props(i, line, omega);
                curKnown = true;
            }
            if (state.kr) {
                float* at = states + static_cast<size_t>(8 * i) * run + slot;
                for (const V v : {cur.k.r, cur.k.i, e.r, e.i, f.r, f.i, cur.g.r, cur.g.i}) {
                    hn::StoreU(v, d, at);
                    at += run;
                }
            }
            if (i + 1 == to) break;
            const SweepLayer& below = col.layers[i + 1];
            const Props next = props(i + 1, line, omega);
            CV upHalf, downHalf;
            if (carry && (layer.fixed || steady[i])) {
                float* w = waves + 4 * i * lanes;
                float* step = steps + 4 * i;
                if (line == first) {
                    expPair(d, cur.k, hn::Set(d, layer.thickness / 2.0f), upHalf, downHalf);
                    if (layer.fixed && layer.stepLanes == lanes) {
                        step[0] = layer.upStep.real(), step[1] = layer.upStep.imag();
                        step[2] = layer.downStep.real(), step[3] = layer.downStep.imag();
                    } else {
                        using CD = std::complex<double>;
                        const float* at = steadyValues + 4 * i;
                        const CD slowness = layer.fixed
                                                ? CD(layer.slowness.real(), layer.slowness.imag())
                                                : 1.0 / CD(at[2], at[3]);
                        carrySteps(slowness, static_cast<double>(layer.thickness) / 2.0,
                                   col.lineStep, lanes, step);
                    }
                } else {
                    upHalf = mul({hn::LoadU(d, w), hn::LoadU(d, w + lanes)},
                                 {hn::Set(d, step[0]), hn::Set(d, step[1])});
                    downHalf = mul({hn::LoadU(d, w + 2 * lanes), hn::LoadU(d, w + 3 * lanes)},
                                   {hn::Set(d, step[2]), hn::Set(d, step[3])});
                }
                hn::StoreU(upHalf.r, d, w);
                hn::StoreU(upHalf.i, d, w + lanes);
                hn::StoreU(downHalf.r, d, w + 2 * lanes);
                hn::StoreU(downHalf.i, d, w + 3 * lanes);
            } else {
                expPair(d, cur.k, hn::Set(d, layer.thickness / 2.0f), upHalf, downHalf);
            }
            // The strain at mid-layer, still to be multiplied by v / den.
            if (whole) {
                const CV ik = {hn::Neg(cur.k.i), cur.k.r};
                const CV mid = mul(ik, sub(mul(e, upHalf), mul(f, downHalf)));
                hn::StoreU(mid.r, d, midAt(i, 0, 0));
                hn::StoreU(mid.i, d, midAt(i, 1, 0));
            }
            const CV up = mul(upHalf, upHalf), down = mul(downHalf, downHalf);
            // Between two layers whose velocities stay over the block, the ratio does too.
            const bool steadyRatio = (layer.fixed || steady[i]) && (below.fixed || steady[i + 1]);
            float* ratioAt = steadyValues + 4 * ns + 2 * i;
            CV alpha;
            if (layer.fixedRatio) {
                alpha = broadcast(d, layer.ratioBelow);
            } else if (steadyRatio && line != first) {
                alpha = {hn::Set(d, ratioAt[0]), hn::Set(d, ratioAt[1])};
            } else {
                alpha =
                    div(scale(hn::Set(d, layer.rho), cur.v), scale(hn::Set(d, below.rho), next.v));
                if (steadyRatio)
                    ratioAt[0] = hn::GetLane(alpha.r), ratioAt[1] = hn::GetLane(alpha.i);
            }
            toNextLayer(up, down, alpha);
            cur = next;
        }
        if (whole)
            checkFoot(line, e, f, den);
        else
            checkState(line, e, f);
        if (whole) {
            hn::StoreU(den.r, d, denR + line);
            hn::StoreU(den.i, d, denI + line);
            hn::StoreU(top.r, d, topR + line);
            hn::StoreU(top.i, d, topI + line);
            pending.line = line;
            pending.vectors = 1;
            pending.factor[0] =
                div({hn::LoadU(d, col.vr + line), hn::LoadU(d, col.vi + line)}, den);
        }
        // A column the long way goes out at once where the pairs go straight to their rows.
        if (directStates)
            writeRun(line - slot, slot, slot + lanes);
        else if (slot + lanes == run || line + lanes >= first + touched)
            writeRun(line - slot, 0, slot + lanes);
    }
    if (whole) writeColumn();
    // Streamed stores are seen by other threads only once they are drained (and are ordered
    // before the careful way's stores to the same places).
    if (streamed) hwy::FlushStream();
    if (HWY_LIKELY(carefulLines.empty())) return;
    const CV unit = {one, hn::Zero(d)};
    thread_local std::vector<float> carefulMids;
    if (carefulMids.size() < static_cast<size_t>(2 * ns) * lanes)
        carefulMids.resize(static_cast<size_t>(2 * ns) * lanes);
    for (const int line : carefulLines) {
        if (whole) {
            // Twice: first to find the power of two of den's amplitudes, then from the surface
            // amplitudes scaled by its inverse, so that den comes out with parts of at most 4.
            const int upToDen = std::min(col.denLayer + 1, ns);
            const V atDen = carefulColumn(d, col, first, line, 0, upToDen, unit, unit, hn::Zero(d),
                                          CarefulOut{});
            CarefulOut out;
            out.mids = carefulMids.data();
            out.denR = denR, out.denI = denI, out.topR = topR, out.topI = topI;
            out.marks = marks;
            carefulColumn(d, col, first, line, 0, ns, unit, unit, hn::Neg(atDen), out);
            const CV factor = div({hn::LoadU(d, col.vr + line), hn::LoadU(d, col.vi + line)},
                                  {hn::LoadU(d, denR + line), hn::LoadU(d, denI + line)});
            for (int i = 0; i + 1 < ns; ++i) {
                const float* mid = carefulMids.data() + static_cast<size_t>(2 * i) * lanes;
                const CV m = mul({hn::LoadU(d, mid), hn::LoadU(d, mid + lanes)}, factor);
                hn::StoreU(m.r, d, strainR[i] + line);
                hn::StoreU(m.i, d, strainI[i] + line);
            }
            continue;
        }
        // From the amplitudes the sweep of the whole column marked at layer from with their
        // power of two, or from the surface's.
        CV e = unit, f = unit;
        V y = surfaceScale ? hn::LoadU(d, surfaceScale + line) : hn::Zero(d);
        if (from > 0) {
            const float* at =
                start.rows + static_cast<size_t>(4 * start.place[from]) * start.stride + line;
            e = {hn::LoadU(d, at), hn::LoadU(d, at + start.stride)};
            f = {hn::LoadU(d, at + 2 * start.stride), hn::LoadU(d, at + 3 * start.stride)};
            y = fromScale ? hn::LoadU(d, fromScale + line) : hn::Zero(d);
        }
        const V p = exponentOf(d, e, f);
        CarefulOut out;
        out.state = &state;
        carefulColumn(d, col, first, line, from, to, timesPow2(d, e, hn::Neg(p)),
                      timesPow2(d, f, hn::Neg(p)), hn::Add(y, p), out);
    }
}

void sweepLines(const SweepColumn& col, int first, int count, float* const* strainR,
                float* const* strainI, float* denR, float* denI, float* topR, float* topI,
                const SweepMarks& marks) {
    const int ns = static_cast<int>(col.layers.size());
    sweepRange(col, first, count, 0, ns, {}, strainR, strainI, denR, denI, topR, topI, {}, marks);
}

void sweepStates(const SweepColumn& col, int first, int count, int from, int to,
                 const SweepMarks& start, const SweepState& state) {
    sweepRange(col, first, count, from, to, start, nullptr, nullptr, nullptr, nullptr, nullptr,
               nullptr, state, {});
}

int sweepLanes() { return static_cast<int>(hn::Lanes(D())); }

HWY_INLINE void store(CV v, SplitSpectrum to, int line) {
    const D d;
    hn::StoreU(v.r, d, to.re + line);
    hn::StoreU(v.i, d, to.im + line);
}

// exp(i k z) and exp(-i k z) of kV vectors at once, each vector as expPair takes it.
template <int kV>
HWY_INLINE void expPairs(D d, const CV* k, V z, CV* up, CV* down) {
    if constexpr (kV == 1) return expPair(d, k[0], z, up[0], down[0]);
    V phase[kV], decay[kV];
    for (int g = 0; g < kV; ++g) {
        phase[g] = hn::Mul(k[g].r, z);
        decay[g] = hn::Mul(k[g].i, z);
    }
    const V limit = hn::Set(d, kVectorPhaseLimit);
    auto far = hn::Gt(hn::Abs(phase[0]), limit);
    for (int g = 1; g < kV; ++g) far = hn::Or(far, hn::Gt(hn::Abs(phase[g]), limit));
    if (HWY_UNLIKELY(!hn::AllFalse(d, far))) {
        for (int g = 0; g < kV; ++g) expPair(d, k[g], z, up[g], down[g]);
        return;
    }
    V s[kV], c[kV], shrink[kV];
    for (int g = 0; g < kV; ++g) sinCos(d, phase[g], s[g], c[g]);
    for (int g = 0; g < kV; ++g) shrink[g] = hn::Exp(d, decay[g]);
    for (int g = 0; g < kV; ++g) {
        const V grow = hn::Div(hn::Set(d, 1.0f), shrink[g]);
        up[g] = {hn::Mul(grow, c[g]), hn::Mul(grow, s[g])};
        down[g] = {hn::Mul(shrink[g], c[g]), hn::Neg(hn::Mul(shrink[g], s[g]))};
    }
}

// The motion spectra stream up to a score of rows from memory and back (the transforms between
// two points leave none of them in the cache), more than the processor's own prefetching keeps
// up with: a vector of lines asks for the lines kAhead vectors on (clamped to the last line; a
// prefetch is only a hint). The stress spectra alone and the layer top's, with fewer rows, run
// slower with it.
constexpr int kAhead = 12;

HWY_INLINE void prefetchRows(std::initializer_list<const float*> rows, int line) {
    for (const float* row : rows) hwy::Prefetch(row + line);
}

// The spectra of points at depth z: the motion (into ma, mb) and the strain and stress (sa, sb)
// as chosen, from one exponential pair per line, kV vectors of lines at once: the exponentials
// of a vector are one long chain of dependent operations, and side by side the chains and the
// loads of several overlap.
template <bool kMotion, bool kStress, bool kStrain, int kV>
HWY_INLINE void depthLines(const PointLines& p, int line, V zv, CV slowness, CV gstar,
                           SplitSpectrum ma, SplitSpectrum mb, SplitSpectrum sa, SplitSpectrum sb) {
    const D d;
    const int lanes = static_cast<int>(hn::Lanes(d));
    CV k[kV], up[kV], down[kV];
    if (kMotion) {
        for (int g = 0; g < kV; ++g) {
            const int ahead = std::min(line + (g + kAhead) * lanes, p.nf - 1);
            prefetchRows({p.er, p.ei, p.fr, p.fi, p.q1r, p.q1i}, ahead);
            if (p.fixed) {
                prefetchRows({p.omega}, ahead);
            } else {
                prefetchRows({p.kr, p.ki}, ahead);
                if (kStress) prefetchRows({p.gr, p.gi}, ahead);
            }
            if (kStress) prefetchRows({p.q3r, p.q3i}, ahead);
        }
    }
    for (int g = 0; g < kV; ++g) {
        const int at = line + g * lanes;
        if (p.fixed) {
            // omega / V*, as the sweep takes it for a fixed layer.
            const V omega = hn::LoadU(d, p.omega + at);
            k[g] = {hn::Mul(omega, slowness.r), hn::Mul(omega, slowness.i)};
        } else {
            k[g] = {hn::LoadU(d, p.kr + at), hn::LoadU(d, p.ki + at)};
        }
    }
    expPairs<kV>(d, k, zv, up, down);
    for (int g = 0; g < kV; ++g) {
        const int at = line + g * lanes;
        const CV e = {hn::LoadU(d, p.er + at), hn::LoadU(d, p.ei + at)};
        const CV f = {hn::LoadU(d, p.fr + at), hn::LoadU(d, p.fi + at)};
        const CV eu = mul(e, up[g]), fd = mul(f, down[g]);
        if (kMotion) {
            const CV q = {hn::LoadU(d, p.q1r + at), hn::LoadU(d, p.q1i + at)};
            const CV ra = mul(q, add(eu, fd));
            const CV rb = mul(q, add(eu, eu));
            store(ra, ma, at);
            store(rb, mb, at);
        }
        if (kStress) {
            const CV q = {hn::LoadU(d, p.q3r + at), hn::LoadU(d, p.q3i + at)};
            const CV ik = {hn::Neg(k[g].i), k[g].r};
            const CV ra = mul(q, mul(ik, sub(eu, fd)));
            const CV gs = p.fixed ? gstar : CV{hn::LoadU(d, p.gr + at), hn::LoadU(d, p.gi + at)};
            const CV rb = mul(gs, ra);
            if (kStrain) store(ra, sa, at);
            store(rb, sb, at);
        }
    }
}

template <bool kMotion, bool kStress, bool kStrain = kStress>
HWY_INLINE void depthSpectra(const PointLines& p, float z, SplitSpectrum ma, SplitSpectrum mb,
                             SplitSpectrum sa, SplitSpectrum sb) {
    const D d;
    const int lanes = static_cast<int>(hn::Lanes(d));
    const V zv = hn::Set(d, z);
    const CV slowness = broadcast(d, p.slowness), gstar = broadcast(d, p.gstar);
    // Three: four gave nothing more.
    constexpr int kV = 3;
    int line = 1;
    for (; line + (kV - 1) * lanes < p.nf; line += kV * lanes)
        depthLines<kMotion, kStress, kStrain, kV>(p, line, zv, slowness, gstar, ma, mb, sa, sb);
    for (; line < p.nf; line += lanes)
        depthLines<kMotion, kStress, kStrain, 1>(p, line, zv, slowness, gstar, ma, mb, sa, sb);
}

void pointSpectra(PointKind kind, const PointLines& p, float z, SplitSpectrum a, SplitSpectrum b) {
    if (kind == PointKind::Motion) return depthSpectra<true, false>(p, z, a, b, {}, {});
    if (kind == PointKind::Stress) return depthSpectra<false, true>(p, z, {}, {}, a, b);
    if (kind == PointKind::StressAlone)
        return depthSpectra<false, true, false>(p, z, {}, {}, {}, b);
    const D d;
    const int lanes = static_cast<int>(hn::Lanes(d));
    for (int line = 1; line < p.nf; line += lanes) {
        const CV e = {hn::LoadU(d, p.er + line), hn::LoadU(d, p.ei + line)};
        const CV f = {hn::LoadU(d, p.fr + line), hn::LoadU(d, p.fi + line)};
        const CV u = add(e, f);
        const CV ra = mul({hn::LoadU(d, p.q1r + line), hn::LoadU(d, p.q1i + line)}, u);
        const CV rb = mul({hn::LoadU(d, p.q2r + line), hn::LoadU(d, p.q2i + line)}, u);
        store(ra, a, line);
        store(rb, b, line);
    }
}

void motionAndStressSpectra(const PointLines& p, float z, SplitSpectrum ma, SplitSpectrum mb,
                            SplitSpectrum sa, SplitSpectrum sb) {
    depthSpectra<true, true>(p, z, ma, mb, sa, sb);
}

}  // namespace HWY_NAMESPACE
}  // namespace dravolt
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "common/simd_dispatch.h"
namespace dravolt {

namespace {

// The steps of one set of arguments, as carrySteps last took them.
struct CarryMemo {
    std::uint64_t key[5] = {};
    bool held = false;
    float step[4] = {};
};

}  // namespace

void carrySteps(std::complex<double> slowness, double z, double lineStep, int lanes,
                float step[4]) {
    // A steady layer of the strain-interpolating method asks for the same steps in every
    // block of lines above the corner frequency, pass after pass, and each call takes a complex
    // exponential pair: the steps of recent arguments are kept per thread, found by all their
    // bits (the same bits give the same steps).
    const std::uint64_t key[5] = {std::bit_cast<std::uint64_t>(slowness.real()),
                                  std::bit_cast<std::uint64_t>(slowness.imag()),
                                  std::bit_cast<std::uint64_t>(z),
                                  std::bit_cast<std::uint64_t>(lineStep),
                                  static_cast<std::uint64_t>(static_cast<std::uint32_t>(lanes))};
    // Sets of four, so that the hundred or so layers of a large column, each with the steps of
    // its small-strain curves, rarely push one another out.
    constexpr std::size_t kSets = 128, kWays = 4;
    thread_local std::vector<CarryMemo> memo(kSets * kWays);
    thread_local std::vector<unsigned char> nextWay(kSets);
    std::uint64_t hash = 0;
    for (const std::uint64_t k : key) hash = (hash ^ k) * 0x9E3779B97F4A7C15ull;
    const std::size_t set = (hash >> 57) % kSets;
    CarryMemo* ways = memo.data() + set * kWays;
    for (std::size_t w = 0; w < kWays; ++w) {
        if (ways[w].held && std::equal(key, key + 5, ways[w].key)) {
            std::copy(ways[w].step, ways[w].step + 4, step);
            return;
        }
    }
    CarryMemo& slot = ways[nextWay[set]++ % kWays];
    using CD = std::complex<double>;
    const CD a = CD(0.0, 1.0) * slowness * (z * lineStep * static_cast<double>(lanes));
    const CD up = std::exp(a), down = std::exp(-a);
    step[0] = static_cast<float>(up.real());
    step[1] = static_cast<float>(up.imag());
    step[2] = static_cast<float>(down.real());
    step[3] = static_cast<float>(down.imag());
    std::copy(key, key + 5, slot.key);
    std::copy(step, step + 4, slot.step);
    slot.held = true;
}

int sweepLanes() { return SORVENDA_DISPATCH(sweepLanes)(); }

void pointSpectra(PointKind kind, const PointLines& lines, float z, SplitSpectrum a,
                  SplitSpectrum b) {
    SORVENDA_DISPATCH(pointSpectra)(kind, lines, z, a, b);
}

void motionAndStressSpectra(const PointLines& lines, float z, SplitSpectrum motionA,
                            SplitSpectrum motionB, SplitSpectrum stressA, SplitSpectrum stressB) {
    SORVENDA_DISPATCH(motionAndStressSpectra)(lines, z, motionA, motionB, stressA, stressB);
}

void sweepLines(const SweepColumn& column, int first, int count, float* const* strainR,
                float* const* strainI, float* denR, float* denI, float* topR, float* topI,
                const SweepMarks& marks) {
    SORVENDA_DISPATCH(sweepLines)
    (column, first, count, strainR, strainI, denR, denI, topR, topI, marks);
}

void sweepStates(const SweepColumn& column, int first, int count, int from, int to,
                 const SweepMarks& start, const SweepState& state) {
    SORVENDA_DISPATCH(sweepStates)(column, first, count, from, to, start, state);
}

}  // namespace dravolt
#endif  // HWY_ONCE
