/*
 * Turns a shear strain into a modulus ratio and a damping ratio, for closed-form models and for
 * tabulated curves. Building a model prepares everything that does not depend on the strain: the
 * table, the logarithmic widths of its segments, and a chain of curve pieces. Single strains then
 * go through evaluate(), while runs of strains go through the pieces where the model has them and
 * otherwise strain by strain. The same curves are thus written twice, in evaluate() and in
 * curvePieces(), so a change to a formula or a branch boundary must be made in both.
 */
#include "engines/response/material_curves.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace dravolt {

namespace {

constexpr float kTwoOverPi = 0.63661975f;

bool isTableType(int type) { return type >= 4 && type <= 14; }

// p[0] is the strain at which the ratio is one half, and p[2] is a floor under the damping. At
// strain = 3 p[0] the ratio is 0.25 and the damping 0.75 p[1], unless the floor is higher.
CurveValue hyperbolic(const MaterialParams& p, float strain) {
    CurveValue v;
    v.ratio = 1.0f / (1.0f + strain / p[0]);
    v.damping = std::max(p[1] * (1.0f - v.ratio), p[2]);
    return v;
}

CurveValue masing(const MaterialParams& p, float strain) {
    CurveValue v;
    const float x = strain / p[0];
    v.ratio = 1.0f / (1.0f + x);
    float h;
    if (x > 0.001f) {
        // x - ln(1 + x) cancels badly for small x; in double it meets the series at 0.001
        // instead of differing there by a third.
        const double xd = x;
        // At x = 1 the bracket is 4 (1 - 0.6931) - 1 = 0.2274, which gives h = 0.145.
        const double bracket = 2.0 * (1.0 + xd) / (xd * xd) * (xd - std::log1p(xd)) - 1.0;
        h = kTwoOverPi * static_cast<float>(bracket);
    } else {
        // The power series of the same bracket up to the fourth power. It also covers zero strain,
        // where the closed form would divide by zero: h is then 0 and the floor p[1] applies.
        const float x2 = x * x;
        h = kTwoOverPi * (x / 3.0f - x2 / 6.0f + x2 * x / 10.0f - x2 * x2 / 15.0f);
    }
    v.damping = std::max(h, p[1]);
    return v;
}

// Solves g (1 + alpha (x g)^(r-1)) = 1. The fixed-point iteration is tried first; where it
// does not settle (it oscillates for r above 2 at large strains) the root is bracketed in
// (0, 1] and found by bisection, since the left side grows with g.
float rambergOsgoodRatio(float x, float alpha, float r) {
    float g = 1.0f;
    for (int i = 0; i < 200; ++i) {
        const float next = 1.0f / (1.0f + alpha * std::pow(x * g, r - 1.0f));
        // Settled means a relative change below 0.1 %, so the result carries about that tolerance.
        // With x = 1, alpha = 1, r = 2 the iterates run 0.5, 0.667, 0.6, 0.625 towards the root
        // 0.618.
        const bool settled = std::fabs(next - g) / next < 0.001f;
        g = next;
        if (settled) return g;
    }
    // A left side above 1 puts mid above the root, so the upper end moves down. For x = 1, alpha =
    // 1, r = 2, mid = 0.5 gives 0.75 and raises lo, then mid = 0.75 gives 1.3125 and lowers hi.
    double lo = 0.0, hi = 1.0;
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (lo + hi);
        const double lhs = mid * (1.0 + alpha * std::pow(static_cast<double>(x) * mid, r - 1.0));
        (lhs > 1.0 ? hi : lo) = mid;
    }
    return static_cast<float>(0.5 * (lo + hi));
}

CurveValue rambergOsgood(const MaterialParams& p, float strain) {
    CurveValue v;
    const float x = strain / p[0];
    const float r = p[2];
    v.ratio = rambergOsgoodRatio(x, p[1], r);
    // The damping follows from the ratio just solved: r = 3 and a ratio of 0.5 give 0.6366 * 0.5 *
    // 0.5 = 0.159. p[3] is the floor.
    v.damping = std::max(kTwoOverPi * (r - 1.0f) / (r + 1.0f) * (1.0f - v.ratio), p[3]);
    return v;
}

// Beyond the ends of its tables the strain-interpolating method continues a curve in closed
// form: straight from 1 below the first strain, hyperbolic above the last one.
struct TableEnds {
    // The reference strain is chosen so that the hyperbola passes through the last modulus point:
    // a last strain of 0.01 with G/G0 = 0.2 gives 0.01 / (5 - 1) = 0.0025. Both value tables must
    // hold at least one point.
    explicit TableEnds(const BuiltCurve& c)
        : g1(c.strain[0]),
          gFirst(c.g[0]),
          gammaN(c.strain[c.nG - 1]),
          gammaM(c.strain[c.nh - 1]),
          hM(c.h[c.nh - 1]),
          reference(gammaN / (1.0f / c.g[c.nG - 1] - 1.0f)) {}
    float ratioBelow(float x) const { return 1.0f + (gFirst - 1.0f) * x / g1; }
    float ratioAbove(float x) const { return 1.0f / (1.0f + x / reference); }
    // Dividing by the scale makes the damping equal hM where the ratio is the hyperbola's value at
    // gammaM. With gammaM = 0.01 and a reference of 0.0025 the scale is 0.8, so hM = 0.2 rises
    // towards 0.25 as the ratio falls to 0.
    float dampingAbove(float ratio) const { return hM * (1.0f - ratio) / dampingScale(); }
    float dampingScale() const { return 1.0f - 1.0f / (1.0f + gammaM / reference); }

    // Members are initialised in this order, and reference is computed from gammaN, so it must
    // stay declared after it.
    float g1, gFirst, gammaN, gammaM, hM, reference;
};

CurveValue evaluateTable(bool shake, const BuiltCurve& c, const StrainTable& table, float strain) {
    std::span<const float> gs(c.g.data(), c.nG);
    std::span<const float> hs(c.h.data(), c.nh);
    CurveValue v;
    if (shake) {
        table.pair(gs, hs, strain, v.ratio, v.damping);
        return v;
    }
    const TableEnds e(c);
    // Inside both tables one call serves both curves and can share the logarithm. The modulus and
    // damping tables may end at different strains, hence the two upper limits.
    if (strain >= e.g1 && strain <= e.gammaN && strain <= e.gammaM) {
        table.pair(gs, hs, strain, v.ratio, v.damping);
        return v;
    }
    if (strain < e.g1) {
        v.ratio = e.ratioBelow(strain);
    } else if (strain <= e.gammaN) {
        v.ratio = table.at(gs, strain);
    } else {
        v.ratio = e.ratioAbove(strain);
    }
    // The ratio must be set by now, since dampingAbove works from it. Below the first strain the
    // table lookup holds the first damping value; only the modulus is continued there.
    v.damping = strain <= e.gammaM ? table.at(hs, strain) : e.dampingAbove(v.ratio);
    return v;
}

// The pointers are dereferenced only for table types, so other types may pass null. A negative
// type is linear: ratio 1 and constant damping p[0]. Types without a branch of their own fall
// through to the hyperbolic form.
CurveValue evaluate(bool shake, int type, const MaterialParams& p, const BuiltCurve* curve,
                    const StrainTable* table, float strain) {
    if (type < 0) return CurveValue{1.0f, p[0]};
    if (type == 2) return masing(p, strain);
    if (type == 3) return rambergOsgood(p, strain);
    if (isTableType(type)) return evaluateTable(shake, *curve, *table, strain);
    return hyperbolic(p, strain);
}

// The pieces of evaluate() for the models that have them: all but Masing and Ramberg-Osgood,
// whose forms take a logarithm and an iteration of their own, and tables without points.
CurveModel curvePieces(bool shake, int type, const MaterialParams& p, const BuiltCurve& c,
                       const StrainTable& table) {
    constexpr float kAll = std::numeric_limits<float>::infinity();
    if (type < 0)
        return {CurvePieces({{kAll, CurvePiece::kConstant, 1.0f}}),
                CurvePieces({{kAll, CurvePiece::kConstant, p[0]}})};
    if (type == 2 || type == 3) return {};
    if (!isTableType(type))
        return {CurvePieces({{kAll, CurvePiece::kHyperbolic, p[0]}}),
                CurvePieces({{kAll, CurvePiece::kHyperbolicDamping, p[1], p[2]}})};
    std::span<const float> gs(c.g.data(), c.nG);
    std::span<const float> hs(c.h.data(), c.nh);
    if (shake) return table.pieces(gs, hs);
    // Must come before TableEnds, which reads the first and last points.
    if (gs.empty() || hs.empty()) return {};
    // evaluateTable's branches in their order.
    const TableEnds e(c);
    // The straight piece ends one float below the first strain, because evaluateTable takes a
    // strain equal to g1 from the table.
    std::vector<CurvePiece> ratio{
        {std::nextafter(e.g1, -kAll), CurvePiece::kStraight, e.gFirst - 1.0f, e.g1}};
    table.appendPieces(gs, e.gammaN, ratio);
    ratio.push_back({kAll, CurvePiece::kHyperbolic, e.reference});
    std::vector<CurvePiece> damping;
    table.appendPieces(hs, e.gammaM, damping);
    damping.push_back({kAll, CurvePiece::kRatioDamping, e.hM, e.dampingScale()});
    return {CurvePieces(ratio), CurvePieces(damping)};
}

}  // namespace

float hokan(std::span<const float> xa, std::span<const float> ya, float x) {
    const size_t n = xa.size();
    // Settling both ends first leaves only strains strictly inside the table for the loop. Between
    // strains 0.001 and 0.1 with values 1 and 0.5, x = 0.01 lies halfway in log10 and gives 0.75.
    if (x <= xa[0]) return ya[0];
    if (x >= xa[n - 1]) return ya[n - 1];
    for (size_t k = 1; k < n; ++k) {
        if (x <= xa[k])
            return ya[k - 1] +
                   (ya[k] - ya[k - 1]) * std::log10(x / xa[k - 1]) / std::log10(xa[k] / xa[k - 1]);
    }
    // Strains that do not ascend: no bracketing pair; the last value is the nearest answer.
    return ya[n - 1];
}

// Builds a whole model for one strain; repeated calls should keep a MaterialModel instead.
CurveValue hisen(bool shakeMethod, int type, const MaterialParams& p, float strain) {
    return MaterialModel(shakeMethod, type, p).at(strain);
}

MaterialModel::MaterialModel(bool shakeMethod, int type, const MaterialParams& p)
    : m_shake(shakeMethod), m_type(type), m_p(p) {
    if (isTableType(type) && !buildTableCurve(type, p, m_curve))
        throw std::invalid_argument("material type " + std::to_string(type) +
                                    ": the parameters give no curve");
    // Both value tables start at the first strain, so one strain table as long as the longer of
    // them serves both. The pieces below read m_curve and m_table, so they come last.
    if (isTableType(type))
        m_table = StrainTable(
            std::span<const float>(m_curve.strain.data(), std::max(m_curve.nG, m_curve.nh)));
    m_pieces = curvePieces(shakeMethod, type, p, m_curve, m_table);
}

// The strains are copied, so the caller's array need not outlive the table. m_widths[0] stays 0
// and is never a divisor, as segments count from 1.
StrainTable::StrainTable(std::span<const float> strains)
    : m_strains(strains.begin(), strains.end()), m_widths(strains.size(), 0.0f) {
    for (size_t k = 1; k < strains.size(); ++k)
        m_widths[k] = std::log10(strains[k] / strains[k - 1]);
}

// n must be at least 1. A strain on an inner boundary belongs to the segment below it: with 0.001,
// 0.01, 0.1, x = 0.01 gives 1.
int StrainTable::segment(size_t n, float x) const {
    const float* xa = m_strains.data();
    if (x <= xa[0]) return -1;
    if (x >= xa[n - 1]) return -2;
    for (size_t k = 1; k < n; ++k)
        if (x <= xa[k]) return static_cast<int>(k);
    return -2;
}

float StrainTable::value(std::span<const float> y, int k, float logPlace) const {
    if (k == -1) return y[0];
    if (k == -2) return y[y.size() - 1];
    return y[k - 1] + (y[k] - y[k - 1]) * logPlace / m_widths[k];
}

float StrainTable::at(std::span<const float> values, float x) const {
    if (values.empty() || values.size() > m_strains.size())
        return hokan(
            std::span<const float>(m_strains).first(std::min(values.size(), m_strains.size())),
            values, x);
    const int k = segment(values.size(), x);
    return value(values, k, k > 0 ? std::log10(x / m_strains[k - 1]) : 0.0f);
}

void StrainTable::pair(std::span<const float> a, std::span<const float> b, float x, float& va,
                       float& vb) const {
    if (a.empty() || b.empty() || a.size() > m_strains.size() || b.size() > m_strains.size()) {
        va = at(a, x);
        vb = at(b, x);
        return;
    }
    const int ka = segment(a.size(), x);
    // Tables of equal length share the search. With unequal lengths the last strain differs, so
    // the second needs its own, though the logarithm is still shared if both land in one segment.
    const int kb = ka > 0 && a.size() == b.size() ? ka : segment(b.size(), x);
    const float logA = ka > 0 ? std::log10(x / m_strains[ka - 1]) : 0.0f;
    const float logB = kb == ka ? logA : kb > 0 ? std::log10(x / m_strains[kb - 1]) : 0.0f;
    va = value(a, ka, logA);
    vb = value(b, kb, logB);
}

void StrainTable::appendPieces(std::span<const float> y, float cap,
                               std::vector<CurvePiece>& chain) const {
    // The comparisons of segment() in its order: the first strain, the last, then each
    // segment's upper end.
    const size_t n = y.size();
    const float* xa = m_strains.data();
    // segment() tests the last strain before the inner ones, so a strain equal to it must reach
    // the final constant piece; the last sloping piece therefore stops one float short.
    const float belowLast = std::nextafter(xa[n - 1], -std::numeric_limits<float>::infinity());
    chain.push_back({std::min(xa[0], cap), CurvePiece::kConstant, y[0]});
    for (size_t k = 1; k < n; ++k)
        chain.push_back({std::min({xa[k], belowLast, cap}), CurvePiece::kLogLinear, xa[k - 1],
                         y[k - 1], y[k] - y[k - 1], m_widths[k]});
    chain.push_back({cap, CurvePiece::kConstant, y[n - 1]});
}

CurveModel StrainTable::pieces(std::span<const float> a, std::span<const float> b) const {
    if (a.empty() || b.empty() || a.size() > m_strains.size() || b.size() > m_strains.size())
        return {};
    constexpr float kAll = std::numeric_limits<float>::infinity();
    std::vector<CurvePiece> ratio, damping;
    appendPieces(a, kAll, ratio);
    appendPieces(b, kAll, damping);
    return {CurvePieces(ratio), CurvePieces(damping)};
}

void StrainTable::pairMany(std::span<const float> a, std::span<const float> b, const float* x,
                           int n, float* va, float* vb) const {
    // The chain is rebuilt on each call, so callers with many runs on one pair of tables do better
    // to keep the result of pieces().
    const CurveModel model = pieces(a, b);
    if (model.empty()) {
        for (int j = 0; j < n; ++j) pair(a, b, x[j], va[j], vb[j]);
        return;
    }
    curveLines(model, x, n, va, vb);
}

void MaterialModel::many(const float* strain, int n, float* ratio, float* damping) const {
    // Models without pieces, such as Masing and Ramberg-Osgood, take the loop below.
    if (!m_pieces.empty()) return curveLines(m_pieces, strain, n, ratio, damping);
    for (int j = 0; j < n; ++j) {
        const CurveValue v = at(strain[j]);
        ratio[j] = v.ratio;
        damping[j] = v.damping;
    }
}

CurveValue MaterialModel::at(float strain) const {
    const bool table = isTableType(m_type);
    return evaluate(m_shake, m_type, m_p, table ? &m_curve : nullptr, table ? &m_table : nullptr,
                    strain);
}

}  // namespace dravolt
