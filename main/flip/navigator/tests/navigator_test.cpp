// The navigator's buttons through the core with scripted fakes: the action frame, the wave
// reading, the liquefaction step and the seismic coefficient with the real calculator.
#include "main/flip/navigator/navigator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>

#include "common/filecase.h"
#include "common/numfmt.h"
#include "main/platform/settings_store.h"
#include "main/project/reset.h"
#include "main/reports/kh_report.h"
#include "tests/support/fake_worker_runner.h"
#include "tests/support/scripted_file_dialogs.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"

namespace flip {
namespace {

namespace fs = std::filesystem;

// Records what the navigator asked of the window and how the data stood at that moment.
struct FakeServices : NavigatorServices {
    platform::ScriptedPrompter prompts;
    platform::ScriptedFileDialogs files;
    platform::FakeWorkerRunner fake;
    // The runner that runner() hands to the navigator. It starts at the scripted fake; the
    // calculator tests point it at a runner of their own, which must live as long as the navigator
    // may be clicked.
    platform::WorkerRunner* runnerUsed = &fake;
    platform::MemorySettingsStore store;
    // Must be set before the first call that goes through note(), which dereferences it without a
    // check. The fixture's constructor does this.
    project::ProjectData* data = nullptr;

    std::vector<std::string> calls;
    std::vector<ViewLoop> loops;
    std::vector<bool> busy;
    // Whether the FLIP set was current (and the switch on) when a step ran.
    std::vector<std::pair<std::string, bool>> flipCurrent;
    // Stands for the reading itself. The default false acts as a reading the user cancelled; a
    // test that wants a wave returns true and may first put samples into the set that is current
    // at that moment.
    std::function<bool(int)> readWave = [](int) { return false; };

    platform::Prompter& prompter() override { return prompts; }
    platform::FileDialogs& fileDialogs() override { return files; }
    platform::WorkerRunner& runner() override { return *runnerUsed; }
    platform::SettingsStore& settings() override { return store; }
    void setBusy(bool on, const std::string&) override { busy.push_back(on); }
    // Appends to two lists in step, so calls holds the order of requests and flipCurrent the state
    // at each one. The flag needs both conditions: a FLIP set that is current with the switch off
    // counts as false, and so does the switch on over the one-dimensional set.
    void note(const std::string& what) {
        calls.push_back(what);
        flipCurrent.emplace_back(what, !data->normalModelLoaded && data->switches.flipSw);
    }
    void drawSoilColumn() override { note("soilColumn"); }
    common::Status saveInputWavePicture() override {
        note("inputWavePicture");
        return {};
    }
    common::Status saveFourierPicture() override {
        note("fourierPicture");
        return {};
    }
    void saveStressPictures() override { note("stressPictures"); }
    common::Status saveFilterPicture(const analysis::FilterPicture& picture) override {
        note("filterPicture");
        // The formula may be a null pointer, from which a std::string must not be built, so null
        // is stored as empty text.
        filterFormula = picture.formula ? picture.formula : "";
        return {};
    }
    std::string filterFormula;
    bool readInputWave(int format) override {
        // Noted before the handler runs, so the recorded state is the one the navigator set up,
        // not one the handler changed. The format number becomes part of the name, giving
        // "readWave0" and "readWave1" for the two reading buttons.
        note("readWave" + std::to_string(format));
        return readWave(format);
    }
    void showPages() override { note("showPages"); }
    void showSoilColumnDialog() override { note("Dialog11"); }
    void showInputWaveDialog() override { note("Dialog3"); }
    void showUnitWeightDialog() override { note("Dialog"); }
    void showSoilDataDialog() override { note("Dialog2"); }
    void showVsDialog() override { note("Dialog13"); }
    void showFilterDialog() override { note("Dialog8"); }
    void showPierView() override { note("Dialog12"); }
    // The list of calls gets the same word for each kind of loop; which loop was asked for is kept
    // in loops, so a test that cares about the kind has to check that list.
    void runViewLoop(ViewLoop loop) override {
        note("views");
        loops.push_back(loop);
    }
    void runLiquefactionLoop() override { note("Dialog5"); }
};

// A FLIP column of the sample deck's shape: four layers from +5 m to the base at -20 m,
// twelve output points.
void fillFlipSet(project::ProjectData& data) {
    project::DataSet& f = data.flip;
    const double tops[] = {5.0, 0.0, -8.0, -20.0};
    const double weights[] = {18.0, 19.0, 20.0, 21.0};
    for (int i = 0; i < 4; ++i) {
        f.layers[i].topElevation = tops[i];
        f.layers[i].unitWeight = weights[i];
        f.layers[i].submergedUnitWeight = weights[i] - 10;
        f.layers[i].vs = 150.0 + 50 * i;
    }
    f.counts.layerCount = 4;
    f.site.groundWaterElevation = 3.0;
    // Depths count down from the first layer's top at +5 m, so these records lie at +3, -5 and -25
    // m. The third is below the base top at -20 m, which is why the tests expect two judged
    // points.
    const double depths[] = {2.0, 10.0, 30.0};
    for (int i = 0; i < 3; ++i) {
        f.sptRecords[i].depth = depths[i];
        f.sptRecords[i].n = 8;
        f.sptRecords[i].fc = 5;
    }
    f.counts.sptCount = 3;
    project::FlipData& r = data.flipData;
    r.flipPointCount = 12;
    for (int k = 0; k < 12; ++k) {
        // Spreads the points evenly from the surface to the base: k = 0 gives 5.0 and k = 11 gives
        // 5.0 - 25.0 = -20.0. The stresses grow with depth from 10 to 65.
        r.flipElevation[k] = 5.0 - 25.0 * k / 11.0;
        r.flipMaxStress[k] = 10.0 + 5 * k;
    }
}

// A damped two-tone surface wave, gal.
void fillSurfaceWave(project::OutputWaveRecord& wave, int n, double dt) {
    // One element more than the samples: the last stays zero and is not counted in wave.count. The
    // peak set below is a fixed round figure, not the largest value of the computed samples.
    wave.acc.assign(n + 1, 0.0);
    for (int i = 0; i < n; ++i) {
        const double t = i * dt;
        wave.acc[i] = 180 * std::exp(-0.3 * t) * std::sin(2 * M_PI * 1.4 * t) +
                      50 * std::sin(2 * M_PI * 4.1 * t);
    }
    wave.count = n;
    wave.dt = dt;
    wave.peak = 200;
}

class NavigatorTest : public ::testing::Test {
protected:
    NavigatorTest() {
        // The general defaults and the FLIP defaults go in first, so that the values set
        // afterwards are not overwritten by them.
        project::resetConditionValues(data, {});
        project::initFlipValues(data);
        fs::create_directories(project::flipFolder(dir.path()));
        // A one-dimensional set that no FLIP step may touch.
        data.working.layers[0].topElevation = 42.0;
        // One layer is enough, as the later comparison looks at the first layer and the counts.
        // The odd elevation of 42 m differs from each FLIP layer top, so a set left swapped is
        // noticed.
        data.working.counts.layerCount = 1;
        data.working.conditions.structureType = project::kDeepMixing;
        fillFlipSet(data);
        // Says that data.working holds the one-dimensional set, the state in which a click has to
        // find the data and leave it again.
        data.normalModelLoaded = true;
        services.data = &data;
        // The reference copy is taken after the working set has its values; a later change to
        // data.working in this constructor would make the comparisons fail.
        oneDimensional = data.working;
    }

    // Checks both halves of a finished action: the flags say that the one-dimensional set is
    // current, and the working set has the contents it had before. The flags alone would not show
    // FLIP values left behind in data.working.
    void expectOneDimensionalCurrent() {
        EXPECT_FALSE(data.switches.flipSw);
        EXPECT_TRUE(data.normalModelLoaded);
        // Rows above the counts keep what the copies left there: only the used rows count.
        const project::DataSet& w = data.working;
        EXPECT_EQ(w.counts, oneDimensional.counts);
        EXPECT_EQ(w.conditions, oneDimensional.conditions);
        EXPECT_EQ(w.layers[0], oneDimensional.layers[0]);
        EXPECT_EQ(w.site, oneDimensional.site);
        EXPECT_EQ(w.inputWave, oneDimensional.inputWave);
        EXPECT_EQ(w.outputWave, oneDimensional.outputWave);
        EXPECT_EQ(w.fourierSpectrum, oneDimensional.fourierSpectrum);
    }

    bool exists(const std::string& name) const { return common::existsNoCase(dir.path(), name); }
    void touch(const fs::path& file) { testsupport::writeBytes(file, "x"); }

    // The order of these members matters. They are built from top to bottom, and the navigator at
    // the end takes the data, the folder's path and the services, so it has to come after them.
    testsupport::TempDir dir{"flip_navigator"};
    project::ProjectData data;
    project::DataSet oneDimensional;
    FakeServices services;
    Navigator navigator{data, dir.path(), services};
};

TEST_F(NavigatorTest, EveryButtonLeavesTheOneDimensionalSetCurrentAndTheSwitchOff) {
    // Goes through the buttons on one fixture without resetting the data, so a set left swapped by
    // one button also shows up in the rounds after it.
    for (int index : {2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 15, 14}) {
        SCOPED_TRACE(index);
        // Without a structure the seismic coefficient button stops at its message, so this round
        // needs no calculator.
        data.flip.conditions.structureType = project::kStructureNone;
        navigator.click(index);
        expectOneDimensionalCurrent();
    }
    // The dialogs that reach the FLIP data themselves see the one-dimensional set current
    // with the switch on; the drawings and pictures see the FLIP set.
    for (const auto& [what, flipSet] : services.flipCurrent) {
        SCOPED_TRACE(what);
        // The rfind from position 0 is a prefix test that matches the wave reading whatever its
        // format number. The other names have to match in full.
        const bool drawsFlipSet =
            what == "soilColumn" || what == "stressPictures" || what.rfind("readWave", 0) == 0;
        EXPECT_EQ(flipSet, drawsFlipSet);
    }
}

TEST_F(NavigatorTest, AClickWhileAnActionWaitsForAWorkerIsIgnored) {
    data.flip.conditions.structureType = project::kGravityQuayWall;
    data.flip.conditions.structParams[project::kParamTb][1] = 0.5;
    data.flip.conditions.structParams[project::kParamTu][1] = 0.8;
    data.flip.conditions.structParams[project::kParamH][1] = 10;
    fillSurfaceWave(data.flip.outputWave, 512, 0.01);
    // The fake runs this while the navigator is still inside its own click, as happens when window
    // events are handled during the wait for a worker. The nested click has to return without
    // opening its dialog.
    services.fake.setAction([this](const platform::WorkerRequest&) {
        EXPECT_TRUE(navigator.running());
        navigator.click(kUnitWeight);
        return platform::WorkerResult{platform::WorkerResult::Outcome::ExitCode, 1};
    });
    navigator.click(kSeismicCoefficient);
    // Compares whole names: "Dialog" is the unit weight dialog that the nested click would have
    // opened, and "Dialog3" or "Dialog12" would not be counted.
    EXPECT_EQ(std::count(services.calls.begin(), services.calls.end(), "Dialog"), 0);
    EXPECT_EQ(services.prompts.texts(), std::vector<QString>{QString(kCalculatorFailed)});
    // The busy state is switched on once and off again although the calculator failed. A missing
    // false would leave the window busy after an error.
    EXPECT_EQ(services.busy, (std::vector<bool>{true, false}));
    expectOneDimensionalCurrent();
}

TEST_F(NavigatorTest, ReadingAWaveSetsItsScalingClearsTheResultsAndDeletesTheChapters) {
    // Both signs are negative on purpose. The port wave's target is stored as its absolute value,
    // 250, while the field shows it with the sign of the peak, hence "-250" further down.
    data.flip.inputWave.targetMax = -250;
    data.flip.inputWave.peak = -180;
    data.flip.outputWave.count = 100;
    data.flip.outputWave.dt = 0.01;
    data.flip.fourierSpectrum.count = 64;
    data.flipData.flipMaxAcc[3] = 120;
    data.flip.counts.judgedSptCount = 2;
    for (const char* chapter : {"KTW00F10.PDT", "KTW00F20.PDT", "KTW00F30.PDT", "KTW00F40.PDT"})
        touch(dir / chapter);
    touch(project::flipFolder(dir.path()) / "WAVEFILE.txt");
    // Reports success without touching the samples, so the target and peak set above survive the
    // reading and the scaling rules can be checked on known numbers.
    services.readWave = [](int) { return true; };

    navigator.click(kReadPortLabWave);
    EXPECT_EQ(data.flip.inputWave.targetMax, 250);
    EXPECT_TRUE(data.flip.inputWave.scaleToMax);
    EXPECT_EQ(data.flip.inputWave.waveType, 3);
    EXPECT_EQ(navigator.fields().inputPeak, "-250");
    EXPECT_EQ(data.flip.outputWave.count, 0);
    EXPECT_EQ(data.flip.outputWave.dt, 0);
    EXPECT_EQ(data.flip.fourierSpectrum.count, 0);
    EXPECT_EQ(data.flipData.flipMaxAcc[3], 0);
    EXPECT_EQ(data.flip.counts.judgedSptCount, 0);
    EXPECT_FALSE(exists("KTW00F10.PDT"));
    EXPECT_FALSE(exists("KTW00F40.PDT"));
    EXPECT_FALSE(fs::exists(project::flipFolder(dir.path()) / "WAVEFILE.txt"));
    EXPECT_EQ(services.calls, (std::vector<std::string>{"readWave1", "Dialog3"}));

    // The simple wave takes the opposite path on the same record: its target goes back to 0 and
    // scaling is off, so the field shows the recorded peak of -180 as it is.
    navigator.click(kReadSimpleWave);
    EXPECT_EQ(data.flip.inputWave.targetMax, 0);
    EXPECT_FALSE(data.flip.inputWave.scaleToMax);
    EXPECT_EQ(navigator.fields().inputPeak, "-180");
    expectOneDimensionalCurrent();
}

// A wave longer than the one-dimensional analysis takes is read into the FLIP set and goes on
// as any other: the wave dialog, the results cleared, the FLIP chapters deleted.
TEST_F(NavigatorTest, AWaveOfMoreThan32768SamplesIsReadIntoTheFlipSet) {
    data.flip.counts.inputWaveCount = 100;
    data.flip.inputWave.acc.assign(101, 1.0);
    data.flip.outputWave.count = 100;
    touch(dir / "KTW00F30.PDT");
    services.readWave = [this](int) {
        // Writes to data.working, not data.flip: during the reading the FLIP set is the current
        // one, and its changes are stored back when the reading ends. The count is one past 32768,
        // and the array has its spare element on top.
        data.working.counts.inputWaveCount = 32769;
        data.working.inputWave.acc.assign(32770, 2.0);
        data.working.inputWave.peak = 2.0;
        return true;
    };
    navigator.click(kReadSimpleWave);
    EXPECT_TRUE(services.prompts.texts().empty());
    EXPECT_EQ(data.flip.counts.inputWaveCount, 32769);
    EXPECT_EQ(data.flip.inputWave.acc.size(), 32770u);
    EXPECT_EQ(data.flip.outputWave.count, 0);
    EXPECT_FALSE(exists("KTW00F30.PDT"));
    EXPECT_EQ(services.calls, (std::vector<std::string>{"readWave0", "Dialog3"}));
    expectOneDimensionalCurrent();
}

TEST_F(NavigatorTest, ACancelledWaveReadingChangesNothing) {
    touch(dir / "KTW00F10.PDT");
    data.flip.outputWave.count = 100;
    // A full copy is needed because even a cancelled reading makes the FLIP set current and puts
    // it back. Comparing whole sets shows that this round trip loses nothing.
    const project::ProjectData before = data;
    navigator.click(kReadSimpleWave);
    EXPECT_EQ(data.flip, before.flip);
    EXPECT_EQ(data.flipData, before.flipData);
    EXPECT_TRUE(exists("KTW00F10.PDT"));
    // The wave dialog is missing from the list: the action ends straight after the reading
    // returned false, before the deletions and the clearing.
    EXPECT_EQ(services.calls, std::vector<std::string>{"readWave0"});
}

TEST_F(NavigatorTest, TheInputPeakFieldFollowsTheScaling) {
    struct Case {
        bool scale;
        double target, peak;
        const char* shown;
    };
    // With scaling on, the target is shown with the sign of the peak: 250 and -180 give "-250".
    // With it off, the target is ignored and the peak is shown without padding zeros, so -180.5
    // stays "-180.5" and 0 is "0".
    for (const Case& c : {Case{true, 250, 180, "250"}, Case{true, 250, -180, "-250"},
                          Case{false, 250, -180.5, "-180.5"}, Case{false, 0, 0, "0"}}) {
        data.flip.inputWave.scaleToMax = c.scale;
        data.flip.inputWave.targetMax = c.target;
        data.flip.inputWave.peak = c.peak;
        navigator.click(kShowInputWave);
        EXPECT_EQ(navigator.fields().inputPeak, c.shown);
    }
}

TEST_F(NavigatorTest, OnlyPointsAboveTheBaseAreJudged) {
    EXPECT_EQ(judgedPointCount(data.flip), 2);  // elevations 3 and -5 above -20, -25 not
    // With the ground at +5 m this depth gives exactly -20 m, the top of the base. A point on that
    // line is no longer judged, which leaves the one at depth 2.
    data.flip.sptRecords[1].depth = 25.0;       // exactly on the base top
    data.flip.sptRecords[2].depth = 24.99995;   // within 0.0001 m above it
    EXPECT_EQ(judgedPointCount(data.flip), 1);
}

TEST_F(NavigatorTest, TheLiquefactionStepJudgesTheFlipPointsAndWritesItsChapters) {
    data.options.flipNRangeCheck = false;
    navigator.click(kJudgeLiquefaction);
    EXPECT_EQ(data.flip.counts.judgedSptCount, 2);
    EXPECT_GT(data.flip.sptRecords[0].tauMax, 0);
    EXPECT_GT(data.flip.sptRecords[1].equivAcc, 0);
    EXPECT_NE(data.flip.sptRecords[0].resultClass, 0);
    EXPECT_EQ(navigator.liquefactionSteps(), 1);
    EXPECT_TRUE(exists("KTW00F20.PDT"));
    // The dialog loop comes before the pictures. It runs with the one-dimensional set current, the
    // pictures with the FLIP set, as the test of the buttons checks.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"Dialog5", "stressPictures"}));
    expectOneDimensionalCurrent();
    navigator.click(kJudgeLiquefaction);
    // The counter goes up by one for each completed step, also when the same data are judged
    // again. A refused step leaves it alone.
    EXPECT_EQ(navigator.liquefactionSteps(), 2);
}

// Depths out of order would judge only the rows before the first one below the base: the
// step refuses them with the batch calculation's message and judges nothing.
TEST_F(NavigatorTest, TheLiquefactionStepRefusesDepthsOutOfOrder) {
    // The second row is deeper than the third, 30 against 4.5, so the message has to name No.3,
    // counting rows from one, and quote both depths.
    const double depths[] = {1.5, 30, 4.5, 6, 9, 17};
    for (int i = 0; i < 6; ++i) {
        // Copies the first record so that each of the six rows has a blow count and fines content.
        // The depth is then the one thing that differs between them.
        data.flip.sptRecords[i] = data.flip.sptRecords[0];
        data.flip.sptRecords[i].depth = depths[i];
    }
    data.flip.counts.sptCount = 6;
    touch(dir / "KTW00F20.PDT");
    navigator.click(kJudgeLiquefaction);
    ASSERT_EQ(services.prompts.asked().size(), 1u);
    EXPECT_EQ(
        services.prompts.asked()[0].text,
        "液状化条件エラー：Ｎ値の深度が上から順に並んでいません（No.3 の深度 4.500m が上の行の "
        "30.000m より浅くなっています）。");
    EXPECT_EQ(services.prompts.asked()[0].icon, platform::Icon::Warning);
    EXPECT_TRUE(services.prompts.asked()[0].title.isEmpty());
    EXPECT_EQ(data.flip.counts.judgedSptCount, 0);
    EXPECT_EQ(data.flip.sptRecords[0].tauMax, 0.0);
    EXPECT_EQ(navigator.liquefactionSteps(), 0);
    EXPECT_TRUE(services.calls.empty());
    EXPECT_TRUE(exists("KTW00F20.PDT"));  // the last step's chapter stands
    expectOneDimensionalCurrent();
}

TEST_F(NavigatorTest, TheSeismicCoefficientRefusesWithoutAStructureOrASurfaceWave) {
    // The first click has no structure chosen; the second has a quay wall but no surface wave. The
    // prompts collect over both clicks, so the expected list also fixes their order.
    navigator.click(kSeismicCoefficient);
    data.flip.conditions.structureType = project::kGravityQuayWall;
    navigator.click(kSeismicCoefficient);
    EXPECT_EQ(services.prompts.texts(),
              (std::vector<QString>{kNoFilterConditions, kFilterParameterError}));
    EXPECT_TRUE(services.fake.requests().empty());
    EXPECT_FALSE(data.options.calculateKh);
    expectOneDimensionalCurrent();
}

TEST_F(NavigatorTest, TheGeneralFishingStructureNeedsASurfaceWave) {
    data.flip.conditions.structureType = project::kFishingGeneralStructure;
    touch(dir / "KTW00F40.PDT");
    navigator.click(kSeismicCoefficient);
    EXPECT_EQ(services.prompts.texts(), std::vector<QString>{kFilterParameterError});
    EXPECT_EQ(data.flip.conditions.designKh, 0);
    // The refusal comes before the chapter is touched, so the file of an earlier run stays on
    // disk.
    EXPECT_TRUE(exists("KTW00F40.PDT"));
    EXPECT_EQ(navigator.fields().kh[0], "0.000");
    expectOneDimensionalCurrent();
}

// The general structure's chapter has no failure exit of its own: its failure ends the step
// through the message exit, which names the chapter rather than showing an empty box.
TEST_F(NavigatorTest, AGeneralStructureChapterThatCannotBeWrittenSaysSo) {
    data.flip.conditions.structureType = project::kFishingGeneralStructure;
    fillSurfaceWave(data.flip.outputWave, 512, 0.01);
    // Puts a non-empty directory where the chapter file belongs. It cannot be opened for writing
    // as a file, and a plain remove does not delete it, so the writing fails whatever the user's
    // rights are.
    fs::create_directories(dir / "KTW00F40.PDT" / "in the way");
    navigator.click(kSeismicCoefficient);
    EXPECT_EQ(services.prompts.texts(), std::vector<QString>{reports::kKhFailed});
    EXPECT_EQ(services.prompts.asked().front().icon, platform::Icon::Warning);
    expectOneDimensionalCurrent();
}

TEST_F(NavigatorTest, TheGeneralFishingStructureNeedsNoCalculator) {
    data.flip.conditions.structureType = project::kFishingGeneralStructure;
    fillSurfaceWave(data.flip.outputWave, 512, 0.01);
    // Known starting values for the two options, so that the checks after the click can tell
    // whether the action left them as the user had them.
    data.options.calculateKh = false;
    data.options.designStandard = 0;
    navigator.click(kSeismicCoefficient);
    EXPECT_TRUE(services.fake.requests().empty());
    EXPECT_EQ(services.prompts.texts(), std::vector<QString>{kGeneralKhDone});
    EXPECT_NE(navigator.fields().kh[0], "0.000");
    EXPECT_GT(data.flip.conditions.designKh, 0);
    EXPECT_TRUE(exists("KTW00F40.PDT"));
    EXPECT_FALSE(data.options.calculateKh);
    EXPECT_EQ(data.options.designStandard, 0);
    EXPECT_TRUE(services.loops.empty());
    expectOneDimensionalCurrent();
}

// The real calculator, copied into the test's program folder.
class CalculatorTest : public NavigatorTest {
protected:
    CalculatorTest() : real(dir.path()) {
        // The runner is built on the test's folder, so the program has to lie there before the
        // first click. Each test gets its own copy and its own output files.
        fs::copy_file(fs::path(SORVENDA_PROGRAM_DIR) / "Merenix", dir / "Merenix");
        services.runnerUsed = &real;
        auto& c = data.flip.conditions;
        c.structParams[project::kParamH][1] = 10;
        c.structParams[project::kParamTb][1] = 0.5;
        c.structParams[project::kParamTu][1] = 0.8;
        fillSurfaceWave(data.flip.outputWave, 1024, 0.01);
        data.flip.inputWave.resultDt = 0.01;  // as the result import leaves it
        data.options.calculateKh = false;
        data.options.designStandard = 0;
    }
    // Runs before the base class destroys the temporary folder, so there is still time to keep it
    // when a check failed. The calculator's files can then be looked at under the printed path.
    ~CalculatorTest() override {
        if (::testing::Test::HasFailure()) {
            dir.keep();
            std::cerr << "kept " << dir.path() << "\n";
        }
    }
    platform::QtWorkerRunner real;
};

TEST_F(CalculatorTest, TheSeismicCoefficientOfAQuayWallFiltersTheFlipSurfaceWave) {
    data.flip.conditions.structureType = project::kGravityQuayWall;
    touch(dir / "フィルター.BMP");  // a one-dimensional run's figure of another structure
    navigator.click(kSeismicCoefficient);
    // The chapter's filter figure is this structure's, drawn while the FLIP set is current.
    EXPECT_FALSE(exists("フィルター.BMP"));
    EXPECT_FALSE(services.filterFormula.empty());
    // Looks for the pair rather than the name alone: a figure drawn after the one-dimensional set
    // was put back would be recorded with false and not be found.
    const auto drawn = std::find(services.flipCurrent.begin(), services.flipCurrent.end(),
                                 std::pair<std::string, bool>{"filterPicture", true});
    EXPECT_NE(drawn, services.flipCurrent.end());
    EXPECT_TRUE(services.prompts.texts().empty());
    EXPECT_GT(data.flip.conditions.designKh, 0);
    // The stored value in "##0.000": the project's rounding acts on the chapter's line only.
    EXPECT_EQ(navigator.fields().kh[0],
              common::formatPattern(data.flip.conditions.designKh, "##0.000"));
    EXPECT_GT(data.flip.fourierSpectrum.count, 0);
    // The 1024 samples of the surface wave and the one spare element.
    EXPECT_EQ(data.flip.outputWave.accFiltered.size(), 1025u);
    EXPECT_NE(data.flip.outputWave.peakFiltered, 0);
    EXPECT_EQ(navigator.fields().filteredPeak,
              common::formatPattern(data.flip.outputWave.peakFiltered, "0.000"));
    EXPECT_TRUE(data.switches.filterSw);
    EXPECT_TRUE(exists("KTW00F40.PDT"));
    EXPECT_TRUE(exists("KTW00F10.PDT"));
    EXPECT_EQ(services.loops, std::vector<ViewLoop>{ViewLoop::Filtered});
    // The user's options are back; the one-dimensional set never saw the FLIP results.
    EXPECT_FALSE(data.options.calculateKh);
    EXPECT_EQ(data.options.designStandard, 0);
    expectOneDimensionalCurrent();
}

TEST_F(CalculatorTest, TheOpenTypePierShowsItsSpectrumValueAndTheFilterStaysOff) {
    data.flip.conditions.structureType = project::kOpenTypePier;
    data.flip.conditions.pierPeriod = 0.8;
    data.flip.conditions.pierDamping = 0.2;
    navigator.click(kSeismicCoefficient);
    // The streamed text is evaluated only when the check fails, so front() is not called on the
    // empty list of a passing run.
    EXPECT_TRUE(services.prompts.texts().empty()) << services.prompts.texts().front().toStdString();
    EXPECT_FALSE(data.switches.filterSw);
    EXPECT_GT(data.flip.conditions.pierSa, 0);
    // For this structure the field for the filtered peak carries the spectrum value instead, as
    // the wave itself is not filtered. The view that follows is the pier's own, so no view loop is
    // recorded.
    EXPECT_EQ(navigator.fields().filteredPeak,
              common::formatPattern(data.flip.conditions.pierSa, "0.000"));
    EXPECT_TRUE(services.loops.empty());
    EXPECT_EQ(services.calls.back(), "Dialog12");
    expectOneDimensionalCurrent();
}

// The real calculator, then a filtered wave that cannot be read: every option the action
// switched is the user's again.
struct BrokenFilteredWave : platform::WorkerRunner {
    BrokenFilteredWave(platform::WorkerRunner& calculator, fs::path folder)
        : real(calculator), dir(std::move(folder)) {}
    using WorkerRunner::run;
    // Lets the calculator finish and then overwrites its result file. The genuine result is
    // returned, so the navigator sees a successful run and meets the damage when it reads the
    // file.
    platform::WorkerResult run(const platform::WorkerRequest& request) override {
        const platform::WorkerResult result = real.run(request);
        testsupport::writeBytes(dir / "kekks.csv", "broken\r\n");
        return result;
    }
    // Held by reference: the wrapped runner has to outlive this one. In the test it belongs to the
    // fixture, which it does.
    platform::WorkerRunner& real;
    fs::path dir;
};

TEST_F(CalculatorTest, AFailedReadAfterTheCalculatorLeavesTheDesignStandard) {
    BrokenFilteredWave broken(real, dir.path());
    services.runnerUsed = &broken;
    // Differs from the value the fixture sets, 0, so a standard left switched by the action would
    // be noticed after the failed read.
    data.options.designStandard = 1;  // a fishing-port project
    data.options.calculateKh = false;
    data.flip.conditions.structureType = project::kGravityQuayWall;  // computed as a port one
    navigator.click(kSeismicCoefficient);
    EXPECT_EQ(services.prompts.texts(), std::vector<QString>{kFourierReadFailed});
    EXPECT_EQ(data.options.designStandard, 1);
    EXPECT_FALSE(data.options.calculateKh);
    EXPECT_TRUE(services.loops.empty());
    expectOneDimensionalCurrent();
}

TEST_F(NavigatorTest, AFailedCalculatorEndsThroughTheMessageExit) {
    data.flip.conditions.structureType = project::kGravityQuayWall;
    data.flip.conditions.structParams[project::kParamTb][1] = 0.5;
    data.flip.conditions.structParams[project::kParamTu][1] = 0.8;
    data.flip.conditions.structParams[project::kParamH][1] = 10;
    fillSurfaceWave(data.flip.outputWave, 512, 0.01);
    // Starts with the switch on, as an earlier successful run leaves it. The failed run has to
    // turn it off, while the seismic coefficient keeps its old value.
    data.switches.filterSw = true;
    const project::DataSet flipBefore = data.flip;
    // A nonzero code from the calculator ends the step: 2 here leads to the same message as the 1
    // in the test of the nested click.
    services.fake.queueExitCode(2);
    navigator.click(kSeismicCoefficient);
    EXPECT_EQ(services.prompts.texts(), std::vector<QString>{kCalculatorFailed});
    EXPECT_EQ(services.prompts.asked().front().icon, platform::Icon::Warning);
    EXPECT_FALSE(data.switches.filterSw);
    EXPECT_EQ(data.flip.conditions.designKh, flipBefore.conditions.designKh);
    EXPECT_TRUE(services.loops.empty());
    expectOneDimensionalCurrent();
}

TEST_F(NavigatorTest, TheResultViewsKeepTheFilterSwitchAndRewriteTheResponseChapter) {
    data.switches.filterSw = true;
    navigator.click(kShowResults);
    EXPECT_TRUE(data.switches.filterSw);
    EXPECT_EQ(services.loops, std::vector<ViewLoop>{ViewLoop::Results});
    EXPECT_TRUE(exists("KTW00F30.PDT"));
}

TEST_F(NavigatorTest, TheProcessedWaveOfAPierIsItsSpectrumView) {
    data.flip.conditions.structureType = project::kOpenTypePier;
    // The same button leads to two places. For the pier it opens the spectrum view; after the
    // change to a quay wall it starts the view loop for processed waves.
    navigator.click(kShowProcessedWave);
    data.flip.conditions.structureType = project::kGravityQuayWall;
    navigator.click(kShowProcessedWave);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"Dialog12", "views"}));
    EXPECT_EQ(services.loops, std::vector<ViewLoop>{ViewLoop::Processed});
}

TEST_F(NavigatorTest, TheChosenProgramIsCopiedIntoTheWorkFolderAndNamedInExeName) {
    const fs::path work = project::flipFolder(dir.path());
    testsupport::writeBytes(dir / "ffprog.exe", "program");
    navigator.fields().is64Bit = true;
    // The path is passed on as UTF-16, so a temporary folder with characters outside ASCII arrives
    // unchanged.
    services.files.queue(QString::fromStdU16String((dir / "ffprog.exe").u16string()));
    navigator.chooseProgram();
    EXPECT_EQ(navigator.fields().programName, "ffprog.exe");
    EXPECT_EQ(testsupport::readBytes(work / "ffprog.exe"), "program");
    // The name stands in quotes on the first line and the word size on the second, taken from
    // is64Bit set above. Both lines end in CR LF.
    EXPECT_EQ(testsupport::readBytes(work / "EXE_NAME.DAT"), "\"ffprog.exe\"\r\n64\r\n");
    ASSERT_EQ(services.files.requests().size(), 1u);
    EXPECT_EQ(services.files.requests()[0].filter, "FLIP解析ﾌﾟﾛｸﾞﾗﾑ (*.exe)|*.exe");
    EXPECT_EQ(services.files.requests()[0].initialDir, QString::fromStdU16String(work.u16string()));
    // A closed dialog keeps the program.
    navigator.chooseProgram();
    // The one queued answer was used by the first call, so the second dialog returns no file and
    // the earlier choice has to survive.
    EXPECT_EQ(navigator.fields().programName, "ffprog.exe");
}

TEST(NavigatorHelpers, AWaveOfZerosIsRefusedForBothForms) {
    project::ProjectData data;
    data.flip.counts.inputWaveCount = 3;
    // Three samples and the spare element. The samples are not zero, but peak and target are,
    // which is enough to refuse both forms, each with its own reason.
    data.flip.inputWave.acc = {1.0, -2.0, 0.5, 0.0};
    data.flip.inputWave.peak = 0;
    data.flip.inputWave.targetMax = 0;
    EXPECT_EQ(unusableWaveReason(data, true), kZeroPeak);
    EXPECT_EQ(unusableWaveReason(data, false), kZeroSamples);
    data.flip.inputWave.peak = -2.0;
    data.flip.inputWave.targetMax = 150;
    EXPECT_EQ(unusableWaveReason(data, true), "");
    EXPECT_EQ(unusableWaveReason(data, false), "");
    // The peak and target set above stay valid, so the refusal comes from the samples. The 7.0
    // lies past the count of three and must not rescue the wave.
    data.flip.inputWave.acc = {0.0, 0.0, 0.0, 7.0};  // the spare element is no sample
    EXPECT_EQ(unusableWaveReason(data, false), kZeroSamples);
    // A wave longer than the system takes back is no reason: FLIP takes it.
    data.flip.counts.inputWaveCount = 40000;
    data.flip.inputWave.acc.assign(40001, 1.0);
    EXPECT_EQ(unusableWaveReason(data, true), "");
    EXPECT_EQ(unusableWaveReason(data, false), "");
}

}  // namespace
}  // namespace flip
