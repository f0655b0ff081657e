#include "engines/response/material_curves.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace dravolt {

namespace {

constexpr float kTwoOverPi = 0.63661975f;

bool isTableType(int type) { return type >= 4 && type <= 14; }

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
        const double bracket = 2.0 * (1.0 + xd) / (xd * xd) * (xd - std::log1p(xd)) - 1.0;
        h = kTwoOverPi * static_cast<float>(bracket);
    } else {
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
        const bool settled = std::fabs(next - g) / next < 0.001f;
        g = next;
        if (settled) return g;
    }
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
    v.damping = std::max(kTwoOverPi * (r - 1.0f) / (r + 1.0f) * (1.0f - v.ratio), p[3]);
    return v;
}

CurveValue evaluateTable(bool shake, const BuiltCurve& c, float strain) {
    std::span<const float> strains(c.strain.data(), c.strain.size());
    std::span<const float> gs(c.g.data(), c.g.size());
    std::span<const float> hs(c.h.data(), c.h.size());
    CurveValue v;
    if (shake) {
        v.ratio = hokan(strains.first(c.nG), gs.first(c.nG), strain);
        v.damping = hokan(strains.first(c.nh), hs.first(c.nh), strain);
        return v;
    }
    const float g1 = c.strain[0];
    const float gFirst = c.g[0];
    const float gammaN = c.strain[c.nG - 1];
    const float gN = c.g[c.nG - 1];
    const float gammaM = c.strain[c.nh - 1];
    const float hM = c.h[c.nh - 1];
    const float reference = gammaN / (1.0f / gN - 1.0f);
    if (strain < g1) {
        v.ratio = 1.0f + (gFirst - 1.0f) * strain / g1;
    } else if (strain <= gammaN) {
        v.ratio = hokan(strains.first(c.nG), gs.first(c.nG), strain);
    } else {
        v.ratio = 1.0f / (1.0f + strain / reference);
    }
    if (strain <= gammaM) {
        v.damping = hokan(strains.first(c.nh), hs.first(c.nh), strain);
    } else {
        v.damping = hM * (1.0f - v.ratio) / (1.0f - 1.0f / (1.0f + gammaM / reference));
    }
    return v;
}

CurveValue evaluate(bool shake, int type, const MaterialParams& p, const BuiltCurve* table,
                    float strain) {
    if (type < 0) return CurveValue{1.0f, p[0]};
    if (type == 2) return masing(p, strain);
    if (type == 3) return rambergOsgood(p, strain);
    if (isTableType(type)) return evaluateTable(shake, *table, strain);
    return hyperbolic(p, strain);
}

}  // namespace

float hokan(std::span<const float> xa, std::span<const float> ya, float x) {
    const size_t n = xa.size();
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

CurveValue hisen(bool shakeMethod, int type, const MaterialParams& p, float strain) {
    return MaterialModel(shakeMethod, type, p).at(strain);
}

MaterialModel::MaterialModel(bool shakeMethod, int type, const MaterialParams& p)
    : m_shake(shakeMethod), m_type(type), m_p(p) {
    if (isTableType(type) && !buildTableCurve(type, p, m_curve))
        throw std::invalid_argument("material type " + std::to_string(type) +
                                    ": the parameters give no curve");
}

CurveValue MaterialModel::at(float strain) const {
    return evaluate(m_shake, m_type, m_p, isTableType(m_type) ? &m_curve : nullptr, strain);
}

}  // namespace dravolt
