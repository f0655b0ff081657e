#pragma once
// Logarithms of a run of values in vector registers, for the curve evaluations that the
// strain-interpolating method makes at every line of a pass.
namespace dravolt {

// x[j] = log10(x[j]) for j < n; x must be positive and finite.
void log10Lines(float* x, int n);

}  // namespace dravolt
