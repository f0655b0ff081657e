#include "main/liquefaction/judgement_files.h"

#include <algorithm>

#include "common/filecase.h"
#include "main/liquefaction/judgement.h"

namespace liquefaction {

namespace {

// A judged point's wave type is that of this run's history: none until the correction gives
// it one, so a point whose history cannot be read shows none of an earlier run.
void forgetWaveShapes(project::DataSet& set) {
    const int n = std::clamp<int>(set.counts.judgedSptCount, 0, project::kTableRows);
    for (int i = 0; i < n; ++i) set.sptRecords[i].waveShape = 0;
}

}  // namespace

CorrectionResult correctPoints(project::DataSet& set,
                               const std::vector<std::vector<double>>& histories, CarryOver carry,
                               const BetweenPoints& between) {
    CorrectionResult out;
    const int n = std::min<int>(set.counts.judgedSptCount, project::kTableRows);
    for (int i = 0; i < n; ++i) {
        if (i >= static_cast<int>(histories.size())) {
            out.failed = true;
            break;
        }
        project::SptRecord& point = set.sptRecords[i];
        const bool corrected = correctPoint(point, histories[i], carry);
        out.rows.push_back(correctionRow(i + 1, point, corrected));
        // A point without Dr is a failure of the correction, told once at the end; the
        // later points are still corrected.
        if (!corrected) out.failed = true;
        if (between) between();
    }
    return out;
}

CorrectionResult correctFlipSet(project::ProjectData& data, const BetweenPoints& between) {
    project::DataSet& set = data.flip;
    forgetWaveShapes(set);
    const int steps = set.outputWave.count;
    if (steps <= 0 || set.counts.judgedSptCount <= 0) return {};
    return correctPoints(set, flipHistories(set, data.flipData, steps), CarryOver::ZeroOrNegative,
                         between);
}

common::Result<JudgementResult> judgeFromFiles(project::ProjectData& data,
                                               const std::filesystem::path& programDir,
                                               const MessageSink& show,
                                               const BetweenPoints& between) {
    project::DataSet& set = data.working;
    if (auto order = checkDepthOrder(set); !order) return order.error();
    const int n = set.counts.judgedSptCount;
    const int steps = std::max(set.outputWave.count, 0);
    auto text = tarvix::readPointText(common::findNoCase(programDir, tarvix::kShearStressTextFile),
                                      n, steps);
    if (!text) {
        common::Error e = text.error();
        e.detail = e.message;
        e.message = kStressStageError;
        return e;
    }
    forgetWaveShapes(set);
    JudgementResult out;
    out.stresses = std::move(text.value());
    std::vector<double> tauMax;
    for (const auto& peak : out.stresses.peaks) tauMax.push_back(peak.second);
    judgePoints(set, tauMax, rangeTestApplies(data.options, false), show);
    out.judgementRows = judgementRows(set);
    const bool due =
        data.options.waveformCorrection == 1 && data.options.judgeLiquefaction == 1 && steps > 0;
    if (out.stresses.historiesShort) {
        // The peaks stand; histories cut short correct nothing and draw nothing.
        out.stresses.histories.clear();
        out.corrected = due;
        out.correctionFailed = due;
        return out;
    }
    if (due) {
        CorrectionResult c =
            correctPoints(set, out.stresses.histories, CarryOver::Negative, between);
        out.corrected = true;
        out.correctionRows = std::move(c.rows);
        out.correctionFailed = c.failed;
    }
    return out;
}

}  // namespace liquefaction
