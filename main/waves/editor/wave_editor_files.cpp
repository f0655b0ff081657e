/*
 * Turns finished results of the combination, rotation or filtering into text and writes them as
 * separate files. The line builders touch no disk; each writer joins one builder to a fixed file
 * name and hands back the outcome with the path and the error code. The angle table differs in
 * that its rows arrive as ready bytes and only gain a header here. The chapter file refers to
 * drawings by name alone, so the polar drawing needs its own call. No state is kept between calls.
 */
#include "main/waves/editor/wave_editor_files.h"

#include <cmath>

#include "common/cp932.h"
#include "common/listline.h"
#include "common/numfmt.h"
#include "main/project/caltool.h"
#include "main/reports/exchange/report_text.h"

namespace waves::editor {
namespace {

// Separates the blocks of the chapter file; each repeat counts towards its 21 or 18 lines.
const char* const kDataPage = "$0  V2_GYO01.PFM";

std::string drawingLine(const char* name) { return std::string("$0                  ") + name; }

}  // namespace

// Gives 0,5,...,355 without a line end, which writeAngleCsv adds.
std::string angleCsvHeader() {
    std::string s;
    for (int k = 0; k < kDirections; ++k) {
        if (k > 0) s.push_back(',');
        s += std::to_string(5 * k);
    }
    return s;
}

// The extreme keeps its sign while the maximum does not, so a row may show -250 beside 180.
std::vector<std::string> maximumCsvLines(const DirectionResults& r) {
    std::vector<std::string> lines;
    lines.reserve(kDirections + 2);
    lines.emplace_back("角度,最大値,軸方向最大値");
    for (int k = 0; k < kDirections; ++k)
        lines.push_back(common::ListWriter()
                            .integer(5 * k)
                            .real(r.extreme[k])
                            .real(std::fabs(r.maximum[k]))
                            .str());
    // The units are attached directly to the numbers, so this line is joined by hand instead of
    // through ListWriter. It brings the total to 1 + 72 + 1 lines.
    lines.push_back("最大値," + common::formatPrintNumber(r.maxDirectionAngle) + "度," +
                    common::formatPrintNumber(r.maxDirectionValue) + "gal");
    return lines;
}

double polarScale(double peakMagnitude) {
    // An infinite peak would keep the last loop running for ever, since infinity times 100 is
    // never above it; NaN would come out as the scale.
    if (!std::isfinite(peakMagnitude)) return 100;
    // A peak of 250 gives k = 3 and a scale of 300, exactly 300 gives 400, and 0 gives 100, so
    // polarLines never divides by 0. The two loops correct a rounded quotient: a peak a hair below
    // 300 may divide to 3.0 and start at k = 4, which the first loop lowers to 3.
    double k = std::floor(peakMagnitude / 100.0) + 1;
    while (k > 1 && (k - 1) * 100 > peakMagnitude) --k;
    while (k * 100 <= peakMagnitude) ++k;
    return k * 100;
}

std::vector<std::string> polarLines(const std::array<double, kDirections>& maximum,
                                    double peakMagnitude) {
    const double scale = polarScale(peakMagnitude);
    // Twenty fixed lines come before the 72 points. The figure is centred on 800, 750, and the two
    // printed numbers are the values at distances 650 and 325 from there.
    std::vector<std::string> lines = {
        kPolarName,
        "46,16",
        "Q   50    0 1550 1500 0 1",
        "L  150  750 1450  750 0 1",
        "L  800  100  800 1400 0 1",
        "K  780  100   80   80    0 1",
        "N",
        "K  780 1500   80   80    0 1",
        "S",
        "K 1480  800   80   80    0 1",
        "E",
        "K   80  800   80   80    0 1",
        "W",
        "A  800  750  650 3 0x888888",
        "A  800  750  325 3 0x888888",
        "K 1260  380   60   60    0 1",
        common::formatPrintNumber(scale),
        "K 1030  590   60   60    0 1",
        common::formatPattern(scale / 2, "0"),
        "D 72 0 5 0xFF0000 0 0 1",
    };
    for (int k = 0; k < kDirections; ++k) {
        // The full scale lies at 650, so with a scale of 300 a maximum of 150 gives 325. Points
        // stay inside that distance only if peakMagnitude is at least as large as every maximum
        // passed in.
        const double r = 650.0 * maximum[k] / scale;
        const double theta = 5.0 * k / 180.0 * kPi;
        double rx = 0, ry = 0;
        project::rotateScale(r, 0, 0, 0, std::cos(theta), std::sin(theta), 1, 0, 0, rx, ry);
        // The axes are swapped and y is turned round, because N lies at the small y values: rx =
        // 325 with ry = 0 gives the point 800 425, straight from the centre towards N.
        lines.push_back(common::formatPattern(800 + ry, "0") + " " +
                        common::formatPattern(750 - rx, "0"));
    }
    return lines;
}

std::vector<std::string> reportLines(ReportForm form, const ReportValues& v) {
    std::string stamp;
    // Only the first three of the four date and time elements are printed.
    for (int i = 0; i < 3; ++i) stamp += project::padLeft(4, std::to_string(v.calcDate[i]));
    for (int i = 0; i < 3; ++i) stamp += project::padLeft(4, std::to_string(v.calcTime[i]));
    std::vector<std::string> lines = {
        "地震波形の編集",
        stamp + "        " + reports::userText(v.projectTitle),
        "$N0 地震波形の編集",
        kDataPage,
        "0   地震波形の編集",
        kDataPage,
        kDataPage,
    };
    switch (form) {
        case ReportForm::Combination:
            lines.emplace_back(
                "0   【水平成分波（NS-EW）を合成して最大となる方向の波形を抽出します】");
            break;
        case ReportForm::Rotation:
            lines.emplace_back("0   【水平成分波（NS-EW）を合成して任意方向の波形を抽出します】");
            break;
        case ReportForm::Filtering:
            lines.emplace_back("0   【地震波をSMAC-B2相当波に変換します】");
            break;
    }
    lines.emplace_back(kDataPage);
    lines.emplace_back(kDataPage);
    // The filtering form ends here with 10 + 8 lines and never reads the file names, the angle
    // text or the peak, so its caller may leave them unset.
    if (form == ReportForm::Filtering) {
        lines.insert(lines.end(),
                     {"0    SMAC-B2相当フィルター", drawingLine("WAVE_B2W.PZK"), kDataPage,
                      "0    補正前の地震波形", drawingLine("WAVE_PRN0.PZK"), kDataPage,
                      "0    補正後の地震波形", drawingLine("WAVE_PRN3.PZK")});
        return lines;
    }
    lines.push_back("0    NS成分波：" + reports::userText(v.nsFileName));
    lines.push_back(drawingLine("WAVE_PRN1.PZK"));
    lines.emplace_back(kDataPage);
    lines.push_back("0    EW成分波：" + reports::userText(v.ewFileName));
    lines.push_back(drawingLine("WAVE_PRN2.PZK"));
    lines.emplace_back(kDataPage);
    lines.push_back("0    N軸角度補正：" + reports::userText(v.angleText) + "度");
    // The rotation has no polar figure; a plain separator takes its place and keeps both forms at
    // 21 lines.
    lines.push_back(form == ReportForm::Combination ? drawingLine(kPolarName)
                                                    : std::string(kDataPage));
    lines.emplace_back(kDataPage);
    lines.push_back("0    補正後の地震波形：最大加速度 " +
                    common::formatPattern(v.peakMagnitude, "0.000") + "gal");
    lines.push_back(drawingLine("WAVE_PRN3.PZK"));
    return lines;
}

// Fills only what the project data holds. The two file names and the angle text stay empty, and
// the caller must set them before a combination or rotation report.
ReportValues reportValues(const project::ProjectData& data) {
    ReportValues v;
    v.calcDate = data.calcDate;
    v.calcTime = data.calcTime;
    v.projectTitle = data.projectTitle;
    v.peakMagnitude = std::fabs(data.combinedWave.peak);
    return v;
}

// The rows must bring their own line ends, because they are appended unchanged after the header.
Written writeAngleCsv(const std::filesystem::path& dir, const std::string& rows) {
    const auto file = dir / kAngleCsvName;
    std::string bytes = angleCsvHeader() + "\r\n";
    bytes.reserve(bytes.size() + rows.size());
    bytes += rows;  // digits, signs and commas only: the same bytes in CP932
    std::error_code why;
    return written(common::writeFileAtomic(file, bytes, why, common::FileRole::Work), file, why);
}

Written writeMaximumCsv(const std::filesystem::path& dir, const DirectionResults& r) {
    const auto file = dir / kMaximumCsvName;
    std::error_code why;
    return written(common::writeCp932Lines(file, maximumCsvLines(r), why, common::FileRole::Work),
                   file, why);
}

Written writeReport(const std::filesystem::path& dir, ReportForm form, const ReportValues& v) {
    const auto file = dir / kReportName;
    std::error_code why;
    return written(common::writeCp932Lines(file, reportLines(form, v), why, common::FileRole::Work),
                   file, why);
}

Written writePolar(const std::filesystem::path& dir, const std::array<double, kDirections>& maximum,
                   double peakMagnitude) {
    const auto file = dir / kPolarName;
    std::error_code why;
    return written(common::writeCp932Lines(file, polarLines(maximum, peakMagnitude), why,
                                           common::FileRole::Work),
                   file, why);
}

}  // namespace waves::editor
