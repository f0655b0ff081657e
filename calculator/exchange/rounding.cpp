/*
 * Rounds the magnitude at a decimal place, then restores the sign.
 */
#include "calculator/exchange/rounding.h"

#include <cmath>
#include <cstdlib>

namespace merenix {

double roundDecimals(double x, int n) {
    if (x == 0) return 0;
    double m = 1;
    double base = 10;
    // Squaring builds 10^|n|: for |n| = 5 (binary 101), m takes 10, then 10^4.
    for (int e = std::abs(n); e > 0; e >>= 1) {
        if (e & 1) m *= base;
        base *= base;
    }
    double r = n >= 0 ? std::floor(std::fabs(x) * m + 0.501) / m
                      : std::floor(std::fabs(x) / m + 0.501) * m;
    return x < 0 ? -r : r;
}

}  // namespace merenix
