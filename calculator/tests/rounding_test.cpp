/*
 * Checks that roundDecimals goes away from zero once the scaled fraction reaches about 0.499, not
 * 0.5, with negative n rounding left of the point.
 */
#include "calculator/exchange/rounding.h"

#include <gtest/gtest.h>

namespace merenix {
namespace {

struct RoundCase {
    double x;
    int n;
    double expected;
};

void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.x << " to " << c.n; }

class RoundDecimalsTest : public testing::TestWithParam<RoundCase> {};

TEST_P(RoundDecimalsTest, RoundsFromPointFourNineNineAwayFromZero) {
    const auto& c = GetParam();
    EXPECT_DOUBLE_EQ(roundDecimals(c.x, c.n), c.expected) << c.x << " to " << c.n;
}

// 0.0014995 scales to 1.4995 and goes up to 0.002; 0.0014985 scales to 1.4985 and goes down. With
// n = -2, 1249 becomes 12.49 and gives 1200.
INSTANTIATE_TEST_SUITE_P(
    MerenixRounding, RoundDecimalsTest,
    testing::Values(RoundCase{0.0014995, 3, 0.002}, RoundCase{0.0014985, 3, 0.001},
                    RoundCase{-2.4985, 3, -2.499}, RoundCase{-1.2345, 3, -1.235},
                    RoundCase{0.1234549, 5, 0.12345}, RoundCase{0.0, 3, 0.0},
                    RoundCase{0.0, 5, 0.0}, RoundCase{0.0004, 3, 0.0},
                    RoundCase{1249.0, -2, 1200.0}, RoundCase{1251.0, -2, 1300.0}));

}  // namespace
}  // namespace merenix
