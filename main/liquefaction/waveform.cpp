/*
 * Reduces a shear-stress history to a wave number and a wave type and carries them into the judged
 * point. In correctPoint the values form a chain: Dr sets d1, d1 and Nef set Cα, Cα scales the
 * acceleration, and that acceleration picks region and FL. The stored steps are rounded before the
 * next one reads them, so changing their order or rounding shifts the class.
 */
#include "main/liquefaction/waveform.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "main/analysis/rounding.h"
#include "main/liquefaction/chart.h"

namespace liquefaction {

namespace {

double rounded(double x) { return analysis::roundByRule(x, 3, analysis::kRoundHalfUp); }

bool signChanges(double a, double b) { return (a < 0) != (b < 0); }

struct Peak {
    double magnitude = 0;
    double value = 0;
    long index = -1;  // -1: every sample is 0
};

// The strict comparison keeps the first of equal magnitudes: {3, -8, 8} gives the value -8 at
// index 1.
Peak findPeak(std::span<const double> h) {
    Peak p;
    for (size_t k = 0; k < h.size(); ++k) {
        if (std::fabs(h[k]) > p.magnitude) {
            p.magnitude = std::fabs(h[k]);
            p.value = h[k];
            p.index = static_cast<long>(k);
        }
    }
    return p;
}

}  // namespace

double effectiveWaveNumber(std::span<const double> h) {
    // In a history of zeros the threshold is 0, which the first sample reaches, so the result is
    // 0.5.
    const double threshold = 0.6 * findPeak(h).magnitude;
    long count = 0;  // a history holds up to 32768 samples: no 16-bit counter here
    bool on = false;
    const size_t n = h.size();
    for (size_t k = 0; k < n; ++k) {
        if (!on && std::fabs(h[k]) >= threshold) {
            on = true;
            ++count;
        }
        // Only a sign change rearms the count, so a half-wave that dips and rises again counts
        // once: {7, 3, 8, -9} has threshold 5.4 and count 2, giving 1.
        if (k + 1 < n && signChanges(h[k], h[k + 1])) on = false;
    }
    return rounded(static_cast<double>(count) / 2.0);
}

int classifyWaveShape(std::span<const double> h) {
    const Peak peak = findPeak(h);
    return classifyWaveShape(h, peak.value, peak.index);
}

int classifyWaveShape(std::span<const double> h, double peakValue, long peakIndex) {
    const double band = 0.6 * peakValue;
    // The band carries the peak's sign: for a peak of -10 it is -6, so -7 lies in it and 9 does
    // not.
    auto inBand = [&](double x) { return peakValue >= 0 ? x >= band : x <= band; };
    long count = 0;
    bool on = false;
    const long n = static_cast<long>(h.size());
    // A peak index of -1 skips the loop, leaving the count at 0 and the shock type.
    const long last = std::min(peakIndex, n - 1);
    for (long j = 0; j <= last; ++j) {
        if (!on && inBand(h[j])) {
            on = true;
            ++count;
        }
        if (j < n - 1 && signChanges(h[j], h[j + 1])) on = false;
    }
    // A half-wave still running after the peak sample is taken off; one that changes sign right
    // after it was closed in the loop and stays counted.
    if (on) --count;
    return count > 2 ? kVibrationType : kShockType;
}

const char* waveShapeText(int shape) { return shape == kVibrationType ? "振動型" : "衝撃型"; }

bool relativeDensityComputable(const project::SptRecord& p) {
    const double radicand = 170.0 * p.n / (p.overburdenForN + 70.0);
    return p.overburdenForN + 70.0 > 0.0 && radicand >= 0.0 && std::isfinite(radicand);
}

bool correctPoint(project::SptRecord& p, std::span<const double> history, CarryOver carry) {
    const double radicand = 170.0 * p.n / (p.overburdenForN + 70.0);
    if (!relativeDensityComputable(p)) {
        p.correctedClass = p.resultClass < 0 ? p.resultClass : 0;
        p.flCorrected = project::kEmptyFl;
        clearBounds(p, kBoundsAfterCorrection);
        return false;
    }
    double dr = 0.16 * std::sqrt(radicand);
    if (dr > 1.0) dr = 1.0;
    p.dr = rounded(dr);
    // Dr up to about 0.286 gives 0, and beyond that d1 falls: Dr 0.6 gives -0.22.
    double d1 = 0.2 / 0.7 > p.dr ? 0.0 : 0.2 - 0.7 * p.dr;
    if (p.correctionBranch == 3 && p.chartFlag == 0) d1 = -0.3;
    p.d1 = rounded(d1);
    p.nef = effectiveWaveNumber(history);
    // This is (Nef / 5) to the power d1: Nef 10 with d1 -0.22 gives 0.859, which raises the
    // acceleration.
    p.cAlpha = rounded(std::pow(p.nef, p.d1) * std::pow(5.0, -p.d1));
    p.correctedEquivAcc = rounded((1.0 / p.cAlpha) * p.equivAcc);
    p.waveShape = static_cast<std::int16_t>(classifyWaveShape(history));

    const double acc = p.correctedEquivAcc;
    const bool keep = carry == CarryOver::Negative ? p.resultClass < 0 : p.resultClass <= 0;
    // An acceleration of 0 or less has no place on the chart and no FL (no division by it).
    int c = keep ? p.resultClass : (acc > 0 ? liquefactionRegion(acc, p.equivN) : 0);
    p.flCorrected = project::kEmptyFl;
    if (c >= 0 && acc > 0) {
        p.flCorrected = liquefactionRatio(p, kBoundsAfterCorrection, acc, p.equivN);
        // Beyond the chart there is no FL, but the boundary values stay for the report.
        if (acc > 600) p.flCorrected = project::kEmptyFl;
    } else {
        clearBounds(p, kBoundsAfterCorrection);
    }
    p.correctedClass = static_cast<std::int16_t>(c);
    return true;
}

}  // namespace liquefaction
