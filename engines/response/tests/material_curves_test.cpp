#include "engines/response/material_curves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engines/response/curve_lines.h"
#include "engines/response/signal.h"

namespace dravolt {
namespace {

TEST(MaterialCurves, HokanInterpolatesInLogStrainAndHoldsTheEnds) {
    std::vector<float> xs{1e-6f, 1e-4f, 1e-2f}, ys{1.0f, 0.5f, 0.1f};
    EXPECT_EQ(hokan(xs, ys, 1e-4f), 0.5f);
    EXPECT_EQ(hokan(xs, ys, 1e-7f), 1.0f);
    EXPECT_EQ(hokan(xs, ys, 1.0f), 0.1f);
    EXPECT_NEAR(hokan(xs, ys, 1e-5f), 0.75f, 1e-6f);
    std::vector<float> x1{1e-4f}, y1{0.3f};
    EXPECT_EQ(hokan(x1, y1, 1e-6f), 0.3f);
    EXPECT_EQ(hokan(x1, y1, 1e-2f), 0.3f);
}

struct ZeroStrainCase {
    int type;
    MaterialParams p;
    float ratio, damping;
};

TEST(MaterialCurves, ClosedFormModelsAtZeroStrain) {
    const ZeroStrainCase cases[] = {
        {-1, {0.03f, 0, 0, 0}, 1.0f, 0.03f},
        {1, {0.001f, 0.2f, 0.01f, 0}, 1.0f, 0.01f},
        {2, {0.001f, 0.02f, 0, 0}, 1.0f, 0.02f},
        {3, {0.001f, 1.0f, 2.5f, 0.015f}, 1.0f, 0.015f},
    };
    for (const auto& c : cases)
        for (bool shake : {true, false}) {
            CurveValue v = hisen(shake, c.type, c.p, 0.0f);
            EXPECT_EQ(v.ratio, c.ratio) << c.type;
            EXPECT_EQ(v.damping, c.damping) << c.type;
        }
}

TEST(MaterialCurves, HyperbolicDampingFollowsOneMinusRatio) {
    CurveValue v = hisen(true, 1, {0.001f, 0.2f, 0.01f, 0}, 0.001f);
    EXPECT_FLOAT_EQ(v.ratio, 0.5f);
    EXPECT_FLOAT_EQ(v.damping, 0.1f);
}

TEST(MaterialCurves, MasingDampingIsContinuousAtTheSeriesSwitch) {
    const MaterialParams p{1.0f, 0.0f, 0, 0};
    const float below = hisen(true, 2, p, 0.001f).damping;
    const float above = hisen(true, 2, p, std::nextafter(0.001f, 1.0f)).damping;
    EXPECT_NEAR(below, 0.63661975f * (0.001f / 3 - 1e-6f / 6), 1e-9f);
    EXPECT_NEAR(above, below, 1e-8f);
    // Larger strains: h = (2/pi)(2(1+x)/x^2 (x - ln(1+x)) - 1)
    const double x = 2.0;
    const double h = 2 / 3.14159265 * (2 * (1 + x) / (x * x) * (x - std::log(1 + x)) - 1);
    EXPECT_NEAR(hisen(true, 2, p, 2.0f).damping, h, 1e-6);
}

TEST(MaterialCurves, RambergOsgoodSolvesItsEquationWhereTheIterationOscillates) {
    const float alpha = 1.0f, r = 3.0f;
    for (float x : {0.5f, 2.0f, 10.0f}) {
        const float g = hisen(true, 3, {1.0f, alpha, r, 0.0f}, x).ratio;
        EXPECT_NEAR(g * (1.0f + alpha * std::pow(x * g, r - 1.0f)), 1.0f, 2e-3f) << x;
    }
}

TEST(MaterialCurves, TableTypeEndsDependOnTheMethod) {
    const MaterialParams p{5.0f, 98.0f, 0.5f, 98.0f};  // type 4, IP 5, s = 2/3 * 98 / 98 ...
    BuiltCurve c;
    ASSERT_TRUE(buildTableCurve(4, p, c));
    // Zero strain: SHAKE-compatible gives the first point, the other method G/G0 = 1.
    CurveValue shake0 = hisen(true, 4, p, 0.0f);
    CurveValue interp0 = hisen(false, 4, p, 0.0f);
    EXPECT_EQ(shake0.ratio, c.g[0]);
    EXPECT_EQ(shake0.damping, c.h[0]);
    EXPECT_EQ(interp0.ratio, 1.0f);
    EXPECT_EQ(interp0.damping, c.h[0]);
    // Beyond the last strain: held against continued along the hyperbola.
    const float big = 0.05f;
    CurveValue shakeBig = hisen(true, 4, p, big);
    CurveValue interpBig = hisen(false, 4, p, big);
    EXPECT_EQ(shakeBig.ratio, c.g[c.nG - 1]);
    EXPECT_EQ(shakeBig.damping, c.h[c.nh - 1]);
    EXPECT_LT(interpBig.ratio, c.g[c.nG - 1]);
    EXPECT_GT(interpBig.damping, c.h[c.nh - 1]);
    // Category 1 has 8 G/G0 points and 10 damping points: between the 8th and 10th strain
    // G/G0 is on the hyperbola while h is still interpolated.
    const float gammaN = c.strain[c.nG - 1];
    const float gr = gammaN / (1.0f / c.g[c.nG - 1] - 1.0f);
    const float between = 0.004f;
    CurveValue mid = hisen(false, 4, p, between);
    EXPECT_FLOAT_EQ(mid.ratio, 1.0f / (1.0f + between / gr));
    std::span<const float> strains(c.strain.data(), c.nh), hs(c.h.data(), c.nh);
    EXPECT_FLOAT_EQ(mid.damping, hokan(strains, hs, between));
}

// A run of strains from zero past the tables' ends, with table points and their neighbours
// (where the runs change from one segment or closed form to the next), falling as the lines'
// strains do, and an odd length, so that every branch, vectors that straddle them and a
// partial vector are taken: the same values as one strain at a time to within the last bits
// of the logarithm.
std::vector<float> strainRun(std::span<const float> points) {
    std::vector<float> x{0.0f, 1e-7f};
    for (float s = 1e-6f; s < 0.2f; s *= 1.37f) x.push_back(s);
    for (float p : points)
        for (float s : {std::nextafter(p, 0.0f), p, std::nextafter(p, 1.0f)}) x.push_back(s);
    for (float s = 0.2f; s > 1e-7f; s *= 0.93f) x.push_back(s);
    x.push_back(0.004f);
    return x;
}

TEST(MaterialCurves, RunsOfStrainsMatchOneAtATime) {
    const MaterialParams table{5.0f, 98.0f, 0.5f, 98.0f};
    BuiltCurve c;
    ASSERT_TRUE(buildTableCurve(4, table, c));
    const std::vector<float> x = strainRun(std::span<const float>(c.strain.data(), c.nh));
    const int n = static_cast<int>(x.size());
    struct Case {
        bool shake;
        int type;
        MaterialParams p;
    };
    const Case cases[] = {{true, 4, table},
                          {false, 4, table},
                          {false, 4, {35.0f, 98.0f, 0.5f, 98.0f}},
                          {false, 8, {}},
                          {false, -1, {0.03f, 0, 0, 0}},
                          {false, 1, {0.001f, 0.2f, 0.01f, 0}},
                          {false, 2, {0.001f, 0.01f, 0, 0}},
                          {true, 3, {0.001f, 1.0f, 2.5f, 0.01f}}};
    for (const Case& k : cases) {
        const MaterialModel model(k.shake, k.type, k.p);
        std::vector<float> ratio(n), damping(n);
        model.many(x.data(), n, ratio.data(), damping.data());
        for (int j = 0; j < n; ++j) {
            const CurveValue v = model.at(x[j]);
            EXPECT_NEAR(ratio[j], v.ratio, 4e-7f * std::fabs(v.ratio) + 1e-9f)
                << k.type << " " << k.shake << " " << x[j];
            EXPECT_NEAR(damping[j], v.damping, 4e-7f * std::fabs(v.damping) + 1e-9f)
                << k.type << " " << k.shake << " " << x[j];
        }
    }
    // User tables: two value tables of one length, and of two.
    const std::vector<float> strains{1e-6f, 1e-5f, 1e-4f, 1e-3f, 1e-2f};
    const std::vector<float> ratios{1.0f, 0.95f, 0.75f, 0.35f, 0.1f};
    const std::vector<float> userX = strainRun(strains);
    const int m = static_cast<int>(userX.size());
    const StrainTable user(strains);
    for (const std::vector<float>& dampings :
         {std::vector<float>{0.02f, 0.03f, 0.07f, 0.15f, 0.22f}, {0.02f, 0.05f, 0.2f}}) {
        std::vector<float> ratio(m), damping(m);
        user.pairMany(ratios, dampings, userX.data(), m, ratio.data(), damping.data());
        for (int j = 0; j < m; ++j) {
            float r = 0, h = 0;
            user.pair(ratios, dampings, userX[j], r, h);
            EXPECT_NEAR(ratio[j], r, 4e-7f * r) << userX[j];
            EXPECT_NEAR(damping[j], h, 4e-7f * h) << userX[j];
        }
    }
}

TEST(MaterialCurves, PiecesThatNoStrainReachesAreLeftOut) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // The second piece lies wholly below the first; the last one takes everything beyond the
    // others and strains that are not numbers, whatever its own end.
    const CurveModel model{CurvePieces({{1e-3f, CurvePiece::kConstant, 1.0f},
                                        {5e-4f, CurvePiece::kConstant, 2.0f},
                                        {2e-3f, CurvePiece::kHyperbolic, 1e-3f},
                                        {1e-4f, CurvePiece::kConstant, 4.0f}}),
                           CurvePieces({{kInf, CurvePiece::kHyperbolicDamping, 0.5f, 0.1f}})};
    ASSERT_EQ(model.ratio.pieces().size(), 3u);
    EXPECT_EQ(model.ratio.from()[2], 2e-3f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float up = std::nextafter(1e-3f, 1.0f);
    struct Case {
        float x, ratio;
    };
    const Case cases[] = {{0.0f, 1.0f},
                          {1e-3f, 1.0f},
                          {up, 1.0f / (1.0f + up / 1e-3f)},
                          {2e-3f, 1.0f / 3.0f},
                          {std::nextafter(2e-3f, 1.0f), 4.0f},
                          {kInf, 4.0f},
                          {nan, 4.0f}};
    // Repeated so that the pieces change inside vectors and the last vector is partial.
    std::vector<float> x, expected;
    for (int k = 0; k < 5; ++k)
        for (const Case& c : cases) {
            x.push_back(c.x);
            expected.push_back(c.ratio);
        }
    const int n = static_cast<int>(x.size());
    std::vector<float> ratio(n), damping(n);
    curveLines(model, x.data(), n, ratio.data(), damping.data());
    for (int j = 0; j < n; ++j) {
        EXPECT_FLOAT_EQ(ratio[j], expected[j]) << x[j];
        EXPECT_FLOAT_EQ(damping[j], std::max(0.5f * (1.0f - expected[j]), 0.1f)) << x[j];
    }
}

TEST(MaterialCurves, LineStrainsFallFromThePeakToZeroAtTheCorner) {
    const float df = 0.01f, fc = 1.3f, corner = 15.0f, peak = 2e-4f;
    const float fall = std::log10(corner / fc);
    std::vector<float> omega;
    for (int k = 120; k < 1600; k += 7) omega.push_back(static_cast<float>(k) * kTwoPi * df);
    const int n = static_cast<int>(omega.size());
    std::vector<float> x(n);
    strainLines(omega.data(), n, fc, fall, peak, x.data());
    for (int j = 0; j < n; ++j) {
        const float r = std::log10(omega[j] / kTwoPi / fc) / fall;
        EXPECT_NEAR(x[j], std::max(peak * (1.0f - r * r), 0.0f), 1e-6f * peak) << j;
        if (omega[j] / kTwoPi > corner * 1.001f) {
            EXPECT_EQ(x[j], 0.0f) << j;
        }
    }
}

}  // namespace
}  // namespace dravolt
