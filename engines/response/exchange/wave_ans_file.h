#pragma once
// WAVE_ANS as the response engine writes it: the surface acceleration that Merenix reads
// (merenix::readWave) and the main program charts. A line (I8, F15.6) with the sample count
// and the time step, then one sample a line (F15.6, gal).
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "engines/response/exchange/files.h"

namespace dravolt {

std::string waveAnsFileText(int ndata, float dt, std::span<const float> samples);

// Largest sample count of a surface wave.
inline constexpr int kMaxWaveAnsSamples = 32768;

// WAVE_ANS as the main program reads it: the count and the time step, then the samples, as
// free items, so the engine's layout, tarvix_f's rows of values and the main program's own
// print lines read alike.
struct WaveAnsRecord {
    int count = 0;
    double dt = 0;
    std::vector<double> acc;  // count + 1 elements, the last 0
    // The first sample of largest magnitude and its time (index + 1) x dt; absent when every
    // sample is 0.
    std::optional<double> peak;
    double peakTime = 0;
};
// Fails as a whole: a negative, excessive or short count, an item that is no number.
common::Result<WaveAnsRecord> parseWaveAnsFile(std::string_view text);

}  // namespace dravolt
