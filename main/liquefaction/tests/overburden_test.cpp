/*
 * Tests column weights, the two pressures built on them, the (N)65 formula with its range classes,
 * and the reset of results. The pressure tests share a small soil model with the water inside the
 * first layer, and their expected values are sums of thickness times unit weight. The
 * calcEquivalentN tests bypass that model and set the stored pressure directly.
 */
#include "main/liquefaction/overburden.h"

#include <gtest/gtest.h>

namespace liquefaction {
namespace {

// Layers 0 .. -5 (18 / 9 kN/m3), -5 .. -20 (19 / 10), base at -20; water at -2.
project::DataSet twoLayers() {
    project::DataSet set;
    set.counts.layerCount = 3;
    set.layers[0] = {0.0, 18.0, 9.0};
    set.layers[1] = {-5.0, 19.0, 10.0};
    set.layers[2] = {-20.0, 20.0, 11.0};
    set.site.groundWaterElevation = -2.0;
    return set;
}

project::SptRecord at(double depth, double n = 10) {
    project::SptRecord r;
    r.depth = depth;
    r.n = n;
    return r;
}

// Layer 0 weighs 2 * 18 wet plus 3 * 9 submerged = 63 in full; elevation -7 adds 2 * 10 of layer
// 1.
TEST(Overburden, ColumnWeightAcrossWaterAndLayers) {
    auto set = twoLayers();
    EXPECT_NEAR(columnWeight(set, -1.0), 18.0, 1e-12);
    EXPECT_NEAR(columnWeight(set, -2.0), 36.0, 1e-12);  // at the water level: wet all the way
    EXPECT_NEAR(columnWeight(set, -4.0), 36.0 + 18.0, 1e-12);
    EXPECT_NEAR(columnWeight(set, -5.0), 36.0 + 27.0, 1e-12);  // on a boundary: the whole layer
    EXPECT_NEAR(columnWeight(set, -7.0), 63.0 + 20.0, 1e-12);
    EXPECT_NEAR(columnWeight(set, 1.0), -18.0, 1e-12);  // above the top: negative
}

TEST(Overburden, WaterOnLayerBoundaries) {
    auto set = twoLayers();
    // Neither row may be taken as straddling the water: row 0 counts fully wet, row 1 submerged
    // from its top, together 90 + 10 = 100.
    set.site.groundWaterElevation = -5.0;  // bottom of row 0 (above), top of row 1 (below)
    EXPECT_NEAR(columnWeight(set, -6.0), 5 * 18.0 + 1 * 10.0, 1e-12);
}

// The column down to -4 weighs 54. The surcharge makes it 64 in one pressure, the extra overburden
// 61 in the other, and neither shows up in the other's result.
TEST(Overburden, SurchargeAndExtraOverburdenAffectOnePressureEach) {
    auto set = twoLayers();
    set.site.surcharge = 10.0;
    set.site.extraOverburden = 7.0;
    EXPECT_NEAR(effectiveOverburden(set, at(4.0)), 64.0, 1e-12);
    EXPECT_NEAR(effectiveOverburdenForN(set, at(4.0)), 61.0, 1e-12);
}

TEST(Overburden, TestSurfaceOfThePenetrationTest) {
    auto set = twoLayers();
    set.site.extraOverburden = 7.0;
    set.site.sptOwnSurface = 1;
    set.site.sptGroundElevation = -1.0;  // 1 m was cut after the test
    // 54 is the column to the point and 18 the metre of wet soil above the test surface, which is
    // taken off again.
    EXPECT_NEAR(effectiveOverburdenForN(set, at(4.0)), 7.0 + 54.0 - 18.0, 1e-12);
    set.site.sptGroundElevation = 0.0;  // the model's own surface: no change
    EXPECT_NEAR(effectiveOverburdenForN(set, at(4.0)), 61.0, 1e-12);
    set.site.sptGroundElevation = 2.0;  // fill after the test: pressure grows by 2 m of wet soil
    EXPECT_NEAR(effectiveOverburdenForN(set, at(4.0)), 61.0 + 36.0, 1e-12);
    // The point is at -4, half a metre above this surface.
    set.site.sptGroundElevation = -4.5;  // point above the test surface: 0, extra load too
    EXPECT_EQ(effectiveOverburdenForN(set, at(4.0)), 0.0);
}

TEST(EquivalentN, FormulaAndSingleRangeMessagePerRun) {
    project::DataSet set;
    std::vector<std::pair<std::string, std::string>> shown;
    MessageSink sink = [&](const std::string& t, const std::string& x) {
        shown.emplace_back(t, x);
    };
    set.sptRecords[0].n = 10;  // pressure 0: (N + 1.235) / 0.7335, passes the pressure test
    set.sptRecords[1].n = 10;
    // (N)65 would be 4.585 / 2.1685, about 2.11, and so within 2..40: the pressure alone causes
    // the failure.
    set.sptRecords[1].overburdenForN = 350;
    set.sptRecords[2].n = 0;
    // (0 - 0.665) / 1.1435 is about -0.58, below the lower limit of 2.
    set.sptRecords[2].overburdenForN = 100;  // (N)65 negative
    bool pending = true;
    // One flag serves the three rows, as in a run: row 1 uses up the message, and row 2 still gets
    // its class without one.
    for (int row = 0; row < 3; ++row) calcEquivalentN(set, row, true, pending, sink);
    EXPECT_NEAR(set.sptRecords[0].n65, 11.235 / 0.7335, 1e-12);
    EXPECT_EQ(set.sptRecords[0].resultClass, 0);
    EXPECT_EQ(set.sptRecords[1].resultClass, -2);
    EXPECT_EQ(set.sptRecords[2].resultClass, -3);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, "等価N値算出式の範囲外");
    EXPECT_EQ(shown[0].second,
              "No.2 有効上載圧エラー、0≦σv≦300 の範囲にありません\r\n等価N値(N)65が算出できません");

    // calcEquivalentN leaves the class alone when it finds no failure, so the old -2 has to be
    // removed by hand.
    set.sptRecords[1].resultClass = 0;
    pending = true;
    calcEquivalentN(set, 1, false, pending, sink);  // range test off: nothing happens
    EXPECT_EQ(set.sptRecords[1].resultClass, 0);
    EXPECT_EQ(shown.size(), 1u);
}

// The two switches are set to opposite values each time, so reading the wrong one would fail the
// test.
TEST(EquivalentN, RangeTestFollowsTheSetsOwnSwitch) {
    project::AnalysisOptions o;
    o.nRangeCheck = 1;
    EXPECT_TRUE(rangeTestApplies(o, false));
    EXPECT_FALSE(rangeTestApplies(o, true));
    o.nRangeCheck = 0;
    o.flipNRangeCheck = 1;
    EXPECT_FALSE(rangeTestApplies(o, false));
    EXPECT_TRUE(rangeTestApplies(o, true));
}

TEST(ClearResults, EmptiesComputedValuesAndKeepsInputsAndPeaks) {
    project::DataSet set;
    // The last of the 101 rows, far beyond the point count of this empty set: the reset must cover
    // the whole table.
    auto& r = set.sptRecords[100];
    r.depth = 3;
    r.n = 5;
    r.fl = 1.2;
    r.equivN = 8;
    r.finesCorrectedN = 8;
    // The reset zeroes the fields A and B but not this one.
    r.sptExtraC = 42;
    r.waveShape = 2;
    r.chartBounds = {1, 2, 3, 4};
    r.tauMax = 9;
    clearLiquefactionResults(set);
    EXPECT_EQ(r.depth, 3);
    EXPECT_EQ(r.n, 5);
    EXPECT_EQ(r.fl, -1.0);
    EXPECT_EQ(r.equivN, 0.0);
    EXPECT_EQ(r.finesCorrectedN, -99.0);
    EXPECT_EQ(r.tauMax, 0.0);
    EXPECT_EQ(r.sptExtraC, 42);
    EXPECT_EQ(r.waveShape, 2);
    EXPECT_EQ(r.chartBounds[3], 4);
}

}  // namespace
}  // namespace liquefaction
