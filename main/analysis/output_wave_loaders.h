#pragma once
// Loading a surface wave from a file in place of the computed one, so that the filter
// processing can run on a wave computed elsewhere: the simple wave format, or the acceleration
// block of a FLIP time-history file. The wave is copied into WAVE_ANS and read back from there.
#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.h"
#include "main/project/model.h"

namespace analysis {

inline constexpr const char* kWaveLoadError = "波形ﾌｧｲﾙが読み込み出来ません。";

struct LoadedWave {
    std::string waveAnsText;  // WAVE_ANS as the loader writes it
    double resultDt = 0;      // the time step handed to the calculator
};

// Refusals carry the message to show: kWaveLoadError where the file itself cannot be copied,
// kWaveAnsUnreadable where its copy would not read back as the surface wave.
//
// Simple format: every item copied, one number a line. Refused: an item that is no number,
// fewer than two items; a count that is negative or above the values present (WAVE_ANS).
common::Result<LoadedWave> simpleWaveCopy(std::string_view text);
// FLIP time-history format: the first block of type 1 (acceleration, m/s2), its second to last
// rows in gal. Refused: no such block, a block shorter than its header says or with an item
// that is no number; fewer than two rows (WAVE_ANS).
common::Result<LoadedWave> flipWaveCopy(std::string_view text);

// Writes WAVE_ANS, reads it back and only then changes the data: ResultDt, the output wave,
// the filtered copy and the Fourier spectrum emptied, FILTER_SW 0. A wave that does not read
// back whole is refused before WAVE_ANS is touched; on any failure the data stay as they were.
common::Status applyLoadedWave(const std::filesystem::path& dir, project::ProjectData& data,
                               const LoadedWave& wave);

}  // namespace analysis
