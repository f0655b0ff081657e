#pragma once
// Scaling an input wave to a target maximum: every sample times target / |peak|, so the
// sample of largest magnitude becomes ±target with the wave's own sign.
#include <optional>
#include <span>
#include <vector>

namespace waves {

// Samples scaled so that the largest magnitude equals `target`; nullopt when `peak` is 0
// (a wave of zeros has no scale).
std::optional<std::vector<double>> scaleToTarget(std::span<const double> samples, double peak,
                                                 double target);

// The samples the filter step hands on: scaled when `scaleToMax` is set, as held otherwise.
std::optional<std::vector<double>> samplesForFilter(std::span<const double> samples,
                                                    bool scaleToMax, double peak, double target);

}  // namespace waves
