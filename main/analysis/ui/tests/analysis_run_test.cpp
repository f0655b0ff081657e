// The batch calculation and the filter processing with the real workers, in a copy of the
// program folder, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>

#include "common/cp932.h"
#include "common/filecase.h"
#include "engines/extract/exchange/extract_files.h"
#include "engines/response/exchange/files.h"
#include "main/analysis/calculator_input.h"
#include "main/analysis/kh_settlement.h"
#include "main/analysis/tests/sample_column.h"
#include "main/analysis/ui/calculation_commands.h"
#include "main/platform/file_dialogs.h"
#include "main/platform/prompter.h"
#include "main/platform/worker_runner.h"
#include "main/project/project_file.h"
#include "main/project/snapshot.h"
#include "main/widgets/progress_window.h"
#include "tests/support/application.h"
#include "tests/support/scripted_file_dialogs.h"
#include "tests/support/scripted_prompter.h"

namespace analysis {

using widgets::ProgressWindow;
namespace {

namespace fs = std::filesystem;

// Returns a dummy 0 so that it can stand before the comma in the fixture's initialiser list: the
// Qt application then exists before the runner member is built.
int app() {
    testsupport::ensureApplication();
    return 0;
}

// Records what the run asks of the views.
struct RecordingViews : ResultViews {
    // Counts the calls, so a test can tell one refresh of the list from several.
    int responseLists = 0;
    int outputWaveRedraws = 0;
    std::vector<SpectrumMode> spectra;
    // Starts at -1, which a settled coefficient, above 0, cannot be mistaken for.
    std::array<double, 3> kh{-1, -1, -1};
    std::vector<bool> fourierPictures;  // FILTER_SW at each save
    // Must point at the project data before a run, because saveFourierPicture reads the filter
    // switch through it; SetUp sets it.
    project::ProjectData* data = nullptr;
    void showResponseList() override { ++responseLists; }
    void outputWaveChanged() override { ++outputWaveRedraws; }
    void spectrumChanged(SpectrumMode mode) override { spectra.push_back(mode); }
    void showKh(double a, double b, double c) override { kh = {a, b, c}; }
    // Pictures that cannot be saved, with the picture's error.
    std::optional<common::Error> inputWaveFault, outputWaveFault, fourierFault, spectrumFault;
    // Turns an optional fault into the status a view returns: no fault gives success, otherwise a
    // copy of the error. The fault stays set, so every later save of that picture fails too until
    // the test resets it.
    static common::Status saved(const std::optional<common::Error>& fault) {
        if (fault) return *fault;
        return {};
    }
    common::Status saveInputWavePicture() override { return saved(inputWaveFault); }
    common::Status saveOutputWavePicture() override { return saved(outputWaveFault); }
    // The switch is recorded before the fault is looked at, so a save that fails still counts as
    // asked for.
    common::Status saveFourierPicture() override {
        fourierPictures.push_back(data->switches.filterSw);
        return saved(fourierFault);
    }
    common::Status saveResponseSpectrumPictures() override { return saved(spectrumFault); }
};

// The program's runner, with the programs it started.
struct RecordingRunner : platform::WorkerRunner {
    // The inner runner gets the temporary folder, so the worker copies made there are the ones
    // started and a test can swap one for a script.
    explicit RecordingRunner(fs::path dir) : inner(std::move(dir)) {}
    using WorkerRunner::run;
    // The name is noted before the start is tried, so a worker that is missing or fails is still
    // listed. An empty list therefore proves that nothing was even attempted.
    platform::WorkerResult run(const platform::WorkerRequest& request) override {
        programs << request.program;
        return inner.run(request);
    }
    void cancel() override { inner.cancel(); }
    platform::QtWorkerRunner inner;
    QStringList programs;
};

// Sum of two decaying sines at 1.3 and 3.7 Hz, `n` samples at step `dt`. The vector has n + 1
// entries and the last stays 0, so 2048 samples give a size of 2049. The phase of 0.4 makes the
// first sample 60 * sin(0.4), about 23.4, not 0.
std::vector<double> testWave(size_t n, double dt) {
    std::vector<double> x(n + 1, 0.0);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) * dt;
        x[i] = 150 * std::exp(-0.3 * t) * std::sin(2 * M_PI * 1.3 * t) +
               60 * std::exp(-0.2 * t) * std::sin(2 * M_PI * 3.7 * t + 0.4);
    }
    return x;
}

// Each test gets a fresh temporary folder with real worker copies, a sample ground column and
// scripted answers for questions and file dialogs. Tests change `data`, the folder or a fault, run
// a command, then read the message, the started programs and the files left behind.
class AnalysisRunTest : public ::testing::Test {
protected:
    // The comma expression fixes the order: the application first, then the worker copies, and
    // only then the runner that takes the folder.
    AnalysisRunTest() : runner((app(), dirPath())) {}

    // Has a side effect besides giving the path: it fills the temporary folder with the workers.
    // It can run once per fixture, since copy_file throws when the target exists; later code uses
    // `dir`.
    fs::path dirPath() {
        const fs::path program = SORVENDA_PROGRAM_DIR;
        for (const char* worker : {"Dravolt", "tarvix_f", "Merenix"})
            fs::copy_file(program / worker, fs::path(tmp.path().toStdString()) / worker);
        return fs::path(tmp.path().toStdString());
    }

    // Sets the base case that tests vary: a gravity quay with a 20.48 s input wave (2048 samples
    // at 0.01 s), no liquefaction judgement, no output at an elevation, and the coefficient
    // calculated. Such a batch starts two programs, Dravolt and Merenix.
    void SetUp() override {
        dir = fs::path(tmp.path().toStdString());
        data = testing::sampleColumn();
        auto& set = data.working;
        set.inputWave.acc = testWave(2048, 0.01);
        // The count is the number of samples, one less than the size of the vector from testWave.
        set.counts.inputWaveCount = 2048;
        set.inputWave.scaleToMax = 0;
        set.inputWave.peak = 150;
        data.options.judgeLiquefaction = 0;
        data.options.outputAtElevation = 0;
        data.options.calculateKh = 1;
        auto& c = set.conditions;
        c.structureType = project::kGravityQuayWall;
        c.structParams[project::kParamH][1] = 10;
        c.structParams[project::kParamTb][1] = 0.5;
        c.structParams[project::kParamTu][1] = 0.8;
        // The views and services hold addresses of fixture members, so tests may assign a whole
        // new value to `data` but must not replace the object itself.
        views.data = &data;
        services.data = &data;
        services.prompter = &prompter;
        services.dialogs = &dialogs;
        services.runner = &runner;
        services.programDir = dir;
        CommandHooks hooks;
        // Keeps each change of the commands' state in order, so a test can see that a run locks
        // the window and frees it again.
        hooks.setCommandsEnabled = [this](bool on) { enabledStates.push_back(on); };
        // Writes a real snapshot into the temporary folder; the checks for "CAL" look for this
        // file.
        hooks.writeSnapshot = [this](const char* ext) {
            return static_cast<bool>(project::writeConditionFile(data, ext, 1, dir));
        };
        hooks.engineControls = [] {
            EngineInputControls controls;
            controls.linearDampingM2 = 0.02;
            return controls;
        };
        // Read when the run asks for it, so a test can set the folder after SetUp.
        hooks.outputFolder = [this] { return outputFolder; };
        commands = std::make_unique<CalculationCommands>(services, nullptr, std::move(hooks));
        // Has to come before any run, as the tests read the results through these views.
        commands->setResultViews(&views);
    }

    // Puts a shell script in the place of a worker, so a test controls its console output, exit
    // code and files. The unnamed stream is closed at the end of its statement, before the script
    // is started; Linux refuses to execute a file still open for writing. The permission change
    // makes it executable.
    void replaceWorker(const char* name, const std::string& script) {
        fs::remove(dir / name);
        std::ofstream(dir / name) << "#!/bin/sh\n" << script << "\n";
        fs::permissions(dir / name, fs::perms::owner_all);
    }

    // What every failed run leaves: its stage text shown (with the worker's words under it), the
    // window free again, no progress window and no results that could pass for this run's.
    void expectFailedWith(RunEnd end, const char* stage, const char* words = nullptr) {
        EXPECT_EQ(end, RunEnd::Failed);
        // An ASSERT leaves only this helper, not the calling test. It is needed here because the
        // next lines read the last text of the list.
        ASSERT_FALSE(prompter.texts().empty());
        QString text = QString::fromUtf8(stage);
        if (words) text += QStringLiteral("\n") + QString::fromUtf8(words);
        // The whole text is compared, so additional worker output under the stage text fails the
        // check, also when `words` is null.
        EXPECT_EQ(prompter.texts().back(), text);
        EXPECT_EQ(prompter.asked().back().icon, platform::Icon::Warning);
        EXPECT_EQ(commands->progressWindow(), nullptr);
        // Guards the back() below, which is undefined on an empty vector.
        ASSERT_FALSE(enabledStates.empty());
        EXPECT_TRUE(enabledStates.back());
        // A caller that had a successful run before relies on the failed run to remove that run's
        // snapshot, switch the filter off and set the coefficient to 0.
        EXPECT_FALSE(project::snapshotExists(dir, "CAL"));
        EXPECT_FALSE(data.switches.filterSw);
        EXPECT_EQ(data.working.conditions.designKh, 0);
    }

    // Declared first because the runner's initialiser already needs the folder. Members are
    // destroyed in reverse, so the folder is deleted after everything that works in it.
    QTemporaryDir tmp;
    fs::path dir;
    project::ProjectData data;
    platform::ScriptedPrompter prompter;
    platform::ScriptedFileDialogs dialogs;
    RecordingRunner runner;
    platform::PageServices services;
    RecordingViews views;
    std::vector<bool> enabledStates;
    // Empty unless a test sets it; a set folder receives a copy of WAVE_ANS.
    fs::path outputFolder;
    // Declared last so that it is destroyed first, while the data, views and runner it points to
    // still exist.
    std::unique_ptr<CalculationCommands> commands;
};

// The full chain without optional steps: engine, response list, spectra, filter and coefficient,
// pictures, snapshot. Later tests that expect a failure rely on this base case succeeding.
TEST_F(AnalysisRunTest, BatchCalculationGivesEveryResult) {
    ASSERT_EQ(commands->runBatch(), RunEnd::Success) << prompter.texts().size();
    EXPECT_TRUE(prompter.texts().empty());
    // Compares names and order; tarvix_f is absent because no output elevation was asked for.
    EXPECT_EQ(runner.programs, QStringList({"Dravolt", "Merenix"}));
    // The response list of the seven sublayers, shown once.
    EXPECT_EQ(data.response.respPointCount, 7);
    EXPECT_DOUBLE_EQ(data.response.respElevation[0], 5.0);
    EXPECT_EQ(views.responseLists, 1);
    // The surface wave, filtered, and the coefficient settled from the calculator's values.
    const auto& w = data.working.outputWave;
    EXPECT_EQ(w.count, 2048);
    EXPECT_TRUE(data.switches.filterSw);
    EXPECT_NE(w.peakFiltered, 0);
    // Peaks carry a sign, so magnitudes are compared. The filter must leave at least a tenth of
    // the peak, which catches a result that is nonzero but lost in scaling.
    EXPECT_GT(std::fabs(w.peakFiltered), 0.1 * std::fabs(w.peak));
    EXPECT_GT(data.working.fourierSpectrum.count, 2048);
    const auto& c = data.working.conditions;
    EXPECT_GT(c.designKh, 0.04);
    // Recomputed from the reduced acceleration that the run itself left in the conditions. It
    // therefore checks the last step, from acceleration to coefficient, and not the calculator's
    // acceleration.
    EXPECT_DOUBLE_EQ(c.designKh, characteristicKh(1.78, 0.55, 0.04, 10, c.reducedPeakAcc));
    // Exact equality is meant: the view gets the stored number, not a rounded one.
    EXPECT_EQ(views.kh[0], c.designKh);
    // Spectra of the input and the output wave; the unfiltered Fourier picture, then the
    // filtered one.
    EXPECT_EQ(views.spectra,
              (std::vector<SpectrumMode>{SpectrumMode::Input, SpectrumMode::Output}));
    EXPECT_EQ(data.spectra.specCount, 256);
    EXPECT_EQ(views.fourierPictures, (std::vector<bool>{false, true}));
    EXPECT_TRUE(project::snapshotExists(dir, "CAL"));
    const QImage picture(QString::fromStdString((dir / fs::u8path("フィルター.BMP")).string()));
    // The quay's formula: 550 x 400 pixels.
    EXPECT_EQ(picture.size(), QSize(550, 400));
    // 3780 pixels per metre is 96 dpi: 96 / 0.0254 = 3779.5, rounded up.
    EXPECT_EQ(picture.dotsPerMeterX(), 3780);
    // Lies beside the program folder, outside the temporary one, so the pictures can be looked at
    // after the test. Saving them is not part of the check.
    const fs::path shots = fs::path(SORVENDA_PROGRAM_DIR).parent_path() / "screenshots";
    fs::create_directories(shots);
    picture.save(QString::fromStdString((shots / "filter_picture_gravity_quay.png").string()));
    EXPECT_EQ(commands->progressWindow(), nullptr);
    // Exactly one lock and one release; a nested or repeated change would add entries.
    EXPECT_EQ(enabledStates, (std::vector<bool>{false, true}));
    EXPECT_NE(data.calcDate[1], 0);
}

// The report picture of the filter formula has the pixel size of its structure's picture: 550 x
// 400 for the quays, 425 x 400 for the breakwater with and without its mat.
TEST_F(AnalysisRunTest, FilterPictureHasThePixelSizeOfItsStructure) {
    // `mat` goes into frictionMat, which tells the two breakwater rows apart.
    struct Case {
        project::StructureType type;
        std::int16_t mat;
        QSize size;
    };
    const Case cases[] = {{project::kGravityQuayWall, 0, {550, 400}},
                          {project::kCantileverSheetPileS, 0, {550, 400}},
                          {project::kGravityBreakwater, 1, {425, 400}},
                          {project::kGravityBreakwater, 0, {425, 400}}};
    const fs::path file = dir / fs::u8path("フィルター.BMP");
    const fs::path shots = fs::path(SORVENDA_PROGRAM_DIR).parent_path() / "screenshots";
    fs::create_directories(shots);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        data.working.conditions.structureType = c.type;
        data.working.conditions.frictionMat = c.mat;
        // No run is needed: the condition file is composed straight from the data and carries the
        // picture description that saveFilterPicture draws.
        const auto ksq = composeKhConditionFile(data);
        ASSERT_TRUE(ksq);
        // Removes the previous case's file, so a save that wrote nothing cannot pass on an old
        // picture.
        fs::remove(file);
        ASSERT_TRUE(saveFilterPicture(dir, ksq->picture));
        const QImage picture(QString::fromStdString(file.string()));
        EXPECT_EQ(picture.size(), c.size);
        EXPECT_EQ(picture.format(), QImage::Format_RGB32);  // 24-bit colour, read back
        // Black formula text on white.
        EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::white));
        // Both loop conditions test `dark`, so the scan ends at the first pixel with a lightness
        // below 64 of 255. A blank white picture is searched in full and fails.
        bool dark = false;
        for (int y = 0; y < picture.height() && !dark; ++y)
            for (int x = 0; x < picture.width() && !dark; ++x)
                dark = picture.pixelColor(x, y).lightness() < 64;
        EXPECT_TRUE(dark);
        // Type and mat are both in the name, or the two breakwater pictures would overwrite each
        // other.
        picture.save(QString::fromStdString((shots / ("filter_picture_" + std::to_string(c.type) +
                                                      "_" + std::to_string(c.mat) + ".png"))
                                                .string()));
    }
}

// A filter picture whose name is a link to another spelling of it is written through the link,
// and the picture stays for the report.
TEST_F(AnalysisRunTest, APictureLinkedToAnotherSpellingKeepsThePicture) {
    // The two names differ only in the case of the extension, so on a case-sensitive file system
    // they are separate directory entries.
    const auto ksq = composeKhConditionFile(data);
    ASSERT_TRUE(ksq);
    const fs::path lower = dir / fs::u8path("フィルター.bmp");
    // Plain text that QImage cannot read, so a readable image afterwards proves that the link's
    // target was rewritten.
    std::ofstream(lower) << "old picture";
    // The link holds the bare file name, which is resolved relative to the folder the link lies
    // in.
    fs::create_symlink(lower.filename(), dir / fs::u8path("フィルター.BMP"));
    ASSERT_TRUE(saveFilterPicture(dir, ksq->picture));
    ASSERT_TRUE(fs::exists(lower));
    // Reading under both names shows that the new picture sits in the target and is still reached
    // by the name the program uses.
    EXPECT_FALSE(QImage(QString::fromStdString(lower.string())).isNull());
    EXPECT_FALSE(
        QImage(QString::fromStdString((dir / fs::u8path("フィルター.BMP")).string())).isNull());
}

// A filter picture that cannot be saved refuses the run under the message of the calculation
// files, naming the picture and why.
TEST_F(AnalysisRunTest, AFilterPictureThatCannotBeSavedIsNamed) {
    const auto ksq = composeKhConditionFile(data);
    ASSERT_TRUE(ksq);
    // The subfolder does not exist, so this covers the missing-folder reason without a run.
    const common::Status saved = saveFilterPicture(dir / "gone", ksq->picture);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().message,
              "フィルター.BMP を保存できません。\n保存先のフォルダがありません。");

    // A disk that cannot take the picture.
    common::StagedFile::diskFault = [](common::StagedFile::Step, const fs::path& target) {
        // Fails just this target; the other files the run stages pass, so the refusal can be
        // traced to the picture.
        return target.filename() == fs::u8path("フィルター.BMP")
                   ? std::make_error_code(std::errc::no_space_on_device)
                   : std::error_code();
    };
    // An EXPECT on purpose: an ASSERT could leave the test before the next line, and the static
    // fault hook would then stay active for the following tests.
    EXPECT_EQ(commands->runBatch(), RunEnd::Refused);
    common::StagedFile::diskFault = nullptr;
    ASSERT_EQ(prompter.texts().size(), 1u);
    // Only the start is compared; the reason that follows is left open.
    EXPECT_TRUE(prompter.texts()[0].startsWith(
        QStringLiteral("計算用ﾌｧｲﾙの出力エラー\nフィルター.BMP を保存できません。\n")))
        << prompter.texts()[0].toStdString();
    EXPECT_TRUE(runner.programs.isEmpty());
    EXPECT_FALSE(project::snapshotExists(dir, "CAL"));
}

// Asking for the wave at an elevation puts the extraction program between engine and calculator,
// and the wave it delivers goes through the same spectra and filter as a surface wave.
TEST_F(AnalysisRunTest, OutputElevationTakesAndCopiesTheExtractedWave) {
    data.options.outputAtElevation = 1;
    data.options.outputElevation = 0.0;
    QTemporaryDir out;
    // A second temporary folder, so the copy cannot be confused with the run's own file.
    outputFolder = fs::path(out.path().toStdString());
    ASSERT_EQ(commands->runBatch(), RunEnd::Success)
        << (prompter.texts().empty() ? QString() : prompter.texts().back()).toStdString();
    EXPECT_EQ(runner.programs, QStringList({"Dravolt", "tarvix_f", "Merenix"}));
    // Compares bytes, so a copy that was re-formatted or converted would fail.
    auto ours = common::readFileBytes(dir / dravolt::kWaveAnsFile);
    auto copy = common::readFileBytes(outputFolder / dravolt::kWaveAnsFile);
    ASSERT_TRUE(ours && copy);
    EXPECT_EQ(*ours, *copy);
    // The extraction program's layout (rows of values), not the engine's one value a line.
    EXPECT_EQ(views.spectra,
              (std::vector<SpectrumMode>{SpectrumMode::Input, SpectrumMode::Output}));
    EXPECT_EQ(data.working.outputWave.count, 2048);
    EXPECT_TRUE(data.switches.filterSw);
}

// The filter can work on a wave read from a file, with no engine run before it.
TEST_F(AnalysisRunTest, FilterProcessingOnALoadedWave) {
    const fs::path file = dir / "loaded.txt";
    // The first line gives count and time step, then one value a line: 1000 samples at 0.02 s, 20
    // s of a decaying 1.1 Hz sine.
    std::string text = "1000,0.02\r\n";
    for (int i = 0; i < 1000; ++i)
        text +=
            std::to_string(200 * std::sin(2 * M_PI * 1.1 * i * 0.02) * std::exp(-0.1 * i * 0.02)) +
            "\r\n";
    std::ofstream(file) << text;
    // Queues the answer to the file dialog; it has to be there before loadSimpleWave asks.
    dialogs.queue(QString::fromStdString(file.string()));
    ASSERT_TRUE(commands->loadSimpleWave());
    EXPECT_EQ(data.working.outputWave.count, 1000);
    // Exact comparison works because the text 0.02 and the literal round to the same double.
    EXPECT_EQ(data.working.inputWave.resultDt, 0.02);
    ASSERT_EQ(commands->runFilter(), RunEnd::Success);
    // Only the calculator is started: the loaded wave takes the place of the engine's result.
    EXPECT_EQ(runner.programs, QStringList({"Merenix"}));
    EXPECT_TRUE(data.switches.filterSw);
    EXPECT_NE(data.working.outputWave.peakFiltered, 0);
    EXPECT_GT(data.working.conditions.designKh, 0.04);
    EXPECT_EQ(data.working.outputWave.count, 1000);  // the loaded wave stays
}

// With neither a calculated nor a loaded wave the run ends as Failed, not Refused, and before a
// worker is started.
TEST_F(AnalysisRunTest, FilterProcessingWithoutAWaveStopsAtTheParameterCheck) {
    expectFailedWith(
        commands->runFilter(),
        "フィルター処理のパラメータ異常。地表面波形とフィルター係数を確認して下さい。");
    EXPECT_TRUE(runner.programs.isEmpty());
}

// Breaks one link of the chain per case and expects that link's stage text, with the worker's
// words under it where they help the user.
TEST_F(AnalysisRunTest, FailuresShowTheirStageAndLeaveNoResult) {
    // A first successful run leaves results that a failed second run must not keep.
    ASSERT_EQ(commands->runBatch(), RunEnd::Success);
    // Without `words` the message must be the stage text alone.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* stage;
        const char* words = nullptr;  // the worker's, under the stage text
    };
    // Rows follow the order of the run, engine first, calculator last. Known engine messages are
    // replaced by a Japanese explanation; other words, such as those of the full disk, are shown
    // as the worker wrote them with its name in front.
    const Case cases[] = {
        {"missing engine", [this] { fs::remove(dir / "Dravolt"); }, "応答解析にて異常終了しました",
         "Dravolt を起動できませんでした。"},
        {"engine exit code", [this] { replaceWorker("Dravolt", "exit 3"); },
         "応答解析にて異常終了しました"},
        {"engine without results", [this] { replaceWorker("Dravolt", "exit 0"); },
         "応答解析にて異常終了しました"},
        {"engine's own input message",
         [this] {
             // The script ends with exit code 0 because printf succeeds, so the failure has to be
             // recognised from the output or the missing results, not from the exit code.
             replaceWorker("Dravolt",
                           "echo ' ANALYSING'; printf 'MATERIAL DATA ERROR\\r\\n\\r\\n'");
         },
         "応答解析にて異常終了しました",
         "応答解析に渡した値に計算できないものがあります。地盤条件と入力地震波を確認して下さい。"},
        // The engine's refusals name its own sublayers in English: the user reads Japanese.
        {"engine's refusal of its input",
         [this] {
             replaceWorker("Dravolt",
                           "printf 'INPUT ERROR: layer 3 has a density above 100 or a "
                           "shear-wave velocity above 100000\\r\\n'; exit 3");
         },
         "応答解析にて異常終了しました",
         "応答解析に渡した値に計算できないものがあります。地盤条件と入力地震波を確認して下さい。"},
        {"engine's column without a finite response",
         [this] {
             // Starts with INPUT ERROR like the case above but must give a different explanation,
             // so the prefix alone cannot decide the text.
             replaceWorker("Dravolt",
                           "printf 'INPUT ERROR: the response of this column is not a finite "
                           "number (a layer too soft or an output point too deep for the "
                           "computation)\\r\\n'; exit 3");
         },
         "応答解析にて異常終了しました",
         "地盤の応答が数値として求まりません（せん断波速度の小さすぎる層、"
         "または層の上面から深すぎる出力点があります）。地盤条件を確認して下さい。"},
        {"engine on a full disk",
         [this] {
             replaceWorker("Dravolt", "echo 'ERROR: EPSMAX: the file cannot be written'; exit 1");
         },
         "応答解析にて異常終了しました", "Dravolt: ERROR: EPSMAX: the file cannot be written"},
        // The engine's results but a surface wave shorter than its count: the run stops with
        // the wave's own message.
        {"surface wave that cannot be read",
         [this] {
             // Runs the real engine by its full path, since the local copy is this script, and
             // after its success overwrites the wave file with a count of 100, a step of .01 and a
             // single value. The quotes keep a path with spaces in one piece.
             replaceWorker("Dravolt", "'" + (fs::path(SORVENDA_PROGRAM_DIR) / "Dravolt").string() +
                                          "' && printf ' 100 \\r\\n .01 \\r\\n 1 \\r\\n' > " +
                                          dravolt::kWaveAnsFile);
         },
         "波形ﾌｧｲﾙ(WAVE_ANS)が読み込み出来ません。"},
        {"calculator exit code", [this] { replaceWorker("Merenix", "exit 1"); },
         "照査用設計震度の算出にて異常終了しました"},
        {"calculator on a read-only folder",
         [this] {
             // Writes to stderr, so this also shows that the error stream reaches the message. The
             // line already names the program and must not be prefixed again.
             replaceWorker("Merenix", "echo 'Merenix: cannot write /p/kekks.csv' >&2; exit 3");
         },
         "照査用設計震度の算出にて異常終了しました", "Merenix: cannot write /p/kekks.csv"},
        // The words belong to the worker's stage, not to reading its results later.
        {"calculator without results", [this] { replaceWorker("Merenix", "echo finished"); },
         "加速度フーリエスペクトル読込みにてエラーが発生しました。"},
    };
    const fs::path program = SORVENDA_PROGRAM_DIR;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores both workers before each case, as the case before may have removed or replaced
        // one. The remove comes first because copy_file does not overwrite.
        for (const char* worker : {"Dravolt", "Merenix"}) {
            fs::remove(dir / worker);
            fs::copy_file(program / worker, dir / worker);
        }
        c.arrange();
        prompter.clear();
        // Cleared so that the last state checked belongs to this run and not to the case before.
        enabledStates.clear();
        expectFailedWith(commands->runBatch(), c.stage, c.words);
        // Only cases that stop in the engine stage must have no response points and no wave. In
        // the later ones the engine has delivered, so its results are not checked here.
        if (std::string(c.stage).find("応答解析") != std::string::npos) {
            EXPECT_EQ(data.response.respPointCount, 0);
            EXPECT_EQ(data.working.outputWave.count, 0);
        }
    }
}

// Presses the stop button while runBatch is still on the stack: the timer fires inside the event
// loop that the run keeps going.
TEST_F(AnalysisRunTest, StopEndsTheRunningEngine) {
    // Sleeps twice as long as the time limit checked below, so waiting for the engine to end by
    // itself cannot pass.
    replaceWorker("Dravolt", "sleep 20");
    QString messageDuringRun;
    // As soon as the progress window shows, the user stops the engine.
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        ProgressWindow* window = commands->progressWindow();
        // The window may not exist yet or not be shown; the next tick, 50 ms later, tries again.
        if (!window || !window->isVisible()) return;
        // Stopped before the click, so the button is pressed once even if the click handler
        // processes further events.
        poll.stop();
        messageDuringRun = window->message();
        // Found by its object name, so renaming the button breaks this test.
        window->findChild<QPushButton*>("cmd_stop")->click();
    });
    poll.start();
    QElapsedTimer clock;
    clock.start();
    // The user is told that the run was stopped, not that the engine failed.
    EXPECT_EQ(commands->runBatch(), RunEnd::Failed);
    // Under 10 s against a sleep of 20 s: the engine was ended, not waited for.
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(messageDuringRun, QStringLiteral("解析中...しばらくお待ち下さい"));
    // One message only; the stopped engine must not be reported as a failure as well.
    ASSERT_EQ(prompter.texts().size(), 1u);
    EXPECT_EQ(prompter.texts()[0],
              QStringLiteral("「中止」が押されたため、一括計算を中止しました。"));
    EXPECT_EQ(commands->progressWindow(), nullptr);
    EXPECT_TRUE(enabledStates.back());
    EXPECT_FALSE(project::snapshotExists(dir, "CAL"));
}

// What would give a wrong number or none is named before anything of the last results goes.
TEST_F(AnalysisRunTest, RefusalsNameTheFaultAndKeepTheLastResults) {
    // Leaves the results that each refusal has to keep.
    ASSERT_EQ(commands->runBatch(), RunEnd::Success);
    const double kh = data.working.conditions.designKh;
    // `filter` picks the command: true runs the filter processing, false the batch.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool filter;
        const char* message;
    };
    // Covers two kinds of refusal: a Da of 0 or below has a message of its own, other values
    // outside their range share one that names the field, the value and the limits. A Da that is
    // too large, 1.2e29, falls under the second kind.
    const Case cases[] = {
        {"Da 0, batch", [this] { data.working.conditions.structParams[project::kParamDa][1] = 0; },
         false,
         "許容変形量 Da（0.000 cm）が0以下のため照査用設計震度を算定できません。"
         "構造条件の許容変形量を0より大きい値にして下さい。"},
        {"Da negative, filter",
         [this] { data.working.conditions.structParams[project::kParamDa][1] = -5; }, true,
         "許容変形量 Da（-5.000 cm）が0以下のため照査用設計震度を算定できません。"
         "構造条件の許容変形量を0より大きい値にして下さい。"},
        // A target of 0 would leave the samples, in gal, to be read as m/s².
        {"target 0, batch",
         [this] {
             data.working.inputWave.scaleToMax = 1;
             data.working.inputWave.targetMax = 0;
         },
         false,
         "次の入力値が範囲外のため計算できません。範囲内の値にして下さい。\r\n"
         "入力地震波の「最大値(gal)」：0（範囲：0 より大きく 10000 以下）"},
        {"target 0, filter",
         [this] {
             data.working.inputWave.scaleToMax = 1;
             data.working.inputWave.targetMax = 0;
         },
         true,
         "次の入力値が範囲外のため計算できません。範囲内の値にして下さい。\r\n"
         "入力地震波の「最大値(gal)」：0（範囲：0 より大きく 10000 以下）"},
        {"groundwater level 1.2e29, batch",
         [this] { data.working.site.groundWaterElevation = 1.2e29; }, false,
         "次の入力値が範囲外のため計算できません。範囲内の値にして下さい。\r\n"
         "「地下水位 標高(m)」：1.2E+29（範囲：-900 以上 900 以下）"},
        // The shear modulus of a Vs of 9000 m/s would fill its column of SOEP_ANS.
        {"Vs 9000, batch", [this] { data.working.layers[1].vs = 9000; }, false,
         "次の入力値が範囲外のため計算できません。範囲内の値にして下さい。\r\n"
         "地盤条件 2行目「せん断波速度(m/sec)」：9000（範囲：0 より大きく 5000 以下）"},
        {"Da 1.2e29, filter",
         [this] { data.working.conditions.structParams[project::kParamDa][1] = 1.2e29; }, true,
         "次の入力値が範囲外のため計算できません。範囲内の値にして下さい。\r\n"
         "「許容される変形量 （cm） Da」：1.2E+29（範囲：0 より大きく 1000 以下）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken after the successful run, so it holds the results as well as the inputs.
        const project::ProjectData before = data;
        c.arrange();
        prompter.clear();
        runner.programs.clear();
        EXPECT_EQ(c.filter ? commands->runFilter() : commands->runBatch(), RunEnd::Refused);
        ASSERT_EQ(prompter.texts().size(), 1u);
        EXPECT_EQ(prompter.texts()[0], QString::fromUtf8(c.message));
        // A refusal comes before any worker starts, unlike a failure, which may come in the middle
        // of a run.
        EXPECT_TRUE(runner.programs.isEmpty());
        EXPECT_TRUE(project::snapshotExists(dir, "CAL"));
        // Files of the last run in the folder; the name is matched without regard to case.
        for (const char* file : {"sek_kh.dat", "fu_spc.csv", "kekks.csv", "WAVE_ANS"})
            EXPECT_TRUE(common::existsNoCase(dir, file)) << file;
        EXPECT_EQ(data.working.conditions.designKh, kh);
        // Assigns into the same object, so the addresses held by the services and views stay
        // valid, and the next case starts from good inputs.
        data = before;
    }

    // No ground: said so, not a silent end.
    data.working.counts.layerCount = 0;
    // Not a row of the table since the fault is an absent ground, not a value out of range.
    prompter.clear();
    EXPECT_EQ(commands->runBatch(), RunEnd::Refused);
    ASSERT_EQ(prompter.texts().size(), 1u);
    EXPECT_EQ(prompter.texts()[0],
              QStringLiteral("地盤条件が入力されていません。地盤の土層を2行以上（最下行が基盤）"
                             "入力して下さい。"));
}

// A case that the engine-input writer has a message of its own for is told in that message,
// not by the range check before it.
TEST_F(AnalysisRunTest, TheEngineInputWritersOwnMessagesAreShown) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* message;
    };
    // For the sublayer case, 98 slices of 0.04 cover only 3.92. For the last row a count of 1
    // already means no ground, because the lowest row is the base and at least one layer must lie
    // on it.
    const Case cases[] = {
        {"point above the ground surface",
         [this] {
             data.options.judgeLiquefaction = 1;
             data.working.sptRecords[0].depth = -1.0;
         },
         "地表面より上にＮ値が存在します。"},
        {"more sublayers than the engine holds",
         [this] { data.working.layers[1].sublayerThickness = 0.04; },
         "地盤条件エラー：土層分割数が制限値(98層)を超えました。"},
        {"SPT depths out of order",
         [this] {
             data.options.judgeLiquefaction = 1;
             data.working.counts.sptCount = 2;
             // The second record is a copy of the first, so the two differ in depth alone: 4.5,
             // then 3.0. The message counts from 1 and names index 1 as No.2.
             data.working.sptRecords[1] = data.working.sptRecords[0];
             data.working.sptRecords[0].depth = 4.5;
             data.working.sptRecords[1].depth = 3.0;
         },
         "液状化条件エラー：Ｎ値の深度が上から順に並んでいません（No.2 の深度 3.000m が上の行の "
         "4.500m より浅くなっています）。"},
        {"no ground layers", [this] { data.working.counts.layerCount = 1; }, kNoGroundMessage},
    };
    // They are found before anything of the last run is removed.
    ASSERT_EQ(commands->runBatch(), RunEnd::Success);
    const double kh = data.working.conditions.designKh;
    const project::ProjectData before = data;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restored at the start of the case, so each one begins with the results of the successful
        // run and a single fault.
        data = before;
        c.arrange();
        prompter.clear();
        runner.programs.clear();
        EXPECT_EQ(commands->runBatch(), RunEnd::Refused);
        ASSERT_EQ(prompter.texts().size(), 1u) << prompter.texts()[0].toStdString();
        EXPECT_EQ(prompter.texts()[0], QString::fromUtf8(c.message));
        EXPECT_EQ(prompter.asked()[0].icon, platform::Icon::Warning);
        EXPECT_TRUE(runner.programs.isEmpty());
        // The engine's and the calculator's files are both looked for: a refusal must not clear
        // either half.
        for (const char* file : {"sek_kh.dat", "fu_spc.csv", "SOEP_ANS", "WAVE_ANS"})
            EXPECT_TRUE(common::existsNoCase(dir, file)) << file;
        EXPECT_TRUE(project::snapshotExists(dir, "CAL"));
        EXPECT_EQ(data.working.conditions.designKh, kh);
    }
}

// A step that says why it refused shows its stage's text first, the reason on the next line.
TEST_F(AnalysisRunTest, StepsThatSayWhyShowTheStageTextAndTheReasonUnderIt) {
    // Lets the engine finish and fails afterwards, when the response spectrum is computed.
    data.options.periodMin = 0;
    expectFailedWith(commands->runBatch(), "地表面波形の画面表示にてエラーが発生しました。",
                     "応答スペクトル：最小周期が0以下です。");
    // Put back, or the following runs would stop at this same step and not reach theirs.
    data.options.periodMin = 0.1;

    // A folder that cannot take the copy of WAVE_ANS: the latest stage, then the file.
    outputFolder = dir / "no such folder";
    prompter.clear();
    // Under the stage text stands just the path of the copy that could not be written.
    expectFailedWith(commands->runBatch(), "地表面波形の画面表示にてエラーが発生しました。",
                     (outputFolder / "WAVE_ANS").string().c_str());
    // Emptied so that the pier runs below do not fail on the copy.
    outputFolder.clear();

    // The open-type pier without its natural period: the pier stage of the batch, the
    // spectrum-picture stage of the filter processing.
    data.working.conditions.structureType = project::kOpenTypePier;
    data.working.conditions.pierPeriod = 0;
    prompter.clear();
    expectFailedWith(commands->runBatch(),
                     "桟橋用応答スペクトルの計算においてエラーが発生しました。"
                     "固有周期と減衰定数を確認して下さい。",
                     "応答スペクトル：桟橋の固有周期が0以下です。");
    // The failed batch must have left its surface wave. Without one the filter processing would
    // stop at its parameter check and show a different stage text.
    ASSERT_GT(data.working.outputWave.count, 0);
    prompter.clear();
    // The same reason as in the batch under another stage text: the stage comes from the command
    // that was running.
    expectFailedWith(commands->runFilter(),
                     "加速度応答スペクトルのBMP出力にてエラーが発生しました。",
                     "応答スペクトル：桟橋の固有周期が0以下です。");
}

// A report picture that cannot be saved (a full disk) ends the run with the stage text and,
// under it, the picture and why: the stage text alone may name an earlier step.
TEST_F(AnalysisRunTest, APictureThatCannotBeSavedIsNamedUnderTheStageText) {
    // Builds the error a view would return; its message is also the expected second line, so both
    // come from one place.
    const auto unsaved = [](const char* picture) {
        return common::fail(std::string(picture) +
                            " を保存できません。\nディスクの空き容量が足りません。");
    };
    struct Case {
        const char* picture;
        // A pointer to member lets a table row name the fault field to set.
        std::optional<common::Error> RecordingViews::*fault;
        const char* stage;
    };
    const Case cases[] = {
        {"地表面加速度波形1.BMP", &RecordingViews::outputWaveFault,
         "地表面波形の画面表示にてエラーが発生しました。"},
        {"加速度フーリエスペクトル1.BMP", &RecordingViews::fourierFault,
         "加速度フーリエスペクトルの画面表示にてエラーが発生しました。"},
        {"加速度応答スペクトル1.BMP", &RecordingViews::spectrumFault,
         "加速度応答スペクトルのBMP出力にてエラーが発生しました。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        // Reads as views.*(c.fault), since the plain member access binds tighter.
        views.*c.fault = unsaved(c.picture);
        prompter.clear();
        EXPECT_EQ(commands->runBatch(), RunEnd::Failed);
        // Comparing the whole list also proves that no second message followed.
        EXPECT_EQ(prompter.texts(),
                  std::vector<QString>{QString::fromUtf8(c.stage) + QStringLiteral("\n") +
                                       QString::fromStdString(unsaved(c.picture).message)});
        EXPECT_FALSE(project::snapshotExists(dir, "CAL"));
        EXPECT_TRUE(enabledStates.back());
        // Cleared so that the next case gets past this picture and stops at its own.
        views.*c.fault = std::nullopt;
    }
    // The input-wave picture, before the engine starts: the run is refused with its reason.
    views.inputWaveFault = unsaved("入力加速度波形.BMP");
    prompter.clear();
    runner.programs.clear();
    // Refused and not Failed: this picture is saved before the engine starts, so the message is
    // the reason alone, without a stage text.
    EXPECT_EQ(commands->runBatch(), RunEnd::Refused);
    EXPECT_EQ(prompter.texts(),
              std::vector<QString>{QString::fromStdString(views.inputWaveFault->message)});
    EXPECT_TRUE(runner.programs.isEmpty());
    EXPECT_FALSE(project::snapshotExists(dir, "CAL"));
}

// A SOEP_ANS the engine wrote but whose columns run into each other (a shear modulus that
// filled its twelve columns) is named as the file that cannot be read, not by the engine's last
// console line.
TEST_F(AnalysisRunTest, AResponseListThatCannotBeReadIsNamed) {
    // In twelve-column fields the joined part reads 0.000001, 183512208.00 and 183512208.00. Split
    // at blanks it is one word with three decimal points, which is no number. The echo adds a last
    // console line like the engine's, which must not turn up in the message.
    replaceWorker("Dravolt",
                  "printf '       2\\r\\n    0.00000   120.00000     1.00000     0.50000"
                  "     2.00000    0.000001183512208.00183512208.00     0.02000     0.10000"
                  "\\r\\n   -20.00000   100.00000     0.80000     0.00000\\r\\n' > SOEP_ANS; "
                  "echo '    20.0000      2.2087      2.5063     -0.1315'");
    EXPECT_EQ(commands->runBatch(), RunEnd::Failed);
    ASSERT_FALSE(prompter.texts().empty());
    const QString text = prompter.texts().back();
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("応答解析にて異常終了しました\n応答値ﾌｧｲﾙ(SOEP_ANS)が"
                                       "読み込み出来ません。")))
        << text.toStdString();
    // 20.0000 occurs only in the echoed line, so finding it would mean that console output was
    // taken for the reason.
    EXPECT_FALSE(text.contains(QStringLiteral("20.0000"))) << text.toStdString();
}

// With these two settings the coefficient comes from the unfiltered peak of the surface wave, and
// the filter switch stays off although the run succeeds.
TEST_F(AnalysisRunTest, GeneralStructureKeepsTheSwitchOn) {
    data.options.designStandard = 1;
    data.working.conditions.fishingStructure = 0;
    ASSERT_EQ(commands->runBatch(), RunEnd::Success);
    EXPECT_EQ(data.options.calculateKh, 1);
    EXPECT_FALSE(data.switches.filterSw);
    EXPECT_DOUBLE_EQ(data.working.conditions.designKh,
                     generalStructureKh(data.working.outputWave.peak));
    // The calculator is started in this case as well, so its exit code still fails the run.
    replaceWorker("Merenix", "exit 1");
    prompter.clear();
    expectFailedWith(commands->runBatch(), "照査用設計震度の算出にて異常終了しました");
    // The option is an input of the user and must survive a failed run; the coefficient is a
    // result and is reset, as expectFailedWith checks.
    EXPECT_EQ(data.options.calculateKh, 1);
}

// The page's button computes one spectrum from the input wave without a batch run. Its error is
// shown as the bare reason, since there is no stage to name.
TEST_F(AnalysisRunTest, PageSpectrumButtonSaysWhyItCannotCompute) {
    std::vector<int> bar;
    // The callback gets the steps done and the total; only the first is kept.
    ASSERT_TRUE(commands->computeResponseSpectrum(SpectrumMode::Input,
                                                  [&](int done, int) { bar.push_back(done); }));
    EXPECT_EQ(views.spectra, std::vector<SpectrumMode>{SpectrumMode::Input});
    EXPECT_EQ(bar.back(), 0);  // the bar is put back at the end
    data.options.periodMin = 0;
    EXPECT_FALSE(commands->computeResponseSpectrum(SpectrumMode::Input));
    ASSERT_EQ(prompter.texts().size(), 1u);
    EXPECT_EQ(prompter.texts()[0], QStringLiteral("応答スペクトル：最小周期が0以下です。"));
}

// The calculator's coefficient file of every structure reads back and settles.
TEST_F(AnalysisRunTest, EveryStructureSettlesItsCoefficient) {
    // Needed by the pier, whose run fails with a period of 0; setting it once before the loop
    // serves that case.
    data.working.conditions.pierPeriod = 0.5;
    // Nothing is reset between the types except the type and the messages, so each run also starts
    // on top of the results of the one before.
    for (int type : {0, 1, 2, 3, 4, 6, 7, 8, 9}) {
        SCOPED_TRACE(type);
        data.working.conditions.structureType = static_cast<std::int16_t>(type);
        prompter.clear();
        ASSERT_EQ(commands->runBatch(), RunEnd::Success)
            << (prompter.texts().empty() ? std::string() : prompter.texts().back().toStdString());
        const auto& c = data.working.conditions;
        EXPECT_GT(c.designKh, 0.0);
        EXPECT_LT(c.designKh, 1.0);
        EXPECT_EQ(views.kh[0], c.designKh);
        if (type == 4) {
            // The improved body takes 0.65 of the body's coefficient: 0.20 would give 0.13.
            EXPECT_DOUBLE_EQ(c.improvedBodyKh, 0.65 * c.bodyKh);
        }
        // This type takes its coefficient from the response spectrum at its own period, not from a
        // filtered wave. The acceleration in gal is divided by 980: 196 gal gives 0.2.
        if (type == 6) {
            EXPECT_FALSE(data.switches.filterSw);
            EXPECT_DOUBLE_EQ(c.designKh, c.pierSa / 980);
            EXPECT_EQ(data.spectra.pierPeriods.size(), 257u);
        } else {
            EXPECT_TRUE(data.switches.filterSw);
        }
        if (type == 0) {
            EXPECT_GT(c.filteredAbsMax, 0);
        }
    }
}

// Stands in for the liquefaction part and logs the order of its calls. It does no work of its own
// and starts no programs.
struct RecordingLiquefaction : LiquefactionSteps {
    QStringList steps;
    // Empty means that the judgement succeeds.
    std::string failure;  // the judgement's stage text when it fails
    void initGrids() override { steps << "grids"; }
    void clearResults() override { steps << "clear"; }
    // Logged before the failure is returned, so a failed judgement still shows in the list.
    common::Status judge() override {
        steps << "judge";
        if (!failure.empty()) return common::fail(failure);
        return {};
    }
    void stressPictures() override { steps << "pictures"; }
};

TEST_F(AnalysisRunTest, LiquefactionStepsRunInOrderAndNameTheirFailedStage) {
    RecordingLiquefaction liquefaction;
    // The steps object lives only as long as this test body, while the commands belong to the
    // fixture; no run may follow after the body.
    commands->setLiquefactionSteps(&liquefaction);
    data.options.judgeLiquefaction = true;
    liquefaction.failure = "液状化判定／最大ひずみ、最大せん断応力の取出しで異常終了しました";
    // The judgement's error text is itself the stage text, so no second line is expected.
    expectFailedWith(commands->runBatch(), liquefaction.failure.c_str());
    // A failed judgement ends the run before the pictures.
    EXPECT_EQ(liquefaction.steps, QStringList({"grids", "clear", "judge"}));
    // The point files for the extraction must be written before the judgement is called, so they
    // exist although it failed.
    EXPECT_TRUE(fs::exists(dir / tarvix::kAccelPointFile));
    EXPECT_TRUE(fs::exists(dir / tarvix::kStressPointFile));

    // Clears the fault and the logs, so the second run is compared on its own.
    liquefaction.failure.clear();
    liquefaction.steps.clear();
    runner.programs.clear();
    prompter.clear();
    ASSERT_EQ(commands->runBatch(), RunEnd::Success);
    // The judgement starts the outside extraction programs itself.
    EXPECT_EQ(runner.programs, QStringList({"Dravolt", "Merenix"}));
    EXPECT_EQ(liquefaction.steps, QStringList({"grids", "clear", "judge", "pictures"}));
    EXPECT_EQ(data.working.counts.judgedSptCount, 3);
}

TEST_F(AnalysisRunTest, ProgressWindowWithItsBar) {
    // It deletes itself when the run finishes it.
    QPointer<ProgressWindow> window = new ProgressWindow(nullptr);
    // Message and progress are set before the window is shown; both must be in place when it
    // appears.
    window->setMessage(QStringLiteral("入力波形を応答スペクトルに変換"));
    window->setProgress(40, 100);
    window->show();
    EXPECT_TRUE(window->barVisible());
    const fs::path shots = fs::path(SORVENDA_PROGRAM_DIR).parent_path() / "screenshots";
    fs::create_directories(shots);
    window->grab().save(
        QString::fromStdString((shots / "analysis_progress_spectrum.png").string()));
    window->hideBar();
    EXPECT_FALSE(window->barVisible());
    // Only the run closes it.
    window->close();
    EXPECT_TRUE(window->isVisible());
    // Hides the window at once, but the object is deleted later through the event queue.
    window->finish();
    EXPECT_FALSE(window->isVisible());
    // No event loop is running in this test, so the pending deletion has to be delivered by hand;
    // the QPointer then turns null by itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

}  // namespace
}  // namespace analysis
