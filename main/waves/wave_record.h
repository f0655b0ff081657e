#pragma once
// Between the wave files and the project data: putting a wave that was read into a data set,
// and what the engine and the filter step take from a data set's input wave.
#include <filesystem>
#include <string>

#include "common/result.h"
#include "main/project/model.h"
#include "main/waves/smac_filter.h"
#include "main/waves/wave_file.h"

namespace waves {

// Replaces the data set's input wave by one that was read in full: samples (with the spare
// element), count, time step, peak and its time, and the title. Wave type, scaling and target
// stay; the caller sets them as the format asks.
void storeWave(project::DataSet& set, const WaveFile& wave, const std::string& title);

// The peak the response engine scales the record to, in m/s2: the target when the wave is
// scaled, else its own peak.
double enginePeakMs2(const project::WaveRecord& wave);

// The engine wave file of an unfiltered input wave (the analysis writer's case).
common::Status writeEngineWave(const std::filesystem::path& dir, const project::DataSet& set);

// The filter step's view of a data set's input wave.
FilterInput filterInputOf(const project::DataSet& set);

}  // namespace waves
