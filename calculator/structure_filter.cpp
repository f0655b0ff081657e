#include "calculator/structure_filter.h"

#include <limits>
#include <optional>

#include "calculator/exchange/rounding.h"

namespace merenix {
namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// One row of the filter table: b0 and its limits, the corner frequency below which the gain
// is the real b, and the complex roll-off above it. NaN marks a limit the code does not have.
struct FilterShape {
    double b0;
    double lower;
    double upper;
    double floor;
    std::optional<double> corner;
    double x;  // normalised frequency of the roll-off
    double s;  // damping factor of the roll-off
};

// The roll-off of the quay filters above 1 Hz; 2.941176470588235 is 1 / 0.34.
double quayX(double f) { return (f - 1.0) / 2.941176470588235; }

std::optional<FilterShape> shapeOf(double f, const CFilter& c) {
    const double h = c.wallHeight;
    // Each term as k H / Hr, evaluated left to right as the formulas are written.
    auto hr = [&](double k) { return k * h / c.refHeight; };
    auto tb = [&](double k) { return k * c.periodTb / c.refPeriodTb; };
    auto tu = [&](double k) { return k * c.periodTu / c.refPeriodTu; };
    switch (c.filterCode) {
        case code::kGravityQuay:
        case code::kDeepMixing:
        case code::kPierRetaining: {
            const double upper =
                c.filterCode == code::kPierRetaining ? 0.08 * h + 0.44 : 0.04 * h + 0.44;
            return FilterShape{hr(1.05) - tb(0.88) + tu(0.96) - 0.23,
                               0.04 * h + 0.08,
                               upper,
                               0.28,
                               1.0,
                               quayX(f),
                               6.8};
        }
        case code::kVerticalAnchor:
            return FilterShape{hr(2.25) - tb(0.88) + tu(0.96) - 0.96,
                               0.12 * h - 0.78,
                               0.12 * h - 0.24,
                               0.41,
                               1.0,
                               quayX(f),
                               11};
        case code::kCoupledAnchor:
            return FilterShape{hr(2.25) - tb(0.88) + tu(0.96) - 0.76,
                               0.12 * h - 0.78,
                               0.12 * h - 0.04,
                               0.41,
                               1.0,
                               quayX(f),
                               11};
        case code::kDoubleSheetPile:
            return FilterShape{hr(2.4) - tb(0.88) + tu(0.96) - 0.97,
                               0.12 * h - 0.66,
                               0.12 * h - 0.17,
                               0.41,
                               1.0,
                               quayX(f),
                               11};
        case code::kUserDefined: {
            const auto& u = c.userFilter;
            const auto& l = c.userLimits;
            return FilterShape{hr(u[0]) + tb(u[1]) + tu(u[2]) + u[3],
                               l[0] * h + l[1],
                               l[2] * h + l[3],
                               l[4],
                               1.0,
                               quayX(f),
                               u[5]};
        }
        case code::kCantilever:
            return FilterShape{
                hr(2.97) - tb(0.88) + tu(0.96) + 0.32 * c.subgradeK / c.refSubgradeK - 1.18,
                0.35 * h - 0.47,
                0.35 * h + 0.59,
                kNone,
                1.5,
                0.34 * (f - 1.5),
                4.5};
        case code::kFishingQuay:
            return FilterShape{hr(0.43) + tb(1.33) - tu(0.66) + 0.32,
                               kNone,
                               kNone,
                               0.28,
                               1.2,
                               0.099 * (f - 1.2),
                               18.5};
        case code::kSmacB2:
            return FilterShape{1, kNone, kNone, kNone, std::nullopt, f / 7.14, 2};
        default:
            return std::nullopt;
    }
}

}  // namespace

void applyStructureFilter(double f, CFilter& filter, double& re, double& im) {
    // The cantilever formula divides its height by 8, and the record says so.
    if (filter.filterCode == code::kCantilever) filter.refHeight = 8;
    const auto shape = shapeOf(f, filter);
    if (!shape) return;

    // NaN limits compare false, so a code without a limit skips it. The floor comes last and
    // wins over the upper limit.
    double b = shape->b0;
    if (b < shape->lower) b = shape->lower;
    if (b > shape->upper) b = shape->upper;
    if (b < shape->floor) b = shape->floor;
    filter.coefB = b;

    if (shape->corner && f <= *shape->corner) {
        re *= b;
        im *= b;
        return;
    }
    const double v = 1 - shape->x * shape->x;
    const double j = shape->s * shape->x;
    const double q = v * v + j * j;
    const double r = b * (v * re + j * im) / q;
    const double i = b * (v * im - j * re) / q;
    re = r;
    im = i;
}

void applyDeformationFilter(double f, CFilter& filter, double& re, double& im) {
    const double r = 0.87 * filter.waveAsymmetry;
    double d, a, b;
    if (filter.matUsed == 0) {
        d = roundDecimals(filter.targetDeformation / (r + 0.44), 5);
        a = 0.0178 * d - 0.0035;
        b = 0.0095 * d + 0.8174;
    } else {
        d = roundDecimals(filter.targetDeformation / (r + 0.52), 5);
        a = 0.0145 * d - 0.022;
        b = 0.0074 * d + 0.8542;
    }
    filter.deformation = d;
    filter.coefA0 = roundDecimals(a, 5);
    filter.coefB0 = roundDecimals(b, 5);
    // The gain takes the unrounded coefficients; only the reported ones are rounded.
    const double gain = 1 / (a * f * f + b * f + 1);
    re *= gain;
    im *= gain;
}

void filterSpectrum(CCalculate& calc) {
    CFilter& filter = calc.filter;
    const size_t n = calc.re.size();
    const size_t half = n / 2;
    if (filter.filterCode == code::kBreakwater) {
        filter.waveAsymmetry = calc.asymmetryRatio;
        for (size_t l = 0; l <= half && l < n; ++l)
            applyDeformationFilter(calc.freqAxis[l], filter, calc.re[l], calc.im[l]);
        for (size_t l = half + 1; l < n; ++l)
            applyDeformationFilter(1 / calc.timeStep - calc.freqAxis[l], filter, calc.re[l],
                                   calc.im[l]);
        return;
    }
    for (size_t l = 0; l <= half && l < n; ++l)
        applyStructureFilter(calc.freqAxis[l], filter, calc.re[l], calc.im[l]);
    for (size_t m = half + 1; m < n; ++m) {
        calc.re[m] = calc.re[n - m];
        calc.im[m] = -calc.im[n - m];
    }
}

}  // namespace merenix
