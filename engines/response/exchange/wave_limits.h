#pragma once
// What the engine's wave file carries: how many samples the engine takes, and how large a value
// it reads (in single precision, whose largest value is about 3.4E+38). The main program's wave
// and project readers refuse what lies beyond, and the engine refuses a wave file beyond them,
// so that what the main program writes the engine always reads.
#include <cmath>

namespace dravolt {

inline constexpr int kMaxSamples = 32768;
// The largest magnitude of a sample (gal), of the peak (m/s2) and of the time step (s).
inline constexpr double kMaxWaveValue = 1e38;

// False also for a value that is not a number.
inline bool waveValueCarried(double value) { return std::fabs(value) <= kMaxWaveValue; }

}  // namespace dravolt
