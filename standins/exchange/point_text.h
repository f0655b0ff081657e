#pragma once
// STRAS.TXT (shear stresses of the judged SPT points, from tarvix_s) and ACCEL.TXT
// (accelerations, from tarvix_a). Both have the same layout, CR LF line ends:
//   part 1: one line per point in pair order, two F15.6 fields (a peak of the first history,
//           then the peak magnitude of the point's history);
//   part 2: one line per time step j = 0 .. steps - 1, never wrapped: j * dt as F12.5, then
//           point k's value as F12.5 in characters 12k + 1 to 12k + 12.
// The reader takes part 1 as list items and part 2 by fixed 12-character columns.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace tarvix {

inline constexpr const char* kShearStressTextFile = "STRAS.TXT";
inline constexpr const char* kAccelerationTextFile = "ACCEL.TXT";

inline constexpr int kMaxTextPoints = 101;
inline constexpr int kMaxTextSteps = 32768;

struct PointPeaks {
    double first = 0;   // STRAS.TXT: peak strain (%); ACCEL.TXT: time of the peak (s)
    double second = 0;  // peak magnitude of the history
};

// One file's content: per point its peaks and its history.
struct PointText {
    std::vector<PointPeaks> peaks;
    double dt = 0;
    std::vector<std::vector<double>> histories;  // per point, one value per step
    // Part 2 ended before its last step: part 1 stands, the histories (zero from the missing
    // steps on) are not to be used.
    bool historiesShort = false;
};

// The file text. Fields too wide for their width are filled with asterisks.
std::string formatPointText(const std::vector<PointPeaks>& peaks, float dt,
                            const std::vector<std::vector<float>>& histories);

// Reads a file written for exactly `points` points and `steps` time steps; a file of another
// run (more or fewer records, more step lines) is refused, so no stale value is ever taken for
// this run's. Fewer step lines leave part 1 read and mark the histories short. `fileName`
// names the file in errors.
common::Result<PointText> parsePointText(std::string_view text, int points, int steps,
                                         const std::string& fileName);
common::Result<PointText> readPointText(const std::filesystem::path& file, int points, int steps);

}  // namespace tarvix
