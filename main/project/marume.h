#pragma once
// The default rounding of the seismic coefficient, kept in "marume.dat" in the program folder:
// two list lines, the rule (0 四捨五入, 1 五捨五入, 2 切り上げ, 3 切り捨て) and the decimals
// (1..3).
#include <cstdint>
#include <filesystem>

#include "common/result.h"

namespace project {

inline constexpr const char* kRoundingFileName = "marume.dat";

struct RoundingDefaults {
    std::int16_t rule = 0;
    std::int16_t digits = 2;
};

// Reads the file as it stands. Fails only when the file is missing or cannot be opened; a file
// of one line sets only the rule, and a value that is missing, not a number or out of range
// keeps its default.
common::Result<RoundingDefaults> readRoundingFile(const std::filesystem::path& programDir);

// Rule 0 and 2 decimals when the file is missing; a file of one line sets only the rule. A value
// that is missing, not a number or out of range keeps its default.
RoundingDefaults readRoundingDefaults(const std::filesystem::path& programDir);

// Writes both lines (replacing the file safely). Fails when the values are out of range or the
// file cannot be written.
common::Status writeRoundingDefaults(const std::filesystem::path& programDir, int rule, int digits);

}  // namespace project
