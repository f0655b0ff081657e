#include "main/project/model.h"

#include <gtest/gtest.h>

namespace project {
namespace {

TEST(StructureTypes, EachTypeHasTheCalculatorsFilterCode) {
    struct Case {
        StructureType type;
        bool retaining;
        std::optional<int> code;
    };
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

}  // namespace
}  // namespace project
