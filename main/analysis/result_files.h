#pragma once
// The workers' result files taken into the project data: the surface wave WAVE_ANS (the
// engine's, the extraction program's or one the main program wrote), the response maxima
// SOEP_ANS, and the calculator's fu_spc.csv, kekks.csv and sek_kh.dat. The files' readers live
// in the workers' exchange libraries; here they become project records.
//
// Each reads into a fresh value and fails as a whole: a negative, excessive or short count, or
// an item that is no number, leaves the caller's data as it was.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "main/project/model.h"

namespace analysis {

struct SurfaceWave {
    std::int32_t count = 0;
    double dt = 0;
    std::vector<double> acc;  // count + 1 elements, the last 0
    // The first sample of largest magnitude; absent when every sample is 0.
    std::optional<double> peak;
    double peakTime = 0;  // (index + 1) x dt
};

struct FilteredWave {
    std::vector<double> acc;  // count + 1 elements, the last 0
    double peak = 0;          // first sample of largest magnitude, 0 when none
};

// What the user is told when WAVE_ANS cannot be taken as the surface wave.
inline constexpr const char* kWaveAnsUnreadable = "波形ﾌｧｲﾙ(WAVE_ANS)が読み込み出来ません。";

common::Result<SurfaceWave> parseSurfaceWave(std::string_view text);
common::Result<SurfaceWave> readSurfaceWave(const std::filesystem::path& dir);
// Stores a read wave into the record (the peak stays as it was when every sample is 0).
void storeSurfaceWave(SurfaceWave wave, project::OutputWaveRecord& record);

// SOEP_ANS: n rows, the last (the base) of four values; the levels become elevations by adding
// the top elevation of the first soil layer.
common::Result<project::ResponseList> parseResponseList(std::string_view text, double topElevation);
common::Result<project::ResponseList> readResponseList(const std::filesystem::path& dir,
                                                       double topElevation);
// What the user is told when SOEP_ANS is there but cannot be read as the response list (a value
// that filled its column and ran into the one before it, for example): the file, and the line
// where reading stopped.
inline constexpr const char* kSoepAnsUnreadable = "応答値ﾌｧｲﾙ(SOEP_ANS)が読み込み出来ません。";
std::string responseListUnreadable(const common::Error& error);

common::Result<project::SpectrumRecord> parseFourierSpectrum(std::string_view text);
common::Result<project::SpectrumRecord> readFourierSpectrum(const std::filesystem::path& dir);

// The first `count` rows of kekks.csv (the rows of the zeros padded for the transform follow).
common::Result<FilteredWave> parseFilteredWave(std::string_view text, std::int32_t count);
common::Result<FilteredWave> readFilteredWave(const std::filesystem::path& dir, std::int32_t count);

// The values of sek_kh.dat by standard and structure type, stored into the conditions.
common::Status parseKhResults(std::string_view text, const project::ProjectData& data,
                              project::ConditionsRecord& into);
common::Status readKhResults(const std::filesystem::path& dir, project::ProjectData& data);

}  // namespace analysis
