/*
 * Checks the filter step that hands the page's wave to the calculator, reads back the result file
 * and writes the wave file for the engine. The tests load a wave through the page, then let a
 * scripted runner play the calculator by writing that result file, or failing, during the step.
 * Success leaves a header line plus one line per sample; failure leaves one message and no engine
 * wave. The last test puts the real calculator in the runner's place.
 */
#include "main/waves/ui/smac_filter_command.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "calculator/exchange/output_files.h"
#include "common/cp932.h"
#include "common/listline.h"
#include "engines/response/exchange/files.h"
#include "main/waves/ui/tests/page_fixture.h"
#include "tests/support/full_disk.h"

namespace {

using platform::WorkerRequest;
using platform::WorkerResult;
using wavetest::PageFixture;

// Loads 1200 samples of 40 with one spike of -200 at index 300, so a shifted or cut result shows.
// The ASSERT leaves just this helper; the calling test would go on.
void loadWave(PageFixture& f) {
    std::string s = "1200,0.01\r\n";
    for (int i = 0; i < 1200; ++i) s += (i == 300 ? "-200" : "40") + std::string("\r\n");
    f.dialogs.queue(f.put("w.dat", s));
    ASSERT_TRUE(f.page->readWave(waves::WaveFormat::Simple));
}

TEST(SmacFilterCommand, FilteredWaveIsDrawnAndBecomesTheEngineWave) {
    PageFixture f("smac_ok");
    loadWave(f);
    // The action runs inside the step, so the result file must be written before it returns
    // Finished.
    f.runner.setAction([&](const WorkerRequest& r) {
        EXPECT_EQ(r.program, "Merenix");
        EXPECT_EQ(r.mode, platform::WindowMode::Hidden);
        std::string rows;
        // Writes 2048 rows, more than the wave's 1200 samples; the surplus must not reach the
        // engine file.
        for (int i = 0; i < 2048; ++i)
            rows += "0," + std::string(i == 300 ? "-100" : "20") + ",0\r\n";
        std::ofstream(f.dir / merenix::kSmacOut, std::ios::binary) << rows;
        WorkerResult ok;
        ok.outcome = WorkerResult::Outcome::Finished;
        ok.exitCode = 0;
        return ok;
    });
    EXPECT_TRUE(waves::runSmacFilterStep(f.services, f.page.get()));
    EXPECT_TRUE(f.prompter.asked().empty());
    auto lines = common::splitLines(common::readFileBytes(f.dir / dravolt::kWaveFile).value_or(""));
    ASSERT_EQ(lines.size(), 1201u);
    EXPECT_EQ(lines[0], "1200,0.01,1");
    EXPECT_EQ(lines[301], "-100.0000000000");
    // The graph shows the filtered copy in blue over the grey input.
    const auto* plot = f.page->graphBoxes().plot;
    // The point at 2.0 lies clear of the spike, which is at 300 × 0.01 = 3.0. The filtered value
    // there is 20 and the input 40, so blue at height 20 can't be the input curve.
    int px = int(std::lround(plot->toPixelX(2.0))), py = int(std::lround(plot->toPixelY(20)));
    bool blue = false;
    for (int d = -1; d <= 1; ++d) blue |= plot->pixel(px, py + d) == QColor(0, 0, 255);
    EXPECT_TRUE(blue);
}

TEST(SmacFilterCommand, FailureShowsTheMessageAndLeavesNoEngineWave) {
    PageFixture f("smac_fail");
    loadWave(f);
    // An engine wave from an earlier run: the check below then proves that failure removes it, not
    // just that nothing new was written.
    std::ofstream(f.dir / dravolt::kWaveFile) << "old";
    f.runner.queueExitCode(3);
    EXPECT_FALSE(waves::runSmacFilterStep(f.services, f.page.get()));
    ASSERT_EQ(f.prompter.texts().size(), 1u);
    EXPECT_EQ(f.prompter.texts()[0], "SMAC相当フィルタの処理エラー。");
    EXPECT_EQ(f.prompter.asked()[0].icon, platform::Icon::Warning);
    EXPECT_FALSE(std::filesystem::exists(f.dir / dravolt::kWaveFile));
}

// The failure text stays the first line; a file the step could not write or read is named
// below it with why.
TEST(SmacFilterCommand, AFileTheStepCannotWriteOrReadIsNamedUnderTheFailureText) {
    const std::string full = " を書き込めません。\nディスクの空き容量が足りません。";
    struct Case {
        std::set<std::string> fullDisk;
        int rowsWritten;
        std::string below;
    };
    const std::vector<Case> cases = {
        {{"ksq_dat.ksq"}, 1200, "ksq_dat.ksq" + full},
        {{"wave"}, 1200, "wave" + full},
        {{}, 2, "SMAC_OUT を読み込めません。\n1200 行のうち 2 行しかありません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.below);
        PageFixture f("smac_files");
        loadWave(f);
        // The calculator reports success in each case, so the failure has to come from the files:
        // two that can't be written, and a result with 2 rows where 1200 are needed.
        f.runner.setAction([&](const WorkerRequest&) {
            std::string rows;
            for (int i = 0; i < c.rowsWritten; ++i) rows += "0,20,0\r\n";
            f.putFilterResult(rows);
            return WorkerResult{WorkerResult::Outcome::Finished, 0};
        });
        {
            // The full disk lasts for this block, after the input wave has been written and read.
            const testsupport::FullDisk disk(c.fullDisk);
            EXPECT_FALSE(waves::runSmacFilterStep(f.services, f.page.get()));
        }
        EXPECT_EQ(f.prompter.texts(), std::vector<QString>{QString::fromStdString(
                                          "SMAC相当フィルタの処理エラー。\n" + c.below)});
        EXPECT_FALSE(std::filesystem::exists(f.dir / dravolt::kWaveFile));
    }
}

// The real calculator started the way the program starts it, from a program folder of its own.
TEST(SmacFilterCommand, RealCalculatorThroughTheWorkerRunner) {
    PageFixture f("smac_real");
    std::filesystem::copy_file(std::filesystem::path(SORVENDA_PROGRAM_DIR) / "Merenix",
                               f.dir / "Merenix");
    platform::QtWorkerRunner runner(f.dir);
    // The step is given f.services, so the real runner must be in place before the call.
    f.services.runner = &runner;
    f.dialogs.queue(QString::fromStdString(
        (std::filesystem::path(SORVENDA_SOURCE_DIR) / "assets/program/WAVE_DATA/SAMPLE_SIMPLE.txt")
            .string()));
    ASSERT_TRUE(f.page->readWave(waves::WaveFormat::Simple));
    ASSERT_TRUE(waves::runSmacFilterStep(f.services, f.page.get()));
    EXPECT_TRUE(f.prompter.asked().empty());
    auto lines = common::splitLines(common::readFileBytes(f.dir / dravolt::kWaveFile).value_or(""));
    ASSERT_EQ(lines.size(), 4001u);
    common::ListReader head(lines[0]);
    EXPECT_EQ(head.integer(), 4000);
    EXPECT_EQ(head.real(), 0.01);
    // The correction takes off the high frequencies: the filtered peak is below the input's
    // 286.4 gal, but of the same order.
    double peak = head.real().value_or(0);
    // The header holds the peak in hundredths of a gal, so the input's 286.4 gal is the upper
    // bound 2.864. An unreadable peak counts as 0 and fails the lower bound.
    EXPECT_GT(peak, 1.0);
    EXPECT_LT(peak, 2.864);
    f.page->resize(785, 469);
    if (const char* out = std::getenv("SORVENDA_SCREENSHOT_DIR"))
        f.page->grab().save(
            QString::fromStdString((std::filesystem::path(out) / "smac_overlay.png").string()));
}

}  // namespace
