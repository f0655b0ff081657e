/*
 * Checks how settleKh turns the peak accelerations and the allowable deformation into the seismic
 * coefficient for each kind of structure, and when it leaves a value that was read alone. Each
 * case starts from quay(), changes the few condition fields it is about, calls the function and
 * looks at the same ProjectData again, because results are written back into working.conditions.
 * Refusals are checked from two sides: the returned status is false and the stored coefficient is
 * still the old one. The general structure formula and the separate check of the allowable
 * deformation are tested at the end.
 */
#include "main/analysis/kh_settlement.h"

#include <gtest/gtest.h>

#include <cmath>

#include "main/project/reset.h"

namespace analysis {
namespace {

// The two peaks differ on purpose, 200 against 250, so an expected value shows which of them a
// formula used. The coefficient of 0.5 is there beforehand so that a kept value can be recognised.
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
    // quay() sets no allowable deformation, so the last column has to agree with what
    // resetConditionValues leaves for the type. Type 1: 10 / 10 makes the power 1, giving 1.78 *
    // 200 / 980 + 0.04 = 0.4033. Type 2: 1.5 to the power -0.69 is 0.756, giving 1.91 * 0.756 *
    // 200 / 980 + 0.03 = 0.3247.
    const Case cases[] = {{1, 1.78, 0.55, 0.04, 10}, {2, 1.91, 0.69, 0.03, 15},
                          {9, 1.91, 0.69, 0.03, 15}, {3, 1.32, 0.74, 0.05, 15},
                          {7, 1.4, 0.86, 0.06, 20},  {8, 1.4, 0.86, 0.06, 20}};
    for (const Case& k : cases) {
        auto data = quay(k.type);
        ASSERT_TRUE(settleKh(data));
        EXPECT_DOUBLE_EQ(data.working.conditions.designKh,
                         k.a * std::pow(k.da / 10, -k.e) * 200 / 980 + k.c)
            << k.type;
    }
    // Deep mixing gets three coefficients from two peaks: the design value from the corrected 250
    // (0.4941), the body from the reduced 200 (0.4033), and the improved body as 0.65 of the body
    // value (0.2621).
    auto cdm = quay(project::kDeepMixing);
    ASSERT_TRUE(settleKh(cdm));
    const auto& c = cdm.working.conditions;
    EXPECT_DOUBLE_EQ(c.designKh, 1.78 * 250 / 980 + 0.04);
    EXPECT_DOUBLE_EQ(c.bodyKh, 1.78 * 200 / 980 + 0.04);
    EXPECT_DOUBLE_EQ(c.improvedBodyKh, 0.65 * c.bodyKh);
}

TEST(KhSettlement, BreakwaterPierArbitraryAndFishingPort) {
    auto bw = quay(project::kGravityBreakwater);
    // 0.3 lies above the upper limit of 0.25, so the same value shows both behaviours: kept
    // without the option, cut to 0.25 with it.
    bw.working.conditions.designKh = 0.3;
    ASSERT_TRUE(settleKh(bw));
    EXPECT_EQ(bw.working.conditions.designKh, 0.3);
    EXPECT_FALSE(khAtUlnoLimit(bw));
    bw.commandLineText = " /ULNO ";
    ASSERT_TRUE(settleKh(bw));
    EXPECT_EQ(bw.working.conditions.designKh, 0.25);
    EXPECT_TRUE(khAtUlnoLimit(bw));
    // The flag tells whether the last settleKh changed the value, not whether the value equals a
    // limit. It is true from the cut above, so each pass also shows that it is cleared again.
    for (double read : {0.2, 0.05, 0.25}) {  // a value read at a limit is not limited
        bw.working.conditions.designKh = read;
        ASSERT_TRUE(settleKh(bw));
        EXPECT_EQ(bw.working.conditions.designKh, read);
        EXPECT_FALSE(khAtUlnoLimit(bw)) << read;
    }
    bw.working.conditions.designKh = 0.049;
    ASSERT_TRUE(settleKh(bw));
    EXPECT_EQ(bw.working.conditions.designKh, 0.05);
    EXPECT_TRUE(khAtUlnoLimit(bw));
    // This command line does not switch the limits on: 0.01 stays although it is below 0.05.
    bw.working.conditions.designKh = 0.01;
    bw.commandLineText = "/ulno file.zqt";
    ASSERT_TRUE(settleKh(bw));
    EXPECT_EQ(bw.working.conditions.designKh, 0.01);

    auto pier = quay(project::kOpenTypePier);
    pier.working.conditions.pierSa = 490;
    // A leftover body coefficient, which a pier does not have; settling must clear it to 0.
    pier.working.conditions.bodyKh = 3;
    ASSERT_TRUE(settleKh(pier));
    EXPECT_EQ(pier.working.conditions.designKh, 0.5);
    EXPECT_EQ(pier.working.conditions.bodyKh, 0);

    auto arbitrary = quay(project::kArbitraryQuay);
    ASSERT_TRUE(settleKh(arbitrary));
    EXPECT_EQ(arbitrary.working.conditions.designKh, 0.5);

    // With design standard 1 the fishing structure decides, not the structure type: the
    // breakwater's read value of 0.5 is replaced by the formula with the factors of type 1.
    auto fishing = quay(project::kGravityBreakwater);
    fishing.options.designStandard = 1;
    fishing.working.conditions.fishingStructure = 1;
    ASSERT_TRUE(settleKh(fishing));
    EXPECT_DOUBLE_EQ(fishing.working.conditions.designKh, 1.78 * 200 / 980 + 0.04);

    auto noDa = quay(1);
    // The deformation is divided by 10 and raised to a negative power, so 0 would give infinity;
    // it is refused before anything is stored.
    noDa.working.conditions.structParams[project::kParamDa][1] = 0;
    EXPECT_FALSE(settleKh(noDa));
    EXPECT_EQ(noDa.working.conditions.designKh, 0.5);
}

// A value that is not a number never becomes the coefficient, on any path.
TEST(KhSettlement, ANonFiniteValueIsRefusedAndNothingStored) {
    auto pier = quay(project::kOpenTypePier);
    pier.working.conditions.pierSa = std::nan("");
    const auto status = settleKh(pier);
    ASSERT_FALSE(status);
    EXPECT_NE(status.error().message.find("数値になりません"), std::string::npos);
    EXPECT_EQ(pier.working.conditions.designKh, 0.5);

    auto wall = quay(project::kGravityQuayWall);
    // An infinite peak passes through the formula as infinity, which has to be refused just as NaN
    // is.
    wall.working.conditions.reducedPeakAcc = HUGE_VAL;
    EXPECT_FALSE(settleKh(wall));
    EXPECT_EQ(wall.working.conditions.designKh, 0.5);

    auto general = quay(0);
    general.options.designStandard = 1;
    general.working.outputWave.peak = std::nan("");
    EXPECT_FALSE(settleGeneralKh(general));
    // Only the magnitude of the peak counts, so -300 gives the coefficient of 300.
    general.working.outputWave.peak = -300;
    ASSERT_TRUE(settleGeneralKh(general));
    EXPECT_DOUBLE_EQ(general.working.conditions.designKh, generalStructureKh(300));
    EXPECT_EQ(general.working.conditions.bodyKh, 0);
}

// The refusal names the value and what to change; structures without Da are not asked.
TEST(KhSettlement, TheAllowableDeformationCheckNamesTheValue) {
    auto sheet = quay(project::kSheetPileVerticalAnchor);
    sheet.working.conditions.structParams[project::kParamDa][0] = -2.5;
    const auto status = checkAllowableDeformation(sheet);
    ASSERT_FALSE(status);
    EXPECT_NE(status.error().message.find("-2.500"), std::string::npos);
    EXPECT_NE(status.error().message.find("許容変形量"), std::string::npos);
    for (int type :
         {project::kGravityBreakwater, project::kOpenTypePier, project::kArbitraryQuay}) {
        auto other = quay(type);
        // Clearing each slot means the check cannot pass by happening to read one that still holds
        // a usable deformation.
        for (auto& slot : other.working.conditions.structParams[project::kParamDa]) slot = 0;
        EXPECT_TRUE(checkAllowableDeformation(other)) << type;
    }
    auto general = quay(0);
    general.options.designStandard = 1;
    for (auto& slot : general.working.conditions.structParams[project::kParamDa]) slot = 0;
    EXPECT_TRUE(checkAllowableDeformation(general));
    // The same zeros that were accepted a moment ago are refused now, because the fishing
    // structure uses the formula that needs the deformation.
    general.working.conditions.fishingStructure = 1;
    EXPECT_FALSE(checkAllowableDeformation(general));
}

// Two branches meet at a magnitude of 200, which still belongs to the linear one. 200 / 980 is
// 0.2041; just above, a third of the cube root gives 0.1962, so the coefficient steps down there.
// Moving the boundary or changing <= to < would be seen here.
TEST(KhSettlement, GeneralStructureFromThePeak) {
    EXPECT_DOUBLE_EQ(generalStructureKh(200), 200.0 / 980);
    EXPECT_DOUBLE_EQ(generalStructureKh(-200.001), std::pow(200.001 / 980, 1.0 / 3) / 3);
    EXPECT_EQ(generalStructureKh(0), 0);
}

}  // namespace
}  // namespace analysis
