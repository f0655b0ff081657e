/*
 * Checks the curves that buildTableCurve makes for types 4 to 14 against stored sums, single table
 * values and formulas worked by hand. Each test passes a type and four parameters, nearly always
 * through build, and reads back the strain, G/G0 and damping columns with their point counts nG
 * and nh. kChecksums serves two tests, one for the column sums and one for order and range. The
 * rest cover category bounds, limits and special cases, and the last checks that refused input
 * leaves the output's point count alone.
 */
#include "engines/response/exchange/material_tables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dravolt {
namespace {

using Params = std::array<float, 4>;

// GoogleTest's ASSERT macros need a function returning void, so a refused build is recorded as a
// failure here and the caller goes on with an unfilled curve.
BuiltCurve build(int type, const Params& p) {
    BuiltCurve c;
    EXPECT_TRUE(buildTableCurve(type, p, c)) << "type " << type;
    return c;
}

// Sums and index-weighted sums of every column, for one parameter set per case. A changed,
// dropped or swapped table value moves at least one of them. The parameters give pressure
// ratios of 0.5, 1, 2 and 4.
struct Checksum {
    int type;
    // The order depends on the type: types 5 and 7 take pressure, K0 and reference pressure first,
    // type 4 puts the plasticity index before them, and type 14 has D between pressure and K0. The
    // pressure ratio is pressure * (1 + 2 K0) / 3 / reference, so 1.5 with K0 = 0.5 and reference
    // 1 gives 1.
    Params p;
    // The two counts can differ: type 4 has 8, 9 or 10 G/G0 points but 10 damping points.
    int nG, nh;
    double strainSum, gSum, gWeighted, hSum, hWeighted;
};

const Checksum kChecksums[] = {
    {4, {5.0f, 1.5f, 0.5f, 1.0f}, 8, 10, 0.019411, 4.95, 17.03, 0.975, 7.32},
    {4, {9.4f, 6.0f, 0.0f, 1.0f}, 8, 10, 0.019411, 5.17507577, 18.3279326, 0.975, 7.32},
    {4, {25.0f, 6.0f, 0.0f, 1.0f}, 9, 10, 0.019411, 6.07143735, 23.9096205, 0.975, 7.32},
    {4, {30.0f, 1.5f, 0.0f, 1.0f}, 9, 10, 0.019411, 5.68745979, 21.3517994, 0.975, 7.32},
    {4, {35.0f, 6.0f, 0.0f, 1.0f}, 10, 10, 0.019411, 6.77, 29.33, 0.766, 5.577},
    {5, {1.5f, 0.0f, 1.0f, 0.0f}, 16, 16, 0.188888, 9.18795513, 52.9228199, 1.435, 16.639},
    {5, {1.5f, 0.5f, 1.0f, 0.0f}, 16, 16, 0.188888, 9.703595, 57.491665, 1.435, 16.639},
    {5, {12.0f, 0.0f, 1.0f, 0.0f}, 16, 16, 0.188888, 10.903169, 68.2800161, 1.435, 16.639},
    {6, {0.0f, 0.0f, 0.0f, 0.0f}, 20, 20, 0.131418, 12.205, 91.89, 2.028, 31.057},
    {7, {1.5f, 0.0f, 1.0f, 0.0f}, 16, 16, 0.022218, 9.43464676, 55.3891791, 1.96960597, 24.1832463},
    {7, {6.0f, 0.0f, 1.0f, 0.25f}, 16, 16, 0.022218, 10.9466924, 70.3160508, 1.2633269, 16.4209873},
    {8, {0.0f, 0.0f, 0.0f, 0.0f}, 37, 37, 0.59995, 18.143, 206.3, 5.041, 130.548},
    {9, {0.0f, 0.0f, 0.0f, 0.0f}, 37, 37, 0.59995, 14.789, 146.744, 6.334, 157.546},
    {10, {0.0f, 0.0f, 0.0f, 0.0f}, 10, 10, 0.019411, 5.44, 19.8, 0.8, 5.499},
    {11, {0.0f, 0.0f, 0.0f, 0.0f}, 10, 10, 0.019411, 5.39, 19.39, 1.491, 11.344},
    {12, {0.0f, 0.0f, 0.0f, 0.0f}, 10, 10, 0.019411, 5.27, 18.98, 0.931, 6.667},
    {13, {0.0f, 0.0f, 0.0f, 0.0f}, 10, 10, 0.019411, 5.9, 23.92, 0.635, 4.843},
    {14, {6.0f, 0.5f, 0.0f, 1.0f}, 6, 6, 0.0444, 2.54662024, 5.76276339, 0.797747656, 3.58502425},
    {14, {6.0f, 0.007f, 0.0f, 1.0f}, 6, 6, 0.0444, 2.97877843, 7.25751569, 0.553776026, 2.50151456},
    {14, {1.5f, 0.05f, 0.0f, 1.0f}, 6, 6, 0.0444, 2.52773218, 5.81274914, 0.721537269, 3.14106429},
    {14, {1.5f, 1.0f, 0.5f, 1.0f}, 6, 6, 0.0444, 2.175, 4.635, 0.909931155, 3.94431418},
};

// Weights start at 1 so that the first value counts too. The plain sum cannot see a swap but the
// weighted one can: 3, 5 gives 3 + 10 = 13, and 5, 3 gives 5 + 6 = 11. Adding in double keeps
// rounding far below the tolerances.
double sum(const std::array<float, kMaxTablePoints>& v, int n, bool weighted) {
    double s = 0;
    for (int k = 0; k < n; ++k) s += (weighted ? k + 1 : 1) * static_cast<double>(v[k]);
    return s;
}

TEST(MaterialTables, ColumnChecksums) {
    for (const Checksum& c : kChecksums) {
        // Several rows share a type, so the trace adds the first two parameters; it also appears
        // on failures raised inside build.
        SCOPED_TRACE(testing::Message()
                     << "type " << c.type << " p1 " << c.p[0] << " p2 " << c.p[1]);
        BuiltCurve b = build(c.type, c.p);
        EXPECT_EQ(b.nG, c.nG);
        EXPECT_EQ(b.nh, c.nh);
        // Both value columns share one strain column, which is as long as the longer of them.
        EXPECT_NEAR(sum(b.strain, std::max(b.nG, b.nh), false), c.strainSum, 1e-6 * c.strainSum);
        EXPECT_NEAR(sum(b.g, b.nG, false), c.gSum, 2e-6 * c.gSum);
        EXPECT_NEAR(sum(b.g, b.nG, true), c.gWeighted, 2e-6 * c.gWeighted);
        EXPECT_NEAR(sum(b.h, b.nh, false), c.hSum, 2e-6 * c.hSum);
        EXPECT_NEAR(sum(b.h, b.nh, true), c.hWeighted, 2e-6 * c.hWeighted);
    }
}

TEST(MaterialTables, CurvesAreOrderedAndInRange) {
    for (const Checksum& c : kChecksums) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " p1 " << c.p[0]);
        BuiltCurve b = build(c.type, c.p);
        // Strains must rise strictly, because interpolation between two equal strains would have
        // no interval to divide by. G/G0 may stay level, as where a limit of 1 holds several
        // points.
        for (int k = 1; k < std::max(b.nG, b.nh); ++k) EXPECT_GT(b.strain[k], b.strain[k - 1]);
        for (int k = 1; k < b.nG; ++k) EXPECT_LE(b.g[k], b.g[k - 1]) << "point " << k + 1;
        for (int k = 0; k < b.nh; ++k) {
            EXPECT_GE(b.h[k], 0.0f);
            EXPECT_LE(b.h[k], 0.3f);
        }
    }
}

TEST(MaterialTables, SpotValues) {
    // An empty list makes all four parameters zero, which types 6, 9 and 11 accept. Indices count
    // from 0, so strain[10] is point 11.
    BuiltCurve t9 = build(9, {});
    EXPECT_EQ(t9.strain[10], 0.0002f);
    EXPECT_EQ(t9.g[10], 0.678f);
    EXPECT_EQ(t9.h[36], 0.277f);
    BuiltCurve t11 = build(11, {});
    EXPECT_EQ(t11.g[4], 0.66f);
    EXPECT_EQ(t11.h[8], 0.29f);
    BuiltCurve t6 = build(6, {});
    EXPECT_EQ(t6.strain[19], 0.1f);
    EXPECT_EQ(t6.g[18], 0.085f);
    EXPECT_EQ(t6.h[0], 0.007f);
    // Pressure ratio 1: the factor column itself.
    BuiltCurve t4 = build(4, {25.0f, 3.0f, 0.0f, 1.0f});
    EXPECT_EQ(t4.g[8], 0.12f);
    EXPECT_EQ(t4.h[9], 0.22f);
    BuiltCurve t5 = build(5, {3.0f, 0.0f, 1.0f, 0.0f});
    EXPECT_EQ(t5.g[8], 0.705f);
    // Point 10 is point 9's value times a further factor, so it is compared to within a few last
    // bits, while values taken straight from the table must match exactly.
    EXPECT_FLOAT_EQ(t5.g[9], 0.705f * 0.831f);
    EXPECT_EQ(t5.h[15], 0.2f);
}

// Both bounds belong to the lower category: 9.4 still has 8 points and 30 still has 9. The point
// count tells all three categories apart; the last damping changes only above 30.
TEST(MaterialTables, PlasticityIndexCategoryBounds) {
    struct Case {
        float ip;
        int nG;
        float h10;
    };
    // Only the first element names Case, which is enough for the loop to deduce the list's type;
    // bare braces alone would not compile.
    for (Case c :
         {Case{9.4f, 8, 0.22f}, {9.41f, 9, 0.22f}, {30.0f, 9, 0.22f}, {30.01f, 10, 0.175f}}) {
        BuiltCurve b = build(4, {c.ip, 3.0f, 0.0f, 1.0f});
        EXPECT_EQ(b.nG, c.nG) << c.ip;
        EXPECT_EQ(b.nh, 10);
        EXPECT_EQ(b.h[9], c.h10) << c.ip;
    }
}

TEST(MaterialTables, UpperLimitOfTheModulusRatio) {
    // Large enough to push a factor over 1 despite the small exponent: 10000^0.01 = 10^0.04, about
    // 1.096, and 0.93 times that is about 1.02.
    const float s = 10000.0f;  // sigma_v' = 3 s with K0 = 0 and sigma_ref = 1
    BuiltCurve t4 = build(4, {5.0f, 3.0f * s, 0.0f, 1.0f});
    EXPECT_FLOAT_EQ(t4.g[1], 0.93f * std::pow(s, 0.01f));  // above 1: no limit for this type
    EXPECT_GT(t4.g[1], 1.0f);
    for (int type : {5, 7}) {
        BuiltCurve b = build(type, {3.0f * s, 0.0f, 1.0f, 0.0f});
        for (int k = 0; k < b.nG; ++k) EXPECT_LE(b.g[k], 1.0f) << type << " " << k;
    }
    BuiltCurve t14 = build(14, {3.0f, 1e-5f, 0.0f, 1.0f});
    EXPECT_EQ(t14.g[0], 1.0f);  // a + b L above 1
}

// Damping is the maximum times (1 - G/G0), so it starts at 0 where G/G0 is 1. The fourth parameter
// is that maximum, and 0 selects 0.3: the last point gives 0.3 * 0.942 = 0.2826, or 0.1884 with
// 0.2.
TEST(MaterialTables, Type7DampingFollowsTheModulusRatio) {
    BuiltCurve b = build(7, {3.0f, 0.0f, 1.0f, 0.0f});
    EXPECT_EQ(b.h[0], 0.0f);
    EXPECT_FLOAT_EQ(b.h[15], 0.3f * (1.0f - 0.058f));
    BuiltCurve c = build(7, {3.0f, 0.0f, 1.0f, 0.2f});
    EXPECT_FLOAT_EQ(c.h[15], 0.2f * (1.0f - 0.058f));
}

TEST(MaterialTables, Type14WithoutPressureDependenceAtOrBelowTheThreshold) {
    BuiltCurve a = build(14, {3.0f, 0.007f, 0.0f, 1.0f});   // s = 1
    BuiltCurve b = build(14, {30.0f, 0.007f, 0.0f, 1.0f});  // s = 10
    // Compares the whole arrays, so entries past the six points must agree as well.
    EXPECT_EQ(a.g, b.g);
    EXPECT_EQ(a.h, b.h);
    BuiltCurve c = build(14, {30.0f, 0.0071f, 0.0f, 1.0f});
    EXPECT_NE(c.g[5], b.g[5]);
}

TEST(MaterialTables, Type14InterpolatedDampingPoints) {
    BuiltCurve b = build(14, {1.5f, 1.0f, 0.5f, 1.0f});  // L = 0, s = 1
    EXPECT_FLOAT_EQ(b.h[0], 0.035f);
    EXPECT_FLOAT_EQ(b.h[2], 0.136f);
    EXPECT_FLOAT_EQ(b.h[4], 0.234f);
    // Point 2 lies at three times the strain of point 1 and point 3 at ten times, so interpolation
    // in log strain takes the share log10(3) = 0.477 of the step 0.136 - 0.035 = 0.101, giving
    // about 0.083.
    EXPECT_FLOAT_EQ(b.h[1], 0.035f + 0.101f * std::log10(3.0f));
    EXPECT_FLOAT_EQ(b.h[3], 0.136f + 0.098f * std::log10(3.0f));
    // The last damping is point 5's scaled by (1 - G/G0) at point 6 over the same at point 5,
    // about 0.239 here.
    EXPECT_FLOAT_EQ(b.h[5], 0.234f * (1.0f - 0.041f) / (1.0f - 0.061f));
}

// Where point 5 reaches G/G0 = 1 the last damping would divide by zero; it must stay finite.
TEST(MaterialTables, Type14LastDampingStaysFiniteWhenPointFiveReachesOne) {
    // D is tiny but still positive, so the curve is built rather than refused, and the last
    // damping falls back to that of point 5.
    BuiltCurve b = build(14, {3.0f, 1e-20f, 0.0f, 1.0f});
    EXPECT_EQ(b.g[4], 1.0f);
    EXPECT_TRUE(std::isfinite(b.h[5]));
    EXPECT_EQ(b.h[5], b.h[4]);
}

TEST(MaterialTables, RefusesWhatHasNoCurve) {
    struct Case {
        int type;
        Params p;
    };
    // Types 3 and 15 lie just outside the table types 4 to 14.
    for (Case c : {Case{3, {}},
                   {0, {}},
                   {15, {}},
                   {-1, {}},
                   {4, {5.0f, 1.0f, 0.5f, 0.0f}},   // reference pressure 0
                   {5, {1.0f, 0.5f, -1.0f, 0.0f}},  // negative reference pressure
                   {7, {-1.0f, 0.5f, 1.0f, 0.0f}},  // negative pressure ratio
                   {14, {1.0f, 0.0f, 0.5f, 1.0f}},  // D = 0
                   {14, {1.0f, -2.0f, 0.5f, 1.0f}},
                   {5, {0.0f, 0.5f, 1.0f, 0.0f}}}) {  // no pressure: G/G0 = 0 from point 2 on
        BuiltCurve out;
        // A marker no real curve has, to show that a refused call leaves the caller's point count
        // as it was.
        out.nG = 99;
        EXPECT_FALSE(buildTableCurve(c.type, c.p, out)) << c.type;
        EXPECT_EQ(out.nG, 99);
    }
}

}  // namespace
}  // namespace dravolt
