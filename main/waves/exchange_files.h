#pragma once
// The files of the SMAC-B2-equivalent filter step in the program folder: the two-line
// condition file and the wave file that the calculator reads in its filter-only mode, the
// filtered record it writes back, and the engine wave file that the response engine reads.
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace waves {

inline constexpr const char* kSettingsFileName = "ksq_dat.ksq";
inline constexpr const char* kFilterWaveFileName = "wave_in";
inline constexpr const char* kFilterResultFileName = "SMAC_OUT";
inline constexpr const char* kEngineWaveFileName = "wave";
// The calculator's filter code of the SMAC-B2-equivalent filter alone.
inline constexpr int kSmacFilterCode = 99;

// ksq_dat.ksq in its filter-only form: the time step, then the filter code.
std::string smacSettingsText(double dt);
// wave_in: a print line "n, dt", then each sample with 8 decimals. `count` is the n of the
// first line; a wave that could not be scaled is written as its count line alone.
std::string filterWaveText(std::span<const double> samples, double dt);
std::string filterWaveText(size_t count, std::span<const double> samples, double dt);
// wave: a list line "n,dt,peak (m/s2)", then each sample (gal) with 10 decimals.
std::string engineWaveText(std::span<const double> samples, double dt, double peakMs2);

// Writes ksq_dat.ksq and wave_in into `dir`, replacing files of the same name in any case.
bool writeFilterInputs(const std::filesystem::path& dir, std::span<const double> samples,
                       double dt);
bool writeFilterInputs(const std::filesystem::path& dir, size_t count,
                       std::span<const double> samples, double dt);
// Writes the engine wave file into `dir`. The analysis writer uses it too, so both writers of
// the file keep one layout.
bool writeEngineWaveFile(const std::filesystem::path& dir, std::span<const double> samples,
                         double dt, double peakMs2);

// The filtered record: the second item of each of the first `count` rows of three items.
// nullopt (with `detail` set) when the text holds fewer rows or an item that is no number.
std::optional<std::vector<double>> parseFilterResult(std::string_view text, size_t count,
                                                     std::string* detail = nullptr);
// Reads SMAC_OUT from `dir`, whatever the case of its name.
std::optional<std::vector<double>> readFilterResult(const std::filesystem::path& dir, size_t count,
                                                    std::string* detail = nullptr);

}  // namespace waves
