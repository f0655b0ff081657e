#pragma once
// One calculator run in a folder: read ksq_dat.ksq and the surface wave, filter the record in
// the frequency domain and write the spectra, the filtered record and the seismic coefficient.
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "calculator/exchange/records.h"

namespace merenix {

// Exit codes of Merenix. The main program tells only 0 from the rest; 259 is never used, as
// it means "still running" to the waiting side.
// Largest time step: the engine's files carry it in single precision (about 3.4E+38 at most).
inline constexpr double kMaxTimeStep = 1e38;

enum ExitCode : int {
    kExitOk = 0,
    kExitInputFile = 1,   // ksq_dat.ksq or the wave file cannot be opened, or ends too early
    kExitOutputFile = 2,  // a result file cannot be written
    kExitUndefined = 3,   // the input makes the result undefined (no NaN is ever written)
};

// Input that would make a result undefined, found before anything is written: a time step
// of 0, a value that is not a finite number, an empty record or one that is 0 throughout
// where the filter or the kh formula divides by its peak, an allowable deformation of 0, a
// negative time step or one above kMaxTimeStep.
std::optional<std::string> inputProblem(const CCalculate& calc);

// The whole run in `folder`. Messages for the console go to `console`; returns the exit code.
int run(const std::filesystem::path& folder, std::ostream& console);

}  // namespace merenix
