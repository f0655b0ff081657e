// The deck import, the FLIP run and the conversion through the core: a FLIP of the test's own
// writes its result files, the real calculator computes the spectrum.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>

#include "common/cp932.h"
#include "common/filecase.h"
#include "common/numfmt.h"
#include "main/flip/deck/flip_deck.h"
#include "main/flip/navigator/navigator.h"
#include "main/flip/results/flip_results.h"
#include "main/flip/results/flip_run_files.h"
#include "main/platform/settings_store.h"
#include "main/project/project_file.h"
#include "main/project/reset.h"
#include "standins/flip/flip_run.h"
#include "tests/support/full_disk.h"
#include "tests/support/scripted_file_dialogs.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"

namespace flip {
namespace {

namespace fs = std::filesystem;

// The deck is read from the source tree. Tests copy it into their own folder before use, so the
// sample itself is not modified.
const fs::path kSampleDeck =
    fs::path(SORVENDA_SOURCE_DIR) / "main/flip/deck/tests/data/small_column.dat";

// FLIP's batch file is the test's own function; every other program is the real one.
struct RunRunner : platform::WorkerRunner {
    explicit RunRunner(fs::path dir) : real(std::move(dir)) {}
    using WorkerRunner::run;
    // The request is recorded before it is dispatched, so a program that fails or does not start
    // still appears in requests. The choice rests on the lower-case ending ".bat"; a batch file
    // named otherwise would go to the real runner.
    platform::WorkerResult run(const platform::WorkerRequest& request) override {
        requests.push_back(request);
        if (request.program.endsWith(".bat")) return flip(request);
        return real.run(request);
    }
    std::function<platform::WorkerResult(const platform::WorkerRequest&)> flip;
    std::vector<platform::WorkerRequest> requests;
    platform::QtWorkerRunner real;
};

// Replaces the window around the navigator. Prompts, view calls and busy changes are kept in
// order, so a test can check what happened as well as what must not have happened.
struct Services : NavigatorServices {
    explicit Services(const fs::path& dir) : runs(dir) {}
    platform::ScriptedPrompter prompts;
    platform::ScriptedFileDialogs files;
    platform::MemorySettingsStore store;
    RunRunner runs;
    std::vector<std::string> calls;
    std::vector<bool> busy;
    platform::Prompter& prompter() override { return prompts; }
    platform::FileDialogs& fileDialogs() override { return files; }
    platform::WorkerRunner& runner() override { return runs; }
    platform::SettingsStore& settings() override { return store; }
    void setBusy(bool on, const std::string&) override { busy.push_back(on); }
    bool readInputWave(int) override { return false; }
    void drawSoilColumn() override { calls.push_back("soilColumn"); }
    void showSoilColumnDialog() override { calls.push_back("Dialog11"); }
    void showPages() override { calls.push_back("showPages"); }
    void runViewLoop(ViewLoop) override { calls.push_back("views"); }
};

// One ff.24 block of type 1: n rows of a decaying sine (m/s2) at the time step dt.
std::string ff24Block(int n, double dt, double amplitude = 2.5) {
    std::string text;
    char line[96];
    // The header carries the row count, and the rows below must agree with it. ff24Block(1, 0.01)
    // gives a header and a single row of zero, which the tests use as a result that the import
    // refuses.
    std::snprintf(line, sizeof line, "%5d, TYPE NO.=%5d, POINT NO.=%5d\r\n", n, 1, 1);
    text += line;
    text += "ACC  NODE 1 (stand-in of the test)\r\n";
    for (int i = 0; i < n; ++i) {
        const double t = i * dt;
        // Each row holds the time and the acceleration in fixed-width exponent form. The default
        // amplitude of 2.5 decays by exp(-0.2 t), so after 5 s it is about 0.92.
        std::snprintf(line, sizeof line, "%12.4E %12.4E\r\n", t,
                      amplitude * std::exp(-0.2 * t) * std::sin(2 * M_PI * 1.5 * t));
        text += line;
    }
    return text;
}

// Gives each test a fresh program folder with the real calculator, a work folder and a data
// folder. The usual sequence is importSample(), then a change to the data, the files or
// services.runs.flip, then a click and the checks.
class RunTest : public ::testing::Test {
protected:
    RunTest() : services(dir.path()) {
        fs::copy_file(fs::path(SORVENDA_PROGRAM_DIR) / "Merenix", dir / "Merenix");
        fs::create_directories(work());
        fs::create_directories(dir / "data");
        project::resetConditionValues(data, {});
        project::initFlipValues(data);
        data.normalModelLoaded = true;
        // A recognisable value in the working set. The run swaps the flip set in for parts of its
        // work, and a test checks afterwards that this 42.0 is back where it was.
        data.working.layers[0].topElevation = 42.0;
        data.working.counts.layerCount = 1;
        data.options.calculateKh = true;  // the user's choice, which the run must keep
        // The default FLIP succeeds and leaves a result of 1000 rows at 0.01 s, matching the wave
        // of importSample(). Tests that need a failure or another result replace this function
        // before they click.
        services.runs.flip = [this](const platform::WorkerRequest&) {
            testsupport::writeBytes(work() / "ff.24", ff24Block(1000, 0.01));
            return platform::WorkerResult{platform::WorkerResult::Outcome::Finished, 0};
        };
    }

    fs::path work() const { return project::flipFolder(dir.path()); }
    QString q(const fs::path& p) const { return QString::fromStdU16String(p.u16string()); }

    // Button 0 with the sample deck, then a wave of the deck's 1000 points.
    void importSample() {
        fs::copy_file(kSampleDeck, dir / "data" / "sample.dat",
                      fs::copy_options::overwrite_existing);
        // The answer has to be queued before the click, since the dialog is answered while click()
        // runs. With nothing queued the dialog counts as cancelled.
        services.files.queue(q(dir / "data" / "sample.dat"));
        navigator.click(kImportDeck);
        // This assertion leaves only the helper. The calling test continues, with the failure
        // recorded and the wave not filled in.
        ASSERT_EQ(data.flipData.flipDataFile, "sample.dat");
        project::WaveRecord& wave = data.flip.inputWave;
        wave.dt = 0.01;
        // The 1001 elements are the 1000 counted samples and one trailing zero, the same layout as
        // the count of 1000 set below.
        wave.acc.assign(1001, 0.0);
        for (int i = 0; i < 1000; ++i) wave.acc[i] = 300 * std::sin(2 * M_PI * 2.0 * i * 0.01);
        wave.peak = 300;
        // Both figures must be non-zero: unusableWaveReason looks at the peak for a deck of the
        // long form and at targetMax for the short form.
        wave.targetMax = 300;
        data.flip.counts.inputWaveCount = 1000;
        // The file only has to exist so that the run accepts the program as installed. Its content
        // is never executed, because the batch request ends in the test's own function.
        testsupport::writeBytes(work() / "ffprog.exe", "program");
        navigator.fields().programName = "ffprog.exe";
        // Drops what the import itself asked and drew, so later checks see only what the test's
        // own clicks cause.
        services.prompts.clear();
        services.calls.clear();
    }

    std::vector<QString> texts() const { return services.prompts.texts(); }
    bool ranCalculator() const {
        // Looks through all requests since the last clear. A test that runs twice has to empty
        // requests between the runs, or the first run's calculator answers for the second.
        for (const auto& r : services.runs.requests)
            if (r.program == "Merenix") return true;
        return false;
    }

    // The order of these members matters. They are built from top to bottom, and services and
    // navigator take the folder, the data and each other from the members above them.
    testsupport::TempDir dir{"flip_run"};
    project::ProjectData data;
    Services services;
    Navigator navigator{data, dir.path(), services};
};

// Checks the whole effect of an import: where the dialog opens, an unaltered copy in the work
// folder, the remembered path and the layers read. A second click with no queued answer then shows
// that cancelling changes nothing.
TEST_F(RunTest, ADeckIsImportedFromTheDataFolderAndRemembered) {
    importSample();
    ASSERT_EQ(services.files.requests().size(), 1u);
    EXPECT_EQ(services.files.requests()[0].initialDir, q(dir / "data"));
    EXPECT_EQ(services.files.requests()[0].filter, "FLIP解析ﾃﾞｰﾀ (*.dat; *.d33)|*.dat;*.d33");
    EXPECT_EQ(testsupport::readBytes(work() / "FLIP_CAL.dat"), testsupport::readBytes(kSampleDeck));
    EXPECT_EQ(services.store.get("Recent Files", "RecentFile5"), q(dir / "data" / "sample.dat"));
    EXPECT_GT(data.flip.counts.layerCount, 0);
    // The next dialog opens in the folder of the last deck.
    navigator.click(kImportDeck);
    EXPECT_EQ(services.files.requests()[1].initialDir, q(dir / "data") + "/");
    EXPECT_EQ(data.flipData.flipDataFile, "sample.dat");  // cancelled: nothing changed
}

TEST_F(RunTest, ARefusedDeckLeavesTheProjectByteIdentical) {
    importSample();
    // The project is compared in its saved form, so one comparison covers everything the condition
    // file holds, including values a half-finished import might have touched.
    const auto before = project::formatConditionFile(data, dir.path());
    ASSERT_TRUE(before);
    const std::string deckBefore = testsupport::readBytes(work() / "FLIP_CAL.dat");
    // A planted result. A refusal must come before the import clears old results, so this file has
    // to survive.
    testsupport::writeBytes(work() / "ff.24", "kept");
    // Each refusal says why and where: the deck and its line, under the program's title.
    const std::string broken = (dir / "data" / "broken.dat").string();
    testsupport::writeBytes(broken, "TITL no output definitions\r\nEND\r\n");
    services.files.queue(q(broken));
    navigator.click(kImportDeck);
    // The number ends exactly at column 20: four letters, ten blanks and six characters. It
    // therefore fills columns 11 to 20, which the message names, and it stands on the third line.
    testsupport::writeBytes(broken, "TITL\r\nHIST\r\nHIST          1E+300\r\n");
    services.files.queue(q(broken));
    navigator.click(kImportDeck);

    EXPECT_EQ(texts(),
              (std::vector<QString>{
                  QString::fromStdString(std::string(kNoOutputDefinitionsMessage) + "\n" + broken +
                                         " (2行目)"),
                  QString::fromStdString(std::string(kDeckUnreadableMessage) +
                                         "\n11～20桁目の値 1E+300 が整数の範囲(-32768～32767)"
                                         "の外です\n" +
                                         broken + " (3行目)")}));
    for (const auto& prompt : services.prompts.asked()) {
        EXPECT_EQ(prompt.title, platform::kProductTitle);
        EXPECT_EQ(prompt.icon, platform::Icon::Warning);
    }
    const auto after = project::formatConditionFile(data, dir.path());
    ASSERT_TRUE(after);
    EXPECT_EQ(*after, *before);
    EXPECT_EQ(testsupport::readBytes(work() / "FLIP_CAL.dat"), deckBefore);
    EXPECT_TRUE(fs::exists(work() / "ff.24"));
    EXPECT_EQ(services.store.get("Recent Files", "RecentFile5"), q(dir / "data" / "sample.dat"));
    // importSample() emptied the list, so an empty list here means that neither refusal redrew the
    // column or opened its dialog.
    EXPECT_TRUE(services.calls.empty());
}

// The project would otherwise hold the new deck's data while FLIP runs the old deck.
TEST_F(RunTest, ADeckThatCannotBeCopiedIntoTheWorkFolderIsNamed) {
    // A directory that is not empty takes the place of the target file, so the copy cannot replace
    // it. Unlike removed permissions, this also works when the tests run as an administrator.
    fs::create_directories(work() / "FLIP_CAL.dat" / "held");
    fs::copy_file(kSampleDeck, dir / "data" / "sample.dat");
    const std::string before = data.flipData.flipDataFile;
    services.files.queue(q(dir / "data" / "sample.dat"));
    navigator.click(kImportDeck);
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_TRUE(texts()[0].startsWith("FLIP解析ﾌｧｲﾙを作業フォルダにコピーできません。"));
    EXPECT_EQ(data.flipData.flipDataFile, before);
    EXPECT_EQ(data.flip.counts.layerCount, 0);
    EXPECT_TRUE(services.calls.empty());
    // The temporary copy must be gone too, or a failed import would leave a stray file in the work
    // folder.
    EXPECT_FALSE(fs::exists(work() / "FLIP_CAL.dat.tmp"));
}

// The complete successful path: FLIP through the batch file, import of its surface wave, the
// calculator's spectrum, the chapters and the views. The last checks make sure that the swapped
// sets and the borrowed option are back in place.
TEST_F(RunTest, ARunTakesFlipsSurfaceWaveThroughTheCalculator) {
    importSample();
    navigator.fields().is64Bit = true;
    navigator.click(kRun);
    // The test's FLIP writes only ff.24, so the other results may be missing. The run reports that
    // as a warning and carries on, which is why this one message is accepted.
    EXPECT_TRUE(texts().empty() || texts().front() == QString::fromUtf8(kResultsImportError))
        << texts().front().toStdString();
    // FLIP through its batch file with the program's name as its one argument.
    ASSERT_GE(services.runs.requests.size(), 2u);
    const platform::WorkerRequest& flipRun = services.runs.requests[0];
    EXPECT_EQ(flipRun.program, q(work() / "ff_cal_64bit.bat"));
    EXPECT_EQ(flipRun.arguments, QStringList{"ffprog.exe"});
    EXPECT_EQ(flipRun.workingDirectory, work());
    EXPECT_EQ(services.runs.requests[1].program, "Merenix");
    EXPECT_EQ(testsupport::readBytes(work() / "EXE_NAME.DAT"), "\"ffprog.exe\"\r\n64\r\n");
    EXPECT_TRUE(fs::exists(work() / "FLIP_CAL33.dat"));
    // The import counts one less than the rows of the block: 1000 rows give 999.
    EXPECT_EQ(data.flip.outputWave.count, 999);
    EXPECT_NEAR(data.flip.outputWave.dt, 0.01, 1e-12);
    EXPECT_GT(data.flip.fourierSpectrum.count, 0);
    EXPECT_EQ(navigator.fields().surfacePeak,
              common::formatPattern(data.flip.outputWave.peak, "0.000"));
    EXPECT_NE(navigator.fields().surfacePeak, "0.000");
    for (const char* chapter : {"KTW00F10.PDT", "KTW00F30.PDT"})
        EXPECT_TRUE(common::existsNoCase(dir.path(), chapter)) << chapter;
    EXPECT_EQ(services.calls.back(), "views");
    EXPECT_TRUE(data.options.calculateKh);  // the user's choice survives the run
    EXPECT_FALSE(data.switches.filterSw);
    // Two pairs, one around FLIP and one around the calculator. An unpaired true would leave the
    // window blocked.
    EXPECT_EQ(services.busy, (std::vector<bool>{true, false, true, false}));
    EXPECT_TRUE(data.normalModelLoaded);
    EXPECT_FALSE(data.switches.flipSw);
    EXPECT_EQ(data.working.layers[0].topElevation, 42.0);
}

// Each case spoils a single condition of an otherwise runnable project, so the message shows which
// check stopped the run. The loop restores the deck, the program name, the mismatch flag and the
// peak before each case.
TEST_F(RunTest, TheRunRefusesWhatItCannotStart) {
    importSample();
    struct Case {
        std::function<void()> arrange;
        const char* message;
    };
    const Case cases[] = {
        {[this] { navigator.fields().programName = kNotSet; }, kNoProgram},
        {[this] { fs::remove(work() / "FLIP_CAL.dat"); }, kNoDeck},
        {[this] { data.flipData.flipWaveMismatch = true; }, kWaveMismatch},
        {[this] { data.flip.inputWave.peak = 0; }, kZeroPeak},
        // A link could start a program outside the work folder: the strict guard refuses it.
        {[this] {
             // symlink_status looks at the link itself, whereas exists on the path would follow it
             // to its target.
             if (!fs::exists(fs::symlink_status(work() / "link.exe")))
                 fs::create_symlink(work() / "ffprog.exe", work() / "link.exe");
             navigator.fields().programName = "link.exe";
         },
         kProgramMissing},
        {[this] { navigator.fields().programName = "other.exe"; }, kProgramMissing},
    };
    // Kept because one case deletes the deck and the following cases need it again.
    const std::string deck = testsupport::readBytes(work() / "FLIP_CAL.dat");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        testsupport::writeBytes(work() / "FLIP_CAL.dat", deck);
        navigator.fields().programName = "ffprog.exe";
        data.flipData.flipWaveMismatch = false;
        data.flip.inputWave.peak = 300;
        services.prompts.clear();
        c.arrange();
        navigator.click(kRun);
        EXPECT_EQ(texts(), std::vector<QString>{QString::fromUtf8(c.message)});
        EXPECT_EQ(services.prompts.asked().front().icon, platform::Icon::Warning);
        // requests is not cleared inside the loop, so this covers the present case and all cases
        // before it.
        EXPECT_TRUE(services.runs.requests.empty());
    }
    // The missing program is forgotten.
    EXPECT_EQ(navigator.fields().programName, kNotSet);
    EXPECT_FALSE(fs::exists(work() / "EXE_NAME.DAT"));
}

// One click gets an exit code and the next gets a FLIP that never started. Both end before the
// import, and the prompts of both clicks are compared together.
TEST_F(RunTest, AFailedOrMissingFlipIsReportedAndNothingFollows) {
    importSample();
    services.runs.flip = [](const platform::WorkerRequest&) {
        return platform::WorkerResult{platform::WorkerResult::Outcome::ExitCode, 3};
    };
    navigator.click(kRun);
    // A default WorkerResult stands for a program that was not started, which gives a message of
    // its own without an exit code.
    services.runs.flip = [](const platform::WorkerRequest&) { return platform::WorkerResult{}; };
    navigator.click(kRun);
    EXPECT_EQ(texts(), (std::vector<QString>{QString::fromUtf8(kFlipFailed) + "（終了コード 3）",
                                             QString::fromUtf8(kFlipNotStarted)}));
    EXPECT_FALSE(ranCalculator());
    // Busy is switched off before the outcome is examined, so both failures still give complete
    // pairs.
    EXPECT_EQ(services.busy, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(navigator.fields().surfacePeak, "0.000");
}

// A deck that cannot be patched ends the run without FLIP, with one message naming the file
// that could not be written.
TEST_F(RunTest, ADeckThatCannotBePatchedEndsTheRunNamingTheFile) {
    importSample();
    fs::create_directories(work() / "FLIP_CAL33.dat" / "x");  // the copy cannot be written
    // Read before the click and compared afterwards: failing to write the patched copy must leave
    // the deck itself as it was.
    const std::string deck = testsupport::readBytes(work() / "FLIP_CAL.dat");
    navigator.click(kRun);
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_TRUE(texts()[0].startsWith("FLIP_CAL33.dat を書き込めません。\n"))
        << texts()[0].toStdString();
    EXPECT_TRUE(services.runs.requests.empty());
    EXPECT_EQ(testsupport::readBytes(work() / "FLIP_CAL.dat"), deck);
}

// A run file the disk does not take (full) ends the run before FLIP starts, with the file and
// the cause, as the batch calculation names them.
TEST_F(RunTest, ARunFileTheDiskDoesNotTakeIsNamedWithTheCause) {
    importSample();
    const std::string deck = testsupport::readBytes(work() / "FLIP_CAL.dat");
    // These are files the run writes before it starts FLIP. Each pass lets a single one fail, so a
    // write whose result is ignored would show as a missing message or a started program.
    for (const std::string failing :
         {"EXE_NAME.DAT", "WAVEFILE.txt", "FLIP_CAL33.dat", "FLIP_CAL.dat"}) {
        SCOPED_TRACE(failing);
        services.prompts.clear();
        {
            // The full disk lasts only for the click. It has to end with this block, because the
            // next pass needs the earlier files to be writable again.
            const testsupport::FullDisk disk({failing});
            navigator.click(kRun);
        }
        EXPECT_EQ(texts(), std::vector<QString>{QString::fromStdString(
                               failing + " を書き込めません。\nディスクの空き容量が足りません。")});
        ASSERT_EQ(services.prompts.asked().size(), 1u);
        EXPECT_EQ(services.prompts.asked().front().icon, platform::Icon::Warning);
        EXPECT_TRUE(services.runs.requests.empty());
        // Holds for FLIP_CAL.dat as well: a write that fails halfway must not leave a shortened
        // deck behind.
        EXPECT_EQ(testsupport::readBytes(work() / "FLIP_CAL.dat"), deck);
    }
}

TEST_F(RunTest, TheProgramsReasonForARefusalIsInTheMessage) {
    importSample();
    services.runs.flip = [this](const platform::WorkerRequest&) {
        // The log is written during the run, as FLIP would do it. A log prepared before the click
        // could be removed with the old results before FLIP starts.
        testsupport::writeBytes(work() / "ff.10",
                                " FLIP\r\n ERROR: FLIP_CAL.dat, line 40: no base element\r\n");
        return platform::WorkerResult{platform::WorkerResult::Outcome::ExitCode, 1};
    };
    navigator.click(kRun);
    // The reason follows on a new line after the exit code, with the blank and the "ERROR: " mark
    // of the log line taken off.
    EXPECT_EQ(texts(),
              std::vector<QString>{QString::fromUtf8(kFlipFailed) +
                                   "（終了コード 1）\nFLIP_CAL.dat, line 40: no base element"});
}

// The FLIP stand-in on a disk that does not take its ff.24 (full): under the exit code the
// message names the file and the cause, in the user's language.
TEST_F(RunTest, AResultFileTheStandInCannotWriteIsNamedWithTheCause) {
    importSample();
    services.runs.flip = [this](const platform::WorkerRequest&) {
        std::ostringstream console, errors;
        const int code = flipstandin::runFlipStandIn(work(), console, errors);
        return platform::WorkerResult{code == 0 ? platform::WorkerResult::Outcome::Finished
                                                : platform::WorkerResult::Outcome::ExitCode,
                                      code};
    };
    {
        const testsupport::FullDisk disk({"ff.24"});
        navigator.click(kRun);
    }
    EXPECT_EQ(texts(), std::vector<QString>{QString::fromUtf8(kFlipFailed) +
                                            "（終了コード 2）\nff.24 を書き込めません。\n"
                                            "ディスクの空き容量が足りません。"});
    EXPECT_FALSE(ranCalculator());
}

// A run whose results are refused leaves nothing of the previous run that a later step could
// take for its own: no wave to view, no coefficient computed from the old wave.
TEST_F(RunTest, AFailedRunLeavesNoResultOfThePreviousRun) {
    importSample();
    navigator.click(kRun);
    ASSERT_EQ(data.flip.outputWave.count, 999);
    // The test's FLIP does not supply these results, so they are set by hand. Otherwise the checks
    // after the second run would find them empty without anything having been cleared.
    data.flipData.flipMaxAcc[0] = 300;
    data.flipData.flipStressHistory.assign(3, std::vector<double>(999, 1.0));
    services.runs.flip = [this](const platform::WorkerRequest&) {
        // FLIP reports success here but leaves a block of one row. The run therefore gets as far
        // as the import, after the old results have been cleared.
        testsupport::writeBytes(work() / "ff.24", ff24Block(1, 0.01));
        return platform::WorkerResult{platform::WorkerResult::Outcome::Finished, 0};
    };
    navigator.click(kRun);
    EXPECT_EQ(data.flip.outputWave.count, 0);
    EXPECT_EQ(data.flip.outputWave.peak, 0);
    EXPECT_EQ(data.flip.fourierSpectrum.count, 0);
    EXPECT_EQ(data.flipData.flipMaxAcc[0], 0);
    EXPECT_TRUE(data.flipData.flipStressHistory.empty());

    data.flip.conditions.structureType = project::kGravityQuayWall;
    services.prompts.clear();
    // The first run did start the calculator. Without this line ranCalculator() would find that
    // request and say nothing about the button.
    services.runs.requests.clear();
    navigator.click(kSeismicCoefficient);
    // With no surface wave left, the button stops at its parameter check instead of computing from
    // the earlier wave.
    EXPECT_EQ(texts(), std::vector<QString>{QString::fromUtf8(kFilterParameterError)});
    EXPECT_FALSE(ranCalculator());
}

// A wave longer than the system takes back is handed to FLIP whole; FLIP's surface wave of it
// is then refused by the import's own message.
TEST_F(RunTest, AWaveLongerThanTheResultsCanHoldRunsAndItsResultsAreRefused) {
    importSample();
    data.flip.inputWave.acc.assign(40001, 100.0);
    data.flip.inputWave.peak = 100;
    data.flip.counts.inputWaveCount = 40000;
    services.runs.flip = [this](const platform::WorkerRequest&) {
        testsupport::writeBytes(work() / "ff.24", ff24Block(40000, 0.01));
        return platform::WorkerResult{platform::WorkerResult::Outcome::Finished, 0};
    };
    navigator.click(kRun);
    // A single request means that FLIP ran and the calculator did not, because the import refused
    // the wave in between.
    ASSERT_EQ(services.runs.requests.size(), 1u);
    EXPECT_TRUE(services.runs.requests[0].program.endsWith(".bat"));
    const auto wave = common::readFileBytes(work() / "WAVEFILE.txt");
    ASSERT_TRUE(wave);
    // One line per counted sample: 40000 lines from 40001 stored values. The trailing element is
    // not written and nothing is cut off.
    EXPECT_EQ(std::count(wave->begin(), wave->end(), '\n'), 40000);
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_TRUE(texts()[0].startsWith(QString::fromUtf8(kWaveImportError)))
        << texts()[0].toStdString();
    EXPECT_EQ(data.flip.outputWave.count, 0);
}

TEST_F(RunTest, AFailedImportEndsTheRunAfterItsMessage) {
    importSample();
    services.runs.flip = [this](const platform::WorkerRequest&) {
        testsupport::writeBytes(work() / "ff.24", ff24Block(1, 0.01));
        return platform::WorkerResult{platform::WorkerResult::Outcome::Finished, 0};
    };
    // The old chapter and the two field values play the part of a previous run. All three must be
    // gone after the failure, because the run clears them before FLIP starts.
    testsupport::writeBytes(dir / "KTW00F10.PDT", "old");
    navigator.fields().surfacePeak = "321.000";  // a previous run's
    navigator.fields().kh[0] = "0.150";
    navigator.click(kRun);
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts().front(), QString::fromUtf8(kWaveImportError));
    EXPECT_FALSE(ranCalculator());
    EXPECT_FALSE(common::existsNoCase(dir.path(), "KTW00F10.PDT"));
    EXPECT_EQ(navigator.fields().surfacePeak, "0.000");
    EXPECT_EQ(navigator.fields().kh[0], "0.000");
    // The import fails before the calculator step, and the normal model must still count as loaded
    // afterwards.
    EXPECT_TRUE(data.normalModelLoaded);
}

TEST_F(RunTest, AShortFormDeckWithoutTimeHistoriesShowsTheVersionMessage) {
    importSample();
    std::string deck = testsupport::readBytes(work() / "FLIP_CAL.dat");
    const std::string card = kLongFormAccMaxCard;
    // Without the long-form card the run treats the deck as short form and converts ff.21 instead
    // of expecting ff.24. The sample must contain the card, since replace throws when find returns
    // npos.
    deck.replace(deck.find(card), card.size(), "#---ACCMAX-----ACCFA");
    testsupport::writeBytes(work() / "FLIP_CAL.dat", deck);
    services.runs.flip = [this](const platform::WorkerRequest&) {
        // FLIP succeeds but its ff.21 is empty. The conversion then leaves no ff.24, and the run
        // ends with the version message.
        testsupport::writeBytes(work() / "ff.21", "");
        return platform::WorkerResult{platform::WorkerResult::Outcome::Finished, 0};
    };
    navigator.click(kRun);
    EXPECT_EQ(texts(), std::vector<QString>{QString::fromUtf8(kVer33Message)});
    EXPECT_FALSE(fs::exists(work() / "ff.24"));
    EXPECT_FALSE(ranCalculator());
    // The short form multiplies by the target maximum: none gives a wave of zeros.
    data.flip.inputWave.targetMax = 0;
    data.flip.inputWave.scaleToMax = false;
    services.prompts.clear();
    // The peak is still 300, which would pass for a long-form deck. The short form looks at
    // targetMax instead, so this click is refused before FLIP starts.
    navigator.click(kRun);
    EXPECT_EQ(texts(), std::vector<QString>{QString::fromUtf8(kZeroSamples)});
}

TEST_F(RunTest, TheConversionAsksFirstAndRefusesAnEmptyFlipSet) {
    const project::DataSet before = data.working;
    navigator.click(kConvert);  // the question's default is No
    EXPECT_EQ(data.working, before);
    services.prompts.clear();
    services.prompts.queue(platform::Answer::Yes);
    navigator.click(kConvert);
    // One prompt is the question and the other is the refusal. After a Yes, the empty flip set is
    // turned down before anything is copied into the working set.
    ASSERT_EQ(services.prompts.asked().size(), 2u);
    EXPECT_EQ(services.prompts.asked()[1].title, "変換不可");
    EXPECT_EQ(data.working, before);

    importSample();
    // No clear is needed before this, because importSample() has just emptied the prompts.
    services.prompts.queue(platform::Answer::Yes);
    navigator.click(kConvert);
    EXPECT_EQ(services.prompts.asked().back().title, "変換注意");
    EXPECT_EQ(data.working.counts.layerCount, data.flip.counts.layerCount);
    // The conversion shows the pages once and calls none of the other recorded views. The list
    // started empty after importSample().
    EXPECT_EQ(services.calls, std::vector<std::string>{"showPages"});
    EXPECT_TRUE(data.normalModelLoaded);
}

}  // namespace
}  // namespace flip
