#pragma once
// The response recurrence one period at a time, as the spectra were first computed: the
// reference the vector kernels must match bit for bit (and the bench's measure of how much
// faster they are). Build whatever includes it without fused products, as the kernels are.
#include <cmath>
#include <cstddef>
#include <vector>

namespace analysis::testing {

inline double peakOneAtATime(const std::vector<double>& x, double dt, double h, double w) {
    const double d0 = (w * dt) * (w * dt) / 6.0 + (h * w * dt + 1.0);
    double d = 0;
    double v = -x[0] * dt;
    double r = (2.0 * h * w * dt - 1.0) * x[0];
    double s = std::fabs(r + x[0]);
    const double dt2 = dt * dt;
    for (size_t j = 1; j < x.size(); ++j) {
        const double u = r * dt / 2.0 + v;
        const double e = dt2 * r / 3.0 + (v * dt + d);
        const double rn = -(w * w * e + (2.0 * h * w * u + x[j])) / d0;
        v = rn * dt / 2.0 + u;
        d = dt2 * rn / 6.0 + e;
        r = rn;
        const double a = std::fabs(r + x[j]);
        if (a > s) s = a;
    }
    return s;
}

}  // namespace analysis::testing
