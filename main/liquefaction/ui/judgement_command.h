#pragma once
// The liquefaction step of the batch calculation, in one call: the extraction programs
// tarvix_a and tarvix_s, the judgement of the judged SPT points from STRAS.TXT, the wave-form
// correction and the shear-stress pictures. The caller has cleared the results and laid out
// the result grids before, and shows the page from the records afterwards.
#include <filesystem>

#include "common/result.h"
#include "main/liquefaction/judgement_files.h"
#include "main/liquefaction/ui/stress_history_picture.h"
#include "main/platform/prompter.h"
#include "main/platform/worker_runner.h"
#include "main/project/model.h"

namespace liquefaction {

struct JudgementStep {
    JudgementResult judgement;  // grid rows of the page
    PictureRun pictures;
    bool ran = false;  // false: the judgement is off or no point is judged
};

// Runs the step on the working set when JudgeLiquefaction is 1 and points are judged. An
// error carries the stage text of the batch calculation ("液状化判定／…で異常終了しました") as
// its message, with a failed extraction program's own word on why on a line under it; its own
// messages (the range of the (N)65 formula, an unsorted SPT table, a failed wave-form correction,
// pictures that could not be saved) go through `prompter`.
common::Result<JudgementStep> runJudgement(project::ProjectData& data,
                                           const std::filesystem::path& programDir,
                                           platform::WorkerRunner& runner,
                                           platform::Prompter& prompter);

}  // namespace liquefaction
