/*
 * Scales a wave by a peak and a target that the caller supplies, or copies it unchanged when no
 * scaling is asked for.
 */
#include "main/waves/wave_scaling.h"

#include <cmath>

namespace waves {

std::optional<std::vector<double>> scaleToTarget(std::span<const double> samples, double peak,
                                                 double target) {
    // The peak is not checked against the samples. With peak -200 and target 100, a sample of -200
    // becomes -100.
    if (peak == 0) return std::nullopt;
    std::vector<double> out;
    out.reserve(samples.size());
    // Divide first, then multiply: the order the values have always been computed in.
    for (double a : samples) out.push_back(a / std::fabs(peak) * target);
    return out;
}

std::optional<std::vector<double>> samplesForFilter(std::span<const double> samples,
                                                    bool scaleToMax, double peak, double target) {
    if (scaleToMax) return scaleToTarget(samples, peak, target);
    // The peak is not looked at here, so an unscaled wave of zeros still comes back as a copy.
    return std::vector<double>(samples.begin(), samples.end());
}

}  // namespace waves
