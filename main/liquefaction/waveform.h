#pragma once
// Wave-form correction of the equivalent acceleration: the effective wave number Nef of a
// point's shear-stress history, its wave type, and the corrected acceleration, region and FL.
#include <span>

#include "main/project/model.h"

namespace liquefaction {

enum WaveShape : std::int16_t { kShockType = 1, kVibrationType = 2 };

// Half-waves (runs between sign changes, 0 counting as not negative) that reach 0.6 of the
// peak magnitude, halved and rounded to three decimals. At least 0.5 for a non-empty history.
double effectiveWaveNumber(std::span<const double> history);
// Shock type when at most two half-waves on the peak's side reach 0.6 of the peak up to it.
int classifyWaveShape(std::span<const double> history);
// The same rule with a peak found elsewhere: its signed value and sample index (-1 for none).
int classifyWaveShape(std::span<const double> history, double peakValue, long peakIndex);

// Text of a wave type: "衝撃型" or "振動型".
const char* waveShapeText(int shape);

// Which class survives the correction when the point had none before.
enum class CarryOver {
    Negative,       // one-dimensional set: classes below 0 are kept
    ZeroOrNegative  // FLIP set: classes 0 and below are kept
};

// Whether Dr of the point can be computed: not for a negative N or an OverburdenForN of -70 or
// less. Without it the point has no values of the correction (the grid and the report leave
// them blank).
bool relativeDensityComputable(const project::SptRecord& point);

// Corrects one judged point from its history: Dr, d1, Nef, Cα, the corrected acceleration,
// wave type, class and FL after the correction (boundary pair after the correction). Returns
// false, leaving the corrected values untouched, when Dr cannot be computed (a negative N or
// an OverburdenForN of -70 or less); the point then has no class or FL after the correction.
bool correctPoint(project::SptRecord& point, std::span<const double> history,
                  CarryOver carry = CarryOver::Negative);

}  // namespace liquefaction
