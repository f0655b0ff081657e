#pragma once
// The result files of Merenix, and the main program's reader of the filtered record SMAC_OUT.
// Texts of the result files. Each builder returns the whole file (CR LF line ends, UTF-8 for
// the labels of sek_kh.dat) and whether every number in it is finite: a file that would carry
// "nan" or "inf" where a reader expects a number is never written.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/exchange/records.h"
#include "common/result.h"

namespace merenix {

inline constexpr const char* kWaveCsv = "wave.csv";
inline constexpr const char* kSpectrumCsv = "wave_f.csv";
inline constexpr const char* kFourierCsv = "fu_spc.csv";
inline constexpr const char* kFilteredSpectrumCsv = "wave_flt.csv";
inline constexpr const char* kFilteredWaveCsv = "kekks.csv";
inline constexpr const char* kSmacOut = "SMAC_OUT";
inline constexpr const char* kKhFile = "sek_kh.dat";

// SMAC_OUT, as the main program reads it: the second item (the filtered record) of each of the
// first `count` rows of three items. Fails when the text holds fewer rows, or an item that is
// empty or no number.
common::Result<std::vector<double>> parseSmacOut(std::string_view text, size_t count);
// Reads SMAC_OUT from `dir`, whatever the case of its name.
common::Result<std::vector<double>> readSmacOut(const std::filesystem::path& dir, size_t count);

// fu_spc.csv as the main program reads it: the row count, then rows of frequency, amplitude
// before and after the filter. Each array holds count + 1 elements, the last 0.
struct FourierRows {
    int count = 0;
    std::vector<double> freq, before, after;
};
// kekks.csv as the main program reads it: the filtered acceleration (second item) of the first
// `count` rows (the rows of the zeros padded for the transform follow); count + 1 elements, the
// last 0; the peak is the first sample of largest magnitude (0 when none).
struct FilteredRecord {
    std::vector<double> acc;
    double peak = 0;
};
// Both fail as a whole: a negative or excessive count, a short file, an item that is no number.
common::Result<FourierRows> parseFourierFile(std::string_view text);
common::Result<FilteredRecord> parseFilteredWaveFile(std::string_view text, int count);

struct ResultText {
    std::string text;
    bool finite = true;
};

// printf "%.<decimals>f" and "%<width>.<decimals>f", without the locale.
std::string formatFixed(double value, int decimals);
std::string formatFixed(double value, int width, int decimals);

// Where a table's text goes as it is made: pieces in order; false when it cannot take one.
using TextSink = std::function<bool(std::string_view)>;
// How a table went: whether every number was finite and the sink took every piece. A table
// stops at its first number that is not finite, or piece that the sink refuses.
struct TableStatus {
    bool finite = true;
    bool delivered = true;
};

// N rows "%.16f,%.16f,%.16f": the frequency axis, re and im.
TableStatus writeSpectrumRows(const CCalculate& calc, const TextSink& sink);
ResultText spectrumRows(const CCalculate& calc);

// Line 1 N - 1, then rows 1 .. N-1: frequency, amplitude before, amplitude after the filter
// (0 when no filter ran; amplitudes of the current spectrum otherwise).
TableStatus writeFourierRows(const CCalculate& calc, bool filtered, const TextSink& sink);
ResultText fourierRows(const CCalculate& calc, bool filtered);

// Amplitude of line i of the current spectrum, |X| x timeStep x N (gal s).
double amplitude(const CCalculate& calc, size_t i);

// sek_kh.dat in the layout of the filter code (UTF-8; converted to CP932 when written).
ResultText khText(const CCalculate& calc);

}  // namespace merenix
