#pragma once
#include <vector>

namespace merenix {

// In-place radix-2 transform X(k) = sum x(t) exp(sign 2 pi i k t / N) of re + i im, unscaled
// in both directions (sign -1 forward, +1 inverse). The length must be a power of two (1
// included); both vectors have the same length.
void fft(std::vector<double>& re, std::vector<double>& im, int sign);

}  // namespace merenix
