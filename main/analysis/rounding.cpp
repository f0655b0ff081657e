#include "main/analysis/rounding.h"

#include <cmath>
#include <cstdint>

namespace analysis {

double log10(double x) {
    if (x == 0.0) return 0.0;
    return std::log(x) / std::log(10.0);
}

namespace {

// Rule 1: ties (within 0.0001 of a half) go to the even neighbour; elsewhere the nearest,
// nudged by a term at the 15th significant digit so that representation error does not
// pull a value just under a half the wrong way.
double roundMagnitudeHalfEven(double m) {
    const double whole = std::trunc(m);
    const double fraction = m - whole;
    if (fraction > 0.4999 && fraction < 0.5001) {
        // The even test is made on a 64-bit integer, so large magnitudes cannot overflow it.
        const auto k = static_cast<std::int64_t>(whole);
        return (k % 2 == 0) ? whole : whole + 1.0;
    }
    const double magnitudeLog = log10(m);
    const double nudge = 1.0 / std::pow(10.0, 15.0 - std::floor(magnitudeLog));
    const double halfUp = m + 0.5;
    return std::trunc(halfUp + nudge);
}

}  // namespace

double roundByRule(double value, double decimals, int rule) {
    const double sign = value < 0.0 ? -1.0 : 1.0;
    const double magnitude = std::fabs(value);
    const double unit = 1.0 / std::pow(10.0, decimals);
    const double m = magnitude / unit;
    double n = 0.0;
    switch (rule) {
        case kRoundHalfEven:
            n = roundMagnitudeHalfEven(m);
            break;
        case kRoundUp:
            n = std::floor(m - 0.001) + 1.0;
            break;
        case kRoundDown:
            n = std::floor(m + 0.001);
            break;
        case kRoundHalfUp:
        default:
            n = std::floor(m + 0.501);
            break;
    }
    return (n * sign) * unit;
}

std::optional<double> roundedKh(double value, int decimals, int rule) {
    if (decimals < 1 || decimals > 3) return std::nullopt;
    return roundByRule(value, decimals, rule);
}

}  // namespace analysis
