#include "main/analysis/rounding.h"

#include <gtest/gtest.h>

#include <cmath>

namespace analysis {
namespace {

struct RoundCase {
    double value;
    double decimals;
    int rule;
    double expected;
};

class RoundByRuleTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundByRuleTest, GivesTheRoundedValue) {
    const RoundCase& c = GetParam();
    EXPECT_DOUBLE_EQ(roundByRule(c.value, c.decimals, c.rule), c.expected)
        << c.value << " with " << c.decimals << " decimals by rule " << c.rule;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, RoundByRuleTest,
    ::testing::Values(
        // The four rules on one value, and the odd neighbour of the half-even rule.
        RoundCase{0.1245, 3, 0, 0.125}, RoundCase{0.1245, 3, 1, 0.124},
        RoundCase{0.1245, 3, 2, 0.125}, RoundCase{0.1245, 3, 3, 0.124},
        RoundCase{0.1235, 3, 1, 0.124},
        // The sign is put back after rounding the magnitude.
        RoundCase{-0.1245, 3, 0, -0.125}, RoundCase{-0.1241, 3, 2, -0.125},
        RoundCase{-0.1249, 3, 3, -0.124},
        // Tolerances of 0.001 of the unit.
        RoundCase{0.124499, 3, 0, 0.125}, RoundCase{0.12449, 3, 0, 0.124},
        RoundCase{0.1240005, 3, 2, 0.124}, RoundCase{0.1239995, 3, 3, 0.124},
        // Half-even outside its window is plain nearest.
        RoundCase{0.12451, 3, 1, 0.125}, RoundCase{0.12449, 3, 1, 0.124},
        // 0.285 scales to 28.499999999999996.
        RoundCase{0.285, 2, 0, 0.29}, RoundCase{0.285, 2, 1, 0.28}, RoundCase{0.15, 1, 1, 0.2},
        RoundCase{0.25, 1, 1, 0.2},
        // Zero under every rule.
        RoundCase{0.0, 2, 0, 0.0}, RoundCase{0.0, 2, 1, 0.0}, RoundCase{0.0, 2, 2, 0.0},
        RoundCase{0.0, 2, 3, 0.0},
        // A rule outside 0..3 rounds as rule 0.
        RoundCase{0.1245, 3, 7, 0.125}));

TEST(RoundByRule, MultipliesByTheUnitRatherThanDividing) {
    // The result is n x unit, so 0.21 rounded up to one decimal is exactly 3 x 0.1.
    EXPECT_EQ(roundByRule(0.21, 1, 2), 3 * 0.1);
    EXPECT_EQ(roundByRule(0.21, 1, 2), 0.30000000000000004);
}

TEST(RoundByRule, HalfEvenDoesNotOverflowOnHugeMagnitudes) {
    EXPECT_DOUBLE_EQ(roundByRule(5e9 + 0.5, 0, 1), 5e9);
}

TEST(Log10, IsTheQuotientOfNaturalLogarithms) {
    EXPECT_EQ(log10(0.0), 0.0);
    EXPECT_EQ(log10(100.0), 2.0);
    EXPECT_EQ(log10(1000.0), 2.9999999999999996);
    EXPECT_EQ(std::floor(log10(1000.0)), 2.0);
    EXPECT_EQ(log10(1000000.0), 5.999999999999999);
    EXPECT_EQ(std::floor(log10(1000000.0)), 5.0);
}

}  // namespace
}  // namespace analysis
