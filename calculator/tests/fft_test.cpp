/*
 * Holds fft, which works in place and scales in neither direction, against two slower references.
 * The plain sum of the definition settles the values and the sign convention within 1e-9, and a
 * radix-2 transform written out here settles the rounding bit for bit. A change to the order of
 * floating-point operations in fft can therefore pass the first comparison and still fail the
 * second.
 */
#include "calculator/fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <utility>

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
    // fft overwrites re and im with the spectrum, so the expected sums have to be taken before
    // this call.
    fft(re, im, sign);
    for (size_t k = 0; k < re.size(); ++k) {
        EXPECT_NEAR(re[k], expected[k].real(), 1e-9) << "line " << k;
        EXPECT_NEAR(im[k], expected[k].imag(), 1e-9) << "line " << k;
    }
}

TEST(MerenixFft, SmallestLengthsEqualTheDirectSums) {
    expectDirectSum({3.5}, {-1.25}, -1);
    expectDirectSum({2.0, -5.0}, {0.5, 1.5}, -1);
    // At length 2 the one factor is 1, so 2 + (-5) = -3 and 2 - (-5) = 7 are exact and need no
    // tolerance.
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
        // Neither pass divides by n, so the round trip returns 1024 times the record.
        ASSERT_NEAR(r[i] / 1024, re[i], 1e-9);
        ASSERT_NEAR(m[i] / 1024, 0.0, 1e-9);
    }
}

// The transform as it was first written: each stage's factors from their own angles, the
// butterflies in the order of the factors. Merenix's files print 16 decimals, so the faster
// form must give the same bits.
void stageByStage(std::vector<double>& re, std::vector<double>& im, int sign) {
    const size_t n = re.size();
    // Bit-reversal order, for n a power of two: j is i with its bits mirrored, counted up from the
    // top bit. For n = 8 it runs 4, 2, 6, 1, 5, 3, 7; the test i < j swaps 1 with 4 and 3 with 6
    // once, where a second swap would undo the first.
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
            const double theta = sign * static_cast<double>(j) * pi / static_cast<double>(m);
            const double wr = std::cos(theta);
            const double wi = std::sin(theta);
            for (size_t i = j; i < n; i += 2 * m) {
                const size_t k = i + m;
                const double tr = wr * re[k] - wi * im[k];
                const double ti = wr * im[k] + wi * re[k];
                // Line k is written first because it still needs the old re[i] and im[i].
                re[k] = re[i] - tr;
                im[k] = im[i] - ti;
                re[i] += tr;
                im[i] += ti;
            }
        }
    }
}

TEST(MerenixFft, GivesTheBitsOfTheStageByStageForm) {
    for (size_t n : {2u, 4u, 8u, 64u, 128u, 1024u, 2048u, 65536u}) {
        for (int sign : {-1, +1}) {
            std::vector<double> re(n), im(n);
            for (size_t i = 0; i < n; ++i) {
                re[i] = i < n / 2 ? std::sin(0.37 * double(i)) * 250 + double(i % 7) : 0.0;
                im[i] = sign > 0 ? std::cos(0.011 * double(i * i)) - 0.5 : 0.0;
            }
            // Negative zero equals 0.0 under == but differs in its sign bit, which memcmp sees.
            if (n > 4) re[3] = -0.0;
            auto expectedRe = re, expectedIm = im;
            stageByStage(expectedRe, expectedIm, sign);
            fft(re, im, sign);
            ASSERT_EQ(std::memcmp(re.data(), expectedRe.data(), n * sizeof(double)), 0)
                << "n " << n << ", sign " << sign;
            ASSERT_EQ(std::memcmp(im.data(), expectedIm.data(), n * sizeof(double)), 0)
                << "n " << n << ", sign " << sign;
        }
    }
}

}  // namespace
}  // namespace merenix
