#include "main/liquefaction/ui/judgement_command.h"

#include <QCoreApplication>
#include <optional>

#include "common/filecase.h"
#include "main/liquefaction/judgement.h"

namespace liquefaction {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

common::Error stageError(const char* stage, std::string detail) {
    common::Error e = common::fail(stage);
    e.detail = std::move(detail);
    return e;
}

// Runs an extraction program; its failure carries the stage text with the program's own word
// on why under it, as the batch calculation shows its other stages' failures.
std::optional<common::Error> extraction(platform::WorkerRunner& runner, const std::string& program,
                                        const char* stage) {
    const platform::WorkerResult result = runner.run(qs(program));
    if (!result.failed()) return std::nullopt;
    const std::string words = platform::workerWords(program, result);
    common::Error e = stageError(stage, program + " failed");
    if (!words.empty()) e.message += "\n" + words;
    return e;
}

}  // namespace

common::Result<JudgementStep> runJudgement(project::ProjectData& data,
                                           const std::filesystem::path& programDir,
                                           platform::WorkerRunner& runner,
                                           platform::Prompter& prompter) {
    JudgementStep step;
    project::DataSet& set = data.working;
    if (data.options.judgeLiquefaction != 1 || set.counts.judgedSptCount <= 0) return step;
    step.ran = true;

    // Stresses are matched to points by their order: an unsorted table is refused before any
    // program runs.
    if (auto order = checkDepthOrder(set); !order) {
        prompter.warning(QString(), qs(order.error().message));
        return stageError(kStressStageError, order.error().message);
    }

    // Files of an earlier run must never be read as this run's.
    common::removeNoCase(programDir, tarvix::kAccelerationTextFile);
    common::removeNoCase(programDir, tarvix::kShearStressTextFile);
    if (auto failed = extraction(runner, "tarvix_a", kAccelerationStageError)) return *failed;
    if (auto failed = extraction(runner, "tarvix_s", kStressStageError)) return *failed;

    const auto keepAlive = [] { QCoreApplication::processEvents(); };
    MessageSink show = [&prompter](const std::string& title, const std::string& text) {
        prompter.ask({qs(title), qs(text), platform::Icon::None, platform::Buttons::Ok,
                      platform::Answer::Ok});
    };
    auto judged = judgeFromFiles(data, programDir, show, keepAlive);
    if (!judged) return judged.error();
    step.judgement = std::move(judged.value());
    if (step.judgement.correctionFailed) prompter.info(QString(), qs(kCorrectionError));

    const bool mirrored =
        data.options.waveformCorrection == 1 && data.options.judgeLiquefaction == 1;
    step.pictures = saveStressPictures(set, step.judgement.stresses.histories, set.outputWave.dt,
                                       mirrored, false, programDir, keepAlive);
    if (!step.pictures.unwritable.empty()) {
        std::string names;
        for (const auto& name : step.pictures.unwritable) names += "\n" + name;
        prompter.warning(QString(), qs("せん断応力時刻歴の図を保存できませんでした。" + names));
    }
    return step;
}

}  // namespace liquefaction
