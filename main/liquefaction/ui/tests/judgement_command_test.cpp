/*
 * Exercises runJudgement from the two extraction programs to the judged, corrected and pictured
 * points. A fake runner takes the place of the programs: its action writes STRAS.TXT or ACCEL.TXT
 * into a temporary folder, and runJudgement works from what it finds there. Tests steer the path
 * by changing the shared model, the fixture's switches or the results queued in the runner before
 * the call. They then compare the returned step, the values written back into the working records,
 * the programs started and the messages that reached the scripted prompter.
 */
#include "main/liquefaction/ui/judgement_command.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/cp932.h"
#include "main/liquefaction/overburden.h"
#include "main/reports/liquefaction_report.h"
#include "standins/exchange/point_text.h"
#include "tests/support/application.h"
#include "tests/support/fake_worker_runner.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"

namespace liquefaction {
namespace {

using platform::WorkerRequest;
using platform::WorkerResult;

// A small model that passes the checks as it stands: two layers and two points at 2 m and 4 m, in
// rising depth. A test changes only the value whose effect it is about.
class JudgementCommand : public testsupport::WidgetTest {
protected:
    JudgementCommand() {
        auto& set = data.working;
        set.counts.layerCount = 2;
        set.layers[0] = {0.0, 18.0, 9.0};
        set.layers[1] = {-10.0, 20.0, 10.0};
        set.counts.sptCount = set.counts.judgedSptCount = 2;
        set.sptRecords[0].depth = 2, set.sptRecords[0].n = 10;
        set.sptRecords[1].depth = 4, set.sptRecords[1].n = 8, set.sptRecords[1].fc = 10;
        set.outputWave.count = 300;
        set.outputWave.dt = 0.01;
        data.options.judgeLiquefaction = 1;
        // tarvix_s writes this run's STRAS.TXT; tarvix_a its ACCEL.TXT.
        runner.setAction([this](const WorkerRequest& r) {
            // The count is read when the program is run, not when the action is set, so a test can
            // change missingSteps between two runs. The shortening applies to both files.
            const int steps = data.working.outputWave.count - missingSteps;
            // The second point's 10.0 is the value the first test expects back as its tauMax.
            std::vector<tarvix::PointPeaks> peaks{{0.1, 5.0}, {0.2, 10.0}};
            std::vector<std::vector<float>> h(2, std::vector<float>(steps, 0.0f));
            // The sign alternates and the size grows, so the last step is the peak: with 300
            // steps, j = 299 is odd and gives -2.99. One step fewer would end on +2.98.
            for (int j = 0; j < steps; ++j) h[0][j] = h[1][j] = (j % 2 ? -1.0f : 1.0f) * j / 100;
            const char* name = r.program == "tarvix_s" ? "STRAS.TXT" : "ACCEL.TXT";
            // With the switch off, the program still reports success below but leaves no file,
            // which is a different case from a failing exit code.
            if (writeOutputs)
                common::writeFileAtomic(dir / name, tarvix::formatPointText(peaks, 0.01f, h));
            return WorkerResult{WorkerResult::Outcome::Finished, 0};
        });
    }
    project::ProjectData data;
    testsupport::TempDir dir;
    platform::FakeWorkerRunner runner;
    platform::ScriptedPrompter prompter;
    bool writeOutputs = true;
    int missingSteps = 0;  // step lines tarvix_s leaves out of STRAS.TXT
};

// Lines of a file written by the report writers, in UTF-8.
std::vector<std::string> linesOf(const std::filesystem::path& file) {
    // An unreadable file gives an empty list, so the caller fails on its own search for a line.
    auto bytes = common::readFileBytes(file);
    std::vector<std::string> lines;
    if (!bytes) return lines;
    const std::string text = common::cp932ToUtf8(*bytes);
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find("\r\n", at);
        // Without a further line break, end is npos and substr takes the rest of the text:
        // "a\r\nb" gives "a" and "b". A break at the very end adds no empty line, because the loop
        // then stops at the text's size.
        lines.push_back(text.substr(at, end - at));
        if (end == std::string::npos) break;
        at = end + 2;
    }
    return lines;
}

TEST_F(JudgementCommand, RunsExtractionJudgementCorrectionAndPictures) {
    auto step = runJudgement(data, dir.path(), runner, prompter);
    ASSERT_TRUE(step.ok()) << step.error().text();
    // The order matters: accelerations are extracted before stresses.
    EXPECT_EQ(runner.programs(), (QStringList{"tarvix_a", "tarvix_s"}));
    EXPECT_TRUE(step->ran);
    EXPECT_EQ(data.working.sptRecords[1].tauMax, 10.0);
    EXPECT_EQ(step->judgement.judgementRows.size(), 2u);
    EXPECT_EQ(step->judgement.correctionRows.size(), 2u);
    EXPECT_EQ(step->pictures.saved, 2);
    // The signed extreme of the history, -299/100, not its size. The tolerance allows for the
    // values having been float and then text.
    EXPECT_NEAR(data.working.sptRecords[0].sptExtraC, -2.99, 1e-5);  // TauPeak
    EXPECT_TRUE(prompter.asked().empty());
}

// A run whose STRAS.TXT ends a step early has no history of any point: the liquefaction
// chapter prints no peak of the good run before it, and the point keeps no wave type of that run
// (the chapter prints a point that is not of the shock type as "振動型").
TEST_F(JudgementCommand, AShortHistoryAfterAGoodRunPrintsNothingOfThatRun) {
    data.options.waveformCorrection = 1;
    ASSERT_TRUE(runJudgement(data, dir.path(), runner, prompter).ok());
    // These two checks make sure that the good run left something behind; otherwise the zeros
    // expected below would prove nothing.
    ASSERT_NE(data.working.sptRecords[0].sptExtraC, 0.0);
    ASSERT_NE(data.working.sptRecords[0].waveShape, 0);

    missingSteps = 1;
    // Without this the records would still hold the first run's values when the second one starts.
    clearLiquefactionResults(data.working);  // as the batch calculation does before the step
    auto step = runJudgement(data, dir.path(), runner, prompter);
    ASSERT_TRUE(step.ok()) << step.error().text();
    // The step itself succeeds with the short history; the loss shows only in the absent pictures
    // and the cleared values.
    EXPECT_EQ(step->pictures.saved, 0);
    EXPECT_EQ(data.working.sptRecords[0].waveShape, 0);
    ASSERT_TRUE(reports::writeLiquefactionReport(data, 0, dir.path()));
    const auto lines = linesOf(dir / "KTW00020.PDT");
    const auto at = std::find(lines.begin(), lines.end(), "00  No.1");
    ASSERT_NE(at, lines.end());
    const std::vector<std::string> point(at, std::min(at + 6, lines.end()));
    // Comparing the block as a whole also catches an extra line between the expected ones, not
    // only a changed value.
    EXPECT_EQ(point, (std::vector<std::string>{"00  No.1", "01  2.000m", "02  0.000", "03  0.000",
                                               "04  =0/2=0.0", "06  振動型"}));
}

// A point whose Dr cannot be computed gets a blank row; the later points are corrected all
// the same, and the correction says that it failed.
TEST_F(JudgementCommand, APointWithoutDrFailsTheCorrectionWithItsMessage) {
    data.options.waveformCorrection = 1;
    data.working.sptRecords[0].n = -5;
    auto step = runJudgement(data, dir.path(), runner, prompter);
    ASSERT_TRUE(step.ok()) << step.error().text();
    const auto& rows = step->judgement.correctionRows;
    ASSERT_EQ(rows.size(), 2u);
    // Columns 2 to 7 must be blank; the first two are not checked.
    for (int c = 2; c <= 7; ++c) EXPECT_EQ(rows[0][c].text, "") << c;
    // The second row is filled although the first point failed, so one bad point does not end the
    // loop over the points.
    EXPECT_EQ(rows[1][7].text, waveShapeText(data.working.sptRecords[1].waveShape));
    EXPECT_GT(data.working.sptRecords[1].correctedEquivAcc, 0.0);
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].text, "地震動波形を考慮した液状化の判定でエラーが発生しました。");
    EXPECT_EQ(prompter.asked()[0].icon, platform::Icon::Information);
    EXPECT_TRUE(prompter.asked()[0].title.isEmpty());
}

// Both files exist beforehand with text from an earlier time. Since the programs finish without
// writing, a run that used what lies in the folder would meet "old" instead of a missing file.
TEST_F(JudgementCommand, StaleFilesAreNeverRead) {
    common::writeFileAtomic(dir / "STRAS.TXT", "old");
    common::writeFileAtomic(dir / "ACCEL.TXT", "old");
    writeOutputs = false;  // the programs end without writing anything
    auto step = runJudgement(data, dir.path(), runner, prompter);
    ASSERT_FALSE(step.ok());
    // Both programs reported success, so the error comes from the stress stage, where the result
    // is needed.
    EXPECT_EQ(step.error().message, kStressStageError);
    // The old file is removed, not merely ignored.
    EXPECT_FALSE(std::filesystem::exists(dir / "ACCEL.TXT"));
    EXPECT_EQ(data.working.sptRecords[0].tauMax, 0.0);
}

// The queued exit code goes to the first program, so tarvix_s must not be started at all.
TEST_F(JudgementCommand, FailedExtractionEndsWithItsStage) {
    runner.queueExitCode(2);
    auto step = runJudgement(data, dir.path(), runner, prompter);
    ASSERT_FALSE(step.ok());
    EXPECT_EQ(step.error().message, kAccelerationStageError);
    EXPECT_EQ(runner.programs(), QStringList{"tarvix_a"});
}

// Checks the text under the stage's line for each way a program can fail. A program's own message
// is passed on when it ended with an exit code; after a crash its last output, here "12 / 300", is
// left out.
TEST_F(JudgementCommand, AFailedExtractionSaysWhyUnderItsStage) {
    using Outcome = WorkerResult::Outcome;
    // Lets tarvix_a succeed, so that the next queued result falls to tarvix_s.
    const WorkerResult done{Outcome::Finished, 0};
    struct Case {
        std::vector<WorkerResult> results;
        std::string message;
    } cases[] = {
        {{{Outcome::Crashed, -1}},
         std::string(kAccelerationStageError) + "\ntarvix_a が強制終了されました。"},
        {{{Outcome::NotStarted, -1}},
         std::string(kAccelerationStageError) + "\ntarvix_a を起動できませんでした。"},
        {{done, {Outcome::ExitCode, 1, QStringLiteral("STRAS.TXT を書き込めません。")}},
         std::string(kStressStageError) + "\ntarvix_s: STRAS.TXT を書き込めません。"},
        {{done, {Outcome::Crashed, -1, QStringLiteral("tarvix_s: 12 / 300")}},
         std::string(kStressStageError) + "\ntarvix_s が強制終了されました。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The runner is shared by the cases, so a run has to use up exactly the results queued for
        // it; a leftover would be taken by the next case.
        for (const WorkerResult& r : c.results) runner.queue(r);
        auto step = runJudgement(data, dir.path(), runner, prompter);
        ASSERT_FALSE(step.ok());
        EXPECT_EQ(step.error().message, c.message);
    }
    // These failures travel in the returned error alone; showing them is left to the caller.
    EXPECT_TRUE(prompter.asked().empty());
}

// Both points have N = 0, yet one box appears, its text beginning with No.1, and the step goes on
// to succeed.
TEST_F(JudgementCommand, RangeMessageGoesThroughThePrompter) {
    data.options.nRangeCheck = 1;
    data.working.sptRecords[0].n = 0;
    data.working.sptRecords[1].n = 0;
    auto step = runJudgement(data, dir.path(), runner, prompter);
    ASSERT_TRUE(step.ok());
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].title, "等価N値算出式の範囲外");
    EXPECT_EQ(prompter.asked()[0].icon, platform::Icon::None);
    EXPECT_TRUE(prompter.asked()[0].text.startsWith("No.1 等価N値エラー"));
}

// The second depth, 1 m, now lies above the first, 2 m. The message names the offending row, and
// the empty request list shows that the check precedes the extraction.
TEST_F(JudgementCommand, UnsortedTableIsRefusedBeforeAnyProgram) {
    data.working.sptRecords[1].depth = 1;
    auto step = runJudgement(data, dir.path(), runner, prompter);
    ASSERT_FALSE(step.ok());
    EXPECT_TRUE(runner.requests().empty());
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_TRUE(prompter.asked()[0].text.contains("（No.2 の深度 1.000m が上の行の"));
}

TEST_F(JudgementCommand, UnwritablePicturesAreReportedOnce) {
    // A directory bearing the picture's name makes the write fail, since a file cannot replace it.
    std::filesystem::create_directory(dir / "せん断応力時刻歴001S.BMP");
    std::filesystem::create_directory(dir / "せん断応力時刻歴002S.BMP");
    auto step = runJudgement(data, dir.path(), runner, prompter);
    ASSERT_TRUE(step.ok());
    // Two pictures fail but one warning covers them, and the step still counts as successful.
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].icon, platform::Icon::Warning);
    EXPECT_TRUE(prompter.asked()[0].text.contains("せん断応力時刻歴002S.BMP"));
    EXPECT_NE(data.working.sptRecords[1].sptExtraC, 0.0);  // TauPeak all the same
}

// With the option off the step is a success that did nothing; callers tell it from a real run by
// the ran flag.
TEST_F(JudgementCommand, NothingRunsWithoutJudgement) {
    data.options.judgeLiquefaction = 0;
    auto step = runJudgement(data, dir.path(), runner, prompter);
    ASSERT_TRUE(step.ok());
    EXPECT_FALSE(step->ran);
    EXPECT_TRUE(runner.requests().empty());
}

}  // namespace
}  // namespace liquefaction
