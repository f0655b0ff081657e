#pragma once
// The files the wave editor leaves in the program folder for the user and for the report
// viewer: 角度補正.csv (every direction value of every sample), 補正最大値.csv (the extremes
// per direction), the chapter file WAVE_EDIT.PDR in one of its three forms and the polar
// drawing WAVE_360.PZK. All are CP932 text with CR LF line ends.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "main/reports/exchange/report_names.h"
#include "main/waves/editor/wave_editor.h"

namespace waves::editor {

inline constexpr const char* kAngleCsvName = "角度補正.csv";
inline constexpr const char* kMaximumCsvName = "補正最大値.csv";
inline constexpr const char* kReportName = reports::kWaveEditorReport;
inline constexpr const char* kPolarName = "WAVE_360.PZK";

// First line of 角度補正.csv: the 72 direction angles.
std::string angleCsvHeader();
// 補正最大値.csv, 74 lines.
std::vector<std::string> maximumCsvLines(const DirectionResults& r);

// The first multiple of 100 strictly above the peak magnitude: the scale of the polar figure.
double polarScale(double peakMagnitude);
// WAVE_360.PZK, 92 lines: the figure of the largest positive value per direction.
std::vector<std::string> polarLines(const std::array<double, kDirections>& maximum,
                                    double peakMagnitude);

enum class ReportForm { Combination, Rotation, Filtering };

// What the chapter file names besides its form.
struct ReportValues {
    std::array<std::int16_t, 4> calcDate{};  // of the last batch calculation, 0 when none
    std::array<std::int16_t, 4> calcTime{};
    std::string projectTitle;
    std::string nsFileName;  // caption of the NS component's label
    std::string ewFileName;
    std::string angleText;  // combination: printed resultant angle; rotation: the box text
    double peakMagnitude = 0;
};
// WAVE_EDIT.PDR: 21 lines for the combination and the rotation, 18 for the filtering. The
// user's texts in it (the project title, the file names, the angle box's text) stay on their
// lines and are never read as markup (reports::userText).
std::vector<std::string> reportLines(ReportForm form, const ReportValues& v);
ReportValues reportValues(const project::ProjectData& data);

// Writers into the program folder; a file that could not be written is given back with why.
Written writeAngleCsv(const std::filesystem::path& dir, const std::string& rows);
Written writeMaximumCsv(const std::filesystem::path& dir, const DirectionResults& r);
Written writeReport(const std::filesystem::path& dir, ReportForm form, const ReportValues& v);
Written writePolar(const std::filesystem::path& dir, const std::array<double, kDirections>& maximum,
                   double peakMagnitude);

}  // namespace waves::editor
