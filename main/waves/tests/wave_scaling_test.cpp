/*
 * Checks how samples are scaled to a target maximum and when no scaled wave can be given.
 * scaleToTarget() does the scaling itself; samplesForFilter() takes a switch that decides whether
 * the samples are scaled or handed on as they are.
 */
#include "main/waves/wave_scaling.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(WaveScaling, LargestMagnitudeBecomesTargetWithTheWavesSign) {
    struct Case {
        std::vector<double> samples;
        double peak, target;
        std::vector<double> expected;
    } cases[] = {
        {{10, -150, 75}, -150, 300, {20, -300, 150}},
        {{10, 150, -75}, 150, 300, {20, 300, -150}},
        {{-40, 20}, -40, 10, {-10, 5}},
    };
    // The factor is the target over the magnitude of the peak: 300 / 150 = 2, and 10 / 40 = 0.25.
    // It is positive, so no sample changes sign.
    for (const auto& c : cases) {
        auto out = waves::scaleToTarget(c.samples, c.peak, c.target);
        ASSERT_TRUE(out);
        ASSERT_EQ(out->size(), c.expected.size());
        for (size_t i = 0; i < out->size(); ++i) EXPECT_DOUBLE_EQ((*out)[i], c.expected[i]);
    }
}

TEST(WaveScaling, ZeroPeakHasNoScaleAndUnscaledPassesThrough) {
    std::vector<double> zeros{0, 0};
    // A peak of 0 would mean dividing by zero, so no wave is returned instead of one filled with
    // infinities or NaN.
    EXPECT_FALSE(waves::scaleToTarget(zeros, 0, 300));
    EXPECT_FALSE(waves::samplesForFilter(zeros, true, 0, 300));
    std::vector<double> s{1.5, -2.5};
    // The peak of 0 does not matter here, because with the switch off it is not needed.
    auto same = waves::samplesForFilter(s, false, 0, 300);
    ASSERT_TRUE(same);
    EXPECT_EQ(*same, s);
}

}  // namespace
