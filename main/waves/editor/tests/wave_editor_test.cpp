/*
 * Checks the calculations on the NS and EW components: the projection onto 72 directions, the
 * angle of the largest resultant, the rotation into the combined wave, the readiness check and the
 * saved text. Short synthetic records with a few non-zero samples make the expected values easy to
 * work out by hand. Components go in through storeComponent, so counts, steps and the extra
 * closing sample are set as in the program itself.
 */
#include "main/waves/editor/wave_editor.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/cp932.h"

namespace waves::editor {
namespace {

const double kRad = kPi / 180.0;

// A component of `n` samples at `dt`, zeros except where `set` puts values.
void put(project::ProjectData& d, Component c, long long n, double dt,
         std::initializer_list<std::pair<long long, double>> set = {}) {
    // n becomes the component's count; storeComponent adds one more zero to the stored samples
    // without counting it.
    WaveFile w;
    w.dt = dt;
    w.acc.assign(static_cast<size_t>(n), 0.0);
    for (auto [i, v] : set) w.acc[static_cast<size_t>(i)] = v;
    storeComponent(d, c, w, "t");
}

TEST(WaveEditorCombination, SingleNsPulseGivesNorthAndItsOpposite) {
    project::ProjectData d;
    put(d, Component::Ns, 50, 0.01, {{7, 100.0}});
    put(d, Component::Ew, 50, 0.01);
    ASSERT_EQ(checkComponents(d), ComponentCheck::Ready);
    DirectionResults r = combineDirections(d);
    EXPECT_DOUBLE_EQ(r.extreme[0], 100);
    // Index 36 is 180 degrees, where the pulse projects to -100. extreme keeps the sign, while
    // maximum starts at 0 and takes only larger values.
    EXPECT_DOUBLE_EQ(r.extreme[36], -100);
    EXPECT_DOUBLE_EQ(r.maximum[0], 100);
    EXPECT_DOUBLE_EQ(r.maximum[36], 0);
    EXPECT_EQ(r.maxDirectionAngle, 0);
    EXPECT_EQ(r.resultantAngle, 0);
    rotateInto(d, r.resultantAngle, "0");
    for (int i = 0; i < 50; ++i) EXPECT_DOUBLE_EQ(d.combinedWave.acc[i], d.nsWave.acc[i]);
    EXPECT_EQ(d.combinedWave.peak, 100);
    // Times count from one step, not from zero: sample 7 lies at 8 * 0.01.
    EXPECT_DOUBLE_EQ(d.combinedWave.peakTime, 0.08);
}

TEST(WaveEditorCombination, EwPulseDirectionFollowsItsSign) {
    // A negative EW pulse must read 270 degrees, not -90.
    for (auto [value, angle] : {std::pair{100.0, 90.0}, std::pair{-100.0, 270.0}}) {
        project::ProjectData d;
        put(d, Component::Ns, 20, 0.02);
        put(d, Component::Ew, 20, 0.02, {{3, value}});
        EXPECT_EQ(resultantAngle(d), angle) << value;
    }
}

TEST(WaveEditorCombination, TinyResultantHasNoDirection) {
    project::ProjectData d;
    // The resultant is about 0.00103, above 0.001, but each component is below it, and that is
    // what decides. Without the special case the marker -100 would be converted as if it were
    // radians.
    put(d, Component::Ns, 5, 0.01, {{2, 0.0005}});
    put(d, Component::Ew, 5, 0.01, {{2, 0.0009}});
    EXPECT_EQ(resultantAngle(d), 0);
}

TEST(WaveEditorCombination, DirectionValuesFollowTheFormula) {
    project::ProjectData d;
    put(d, Component::Ns, 3, 0.01, {{0, 30.0}, {1, -12.5}, {2, 4.0}});
    put(d, Component::Ew, 3, 0.01, {{0, 40.0}, {1, 7.0}, {2, -80.0}});
    std::string rows;
    DirectionResults r = combineDirections(d, &rows);
    auto lines = common::splitLines(rows);
    ASSERT_EQ(lines.size(), 3u);
    for (int k = 0; k < kDirections; k += 7) {
        // best keeps the signed value of largest magnitude, top the largest positive value or 0,
        // matching extreme and maximum.
        double best = 0, top = 0;
        for (int i = 0; i < 3; ++i) {
            double v =
                std::cos(5 * k * kRad) * d.nsWave.acc[i] + std::sin(5 * k * kRad) * d.ewWave.acc[i];
            if (std::fabs(v) > std::fabs(best)) best = v;
            if (v > top) top = v;
        }
        EXPECT_NEAR(r.extreme[k], best, 1e-12) << k;
        EXPECT_NEAR(r.maximum[k], top, 1e-12) << k;
    }
    // The largest resultant is sample 2 (80.1), whose angle is atan2(-80, 4) + 360.
    double expected = std::atan2(-80.0, 4.0) / kRad + 360;
    // atan2 gives about -87.14 degrees, so 272.86 after adding 360, and 272.9 rounded to one
    // decimal.
    EXPECT_NEAR(r.resultantAngle, std::floor(expected * 10 + 0.501) / 10, 1e-9);
    // The tolerance of 0 asks for the very same value, since it is copied from the array.
    EXPECT_NEAR(r.maxDirectionValue, *std::max_element(r.maximum.begin(), r.maximum.end()), 0);
}

TEST(WaveEditorCombination, ShorterComponentReadsAsZero) {
    project::ProjectData d;
    put(d, Component::Ns, 4000, 0.01, {{3500, 10.0}});
    put(d, Component::Ew, 3000, 0.01, {{2999, 20.0}});
    EXPECT_EQ(combinedLength(d), 4000);
    std::string rows;
    combineDirections(d, &rows);
    EXPECT_EQ(common::splitLines(rows).size(), 4000u);
    rotateInto(d, 30, "30");
    // 4000 samples and the closing zero.
    ASSERT_EQ(d.combinedWave.acc.size(), 4001u);
    // Here only EW has a value: 0.5 * 20 = 10. At 3500 EW has ended, and NS alone gives 0.866 *
    // 10.
    EXPECT_NEAR(d.combinedWave.acc[2999], std::sin(30 * kRad) * 20, 1e-12);
    EXPECT_NEAR(d.combinedWave.acc[3500], std::cos(30 * kRad) * 10, 1e-12);
    EXPECT_EQ(d.combinedWave.dt, 0.01);
    EXPECT_EQ(d.combinedWave.title, "30");
}

TEST(WaveEditorCombination, RotationBy30) {
    project::ProjectData d;
    put(d, Component::Ns, 3, 0.01, {{0, 10.0}, {1, -5.0}, {2, 2.0}});
    put(d, Component::Ew, 3, 0.01, {{0, 1.0}, {1, 8.0}, {2, -3.0}});
    rotateInto(d, 30, "30");
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(d.combinedWave.acc[i],
                    std::cos(30 * kRad) * d.nsWave.acc[i] + std::sin(30 * kRad) * d.ewWave.acc[i],
                    1e-12);
    EXPECT_EQ(d.combinedWave.scaleToMax, 0);
}

TEST(WaveEditorCombination, EqualPeaksKeepTheEarliest) {
    project::ProjectData d;
    // Equal magnitudes with opposite signs: the later -50 does not replace 50, so the peak stays
    // positive and its time is that of sample 10.
    put(d, Component::Ns, 30, 0.01, {{10, 50.0}, {20, -50.0}});
    put(d, Component::Ew, 30, 0.01);
    rotateInto(d, 0, "0");
    EXPECT_EQ(d.combinedWave.peak, 50);
    EXPECT_DOUBLE_EQ(d.combinedWave.peakTime, 11 * 0.01);
}

TEST(WaveEditorCombination, ChecksBeforeComputing) {
    // A count of 0 skips put, leaving that component as a new project has it. Different counts are
    // accepted, different steps are not.
    struct Case {
        long long ns, ew;
        double nsDt, ewDt;
        ComponentCheck expected;
    };
    const Case cases[] = {
        {0, 0, 0, 0, ComponentCheck::Nothing},
        {10, 10, 0.01, 0.02, ComponentCheck::DifferentSteps},
        {10, 0, 0.01, 0, ComponentCheck::EwNotReady},
        {0, 10, 0, 0.01, ComponentCheck::NsNotReady},
        {4000, 3000, 0.01, 0.01, ComponentCheck::Ready},
    };
    for (const Case& c : cases) {
        project::ProjectData d;
        if (c.ns) put(d, Component::Ns, c.ns, c.nsDt);
        if (c.ew) put(d, Component::Ew, c.ew, c.ewDt);
        EXPECT_EQ(checkComponents(d), c.expected) << c.ns << " " << c.ew;
    }
}

TEST(WaveEditorCombination, EmptiedComponentIsNotReady) {
    project::ProjectData d;
    put(d, Component::Ns, 10, 0.01);
    put(d, Component::Ew, 10, 0.01);
    emptyComponent(d, Component::Ew);
    // The step decides readiness; the samples themselves are not erased by emptyComponent.
    EXPECT_EQ(d.ewWave.dt, 0);
    EXPECT_EQ(checkComponents(d), ComponentCheck::EwNotReady);
}

TEST(WaveEditorSave, SimpleFormatWithCountAndStep) {
    project::WaveRecord w;
    w.dt = 0.01;
    // One sample more than the length passed below: the closing zero must not be saved, so the
    // text has 2 + 4000 lines.
    w.acc.assign(4001, 0.0);
    w.acc[0] = 12.345678901;
    w.acc[1] = -0.001234;
    w.acc[2] = 5;
    std::string text = savedWaveText(w, 4000);
    auto lines = common::splitLines(text);
    ASSERT_EQ(lines.size(), 4002u);
    EXPECT_EQ(lines[0], " 4000 ");
    // This number form drops the zero before the decimal point and puts a blank on either side.
    EXPECT_EQ(lines[1], " .01 ");
    EXPECT_EQ(lines[2], "12.34567890");
    EXPECT_EQ(lines[3], "-0.00123400");
    EXPECT_EQ(lines[4], "5.00000000");
    EXPECT_EQ(lines[4001], "0.00000000");
    // Looks at the raw text, because the split lines no longer show their line ends.
    EXPECT_EQ(text.substr(0, 8), " 4000 \r\n");
}

}  // namespace
}  // namespace waves::editor
