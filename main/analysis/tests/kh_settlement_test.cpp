#include "main/analysis/kh_settlement.h"

#include <gtest/gtest.h>

#include <cmath>

#include "main/project/reset.h"

namespace analysis {
namespace {

project::ProjectData quay(int type) {
    project::ProjectData data;
    project::resetConditionValues(data, {});
    auto& c = data.working.conditions;
    c.structureType = static_cast<std::int16_t>(type);
    c.reducedPeakAcc = 200;
    c.correctedPeakAcc = 250;
    c.designKh = 0.5;  // as read from sek_kh.dat
    return data;
}

TEST(KhSettlement, FormulaOfEachStructure) {
    struct Case {
        int type;
        double a, e, c, da;
    };
    const Case cases[] = {{1, 1.78, 0.55, 0.04, 10}, {2, 1.91, 0.69, 0.03, 15},
                          {9, 1.91, 0.69, 0.03, 15}, {3, 1.32, 0.74, 0.05, 15},
                          {7, 1.4, 0.86, 0.06, 20},  {8, 1.4, 0.86, 0.06, 20}};
    for (const Case& k : cases) {
        auto data = quay(k.type);
        ASSERT_TRUE(settleKh(data, ""));
        EXPECT_DOUBLE_EQ(data.working.conditions.designKh,
                         k.a * std::pow(k.da / 10, -k.e) * 200 / 980 + k.c)
            << k.type;
    }
    auto cdm = quay(project::kDeepMixing);
    ASSERT_TRUE(settleKh(cdm, ""));
    const auto& c = cdm.working.conditions;
    EXPECT_DOUBLE_EQ(c.designKh, 1.78 * 250 / 980 + 0.04);
    EXPECT_DOUBLE_EQ(c.bodyKh, 1.78 * 200 / 980 + 0.04);
    EXPECT_DOUBLE_EQ(c.improvedBodyKh, 0.65 * c.bodyKh);
}

TEST(KhSettlement, BreakwaterPierArbitraryAndFishingPort) {
    auto bw = quay(project::kGravityBreakwater);
    bw.working.conditions.designKh = 0.3;
    ASSERT_TRUE(settleKh(bw, ""));
    EXPECT_EQ(bw.working.conditions.designKh, 0.3);
    ASSERT_TRUE(settleKh(bw, " /ULNO "));
    EXPECT_EQ(bw.working.conditions.designKh, 0.25);
    bw.working.conditions.designKh = 0.01;
    ASSERT_TRUE(settleKh(bw, "/ulno file.zqt"));
    EXPECT_EQ(bw.working.conditions.designKh, 0.01);

    auto pier = quay(project::kOpenTypePier);
    pier.working.conditions.pierSa = 490;
    pier.working.conditions.bodyKh = 3;
    ASSERT_TRUE(settleKh(pier, ""));
    EXPECT_EQ(pier.working.conditions.designKh, 0.5);
    EXPECT_EQ(pier.working.conditions.bodyKh, 0);

    auto arbitrary = quay(project::kArbitraryQuay);
    ASSERT_TRUE(settleKh(arbitrary, ""));
    EXPECT_EQ(arbitrary.working.conditions.designKh, 0.5);

    auto fishing = quay(project::kGravityBreakwater);
    fishing.options.designStandard = 1;
    fishing.working.conditions.fishingStructure = 1;
    ASSERT_TRUE(settleKh(fishing, ""));
    EXPECT_DOUBLE_EQ(fishing.working.conditions.designKh, 1.78 * 200 / 980 + 0.04);

    auto noDa = quay(1);
    noDa.working.conditions.structParams[project::kParamDa][1] = 0;
    EXPECT_FALSE(settleKh(noDa, ""));
    EXPECT_EQ(noDa.working.conditions.designKh, 0.5);
}

TEST(KhSettlement, GeneralStructureFromThePeak) {
    EXPECT_DOUBLE_EQ(generalStructureKh(200), 200.0 / 980);
    EXPECT_DOUBLE_EQ(generalStructureKh(-200.001), std::pow(200.001 / 980, 1.0 / 3) / 3);
    EXPECT_EQ(generalStructureKh(0), 0);
}

}  // namespace
}  // namespace analysis
