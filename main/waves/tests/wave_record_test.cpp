/*
 * Follows a wave from the reader's result into the project data and on to its two consumers, the
 * response engine's wave file and the filter input. setWithWave() stores one short wave with
 * scaling switched on, and the tests then look at the record, the peak given to the engine, the
 * file written and the filter's copy.
 */
#include "main/waves/wave_record.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/cp932.h"
#include "engines/response/exchange/files.h"
#include "tests/support/temp_dir.h"

namespace {

// The type and scaling are set before storeWave() so the tests can see that storing leaves them
// alone. The peak is the second sample, so its time is 2 x 0.02 = 0.04 s.
project::DataSet setWithWave() {
    project::DataSet set;
    waves::WaveFile w;
    w.dt = 0.02;
    w.acc = {10, -125, 50};
    w.peak = -125;
    w.peakTime = 0.04;
    set.inputWave.scaleToMax = true;
    set.inputWave.targetMax = 250;
    set.inputWave.waveType = 1;
    waves::storeWave(set, w, "w.dat");
    return set;
}

TEST(WaveRecord, StoredWaveKeepsTypeAndScaling) {
    auto set = setWithWave();
    EXPECT_EQ(set.counts.inputWaveCount, 3);
    // The record holds one zero more than the wave has samples. Code that walks the samples must
    // go by inputWaveCount, not by the size of acc.
    EXPECT_EQ(set.inputWave.acc, (std::vector<double>{10, -125, 50, 0}));
    EXPECT_EQ(set.inputWave.title, "w.dat");
    EXPECT_DOUBLE_EQ(set.inputWave.peakTime, 0.04);
    EXPECT_EQ(set.inputWave.waveType, 1);
    EXPECT_TRUE(set.inputWave.scaleToMax);
}

TEST(WaveRecord, EngineWaveCarriesTargetOrOwnPeak) {
    auto set = setWithWave();
    // The target of 250 gal becomes 2.5 m/s2; without scaling the peak of -125 gal becomes 1.25,
    // its sign dropped.
    EXPECT_DOUBLE_EQ(waves::enginePeakMs2(set.inputWave), 2.5);
    set.inputWave.scaleToMax = false;
    EXPECT_DOUBLE_EQ(waves::enginePeakMs2(set.inputWave), 1.25);

    testsupport::TempDir temp("waves_record_test");
    const auto dir = temp.path();
    ASSERT_TRUE(waves::writeEngineWave(dir, set));
    // The samples go as held; the engine scales them to the peak of line 1.
    EXPECT_EQ(common::readFileBytes(dir / dravolt::kWaveFile).value_or(""),
              "3,0.02,1.25\r\n10.0000000000\r\n-125.0000000000\r\n50.0000000000\r\n");

    // The filter gets the three real samples without the closing zero, and the peak with its sign
    // and still in gal.
    auto in = waves::filterInputOf(set);
    EXPECT_EQ(in.samples.size(), 3u);
    EXPECT_FALSE(in.scaleToMax);
    EXPECT_DOUBLE_EQ(in.peak, -125);
}

}  // namespace
