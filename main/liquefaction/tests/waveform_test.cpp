/*
 * Tests the wave-form correction of a point: relative density and exponent from N and pressure,
 * the effective wave number from the stress history, and from these the factor that divides the
 * equivalent acceleration. Synthetic histories make the wave number easy to predict. Further cases
 * check the wave type, the classes that carry over, and points whose correction cannot be
 * computed.
 */
#include "main/liquefaction/waveform.h"

#include <gtest/gtest.h>

#include <vector>

#include "main/liquefaction/chart.h"
#include "main/liquefaction/result_rows.h"

namespace liquefaction {
namespace {

// `halfWaves` alternating samples of magnitude 1: every one a counted half-wave.
std::vector<double> alternating(int halfWaves) {
    std::vector<double> h;
    for (int k = 0; k < halfWaves; ++k) h.push_back(k % 2 ? -1.0 : 1.0);
    return h;
}

project::SptRecord point(double n, double overburden, int branch = 1, int flag = 0) {
    project::SptRecord p;
    p.n = n;
    p.overburdenForN = overburden;
    // With 250 gal and N 10 the corrected acceleration is 250 / cAlpha, and a changed class is due
    // to the correction alone.
    p.equivAcc = 250.0;
    p.equivN = 10.0;
    p.correctionBranch = static_cast<std::int16_t>(branch);
    p.chartFlag = static_cast<std::int16_t>(flag);
    return p;
}

struct CorrectionCase {
    double n, overburden;
    int branch, halfWaves;
    double dr, d1, nef, cAlpha, acc;
};

class Correction : public testing::TestWithParam<CorrectionCase> {};

TEST_P(Correction, WorkedValues) {
    const auto c = GetParam();
    auto p = point(c.n, c.overburden, c.branch);
    ASSERT_TRUE(correctPoint(p, alternating(c.halfWaves)));
    EXPECT_NEAR(p.dr, c.dr, 1e-9);
    EXPECT_NEAR(p.d1, c.d1, 1e-9);
    EXPECT_NEAR(p.nef, c.nef, 1e-9);
    EXPECT_NEAR(p.cAlpha, c.cAlpha, 1e-9);
    EXPECT_NEAR(p.correctedEquivAcc, c.acc, 1e-9);
}

// The first row: Dr 0.506 gives D1 = 0.2 - 0.7 * 0.506 = -0.154, cAlpha = (3.5 / 5) ^ -0.154 =
// 1.056 and 250 / 1.056 = 236.742. Five waves leave the acceleration unchanged and more waves
// raise it. The row with N 2 has D1 limited to 0, the one with N 50 has Dr limited to 1, and
// branch 3 uses a fixed D1 of -0.3.
INSTANTIATE_TEST_SUITE_P(
    Waveform, Correction,
    testing::Values(CorrectionCase{10, 100, 1, 7, 0.506, -0.154, 3.5, 1.056, 236.742},
                    CorrectionCase{10, 100, 1, 10, 0.506, -0.154, 5.0, 1.0, 250.0},
                    CorrectionCase{10, 100, 1, 20, 0.506, -0.154, 10.0, 0.899, 278.087},
                    CorrectionCase{4, 100, 1, 7, 0.320, -0.024, 3.5, 1.009, 247.770},
                    CorrectionCase{2, 100, 1, 7, 0.226, 0.0, 3.5, 1.0, 250.0},
                    CorrectionCase{50, 0, 1, 7, 1.0, -0.5, 3.5, 1.195, 209.205},
                    CorrectionCase{10, 100, 3, 7, 0.506, -0.3, 3.5, 1.113, 224.618}));

TEST(Waveform, GridRowOfTheWorkedPoint) {
    auto p = point(10, 100);
    ASSERT_TRUE(correctPoint(p, alternating(7)));
    GridRow row = correctionRow(1, p, true);
    EXPECT_EQ(row[2].text, "0.506");
    EXPECT_EQ(row[3].text, "-0.154");
    EXPECT_EQ(row[4].text, "3.5");
    EXPECT_EQ(row[5].text, "1.056");
    EXPECT_EQ(row[6].text, "236.742");
    EXPECT_EQ(row[8].text, "Ⅱ");  // (236.742, 10) lies in region II
    EXPECT_EQ(p.correctedClass, 2);
    // 166.667 gal is the boundary at N 10, so FL is about 0.704.
    EXPECT_NEAR(p.flCorrected, 166.667 / 236.742, 1e-4);
}

struct ShapeCase {
    std::vector<double> history;
    double nef;
    int shape;
};

class Shape : public testing::TestWithParam<ShapeCase> {};

// Both functions read the same history: one counts its large half-waves, the other names the wave
// type.
TEST_P(Shape, NefAndWaveType) {
    const auto c = GetParam();
    EXPECT_DOUBLE_EQ(effectiveWaveNumber(c.history), c.nef);
    EXPECT_EQ(classifyWaveShape(c.history), c.shape);
}

// In the first history the largest value is 10; the peaks 7, 8 and 10 count while 5, 2 and 3 do
// not, so three half-waves make 1.5. The third and fourth histories differ just in the last
// sample, 0 against -2, which leaves the wave number alone but changes the type.
INSTANTIATE_TEST_SUITE_P(
    Waveform, Shape,
    testing::Values(ShapeCase{{0, 5, -2, 7, 3, -8, 10, 4, -3}, 1.5, kShockType},
                    ShapeCase{{8, -1, 9, -1, 7, -1, 10, 0}, 2.0, kVibrationType},
                    ShapeCase{{8, -1, 9, -1, 10, 0}, 1.5, kShockType},
                    ShapeCase{{8, -1, 9, -1, 10, -2}, 1.5, kVibrationType},
                    ShapeCase{{3, -10, 4, 10, 2}, 1.0, kShockType},
                    // A zero splits a negative half-wave, not a positive one.
                    ShapeCase{{-10, 0, -10}, 1.0, kShockType},
                    ShapeCase{{10, 0, 10}, 0.5, kShockType}));

TEST(Waveform, LongHistoriesCountPastSixteenBits) {
    // 32768 is one more than a signed 16-bit counter can hold.
    EXPECT_DOUBLE_EQ(effectiveWaveNumber(alternating(32768)), 16384.0);
}

TEST(Waveform, NegativeClassesCarryOverAndAboveSixHundredHasNoFl) {
    auto p = point(10, 100);
    p.resultClass = -3;
    ASSERT_TRUE(correctPoint(p, alternating(7)));
    EXPECT_EQ(p.correctedClass, -3);
    EXPECT_EQ(p.flCorrected, -1.0);
    EXPECT_NEAR(p.correctedEquivAcc, 236.742, 1e-9);  // still computed

    auto high = point(10, 100);
    high.equivAcc = 700;
    high.chartBounds = {0, 0, 9, 9};
    // Ten half-waves are five waves, so the factor is 1 and the acceleration stays at 700 gal, off
    // the chart.
    ASSERT_TRUE(correctPoint(high, alternating(10)));
    EXPECT_EQ(high.correctedClass, 0);
    EXPECT_EQ(high.flCorrected, -1.0);
    // No FL beyond the chart, but the boundary value at its N (10) is kept.
    EXPECT_EQ(high.chartBounds[project::kCorrectedBoundaryNAtAcc], -1.0);
    EXPECT_EQ(high.chartBounds[project::kCorrectedBoundaryAccAtN], boundaryAcc(10.0));

    auto flip = point(10, 100);
    flip.resultClass = 0;  // the FLIP set keeps class 0 but still gets an FL
    // Under the default rule a point of class 0 is classified anew; this same point gets class 2
    // in GridRowOfTheWorkedPoint.
    ASSERT_TRUE(correctPoint(flip, alternating(7), CarryOver::ZeroOrNegative));
    EXPECT_EQ(flip.correctedClass, 0);
    EXPECT_GT(flip.flCorrected, 0.0);
}

TEST(Waveform, ZeroAccelerationAndUncomputableDr) {
    auto zero = point(10, 100);
    zero.equivAcc = 0;
    // Zero acceleration is no failure: the call succeeds, and the point simply gets no region and
    // no FL.
    ASSERT_TRUE(correctPoint(zero, alternating(7)));
    EXPECT_EQ(zero.correctedClass, 0);
    EXPECT_EQ(zero.flCorrected, -1.0);
    EXPECT_EQ(correctionRow(1, zero, true)[8].text, "*1");

    // A negative N allows no relative density. The old FL of 1.5 must still be cleared, so that a
    // failed correction leaves no earlier result behind.
    auto bad = point(-5, 100);
    bad.flCorrected = 1.5;
    EXPECT_FALSE(correctPoint(bad, alternating(7)));
    EXPECT_EQ(bad.flCorrected, -1.0);
    EXPECT_EQ(bad.cAlpha, 0.0);
    GridRow row = correctionRow(3, bad, false);
    EXPECT_EQ(row[2].text, "");
    EXPECT_EQ(row[8].text, "*1");
}

TEST(Waveform, ReCorrectedPointShowsRegionThreeWithItsOwnRegion) {
    EXPECT_EQ(classMark(1, 1), "Ⅲ(Ⅰ)");
    EXPECT_EQ(classMark(2, 1), "Ⅲ(Ⅱ)");
    EXPECT_EQ(classMark(3, 1), "Ⅲ");
    EXPECT_EQ(classBackground(2, 1), (Rgb{192, 255, 255}));
    EXPECT_EQ(classBackground(4, 0), (Rgb{192, 192, 255}));
    EXPECT_FALSE(classBackground(0, 0).has_value());
}

}  // namespace
}  // namespace liquefaction
