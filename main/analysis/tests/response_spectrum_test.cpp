/*
 * Checks the acceleration response spectra from the bare computation up to what is stored and
 * written. responseSpectrum works on a plain record and a period axis; calcResponseSpectrum takes
 * record and options from ProjectData, stores the spectrum under its mode and writes the answer
 * file; calcResponseSpectra does this for several modes and reports progress. InputSpectrumAhead
 * starts the input spectrum early and hands it over later. The last tests demand exactly equal
 * values and files whichever way was taken, so a faster path may not change a result.
 */
#include "main/analysis/response_spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <utility>
#include <vector>

#include "common/cp932.h"
#include "engines/response/exchange/files.h"
#include "main/project/reset.h"
#include "tests/support/temp_dir.h"

namespace analysis {
namespace {

namespace fs = std::filesystem;

// The phase is taken from the sample index, so the wave starts at 0 and the period is in seconds
// whatever the step is.
std::vector<double> sine(size_t n, double dt, double period, double amp) {
    std::vector<double> x(n);
    for (size_t i = 0; i < n; ++i) x[i] = amp * std::sin(2 * M_PI * i * dt / period);
    return x;
}

// Fixture with default conditions, one work folder and setters for the two records. tmp has to
// stay declared before dir, because members are initialised in order and dir is taken from tmp.
struct SpectrumTest : ::testing::Test {
    void SetUp() override { project::resetConditionValues(data, {}); }
    // The input record with its closing zero, as the wave reader stores it.
    void setInput(std::vector<double> x, double dt, double peak) {
        // The count is taken before the closing zero is added, so acc holds one element more than
        // the count says. The same order is kept in setOutput.
        data.working.counts.inputWaveCount = static_cast<std::int32_t>(x.size());
        x.push_back(0);
        data.working.inputWave.acc = std::move(x);
        data.working.inputWave.dt = dt;
        data.working.inputWave.peak = peak;
    }
    void setOutput(std::vector<double> x, double dt) {
        data.working.outputWave.count = static_cast<std::int32_t>(x.size());
        x.push_back(0);
        data.working.outputWave.acc = std::move(x);
        data.working.outputWave.dt = dt;
    }
    testsupport::TempDir tmp;
    const fs::path& dir = tmp.path();
    project::ProjectData data;
};

TEST_F(SpectrumTest, PeriodAxisOfTheDefaults) {
    setOutput(sine(300, 0.01, 0.5, 100), 0.01);
    ASSERT_TRUE(calcResponseSpectrum(data, SpectrumMode::Output, dir));
    const auto& s = data.spectra;
    ASSERT_EQ(s.specCount, 256);
    // The default axis runs from 0.1 to 10 in 256 divisions: 9.9 / 256 = 0.038671875. The end
    // itself is not reached, since the last period is 0.1 + 255 * 0.038671875 = 9.961328125.
    EXPECT_DOUBLE_EQ(s.specPeriod[1] - s.specPeriod[0], 0.038671875);
    EXPECT_DOUBLE_EQ(s.specPeriod[255], 9.961328125);
    // Stored spectra end with a closing zero like the records, hence 257 elements for 256 periods.
    EXPECT_EQ(s.specPeriod[256], 0.0);
    EXPECT_EQ(s.specOutput.size(), 257u);
    EXPECT_EQ(s.outputPeriods, s.specPeriod);
    // Resonance near the driving period.
    const auto peak = std::max_element(s.specOutput.begin(), s.specOutput.end());
    // The tolerance of 0.04 is just over one division of the axis, so the maximum may fall on a
    // grid period next to 0.5.
    EXPECT_NEAR(s.specPeriod[static_cast<size_t>(peak - s.specOutput.begin())], 0.5, 0.04);
}

TEST_F(SpectrumTest, ShortRecordFileAndPierValue) {
    // 100 samples are fewer than the 256 divisions, and the spectrum then has only as many periods
    // as the record has samples. The spacing still comes from 256 divisions.
    setOutput(sine(100, 0.02, 0.3, 50), 0.02);
    data.working.conditions.pierPeriod = 0.1;  // the first period of the axis
    data.working.conditions.pierDamping = 0.2;
    ASSERT_TRUE(calcResponseSpectrum(data, SpectrumMode::Pier, dir));
    const auto& s = data.spectra;
    ASSERT_EQ(s.specCount, 100);
    EXPECT_NEAR(s.specPeriod[99], 0.1 + 99 * 0.038671875, 1e-12);
    EXPECT_EQ(s.specDampingShown, 0.2);
    // The pier period equals the first period of the axis, so the separately computed pier value
    // can be compared with specPier[0]. It is rounded to three decimals: 123.4567 becomes
    // floor(123456.7 + 0.501) * 0.001 = 123.457.
    EXPECT_DOUBLE_EQ(data.working.conditions.pierSa,
                     std::floor(s.specPier[0] / 0.001 + 0.501) * 0.001);
    auto lines = common::readCp932Lines(dir / dravolt::kAcspAnsFile);
    ASSERT_TRUE(lines);
    // Two heading lines and one line for each of the 100 periods; the closing zero is not written.
    ASSERT_EQ(lines->size(), 102u);
    EXPECT_EQ((*lines)[0], "桟橋用の応答スペクトル");
    EXPECT_EQ((*lines)[1], "減衰定数= .2 ");
    // Period in zone 1, the value from column 15.
    EXPECT_EQ((*lines)[2].substr(0, 14), " .1           ");
    EXPECT_EQ((*lines)[3].substr(0, 14), " .138671875   ");
    EXPECT_NEAR(std::stod((*lines)[2].substr(14)), s.specPier[0], 1e-9 * s.specPier[0]);
}

TEST_F(SpectrumTest, TrendAndRescaling) {
    const double dt = 0.01;
    std::vector<double> x = sine(400, dt, 0.7, 80);
    std::vector<double> drift = x;
    // Adds an offset of 3 and a slope of 20 per second. The computation removes a straight line
    // from the record first, so both records must give the same spectrum up to rounding.
    for (size_t i = 0; i < drift.size(); ++i) drift[i] += 3.0 + 20.0 * i * dt;
    PeriodAxis axis;
    auto a = responseSpectrum(x, dt, 0.05, axis);
    auto b = responseSpectrum(drift, dt, 0.05, axis);
    ASSERT_TRUE(a && b);
    for (size_t k = 0; k < a->values.size(); ++k)
        EXPECT_NEAR(a->values[k], b->values[k], 1e-6 * (1 + a->values[k]));
    // A constant record is zero after the trend removal and is not rescaled.
    const double target = 300;
    // Scaling to the target divides by the peak of the record. After the trend removal that peak
    // is 0 or mere rounding noise, and scaling it up to 300 would turn noise into a spectrum.
    auto flat = responseSpectrum(std::vector<double>(50, 7.0), dt, 0.05, axis, &target);
    ASSERT_TRUE(flat);
    for (double v : flat->values) EXPECT_NEAR(v, 0.0, 1e-9);
    // Rescaling to |-300|: doubling the record changes nothing.
    const double negative = -300;
    std::vector<double> twice = x;
    for (double& v : twice) v *= 2;
    auto r1 = responseSpectrum(x, dt, 0.0, axis, &negative);
    auto r2 = responseSpectrum(twice, dt, 0.0, axis, &negative);
    ASSERT_TRUE(r1 && r2);
    EXPECT_NEAR(r1->values[10], r2->values[10], 1e-9 * r1->values[10]);
}

TEST_F(SpectrumTest, RefusesInputsThatGiveNoNumber) {
    const std::vector<double> x = sine(100, 0.01, 0.5, 10);
    const double zero = 0;
    // Each row spoils one input and leaves the others usable, so a refusal can be traced to that
    // input. The axis is given as minimum, maximum and number of divisions; the pier period is a
    // pointer because it is optional, and null means none is asked for.
    struct Case {
        const char* name;
        std::vector<double> record;
        double dt;
        PeriodAxis axis;
        const double* pier;
    };
    const Case cases[] = {
        {"one sample", {1.0}, 0.01, {}, nullptr},
        {"dt 0", x, 0.0, {}, nullptr},
        {"period min 0", x, 0.01, {0.0, 10.0, 256}, nullptr},
        {"max not above min", x, 0.01, {1.0, 1.0, 256}, nullptr},
        {"no divisions", x, 0.01, {0.1, 10.0, 0}, nullptr},
        {"pier period 0", x, 0.01, {}, &zero},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(responseSpectrum(c.record, c.dt, 0.05, c.axis, nullptr, c.pier)) << c.name;
}

TEST_F(SpectrumTest, EachSpectrumKeepsItsOwnValuesAndPeriods) {
    // The input record has only 50 samples and the output 500, which gives 50 and 256 periods.
    // With such different lengths, a shared period array or an overwritten spectrum would show up
    // at once.
    setInput(sine(50, 0.01, 0.2, 100), 0.01, 100);
    setOutput(sine(500, 0.01, 0.4, 100), 0.01);
    ASSERT_TRUE(calcResponseSpectrum(data, SpectrumMode::Input, dir));
    const auto input = data.spectra.specInput;
    ASSERT_TRUE(calcResponseSpectrum(data, SpectrumMode::Output, dir));
    EXPECT_EQ(data.spectra.specInput, input);
    EXPECT_EQ(data.spectra.inputPeriods.size(), 51u);
    EXPECT_EQ(data.spectra.outputPeriods.size(), 257u);
    // specCount is not kept for each spectrum; it belongs to the one computed last.
    EXPECT_EQ(data.spectra.specCount, 256);
    // A refused computation stores nothing.
    data.options.periodMin = 0;
    EXPECT_FALSE(calcResponseSpectrum(data, SpectrumMode::Output, dir));
    EXPECT_EQ(data.spectra.specCount, 256);
}

TEST_F(SpectrumTest, TwoSpectraTogetherAreTheSpectraOneAfterTheOther) {
    setInput(sine(3000, 0.01, 0.3, 100), 0.01, 100);
    setOutput(sine(6000, 0.005, 0.7, 150), 0.005);
    // Copied before anything is computed, so both ways start from the same data. It gets its own
    // folder because each run writes an answer file of the same name.
    project::ProjectData apart = data;
    testsupport::TempDir apartDir;
    ASSERT_TRUE(calcResponseSpectrum(apart, SpectrumMode::Input, apartDir.path()));
    ASSERT_TRUE(calcResponseSpectrum(apart, SpectrumMode::Output, apartDir.path()));

    const SpectrumMode both[] = {SpectrumMode::Input, SpectrumMode::Output};
    std::vector<SpectrumMode> stored;
    std::vector<std::pair<int, int>> bar;
    // The first callback receives progress, the second is told each mode once its spectrum is
    // stored. The modes must arrive in the order asked for, even if the work is shared out
    // differently.
    ASSERT_TRUE(calcResponseSpectra(
        data, both, dir, [&](int done, int total) { bar.emplace_back(done, total); },
        [&](SpectrumMode m) { stored.push_back(m); }));
    EXPECT_EQ(stored, std::vector<SpectrumMode>(std::begin(both), std::end(both)));
    EXPECT_EQ(data.spectra.specInput, apart.spectra.specInput);
    EXPECT_EQ(data.spectra.specOutput, apart.spectra.specOutput);
    EXPECT_EQ(data.spectra.inputPeriods, apart.spectra.inputPeriods);
    EXPECT_EQ(data.spectra.outputPeriods, apart.spectra.outputPeriods);
    // Both modes write the same file, so it ends up holding the later one, the output spectrum, as
    // after two separate calls.
    EXPECT_EQ(common::readFileBytes(dir / dravolt::kAcspAnsFile).value(),
              common::readFileBytes(apartDir.path() / dravolt::kAcspAnsFile).value());
    // The bar counts the periods of both and ends cleared.
    ASSERT_GE(bar.size(), 2u);
    // 256 periods for each of two spectra make 512. A last call with 0 done clears the bar, so the
    // full count is the entry before it.
    EXPECT_EQ(bar[bar.size() - 2], std::make_pair(512, 512));
    EXPECT_EQ(bar.back(), std::make_pair(0, 512));

    // An output record that is refused: the input spectrum is still stored, and written, the
    // refusal returned.
    project::ProjectData refused = apart;
    // Emptied so that an input spectrum found afterwards must come from this run and not from the
    // copy. A step of 0 then makes only the output record unusable.
    refused.spectra = {};
    refused.working.outputWave.dt = 0;
    stored.clear();
    EXPECT_FALSE(
        calcResponseSpectra(refused, both, dir, {}, [&](SpectrumMode m) { stored.push_back(m); }));
    EXPECT_EQ(stored, std::vector<SpectrumMode>{SpectrumMode::Input});
    EXPECT_EQ(refused.spectra.specInput, apart.spectra.specInput);
    // A single zero is what an empty spectrum holds, so nothing of the refused output was stored.
    EXPECT_EQ(refused.spectra.specOutput, std::vector<double>(1, 0.0));
    project::ProjectData inputOnly = apart;
    testsupport::TempDir inputDir;
    ASSERT_TRUE(calcResponseSpectrum(inputOnly, SpectrumMode::Input, inputDir.path()));
    // dir still held the output file of the earlier run; it must now be replaced by the input
    // spectrum alone.
    EXPECT_EQ(common::readFileBytes(dir / dravolt::kAcspAnsFile).value(),
              common::readFileBytes(inputDir.path() / dravolt::kAcspAnsFile).value());
}

TEST_F(SpectrumTest, AnInputSpectrumComputedAheadIsTheOneComputedAfter) {
    setInput(sine(3000, 0.01, 0.3, 100), 0.01, 100);
    setOutput(sine(6000, 0.005, 0.7, 150), 0.005);
    const SpectrumMode both[] = {SpectrumMode::Input, SpectrumMode::Output};
    // The reference result, computed without any work ahead from a copy taken before the first
    // run.
    project::ProjectData plain = data;
    testsupport::TempDir plainDir;
    ASSERT_TRUE(calcResponseSpectra(plain, both, plainDir.path()));
    {
        InputSpectrumAhead ahead(data);
        ASSERT_TRUE(calcResponseSpectra(data, both, dir, {}, {}, &ahead));
        EXPECT_EQ(data.spectra.specInput, plain.spectra.specInput);
        EXPECT_EQ(data.spectra.specOutput, plain.spectra.specOutput);
        EXPECT_EQ(common::readFileBytes(dir / dravolt::kAcspAnsFile).value(),
                  common::readFileBytes(plainDir.path() / dravolt::kAcspAnsFile).value());
    }
    // A record changed after the work started: its own spectrum, not the one made ahead.
    project::ProjectData changed = data;
    InputSpectrumAhead ahead(changed);
    // One sample changes after the work began on the old record. The result made ahead no longer
    // fits, so it must be noticed and the spectrum computed from the present record.
    changed.working.inputWave.acc[100] += 50;
    plain = changed;
    ASSERT_TRUE(calcResponseSpectrum(plain, SpectrumMode::Input, plainDir.path()));
    ASSERT_TRUE(calcResponseSpectra(changed, both, dir, {}, {}, &ahead));
    EXPECT_EQ(changed.spectra.specInput, plain.spectra.specInput);
    // Shows that the changed sample really alters the spectrum; otherwise the comparison above
    // would hold even with the outdated result.
    EXPECT_NE(changed.spectra.specInput, data.spectra.specInput);
    // One that is left unused stops its work.
    InputSpectrumAhead unused(data);
}

}  // namespace
}  // namespace analysis
