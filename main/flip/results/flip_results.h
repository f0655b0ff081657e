#pragma once
// FLIP's results taken into the FLIP data set: the surface acceleration of ff.24 becomes the
// surface-wave file WAVE_ANS that the calculator reads and the FLIP output wave, and the
// maximum-response and stress files ff.32 to ff.36 fill the FLIP result tables.
#include <filesystem>
#include <string_view>

#include "common/result.h"
#include "main/flip/exchange/flip_files.h"
#include "main/project/model.h"

namespace flip {

inline constexpr const char* kWaveImportError =
    "解析結果の波形ﾌｧｲﾙが読み込み出来ません。FLIP解析が異常終了した可能性があります";
inline constexpr const char* kResultsImportError = "FLIP解析結果が読み込み出来ません。";

// The first block of type 1 in ff.24: its rows after the first, in gal, with the time step
// between its first two rows. WAVE_ANS is replaced only when the whole block has been read;
// then ResultDt, the output wave (read back from WAVE_ANS), the filtered wave and the Fourier
// spectrum of the FLIP set and the filter switch are set. On failure nothing changes.
common::Status importFlipResultWave(const std::filesystem::path& programDir,
                                    project::ProjectData& data);

// ff.34, ff.35, ff.36 (histories and maxima), ff.32, ff.33 and ff.10's node block. The result
// tables are cleared first; a failure stops at the file that fails, keeping what was read
// before it, and names the file (and the limit and the value when a table would overflow).
common::Status readFlipResults(const std::filesystem::path& programDir, project::ProjectData& data);

}  // namespace flip
