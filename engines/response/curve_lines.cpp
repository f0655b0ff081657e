// The effective strains of a run of lines and G/G0 and damping at them, one lane a line. A
// line's strain falls with its frequency, so the strains of a vector of lines nearly always lie
// in one piece of each curve: that piece's constants stay in registers from vector to vector,
// and a vector that straddles pieces takes each of its pieces over all lanes and keeps every
// lane's own. The figures are those of the scalar forms, but for the last bits of the
// logarithm; this file is compiled without contraction so that no product and sum are fused
// where the scalar forms round twice.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engines/response/curve_lines.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
// Must come after foreach_target.h.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engines/response/curve_lines.h"
#include "engines/response/signal.h"
#include "hwy/contrib/math/math-inl.h"
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace dravolt {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using D = hn::ScalableTag<float>;
using V = hn::Vec<D>;

// The piece of a curve the last vector was in, its constants broadcast.
struct Piece {
    CurvePiece::Kind kind = CurvePiece::kConstant;
    float at = 0.0f;  // the scalar a
    V from, upTo, a, b, c, d;
};

void take(D d, const CurvePieces& curve, int index, Piece& p) {
    const CurvePiece& piece = curve.pieces()[index];
    p.kind = piece.kind;
    p.at = piece.a;
    p.from = hn::Set(d, curve.from()[index]);
    p.upTo = hn::Set(d, piece.upTo);
    p.a = hn::Set(d, piece.a);
    p.b = hn::Set(d, piece.b);
    p.c = hn::Set(d, piece.c);
    p.d = hn::Set(d, piece.d);
}

// log10(x / at) of the vector at hand: both curves' table segments of one strain table share it.
struct LogPlace {
    bool held = false;
    float at = 0.0f;
    V value;
};

// The operations and their order are those of the scalar forms (see material_curves.cpp).
HWY_INLINE V evaluate(D d, const Piece& p, V x, V ratio, LogPlace& log) {
    const V one = hn::Set(d, 1.0f);
    switch (p.kind) {
        case CurvePiece::kLogLinear: {
            if (!log.held || log.at != p.at) {
                log.value = hn::Log10(d, hn::Div(x, p.a));
                log.at = p.at;
                log.held = true;
            }
            return hn::Add(p.b, hn::Div(hn::Mul(p.c, log.value), p.d));
        }
        case CurvePiece::kStraight:
            return hn::Add(one, hn::Div(hn::Mul(p.a, x), p.b));
        case CurvePiece::kHyperbolic:
            return hn::Div(one, hn::Add(one, hn::Div(x, p.a)));
        case CurvePiece::kRatioDamping:
            return hn::Div(hn::Mul(p.a, hn::Sub(one, ratio)), p.b);
        case CurvePiece::kHyperbolicDamping: {
            const V h = hn::Mul(p.a, hn::Sub(one, ratio));
            return hn::IfThenElse(hn::Lt(h, p.b), p.b, h);  // std::max(h, b)
        }
        case CurvePiece::kConstant:
        default:
            return p.a;
    }
}

HWY_INLINE hn::Mask<D> inside(const Piece& p, V x) {
    return hn::And(hn::Gt(x, p.from), hn::Le(x, p.upTo));
}

// The curve at the strains x (also stored at xs), `p` the piece the last vector ended in.
HWY_INLINE V curveAt(D d, const CurvePieces& curve, Piece& p, V x, const float* xs, V ratio,
                     LogPlace& log) {
    auto in = inside(p, x);
    if (hn::AllTrue(d, in)) return evaluate(d, p, x, ratio, log);
    V out = hn::AllFalse(d, in) ? hn::Zero(d) : evaluate(d, p, x, ratio, log);
    auto left = hn::Not(in);
    do {
        // The first lane left settles which piece comes next; it is taken even where the
        // comparisons with the piece's ends cannot place it (a strain that is not a number).
        const size_t lane = hn::FindKnownFirstTrue(d, left);
        take(d, curve, curve.find(xs[lane]), p);
        const auto first = hn::Eq(hn::Iota(d, 0.0f), hn::Set(d, static_cast<float>(lane)));
        const auto mine = hn::And(left, hn::Or(inside(p, x), first));
        out = hn::IfThenElse(mine, evaluate(d, p, x, ratio, log), out);
        left = hn::AndNot(mine, left);
    } while (!hn::AllFalse(d, left));
    return out;
}

void curveLines(const CurveModel& model, const float* x, int n, float* ratio, float* damping) {
    const D d;
    const int lanes = static_cast<int>(hn::Lanes(d));
    Piece g, h;
    take(d, model.ratio, model.ratio.find(x[0]), g);
    take(d, model.damping, model.damping.find(x[0]), h);
    auto one = [&](const float* xs, float* r, float* dd) {
        const V xv = hn::LoadU(d, xs);
        LogPlace log{false, 0.0f, hn::Zero(d)};
        const V rv = curveAt(d, model.ratio, g, xv, xs, hn::Zero(d), log);
        hn::StoreU(rv, d, r);
        hn::StoreU(curveAt(d, model.damping, h, xv, xs, rv, log), d, dd);
    };
    int j = 0;
    for (; j + lanes <= n; j += lanes) one(x + j, ratio + j, damping + j);
    if (j < n) {
        // The lanes past the end repeat the last strain, which keeps them in its pieces.
        HWY_ALIGN float xs[HWY_MAX_BYTES / sizeof(float)];
        HWY_ALIGN float r[HWY_MAX_BYTES / sizeof(float)];
        HWY_ALIGN float dd[HWY_MAX_BYTES / sizeof(float)];
        for (int k = 0; k < lanes; ++k) xs[k] = x[std::min(j + k, n - 1)];
        one(xs, r, dd);
        for (int k = 0; j + k < n; ++k) {
            ratio[j + k] = r[k];
            damping[j + k] = dd[k];
        }
    }
}

void strainLines(const float* omega, int n, float fc, float fall, float peak, float* x) {
    const D d;
    const int lanes = static_cast<int>(hn::Lanes(d));
    const V twoPi = hn::Set(d, kTwoPi), vfc = hn::Set(d, fc), vfall = hn::Set(d, fall);
    const V vpeak = hn::Set(d, peak), one = hn::Set(d, 1.0f), zero = hn::Zero(d);
    auto at = [&](V w) {
        const V r = hn::Div(hn::Log10(d, hn::Div(hn::Div(w, twoPi), vfc)), vfall);
        const V s = hn::Mul(vpeak, hn::Sub(one, hn::Mul(r, r)));
        return hn::IfThenElse(hn::Lt(s, zero), zero, s);  // std::max(s, 0)
    };
    int j = 0;
    for (; j + lanes <= n; j += lanes) hn::StoreU(at(hn::LoadU(d, omega + j)), d, x + j);
    if (j < n) {
        HWY_ALIGN float tail[HWY_MAX_BYTES / sizeof(float)];
        for (int k = 0; k < lanes; ++k) tail[k] = omega[std::min(j + k, n - 1)];
        hn::Store(at(hn::Load(d, tail)), d, tail);
        for (int k = 0; j + k < n; ++k) x[j + k] = tail[k];
    }
}

}  // namespace HWY_NAMESPACE
}  // namespace dravolt
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "common/simd_dispatch.h"
namespace dravolt {

CurvePieces::CurvePieces(const std::vector<CurvePiece>& chain) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    float reached = -kInfinity;
    for (size_t k = 0; k < chain.size(); ++k) {
        const bool last = k + 1 == chain.size();
        // A piece is reached by a strain above every upTo before it (any strain for the first);
        // not a number reaches none but the last.
        const bool reachable =
            m_pieces.empty() ? chain[k].upTo == chain[k].upTo : chain[k].upTo > reached;
        if (!reachable && !last) continue;
        m_from.push_back(m_pieces.empty() ? -kInfinity : reached);
        m_pieces.push_back(chain[k]);
        if (last) m_pieces.back().upTo = kInfinity;
        if (reachable) reached = chain[k].upTo;
    }
}

int CurvePieces::find(float x) const {
    const int last = static_cast<int>(m_pieces.size()) - 1;
    for (int k = 0; k < last; ++k)
        if (x <= m_pieces[k].upTo) return k;
    return last;
}

void curveLines(const CurveModel& model, const float* x, int n, float* ratio, float* damping) {
    if (n > 0) SORVENDA_DISPATCH(curveLines)(model, x, n, ratio, damping);
}

void strainLines(const float* omega, int n, float fc, float fall, float peak, float* x) {
    if (n > 0) SORVENDA_DISPATCH(strainLines)(omega, n, fc, fall, peak, x);
}

}  // namespace dravolt
#endif  // HWY_ONCE
