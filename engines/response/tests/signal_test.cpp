#include "engines/response/signal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace dravolt {
namespace {

TEST(Signal, TrendRemovesAStraightLineAndAConstant) {
    std::vector<float> line(100), constant(100, 3.0f);
    for (int i = 0; i < 100; ++i) line[i] = 2.0f + 0.5f * (i * 0.01f);
    trend(line, 0.01f);
    trend(constant, 0.01f);
    for (int i = 0; i < 100; ++i) {
        EXPECT_NEAR(line[i], 0.0f, 1e-5f);
        EXPECT_NEAR(constant[i], 0.0f, 1e-5f);
    }
    std::vector<float> single{4.0f};
    trend(single, 0.01f);
    EXPECT_EQ(single[0], 0.0f);
}

TEST(Signal, WmaxReturnsTheMagnitude) {
    std::vector<float> x{1.0f, -3.0f, 2.0f};
    EXPECT_EQ(wmax(x), 3.0f);
    EXPECT_EQ(wmax(std::span<const float>()), 0.0f);
}

// The two peaks of one pass are those of scaling in place and taking them in turn, bit for bit,
// a NaN among the values included, whatever the length's remainder over the vector lanes; the
// record is left as it was.
TEST(Signal, ScaledPeakAndDifferenceMatchTheTwoPassesInTurn) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> value(-50.0f, 50.0f);
    for (const size_t n : {0, 1, 15, 33, 100, 1027}) {
        for (const float scale : {1.0f, 100.0f}) {
            for (const bool withNaN : {false, true}) {
                std::vector<float> x(n), y(n);
                for (size_t i = 0; i < n; ++i) x[i] = value(rng), y[i] = value(rng);
                if (withNaN && n > 0) x[n / 3] = std::nanf("");
                const std::vector<float> kept = x;
                const PeakAndDifference got = scaledPeakAndDifference(x, scale, y);
                std::vector<float> scaled = x;
                const float peak = scaleAndPeak(scaled, scale).peak;
                std::vector<float> differences(n);
                for (size_t i = 0; i < n; ++i) differences[i] = scaled[i] - y[i];
                const float difference = wmax(differences);
                const auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
                EXPECT_EQ(bits(got.peak), bits(peak)) << n << " " << scale;
                EXPECT_EQ(bits(got.difference), bits(difference)) << n << " " << scale;
                for (size_t i = 0; i < n; ++i) ASSERT_EQ(bits(x[i]), bits(kept[i])) << i;
            }
        }
    }
}

TEST(Signal, CrossFindsTheFrequencyOfASine) {
    const float dt = 0.001f, f0 = 2.5f;
    std::vector<float> x(4000);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = std::sin(2.0f * kPi * f0 * (i + 0.3f) * dt) * (1.0f + 0.0001f * i);
    EXPECT_NEAR(cross(x, dt), f0, 0.01f);
}

TEST(Signal, CrossUsesTheLastClosedHalfWaveThatRaisedThePeak) {
    // Half-waves of 10 samples (amplitude 1), then of 5 samples (amplitude 0.5), then a last
    // half-wave of amplitude 2 that no crossing closes.
    std::vector<float> x;
    auto half = [&](int len, float amp, float sign) {
        for (int i = 1; i <= len; ++i) x.push_back(sign * amp * std::sin(kPi * i / (len + 1.0f)));
        x.push_back(0.0f);
    };
    half(10, 1.0f, 1.0f);
    half(10, 1.0f, -1.0f);
    half(5, 0.5f, 1.0f);
    half(5, 0.5f, -1.0f);
    for (int i = 1; i <= 6; ++i) x.push_back(2.0f * std::sin(kPi * i / 14.0f));
    const float f = cross(x, 0.01f);
    EXPECT_NEAR(f, 0.5f / (11.0f * 0.01f), 1e-3f);
    // The first sample sets the flag, so the first crossing gives a half period from 0...
    std::vector<float> lateSign{-0.1f, 1.0f, 2.0f, 3.0f};
    EXPECT_FLOAT_EQ(cross(lateSign, 0.01f), 0.5f / ((2 - 1.0f / 1.1f) * 0.01f));
    // ...and without any crossing the whole record is the half-wave.
    std::vector<float> noSign(10, 1.0f);
    EXPECT_FLOAT_EQ(cross(noSign, 0.01f), 0.5f / (10 * 0.01f));
}

// The zero-crossing scan sample by sample, as the engine defines it: the engine skips quiet
// stretches and must land on exactly the same figure.
float crossOneByOne(const std::vector<float>& x, float dt) {
    float previous = 0.0f, lastCrossing = 0.0f, peak = 0.0f, halfPeriod = 0.0f;
    bool peakFlag = false;
    const int n = static_cast<int>(x.size());
    for (int i = 1; i <= n; ++i) {
        const float v = x[i - 1], product = previous * v;
        bool crossing = false;
        float position = 0.0f;
        if (product < 0.0f) {
            crossing = true;
            position = static_cast<float>(i) - v / (v - previous);
        } else if (product == 0.0f && previous != 0.0f) {
            crossing = true;
            position = static_cast<float>(i);
        }
        if (crossing) {
            if (peakFlag) halfPeriod = position - lastCrossing;
            peakFlag = false;
            lastCrossing = position;
        }
        if (std::fabs(v) >= peak) {
            peak = std::fabs(v);
            peakFlag = true;
        }
        previous = v;
    }
    if (halfPeriod <= 0.0f) halfPeriod = static_cast<float>(n) - lastCrossing;
    return halfPeriod <= 0.0f ? 0.0f : 0.5f / (halfPeriod * dt);
}

TEST(Signal, CrossSkipsQuietStretchesWithoutChangingTheResult) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int n : {0, 1, 7, 8, 17, 33, 1000, 4099}) {
        std::vector<float> noise(n), growing(n), decaying(n), zeros(n), tied(n), firstPeak(n),
            notNumbers(n);
        for (int i = 0; i < n; ++i) {
            // The largest magnitude several times over, last where no crossing follows.
            tied[i] = std::clamp(3.0f * std::sin(0.21f * i), -2.0f, 2.0f);
            firstPeak[i] = i == 0 ? -5.0f : std::cos(0.4f * i) * 0.5f;
            noise[i] = u(rng);
            growing[i] = std::sin(0.05f * i + 0.2f) * (1.0f + 0.01f * i);
            decaying[i] = std::sin(0.3f * i + 0.2f) * std::exp(-0.002f * i) + 0.1f * u(rng);
            // Runs of exact zeros and sign changes through zero.
            zeros[i] = (i / 5) % 3 == 0 ? 0.0f : ((i / 15) % 2 ? 1.0f : -1.0f) * (1 + i % 4);
            // The largest magnitude in an early block, NaNs in it and in later blocks.
            notNumbers[i] = i % 611 == 7   ? std::numeric_limits<float>::quiet_NaN()
                            : i % 900 == 5 ? 4.0f
                                           : std::sin(0.13f * i);
        }
        for (const auto* x : {&noise, &growing, &decaying, &zeros, &tied, &firstPeak, &notNumbers})
            EXPECT_EQ(cross(*x, 0.01f), crossOneByOne(*x, 0.01f)) << n;
    }
}

TEST(Signal, LowPassBelowTheFirstLineKeepsOnlyTheNyquistLine) {
    const int n = 16;
    std::vector<Complex> x(n, Complex(1.0f, 1.0f));
    filter(x, n / 2 + 1, 0.01f, 1.0f, -1);  // n dt fcut = 0.16: K = 0
    for (int k = 0; k < n; ++k) EXPECT_EQ(x[k], k == n / 2 ? Complex(1.0f, 1.0f) : Complex()) << k;
}

TEST(Signal, LowPassKeepsTheLinesBelowTheCut) {
    const int n = 16;
    std::vector<Complex> x(n, Complex(1.0f, 0.0f));
    filter(x, n / 2 + 1, 0.1f, 1.9f, -1);  // K = int(3.04) = 3
    for (int k = 0; k < n; ++k) {
        const bool kept = k < 3 || k > n - 3 || k == n / 2;
        EXPECT_EQ(x[k].real(), kept ? 1.0f : 0.0f) << k;
    }
}

TEST(Signal, FastMatchesTheDefinitionAndInvertsWithScaling) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    // 4096 takes the tiled reordering and the stages run block by block and then whole.
    for (int length : {8, 4096}) {
        std::vector<Complex> z(length);
        for (auto& c : z) c = Complex(u(rng), u(rng));
        const double tolerance = 2e-5 * std::sqrt(length / 64.0);
        for (int sign : {-1, 1}) {
            std::vector<Complex> y = z;
            fast(y, sign);
            for (int k = 0; k<length; k += length> 64 ? 37 : 1) {
                std::complex<double> sum;
                for (int j = 0; j < length; ++j)
                    sum += std::complex<double>(z[j]) *
                           std::polar(1.0, sign * 2.0 * 3.14159265358979 * j * double(k) / length);
                EXPECT_NEAR(y[k].real(), sum.real(), tolerance) << length << " " << k;
                EXPECT_NEAR(y[k].imag(), sum.imag(), tolerance) << length << " " << k;
            }
        }
    }
    const int n = 64;
    std::vector<Complex> x(n);
    for (auto& c : x) c = Complex(u(rng), u(rng));
    for (int sign : {-1, 1}) {
        std::vector<Complex> y = x;
        fast(y, sign);
        for (int k = 0; k < n; ++k) {
            std::complex<double> sum;
            for (int j = 0; j < n; ++j)
                sum += std::complex<double>(x[j]) *
                       std::polar(1.0, sign * 2.0 * 3.14159265358979 * j * k / n);
            EXPECT_NEAR(y[k].real(), sum.real(), 2e-5);
            EXPECT_NEAR(y[k].imag(), sum.imag(), 2e-5);
        }
    }
    std::vector<Complex> y = x;
    fast(y, -1);
    fast(y, 1);
    for (int k = 0; k < n; ++k) EXPECT_NEAR(std::abs(y[k] / float(n) - x[k]), 0.0f, 1e-6f);
    std::vector<Complex> one{Complex(2.0f, 3.0f)};
    fast(one, -1);
    EXPECT_EQ(one[0], Complex(2.0f, 3.0f));
}

TEST(Signal, InverseRealIsTheRealPartOfTheCompletedTransform) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int n : {2, 4, 8, 256}) {
        std::vector<Complex> half(n / 2 + 1);
        for (auto& c : half) c = Complex(u(rng), u(rng));
        std::vector<Complex> full(n);
        for (int k = 0; k <= n / 2; ++k) full[k] = half[k];
        for (int k = 1; k < n / 2; ++k) full[n - k] = std::conj(half[k]);
        fast(full, 1);
        std::vector<float> out(n - 1);  // fewer values than the length are fine
        FftPlan(n).inverseReal(half, out);
        for (int j = 0; j < n - 1; ++j) EXPECT_NEAR(out[j], full[j].real(), 2e-5f) << n << " " << j;
    }
}

// A long spectrum takes the stages block by block, then whole, and stores the last ones straight
// as output; fewer values than the length stop the output part way through a vector.
TEST(Signal, InverseRealOfALongSpectrumMatchesInBothForms) {
    std::mt19937 rng(13);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    const int n = 8192;
    std::vector<Complex> half(n / 2 + 1);
    for (auto& c : half) c = Complex(u(rng), u(rng));
    std::vector<float> re(n / 2 + 1), im(n / 2 + 1);
    for (int k = 0; k <= n / 2; ++k) re[k] = half[k].real(), im[k] = half[k].imag();
    std::vector<Complex> full(n);
    for (int k = 0; k <= n / 2; ++k) full[k] = half[k];
    for (int k = 1; k < n / 2; ++k) full[n - k] = std::conj(half[k]);
    fast(full, 1);
    const FftPlan plan(n);
    for (int count : {n, n - 1001}) {
        std::vector<float> out(count), split(count + 64, 7.0f);
        plan.inverseReal(half, out);
        plan.inverseReal(re.data(), im.data(), std::span<float>(split.data(), count));
        for (int j = 0; j < count; ++j) {
            EXPECT_NEAR(out[j], full[j].real(), 2e-5f * std::sqrt(n / 64.0f)) << count << " " << j;
            EXPECT_EQ(split[j], out[j]) << count << " " << j;
        }
        // Nothing is written past the values asked for.
        for (int j = count; j < count + 64; ++j) EXPECT_EQ(split[j], 7.0f) << count << " " << j;
    }
}

// Every length from the scalar ones to past the longest record: the fold's vector part, its
// scalar rest and the short transforms' own path all take their share, on values of any size,
// exact zeros of both signs among them. Both forms give the same bits.
TEST(Signal, InverseRealAgreesInBothFormsAtEveryLength) {
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int n = 4; n <= 65536; n *= 2) {
        std::vector<Complex> half(n / 2 + 1);
        std::vector<float> re(n / 2 + 1), im(n / 2 + 1);
        for (int k = 0; k <= n / 2; ++k) {
            float a = u(rng) * std::pow(10.0f, 3.0f * u(rng)), b = u(rng);
            if (k % 7 == 3) a = 0.0f;
            if (k % 5 == 1) b = -0.0f;
            half[k] = Complex(a, b);
            re[k] = a;
            im[k] = b;
        }
        std::vector<Complex> full(n);
        for (int k = 0; k <= n / 2; ++k) full[k] = half[k];
        for (int k = 1; k < n / 2; ++k) full[n - k] = std::conj(half[k]);
        fast(full, 1);
        float scale = 0.0f;
        for (const Complex& c : half) scale += std::abs(c);
        const FftPlan plan(n);
        std::vector<float> out(n), split(n);
        plan.inverseReal(half, out);
        plan.inverseReal(re.data(), im.data(), split);
        for (int j = 0; j < n; ++j) {
            ASSERT_EQ(std::signbit(split[j]), std::signbit(out[j])) << n << " " << j;
            ASSERT_EQ(split[j], out[j]) << n << " " << j;
            ASSERT_NEAR(out[j], full[j].real(), 1e-5f * scale) << n << " " << j;
        }
    }
}

// A spectrum declared zero from a line on gives the bits of the full transform of it, for cuts
// at every kind of place (the ends, round and odd counts, about an eighth of the lines where the
// leaving out stops), with or without the Nyquist line, and exact zeros of both signs below the
// cut, or zeros only. Each is taken after a transform of other values, so that nothing left over
// from an earlier call stands in for a value the leaving out does not make.
TEST(Signal, InverseRealOfACutSpectrumKeepsTheBitsOfTheFullOne) {
    std::mt19937 rng(19);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    const auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    for (int n = 4; n <= 65536; n *= 2) {
        const int nf = n / 2 + 1, m = n / 2;
        const FftPlan plan(n);
        std::vector<int> cuts = {0, 1, 2, 7, 8, 9, 17, nf - 2, nf - 1};
        for (int k = m / 8 - 10; k <= m / 8 + 10; ++k) cuts.push_back(k);
        for (int i = 0; i < 8; ++i) cuts.push_back(static_cast<int>(rng() % nf));
        std::vector<float> other(2 * nf), re(nf), im(nf), full(n), pruned(n);
        for (float& v : other) v = u(rng);
        for (int cut : cuts) {
            if (cut < 0 || cut > nf - 1) continue;
            for (int k = 0; k < nf; ++k) {
                float a = u(rng) * std::pow(10.0f, 3.0f * u(rng)), b = u(rng);
                if (k % 7 == 3) a = 0.0f;
                if (k % 5 == 1) b = -0.0f;
                if (k % 11 == 4) a = -0.0f;
                // Some spectra of zeros only, so that the zeros of the fold meet zeros.
                if (cut % 3 == 2) a = rng() % 2 ? 0.0f : -0.0f, b = rng() % 2 ? 0.0f : -0.0f;
                re[k] = k < cut ? a : 0.0f;
                im[k] = k < cut ? b : 0.0f;
            }
            if (cut % 2) re[m] = u(rng), im[m] = u(rng);
            plan.inverseReal(other.data(), other.data() + nf, pruned);
            plan.inverseReal(re.data(), im.data(), pruned, cut);
            plan.inverseReal(re.data(), im.data(), full);
            for (int j = 0; j < n; ++j)
                ASSERT_EQ(bits(pruned[j]), bits(full[j])) << n << " " << cut << " " << j;
        }
    }
}

// The peak taken by the last stage in place of the values is the bits of wmax of the values, at
// the lengths whose last stage does it in threes, alone or not at all, for any number of values
// (a vector's worth stops part way through), small and large.
TEST(Signal, PeakOfInverseRealIsTheWmaxOfTheValues) {
    std::mt19937 rng(23);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    const auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    for (int n : {4, 8, 64, 128, 256, 2048, 32768}) {
        const int nf = n / 2 + 1;
        const FftPlan plan(n);
        for (int count : {n, n - 5, n / 2 + 3, 1}) {
            if (count < 1 || count > n) continue;
            for (float size : {1.0f, 1e30f}) {
                std::vector<float> re(nf), im(nf), values(count), work(count, 7.0f);
                for (int k = 0; k < nf; ++k) {
                    re[k] = size * u(rng) * std::pow(10.0f, u(rng));
                    im[k] = size * u(rng);
                }
                plan.inverseReal(re.data(), im.data(), values);
                const float peak = plan.peakOfInverseReal(re.data(), im.data(), work);
                EXPECT_EQ(bits(peak), bits(wmax(values))) << n << " " << count << " " << size;
            }
        }
    }
}

TEST(Signal, ExpPairMatchesTheComplexExponential) {
    const Complex k(0.7f, -0.05f);
    const ExpPair p = expPair(k, 3.0f);
    const Complex up = std::exp(Complex(0.0f, 1.0f) * k * 3.0f);
    const Complex down = std::exp(Complex(0.0f, -1.0f) * k * 3.0f);
    EXPECT_NEAR(std::abs(p.up - up), 0.0f, 1e-6f);
    EXPECT_NEAR(std::abs(p.down - down), 0.0f, 1e-6f);
}

TEST(Signal, PrincipalRootMatchesTheLibrary) {
    for (Complex z : {Complex(4.0f, 0.0f), Complex(-4.0f, 0.0f), Complex(-4.0f, -0.0f),
                      Complex(3e5f, 2e4f), Complex(-1.0f, -2.0f), Complex(0.0f, 0.0f)}) {
        const Complex a = principalRoot(z), b = std::sqrt(z);
        EXPECT_NEAR(a.real(), b.real(), 1e-6f * std::abs(b)) << z;
        EXPECT_NEAR(a.imag(), b.imag(), 1e-6f * std::abs(b)) << z;
    }
}

TEST(Signal, TransformLengthIsThePowerOfTwoAtLeastTheCount) {
    EXPECT_EQ(transformLength(4096), 4096);
    EXPECT_EQ(transformLength(4097), 8192);
    EXPECT_EQ(transformLength(1), 2);
}

}  // namespace
}  // namespace dravolt
