#pragma once
// The stand-ins for tarvix_s and tarvix_a. Each reads its point list (mdat_s.dat, mdat_a.dat),
// the engine's record file (STRAS, ACCEL) and writes the points' text file (STRAS.TXT,
// ACCEL.TXT), computed from this run's files. The text file is replaced only after everything
// was read, so a refused run never leaves a half-written or mixed file.
#include <filesystem>
#include <ostream>
#include <string>

namespace tarvix {

enum class PointKind {
    ShearStress,   // tarvix_s: mdat_s.dat, STRAS -> STRAS.TXT
    Acceleration,  // tarvix_a: mdat_a.dat, ACCEL -> ACCEL.TXT
};

inline constexpr int kStandInRefused = 2;
inline constexpr int kStandInReadError = 1;

// Returns the exit code: 0, or non-zero after a message on `console`.
int runPointExtraction(PointKind kind, const std::filesystem::path& folder, std::ostream& console);

// The first console line of each stand-in.
std::string standInBanner(PointKind kind);

}  // namespace tarvix
