#pragma once
// The batch calculation ("計算条件による一括計算") and the filter processing ("フィルター処理")
// from the point where the conditions are stored and the save question is answered: the
// previous results deleted, the worker inputs written, Dravolt, the extraction programs and
// Merenix run, their results read back, the spectra computed and the coefficient settled.
//
// Every way out of a run leaves a consistent state: the results of the previous run are gone
// from the folder and from memory before anything is recomputed, an end other than success
// removes ZQT_JKN.CAL (so the response list, printing and the output page find no results),
// and the seismic-coefficient switch the run may turn off for the general structure is on
// again.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "main/analysis/engine_input.h"
#include "main/analysis/run_services.h"
#include "main/project/model.h"

namespace analysis {

struct RunContext {
    project::ProjectData& data;
    std::filesystem::path programDir;
    RunHost& host;
    ResultViews& views;
    LiquefactionSteps& liquefaction;
    ReportWriters& reports;
    // Controls of the window the engine-input writer reads live.
    EngineInputControls controls;
    // The folder that receives a copy of WAVE_ANS (`wave_fname`); the program folder or empty:
    // no copy.
    std::filesystem::path outputFolder;
    // The clock of the calculation stamp.
    std::function<std::chrono::system_clock::time_point()> now = [] {
        return std::chrono::system_clock::now();
    };
};

enum class RunEnd {
    Success,
    Refused,  // ended before the workers (a message was shown, or none for a refused model)
    Failed,   // ended through the failure exit with the stage text
};

// The batch calculation, steps after the save question.
RunEnd runBatchCalculation(RunContext& ctx);
// The filter processing, steps after the save question.
RunEnd runFilterProcessing(RunContext& ctx);

// Files each run deletes first, in order ("*S.BMP": every match).
const std::vector<const char*>& batchResultFiles();
const std::vector<const char*>& filterResultFiles();

// The copy of WAVE_ANS for the user: nothing when the folder is the program folder (compared
// canonically) or empty; otherwise WAVE_ANS in that folder is replaced.
common::Status copySurfaceWave(const std::filesystem::path& programDir,
                               const std::filesystem::path& folder);

}  // namespace analysis
