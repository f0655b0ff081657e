/*
 * Drives the calculator step, and the taking of its design coefficient, against files placed in a
 * temporary folder, with a lambda in place of the external run. The lambda's bool says whether the
 * run succeeded; only after true are results read, the spectrum first and then, if the third
 * argument asks for it, the filtered wave. An empty return means success, otherwise it tells the
 * stage that stopped. The data passed in is changed in place, so later checks in a test build on
 * the earlier calls.
 */
#include "main/analysis/calculator_step.h"

#include <gtest/gtest.h>

#include <limits>

#include "calculator/exchange/output_files.h"
#include "main/project/reset.h"
#include "tests/support/temp_dir.h"

namespace analysis {
namespace {

constexpr const char* kSpectrum =
    "2\r\n0.5000000000000000,1.2500000000000000,0.2500000000000000\r\n"
    "1.0000000000000000,2.0000000000000000,0.0000000000000000\r\n";

// The peak is preset so that a test can tell a value left alone from one written by the step.
project::DataSet waveOfThree(double peakFiltered) {
    project::DataSet set;
    set.outputWave.count = 3;
    set.outputWave.peakFiltered = peakFiltered;
    return set;
}

// The FLIP set keeps its filtered peak across a run whose filtered wave is all zeros; the
// one-dimensional runs clear it before they start, so they see 0 there.
TEST(CalculatorStep, FilteredPeakOnlyFromANonZeroSample) {
    const testsupport::TempDir tmp;
    testsupport::writeBytes(tmp / merenix::kFourierCsv, kSpectrum);
    struct Case {
        const char* rows;
        double peak;
    };
    // The peak is the signed sample of largest magnitude within count: -5 stays ahead of the equal
    // 5 after it, and the 9 in the fourth row lies past count 3.
    for (const Case& c : {Case{"0,0,0\n0.1,0,0\n0.2,0,0\n", 42.0},
                          Case{"0,3,0\n0.1,-5,0\n0.2,5,0\n0.3,9,0\n", -5.0}}) {
        testsupport::writeBytes(tmp / merenix::kFilteredWaveCsv, c.rows);
        project::DataSet set = waveOfThree(42.0);
        EXPECT_FALSE(runCalculatorStep(set, tmp.path(), true, [] { return true; }));
        EXPECT_EQ(set.outputWave.peakFiltered, c.peak) << c.rows;
        // One more than count, 3 + 1, whether the file had three rows or four.
        EXPECT_EQ(set.outputWave.accFiltered.size(), 4u);
        EXPECT_EQ(set.fourierSpectrum.count, 2);
    }
}

// Results an earlier run left in the folder are never taken for this run's.
TEST(CalculatorStep, StopsAtTheStageThatFailed) {
    const testsupport::TempDir tmp;
    testsupport::writeBytes(tmp / merenix::kFourierCsv, kSpectrum);
    project::DataSet set = waveOfThree(7.0);

    bool started = false;
    EXPECT_EQ(runCalculatorStep(set, tmp.path(), true,
                                [&] {
                                    started = true;
                                    return false;
                                }),
              CalculatorFault::Run);
    EXPECT_TRUE(started);
    // Still 0 although a readable spectrum lies in the folder: a failed run ends the step before
    // any reading.
    EXPECT_EQ(set.fourierSpectrum.count, 0);

    // No kekks.csv: the spectrum is read, the filtered wave is not.
    EXPECT_EQ(runCalculatorStep(set, tmp.path(), true, [] { return true; }),
              CalculatorFault::Filtered);
    EXPECT_EQ(set.fourierSpectrum.count, 2);
    EXPECT_EQ(set.outputWave.peakFiltered, 7.0);
    // A spectrum-only run does not look for it.
    EXPECT_FALSE(runCalculatorStep(set, tmp.path(), false, [] { return true; }));

    // The header announces 3 rows but one follows, so the spectrum is refused as incomplete.
    testsupport::writeBytes(tmp / merenix::kFourierCsv, "3\r\n1,2,3\r\n");
    EXPECT_EQ(runCalculatorStep(set, tmp.path(), false, [] { return true; }),
              CalculatorFault::Spectrum);
}

TEST(CalculatorStep, PierFromItsSpectrumOthersFromTheCoefficientFile) {
    const testsupport::TempDir tmp;
    project::ProjectData data;
    project::resetConditionValues(data, {});
    data.working.conditions.structureType = project::kOpenTypePier;
    int pierRuns = 0;
    auto pierSa = [&](double sa) {
        // sa is copied because the parameter is gone by the time the returned closure is called;
        // data and pierRuns outlive it.
        return [&data, &pierRuns, sa] {
            ++pierRuns;
            data.working.conditions.pierSa = sa;
            return true;
        };
    };
    // The pier never reads sek_kh.dat (there is none here).
    EXPECT_FALSE(takeCalculatorKh(data, tmp.path(), true, pierSa(490.0)));
    // 490 / 980 = 0.5. The refused NaN below must leave this value standing.
    EXPECT_EQ(data.working.conditions.designKh, 0.5);
    auto refused =
        takeCalculatorKh(data, tmp.path(), true, pierSa(std::numeric_limits<double>::quiet_NaN()));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->stage, KhStage::Settle);
    EXPECT_FALSE(refused->message.empty());
    EXPECT_EQ(data.working.conditions.designKh, 0.5);
    auto failed = takeCalculatorKh(data, tmp.path(), true, [] { return false; });
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->stage, KhStage::PierSpectrum);

    data.working.conditions.structureType = project::kGravityBreakwater;
    auto unread = takeCalculatorKh(data, tmp.path(), false, pierSa(0.0));
    ASSERT_TRUE(unread);
    EXPECT_EQ(unread->stage, KhStage::Read);
    EXPECT_EQ(pierRuns, 2);
}

}  // namespace
}  // namespace analysis
