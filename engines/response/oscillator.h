#pragma once
// Frequency-dependent effective strain and the damped single-degree-of-freedom response.
#include <span>

namespace dravolt {

// Effective strain at frequency f (Hz) for a layer of dominant frequency fc and maximum strain
// gammaMax, falling to zero at the corner frequency p.
float estran(float f, float p, float fc, float gammaMax);

struct OscillatorPeaks {
    float sa = 0.0f;  // peak absolute acceleration
    float sv = 0.0f;  // peak relative velocity
    float sd = 0.0f;  // peak relative displacement
};

// Linear acceleration method for x'' + 2 h w x' + w^2 x = -a.
OscillatorPeaks dresp(std::span<const float> a, float dt, float omega, float h);
// The peak absolute accelerations of several oscillators at once (sa.size() == omegas.size()):
// the independent recurrences run side by side, with the same arithmetic and the same values as
// dresp's.
void drespAccelerations(std::span<const float> a, float dt, std::span<const float> omegas, float h,
                        std::span<float> sa);

}  // namespace dravolt
