#include "standins/flip/shear_column.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace flipstandin {
namespace {

using cd = std::complex<double>;
constexpr double kPi = std::numbers::pi;

// A uniform layer of thickness H over an elastic half-space, cut into equal element rows.
struct UniformLayer {
    double thickness = 20.0;
    double density = 1.8;
    double vs = 200.0;
    double baseDensity = 2.0;
    double baseVs = 500.0;
    int rows = 40;

    ColumnModel model() const {
        ColumnModel m;
        const double g = density * vs * vs;
        for (int j = 0; j < rows; ++j) m.rows.push_back({density, g, thickness / rows});
        m.baseDensity = baseDensity;
        m.baseVs = baseVs;
        return m;
    }

    // Steady-state surface / outcrop acceleration of the continuous layer with the same
    // Rayleigh damping (mass term on the motion relative to the outcrop, stiffness term in
    // the modulus) and the same dashpot base: u = A/w~^2 + B cos(kz), G* u'(H) = -i w rho_b Vs_b
    // u(H).
    double closedFormAmplification(double f, const RayleighDamping& d) const {
        const double w = 2 * kPi * f;
        const cd i(0, 1);
        const cd wt2 = w * w - i * w * d.alpha;
        const cd gStar = density * vs * vs * (1.0 + i * w * d.beta);
        const cd k = std::sqrt(density * wt2 / gStar);
        const double cb = baseDensity * baseVs;
        const cd b = i * w * cb / wt2 /
                     (gStar * k * std::sin(k * thickness) - i * w * cb * std::cos(k * thickness));
        return std::abs(1.0 - w * w * (1.0 / wt2 + b));
    }
};

// Surface peak over the last two seconds of a long harmonic input of unit amplitude.
double simulatedAmplification(const ColumnModel& model, double f) {
    const double dt = 0.002;
    const int n = 12000;
    std::vector<double> acc(n);
    for (int i = 0; i < n; ++i) acc[i] = std::sin(2 * kPi * f * i * dt);
    const ColumnResponse r = simulateColumn(model, acc, dt, 0, false);
    double peak = 0;
    for (int i = n - 1000; i < n; ++i) peak = std::max(peak, std::fabs(r.outputAcc[i]));
    return peak;
}

TEST(ShearColumn, DampingIsTwoPercentAtTheFirstFrequencyAndFiveTimesIt) {
    const UniformLayer layer;
    const RayleighDamping d = rayleighDamping(layer.model());
    EXPECT_NEAR(d.f1, layer.vs / (4 * layer.thickness), 1e-12);
    for (double f : {d.f1, 5 * d.f1}) {
        const double w = 2 * kPi * f;
        EXPECT_NEAR(d.alpha / (2 * w) + d.beta * w / 2, kDampingRatio, 1e-12);
    }
}

TEST(ShearColumn, HarmonicResponseMatchesTheContinuousLayer) {
    const UniformLayer layer;
    const ColumnModel model = layer.model();
    const RayleighDamping d = rayleighDamping(model);
    // Quasi-static, below, at and above the first mode, at the second mode.
    for (double f : {0.2, 1.5, 2.5, 4.0, 7.5}) {
        const double expected = layer.closedFormAmplification(f, d);
        EXPECT_NEAR(simulatedAmplification(model, f), expected, 0.02 * expected) << f << " Hz";
    }
    EXPECT_NEAR(layer.closedFormAmplification(0.2, d), 1.0, 0.05);  // the static limit
}

TEST(ShearColumn, SweepPeaksAtTheQuarterWaveFrequency) {
    UniformLayer layer;
    layer.baseVs = 1500.0;  // a stiff base: a sharp first mode
    const ColumnModel model = layer.model();
    double best = 0, bestF = 0;
    for (double f = 2.0; f <= 3.0 + 1e-9; f += 0.05) {
        const double a = simulatedAmplification(model, f);
        if (a > best) best = a, bestF = f;
    }
    EXPECT_NEAR(bestF, layer.vs / (4 * layer.thickness), 0.051);
    EXPECT_GT(best, 5.0);
}

TEST(ShearColumn, StressesAndStrainsFollowTheElementDeformation) {
    ColumnModel model;
    model.rows = {{1.8, 40000, 2.0}, {2.0, 90000, 3.0}};
    model.baseDensity = 2.0;
    model.baseVs = 400;
    std::vector<double> acc(400);
    for (size_t i = 0; i < acc.size(); ++i) acc[i] = 2.0 * std::sin(2 * kPi * 3.0 * i * 0.01);
    const ColumnResponse r = simulateColumn(model, acc, 0.01, 1, true);
    ASSERT_EQ(r.stressHistory.size(), acc.size());
    ASSERT_EQ(r.outputAcc.size(), acc.size());
    EXPECT_EQ(r.outputAcc[0], 0.0);  // at rest at t = 0: the level moves with the outcrop
    for (size_t j = 0; j < 2; ++j) {
        double peak = 0;
        for (const auto& step : r.stressHistory) peak = std::max(peak, std::fabs(step[j]));
        EXPECT_DOUBLE_EQ(r.maxStress[j], peak);
        EXPECT_NEAR(r.maxStrain[j] * model.rows[j].shearModulus, r.maxStress[j], 1e-9);
        EXPECT_GT(r.maxStress[j], 0.0);
    }
    EXPECT_EQ(r.maxRelDisp[2], 0.0);  // the base level, measured from itself
    EXPECT_GT(r.maxRelDisp[0], r.maxRelDisp[1]);
    // The shear force at the foot of the column is the inertia of everything above it.
    EXPECT_GT(r.maxStress[1], r.maxStress[0]);
}

}  // namespace
}  // namespace flipstandin
