#pragma once
// The files tarvix_f exchanges: the selection file mdat_f.dat (written by the main program) with
// its reader, and WAVE_ANS, the chosen histories as columns, with its writer.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "common/result.h"
#include "engines/response/exchange/free_format.h"

namespace tarvix {

inline constexpr const char* kSelectionFile = "mdat_f.dat";
// The point lists of the outside extraction programs (accelerations, stresses) for the
// liquefaction judgement, in the selection file's layout.
inline constexpr const char* kAccelPointFile = "mdat_a.dat";
inline constexpr const char* kStressPointFile = "mdat_s.dat";
inline constexpr const char* kWaveAnsFile = "WAVE_ANS";

inline constexpr int kMaxSelections = 98;
inline constexpr int kMaxLayers = 98;
inline constexpr int kMaxPoints = 98;  // output points of one layer
inline constexpr int kMaxSamples = 32768;

inline constexpr int kReadErrorExitCode = 1;
inline constexpr int kRefusedExitCode = 2;

// Input beyond the tables of the program: refused rather than read past an array.
class RefusedInput : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What mdat_f.dat asks for: the kind letter and the (layer, point) pairs, 1-based.
struct Selection {
    char kind = ' ';
    std::vector<std::pair<int, int>> pairs;

    // "A" reads ACCEL, "E" ACCE2, anything else (lower case included) STRAS.
    std::string recordFileName() const;
    // Only "S" holds two histories per point (shear strain, then shear stress).
    bool twoHistories() const { return kind == 'S'; }
};

// The selection file as the main program writes it: the kind letter, the count, then one print
// line of (layer, point) pairs per layer that has points, "," between all numbers.
std::string selectionFileText(char kind, int count,
                              const std::vector<std::vector<std::pair<int, int>>>& lines);

// Line 1: the kind letter in column 1; line 2: the count; from line 3: the pairs in one read.
// Throws dravolt::ReadError when unreadable, RefusedInput beyond the tables.
Selection readSelection(dravolt::FreeFormatReader& reader);
// Reads the selection file from `folder`. The error's message is tarvix_f's console text
// without its program prefix; extractExitCode gives the exit code.
common::Result<Selection> readSelectionFile(const std::filesystem::path& folder);
// The exit code of a failed reader: kRefusedExitCode for input beyond the tables,
// kReadErrorExitCode otherwise.
int extractExitCode(const common::Error& error);
// The error of input beyond the tables, as readers below tarvix_f's readers report it.
common::Error refusedError(std::string message, std::string file);

// The chosen histories: column k belongs to selection k; a selection that names no point of
// the file, or whose pair is given again later, keeps a column of zeros.
struct Extraction {
    int ndata = 0;
    float dt = 0.0f;
    std::vector<std::vector<float>> first;   // per selection, ndata values
    std::vector<std::vector<float>> second;  // the shear stresses of STRAS, else empty
};

// WAVE_ANS: a line (I8, F12.5) with the sample count and the time step, then per time step the
// columns in rows of at most 50 fields (F12.5); STRAS strains are written in percent.
std::string formatWaveAns(const Selection& selection, const Extraction& extraction);

}  // namespace tarvix
