#pragma once
// The judgement of the one-dimensional set from this run's STRAS.TXT: the stresses of part 1
// give TauMax, the histories of part 2 the wave-form correction. The file is parsed once.
#include <filesystem>
#include <functional>
#include <vector>

#include "common/result.h"
#include "main/liquefaction/overburden.h"
#include "main/liquefaction/result_rows.h"
#include "main/liquefaction/waveform.h"
#include "main/project/model.h"
#include "standins/exchange/point_text.h"

namespace liquefaction {

// Stage texts of the batch calculation for a failure of the extraction programs or the
// judgement, and the message of a failed wave-form correction.
inline constexpr const char* kAccelerationStageError =
    "液状化判定／最大加速度の取出しで異常終了しました";
inline constexpr const char* kStressStageError =
    "液状化判定／最大ひずみ、最大せん断応力の取出しで異常終了しました";
inline constexpr const char* kCorrectionError =
    "地震動波形を考慮した液状化の判定でエラーが発生しました。";

// Called between points, so a caller with a window can keep it alive.
using BetweenPoints = std::function<void()>;

struct CorrectionResult {
    std::vector<GridRow> rows;  // Aflg_EH, one per judged point done
    bool failed = false;        // a point's history could not be used; rows hold those done
};

// Corrects every judged point from its history (histories[i] belongs to row i). A point whose
// Dr cannot be computed keeps no corrected values and fails the run; the others go on.
CorrectionResult correctPoints(project::DataSet& set,
                               const std::vector<std::vector<double>>& histories, CarryOver carry,
                               const BetweenPoints& between = {});

// The wave-form correction of the FLIP set from FLIP's element histories, on the values its
// last judgement left: FlipOutputWave.Count steps for every judged point, a point outside the
// chart before staying outside. Only data.flip changes; the judged points' wave types are
// forgotten first. Without samples or judged points nothing is computed; without output
// points no history can be read and the result is a failure without rows (the FLIP set's
// dialog shows no message for it).
CorrectionResult correctFlipSet(project::ProjectData& data, const BetweenPoints& between = {});

struct JudgementResult {
    std::vector<GridRow> judgementRows;   // Aflg_EK
    std::vector<GridRow> correctionRows;  // Aflg_EH (empty without the correction)
    bool corrected = false;               // the wave-form correction ran
    bool correctionFailed = false;        // its message is due
    tarvix::PointText stresses;           // the histories, for the pictures
};

// Reads STRAS.TXT of `programDir` for exactly JudgedSptCount points and OutputWave.Count steps,
// judges the points and, with WaveformCorrection and JudgeLiquefaction both 1, corrects them;
// a judged point's wave type is only ever that of this file. Refuses an SPT table whose depth
// decreases and a missing or stale STRAS.TXT.
common::Result<JudgementResult> judgeFromFiles(project::ProjectData& data,
                                               const std::filesystem::path& programDir,
                                               const MessageSink& show,
                                               const BetweenPoints& between = {});

}  // namespace liquefaction
