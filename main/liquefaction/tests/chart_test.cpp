/*
 * Checks the liquefaction chart: the region of an (acceleration, N) pair, its FL, and the boundary
 * values stored in the record. The parameter table covers the plain chart and the one for
 * re-corrected points, and the later tests cover the joints of the boundary line and the choice of
 * the stored pair.
 */
#include "main/liquefaction/chart.h"

#include <gtest/gtest.h>

namespace liquefaction {
namespace {

struct RatioCase {
    double acc, n;
    int chartFlag;
    int region;
    double fl;
    double boundN, boundAcc;  // pair before the correction
};

class Ratio : public testing::TestWithParam<RatioCase> {};

TEST_P(Ratio, RegionFlAndBoundaries) {
    const RatioCase c = GetParam();
    project::SptRecord r;
    r.chartFlag = static_cast<std::int16_t>(c.chartFlag);
    EXPECT_EQ(liquefactionRegion(c.acc, c.n), c.region);
    EXPECT_NEAR(liquefactionRatio(r, kBoundsBeforeCorrection, c.acc, c.n), c.fl, 5e-5);
    EXPECT_NEAR(r.chartBounds[0], c.boundN, 1e-3);
    EXPECT_NEAR(r.chartBounds[1], c.boundAcc, 1e-3);
    EXPECT_EQ(r.chartBounds[2], 0.0);  // the other pair is untouched
}

// At (200, 10) the boundary is 100 + 3 * 200 / 9 = 166.667 gal, so FL = 166.667 / 200 = 0.8333. At
// (400, 20) it is N 16, so FL = 20 / 16 = 1.25. At (50, 20) the quotient 20 / 3.5 is cut to 2.
INSTANTIATE_TEST_SUITE_P(
    Chart, Ratio,
    testing::Values(
        RatioCase{200, 10, 0, 2, 0.8333, -1.0, 166.667}, RatioCase{400, 20, 0, 3, 1.25, 16.0, -1.0},
        RatioCase{50, 20, 0, 4, 2.0, 3.5, -1.0}, RatioCase{700, 10, 0, 0, 0.2381, -1.0, 166.667},
        RatioCase{300, 31, 0, 0, 1.9375, 16.0, -1.0}, RatioCase{200, 10, 1, 2, 1.3118, -1.0, -1.0},
        RatioCase{400, 20, 1, 3, 1.4, -1.0, -1.0}, RatioCase{50, 20, 1, 4, 2.0, 3.5, -1.0},
        // The vertical through a vertex of the outline: the crossing counts once.
        RatioCase{66, 3, 1, 1, 1.0 + 0.5 * 3.0 / 7.0, -1.0, -1.0},
        RatioCase{333, 20, 1, 3, 1.4, -1.0, -1.0}));

TEST(Chart, BoundaryLinesAreContinuous) {
    EXPECT_DOUBLE_EQ(boundaryAcc(7), 100.0);
    EXPECT_DOUBLE_EQ(boundaryAcc(16), 300.0);
    EXPECT_DOUBLE_EQ(boundaryN(100), 7.0);
    EXPECT_DOUBLE_EQ(boundaryN(300), 16.0);
    EXPECT_NEAR(boundaryAcc(15.999), 299.978, 1e-3);
}

// The old 7 and 8 must be replaced, by the empty marker and 166.667, while 5 and 6 survive.
TEST(Chart, SelectorPairAfterCorrection) {
    project::SptRecord r;
    r.chartBounds = {5, 6, 7, 8};
    liquefactionRatio(r, kBoundsAfterCorrection, 200, 10);
    EXPECT_EQ(r.chartBounds[0], 5);
    EXPECT_EQ(r.chartBounds[1], 6);
    EXPECT_EQ(r.chartBounds[2], -1.0);
    EXPECT_NEAR(r.chartBounds[3], 166.667, 1e-3);
}

}  // namespace
}  // namespace liquefaction
