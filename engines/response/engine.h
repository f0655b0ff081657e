#pragma once
// One run of the response engine over the files of a folder: input.dat and WAVE in; EPSMAX,
// WAVE_ANS, ACSP_ANS, SOEP_ANS, TRANS and the record files ACCEL, ACCE2 and STRAS out.
#include <filesystem>
#include <ostream>

namespace dravolt {

// Returns the exit code: 0 after a normal end and after the engine's own input messages,
// non-zero when a file cannot be read or written or the input is refused.
int runEngine(const std::filesystem::path& folder, std::ostream& console);

}  // namespace dravolt
