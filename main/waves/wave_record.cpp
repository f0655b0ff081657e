/*
 * Copies a read wave into a data set and hands the stored samples on to the engine's wave file and
 * to the filter step. Both ways out take their samples through samplesOf, which cuts the vector at
 * the stored count and so leaves out the spare element appended on storing.
 */
#include "main/waves/wave_record.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engines/response/exchange/wave_file.h"

namespace waves {
namespace {

// The span points into the data set's own vector, so it goes stale once that vector is resized. A
// negative count gives an empty span.
std::span<const double> samplesOf(const project::DataSet& set) {
    size_t n = static_cast<size_t>(std::max<std::int32_t>(set.counts.inputWaveCount, 0));
    n = std::min(n, set.inputWave.acc.size());
    return {set.inputWave.acc.data(), n};
}

}  // namespace

void storeWave(project::DataSet& set, const WaveFile& wave, const std::string& title) {
    project::WaveRecord& w = set.inputWave;
    w.acc = wave.acc;
    w.acc.push_back(0.0);
    w.dt = wave.dt;
    w.peak = wave.peak;
    w.peakTime = wave.peakTime;
    w.title = title;
    // Counted from the wave as read, since w.acc is one longer: 1000 samples give 1001 elements
    // and a count of 1000.
    set.counts.inputWaveCount = static_cast<std::int32_t>(wave.acc.size());
}

double enginePeakMs2(const project::WaveRecord& wave) {
    // The sign is dropped either way: a peak of -250 gives 2.5.
    return wave.scaleToMax ? std::fabs(wave.targetMax * 0.01) : std::fabs(wave.peak * 0.01);
}

common::Status writeEngineWave(const std::filesystem::path& dir, const project::DataSet& set) {
    return dravolt::writeWaveFile(dir, samplesOf(set), set.inputWave.dt,
                                  enginePeakMs2(set.inputWave));
}

FilterInput filterInputOf(const project::DataSet& set) {
    FilterInput in;
    in.dt = set.inputWave.dt;
    in.samples = samplesOf(set);
    in.scaleToMax = set.inputWave.scaleToMax;
    in.targetMax = set.inputWave.targetMax;
    in.peak = set.inputWave.peak;
    return in;
}

}  // namespace waves
