#pragma once
#include <optional>
// Rounding of the seismic coefficient and the logarithm the rounding and the log axes share.
// Both reproduce the original arithmetic step by step (division by the unit, tolerances of
// 0.001), because designs were signed with numbers rounded exactly this way.

namespace analysis {

// Rounding rules of the seismic coefficient, as offered in the rounding settings dialog.
enum RoundingRuleCode : int {
    kRoundHalfUp = 0,    // 四捨五入 (halves reached 0.001 early)
    kRoundHalfEven = 1,  // 五捨五入
    kRoundUp = 2,        // 切り上げ
    kRoundDown = 3,      // 切り捨て
};

// ln x / ln 10, and 0 for x = 0. This quotient falls just short of the whole number at some
// powers of ten (1000 gives 2.9999999999999996); callers that take its integer part rely on it.
// A negative x gives NaN.
double log10(double x);

// Rounds `value` to `decimals` places by `rule` acting on the magnitude, the sign put back.
// A rule outside 0..3 rounds as rule 0.
double roundByRule(double value, double decimals, int rule);

// A seismic coefficient as it is shown and reported: rounded by the project's rule to its number
// of decimals. Only 1 to 3 decimals are offered; with any other number there is no rounded
// value, and the report prints no rounded line.
std::optional<double> roundedKh(double value, int decimals, int rule);

}  // namespace analysis
