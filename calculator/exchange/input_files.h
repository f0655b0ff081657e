#pragma once
// The input files of Merenix: ksq_dat.ksq (the conditions), WAVE_ANS (the surface wave of the
// response engine) and wave_in (the input wave of the filter-only run), with the main
// program's writers next to Merenix's readers. The readers take the file's bytes; the line
// structure is that of a C runtime reading a text file in fixed-size chunks, which the writers
// rely on (comment lines of ksq_dat.ksq, lines longer than a chunk counting as several).
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "calculator/exchange/records.h"
#include "common/result.h"

namespace merenix {

inline constexpr const char* kSettingsFile = "ksq_dat.ksq";
inline constexpr const char* kWaveFile = "WAVE_ANS";
// The main program writes the filter-only input wave in lower case; Merenix finds it whatever
// the case and names it in upper case in its messages.
inline constexpr const char* kSmacWaveFile = "wave_in";
inline constexpr const char* kSmacWaveLabel = "WAVE_IN";

// The wave file a filter code reads, and the name Merenix gives it in its messages.
const char* waveFileName(int filterCode);
const char* waveFileLabel(int filterCode);

// ksq_dat.ksq in its normal form, as the main program writes it: one item a line, the time
// step and the filter code, then the parameters of the code. Code kSpectrumOnly writes those two
// lines alone; code 0 the mat switch, the target deformation and the improvement factor; every
// other code the wall height, Tb, Tu, the allowable deformation and the improvement factor, and
// code 6 then the ground switch and the coefficient of lateral subgrade reaction.
struct SettingsRecord {
    double timeStep = 0;
    int filterCode = code::kSpectrumOnly;
    int matUsed = 0;
    double targetDeformation = 0;
    double wallHeight = 0;
    double periodTb = 0;
    double periodTu = 0;
    double deformation = 0;
    double improvement = 1.0;
    int sGround = 0;
    double subgradeK = 0;
};
std::string settingsText(const SettingsRecord& settings);

// WAVE_ANS as the main program writes it from the wave it holds: a print line with the count
// and, from column 15, the time step; then each sample (gal) as a print number on its line.
std::string surfaceWaveText(size_t count, double dt, std::span<const double> samples);

// ksq_dat.ksq in its filter-only form, as the main program writes it: the time step, then
// code::kSmacB2.
std::string smacSettingsText(double dt);

// wave_in: a print line "n, dt", then each sample with 8 decimals. `count` is the n of the
// first line; a wave that could not be scaled is written as its count line alone.
std::string smacWaveText(size_t count, std::span<const double> samples, double dt);

// Writes ksq_dat.ksq (filter-only form) and wave_in into `dir`, replacing files of the same
// name in any case.
common::Status writeSmacInputs(const std::filesystem::path& dir, size_t count,
                               std::span<const double> samples, double dt);

// The standard text-to-number conversions, independent of the locale: leading blanks, a sign,
// digits (and for reals a point and an exponent); conversion stops at the first other
// character; no number gives 0.
double textToDouble(std::string_view text);
int textToInt(std::string_view text);

// Takes the next field off the start of line into field: blanks and commas before it are
// skipped; a field starting with a single quote runs to the closing quote (kept), a comma or
// the end; any other field to a blank, a comma or the end. A field of exactly "-" leaves the
// line unchanged and gives 0; otherwise the line keeps what follows the field and the result
// is 1.
int nextField(std::string& line, std::string& field);

// Reads ksq_dat.ksq from `folder` into calc.timeStep and calc.filter. Fails when the file
// cannot be opened or ends before the values its filter code computes with; the message is
// Merenix's console text.
common::Status readSettingsFile(const std::filesystem::path& folder, CCalculate& calc);

// The longest record Merenix takes: far beyond the engine's 32768 samples and the longest FLIP
// record, and still a run of seconds rather than minutes and gigabytes of results.
inline constexpr unsigned long long kMaxWaveSamples = 1048576;

// Why the bytes of a wave file are not a record (line 1 does not start with a sample count, or
// the count or the lines after it exceed kMaxWaveSamples); nullopt for a record. `label` names
// the file in the message.
std::optional<std::string> waveTextProblem(std::string_view bytes, const std::string& label);

// Reads the wave file of calc.filter.filterCode from `folder` (see readWave). Fails when it
// cannot be opened or waveTextProblem finds a problem.
common::Status readWaveFile(const std::filesystem::path& folder, CCalculate& calc);

// Fills calc.timeStep and calc.filter from ksq_dat.ksq. Returns how many value lines (not
// comments) the file supplied, so that a file ending early can be told from a complete one.
int readSettings(CCalculate& calc, std::string_view fileBytes);

// The number of value lines that the layout of a filter code reads.
int settingsLineCount(int filterCode);

// Reads the surface-wave file into re and im, pads it with zeros to N (the smallest power of
// two above the sample count) and fills sampleCount, fftLength, fftDivisor, freqAxis, the
// three "before" values and asymmetryRatio. Needs timeStep.
void readWave(CCalculate& calc, std::string_view fileBytes);

}  // namespace merenix
