#pragma once
// tarvix_f: takes the time histories of chosen output points out of one of the response
// engine's record files (ACCEL, ACCE2 or STRAS) and writes them as the columns of WAVE_ANS.
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engines/extract/exchange/extract_files.h"
#include "engines/response/exchange/record_file.h"

namespace tarvix {

// Reads the whole record file in the order the engine wrote it. Throws dravolt::ReadError on a
// broken or short file, RefusedInput when its counts exceed the tables.
Extraction extractHistories(const Selection& selection, dravolt::RecordReader& records);

// Reads the histories of the selection from its record file in `folder`. The error's message
// is tarvix_f's console text without its program prefix; extractExitCode gives the exit code.
common::Result<Extraction> readRecordFile(const std::filesystem::path& folder,
                                          const Selection& selection);

// The whole program on the files of `folder`; returns the exit code. Messages go to `console`.
// WAVE_ANS is replaced only after everything has been read.
int runExtraction(const std::filesystem::path& folder, std::ostream& console);

}  // namespace tarvix
