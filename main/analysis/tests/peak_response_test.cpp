/*
 * Holds the vector kernels of peakResponses against the scalar recurrence in peak_reference.h, bit
 * for bit and not within a tolerance. Records of different character are run over a range of
 * frequencies at each SIMD level the machine supports, and then with a single frequency. A
 * reordered operation or a fused product in either computation can change the last bit and fail
 * the test.
 */
#include "main/analysis/peak_response.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "main/analysis/tests/peak_reference.h"

namespace analysis {
namespace {

// Compares the bytes because == would call two equal NaNs different and would accept +0 for -0.
// The periods that run away do produce NaN, so both cases matter here.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(PeakResponse, EveryKernelGivesTheOneAtATimePeaksToTheBit) {
    struct Case {
        const char* name;
        std::vector<double> record;
        double dt;
        double h;
    };
    // Three kinds of record: a decaying mix of sines like an earthquake, values around 1e-300
    // whose products fall towards the subnormal range, and a small constant with a spike of -981
    // at samples 3, 20, 37 and so on. The length of 257 is odd, so it is no multiple of a vector
    // width.
    std::vector<double> quake(3000), tiny(400), spikes(257);
    for (size_t i = 0; i < quake.size(); ++i) {
        const double t = 0.01 * static_cast<double>(i);
        quake[i] = 200 * std::exp(-0.05 * t) * std::sin(10.7 * t) * std::sin(0.9 * t + 0.3) +
                   std::cos(31.0 * t * t);
    }
    for (size_t i = 0; i < tiny.size(); ++i)
        tiny[i] = 1e-300 * std::sin(0.37 * static_cast<double>(i));
    for (size_t i = 0; i < spikes.size(); ++i) spikes[i] = i % 17 == 3 ? -981.0 : 0.25;
    const Case cases[] = {
        {"earthquake-like, 5 %", quake, 0.01, 0.05},
        {"earthquake-like, undamped", quake, 0.02, 0.0},
        {"tiny values near the subnormals", tiny, 0.005, 0.2},
        {"spikes, negative damping", spikes, 0.01, -0.03},
        {"two samples", {3.0, -2.0}, 0.01, 0.05},
    };
    // Periods from far below the time step (the recurrence runs away to infinity and NaN)
    // up to long ones; 37 of them, so that the last vector is partly filled.
    std::vector<double> w;
    // The periods grow by 1.35 each time, from 0.0007 s, far below the time steps used, to about
    // 34 s at i = 36.
    for (int i = 0; i < 37; ++i) w.push_back(2 * 3.14159265 / (0.0007 * std::pow(1.35, i)));
    for (const Case& c : cases) {
        std::vector<double> expected(w.size());
        for (size_t i = 0; i < w.size(); ++i)
            expected[i] = testing::peakOneAtATime(c.record, c.dt, c.h, w[i]);
        for (auto level :
             {common::SimdLevel::Baseline, common::SimdLevel::Ssse3, common::SimdLevel::Sse4,
              common::SimdLevel::Avx2, common::SimdLevel::Avx3}) {
            // A level above what this processor offers cannot be run, so it is skipped; which
            // kernels are covered depends on the machine.
            if (level > common::simdLevel()) continue;
            // A peak is an absolute value and cannot be -1, so a slot the kernel never wrote
            // stands out.
            std::vector<double> peaks(w.size(), -1.0);
            peakResponses(c.record, c.dt, c.h, w, peaks, level);
            for (size_t i = 0; i < w.size(); ++i)
                EXPECT_TRUE(sameBits(peaks[i], expected[i]))
                    << c.name << ", level " << static_cast<int>(level) << ", frequency " << i
                    << ": " << peaks[i] << " against " << expected[i];
        }
        // The first and the last oscillator alone.
        for (size_t i : {size_t{0}, w.size() - 1}) {
            // A single frequency fills at most one lane of a vector kernel, and the result must
            // not depend on its neighbours. No level is passed, so this also covers the default
            // choice.
            double peak = -1.0;
            peakResponses(c.record, c.dt, c.h, std::span(&w[i], 1), std::span(&peak, 1));
            EXPECT_TRUE(sameBits(peak, expected[i])) << c.name << ", alone " << i;
        }
    }
}

}  // namespace
}  // namespace analysis
