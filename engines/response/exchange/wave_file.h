#pragma once
// The engine wave file "wave": written by the main program (input wave or the filtered record of
// the filter step), read by the engine (readWave in engine_input.h).
#include <filesystem>
#include <span>
#include <string>

#include "common/result.h"
#include "engines/response/exchange/files.h"

namespace dravolt {

// A list line "n,dt,peak (m/s2)", then each sample (gal) with 10 decimals.
std::string waveFileText(std::span<const double> samples, double dt, double peakMs2);

// Writes the wave file into `dir`, replacing a file of the same name in any case.
common::Status writeWaveFile(const std::filesystem::path& dir, std::span<const double> samples,
                             double dt, double peakMs2);

}  // namespace dravolt
