#pragma once
// tarvix_f: takes the time histories of chosen output points out of one of the response
// engine's record files (ACCEL, ACCE2 or STRAS) and writes them as the columns of WAVE_ANS.
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engines/response/free_format.h"
#include "engines/response/record_file.h"

namespace tarvix {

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

// Line 1: the kind letter in column 1; line 2: the count; from line 3: the pairs in one read.
// Throws dravolt::ReadError when unreadable, RefusedInput beyond the tables.
Selection readSelection(dravolt::FreeFormatReader& reader);

// The chosen histories: column k belongs to selection k; a selection that names no point of
// the file, or whose pair is given again later, keeps a column of zeros.
struct Extraction {
    int ndata = 0;
    float dt = 0.0f;
    std::vector<std::vector<float>> first;   // per selection, ndata values
    std::vector<std::vector<float>> second;  // the shear stresses of STRAS, else empty
};

// Reads the whole record file in the order the engine wrote it. Throws dravolt::ReadError on a
// broken or short file, RefusedInput when its counts exceed the tables.
Extraction extractHistories(const Selection& selection, dravolt::RecordReader& records);

// WAVE_ANS: a line (I8, F12.5) with the sample count and the time step, then per time step the
// columns in rows of at most 50 fields (F12.5); STRAS strains are written in percent.
std::string formatWaveAns(const Selection& selection, const Extraction& extraction);

// The whole program on the files of `folder`; returns the exit code. Messages go to `console`.
// WAVE_ANS is replaced only after everything has been read.
int runExtraction(const std::filesystem::path& folder, std::ostream& console);

}  // namespace tarvix
