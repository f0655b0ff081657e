/*
 * Checks the strain assigned to each frequency by estran and the peak responses of a damped
 * oscillator to a ground record. dresp returns the peak acceleration, velocity and displacement
 * for one oscillator, and its results serve as the reference for drespAccelerations, which handles
 * many at once and must match them exactly. The last test follows the first time step by hand.
 */
#include "engines/response/oscillator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <vector>

namespace dravolt {
namespace {

// Arguments are frequency, corner p, dominant frequency fc and peak strain. Above fc the strain is
// peak * (1 - r^2) with r = log(f / fc) / log(p / fc), held at zero; r = 0.5 gives 0.01 * 0.75 =
// 0.0075. Squaring r makes a p below fc act like fc^2 / p, here 16 / 2 = 8.
TEST(Oscillator, EffectiveStrainFallsFromTheDominantToTheCornerFrequency) {
    EXPECT_EQ(estran(1.0f, 6.0f, 2.0f, 0.01f), 0.01f);  // below fc
    EXPECT_EQ(estran(2.0f, 6.0f, 2.0f, 0.01f), 0.01f);  // at fc
    EXPECT_NEAR(estran(6.0f, 6.0f, 2.0f, 0.01f), 0.0f, 1e-9f);
    EXPECT_EQ(estran(9.0f, 6.0f, 2.0f, 0.01f), 0.0f);
    const float f = 2.0f * std::sqrt(3.0f);  // half way in log: r = 0.5
    EXPECT_NEAR(estran(f, 6.0f, 2.0f, 0.01f), 0.0075f, 1e-6f);
    EXPECT_EQ(estran(3.0f, 6.0f, 0.0f, 0.01f), 0.0f);  // no dominant frequency yet
    // p below fc: zero at fc^2 / p.
    EXPECT_NEAR(estran(8.0f, 2.0f, 4.0f, 0.01f), 0.0f, 1e-9f);
    EXPECT_GT(estran(6.0f, 2.0f, 4.0f, 0.01f), 0.0f);
    EXPECT_EQ(estran(5.0f, 4.0f, 4.0f, 0.01f), 0.0f);  // p equal to fc
}

TEST(Oscillator, ZeroRecordGivesZeroResponse) {
    std::vector<float> a(100, 0.0f);
    OscillatorPeaks p = dresp(a, 0.01f, 6.0f, 0.05f);
    EXPECT_EQ(p.sa, 0.0f);
    EXPECT_EQ(p.sv, 0.0f);
    EXPECT_EQ(p.sd, 0.0f);
}

TEST(Oscillator, StiffOscillatorFollowsTheGround) {
    std::vector<float> a(2000);
    for (size_t i = 0; i < a.size(); ++i) a[i] = 100.0f * std::sin(2.0f * 3.1415927f * i * 0.01f);
    // The period of 0.02 is a fiftieth of the ground's period of 1, so the mass moves almost with
    // the ground and its peak is close to the input's 100.
    OscillatorPeaks p = dresp(a, 0.01f, 2.0f * 3.1415927f / 0.02f, 0.05f);
    EXPECT_NEAR(p.sa, 100.0f, 1.5f);
}

TEST(Oscillator, ManyOscillatorsAtOnceGiveTheSingleResults) {
    std::vector<float> a(500);
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = 50.0f * std::sin(0.37f * i) * std::exp(-0.004f * i);
    std::vector<float> omegas;
    for (int j = 0; j < 11; ++j) omegas.push_back(2.0f * 3.1415927f / (0.1f + 0.3f * j));
    std::vector<float> sa(omegas.size());
    drespAccelerations(a, 0.01f, omegas, 0.05f, sa);
    for (size_t j = 0; j < omegas.size(); ++j)
        EXPECT_EQ(sa[j], dresp(a, 0.01f, omegas[j], 0.05f).sa);
}

// Any number of oscillators, whatever is left over past whole blocks of vectors: every one is
// computed.
TEST(Oscillator, EveryCountOfOscillatorsGivesTheSingleResults) {
    std::vector<float> a(300);
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = 40.0f * std::sin(0.23f * i) + 15.0f * std::cos(0.91f * i);
    const int most = 200;
    std::vector<float> omegas, single;
    for (int j = 0; j < most; ++j) {
        omegas.push_back(2.0f * 3.1415927f / (0.02f + 0.025f * j));
        // Computed once and reused, since each oscillator's result must not depend on how many are
        // run together.
        single.push_back(dresp(a, 0.01f, omegas.back(), 0.05f).sa);
    }
    for (int count = 1; count <= most; ++count) {
        // Peaks are absolute values, so an entry the call failed to write still holds -1 and
        // cannot match.
        std::vector<float> sa(count, -1.0f);
        drespAccelerations(a, 0.01f, std::span<const float>(omegas.data(), count), 0.05f, sa);
        for (int j = 0; j < count; ++j) ASSERT_EQ(sa[j], single[j]) << count << " " << j;
    }
}

TEST(Oscillator, ImpulseStartsTheVelocity) {
    std::vector<float> a{5.0f};
    OscillatorPeaks one = dresp(a, 0.02f, 10.0f, 0.05f);
    EXPECT_FLOAT_EQ(one.sv, 0.1f);
    EXPECT_EQ(one.sd, 0.0f);
    // One step further by hand: from x = 0, v = -A dt, u = (c dt - 1) A with a(2) = 0.
    const double A = 5, dt = 0.02, w = 10, h = 0.05, c = 2 * h * w;
    // Acceleration varies linearly over the step. Putting the new displacement and velocity into
    // u2 + c v2 + w^2 x2 = 0 and collecting u2 gives this divisor, about 1.0167; vh and xp are the
    // parts known before u2.
    const double d = 1 + h * w * dt + w * dt * w * dt / 6;
    const double v = -A * dt, u = (c * dt - 1) * A;
    const double vh = v + u * dt / 2, xp = v * dt + u * dt * dt / 3;
    const double u2 = -(w * w * xp + c * vh) / d;
    a.push_back(0.0f);
    OscillatorPeaks two = dresp(a, 0.02f, 10.0f, 0.05f);
    EXPECT_NEAR(two.sd, std::fabs(xp + u2 * dt * dt / 6), 1e-7);
    EXPECT_NEAR(two.sv, std::max(std::fabs(v), std::fabs(vh + u2 * dt / 2)), 1e-6);
    // Peak acceleration is absolute, so the ground's is added: |-4.9 + 5| = 0.1 at the first
    // sample, then about 0.408 at the second, where the ground is at rest.
    EXPECT_NEAR(two.sa, std::max(std::fabs(u + A), std::fabs(u2)), 1e-5);
}

}  // namespace
}  // namespace dravolt
