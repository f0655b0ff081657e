/*
 * Builds the liquefaction chapter as a list of directive lines and writes it with the drawings it
 * names. The writer removes its own old drawings, stores the chart setting in `data.options`, then
 * writes the chapter, one small drawing per shear-stress picture found, and the three charts. The
 * chapter and the stress drawings skip excluded points and test for pictures in the same way, so
 * those two loops must change together. `guarded` turns a false result or an exception into one
 * message.
 */
#include "main/reports/liquefaction_report.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "common/filecase.h"
#include "common/listline.h"
#include "main/liquefaction/waveform.h"
#include "main/reports/liquefaction_drawings.h"
#include "main/reports/report_files.h"
#include "main/reports/response_report.h"

namespace reports {

namespace {

using project::ProjectData;
using project::SptRecord;
namespace fs = std::filesystem;

std::string f3(double v) { return pattern(v, "0.000"); }

// ---- chapter -------------------------------------------------------------------------------

std::string prediction(int cls, double acc, const SptRecord& r, bool corrected, bool& iiiNote) {
    // Class -1 has its own text and must be tested before the other negative classes, which mean
    // that the formula does not apply. With `chartFlag` set, classes 1 and 2 are raised to Ⅲ with
    // the found class in brackets, and `iiiNote` asks for a note page. The flag is set here but
    // not cleared, so it gathers over a whole table.
    if (cls == -1) return "判定対象外";
    if (cls < 0) return corrected ? "適用外(算定式)" : "適用外(等価N値算定式)";
    if (cls != 0) {
        if (r.chartFlag != 0) {
            if (cls == 4) return "Ⅳ";
            if (cls == 3) return "Ⅲ";
            iiiNote = true;
            return cls == 2 ? "Ⅲ(Ⅱ)" : "Ⅲ(Ⅰ)";
        }
        static const char* const names[] = {"", "Ⅰ", "Ⅱ", "Ⅲ", "Ⅳ"};
        if (cls >= 1 && cls <= 4) return names[cls];
    }
    // Class 0 ends here: an `equivN` of 35 gives "Ⅳ" at an acceleration of 450 but "適用範囲外" at 600.
    // The N value is the same one in both tables, while `acc` is that of the table being filled.
    return r.equivN > 30 && acc < 600 ? "Ⅳ" : "適用範囲外";
}

std::string orEmpty(double v) { return v < 0 ? std::string() : f3(v); }
std::string orBlank(double v, bool shown) { return shown ? f3(v) : std::string(); }
std::string orDashes(double v) { return v < 0 ? std::string("---") : f3(v); }

// Why a point has no shear-stress figure.
std::string noPictureText(const project::DataSet& s) {
    // Record length is samples times step: 50 samples of 0.01 s make 0.5 s and choose the first
    // text.
    const double seconds = s.outputWave.count * s.outputWave.dt;
    return seconds < 1 ? "    （地表面の加速度波形が 1 秒に満たないため、時刻歴の図はありません）"
                       : "    （時刻歴の図を作成できなかったため、図はありません）";
}

void chapterLines(const ProjectData& data, bool waveform, const fs::path& programDir,
                  ReportFile& f) {
    const bool flip = data.switches.flipSw;
    const auto& s = data.working;
    const int listed = listedPointCount(data);
    const int judged = judgedPointCount(data);
    const auto& rows = s.sptRecords;

    f << (flip ? "(FLIP解析) 液状化判定" : "液状化判定") << stampLine(data);

    // A: equivalent N values.
    f << "$M0 液状化の予測･判定" << pageLine("V2_GYO01.PFM") << "$M1 等価N値の算出と補正"
      << pageLine("V2_GYO01.PFM");
    const double extra = s.site.extraOverburden;
    if (std::fabs(extra) > 0.0001) {
        f << pageLine("V2_GYO01.PFM")
          << "00  等価Ｎ値を算定する有効上載圧に" + f3(extra) + "(kN/m$U2$Z)を加算します。";
    }
    f << "$H  EKIJYO00.PFM" << pageLine("EKIJYO00.PFM");
    for (int i = 0; i < listed; ++i) {
        const SptRecord& r = rows[i];
        // The same choice by branch selects the name in field 10, so the figure and its label must
        // be changed together.
        const double n = r.correctionBranch == 3   ? r.addedCorrectedN
                         : r.correctionBranch == 4 ? r.reCorrectedN
                                                   : r.equivN;
        f << pageLine("EKIJYO01.PFM") << fieldLine(0, pattern(i + 1, "0"))
          << fieldLine(1, f3(r.depth)) << fieldLine(2, pattern(r.n, "0.0"))
          << fieldLine(3, f3(r.overburdenForN)) << fieldLine(4, f3(r.n65)) << fieldLine(5, f3(r.fc))
          << fieldLine(6, f3(r.ip)) << fieldLine(7, f3(r.correctionCoef)) << fieldLine(8, f3(n))
          << fieldLine(10, r.correctionBranch == 3   ? "加算補正"
                           : r.correctionBranch == 4 ? "再補正"
                                                     : "細粒分補正");
    }
    f << "$H  " << pageLine("EKIJYO05.PFM");

    // B: equivalent acceleration and prediction.
    bool iiiNote = false;
    f << pageLine("V2_GYO01.PFM") << "$M1 等価加速度の算出と液状化の予測"
      << pageLine("V2_GYO01.PFM") << "$H  EKIJYO12.PFM" << pageLine("EKIJYO12.PFM");
    for (int i = 0; i < listed; ++i) {
        const SptRecord& r = rows[i];
        f << pageLine("EKIJYO13.PFM") << fieldLine(0, pattern(i + 1, "0"))
          << fieldLine(1, f3(r.depth)) << fieldLine(2, f3(r.sptExtraA))
          << fieldLine(3, f3(r.sptExtraB)) << fieldLine(4, f3(r.tauMax))
          << fieldLine(5, f3(r.equivAcc)) << fieldLine(7, f3(r.overburdenAtPoint))
          << fieldLine(8, orEmpty(r.fl))
          << fieldLine(6, prediction(r.resultClass, r.equivAcc, r, false, iiiNote));
    }
    f << "$H  ";
    // The flag is not reset after this table: a bracketed class here also brings the note page
    // after table C and page EKIJYO25.PFM after the judgement chart.
    if (iiiNote) f << pageLine("EKIJYO15.PFM");

    // C: prediction after the waveform correction.
    if (waveform) {
        f << pageLine("V2_GYO01.PFM") << "$R  6"
          << "$M1 地震動波形補正による液状化の予測" << pageLine("V2_GYO01.PFM")
          << "$H  EKIJYO16.PFM" << pageLine("EKIJYO16.PFM");
        for (int i = 0; i < listed; ++i) {
            const SptRecord& r = rows[i];
            // Without Dr the correction has no values: blank, as in the result grid.
            const bool withDr = liquefaction::relativeDensityComputable(r);
            f << pageLine("EKIJYO17.PFM") << fieldLine(0, pattern(i + 1, "0"))
              << fieldLine(1, f3(r.depth)) << fieldLine(2, orBlank(r.dr, withDr))
              << fieldLine(3, orBlank(r.d1, withDr)) << fieldLine(4, pattern(r.nef, "0.0"))
              << fieldLine(5, orBlank(r.cAlpha, withDr)) << fieldLine(6, f3(r.correctedEquivAcc))
              << fieldLine(8, orEmpty(r.flCorrected))
              << fieldLine(7, prediction(r.correctedClass, r.correctedEquivAcc, r, true, iiiNote));
        }
        f << "$H  ";
        if (iiiNote) f << pageLine("EKIJYO15.PFM");
    }

    // D: judgement chart.
    f << pageLine("V2_GYO01.PFM") << "$M1 液状化の予測･判定図"
      << "$1  V2_GYO01.PFM" << drawingLine(judgementChartDrawing(flip)) << pageLine("V2_GYO01.PFM")
      << pageLine("EKIJYO20.PFM");
    if (iiiNote) f << pageLine("EKIJYO25.PFM");

    // E and F: FL values.
    bool starNote = false;
    // One row builder serves both FL tables. `corrected` switches the acceleration, both boundary
    // values, FL and class together, whereas the N value in field 4 is the same in both. A
    // negative boundary value prints as dashes.
    auto flRows = [&](bool corrected) {
        for (int i = 0; i < listed; ++i) {
            const SptRecord& r = rows[i];
            const double acc = corrected ? r.correctedEquivAcc : r.equivAcc;
            const double accAtN = r.chartBounds[corrected ? project::kCorrectedBoundaryAccAtN
                                                          : project::kBoundaryAccAtN];
            const double nAtAcc = r.chartBounds[corrected ? project::kCorrectedBoundaryNAtAcc
                                                          : project::kBoundaryNAtAcc];
            const double fl = corrected ? r.flCorrected : r.fl;
            const int cls = corrected ? r.correctedClass : r.resultClass;
            std::string flText;
            if (fl < 0) {
                flText = "---";
            } else if (r.chartFlag == 1 && cls >= 1 && cls <= 3) {
                // The star marks FL where the chart flag is 1 and the class is 1 to 3, so 0.85
                // prints as "*0.850"; class 4 prints plain.
                flText = "*" + f3(fl);
                // The note page follows the uncorrected table, before the corrected rows are made,
                // so those rows do not ask for it.
                if (!corrected) starNote = true;
            } else {
                flText = f3(fl);
            }
            f << pageLine("EKIJYO31.PFM") << fieldLine(0, pattern(i + 1, "0"))
              << fieldLine(1, f3(r.depth)) << fieldLine(2, f3(acc))
              << fieldLine(3, orDashes(accAtN)) << fieldLine(4, f3(r.equivN))
              << fieldLine(5, orDashes(nAtAcc)) << fieldLine(6, flText);
        }
        f << "$H  ";
    };
    f << pageLine("V2_GYO01.PFM") << "$M1 液状化安全率の算出"
      << "$1  V2_GYO01.PFM"
      << "$H  EKIJYO30.PFM" << pageLine("EKIJYO30.PFM");
    flRows(false);
    f << pageLine("EKIJYO32.PFM");
    if (starNote) f << pageLine("EKIJYO33.PFM");
    if (waveform) {
        f << pageLine("V2_GYO01.PFM") << "$R  6"
          << "$M1 地震動波形補正による液状化安全率の算出" << pageLine("V2_GYO01.PFM")
          << "$H  EKIJYO30.PFM" << pageLine("EKIJYO30.PFM");
        flRows(true);
    }

    // G: FL depth chart.
    f << pageLine("V2_GYO01.PFM") << "$R  36"
      << "$M1 液状化安全率の深度分布図" << pageLine("V2_GYO01.PFM")
      << drawingLine(flChartDrawing(flip));

    // H: shear-stress histories.
    if (waveform) {
        f << pageLine("V2_GYO01.PFM") << "$M1 せん断応力時刻歴" << pageLine("V2_GYO01.PFM");
        // This runs over the judged points rather than the listed ones, so a point past the end of
        // the tables still gets its history. The number stays i + 1, as in the tables and the file
        // names.
        for (int i = 0; i < judged; ++i) {
            const SptRecord& r = rows[i];
            if (r.excluded) continue;
            const std::string drawing = stressDrawingName(i + 1, flip);
            // A drawing is named only when its picture exists, because the writer later makes the
            // drawing under the same condition. Without the test the chapter could point to a
            // drawing that was not made.
            const bool picture = common::existsNoCase(programDir, stressPictureName(i + 1, flip));
            // Field 4 shows `nef` as a count of halves: 3.5 becomes "=7/2=3.5". Field 3 is 0.6
            // times field 2, so 50 gives 30.000.
            f << (picture ? pageWithDrawingLine("WAVE_STR.PFM", drawing) : pageLine("WAVE_STR.PFM"))
              << fieldLine(0, "No." + general(i + 1)) << fieldLine(1, f3(r.depth) + "m")
              << fieldLine(2, f3(r.sptExtraC)) << fieldLine(3, f3(0.6 * r.sptExtraC))
              << fieldLine(4, "=" + pattern(2 * r.nef, "0") + "/2=" + pattern(r.nef, "0.0"))
              << fieldLine(6, r.waveShape == 1 ? "衝撃型" : "振動型");
            if (!picture) f << pageLine("V2_GYO01.PFM") << fieldLine(0, noPictureText(s));
        }
    }
}

// The parameter type selects the two-argument form of the overloaded `judgementChartLines`.
// `lines` lives outside the try block, so what was drawn before an exception can still be moved
// into the file, which `writeCollected` writes before passing the exception on.
bool writeLines(const fs::path& path, void (*draw)(const ProjectData&, std::vector<std::string>&),
                const ProjectData& data) {
    ReportFile file(path, ReportFile::Mode::Create);
    return writeCollected(file, [&](ReportFile& f) {
        std::vector<std::string> lines;
        try {
            draw(data, lines);
        } catch (...) {
            for (auto& l : lines) f << std::move(l);
            throw;
        }
        for (auto& l : lines) f << std::move(l);
    });
}

// The drawings this writer owns, removed before anything is written so that a run cut short
// leaves no figure of an earlier calculation under the names its chapter gives.
bool removeOwnDrawings(const fs::path& dir, bool flip) {
    // A failed removal is remembered without stopping, so the remaining names and the stress
    // drawings are still tried. Success means that the file is gone, so a name that was never
    // there counts as removed.
    bool ok = true;
    for (const std::string& name :
         {judgementChartDrawing(flip), flChartDrawing(flip), soilColumnDrawing(flip)}) {
        common::removeNoCase(dir, name);
        if (common::existsNoCase(dir, name)) ok = false;
    }
    return common::deleteMatchingNoCase(dir, stressDrawingPattern(flip)) && ok;
}

}  // namespace

int ekiPdfFlagValue(const std::string& setting) {
    // The dialog takes the setting as the writer does, to the nearest with halves to even, so
    // that the choice it shows is the one the charts are drawn with ("0.6" is after-only).
    const auto value = printSettingNumber(setting);
    if (!value) return 0;
    // Below this bound the rounded value fits 16 bits: 32767.4 becomes 32767, while 32767.5 would
    // become 32768. Halves go to even, so 0.5 gives 0 and 1.5 gives 2.
    if (std::fabs(*value) < 32767.5) return static_cast<int>(common::roundHalfEven(*value));
    return printSettingValue(setting);
}

// ---- writer --------------------------------------------------------------------------------

common::Status writeLiquefactionReport(ProjectData& data, std::optional<double> ekiPdfFlag,
                                       const fs::path& programDir) {
    if (data.working.counts.judgedSptCount < 1) return {};
    return guarded(kLiquefactionFailed, [&] {
        const bool flip = data.switches.flipSw;
        // Nothing has been created yet, so a drawing that cannot be removed ends the run before a
        // new chapter could name it.
        if (!removeOwnDrawings(programDir, flip)) return false;
        // The setting is taken as a 16-bit integer, to the nearest with halves to even.
        if (!ekiPdfFlag || !(std::fabs(*ekiPdfFlag) < 32767.5))
            throw std::invalid_argument("Eki_PdfFlag is not a number");
        // The cast cannot overflow after the test above, whose negated comparison also turns away
        // NaN. The value goes into `data` because the drawing functions receive nothing else, and
        // it stays there if a later step fails.
        data.options.liqChartPrintOption =
            static_cast<std::int16_t>(common::roundHalfEven(*ekiPdfFlag));
        const bool waveform = waveformEffect(data);

        ReportFile chapter(programDir / chapterFile(kLiquefactionChapter, flip),
                           ReportFile::Mode::Create);
        if (!writeCollected(chapter,
                            [&](ReportFile& f) { chapterLines(data, waveform, programDir, f); })) {
            return false;
        }
        if (waveform) {
            const int judged = judgedPointCount(data);
            for (int i = 0; i < judged; ++i) {
                if (data.working.sptRecords[i].excluded) continue;
                if (!common::existsNoCase(programDir, stressPictureName(i + 1, flip))) continue;
                const std::string name = stressDrawingName(i + 1, flip);
                ReportFile file(programDir / name, ReportFile::Mode::Create);
                file << name << "46,13"
                     << "B    0    0 3000 2000 1 0" << stressPictureName(i + 1, flip);
                if (!file.write()) return false;
            }
        }
        // The chain stops at the first chart that cannot be written. Those after it are then
        // absent rather than old, since the earlier ones were removed at the start.
        return writeLines(programDir / judgementChartDrawing(flip), judgementChartLines, data) &&
               writeLines(programDir / flChartDrawing(flip), flChartLines, data) &&
               writeLines(programDir / soilColumnDrawing(flip), soilColumnLines, data);
    });
}

}  // namespace reports
