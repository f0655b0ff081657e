#include "calculator/fft.h"

#include <cmath>
#include <utility>

namespace merenix {

void fft(std::vector<double>& re, std::vector<double>& im, int sign) {
    const size_t n = re.size();
    if (n < 2) return;

    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j |= bit;
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
    }

    const double pi = std::acos(-1.0);
    for (size_t m = 1; m < n; m *= 2) {
        for (size_t j = 0; j < m; ++j) {
            // Each twiddle from its own angle, not by recurrence, so that long records do
            // not accumulate rounding in the factors.
            const double theta = sign * static_cast<double>(j) * pi / static_cast<double>(m);
            const double wr = std::cos(theta);
            const double wi = std::sin(theta);
            for (size_t i = j; i < n; i += 2 * m) {
                const size_t k = i + m;
                const double tr = wr * re[k] - wi * im[k];
                const double ti = wr * im[k] + wi * re[k];
                re[k] = re[i] - tr;
                im[k] = im[i] - ti;
                re[i] += tr;
                im[i] += ti;
            }
        }
    }
}

}  // namespace merenix
