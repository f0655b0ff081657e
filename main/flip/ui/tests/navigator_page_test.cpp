// The navigator page offscreen: its controls, the result box by structure type, the layer grid,
// and the blocking of the window while a worker runs.
#include "main/flip/ui/navigator_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <filesystem>

#include "main/platform/settings_store.h"
#include "main/project/reset.h"
#include "main/widgets/progress_window.h"
#include "tests/support/application.h"
#include "tests/support/fake_worker_runner.h"
#include "tests/support/scripted_file_dialogs.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"

namespace flip {
namespace {

namespace fs = std::filesystem;

class NavigatorPageTest : public testsupport::WidgetTest {
protected:
    NavigatorPageTest() {
        // The data is reset and the services are filled before the page exists, because its
        // constructor takes the services by reference.
        project::resetConditionValues(data, {});
        project::initFlipValues(data);
        // The analysis folder lies under the same temporary directory that serves as the program
        // directory, so it goes away with the fixture.
        fs::create_directories(project::flipFolder(dir.path()));
        services.data = &data;
        services.prompter = &prompter;
        services.dialogs = &dialogs;
        services.runner = &runner;
        services.settings = &settings;
        services.programDir = dir.path();
        page = std::make_unique<NavigatorPage>(services);
        page->resize(1100, 640);
    }

    // Four FLIP layers with their grid columns, as an imported deck leaves them.
    void loadLayers() {
        const double tops[] = {5.0, 0.0, -8.0, -20.0};
        for (int i = 0; i < 4; ++i) data.flip.layers[i].topElevation = tops[i];
        data.flip.counts.layerCount = 4;
        auto& columns = data.flipData.flipLayerColumns;
        // One row per grid column, one value per layer. The grid puts the layer number in column
        // 0, so values[c] appears in grid column c + 1: values[6][1] = 206.5 is read back at
        // item(1, 7).
        const double values[7][4] = {
            {5, 0, -8, -20}, {98, 98, 98, 0}, {5.2e4, 8.1e4, 1.6e5, 0}, {1.8, 1.9, 2.0, 2.1},
            {0, 0, 30, 0},   {39, 39, 0, 0},  {170, 206.5, 282.8, 300}};
        for (int c = 0; c < 7; ++c) columns[c].assign(values[c], values[c] + 4);
        data.flipData.flipDataFile = "sample_column.dat";
        data.options.flipOutputElevation = 5.0;
    }

    // The page is declared last and so destroyed first, while the data and services it points to
    // are still alive.
    testsupport::TempDir dir{"flip_page"};
    project::ProjectData data;
    platform::ScriptedPrompter prompter;
    platform::ScriptedFileDialogs dialogs;
    platform::FakeWorkerRunner runner;
    platform::MemorySettingsStore settings;
    platform::PageServices services;
    std::unique_ptr<NavigatorPage> page;
};

TEST_F(NavigatorPageTest, TheFramesCarryTheirButtons) {
    // Pairs of button index and caption. Indices 0 to 15 are covered except 9, whose absence is
    // checked separately below.
    const std::pair<int, const char*> buttons[] = {
        {0, "FLIP解析ﾌｧｲﾙ"}, {13, "土層図表示"},          {15, "Vsの編集"},
        {2, "簡易ﾌｫｰﾏｯﾄ"},   {3, "港湾施設研究室ﾌｫｰﾏｯﾄ"}, {7, "入力波形表示"},
        {1, "解析実行"},     {8, "解析結果表示"},         {4, "単重設定"},
        {5, "土質設定"},     {6, "予測・判定"},           {10, "震度算出"},
        {11, "ﾌｨﾙﾀｰ設定"},   {12, "処理波形表示"},        {14, "FLIP解析　→　等価線形解析"}};
    for (const auto& [index, caption] : buttons) {
        auto* b = page->findChild<QPushButton*>(QStringLiteral("Cmd_FLIP(%1)").arg(index));
        // A fatal check, since the next line dereferences the pointer.
        ASSERT_NE(b, nullptr) << index;
        EXPECT_EQ(b->text(), QString::fromUtf8(caption));
    }
    EXPECT_EQ(page->findChild<QPushButton*>("Cmd_FLIP(9)"), nullptr);
    EXPECT_EQ(page->findChild<QPushButton*>("Command8")->text(), "選択");
    EXPECT_EQ(page->findChild<QGroupBox*>("Fra_FLIP(5)")->title(), "５：設計震度");
    page->showData(data);
    EXPECT_EQ(page->flipProgram(), "未設定");
    EXPECT_EQ(page->dataFileText(), "ファイル名");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(page->peakBox(i)->text(), "0.000");
}

TEST_F(NavigatorPageTest, TheGridShowsTheDeckLayersWithTheVsColumnMarked) {
    loadLayers();
    page->showData(data);
    QTableWidget* grid = page->layerGrid();
    ASSERT_EQ(grid->rowCount(), 4);
    EXPECT_EQ(grid->item(0, 0)->text(), "1");
    EXPECT_EQ(grid->item(2, 1)->text(), "-8.000");
    // The columns differ in format: 8.1e4 reads "8.1000E+04", while the elevation and Vs columns
    // carry three decimals.
    EXPECT_EQ(grid->item(1, 3)->text(), "8.1000E+04");
    EXPECT_EQ(grid->item(1, 7)->text(), "206.500");
    EXPECT_EQ(grid->item(3, 7)->background().color(), QColor(0xFF, 0xFF, 0xC0));
    EXPECT_EQ(page->dataFileText(), "sample_column.dat");
    EXPECT_EQ(page->elevationText(), "5.000m");
}

// The layer grid shows only while the FLIP set has layers: not on a new project, nor after
// one without FLIP layers is read.
TEST_F(NavigatorPageTest, TheGridShowsOnlyForAFlipSetWithLayers) {
    // The page is never shown here, so isVisible would be false for every child; isHidden tells
    // whether the grid itself was hidden.
    page->showData(data);
    EXPECT_TRUE(page->layerGrid()->isHidden());
    loadLayers();
    page->projectChanged();
    EXPECT_FALSE(page->layerGrid()->isHidden());
    // Takes the four layers away again, so the grid has to go from shown back to hidden.
    project::initFlipValues(data);
    page->projectChanged();
    EXPECT_TRUE(page->layerGrid()->isHidden());
}

TEST_F(NavigatorPageTest, TheResultBoxFollowsTheStructureType) {
    data.flip.conditions.structureType = project::kDeepMixing;
    page->showData(data);
    EXPECT_EQ(page->structureLabel()->text(), "深層混合処理(CDM工法)");
    EXPECT_FALSE(page->khBox(2)->isHidden());
    EXPECT_EQ(page->findChild<QLabel*>("lbl_sonota(69)")->text(), "本体工作用震度");

    // The same page goes through all the types, so each refresh must also undo what the type
    // before it hid or relabelled.
    data.flip.conditions.structureType = project::kOpenTypePier;
    page->showData(data);
    EXPECT_TRUE(page->khBox(1)->isHidden());
    EXPECT_EQ(page->findChild<QLabel*>("lbl_sonota(66)")->text(), "固有周期対応 (gal)");
    EXPECT_EQ(page->findChild<QLabel*>("lbl_sonota(68)")->text(), "照査用設計震度");

    data.flip.conditions.structureType = project::kFishingGeneralStructure;
    page->showData(data);
    EXPECT_TRUE(page->peakBox(2)->isHidden());
    EXPECT_TRUE(page->button(kShowProcessedWave)->isHidden());

    data.flip.conditions.structureType = project::kStructureNone;
    page->showData(data);
    EXPECT_EQ(page->structureLabel()->text(), "構造物タイプ");
}

TEST_F(NavigatorPageTest, AReadPierProjectTurnsTheProcessedWaveButtonOffUntilTheFilterIsSet) {
    NavigatorHooks hooks;
    // Stands in for a dialog that shows a result at once: calling resultShown is what makes the
    // page redraw its result box.
    hooks.showFilterDialog = [](std::function<void()> resultShown) { resultShown(); };
    page->setHooks(hooks);
    QPushButton* processed = page->button(kShowProcessedWave);

    data.flip.conditions.structureType = project::kOpenTypePier;
    page->projectChanged();
    EXPECT_FALSE(processed->isEnabled());
    // A plain refresh must keep the button off; only confirmed filter settings or another project
    // may turn it on.
    page->showData(data);
    EXPECT_FALSE(processed->isEnabled());

    page->button(kFilterSettings)->click();
    EXPECT_TRUE(processed->isEnabled());

    // Brings the button's off state back, so that the change to a project without a structure type
    // has something to undo.
    data.flip.conditions.structureType = project::kOpenTypePier;
    page->projectChanged();
    data.flip.conditions.structureType = project::kStructureNone;
    page->projectChanged();
    EXPECT_TRUE(processed->isEnabled());
}

TEST_F(NavigatorPageTest, AReadProjectShowsItsFlipInputPeakUnsigned) {
    project::WaveRecord& wave = data.flip.inputWave;
    struct Case {
        int version;
        bool scale;
        double target, peak;
        const char* shown;
    };
    // In the first row the wave is scaled, so the target 300 is shown and not the recorded peak. A
    // zero peak gives "0", which differs from the "0.000" of a reset box; the version 2 row keeps
    // that reset text although it has a target and a peak.
    const Case cases[] = {{12, true, 300, -312.5, "300"},
                          {12, false, 300, -312.5, "-312.5"},
                          {12, false, 0, 0, "0"},
                          {2, true, 300, 312.5, "0.000"}};
    for (const Case& c : cases) {
        data.projectFileVersion = static_cast<std::int16_t>(c.version);
        wave.scaleToMax = c.scale;
        wave.targetMax = c.target;
        wave.peak = c.peak;
        // No samples at all: the peak shown has to come from the record's own fields.
        data.flip.counts.inputWaveCount = 0;
        // The order matters: projectChanged resets the result boxes, clearing the previous row's
        // text, and projectRead then fills in the peak.
        page->projectChanged();
        page->projectRead();
        EXPECT_EQ(page->peakBox(0)->text(), c.shown) << c.version << " " << c.peak;
    }
}

TEST_F(NavigatorPageTest, TheWindowIsBlockedWhileTheCalculatorRuns) {
    data.flip.conditions.structureType = project::kGravityQuayWall;
    data.flip.outputWave.count = 10;
    data.flip.outputWave.dt = 0.01;
    // Eleven values for a count of 10, so that indices 0 to 10 all exist.
    data.flip.outputWave.acc.assign(11, 1.0);
    std::vector<bool> windowStates;
    NavigatorHooks hooks;
    hooks.setCommandsEnabled = [&](bool on) { windowStates.push_back(on); };
    page->setHooks(std::move(hooks));
    bool checked = false;
    // Runs in the middle of the click, the only moment at which the blocked state can be seen.
    runner.setAction([&](const platform::WorkerRequest& request) {
        EXPECT_EQ(request.program, "Merenix");
        EXPECT_FALSE(page->button(kRun)->isEnabled());
        EXPECT_FALSE(page->chooseButton()->isEnabled());
        EXPECT_NE(page->progressWindow(), nullptr);
        // A fatal assertion cannot be used in a lambda that returns a value, so the pointer is
        // tested again before use.
        if (page->progressWindow()) {
            EXPECT_EQ(page->progressWindow()->message(), QString::fromUtf8(kCalculatorRunning));
        }
        checked = true;
        // Exit code 1 plays a failed calculator, which leads to the message checked at the end.
        return platform::WorkerResult{platform::WorkerResult::Outcome::ExitCode, 1};
    });
    page->button(kSeismicCoefficient)->click();
    // Without this, the checks inside the action would pass unnoticed if the worker were never
    // started.
    EXPECT_TRUE(checked);
    // Blocked once and released once, even though the run failed.
    EXPECT_EQ(windowStates, (std::vector<bool>{false, true}));
    EXPECT_TRUE(page->button(kRun)->isEnabled());
    EXPECT_EQ(page->progressWindow(), nullptr);
    EXPECT_EQ(prompter.texts(), std::vector<QString>{kCalculatorFailed});
}

// The page as the user sees it after a run; saved for a look.
TEST_F(NavigatorPageTest, Screenshot) {
    loadLayers();
    data.flip.conditions.structureType = project::kGravityQuayWall;
    page->setFlipProgram("ffprog.exe", true);
    // These texts live in the navigator, not in the project data; showData copies them into the
    // boxes, so they are set before it.
    page->navigator().fields().inputPeak = "300";
    page->navigator().fields().surfacePeak = "412.683";
    page->navigator().fields().filteredPeak = "265.140";
    page->navigator().fields().kh[0] = "0.180";
    page->showData(data);
    page->show();
    // Lets the pending layout and paint events run before the page is grabbed.
    QApplication::processEvents();
    // Beside the program directory and not in the temporary one, so the pictures outlast the test.
    const fs::path shots = fs::path(SORVENDA_PROGRAM_DIR).parent_path() / "screenshots";
    fs::create_directories(shots);
    EXPECT_TRUE(
        page->grab().save(QString::fromStdString((shots / "flip_navigator_page.png").string())));
    // The main window's first size leaves the page about this much room.
    page->resize(790, 480);
    QApplication::processEvents();
    // A larger minimum width would mean that the contents do not fit the 790 pixels. Only the
    // width is checked, not the height.
    EXPECT_LE(page->minimumSizeHint().width(), 790);
    EXPECT_TRUE(page->grab().save(
        QString::fromStdString((shots / "flip_navigator_page_small.png").string())));
}

}  // namespace
}  // namespace flip
