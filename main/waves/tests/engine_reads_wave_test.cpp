// The engine wave file is written by the main program and read by Dravolt: check the pair with
// the engine's own reader, so the two layouts cannot drift apart.
#include <gtest/gtest.h>

#include <vector>

#include "engines/response/engine_input.h"
#include "engines/response/free_format.h"
#include "main/waves/exchange_files.h"

namespace {

TEST(EngineReadsWave, SamplesTimeStepAndPeakArriveAsWritten) {
    std::vector<double> samples;
    for (int i = 0; i < 25; ++i) samples.push_back((i % 7 - 3) * 123.456789 + i * 0.001);
    const double dt = 0.01;
    const double peakMs2 = 3.7037;
    dravolt::FreeFormatReader reader(waves::engineWaveText(samples, dt, peakMs2), "wave");
    dravolt::EngineInput in;
    dravolt::RecordHeaders headers;
    dravolt::readWave(reader, in, headers);
    ASSERT_EQ(in.ndata, 25);
    EXPECT_FLOAT_EQ(in.dt, 0.01f);
    EXPECT_FLOAT_EQ(in.targetPeak, 3.7037f);
    for (int i = 0; i < 25; ++i) EXPECT_FLOAT_EQ(in.samples[i], static_cast<float>(samples[i])) << i;
}

}  // namespace
