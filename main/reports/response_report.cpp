/*
 * Writes the response analysis chapter in two steps, and the depth profile drawing that belongs to
 * it. `startResponseReport` creates the chapter file and `writeResponseReport` appends the
 * spectra, the list and the reference to the drawing, so the first has to run before the second.
 * The list and the drawing both take their rows from `rowsOf`, which chooses between the FLIP and
 * the one-dimensional tables. The drawing is written after the chapter, and only if the chapter
 * named it.
 */
#include "main/reports/response_report.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "common/filecase.h"
#include "main/analysis/rounding.h"
#include "main/project/caltool.h"
#include "main/reports/report_files.h"

namespace reports {

namespace {

using project::ProjectData;
namespace fs = std::filesystem;

const char* const kChapter = kResponseChapter;

// The value rows of the list and the drawing, in the current mode.
struct ResponseRows {
    int count = 0;
    // These pointers borrow the tables inside `ProjectData` and are valid only while that object
    // lives. Row i is the same point in each table, for i from 0 to `count` - 1.
    const double* elevation = nullptr;
    const double* acc = nullptr;
    const double* disp = nullptr;  // 1-D: absolute displacement; FLIP: velocity
    const double* relDisp = nullptr;
    const double* stress = nullptr;
    const double* strain = nullptr;
};

ResponseRows rowsOf(const ProjectData& data) {
    ResponseRows r;
    if (data.switches.flipSw) {
        const auto& f = data.flipData;
        // FLIP's own point count may exceed the tables; the rows beyond them are not drawn.
        r.count = std::clamp<int>(f.flipPointCount, 0, project::kTableRows);
        r.elevation = f.flipElevation.data();
        r.acc = f.flipMaxAcc.data();
        r.disp = f.flipMaxVel.data();
        r.relDisp = f.flipMaxRelDisp.data();
        r.stress = f.flipMaxStress.data();
        r.strain = f.flipMaxStrain.data();
    } else {
        const auto& l = data.response;
        // Unlike the FLIP count, a one-dimensional count beyond the tables is an error and ends
        // the writer; a negative one counts as no rows.
        if (l.respPointCount > project::kTableRows) throw std::out_of_range("response points");
        r.count = std::max<int>(l.respPointCount, 0);
        r.elevation = l.respElevation.data();
        r.acc = l.respMaxAcc.data();
        r.disp = l.respMaxDisp.data();
        r.relDisp = l.respMaxRelDisp.data();
        r.stress = l.respMaxStress.data();
        r.strain = l.respMaxStrain.data();
    }
    return r;
}

std::string c4(double v) { return pattern(v, "0000"); }

// This relies on the default floating-point rounding mode, in which 2.5 gives 2 and 3.5 gives 4.
double nearEven(double v) {
    // Halves to the even neighbour.
    return std::nearbyint(v);
}

// Gives the distance between grid lines for an axis that ends at `v`: panel 1 is acceleration, 2
// relative displacement, 3 stress. The bounds are tried in rising order and the first that holds
// decides, so their order matters. Beyond the last bound the step is half the axis: 900 in panel 1
// gives 450.
int tickStep(int panel, double v) {
    if (panel == 1) {
        if (v <= 100) return 25;
        if (v <= 200) return 50;
        if (v <= 400) return 100;
        if (v <= 500) return 125;
        if (v <= 600) return 200;
        if (v <= 700) return 175;
        if (v <= 800) return 200;
    } else if (panel == 2) {
        if (v <= 5) return 1;
        if (v <= 10) return 2;
        if (v <= 20) return 5;
        if (v <= 40) return 10;
    } else {
        if (v <= 20) return 5;
        if (v <= 40) return 10;
        if (v <= 50) return 10;
        if (v <= 60) return 20;
        if (v <= 70) return 35;
        if (v <= 80) return 20;
    }
    return static_cast<int>(nearEven(v * 0.5));
}

// Returns the header and five corner lines about 25 units from the centre. The angle 180 comes
// first and last, which closes the outline.
std::vector<std::string> diamond(const std::string& header, double x, double y) {
    std::vector<std::string> out{header};
    for (double d : {180.0, 270.0, 360.0, 90.0, 180.0}) {
        const double t = d / 180 * 3.14159265358979;
        out.push_back(c4(std::floor(x + 25 * std::sin(t))) + " " +
                      c4(std::floor(y + 25 * std::cos(t))));
    }
    return out;
}

// Draws four panels side by side into the caller's vector. Lines go there as they are made, so
// those before an exception are kept. `elevationScale` must run before the panels, because `yOf`
// needs the limits it sets.
class ProfileDrawing {
public:
    ProfileDrawing(const ProjectData& data, std::vector<std::string>& out)
        : m_data(data), m_out(out) {}

    void draw() {
        const bool flip = m_data.switches.flipSw;
        m_out.push_back(responseProfileDrawing(flip));
        m_out.push_back("46,34");
        // Each frame is 900 units wide and runs from 300 to 3300 in height, with 100 units between
        // neighbours; the scales below use the same numbers.
        for (int x0 : {300, 1300, 2300, 3300}) {
            const std::string l = c4(x0), r = c4(x0 + 900);
            m_out.push_back("L " + l + " 0300 " + l + " 3300 0 3");
            m_out.push_back("L " + r + " 0300 " + r + " 3300 0 3");
            m_out.push_back("L " + l + " 0300 " + r + " 0300 0 3");
            m_out.push_back("L " + l + " 3300 " + r + " 3300 0 3");
        }
        const project::DataSet& set = flip ? m_data.flip : m_data.working;
        const int layers = set.counts.layerCount;
        // Without layers there is no elevation scale: the drawing ends after its frame.
        if (layers <= 0) return;
        requireIndex(layers - 1, project::kTableRows, "layer count");
        elevationScale(set.layers[0].topElevation, set.layers[layers - 1].topElevation);
        const ResponseRows rows = rowsOf(m_data);
        valuePanel(1, 300, rows.acc, rows.count, rows, 500, "絶対加速度(gal)");
        valuePanel(2, 1300, rows.relDisp, rows.count, rows, 1500, "相対変位(cm)");
        // Stress has one value fewer than there are rows, as in the list, where the last row shows
        // a dash. With no rows the count is -1 and the loops do not run.
        valuePanel(3, 2300, rows.stress, rows.count - 1, rows, 2400, "せん断応力(kN/m2)");
        strainPanel(rows);
    }

private:
    void elevationScale(double top, double bottom) {
        // Rounds the top up to a multiple of 5: 12.3 gives 34.599, then 30, then 15. The bottom is
        // rounded away from zero, so -17.2 gives -20. A bottom above zero would thus end too high,
        // and 5 is taken off: 7 gives 10, then 5.
        m_et = nearEven(std::floor((2 * top + 9.999) * 0.1) * 10 * 0.5);
        const double n = nearEven(std::floor((2 * std::fabs(bottom) + 9.999) * 0.1) * 10 * 0.5);
        m_eb = bottom > 0 ? n - 5 : -n;
        // Equal limits, such as 0 and 0, would make `yOf` divide by zero.
        if (m_et == m_eb) m_eb -= 5;
        // The grid leaves out both limits, where the frame already has its lines: for 15 and -20
        // it runs from -15 to 10.
        for (double e = m_eb + 5; e <= m_et - 1; e += 5) {
            const std::string y = c4(yOf(e));
            for (int x0 : {300, 1300, 2300, 3300}) {
                m_out.push_back("L " + c4(x0) + " " + y + " " + c4(x0 + 900) + " " + y + " 1 1");
            }
        }
        for (double e = m_et; e >= m_eb; e -= 5) {
            m_out.push_back("K 0200 " + c4(yOf(e) + 30) + " 0060 0060 00 1");
            m_out.push_back(project::padLeft(3, general(e)));
        }
        m_out.push_back("K 0100 " + c4(2000) + " 0080 0080 90 1");
        m_out.push_back("標高 (m)");
    }

    // The top limit lies at 300 and the bottom one at 3300. With limits 15 and -20, elevation 0
    // gives 15 / 35 * 3000 = 1285 after rounding down, so 1585.
    double yOf(double e) const { return std::floor(divide(m_et - e, m_et - m_eb) * 3000) + 300; }

    void valuePanel(int panel, int x0, const double* values, int points, const ResponseRows& rows,
                    int titleX, const char* title) {
        // Starting from 0 gives an axis of positive length even when there are no points or all
        // values are zero.
        double m = 0;
        for (int i = 0; i < points; ++i) m = std::max(m, values[i]);
        double v = 0;
        // Each axis ends at a round number above the largest value. A maximum of 237 gives 300 in
        // panel 1, 7.3 gives 10 in panel 2, and 37 gives 40 in panel 3.
        if (panel == 1) v = std::floor((m + 100) * 0.01) * 100;
        if (panel == 2) v = std::floor((2 * m + 10) * 0.1) * 10 * 0.5;
        if (panel == 3) v = std::floor((m + 10) * 0.1) * 10;
        const int s = tickStep(panel, v);
        // A step of zero or less would keep the loops below from ending.
        if (s <= 0) throw std::domain_error("tick step");
        auto xOf = [&](double value) { return std::floor(divide(value, v) * 900) + x0; };
        for (double t = s; t <= v - s; t += s) {
            const std::string x = c4(xOf(t));
            m_out.push_back("L " + x + " 0300 " + x + " 3300 1 1");
        }
        for (double t = 0; t <= v; t += s) {
            // Steps of 25, 125 and 175 give values that are not multiples of 10, and these stay
            // without a label: an axis to 500 shows 0, 250 and 500.
            if (panel == 1 && std::fmod(t, 10) != 0) continue;
            const std::string text = general(t);
            // Centred on its line, 30 units a character.
            m_out.push_back("K " + c4(xOf(t) - 15.0 * static_cast<double>(text.size())) +
                            " 0250 0060 0060 00 1");
            m_out.push_back(text);
        }
        m_out.push_back("K " + c4(titleX) + " 0150 0080 0080 00 1");
        m_out.push_back(title);
        for (int i = 0; i + 1 < points; ++i) {
            m_out.push_back("L " + c4(xOf(values[i])) + " " + c4(yOf(rows.elevation[i])) + " " +
                            c4(xOf(values[i + 1])) + " " + c4(yOf(rows.elevation[i + 1])) +
                            " 0 1 0xFF0000");
        }
        for (int i = 0; i < points; ++i) {
            for (auto& line : diamond("D 05 0 2 0x000000 1 0xFF0000 1", xOf(values[i]),
                                      yOf(rows.elevation[i]))) {
                m_out.push_back(std::move(line));
            }
        }
    }

    // The strain axis is logarithmic, with four decades from 0.001 to 10 over 900 units: 0.001
    // lies at 3300, 0.1 at 3750 and 10 at 4200. Zero has no logarithm and is put at the left edge.
    // A smaller positive strain falls outside the frame, as 0.0001 does at 3075, so callers must
    // clip.
    static double strainX(double s) {
        if (s < 0) throw std::domain_error("negative strain");
        const double u = s == 0 ? 0 : analysis::log10(s * 1000);
        return std::floor(u / 4 * 900) + 3300;
    }

    void strainPanel(const ResponseRows& rows) {
        for (int j = 1; j <= 4; ++j) {
            const std::string x = c4(std::floor(j / 4.0 * 900) + 3300);
            m_out.push_back("L " + x + " 0300 " + x + " 3300 1 1");
        }
        // Short ticks at 2 to 9 times each decade: 0.05 has the logarithm 1.699 after scaling and
        // lies at 3682.
        for (double b : {0.001, 0.01, 0.1, 1.0}) {
            for (int d = 2; d <= 9; ++d) {
                const std::string x =
                    c4(std::floor(analysis::log10(d * b * 1000) / 4 * 900) + 3300);
                m_out.push_back("L " + x + " 0300 " + x + " 0330 0 1");
            }
        }
        const std::pair<int, const char*> labels[] = {
            {3265, "0.001"}, {3465, "0.01"}, {3705, "0.1"}, {3960, "1"}, {4170, "10"}};
        for (const auto& [x, text] : labels) {
            m_out.push_back("K " + c4(x) + " 0250 0060 0060 00 1");
            m_out.push_back(text);
        }
        m_out.push_back("K " + c4(3450) + " 0150 0080 0080 00 1");
        m_out.push_back("せん断ひずみ(%)");
        auto inside = [](double x) { return x >= 3300 && x <= 4200; };
        // There are `count` - 1 strains, so the last segment starts at `count` - 3: five rows have
        // four strains and three segments.
        for (int i = 0; i + 2 < rows.count; ++i) {
            const double x1 = strainX(rows.strain[i]), x2 = strainX(rows.strain[i + 1]);
            const double y1 = yOf(rows.elevation[i]), y2 = yOf(rows.elevation[i + 1]);
            auto line = [&](double ax, double ay, double bx, double by) {
                m_out.push_back("L " + c4(ax) + " " + c4(ay) + " " + c4(bx) + " " + c4(by) +
                                " 0 1 0xFF0000");
            };
            auto crossing = [&](double outsideX, double& cx, double& cy) {
                // The outside end decides which edge cuts the segment: an end at 4290 is cut at
                // 4200, one at 3075 at 3300. The edge is passed as a vertical line from 0 to 9999,
                // which spans the frame's height.
                const double b = outsideX > 4200 ? 4200 : 3300;
                if (project::intersectLines(x1, y1, x2, y2, b, 0, b, 9999, cx, cy) < 0) {
                    throw std::domain_error("parallel strain segment");
                }
            };
            double cx = 0, cy = 0;
            // A segment with one end inside is shortened to the edge; one with both ends outside
            // gets no line.
            if (inside(x1) && inside(x2)) {
                line(x1, y1, x2, y2);
            } else if (inside(x1)) {
                crossing(x2, cx, cy);
                line(x1, y1, cx, cy);
            } else if (inside(x2)) {
                crossing(x1, cx, cy);
                line(cx, cy, x2, y2);
            }
        }
        // Blue markers belong to the one-dimensional mode with an analysis method other than 1,
        // and there to strains from 1.001 up.
        const bool blueLarge = !m_data.switches.flipSw && m_data.options.analysisMethod != 1;
        for (int i = 0; i + 1 < rows.count; ++i) {
            const double s = rows.strain[i];
            // The limits are slightly wider than the axis, so a strain that misses 0.001 or 10 by
            // a rounding error keeps its marker. Zero strain gets none, although the curve runs to
            // the left edge for it.
            if (!(s > 0.0009 && s < 10.001)) continue;
            const char* header = blueLarge && s >= 1.001 ? "D 05 0 2 0x000000 1 0x0000FF 1"
                                                         : "D 05 0 2 0x000000 1 0xFF0000 1";
            for (auto& l : diamond(header, strainX(s), yOf(rows.elevation[i]))) {
                m_out.push_back(std::move(l));
            }
        }
    }

    const ProjectData& m_data;
    std::vector<std::string>& m_out;
    double m_et = 0;
    double m_eb = 0;
};

std::string listValue(double value, const char* pat) { return pattern(value, pat) + " "; }

void responseList(ReportFile& f, const ProjectData& data) {
    const bool flip = data.switches.flipSw;
    const ResponseRows rows = rowsOf(data);
    f << "$R  10" << (flip ? "$M1 解析結果-応答一覧" : "$M1 地震時応答解析結果一覧");
    f << pageLine("V2_GYO01.PFM");
    f << (flip ? "$H  HIZUMI10.PFM" : "$H  HIZUMI00.PFM")
      << pageLine(flip ? "HIZUMI10.PFM" : "HIZUMI00.PFM");
    const bool ravex = data.options.analysisMethod == 1;
    for (int k = 1; k <= rows.count; ++k) {
        const int i = k - 1;
        const bool last = k == rows.count;
        f << "$R  3" << pageLine(flip ? "HIZUMI11.PFM" : "HIZUMI01.PFM");
        f << fieldLine(0, general(k) + " ") << fieldLine(1, listValue(rows.elevation[i], "0.000"));
        f << fieldLine(2, listValue(rows.acc[i], "0.000"))
          << fieldLine(3, listValue(rows.disp[i], "0.000"));
        f << fieldLine(4, listValue(rows.relDisp[i], "0.000"));
        if (flip) {
            // The last row has no stress or strain of its own, so its table entries are not
            // printed.
            f << fieldLine(5, last ? "- " : listValue(rows.stress[i], "0.000"));
            f << fieldLine(6, last ? "- " : listValue(rows.strain[i], "0.000"));
            continue;
        }
        if (last) {
            for (int field = 5; field <= 9; ++field) f << fieldLine(field, "- ");
            continue;
        }
        const auto& l = data.response;
        f << fieldLine(5, listValue(l.respMaxStress[i], "0.000"));
        f << fieldLine(6, listValue(l.respMaxStrain[i], "0.000"));
        f << fieldLine(9, listValue(l.respConvError[i], "0.000"));
        f << fieldLine(7, ravex ? "- " : listValue(l.respConvG[i], "0"));
        // Damping is stored as a fraction and listed in percent: 0.05 prints as "5.000 ".
        f << fieldLine(8, ravex ? "- " : listValue(l.respConvDamping[i] * 100, "0.000"));
    }
    f << "$H  ";
}

}  // namespace

std::optional<double> hzPdfFlagValue(const std::string& setting) {
    return printSettingNumber(setting);
}

common::Status startResponseReport(const ProjectData& data, const fs::path& programDir) {
    return guarded(kResponseFailed, [&] {
        const bool flip = data.switches.flipSw;
        // Create mode replaces the chapter of an earlier run, which the appending step would
        // otherwise extend.
        ReportFile file(programDir / chapterFile(kChapter, flip), ReportFile::Mode::Create);
        return writeCollected(file, [&](ReportFile& f) {
            f << (flip ? "(FLIP解析) 地震応答解析" : "地震応答解析") << stampLine(data);
            f << "$M0 地震応答解析結果" << pageLine("V2_GYO01.PFM") << "$M1 応答解析後の加速度波形";
            f << pageLine("V2_GYO01.PFM") << pageLine(flip ? "WAVE_ANF.PFM" : "WAVE_ANS.PFM");
            f << drawingLine(flip ? "WAVE_ANF.PZK" : "WAVE_ANS.PZK");
        });
    });
}

common::Status writeResponseReport(const ProjectData& data, std::optional<double> hzPdfFlag,
                                   const fs::path& programDir) {
    return guarded(kResponseFailed, [&] {
        const bool flip = data.switches.flipSw;
        ReportFile file(programDir / chapterFile(kChapter, flip), ReportFile::Mode::Append);
        bool drawingWanted = false;
        const bool ok = writeCollected(file, [&](ReportFile& f) {
            if (!flip)
                f << "$M1 加速度応答スペクトル" << pageLine("V2_GYO01.PFM")
                  << drawingLine("OT_SPE2.PZK");
            f << "$M1 加速度フーリエスペクトル" << pageLine("V2_GYO01.PFM");
            f << drawingLine(flip ? "FU_SPE_F.PZK" : "FU_SPE.PZK");
            // Without this file a one-dimensional chapter ends after its spectra and still counts
            // as a success. The test comes before the setting is looked at, so a setting that is
            // not a number does no harm in that case. FLIP mode goes on without the file.
            if (!flip && !common::existsNoCase(programDir, "SOEP_ANS")) return;
            if (!hzPdfFlag) throw std::invalid_argument("Hz_PdfFlag is not a number");
            // The setting is compared without rounding: 1 brings the list and the drawing, while
            // 1.4 leaves both out.
            const bool list = *hzPdfFlag == 1;
            if (list) responseList(f, data);
            f << pageLine("V2_GYO01.PFM");
            if (list) {
                f << "$R  35"
                  << "$M1 地震時応答解析結果図" << pageLine("V2_GYO01.PFM");
                f << drawingLine(responseProfileDrawing(flip));
                drawingWanted = true;
            }
        });
        // A chapter that was not written, or that names no drawing, ends here with its own result.
        if (!ok || !drawingWanted) return ok;
        ReportFile drawing(programDir / responseProfileDrawing(flip), ReportFile::Mode::Create);
        return writeCollected(drawing, [&](ReportFile& d) {
            std::vector<std::string> lines;
            try {
                responseProfileLines(data, lines);
            } catch (...) {
                // The lines drawn before the exception are handed over first, so that
                // `writeCollected` can still write a partial drawing.
                for (auto& l : lines) d << std::move(l);
                throw;
            }
            for (auto& l : lines) d << std::move(l);
        });
    });
}

void responseProfileLines(const ProjectData& data, std::vector<std::string>& lines) {
    ProfileDrawing(data, lines).draw();
}

}  // namespace reports
