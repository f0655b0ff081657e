/*
 * Checks the mapping from structure type to filter code, the fishing switch in both directions,
 * and the count of points above the base. The point count reads only the layer and point tables of
 * a data set, so each case builds a fresh one.
 */
#include "main/project/model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace project {
namespace {

TEST(StructureTypes, EachTypeHasTheCalculatorsFilterCode) {
    struct Case {
        StructureType type;
        bool retaining;
        std::optional<int> code;
    };
    // The retaining flag matters for the gravity quay wall, which moves from 1 to 7, but deep
    // mixing stays 4 with it set. An empty result means no code at all, which is different from
    // the spectrum-only code.
    const Case cases[] = {
        {kGravityBreakwater, false, 0},
        {kGravityQuayWall, false, 1},
        {kGravityQuayWall, true, 7},
        {kSheetPileVerticalAnchor, false, 2},
        {kSheetPileCoupledAnchor, false, 3},
        {kDeepMixing, true, 4},
        {kArbitraryQuay, false, std::nullopt},
        {kOpenTypePier, false, kSpectrumOnlyFilterCode},
        {kCantileverSheetPileC, false, 6},
        {kCantileverSheetPileS, false, 6},
        {kDoubleSheetPile, false, 9},
        {kFishingGravityQuayWall, false, 11},
        {kFishingGeneralStructure, false, kSpectrumOnlyFilterCode},
        {kStructureNone, false, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(calculatorFilterCode(c.type, c.retaining), c.code) << c.type;
    }
}

TEST(StructureTypes, TheFishingSwitchNamesItsType) {
    EXPECT_EQ(fishingStructureType(0), kFishingGeneralStructure);
    EXPECT_EQ(fishingStructureType(1), kFishingGravityQuayWall);
    EXPECT_EQ(fishingStructureCode(kFishingGeneralStructure), 0);
    EXPECT_EQ(fishingStructureCode(kFishingGravityQuayWall), 1);
}

// Ground surface at 5.0 m, base top at -20.0 m: a point lies above the base when its depth is
// below 25.0 m by at least 0.0001 m. A blank row reads as depth 0, at the ground surface.
TEST(PointsAboveBase, AreTheLeadingRowsAboveTheBase) {
    struct Case {
        const char* what;
        std::vector<double> depths;
        int layers;
        int points;
    };
    // Counting stops at the first row that is not above the base: in {2, 30, 10} the 30 ends it at
    // 1, though 10 is above. At 24.99995 the gap is 0.00005 m, under the 0.0001 m needed.
    const Case cases[] = {
        {"sorted", {2, 10, 30}, 3, 2},
        {"sorted, all above", {2, 10, 24}, 3, 3},
        {"exactly on the base top", {2, 25}, 3, 1},
        {"within 0.0001 m above it", {2, 24.99995}, 3, 1},
        {"unsorted: a higher point after one below ends nothing", {2, 30, 10}, 3, 1},
        {"unsorted above the base", {10, 2, 24}, 3, 3},
        {"blank rows between", {2, 0, 10, 0}, 3, 4},
        {"blank row after one below the base", {2, 40, 0}, 3, 1},
        {"first row below the base", {30, 2}, 3, 0},
        {"no points", {}, 3, 0},
        {"no layers: every point", {2, 30, 10}, 0, 3},
    };
    for (const Case& c : cases) {
        DataSet set;
        // All three elevations are filled in every case; the layer count alone decides whether a
        // base exists. With 0 layers nothing ends the count.
        set.counts.layerCount = static_cast<std::int16_t>(c.layers);
        set.layers[0].topElevation = 5.0;
        set.layers[1].topElevation = -3.0;
        set.layers[2].topElevation = -20.0;
        set.counts.sptCount = static_cast<std::int16_t>(c.depths.size());
        for (size_t i = 0; i < c.depths.size(); ++i) set.sptRecords[i].depth = c.depths[i];
        EXPECT_EQ(pointsAboveBase(set), c.points) << c.what;
        if (!c.depths.empty()) {
            // The second argument limits how many rows are looked at, so the result is at most 1,
            // and still 0 when the first row is below the base.
            EXPECT_EQ(pointsAboveBase(set, 1), std::min(c.points, 1)) << c.what;
        }
    }
}

}  // namespace
}  // namespace project
