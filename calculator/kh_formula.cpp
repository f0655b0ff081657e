/*
 * Reduces the filtered record to its peaks and root of squares, then turns those into the seismic
 * coefficient. The filter code selects a row of constants, and that choice also decides whether a
 * code counts as having a formula. khFormula keeps its intermediate values in the filter, so a
 * second call with the other mode starts from the ratio the first one left.
 */
#include "calculator/kh_formula.h"

#include <cmath>
#include <optional>

#include "calculator/exchange/rounding.h"

namespace merenix {
namespace {

constexpr double kGravity = 980;

// p = alpha ln(s / amax) - beta; kh = gamma D^(-delta) reducedAcc / 980 + epsilon.
struct KhConstants {
    double alpha, beta, gamma, delta, epsilon;
};

std::optional<KhConstants> constantsOf(const CFilter& f) {
    switch (f.filterCode) {
        case code::kGravityQuay:
        case code::kPierRetaining:
        case code::kFishingQuay:
        case code::kDeepMixing:
            return KhConstants{0.36, 0.29, 1.78, 0.55, 0.04};
        case code::kVerticalAnchor:
        case code::kDoubleSheetPile:
            return KhConstants{0.35, 0.2, 1.91, 0.69, 0.03};
        case code::kCoupledAnchor:
            return KhConstants{0.31, 0.1, 1.32, 0.74, 0.05};
        case code::kCantilever:
            return KhConstants{0.39, 0.42, 1.4, 0.86, 0.06};
        case code::kUserDefined:
            // The user's second and fourth values carry their own sign: -0.29 entered becomes beta
            // 0.29, which is then subtracted.
            return KhConstants{f.userKh[0], -f.userKh[1], f.userKh[2], -f.userKh[3], f.userKh[4]};
        default:
            return std::nullopt;
    }
}

}  // namespace

void filteredStats(CCalculate& calc) {
    // Starting from 0 means a record with no positive sample keeps a maximum of 0.
    calc.afterMax = 0;
    calc.afterMin = 0;
    calc.afterAbsMax = 0;
    double sum = 0;
    for (size_t i = 0; static_cast<double>(i) < calc.sampleCount && i < calc.re.size(); ++i) {
        const double v = calc.re[i];
        sum += v * v;
        if (v > calc.afterMax) calc.afterMax = v;
        if (v < calc.afterMin) calc.afterMin = v;
        if (std::fabs(v) > calc.afterAbsMax) calc.afterAbsMax = std::fabs(v);
    }
    calc.afterRss = std::sqrt(sum);
}

bool hasReductionFormula(int filterCode) {
    CFilter probe;
    probe.filterCode = filterCode;
    return constantsOf(probe).has_value();
}

double khFormula(int mode, double amax, double s, CFilter& filter) {
    const double c = filter.reductionCoef;
    if (filter.filterCode == code::kBreakwater) return roundDecimals(c * amax / kGravity, 3);

    const auto k = constantsOf(filter);
    // A code without a formula carries the ratio of an earlier call (0 at first).
    double p = k ? k->alpha * std::log(s / amax) - k->beta : filter.reductionP;
    // With alpha 0.36 and beta 0.29, s / amax = 10 gives p = 0.539, while 40 gives 1.038 and is
    // cut to 1.
    if (p > 1) p = 1;
    filter.reductionP = p;
    filter.correctedAcc = p * amax;
    filter.reducedAcc = filter.correctedAcc * c;

    double kh = filter.reducedAcc;
    if (k) {
        // A deformation of 10 makes d = 1, leaving gamma unscaled.
        const double d = filter.deformation / 10;
        kh = k->gamma * std::pow(d, -k->delta) * filter.reducedAcc / kGravity + k->epsilon;
        // Scales the whole sum, epsilon included.
        if (filter.filterCode == code::kDeepMixing) kh *= mode == 0 ? 0.64 : 0.42;
    }
    return roundDecimals(kh, 3);
}

}  // namespace merenix
