// The seismic coefficient is settled by one routine: the filter processing of the
// one-dimensional set and the FLIP navigator's seismic-coefficient button, given the same
// structure and the same surface wave, store the same coefficients and print the same
// coefficient section. Both run the real calculator.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "common/cp932.h"
#include "main/analysis/analysis_run.h"
#include "main/flip/navigator/navigator.h"
#include "main/platform/settings_store.h"
#include "main/platform/worker_runner.h"
#include "main/project/reset.h"
#include "main/reports/kh_report.h"
#include "tests/support/scripted_file_dialogs.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"

namespace flip {
namespace {

namespace fs = std::filesystem;

// The one-dimensional run's window: the real calculator, nothing drawn, every message kept.
struct Host : analysis::RunHost {
    explicit Host(const fs::path& dir) : runner(dir) {}
    bool runWorker(const std::string& program, bool) override {
        // Only finished() decides success, so a calculator that was not started or failed makes
        // the step fail. The bool argument is ignored here.
        return runner.run(QString::fromStdString(program)).finished();
    }
    void openProgress(const std::string&) override { open = true; }
    void setProgressMessage(const std::string&) override {}
    void setProgressBar(int, int) override {}
    void hideProgressBar() override {}
    void closeProgress() override { open = false; }
    bool progressOpen() const override { return open; }
    void setCommandsEnabled(bool) override {}
    void warning(const std::string& text) override { messages.push_back(text); }
    void message(const std::string& text) override { messages.push_back(text); }
    bool writeSnapshot(const char*) override { return true; }
    bool runSmacFilterStep() override { return true; }
    common::Status saveFilterPicture(const analysis::FilterPicture&) override { return {}; }
    platform::QtWorkerRunner runner;
    bool open = false;
    std::vector<std::string> messages;
};

struct Writers : analysis::ReportWriters {
    Writers(project::ProjectData& d, fs::path p) : data(d), dir(std::move(p)) {}
    // ASSERT_TRUE returns from this function alone. A chapter that cannot be written marks the
    // test as failed, but the processing that called the writer goes on.
    void kh() override { ASSERT_TRUE(reports::writeKhReport(data, dir)); }
    common::Status generalKh() override { return reports::writeGeneralKhReport(data, dir); }
    project::ProjectData& data;
    fs::path dir;
};

// Overrides what this test needs and records the prompts, so a refusal by the button shows up as
// text in prompts. The runner is the real one, bound to the same folder as the navigator.
struct Services : NavigatorServices {
    explicit Services(const fs::path& dir) : runnerReal(dir) {}
    platform::Prompter& prompter() override { return prompts; }
    platform::FileDialogs& fileDialogs() override { return files; }
    platform::WorkerRunner& runner() override { return runnerReal; }
    platform::SettingsStore& settings() override { return store; }
    void setBusy(bool, const std::string&) override {}
    bool readInputWave(int) override { return false; }
    void runViewLoop(ViewLoop) override {}
    platform::ScriptedPrompter prompts;
    platform::ScriptedFileDialogs files;
    platform::QtWorkerRunner runnerReal;
    platform::MemorySettingsStore store;
};

// Builds one record that both paths receive, so a difference in the coefficients cannot come from
// the input. With n = 1024 and dt = 0.01 it covers 10.24 s: a decaying sine of 1.4 Hz plus a
// steady one of 4.1 Hz.
void fillSurfaceWave(project::OutputWaveRecord& wave, int n, double dt) {
    // One element more than the count is stored: for n = 1024 there are 1025, and acc[1024] stays
    // 0.0.
    wave.acc.assign(n + 1, 0.0);
    for (int i = 0; i < n; ++i) {
        const double t = i * dt;
        wave.acc[i] = 180 * std::exp(-0.3 * t) * std::sin(2 * M_PI * 1.4 * t) +
                      50 * std::sin(2 * M_PI * 4.1 * t);
    }
    wave.count = n;
    wave.dt = dt;
    // The peak is a fixed round figure, not the largest of the samples above.
    wave.peak = 200;
}

// The chapter from its coefficient section on.
std::vector<std::string> coefficientSection(const fs::path& file) {
    // The chapter is stored in CP932. It is converted first because the heading searched for below
    // is a UTF-8 literal.
    auto bytes = common::readFileBytes(file);
    if (!bytes) return {};
    const std::string text = common::cp932ToUtf8(*bytes);
    // Searches from the end, so an earlier occurrence of the heading is passed over. A file
    // without the heading gives an empty list, as an unreadable one does, and the test checks for
    // that separately.
    const auto at = text.rfind("$M1 照査用震度の特性値");
    if (at == std::string::npos) return {};
    std::vector<std::string> lines;
    for (size_t i = at; i < text.size();) {
        const size_t end = text.find("\r\n", i);
        lines.push_back(text.substr(i, end - i));
        i = end + 2;
    }
    return lines;
}

// The calculator is copied because each path runs it inside its own folder. copy_file throws when
// the target exists, so call this once per folder, and keep dir alive while the returned path is
// in use.
const fs::path& withCalculator(const testsupport::TempDir& dir) {
    fs::copy_file(fs::path(SORVENDA_PROGRAM_DIR) / "Merenix", dir / "Merenix");
    return dir.path();
}

// One structure type with the command line it is calculated under. The text goes into the base
// project, so both paths see the same switches.
struct Case {
    std::int16_t type;
    const char* commandLine;
};

class KhPathsTest : public ::testing::TestWithParam<Case> {};

// Copies one base project twice, sends the copies through the two paths in separate folders, and
// compares the stored coefficients and then the printed sections. Anything both paths must share
// belongs in base, structure or wave before the copies are made.
TEST_P(KhPathsTest, FilterProcessingAndTheFlipButtonSettleAlike) {
    const Case k = GetParam();
    project::ProjectData base;
    project::resetConditionValues(base, {});
    project::initFlipValues(base);
    base.commandLineText = k.commandLine;
    base.options.roundingDigits = 3;
    project::ConditionsRecord structure;
    structure.structureType = k.type;
    structure.structParams[project::kParamH][1] = 10;
    structure.structParams[project::kParamTb][1] = 0.5;
    structure.structParams[project::kParamTu][1] = 0.8;
    structure.targetResidual = 5;  // a breakwater coefficient below 0.05 under "/ulno"
    structure.pierPeriod = 0.8;
    structure.pierDamping = 0.2;
    project::OutputWaveRecord wave;
    fillSurfaceWave(wave, 1024, 0.01);

    // The one-dimensional filter processing.
    testsupport::TempDir runFolder("kh_run");
    const testsupport::TempDir flipFolder("kh_flip");
    const fs::path& runDir = withCalculator(runFolder);
    project::ProjectData run = base;
    // The filter processing works on the working set, while the navigator's button works on the
    // flip set. The same structure and wave therefore go into different members of the two
    // projects.
    run.working.conditions = structure;
    run.working.outputWave = wave;
    run.working.inputWave.resultDt = 0.01;
    // Only the one-dimensional path is given this option. The button's project keeps the value
    // from base.
    run.options.calculateKh = 1;
    run.normalModelLoaded = true;
    Host host(runDir);
    analysis::ResultViews views;
    analysis::LiquefactionSteps liquefaction;
    Writers writers(run, runDir);
    analysis::RunContext ctx{run,   runDir,       host,
                             views, liquefaction, writers,
                             {},    {},           [] { return std::chrono::system_clock::now(); }};
    const analysis::RunEnd end = analysis::runFilterProcessing(ctx);
    // This has to come before the assertion, because ASSERT_EQ leaves the test at once and its
    // message names this folder.
    if (end != analysis::RunEnd::Success) runFolder.keep();
    ASSERT_EQ(end, analysis::RunEnd::Success)
        << (host.messages.empty() ? "" : host.messages.back()) << " in " << runDir;

    // The FLIP navigator's button on the FLIP set.
    const fs::path& flipDir = withCalculator(flipFolder);
    // The navigator's work folder lies below the program folder and has to exist before the button
    // is clicked.
    fs::create_directories(project::flipFolder(flipDir));
    project::ProjectData flipData = base;
    flipData.flip.conditions = structure;
    flipData.flip.outputWave = wave;
    flipData.flip.inputWave.resultDt = 0.01;
    flipData.normalModelLoaded = true;
    Services services(flipDir);
    Navigator navigator(flipData, flipDir, services);
    navigator.click(kSeismicCoefficient);
    // The streamed text is evaluated only when the assertion fails, so front() is not called on an
    // empty list.
    ASSERT_TRUE(services.prompts.texts().empty()) << services.prompts.texts().front().toStdString();

    const auto& a = run.working.conditions;
    const auto& b = flipData.flip.conditions;
    // Without this check, two paths that both left the coefficient at zero would count as equal.
    EXPECT_GT(a.designKh, 0);
    // Exact comparison is intended. Both paths should go through the same arithmetic, so even a
    // difference in the last digit means that they have parted.
    EXPECT_EQ(a.designKh, b.designKh);
    EXPECT_EQ(a.bodyKh, b.bodyKh);
    EXPECT_EQ(a.improvedBodyKh, b.improvedBodyKh);
    const auto printed = coefficientSection(runDir / "KTW00040.PDT");
    // coefficientSection returns an empty list for a missing file or heading, and two empty lists
    // would compare equal. This makes sure there is something to compare.
    EXPECT_FALSE(printed.empty());
    EXPECT_EQ(printed, coefficientSection(flipDir / "KTW00F40.PDT"));
}

// The whole comparison is repeated for each structure type. The breakwater alone runs with a
// command line switch, which its small coefficient needs.
INSTANTIATE_TEST_SUITE_P(Structures, KhPathsTest,
                         ::testing::Values(Case{project::kGravityQuayWall, ""},
                                           Case{project::kDeepMixing, ""},
                                           Case{project::kSheetPileCoupledAnchor, ""},
                                           Case{project::kOpenTypePier, ""},
                                           Case{project::kGravityBreakwater, "/ulno"}));

}  // namespace
}  // namespace flip
