#include "calculator/fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace merenix {
namespace {

std::vector<std::complex<double>> directSum(const std::vector<double>& re,
                                            const std::vector<double>& im, int sign) {
    const size_t n = re.size();
    const double pi = std::acos(-1.0);
    std::vector<std::complex<double>> out(n);
    for (size_t k = 0; k < n; ++k)
        for (size_t t = 0; t < n; ++t)
            out[k] += std::complex<double>(re[t], im[t]) *
                      std::polar(1.0, sign * 2 * pi * double(k * t) / double(n));
    return out;
}

void expectDirectSum(std::vector<double> re, std::vector<double> im, int sign) {
    const auto expected = directSum(re, im, sign);
    fft(re, im, sign);
    for (size_t k = 0; k < re.size(); ++k) {
        EXPECT_NEAR(re[k], expected[k].real(), 1e-9) << "line " << k;
        EXPECT_NEAR(im[k], expected[k].imag(), 1e-9) << "line " << k;
    }
}

TEST(MerenixFft, SmallestLengthsEqualTheDirectSums) {
    expectDirectSum({3.5}, {-1.25}, -1);
    expectDirectSum({2.0, -5.0}, {0.5, 1.5}, -1);
    std::vector<double> re{2.0, -5.0}, im{0.0, 0.0};
    fft(re, im, -1);
    EXPECT_EQ(re, (std::vector<double>{-3.0, 7.0}));
}

TEST(MerenixFft, BothSignsEqualTheDirectSumsOfALongerRecord) {
    std::vector<double> re(16), im(16);
    for (size_t i = 0; i < re.size(); ++i) {
        re[i] = std::sin(0.7 * double(i)) * 10 + double(i % 3);
        im[i] = double(i % 5) - 2;
    }
    expectDirectSum(re, im, -1);
    expectDirectSum(re, im, +1);
}

TEST(MerenixFft, ForwardThenInverseOverNReturnsTheRecord) {
    std::vector<double> re(1024), im(1024, 0.0);
    for (size_t i = 0; i < re.size(); ++i) re[i] = std::cos(0.01 * double(i * i)) * 300;
    auto r = re, m = im;
    fft(r, m, -1);
    fft(r, m, +1);
    for (size_t i = 0; i < re.size(); ++i) {
        ASSERT_NEAR(r[i] / 1024, re[i], 1e-9);
        ASSERT_NEAR(m[i] / 1024, 0.0, 1e-9);
    }
}

}  // namespace
}  // namespace merenix
