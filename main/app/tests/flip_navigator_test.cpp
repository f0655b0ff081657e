// The FLIP navigator end to end in the main window, offscreen, with the real FLIP stand-in, its
// batch file and the calculator: the sample deck, its wave, the run, the views, the
// liquefaction step, the seismic coefficient of three structure types, the conversion to the
// one-dimensional set and a batch calculation on it. The dialogs are looked at and closed as
// they open; screenshots go to build/screenshots.
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>

#include "common/cp932.h"
#include "common/filecase.h"
#include "common/numfmt.h"
#include "main/analysis/ui/calculation_commands.h"
#include "main/app/placeholder_pages.h"
#include "main/app/tests/app_fixture.h"
#include "main/widgets/progress_window.h"

namespace app::testing {
namespace {

namespace fs = std::filesystem;

// The real runner, noting the step that the progress window names as each program starts: the
// steps are recorded where they happen, however quickly a worker ends.
class StepRecordingRunner : public platform::QtWorkerRunner {
public:
    StepRecordingRunner(const fs::path& programDir, std::set<std::string>& steps)
        : QtWorkerRunner(programDir), m_steps(steps) {}
    using QtWorkerRunner::run;
    platform::WorkerResult run(const platform::WorkerRequest& request) override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<widgets::ProgressWindow*>(w);
                progress && progress->isVisible())
                m_steps.insert(progress->message().toStdString());
        return QtWorkerRunner::run(request);
    }

private:
    std::set<std::string>& m_steps;
};

// Where the red lines of a pier picture meet: the period and the spectral acceleration they
// mark, read back through the picture's fixed layout (the plot's inner area at (72, 8) pixels
// of the container, 378 pixels square, 0.1 to 10 s and 0.1 to 1000 gal on log axes).
struct PierMarks {
    double period = 0;
    double sa = 0;
};

PierMarks pierMarks(const std::filesystem::path& file) {
    const QImage image(QString::fromStdU16String(file.u16string()));
    EXPECT_FALSE(image.isNull());
    const double ratio = image.width() / (6975.0 / 15 - 2);  // saved at the report's resolution
    auto red = [&image](int x, int y) {
        const QColor p = image.pixelColor(x, y);
        return p.red() > 200 && p.green() < 60 && p.blue() < 60;
    };
    int bestColumn = 0, bestRow = 0, columnCount = 0, rowCount = 0;
    for (int x = 0; x < image.width(); ++x) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y) n += red(x, y);
        if (n > columnCount) std::tie(columnCount, bestColumn) = std::pair(n, x);
    }
    for (int y = 0; y < image.height(); ++y) {
        int n = 0;
        for (int x = 0; x < image.width(); ++x) n += red(x, y);
        if (n > rowCount) std::tie(rowCount, bestRow) = std::pair(n, y);
    }
    // A line, not a label: longer than a tenth of the plot.
    EXPECT_GT(columnCount, 38 * ratio);
    EXPECT_GT(rowCount, 38 * ratio);
    const double x = (bestColumn + 0.5) / ratio - 72;
    const double y = (bestRow + 0.5) / ratio - 8;
    return {std::pow(10.0, x / 378 * 2 - 1), std::pow(10.0, 3 - y / 378 * 4)};
}

class FlipNavigatorTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        const fs::path program = SORVENDA_PROGRAM_DIR;
        for (const char* worker : {"Dravolt", "tarvix_f", "Merenix", "tarvix_a", "tarvix_s"})
            fs::copy_file(program / worker, dir() / worker);
        for (const char* file : {"flip_standin.exe", "ff_cal_32bit.bat", "ff_cal_64bit.bat"})
            fs::copy_file(program / "FLIP解析" / file, dir() / "FLIP解析" / file);
        fs::create_directories(dir() / "data");
        fs::create_directories(dir() / "WAVE_DATA");
        fs::copy_file(program / "data" / "FLIP_SAMPLE.dat", dir() / "data" / "FLIP_SAMPLE.dat");
        fs::copy_file(program / "WAVE_DATA" / "FLIP_SAMPLE.txt",
                      dir() / "WAVE_DATA" / "FLIP_SAMPLE.txt");
        shots = program.parent_path() / "screenshots";
        fs::create_directories(shots);

        real = std::make_unique<StepRecordingRunner>(dir(), steps);
        window = std::make_unique<MainWindow>(
            WindowServices{prompter, dialogs, settings, *real, dir(), QString()});
        ASSERT_TRUE(window->load());
        window->resize(1280, 800);
        window->show();
        // The user looks at each dialog the navigator opens and closes it.
        closer.setInterval(40);
        QObject::connect(&closer, &QTimer::timeout, [this] { closeDialogs(); });
        closer.start();

        window->data().options.analysisMethod = 2;
        window->windowState().setFlipMode(true);
        window->selectPage(5);
        page = dynamic_cast<FlipNavigatorPage*>(window->page(5));
        ASSERT_NE(page, nullptr);
    }

    void closeDialogs() {
        // A progress window that still stands, shown or not, while a view is open.
        bool progressStands = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<widgets::ProgressWindow*>(w)) progressStands = true;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible()) continue;
            if (auto* progress = qobject_cast<widgets::ProgressWindow*>(w)) {
                if (!progressShot) {
                    progressShot = true;
                    save(window->grab().toImage(), "flip_navigator_running.png");
                    save(progress->grab().toImage(), "flip_progress_window.png");
                }
                continue;
            }
            auto* dialog = qobject_cast<QDialog*>(w);
            if (!dialog || !dialog->isModal()) continue;
            const std::string name = dialog->objectName().toStdString();
            if (progressStands) viewsOverProgress.push_back(name);
            if (page) khShownInViews = page->khBox(0)->text().toStdString();
            opened.push_back(name);
            titles[name] = dialog->windowTitle().toStdString();
            if (shotTaken.insert(name + shotSuffix).second)
                save(dialog->grab().toImage(), "flip_" + name + shotSuffix + ".png");
            dialog->reject();
        }
    }

    void save(const QImage& image, const std::string& name) {
        image.save(QString::fromStdU16String((shots / name).u16string()));
    }

    // A click with the answers queued after `answers` (the messages of earlier clicks gone).
    void click(int index, std::initializer_list<platform::Answer> answers = {}) {
        opened.clear();
        prompter.clear();
        for (platform::Answer a : answers) prompter.queue(a);
        page->button(index)->click();
        QApplication::processEvents();
        EXPECT_FALSE(window->data().switches.flipSw) << index;
        EXPECT_TRUE(window->data().normalModelLoaded) << index;
    }

    bool has(const char* name) const { return common::existsNoCase(dir(), name); }
    QString q(const fs::path& p) const { return QString::fromStdU16String(p.u16string()); }
    int count(const std::string& name) const {
        return static_cast<int>(std::count(opened.begin(), opened.end(), name));
    }

    std::set<std::string> steps;
    std::unique_ptr<StepRecordingRunner> real;
    FlipNavigatorPage* page = nullptr;
    QTimer closer;
    fs::path shots;
    std::vector<std::string> opened;
    std::map<std::string, std::string> titles;
    std::set<std::string> shotTaken;
    std::string shotSuffix;
    std::string khShownInViews;
    std::vector<std::string> viewsOverProgress;
    bool progressShot = false;
};

TEST_F(FlipNavigatorTest, TheSampleDeckRunsThroughTheStandInAndTheCalculator) {
    project::ProjectData& d = window->data();

    // The stand-in is the FLIP program of the work folder.
    dialogs.queue(q(dir() / "FLIP解析" / "flip_standin.exe"));
    page->chooseButton()->click();
    EXPECT_EQ(page->flipProgram(), "flip_standin.exe");

    dialogs.queue(q(dir() / "data" / "FLIP_SAMPLE.dat"));
    click(flip::kImportDeck);
    EXPECT_EQ(page->dataFileText(), "FLIP_SAMPLE.dat");
    EXPECT_EQ(d.flip.counts.layerCount, 4);
    EXPECT_EQ(page->layerGrid()->rowCount(), 4);
    EXPECT_EQ(count("Dialog11"), 1);

    dialogs.queue(q(dir() / "WAVE_DATA" / "FLIP_SAMPLE.txt"));
    click(flip::kReadSimpleWave);
    EXPECT_EQ(d.flip.counts.inputWaveCount, 4000);
    EXPECT_EQ(count("Dialog3"), 1);
    EXPECT_FALSE(d.flipData.flipWaveMismatch);
    EXPECT_NE(page->peakBox(0)->text(), "0.000");

    // The deck's wave card against another maximum: the input-wave view marks it, and the
    // mark goes with the card put back.
    const double deckMaximum = d.flipData.flipWaveCond[0];
    d.flipData.flipWaveCond[0] = deckMaximum + 50;
    shotSuffix = "_mismatch";
    click(flip::kShowInputWave);
    EXPECT_TRUE(d.flipData.flipWaveMismatch);
    d.flipData.flipWaveCond[0] = deckMaximum;
    shotSuffix = "";
    click(flip::kShowInputWave);
    EXPECT_FALSE(d.flipData.flipWaveMismatch);

    // The FLIP set's dialogs open from their buttons and from the grid's Vs column.
    const std::pair<int, const char*> dialogsOf[] = {{flip::kUnitWeight, "Dialog"},
                                                     {flip::kSoilData, "Dialog2"},
                                                     {flip::kEditVs, "Dialog13"},
                                                     {flip::kFilterSettings, "Dialog8"},
                                                     {flip::kShowSoilColumn, "Dialog11"}};
    for (const auto& [index, name] : dialogsOf) {
        click(index);
        EXPECT_EQ(opened, std::vector<std::string>{name}) << index;
    }
    opened.clear();
    emit page->layerGrid()->cellDoubleClicked(1, 3);
    emit page->layerGrid()->cellDoubleClicked(1, 7);
    QApplication::processEvents();
    EXPECT_EQ(opened, std::vector<std::string>{"Dialog13"});

    // The window just as tall as the page needs: the page keeps its height through the run, so
    // that no scroll bar is left behind.
    auto* area = window->findChild<QScrollArea*>("pageArea");
    ASSERT_NE(area, nullptr);
    const int pageHeight = area->widget()->minimumSizeHint().height();
    window->resize(window->width(), window->height() - (area->viewport()->height() - pageHeight));
    QApplication::processEvents();
    ASSERT_EQ(area->viewport()->height(), pageHeight);
    ASSERT_FALSE(area->verticalScrollBar()->isVisible());

    // Clicked from the running event loop, as the user clicks: the run's progress window is
    // gone before its views show.
    {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&] {
            click(flip::kRun);
            loop.quit();
        });
        loop.exec();
    }
    EXPECT_EQ(viewsOverProgress, std::vector<std::string>{});
    EXPECT_TRUE(prompter.texts().empty()) << prompter.texts().front().toStdString();
    EXPECT_TRUE(steps.count(flip::kFlipRunning));
    EXPECT_TRUE(steps.count(flip::kCalculatorRunning));
    EXPECT_GT(d.flip.outputWave.count, 0);
    EXPECT_GT(d.flip.fourierSpectrum.count, 0);
    EXPECT_GT(d.flipData.flipMaxAcc[0], 0);
    EXPECT_NE(page->peakBox(1)->text(), "0.000");
    EXPECT_GE(count("Dialog4"), 1);
    for (const char* chapter : {"KTW00F10.PDT", "KTW00F30.PDT"}) EXPECT_TRUE(has(chapter));
    QApplication::processEvents();
    EXPECT_EQ(area->widget()->minimumSizeHint().height(), pageHeight);
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    save(window->grab().toImage(), "flip_navigator_after_run.png");

    click(flip::kShowResults);
    EXPECT_EQ(count("Dialog4"), 1);

    // Liquefaction of three points of the FLIP set.
    const double depths[] = {2.0, 5.0, 9.0};
    for (int i = 0; i < 3; ++i) {
        auto& r = d.flip.sptRecords[i];
        r.depth = depths[i];
        r.n = 6 + 2 * i;
        r.fc = 8;
        r.ip = 0;
    }
    d.flip.counts.sptCount = 3;
    click(flip::kJudgeLiquefaction);
    EXPECT_EQ(d.flip.counts.judgedSptCount, 3);
    EXPECT_GT(d.flip.sptRecords[0].tauMax, 0);
    EXPECT_TRUE(has("KTW00F20.PDT"));
    EXPECT_EQ(count("Dialog5"), 1);

    // Gravity quay wall: filtered wave, coefficient, processed views.
    auto& c = d.flip.conditions;
    c.structureType = project::kGravityQuayWall;
    c.structParams[project::kParamH][1] = 10;
    c.structParams[project::kParamTb][1] = 0.5;
    c.structParams[project::kParamTu][1] = 0.8;
    shotSuffix = "_processed";
    click(flip::kSeismicCoefficient);
    EXPECT_TRUE(prompter.texts().empty()) << prompter.texts().front().toStdString();
    EXPECT_GT(c.designKh, 0);
    EXPECT_NE(page->khBox(0)->text(), "0.000");
    // The stored coefficient in "##0.000", though the chapter rounds it to 2 decimals.
    EXPECT_EQ(page->khBox(0)->text().toStdString(), common::formatPattern(c.designKh, "##0.000"));
    EXPECT_EQ(d.options.roundingDigits, 2);
    EXPECT_TRUE(d.switches.filterSw);
    EXPECT_TRUE(has("KTW00F40.PDT"));
    EXPECT_TRUE(has("フィルター.BMP"));  // the chapter's figure of the quay's filter
    EXPECT_EQ(count("Dialog4"), 1);
    // The boxes showed the new values while the views were open.
    EXPECT_EQ(khShownInViews, page->khBox(0)->text().toStdString());
    QApplication::processEvents();
    EXPECT_EQ(area->widget()->minimumSizeHint().height(), pageHeight);
    save(window->grab().toImage(), "flip_navigator_after_kh.png");

    // The four FLIP chapters are a report the viewer lays out.
    setenv("SORVENDA_PDF_ONLY", "1", 1);
    for (const char* viewer : {"Pallodex2007", "Pallodex"})
        fs::create_symlink(fs::path(SORVENDA_PROGRAM_DIR) / viewer, dir() / viewer);
    prompter.clear();
    window->printReport();
    EXPECT_TRUE(prompter.texts().empty()) << prompter.texts().front().toStdString();
    ASSERT_TRUE(fs::exists(dir() / "帳票.pdf"));
    EXPECT_GT(fs::file_size(dir() / "帳票.pdf"), 1000u);
    fs::copy_file(dir() / "帳票.pdf", shots / "flip_report.pdf",
                  fs::copy_options::overwrite_existing);

    // Open-type pier: the pier spectrum and its view. The one-dimensional set holds a pier of
    // its own, as a batch calculation leaves it; the FLIP picture marks the FLIP set's pier.
    d.working.conditions.pierPeriod = 2.0;
    d.working.conditions.pierSa = 55.4;
    c.structureType = project::kOpenTypePier;
    c.pierPeriod = 0.5;
    c.pierDamping = 0.15;
    shotSuffix = "";
    click(flip::kSeismicCoefficient);
    EXPECT_TRUE(prompter.texts().empty()) << prompter.texts().front().toStdString();
    EXPECT_EQ(count("Dialog12"), 1);
    EXPECT_EQ(titles["Dialog12"], "加速度応答ｽﾍﾟｸﾄﾙ 減衰定数=0.150");
    ASSERT_TRUE(has("加速度応答スペクトル3F.BMP"));
    const PierMarks marks = pierMarks(dir() / "加速度応答スペクトル3F.BMP");
    save(QImage(q(dir() / "加速度応答スペクトル3F.BMP")), "flip_pier_3F.png");
    EXPECT_NEAR(marks.period, 0.5, 0.02);
    EXPECT_NEAR(marks.sa, c.pierSa, 0.03 * c.pierSa);
    EXPECT_GT(c.pierSa, 100);
    EXPECT_EQ(page->peakBox(2)->text().toStdString(), common::formatPattern(c.pierSa, "0.000"));
    EXPECT_FALSE(d.switches.filterSw);

    // Fishing-port general structure: from the peak, no calculator.
    c.structureType = project::kFishingGeneralStructure;
    click(flip::kSeismicCoefficient);
    EXPECT_EQ(prompter.texts(), std::vector<QString>{flip::kGeneralKhDone});
    EXPECT_TRUE(opened.empty());

    // A calculator whose filtered wave cannot be read: the message, and the project's design
    // standard (fishing port) is the project's again.
    fs::rename(dir() / "Merenix", dir() / "Merenix.real");
    writeBytes(dir() / "Merenix",
               "#!/bin/sh\ncd \"$(dirname \"$0\")\" || exit 9\n./Merenix.real \"$@\"\ncode=$?\n"
               "printf 'broken\\r\\n' > kekks.csv\nexit $code\n");
    fs::permissions(dir() / "Merenix", fs::perms::owner_all);
    c.structureType = project::kGravityQuayWall;
    d.options.designStandard = 1;
    click(flip::kSeismicCoefficient);
    EXPECT_EQ(prompter.texts(), std::vector<QString>{flip::kFourierReadFailed});
    EXPECT_EQ(d.options.designStandard, 1);
    d.options.designStandard = 0;
    fs::remove(dir() / "Merenix");
    fs::rename(dir() / "Merenix.real", dir() / "Merenix");

    // A failed FLIP run: the stand-in refuses a deck without its element block and says why;
    // the previous run's wave is gone, so the coefficient is refused with a message.
    const fs::path deck = dir() / "FLIP解析" / "FLIP_CAL.dat";
    const std::string goodDeck = readBytes(deck);
    std::string brokenDeck = goodDeck;
    brokenDeck.replace(brokenDeck.find("\r\nELEM\r\n"), 8, "\r\nELEX\r\n");
    writeBytes(deck, brokenDeck);
    click(flip::kRun);
    ASSERT_EQ(prompter.texts().size(), 1u);
    EXPECT_TRUE(prompter.texts()[0].startsWith(flip::kFlipFailed));
    EXPECT_TRUE(
        prompter.texts()[0].contains("\nFLIP_CAL.dat：「ELEM」カード（要素）がありません。"))
        << prompter.texts()[0].toStdString();
    EXPECT_EQ(d.flip.outputWave.count, 0);
    EXPECT_EQ(page->peakBox(1)->text(), "0.000");
    click(flip::kShowResults);
    click(flip::kSeismicCoefficient);
    EXPECT_EQ(prompter.texts(), std::vector<QString>{flip::kFilterParameterError});
    EXPECT_FALSE(has("KTW00F40.PDT"));
    writeBytes(deck, goodDeck);

    // The FLIP set becomes the one-dimensional set, which the batch calculation takes.
    c.structureType = project::kGravityQuayWall;
    click(flip::kConvert, {platform::Answer::Yes});
    EXPECT_EQ(d.working.counts.layerCount, d.flip.counts.layerCount);
    EXPECT_EQ(d.working.counts.inputWaveCount, 4000);
    d.options.analysisMethod = 0;
    window->windowState().setFlipMode(false);
    window->selectPage(0);
    prompter.clear();
    prompter.queue(platform::Answer::No);  // the save question
    EXPECT_EQ(window->calculationCommands()->runBatch(), analysis::RunEnd::Success);
    EXPECT_GT(d.working.outputWave.count, 0);
    EXPECT_TRUE(has("KTW00010.PDT"));
}

// A deck whose base is an element of its own below the last soil row (four nodes) runs the
// page's chain as the sample deck does.
TEST_F(FlipNavigatorTest, ADeckWithAFourNodeBaseRunsThroughTheChain) {
    project::ProjectData& d = window->data();
    fs::copy_file(fs::path(SORVENDA_SOURCE_DIR) / "standins/flip/tests/data/four_node_base.dat",
                  dir() / "data" / "four_node_base.dat");
    dialogs.queue(q(dir() / "FLIP解析" / "flip_standin.exe"));
    page->chooseButton()->click();
    dialogs.queue(q(dir() / "data" / "four_node_base.dat"));
    click(flip::kImportDeck);
    EXPECT_EQ(d.flip.counts.layerCount, 4);
    EXPECT_EQ(d.flipData.flipPointCount, 16);
    dialogs.queue(q(dir() / "WAVE_DATA" / "FLIP_SAMPLE.txt"));
    click(flip::kReadSimpleWave);
    shotSuffix = "_base4";
    click(flip::kRun);
    EXPECT_TRUE(prompter.texts().empty()) << prompter.texts().front().toStdString();
    EXPECT_GT(d.flip.outputWave.count, 0);
    EXPECT_NE(page->peakBox(1)->text(), "0.000");
    d.flip.sptRecords[0].depth = 3.0;
    d.flip.sptRecords[0].n = 6;
    d.flip.sptRecords[0].fc = 8;
    d.flip.counts.sptCount = 1;
    click(flip::kJudgeLiquefaction);
    EXPECT_EQ(d.flip.counts.judgedSptCount, 1);
    auto& c = d.flip.conditions;
    c.structureType = project::kGravityQuayWall;
    c.structParams[project::kParamH][1] = 10;
    c.structParams[project::kParamTb][1] = 0.5;
    c.structParams[project::kParamTu][1] = 0.8;
    click(flip::kSeismicCoefficient);
    EXPECT_TRUE(prompter.texts().empty()) << prompter.texts().front().toStdString();
    EXPECT_GT(c.designKh, 0);
    save(window->grab().toImage(), "flip_navigator_base4_after_kh.png");
}

// A deck of 32768 lines is more than a project file holds: the import takes it and says so,
// naming the deck's line count and the limit; every save names them under its own message, and a
// failed Save As leaves the title and the project's name as they were.
TEST_F(FlipNavigatorTest, ADeckLongerThanAProjectFileHoldsIsNamedAtImportAndAtEverySave) {
    std::string deck = readBytes(dir() / "data" / "FLIP_SAMPLE.dat");
    for (size_t lines = common::splitLines(deck).size(); lines < 32768; ++lines) deck += "*\r\n";
    writeBytes(dir() / "data" / "long.dat", deck);
    const QString reason = QStringLiteral(
        "FLIP解析ﾌｧｲﾙ(FLIP_CAL.dat)が32768行あり、条件ﾌｧｲﾙに保存できる32767行を超えています。");
    const QString title = window->windowTitle();
    dialogs.queue(q(dir() / "data" / "long.dat"));
    click(flip::kImportDeck);
    EXPECT_EQ(window->data().flip.counts.layerCount, 4);  // taken
    EXPECT_EQ(prompter.texts(),
              std::vector<QString>{QStringLiteral("FLIP解析ﾌｧｲﾙを読み込みましたが、このままでは"
                                                  "条件ﾌｧｲﾙ(.ZQT)に保存できません。\n") +
                                   reason});

    const fs::path file = dir() / "data" / "long.zqt";
    prompter.clear();
    dialogs.queue(q(file));
    EXPECT_FALSE(window->saveAs());
    ASSERT_FALSE(prompter.texts().empty());
    EXPECT_EQ(prompter.texts()[0],
              QStringLiteral("条件ﾌｧｲﾙ(.ZQT)に書き込み出来ません。\n") + reason + "\n" + q(file));
    EXPECT_EQ(window->windowTitle(), title);
    EXPECT_EQ(window->data().projectPath, "無題");
    EXPECT_TRUE(window->data().projectBasePath.empty());
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(settings.get("Recent Files", "RecentFile1"), "");
}

}  // namespace
}  // namespace app::testing
