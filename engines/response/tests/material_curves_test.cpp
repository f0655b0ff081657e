#include "engines/response/material_curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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

// A run of strains from zero past the tables' ends, with table points and an odd length, so
// that every branch and a partial vector are taken: the same values as one strain at a time
// to within the last bits of the logarithm.
std::vector<float> strainRun(const BuiltCurve& c) {
    std::vector<float> x{0.0f, 1e-7f};
    for (float s = 1e-6f; s < 0.2f; s *= 1.37f) x.push_back(s);
    for (int k = 0; k < c.nG; ++k) x.push_back(c.strain[k]);
    x.push_back(0.004f);
    return x;
}

TEST(MaterialCurves, RunsOfStrainsMatchOneAtATime) {
    const MaterialParams table{5.0f, 98.0f, 0.5f, 98.0f};
    BuiltCurve c;
    ASSERT_TRUE(buildTableCurve(4, table, c));
    const std::vector<float> x = strainRun(c);
    const int n = static_cast<int>(x.size());
    struct Case {
        bool shake;
        int type;
        MaterialParams p;
    };
    const Case cases[] = {{true, 4, table},
                          {false, 4, table},
                          {false, 1, {0.001f, 0.2f, 0.01f, 0}},
                          {false, 2, {0.001f, 0.01f, 0, 0}},
                          {true, 3, {0.001f, 1.0f, 2.5f, 0.01f}}};
    CurveScratch scratch;
    scratch.reserve(x.size());
    for (const Case& k : cases) {
        const MaterialModel model(k.shake, k.type, k.p);
        std::vector<float> ratio(n), damping(n);
        model.many(x.data(), n, ratio.data(), damping.data(), scratch);
        for (int j = 0; j < n; ++j) {
            const CurveValue v = model.at(x[j]);
            EXPECT_NEAR(ratio[j], v.ratio, 4e-7f * std::fabs(v.ratio) + 1e-9f)
                << k.type << " " << k.shake << " " << x[j];
            EXPECT_NEAR(damping[j], v.damping, 4e-7f * std::fabs(v.damping) + 1e-9f)
                << k.type << " " << k.shake << " " << x[j];
        }
    }
    // A user table whose two value tables differ in length.
    const std::vector<float> strains{1e-6f, 1e-5f, 1e-4f, 1e-3f, 1e-2f};
    const std::vector<float> ratios{1.0f, 0.95f, 0.75f, 0.35f, 0.1f}, dampings{0.02f, 0.05f, 0.2f};
    const StrainTable user(strains);
    std::vector<float> ratio(n), damping(n);
    user.pairMany(ratios, dampings, x.data(), n, ratio.data(), damping.data(), scratch);
    for (int j = 0; j < n; ++j) {
        float r = 0, h = 0;
        user.pair(ratios, dampings, x[j], r, h);
        EXPECT_NEAR(ratio[j], r, 4e-7f * r) << x[j];
        EXPECT_NEAR(damping[j], h, 4e-7f * h) << x[j];
    }
}

}  // namespace
}  // namespace dravolt
