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

    // Each twiddle from its own angle, not by recurrence, so that long records do not
    // accumulate rounding in the factors. The angles of every stage are among the last
    // stage's: j pi / m is (j s) pi / (m s) for a power of two s, and scaling by a power of
    // two commutes with rounding, so one table of the last stage's factors, read at a stride,
    // gives every stage the very factors computed from its own angles.
    const double pi = std::acos(-1.0);
    const size_t last = n / 2;
    std::vector<double> cosines(last), sines(last);
    for (size_t j = 0; j < last; ++j) {
        const double theta = sign * static_cast<double>(j) * pi / static_cast<double>(last);
        cosines[j] = std::cos(theta);
        sines[j] = std::sin(theta);
    }
    std::vector<double> wr(last), wi(last);
    for (size_t m = 1; m < n; m *= 2) {
        const size_t stride = last / m;
        for (size_t j = 0; j < m; ++j) {
            wr[j] = cosines[j * stride];
            wi[j] = sines[j * stride];
        }
        // Butterflies of one stage are independent: block by block, the factors along the
        // block, so that the loop runs on whole vectors.
        for (size_t start = 0; start < n; start += 2 * m) {
            double* ar = re.data() + start;
            double* ai = im.data() + start;
            double* br = ar + m;
            double* bi = ai + m;
            for (size_t j = 0; j < m; ++j) {
                const double tr = wr[j] * br[j] - wi[j] * bi[j];
                const double ti = wr[j] * bi[j] + wi[j] * br[j];
                br[j] = ar[j] - tr;
                bi[j] = ai[j] - ti;
                ar[j] += tr;
                ai[j] += ti;
            }
        }
    }
}

}  // namespace merenix
