#pragma once
// Readers of the two input files. Both take the file's bytes; the line structure is that of a
// C runtime reading a text file in fixed-size chunks, which the writers on the main side
// rely on (comment lines of ksq_dat.ksq, lines longer than a chunk counting as several).
#include <string>
#include <string_view>

#include "calculator/records.h"

namespace merenix {

inline constexpr const char* kSettingsFile = "ksq_dat.ksq";
inline constexpr const char* kWaveFile = "WAVE_ANS";
inline constexpr const char* kSmacWaveFile = "WAVE_IN";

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
