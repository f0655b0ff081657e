/*
 * Writes the calculation-condition part of the report: small page files with the values, and a
 * chapter file that refers to them by name along with the drawings. Each writer prepares its text
 * from the project, with a few choices taken from the widgets, and opens the chapter in its turn.
 * The condition report creates the chapter and the input wave report appends to it, so they must
 * run in that order. The ground sections are appended too, one from the stored layers and one from
 * the FLIP grid. The FLIP switch selects other page names and shorter contents.
 */
#include "main/reports/condition_report.h"

#include <cmath>
#include <stdexcept>

#include "common/listline.h"
#include "common/typed_number.h"
#include "main/reports/report_files.h"

namespace reports {

namespace {

using project::ProjectData;
namespace fs = std::filesystem;

const char* const kChapter = kConditionChapter;

std::string outputText(const ProjectData& data, const ConditionWidgets& widgets) {
    // A chosen elevation comes first; the direction of the calculation matters only without one.
    if (data.options.outputAtElevation) {
        return "任意位置(" + pattern(data.options.outputElevation, "0.000") +
               "m)の加速度波形を求める";
    }
    return widgets.reverseFromSurface ? "基盤面の加速度波形を求める" : "地表面の加速度波形を求める";
}

std::vector<std::string> conditionPage(const ProjectData& data, const ConditionWidgets& widgets) {
    const auto& site = data.working.site;
    const auto& opt = data.options;
    std::vector<std::string> lines{"WAVE_IN.PFM"};
    // A FLIP run needs only these few lines and returns early. What follows describes the
    // equivalent linear method and has no meaning for it.
    if (data.switches.flipSw) {
        lines.push_back("4");
        lines.push_back(labelLine("業務名称", userText(opt.jobName)));
        lines.push_back(labelLine("解析方法", "FLIP解析（" + userText(widgets.flipProgram) + "）"));
        lines.push_back(labelLine("解析データファイル名", userText(data.flipData.flipDataFile)));
        lines.push_back(
            labelLine("地下水位標高", pattern(site.groundWaterElevation, "0.000"), "(m)"));
        return lines;
    }
    const bool ravex = opt.analysisMethod == 1;
    lines.push_back(ravex ? "7" : "6");
    lines.push_back(labelLine("業務名称", userText(opt.jobName)));
    lines.push_back(labelLine("解析方法", ravex ? "ひずみ補間付き等価線形化法（RAVEX互換）"
                                                : "等価線形化法（SHAKE互換）"));
    lines.push_back(labelLine("出力する加速度波形", outputText(data, widgets)));
    // The wave type is stated only for output at a chosen elevation, and not when the calculation
    // runs from the surface down.
    if (!widgets.reverseFromSurface && opt.outputAtElevation) {
        lines.push_back(
            labelLine("出力する加速度波形のタイプ", opt.outputWave2E ? "2E波" : "E+F（観測波）"));
    }
    if (ravex) {
        lines.push_back(
            labelLine("弾性限周波数", pattern(opt.elasticLimitFrequency, "0.000"), "(Hz)"));
    }
    lines.push_back(labelLine("地下水位標高", pattern(site.groundWaterElevation, "0.000"), "(m)"));
    lines.push_back(labelLine("上載荷重", pattern(site.surcharge, "0.000"), "(kN/m$U2$Z)"));
    lines.push_back(labelLine("基盤の減衰定数", pattern(site.baseDamping, "0.000")));
    return lines;
}

// An unknown type gives an empty text, so the page keeps its line with an empty value instead of
// losing it.
std::string waveTypeText(int type) {
    switch (type) {
        case project::kWaveE:
            return "上昇波（E）";
        case project::kWaveEF:
            return "観測波（E+F）";
        case project::kWave2E:
            return "開放基盤波（2E）";
        case project::kWaveF:
            return "下降波（F）";
        default:
            return "";
    }
}

// The result is that of write(): the lines are handed over first and a failure is seen only at the
// end, so callers must test it.
bool writePage(const fs::path& path, const std::vector<std::string>& lines) {
    ReportFile page(path, ReportFile::Mode::Create);
    for (const auto& line : lines) page << line;
    return page.write();
}

// Expects sptRecords to be filled up to the judged count. The last judged point supplies the
// depth, and without one the section is left out entirely.
void liquefactionSection(ReportFile& file, const ProjectData& data) {
    const auto& spt = data.working.sptRecords;
    int last = data.working.counts.judgedSptCount - 1;
    if (last < 0) return;
    // Must come before the record is read, since last is used as an index straight away.
    if (last >= project::kTableRows) throw std::out_of_range("judged point count");
    // The depth plus 6, rounded down, plus 1: a last point at 12.3 m gives 18.3, then 18, then 19.
    // A whole number also moves up, 12 m giving 19.
    file << "$R  " + numberItem(std::floor(spt[last].depth + 6) + 1);
    file << "$M1 液状化条件" << pageLine("V2_GYO01.PFM");
    file << drawingLine(soilColumnDrawing(data.switches.flipSw));
}

}  // namespace

double flipCellValue(const std::string& text) {
    // A grid cell reads as a typed number does, never through the locale (a German LC_NUMERIC
    // would cut "1.5" to 1) and never as a hexadecimal or "inf"; a blank cell is 0.
    return common::typedNumber(text).value_or(common::TypedNumber{}).value;
}

// The page is written before the chapter that names it. If the page fails, the chapter is not
// opened and an existing one stays as it was.
common::Status writeConditionReport(const ProjectData& data, const ConditionWidgets& widgets,
                                    const fs::path& programDir) {
    return guarded(kConditionFailed, [&] {
        const bool flip = data.switches.flipSw;
        if (!writePage(programDir / (flip ? "KEISAN_F.PFM" : "KEISAN.PFM"),
                       conditionPage(data, widgets))) {
            return false;
        }
        // Create mode starts the chapter anew. Run this before the writers that append to the same
        // chapter, or their sections are lost.
        ReportFile file(programDir / chapterFile(kChapter, flip), ReportFile::Mode::Create);
        return writeCollected(file, [&](ReportFile& f) {
            f << (flip ? "(FLIP解析) 計算条件" : "計算条件") << stampLine(data);
            f << (flip ? "$N0 ----FLIP非線形解析----" : "$N0 -----等価線形解析-----");
            f << pageLine("V2_GYO01.PFM") << "$M0 計算条件" << pageLine("V2_GYO01.PFM");
            f << "$M1 計算条件" << pageLine("V2_GYO01.PFM");
            f << pageLine(flip ? "KEISAN_F.PFM" : "KEISAN.PFM") << pageLine("V2_GYO01.PFM");
        });
    });
}

common::Status writeInputWaveReport(const ProjectData& data, const ConditionWidgets& widgets,
                                    const fs::path& programDir) {
    return guarded(kInputWaveFailed, [&] {
        const bool flip = data.switches.flipSw;
        const auto& wave = data.working.inputWave;
        // The name serves twice, as the file's name and as the first line inside it.
        const std::string pageName = flip ? "WAVE_INF.PFM" : "WAVE_IN.PFM";
        // The scaling switch changes this number and, further down, adds the line with the target
        // maximum. Keep the two conditions the same.
        std::vector<std::string> page{pageName, wave.scaleToMax ? "8" : "7"};
        page.push_back(labelLine("波形名称", userText(wave.title)));
        page.push_back(labelLine("最大加速度", pattern(wave.peak, "0.000"), "(gal)"));
        page.push_back(labelLine("時間", pattern(wave.peakTime, "0.000"), "(s)"));
        page.push_back(
            labelLine("データ数", pattern(data.working.counts.inputWaveCount, "0"), "(個)"));
        page.push_back(labelLine("時間間隔", pattern(wave.dt, "0.000"), "(s)"));
        page.push_back(labelLine("入力波のタイプ", waveTypeText(wave.waveType)));
        if (wave.scaleToMax) {
            page.push_back(labelLine("補間用最大値", general(wave.targetMax),
                                     "(gal)を最大とする波形に変換します"));
        }
        if (!writePage(programDir / pageName, page)) return false;
        // Append mode: the chapter begun by writeConditionReport is continued. Both derive the
        // name from the same kChapter and FLIP switch, so the switch must not change between the
        // two calls.
        ReportFile file(programDir / chapterFile(kChapter, flip), ReportFile::Mode::Append);
        return writeCollected(file, [&](ReportFile& f) {
            f << "$M1 基盤に入力する加速度波形" << pageLine("V2_GYO01.PFM");
            if (flip) {
                f << pageLine("WAVE_INF.PFM") << drawingLine("WAVE_INF.PZK");
                // Leaves only the collecting lambda; what was collected is still written. The
                // filter and the response spectrum belong to the equivalent linear report.
                return;
            }
            f << pageLine("WAVE_IN.PFM");
            // The filter choice is taken from the widgets, not from the project's options.
            if (widgets.smacFilter) {
                f << pageLine("V2_GYO01.PFM");
                f << fieldLine(0,
                               "SMAC-B2相当フィルタ        入力地震波をSMAC-B2相当波に変換します");
                f << drawingLine("WAVE_B2.PZK");
            }
            f << drawingLine("WAVE_IN.PZK") << "$R  21"
              << "$M1 加速度応答スペクトル";
            f << pageLine("V2_GYO01.PFM") << drawingLine("OT_SPE1.PZK");
        });
    });
}

// Writes a page only and leaves the chapter alone. The peak and its time are read from the stored
// output wave, so the result must be in the project before this is called.
common::Status writeOutputWaveForm(const ProjectData& data, const ConditionWidgets& widgets,
                                   const fs::path& programDir) {
    return guarded(kOutputWaveFailed, [&] {
        const auto& opt = data.options;
        std::string text;
        // The FLIP run has an output elevation of its own, flipOutputElevation. Otherwise the
        // chosen elevation comes before the surface or base wording, as in outputText().
        if (data.switches.flipSw) {
            text = "指定標高の加速度波形 " + pattern(opt.flipOutputElevation, "0.000") + "(m)";
        } else if (opt.outputAtElevation) {
            text = "任意標高の加速度波形 " + pattern(opt.outputElevation, "0.000") + "(m)";
        } else {
            text = widgets.reverseFromSurface ? "基盤面の加速度波形" : "地表面の加速度波形";
        }
        const auto& wave = data.working.outputWave;
        std::vector<std::string> page{"WAVE_ANS.PFM", "4", labelLine("出力波形", text),
                                      labelLine("最大加速度", pattern(wave.peak, "0.000"), "(gal)"),
                                      labelLine("時間", pattern(wave.peakTime, "0.000"), "(s)")};
        return writePage(programDir / (data.switches.flipSw ? "WAVE_ANF.PFM" : "WAVE_ANS.PFM"),
                         page);
    });
}

// Appends the soil table, the names of the user curves, the points of those curves that a layer
// uses, and the liquefaction part if wanted.
common::Status writeGroundReport(const ProjectData& data, const fs::path& programDir) {
    return guarded(kGroundFailed, [&] {
        const auto& set = data.working;
        const int count = set.counts.layerCount;
        // Checked before the chapter is opened, so a bad count adds nothing to it. A count of 0
        // passes and gives a table without rows.
        if (count < 0 || count > project::kTableRows) throw std::out_of_range("layer count");
        const bool ravex = data.options.analysisMethod == 1;
        ReportFile file(programDir / kChapter, ReportFile::Mode::Append);
        return writeCollected(file, [&](ReportFile& f) {
            // Marks the user curves met in the layer loop; the curve tables further down are
            // written for these only.
            std::array<bool, project::kUserCurves> used{};
            // The number grows with the table: two layers give 18.
            f << "$R  " + general(count + 16) << "$M1 地盤条件" << pageLine("V2_GYO01.PFM");
            f << pageLine(ravex ? "DOSOU00.PFM" : "DOSOU10.PFM");
            for (int k = 1; k <= count; ++k) {
                const auto& layer = set.layers[k - 1];
                // The last layer is the base. Its material number, K0 and sublayer thickness are
                // left blank, but the fields are still written so that each row has all eleven.
                const bool base = k == count;
                f << pageLine(ravex ? "DOSOU01.PFM" : "DOSOU11.PFM");
                f << fieldLine(0, pattern(k, "0 "));
                f << fieldLine(1, pattern(layer.topElevation, "0.000 "));
                f << fieldLine(2, pattern(layer.unitWeight, "0.000 "));
                f << fieldLine(3, pattern(layer.submergedUnitWeight, "0.000 "));
                f << fieldLine(4, pattern(layer.vs, "0.000 "));
                f << fieldLine(5, base ? "" : pattern(layer.materialNo, "0 "));
                f << fieldLine(6, pattern(layer.dampingNo, "0 "));
                f << fieldLine(7, pattern(layer.rayleighAlpha, "0.000 "));
                f << fieldLine(8, pattern(layer.rayleighBeta, "0.00000 "));
                // A K0 below 0.0001 counts as not given and is shown as 0.500. The checklist
                // prints the stored value instead, so the two reports can differ here.
                f << fieldLine(9,
                               base ? "" : pattern(layer.k0 < 0.0001 ? 0.5 : layer.k0, "0.000 "));
                f << fieldLine(10, base ? "" : pattern(layer.sublayerThickness, "0.000 "));
                // Numbers above the ten user curves name no curve.
                if (!base && layer.materialNo > 2 && layer.materialNo <= 12) {
                    // User curves start at material number 3: number 3 marks entry 0 and number 12
                    // entry 9. Numbers 1 and 2 are not user curves, and the base layer marks none
                    // because its number is not shown.
                    used[layer.materialNo - 3] = true;
                }
            }
            f << pageLine("V2_GYO01.PFM") << pageLine(ravex ? "DOSOU02.PFM" : "DOSOU12.PFM");
            // All the names are listed here, used or not, each in the field of its own index.
            for (int i = 0; i < project::kUserCurves; ++i) {
                f << fieldLine(i, userText(data.materialCurves[i].name));
            }
            f << pageLine("V2_GYO01.PFM");
            for (int i = 0; i < project::kUserCurves; ++i) {
                if (!used[i]) continue;
                const auto& curve = data.materialCurves[i];
                // Protects the three point arrays read below. A count of 0 or less passes and
                // gives a curve with a heading but no points.
                if (curve.pointCount > project::kCurvePoints) throw std::out_of_range("points");
                f << "$H  DOSOU30H.PFM" << pageLine("DOSOU30.PFM");
                // Turns the index back into the material number, so entry 0 reads "3:" and its
                // name, matching the number in the soil table.
                f << fieldLine(1, general(i + 3) + ":" + userText(curve.name));
                for (int j = 1; j <= curve.pointCount; ++j) {
                    f << pageLine("DOSOU31.PFM") << fieldLine(1, pattern(j, "0 "));
                    f << fieldLine(2, pattern(curve.strain[j - 1], "0.000000 "));
                    f << fieldLine(3, pattern(curve.gRatio[j - 1], "0.000 "));
                    f << fieldLine(4, pattern(curve.damping[j - 1], "0.000 "));
                }
                f << "$H  " << pageLine("V2_GYO01.PFM");
            }
            // A FLIP run gets this part whatever the judgement switch says.
            if (data.switches.flipSw || data.options.judgeLiquefaction) {
                liquefactionSection(f, data);
            }
        });
    });
}

namespace {

// The FLIP counterpart of the soil table. The number of rows comes from the project's layers, but
// the values come from the grid as typed, so the grid has to be in step with the layers.
common::Status writeFlipGroundSection(const ProjectData& data, int withHead,
                                      const ConditionWidgets& widgets, const fs::path& programDir) {
    return guarded(kGroundFailed, [&] {
        const int count = data.working.counts.layerCount;
        if (count < 0 || count > project::kTableRows) throw std::out_of_range("layer count");
        ReportFile file(programDir / kFlipConditionChapter, ReportFile::Mode::Append);
        return writeCollected(file, [&](ReportFile& f) {
            f << "$M1 地盤条件" << pageLine("V2_GYO01.PFM") << pageLine("DOSOU50.PFM");
            // A row or column outside the grid reads as 0 instead of failing, so a grid with too
            // few cells still gives a full table. The casts keep the comparison signed.
            auto cell = [&](int row, int column) {
                if (row >= static_cast<int>(widgets.flipGrid.size())) return 0.0;
                const auto& cells = widgets.flipGrid[row];
                return column < static_cast<int>(cells.size()) ? flipCellValue(cells[column]) : 0.0;
            };
            // Starting at 1 suits both uses: k is the printed number and also the grid row, so
            // grid row 0 is never read. Column 0 is not read either.
            for (int k = 1; k <= count; ++k) {
                const bool base = k == count;
                f << pageLine("DOSOU51.PFM") << fieldLine(0, pattern(k, "0 "));
                f << fieldLine(1, pattern(cell(k, 1), "0.000 "));
                // The printed order is not that of the grid: column 4 moves up to field 2, and
                // columns 2 and 3 follow as fields 3 and 4.
                f << fieldLine(2, pattern(cell(k, 4), "0.00 "));
                // For the base layer, fields 3 to 6 are blank. This field, the first two and the
                // last are filled in every row.
                f << fieldLine(3, base ? "" : pattern(cell(k, 2), "0.000 "));
                f << fieldLine(4, base ? "" : pattern(cell(k, 3), "0.0000E+00 "));
                f << fieldLine(5, base ? "" : pattern(cell(k, 5), "0.0 "));
                f << fieldLine(6, base ? "" : pattern(cell(k, 6), "0.00 "));
                f << fieldLine(7, pattern(cell(k, 7), "0.000 "));
            }
            f << pageLine("V2_GYO01.PFM");
            // Without the head the liquefaction part is dropped too, whatever the switches say.
            if (withHead != 0 && (data.switches.flipSw || data.options.judgeLiquefaction)) {
                liquefactionSection(f, data);
            }
        });
    });
}

}  // namespace

// Runs each step even when an earlier one failed and returns the errors in the order of the steps.
// An empty list means that all of them succeeded.
std::vector<common::Error> writeFlipGroundReport(const ProjectData& data, int withHead,
                                                 const ConditionWidgets& widgets,
                                                 const fs::path& programDir) {
    std::vector<common::Error> failures;
    auto keep = [&](const common::Status& status) {
        if (!status) failures.push_back(status.error());
    };
    // The head consists of the condition and the input wave report, in this order because the
    // first creates the chapter that the second continues. With withHead 0 only the ground section
    // is appended.
    if (withHead != 0) {
        keep(writeConditionReport(data, widgets, programDir));
        keep(writeInputWaveReport(data, widgets, programDir));
    }
    // The same withHead goes on to the ground section, where it also decides about the
    // liquefaction part.
    keep(writeFlipGroundSection(data, withHead, widgets, programDir));
    return failures;
}

}  // namespace reports
