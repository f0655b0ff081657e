/*
 * Checks the statistics of the filtered record and the kh formula against values worked by hand.
 * khFormula takes the mode, the peak amax and the root of the sum of squares s; it returns kh
 * rounded to three decimals for the codes with a formula. On the way it stores the ratio p, p x
 * amax and that times c in the filter, which the tests read back afterwards.
 */
#include "calculator/kh_formula.h"

#include <gtest/gtest.h>

#include <cmath>

namespace merenix {
namespace {

CFilter withCode(int code, double deformation, double c) {
    CFilter f;
    f.filterCode = code;
    f.deformation = deformation;
    f.reductionCoef = c;
    return f;
}

TEST(MerenixKh, StatisticsSkipThePaddedTail) {
    CCalculate c;
    c.re = {1, -3, 2, 50};
    // The 50 lies beyond the three samples, so it must enter neither the peak nor the sum 1 + 9 +
    // 4 = 14.
    c.sampleCount = 3;
    filteredStats(c);
    EXPECT_EQ(c.afterMax, 2);
    EXPECT_EQ(c.afterMin, -3);
    EXPECT_EQ(c.afterAbsMax, 3);
    EXPECT_DOUBLE_EQ(c.afterRss, std::sqrt(14.0));
}

struct KhCase {
    int code;
    double ratioAtLnOne;  // p when ln(s / amax) = 1
    double khMode0;       // kh for D = 10 cm, p cut to 1, amax 980 gal, c = 1: gamma + epsilon
    double khMode1;
};

void PrintTo(const KhCase& c, std::ostream* os) { *os << "code " << c.code; }

class KhTableTest : public testing::TestWithParam<KhCase> {};

TEST_P(KhTableTest, ConstantsOfTheCode) {
    const auto& k = GetParam();
    CFilter f = withCode(k.code, 10, 1);
    // ln e = 1 leaves slope plus constant, for code 1 0.36 - 0.29 = 0.07.
    khFormula(0, 100, 100 * std::exp(1.0), f);
    EXPECT_NEAR(f.reductionP, k.ratioAtLnOne, 1e-12);

    EXPECT_DOUBLE_EQ(khFormula(0, 980, 1e9, f), k.khMode0);
    EXPECT_EQ(f.reductionP, 1);
    EXPECT_EQ(f.correctedAcc, 980);
    EXPECT_DOUBLE_EQ(khFormula(1, 980, 1e9, f), k.khMode1);
}

INSTANTIATE_TEST_SUITE_P(MerenixKh, KhTableTest,
                         testing::Values(KhCase{1, 0.07, 1.82, 1.82}, KhCase{7, 0.07, 1.82, 1.82},
                                         KhCase{11, 0.07, 1.82, 1.82},
                                         KhCase{4, 0.07, 1.165, 0.764}, KhCase{2, 0.15, 1.94, 1.94},
                                         KhCase{9, 0.15, 1.94, 1.94}, KhCase{3, 0.21, 1.37, 1.37},
                                         KhCase{6, -0.03, 1.46, 1.46}));

TEST(MerenixKh, DeformationEntersAsItsTenthToTheMinusDelta) {
    // Code 1, D = 20 cm: 1.78 x 2^-0.55 x 490 / 980 + 0.04 = 0.6479
    CFilter f = withCode(1, 20, 0.5);
    EXPECT_DOUBLE_EQ(khFormula(0, 980, 1e9, f), 0.648);
    EXPECT_EQ(f.reducedAcc, 490);
}

TEST(MerenixKh, SmallRatioGivesNegativePAndKhBelowTheConstant) {
    CFilter f = withCode(1, 10, 1);
    const double kh = khFormula(0, 500, 500, f);
    EXPECT_DOUBLE_EQ(f.reductionP, -0.29);
    // With s equal to amax the logarithm is 0 and p is the constant -0.29. There is no lower
    // bound, so 500 x -0.29 = -145 goes on into kh.
    EXPECT_DOUBLE_EQ(f.correctedAcc, -145);
    EXPECT_LT(kh, 0.04);
    EXPECT_DOUBLE_EQ(kh, -0.223);  // 1.78 x -145 / 980 + 0.04
}

TEST(MerenixKh, DeepMixingModesStandAsPointSixFourToPointFourTwo) {
    // 0.93 is 1.78 x 0.5 + 0.04, so the factor of the mode scales the added constant too.
    CFilter f = withCode(4, 10, 0.5);
    EXPECT_DOUBLE_EQ(khFormula(0, 980, 1e9, f), 0.595);  // 0.93 x 0.64 = 0.5952
    EXPECT_DOUBLE_EQ(khFormula(1, 980, 1e9, f), 0.391);  // 0.93 x 0.42 = 0.3906
}

TEST(MerenixKh, UserCoefficientsKeepTheSignOfTheExponent) {
    CFilter f = withCode(5, 20, 1);
    f.userKh = {0.5, 0.2, 2, -0.7, 0.01};
    // p = 0.5 ln e + 0.2 = 0.7; kh = 2 x 2^-0.7 x 0.7 + 0.01 = 0.8718
    EXPECT_DOUBLE_EQ(khFormula(0, 980, 980 * std::exp(1.0), f), 0.872);
    EXPECT_NEAR(f.reductionP, 0.7, 1e-12);
}

TEST(MerenixKh, BreakwaterTakesThePeakAndLeavesTheRatioAlone) {
    CFilter f = withCode(0, 0, 1);
    f.reductionP = 7;
    f.correctedAcc = 8;
    f.reducedAcc = 9;
    // 490 / 980 = 0.5; the deformation of 0 does not enter. The 7, 8 and 9 are markers that must
    // survive the call.
    EXPECT_DOUBLE_EQ(khFormula(0, 490, 1000, f), 0.5);
    EXPECT_EQ(f.reductionP, 7);
    EXPECT_EQ(f.correctedAcc, 8);
    EXPECT_EQ(f.reducedAcc, 9);
}

TEST(MerenixKh, CodeWithoutFormulaCarriesTheStoredRatio) {
    CFilter f = withCode(8, 10, 1);
    EXPECT_EQ(khFormula(0, 500, 5000, f), 0);
    f.reductionP = 0.5;
    // Here kh is just 500 x 0.5, without the division by 980.
    EXPECT_EQ(khFormula(0, 500, 5000, f), 250);
}

}  // namespace
}  // namespace merenix
