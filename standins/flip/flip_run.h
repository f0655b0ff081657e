#pragma once
// One run of the FLIP stand-in in a FLIP work folder: reads FLIP_CAL.dat and WAVEFILE.txt
// there, computes the linear shear column and writes the result files beside them.
#include <filesystem>
#include <ostream>

namespace flipstandin {

inline constexpr int kExitBadInput = 1;
inline constexpr int kExitWriteFailed = 2;

// Returns the exit code: 0, or non-zero after the reason, in the user's language, went to
// `errors` and into ff.10 (kExitWriteFailed: a result file could not be written, named with
// the cause; the run then leaves none of its result files).
int runFlipStandIn(const std::filesystem::path& folder, std::ostream& console,
                   std::ostream& errors);

}  // namespace flipstandin
