#pragma once
// The oscillators of an acceleration response spectrum, many periods side by side.
#include <span>

#include "common/simd_level.h"

namespace analysis {

// For each circular frequency w[i], the largest |r + x| over the record x (at least one
// sample) of the damped oscillator with damping h, by the linear acceleration method at time
// step dt (r: the oscillator's acceleration relative to the ground). peaks.size() ==
// w.size().
//
// The oscillators run in vector lanes, each with the very operations, in the very order, of
// the one-at-a-time recurrence, and nothing is contracted or reassociated: the peaks are the
// same to the bit on every processor.
void peakResponses(std::span<const double> x, double dt, double h, std::span<const double> w,
                   std::span<double> peaks);
// The same with the kernel of the given instruction-set level (at most this processor's).
void peakResponses(std::span<const double> x, double dt, double h, std::span<const double> w,
                   std::span<double> peaks, common::SimdLevel level);

}  // namespace analysis
