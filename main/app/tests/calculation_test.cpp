// The Calculation menu of the main window with the real workers, in a copy of the program
// folder; screenshots of the progress window during the engine and of the window after a run.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <string_view>

#include "common/cp932.h"
#include "common/numfmt.h"
#include "main/analysis/rounding.h"
#include "main/analysis/ui/calculation_commands.h"
#include "main/app/tests/real_workers_fixture.h"
#include "main/dialogs/response_list_dialog.h"
#include "main/graphs/ui/output_wave_page.h"
#include "main/platform/edit_grid.h"
#include "main/project/snapshot.h"
#include "main/widgets/progress_window.h"
#include "tests/support/typing.h"

namespace app::testing {
namespace {

namespace fs = std::filesystem;

class CalculationTest : public RealWorkersFixture {
protected:
    // A three-layer column over the base and a decaying two-tone wave of 20 s.
    void enterModel() {
        auto& d = window->data();
        auto& set = d.working;
        const double tops[] = {5.0, 1.0, -3.0, -8.0};
        const double vs[] = {150, 200, 300, 500};
        for (size_t i = 0; i < 4; ++i) {
            auto& l = set.layers[i];
            l.topElevation = tops[i];
            l.unitWeight = 18 + i;
            l.submergedUnitWeight = 9 + i;
            l.vs = vs[i];
            l.materialNo = static_cast<std::int16_t>(i % 3);
            l.sublayerThickness = i == 1 ? 1.5 : 0;
        }
        set.counts.layerCount = 4;
        set.site.groundWaterElevation = 3.0;
        set.site.baseDamping = 0.05;
        const int n = 2000;
        set.inputWave.acc.assign(n + 1, 0.0);
        for (int i = 0; i < n; ++i) {
            const double t = i * 0.01;
            set.inputWave.acc[static_cast<size_t>(i)] =
                150 * std::exp(-0.3 * t) * std::sin(2 * M_PI * 1.3 * t) +
                60 * std::exp(-0.2 * t) * std::sin(2 * M_PI * 3.7 * t + 0.4);
        }
        set.counts.inputWaveCount = n;
        set.inputWave.dt = 0.01;
        set.inputWave.peak = 150;
        set.inputWave.waveType = project::kWaveEF;
        d.options.calculateKh = 1;
        auto& c = set.conditions;
        c.structureType = project::kGravityQuayWall;
        c.structParams[project::kParamH][1] = 10;
        c.structParams[project::kParamTb][1] = 0.5;
        c.structParams[project::kParamTu][1] = 0.8;
        window->showPages();
    }
};

TEST_F(CalculationTest, MenuItemRunsTheWholeAnalysis) {
    enterModel();
    // The engine waits a moment, so the progress window can be seen while it runs.
    fs::rename(dir() / "Dravolt", dir() / "Dravolt.real");
    std::ofstream(dir() / "Dravolt") << "#!/bin/sh\nsleep 0.6\nexec ./Dravolt.real\n";
    fs::permissions(dir() / "Dravolt", fs::perms::owner_all);
    QString during;
    bool menusBlocked = false;
    // A look at the window once the engine runs.
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* progress = window->findChild<widgets::ProgressWindow*>("Form3");
        if (!progress || !progress->isVisible()) return;
        poll.stop();
        during = progress->findChild<QLabel*>("cal_msg")->text();
        menusBlocked = !window->menuBar()->isEnabled() && !window->centralWidget()->isEnabled();
        window->show();
        QImage shot = window->grab().toImage();
        QPainter p(&shot);
        p.drawImage((shot.width() - progress->width()) / 2,
                    (shot.height() - progress->height()) / 2, progress->grab().toImage());
        p.setPen(QColor(120, 120, 120));
        p.drawRect((shot.width() - progress->width()) / 2, (shot.height() - progress->height()) / 2,
                   progress->width() - 1, progress->height() - 1);
        p.end();
        saveScreenshot(shot, "analysis_progress_during_engine.png");
    });
    poll.start();
    window->action("cal")->trigger();
    EXPECT_EQ(during, QStringLiteral("解析中...しばらくお待ち下さい"));
    EXPECT_TRUE(menusBlocked);
    // The conditions were changed since the start: the save question was asked and answered No.
    ASSERT_FALSE(prompter.texts().empty());
    EXPECT_EQ(prompter.texts().front(),
              QStringLiteral("検討条件が更新されています。保存しますか？"));
    EXPECT_EQ(prompter.texts().size(), 1u);
    const auto& d = window->data();
    EXPECT_EQ(d.response.respPointCount, 7);
    EXPECT_EQ(listsShown, 1);
    EXPECT_TRUE(d.switches.filterSw);
    EXPECT_GT(d.working.conditions.designKh, 0.04);
    EXPECT_TRUE(window->centralWidget()->isEnabled());
    auto* progress = window->findChild<widgets::ProgressWindow*>("Form3");
    EXPECT_TRUE(!progress || !progress->isVisible());
    EXPECT_TRUE(project::snapshotExists(dir(), "CAL"));
    // The chapters of the conditions, the response and the seismic coefficient.
    for (const char* chapter : {"KTW00010.PDT", "KTW00030.PDT", "KTW00040.PDT"})
        EXPECT_TRUE(fs::exists(dir() / chapter)) << chapter;

    // The response list on demand: unchanged conditions show it (the view comes with the result
    // views), changed ones are refused.
    prompter.clear();
    window->action("ans")->trigger();
    EXPECT_TRUE(prompter.texts().empty());
    EXPECT_EQ(listsShown, 2);
    window->data().options.jobName = "changed";
    window->showPages();
    window->action("ans")->trigger();
    ASSERT_EQ(prompter.texts().size(), 1u);
    EXPECT_EQ(prompter.texts()[0], QStringLiteral("前回の計算よりデータが更新されています。"));

    // The filter processing on the wave held.
    prompter.clear();
    prompter.queue(platform::Answer::No);
    window->action("fill")->trigger();
    EXPECT_TRUE(window->data().switches.filterSw);
    EXPECT_EQ(prompter.texts().size(), 1u);  // the save question only
    window->selectPage(4);
    saveScreenshot(window->grab().toImage(), "analysis_window_after_run.png");
    auto* tabs = window->findChild<QTabWidget*>();
    for (QTabWidget* t : window->findChildren<QTabWidget*>())
        if (t->isVisible() && t->count() >= 3 && t->tabText(2).contains(QStringLiteral("フーリエ")))
            tabs = t;
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(1);
    saveScreenshot(window->grab().toImage(), "analysis_window_spectrum_after_run.png");
    tabs->setCurrentIndex(2);
    saveScreenshot(window->grab().toImage(), "analysis_window_fourier_after_run.png");
    tabs->setCurrentIndex(0);
}

// A target maximum typed as text is refused on leaving the box, which keeps what it held; one of
// 0 with "変換する" has the batch refused before any worker starts, naming the box, and the last
// results stay. The message is saved as a picture as the real message box shows it.
TEST_F(CalculationTest, ATargetMaximumOfTextIsNamedAndTheBatchRefused) {
    enterModel();
    window->action("cal")->trigger();
    const double kh = window->data().working.conditions.designKh;
    ASSERT_GT(kh, 0.04);
    const auto waveAns = readBytes(dir() / "WAVE_ANS");
    const auto written = fs::last_write_time(dir() / "WAVE_ANS");

    window->selectPage(3);
    window->findChild<QCheckBox*>("Check1")->setChecked(true);
    auto* box = window->findChild<QLineEdit*>("txt_gm3(0)");
    ASSERT_NE(box, nullptr);
    prompter.clear();
    const QString held = box->text();
    box->setText("abc");
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(box, &out);
    ASSERT_EQ(prompter.texts().size(), 1u);
    EXPECT_EQ(
        prompter.texts()[0],
        QStringLiteral("「最大値(gal)」の「abc」は数値ではありません。入力を取り消しました。"));
    EXPECT_EQ(box->text(), held);
    // A maximum of 0 reads whole and goes to the range check.
    box->setText("0");
    QCoreApplication::sendEvent(box, &out);
    EXPECT_EQ(box->text(), "0.000");

    prompter.clear();
    window->action("cal")->trigger();
    ASSERT_EQ(prompter.texts().size(), 2u);  // the save question, then the refusal
    const QString refusal = prompter.texts()[1];
    EXPECT_EQ(refusal,
              QStringLiteral("次の入力値が範囲外のため計算できません。範囲内の値にして下さい。\r\n"
                             "入力地震波の「最大値(gal)」：0（範囲：0 より大きく 10000 以下）"));
    EXPECT_EQ(prompter.asked()[1].icon, platform::Icon::Warning);
    EXPECT_EQ(window->data().working.conditions.designKh, kh);
    EXPECT_TRUE(project::snapshotExists(dir(), "CAL"));
    EXPECT_EQ(readBytes(dir() / "WAVE_ANS"), waveAns);
    EXPECT_EQ(fs::last_write_time(dir() / "WAVE_ANS"), written);
    EXPECT_TRUE(window->centralWidget()->isEnabled());

    // The refusal as the program shows it.
    QImage shot;
    QTimer look;
    look.setInterval(50);
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* message = qobject_cast<QMessageBox*>(w); message && message->isVisible()) {
                look.stop();
                shot = message->grab().toImage();
                message->close();
            }
    });
    look.start();
    platform::QtPrompter(window.get()).warning(platform::kProductTitle, refusal);
    ASSERT_FALSE(shot.isNull());
    saveScreenshot(shot, "target_maximum_refused.png");
}

// A command from the menu or the tool bar takes no focus from the box being typed in: a typo there
// is named, the box goes back to what it held, and the command stops there. Nothing runs, asks,
// is saved or printed: the user asked for a result of what they typed, and mends the box first.
TEST_F(CalculationTest, ATypoInTheBoxBeingTypedInStopsTheCommand) {
    enterModel();
    window->show();
    QApplication::setActiveWindow(window.get());
    window->selectPage(3);
    window->findChild<QCheckBox*>("Check1")->setChecked(true);
    auto* box = window->findChild<QLineEdit*>("txt_gm3(0)");
    ASSERT_NE(box, nullptr);
    box->setText("300");
    box->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), box);
    for (const char* command : {"cal", "save", "add_save", "printout", "new"}) {
        box->selectAll();
        box->insert("1,000");  // as typed: the box still has the focus
        prompter.clear();
        window->action(command)->trigger();
        EXPECT_EQ(prompter.texts(),
                  std::vector<QString>{QStringLiteral(
                      "「最大値(gal)」の「1,000」は数値ではありません。入力を取り消しました。")})
            << command;
        EXPECT_EQ(box->text(), "300.000") << command;
        EXPECT_EQ(QApplication::focusWidget(), box) << command;
    }
    EXPECT_TRUE(dialogs.requests().empty());
    EXPECT_FALSE(project::snapshotExists(dir(), "CAL"));
    EXPECT_FALSE(fs::exists(dir() / "WAVE_ANS"));
    EXPECT_EQ(window->data().projectPath, project::kUntitled);
    // Mended, the same command runs.
    box->selectAll();
    box->insert("250");
    prompter.clear();
    window->action("cal")->trigger();
    EXPECT_TRUE(project::snapshotExists(dir(), "CAL"));
    EXPECT_DOUBLE_EQ(window->data().working.inputWave.targetMax, 250);
}

// A typo left in a table cell's editor, with no Return, stops a command as one in a box does:
// the cell is named before anything is read, nothing runs, asks or is written, and the cell is
// typed again. Closing the window stops there too and keeps the window.
TEST_F(CalculationTest, ATypoLeftInACellsEditorStopsTheCommandAndTheClose) {
    enterModel();
    const fs::path project = dir() / "site.zqt";
    dialogs.queue(QString::fromStdString(project.string()));
    ASSERT_TRUE(window->saveAs());
    const std::string saved = readBytes(project);
    const size_t requests = dialogs.requests().size();
    window->show();
    QApplication::setActiveWindow(window.get());
    window->selectPage(1);
    auto* grid = window->page(1)->findChild<platform::EditGrid*>("Aflg_Ds");
    ASSERT_NE(grid, nullptr);
    int vs = 1;
    while (vs < grid->columns() && !grid->cellText(vs, 0).contains(QStringLiteral("せん断波速度")))
        ++vs;
    ASSERT_LT(vs, grid->columns());
    const QString held = grid->cellText(vs, 1);
    const QString refusal = QStringLiteral(
                                "地盤条件 1行目「%1」の「1,000」は数値ではありません。"
                                "入力を取り消しました。")
                                .arg(grid->cellText(vs, 0).simplified());
    // Results to list: the response list reads the pages before it shows them.
    window->data().response.respPointCount = 1;
    for (const char* command : {"save", "add_save", "cal", "printout", "ans", "new", "close"}) {
        SCOPED_TRACE(command);
        testsupport::typeIntoCell(*grid, vs, 1, "1,000");
        prompter.clear();
        if (std::string_view(command) == "close") {
            EXPECT_FALSE(window->close());
            EXPECT_TRUE(window->isVisible());
        } else {
            window->action(command)->trigger();
        }
        EXPECT_EQ(prompter.texts(), std::vector<QString>{refusal});
        EXPECT_EQ(grid->cellText(vs, 1), held);
        EXPECT_FALSE(grid->isEditing());
        EXPECT_EQ(QApplication::focusWidget(), grid);
        QApplication::processEvents();
        EXPECT_EQ(prompter.texts().size(), 1u);  // no second word after the command
    }
    EXPECT_EQ(dialogs.requests().size(), requests);
    EXPECT_EQ(readBytes(project), saved);
    EXPECT_FALSE(fs::exists(dir() / "WAVE_ANS"));
    EXPECT_EQ(window->data().projectPath, project.string());
    EXPECT_EQ(window->data().working.layers[0].vs, 150);
    // Mended, the save writes what was typed.
    testsupport::typeIntoCell(*grid, vs, 1, "160");
    prompter.clear();
    window->action("save")->trigger();
    EXPECT_TRUE(prompter.texts().empty());
    EXPECT_EQ(window->data().working.layers[0].vs, 160);
    EXPECT_NE(readBytes(project), saved);
    window->hide();
}

// Closing the window during a run is refused with a word on why: while a worker runs (the window
// shown) and between the workers (a close that reaches the window itself).
TEST_F(CalculationTest, ClosingDuringARunSaysWhyTheWindowStays) {
    enterModel();
    fs::rename(dir() / "Dravolt", dir() / "Dravolt.real");
    std::ofstream(dir() / "Dravolt") << "#!/bin/sh\nsleep 0.6\nexec ./Dravolt.real\n";
    fs::permissions(dir() / "Dravolt", fs::perms::owner_all);
    const QString notice = QStringLiteral(
        "処理の実行中はシステムを終了できません。\r\n"
        "処理が終わるのを待つか、処理を中止してから終了して下さい。");
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        window->setVisible(shown);
        bool closed = true;
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* progress = window->findChild<widgets::ProgressWindow*>("Form3");
            if (!progress || !progress->isVisible()) return;
            poll.stop();
            closed = window->close();
        });
        poll.start();
        prompter.clear();
        prompter.queue(platform::Answer::No);
        window->runBatchCalculation();
        EXPECT_FALSE(closed);
        const std::vector<QString> texts = prompter.texts();
        EXPECT_EQ(std::count(texts.begin(), texts.end(), notice), 1);
        EXPECT_TRUE(window->data().switches.filterSw);  // the run went on to its end
    }
    window->hide();
}

// Before any run the response list says so first, before it reads the pages: a typo being
// typed stays in its box, unsaid.
TEST_F(CalculationTest, ResponseListBeforeAnyRun) {
    window->show();
    QApplication::setActiveWindow(window.get());
    window->selectPage(3);
    window->findChild<QCheckBox*>("Check1")->setChecked(true);
    auto* box = window->findChild<QLineEdit*>("txt_gm3(0)");
    ASSERT_NE(box, nullptr);
    testsupport::typeIntoBox(*box, "1,000");
    window->action("ans")->trigger();
    ASSERT_EQ(prompter.texts().size(), 1u);
    EXPECT_EQ(prompter.texts()[0], QStringLiteral("未解析のため表示する項目がありません"));
    EXPECT_EQ(box->text(), "1,000");
    EXPECT_EQ(QApplication::focusWidget(), box);
    window->hide();
}

TEST_F(CalculationTest, ClipboardTextOfTheOutputWave) {
    project::OutputWaveRecord w;
    w.count = 2;
    w.dt = 0.01;
    w.acc = {12.5, -0.25, 0};
    EXPECT_EQ(analysis::CalculationCommands::waveClipboardText(w),
              QStringLiteral(" .01\t 12.5\r\n .02\t-.25\r\n"));
}

TEST_F(CalculationTest, LiquefactionJudgedInTheRun) {
    enterModel();
    auto& d = window->data();
    d.options.judgeLiquefaction = true;
    const double depths[] = {1.0, 2.5, 4.0};
    for (size_t i = 0; i < 3; ++i) {
        d.working.sptRecords[i].depth = depths[i];
        d.working.sptRecords[i].n = 5.0 + 5 * static_cast<double>(i);
        d.working.sptRecords[i].fc = 10;
    }
    d.working.counts.sptCount = 3;
    window->showPages();
    window->action("cal")->trigger();
    ASSERT_GE(prompter.texts().size(), 1u);
    EXPECT_EQ(prompter.texts().back(),
              QStringLiteral("検討条件が更新されています。保存しますか？"));
    EXPECT_EQ(window->data().working.counts.judgedSptCount, 3);
    EXPECT_NE(window->data().working.sptRecords[2].fl, project::kEmptyFl);
    EXPECT_TRUE(window->data().switches.filterSw);
    // The checklist and the liquefaction chapter with its drawings are in the report.
    for (const char* file : {"chk_list.tmp", "KTW00000.PDT", "C_LIST00.PFM", "KTW00020.PDT",
                             "EKIJYO20.PZK", "EKIJYO40.PZK", "EKIJYO30.PZK", "STR001S.PZK"}) {
        EXPECT_TRUE(fs::exists(dir() / file)) << file;
    }
}

// The judgement switched on without any SPT point is a normal run: no extraction program, no
// liquefaction chapter, a whole check list and no message but the save question. Without the
// validity range the legends of its marks are hidden.
TEST_F(CalculationTest, JudgementWithoutPointsIsANormalRun) {
    enterModel();
    auto& d = window->data();
    d.options.judgeLiquefaction = true;
    d.options.nRangeCheck = false;
    d.working.counts.sptCount = 0;
    window->showPages();
    auto* legendEffective = window->findChild<QLabel*>("lbl_sonota(46)");
    auto* legendN = window->findChild<QLabel*>("lbl_sonota(45)");
    ASSERT_TRUE(legendEffective && legendN);
    window->action("cal")->trigger();
    ASSERT_EQ(prompter.texts().size(), 1u) << prompter.texts().back().toStdString();
    EXPECT_EQ(prompter.texts()[0], QStringLiteral("検討条件が更新されています。保存しますか？"));
    EXPECT_EQ(window->data().working.counts.judgedSptCount, 0);
    for (const char* file : {"KTW00000.PDT", "C_LIST00.PFM", "KTW00040.PDT"})
        EXPECT_TRUE(fs::exists(dir() / file)) << file;
    for (const char* file : {"KTW00020.PDT", "STRAS.TXT"})
        EXPECT_FALSE(fs::exists(dir() / file)) << file;
    EXPECT_TRUE(legendEffective->isHidden());
    EXPECT_TRUE(legendN->isHidden());

    window->data().options.nRangeCheck = true;
    window->showPages();
    prompter.clear();
    window->action("cal")->trigger();
    EXPECT_FALSE(legendEffective->isHidden());
    EXPECT_FALSE(legendN->isHidden());
}

// The legends follow the stored validity-range switch before the save question: a Cancel there
// ends the run, and the legends still say what the page now holds.
TEST_F(CalculationTest, RangeLegendsFollowTheSwitchAlsoWhenTheSaveQuestionIsCancelled) {
    enterModel();
    auto* legendEffective = window->findChild<QLabel*>("lbl_sonota(46)");
    auto* legendN = window->findChild<QLabel*>("lbl_sonota(45)");
    ASSERT_TRUE(legendEffective && legendN);
    for (const bool on : {false, true, false}) {
        window->data().options.nRangeCheck = on;
        window->showPages();
        prompter.clear();
        prompter.queue(platform::Answer::Cancel);
        window->action("cal")->trigger();
        ASSERT_EQ(prompter.texts().size(), 1u) << on;
        EXPECT_EQ(prompter.texts()[0],
                  QStringLiteral("検討条件が更新されています。保存しますか？"));
        EXPECT_FALSE(fs::exists(dir() / "ZQT_JKN.CAL")) << on;
        EXPECT_EQ(legendEffective->isHidden(), !on) << on;
        EXPECT_EQ(legendN->isHidden(), !on) << on;
    }
}

// はい at the save question of an untitled project opens Save As; a Save As that is cancelled
// leaves the conditions in memory, and the run goes on with them.
TEST_F(CalculationTest, ACancelledSaveAsLetsTheRunGoOn) {
    enterModel();
    for (const char* command : {"cal", "fill"}) {
        SCOPED_TRACE(command);
        window->data().options.jobName = command;  // changed since the last save
        window->showPages();
        prompter.clear();
        prompter.queue(platform::Answer::Yes);
        const size_t asked = dialogs.requests().size();
        fs::remove(dir() / "sek_kh.dat");
        window->action(command)->trigger();
        ASSERT_EQ(dialogs.requests().size(), asked + 1);
        EXPECT_EQ(dialogs.requests().back().kind, platform::ScriptedFileDialogs::Kind::Save);
        ASSERT_EQ(prompter.texts().size(), 1u) << prompter.texts().back().toStdString();
        EXPECT_EQ(prompter.texts()[0],
                  QStringLiteral("検討条件が更新されています。保存しますか？"));
        EXPECT_EQ(window->data().projectPath, project::kUntitled);
        EXPECT_TRUE(fs::exists(dir() / "sek_kh.dat"));
        EXPECT_TRUE(project::snapshotExists(dir(), "CAL"));
        EXPECT_TRUE(window->data().switches.filterSw);
    }
}

// The whole road of a report: a batch calculation with the judgement, the waveform correction
// and the seismic coefficient, printed from the menu through the viewer stand-in (writing its
// PDF only). The PDF is kept beside the screenshots, to look at its pages.
TEST_F(CalculationTest, PrintedReportOfAJudgedCalculation) {
    enterModel();
    auto& d = window->data();
    d.options.judgeLiquefaction = true;
    d.options.waveformCorrection = true;
    d.options.applySmacFilter = true;
    auto& curve = d.materialCurves[0];
    curve.name = "砂質土(ユーザー)";
    curve.pointCount = 12;
    for (int j = 0; j < curve.pointCount; ++j) {
        curve.strain[static_cast<size_t>(j)] = 1e-6 * std::pow(10.0, j * 0.5);
        curve.gRatio[static_cast<size_t>(j)] = 1.0 / (1 + j * 0.4);
        curve.damping[static_cast<size_t>(j)] = 0.01 + 0.02 * j;
    }
    d.working.layers[2].materialNo = 3;
    const double depths[] = {1.0, 2.5, 4.0, 5.5, 7.0, 9.0};
    for (size_t i = 0; i < 6; ++i) {
        d.working.sptRecords[i].depth = depths[i];
        d.working.sptRecords[i].n = 4.0 + 3 * static_cast<double>(i);
        d.working.sptRecords[i].fc = 10 + static_cast<double>(i);
    }
    d.working.sptRecords[5].excluded = 1;
    d.working.counts.sptCount = 6;
    settings.save("Settings", "Hz_PdfFlag", "1");  // the response lists in the report too
    window->showPages();
    window->action("cal")->trigger();
    ASSERT_GE(d.working.counts.judgedSptCount, 5);
    ASSERT_TRUE(fs::exists(dir() / "KTW00020.PDT"));

    const fs::path program = SORVENDA_PROGRAM_DIR;
    fs::copy_file(program / "Pallodex2007", dir() / "Pallodex2007");
    fs::copy(program / "Pallodex", dir() / "Pallodex", fs::copy_options::recursive);
    qputenv("SORVENDA_PDF_ONLY", "1");
    prompter.clear();
    window->action("printout")->trigger();
    qunsetenv("SORVENDA_PDF_ONLY");
    EXPECT_TRUE(prompter.texts().empty());
    const fs::path pdf = dir() / "帳票.pdf";
    ASSERT_TRUE(fs::exists(pdf));
    const fs::path kept = program.parent_path() / "screenshots" / "帳票_一括計算.pdf";
    fs::create_directories(kept.parent_path());
    fs::copy_file(pdf, kept, fs::copy_options::overwrite_existing);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QString::fromStdString(pdf.string()), "-"});
    if (!text.waitForFinished(60000)) GTEST_SKIP() << "pdftotext is not installed";
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    for (const char* expected : {"入力地震波", "液状化", "せん断応力時刻歴", "照査用設計震度"})
        EXPECT_TRUE(words.contains(QString::fromUtf8(expected))) << expected;
}

// The batch calculation and the filter processing from the menu end with page 4's frame laid
// out for the structure, its boxes showing the coefficients the chapter settled (stored, in
// three decimals; the chapter's rounded line is the only one rounded by the project's rule);
// the pier's spectrum view opens from page 4.
TEST_F(CalculationTest, PageFourShowsWhatTheChapterPrints) {
    enterModel();
    struct Case {
        std::int16_t standard, type, fishing;
        bool threeBoxes, pier;
        const char* caption;
        const char* name;
    };
    const Case cases[] = {
        {0, project::kOpenTypePier, 0, false, true, "フィルター処理後の設計震度", "pier"},
        {0, project::kDeepMixing, 0, true, false, "フィルター処理後の設計震度", "deep_mixing"},
        {1, project::kGravityQuayWall, 0, false, false, "設計震度", "fishing_general"},
    };
    auto* page = qobject_cast<graphs::OutputWavePage*>(window->page(4));
    ASSERT_NE(page, nullptr);
    window->show();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto& d = window->data();
        d.options.designStandard = k.standard;
        d.working.conditions.structureType = k.type;
        d.working.conditions.fishingStructure = k.fishing;
        d.working.conditions.pierPeriod = 0.6;
        d.options.roundingDigits = 2;
        d.options.roundingRule = 0;
        window->showPages();
        for (const char* command : {"cal", "fill"}) {
            SCOPED_TRACE(command);
            prompter.clear();
            window->selectPage(0);
            window->action(command)->trigger();
            ASSERT_LE(prompter.texts().size(), 1u) << prompter.texts().back().toStdString();
            const auto& c = window->data().working.conditions;
            ASSERT_GT(c.designKh, 0);
            // The frame as the run left it, and as entering the page shows it again.
            for (int entry = 0; entry < 2; ++entry) {
                if (entry == 1) window->selectPage(4);
                EXPECT_EQ(page->coefficientFrame()->title(), QString::fromUtf8(k.caption));
                EXPECT_TRUE(page->coefficientFrame()->isEnabledTo(page));
                EXPECT_EQ(page->coefficientBox(1)->isVisibleTo(page), k.threeBoxes);
                EXPECT_EQ(!page->pierFrame()->isHidden(), k.pier);
                // The stored values in the boxes' "##0.000", not rounded for the screen.
                const double values[] = {c.designKh, c.bodyKh, c.improvedBodyKh};
                for (int i = 0; i < 3; ++i)
                    EXPECT_EQ(page->coefficientBox(i)->text().toStdString(),
                              common::formatPattern(values[i], "##0.000"));
            }
            const std::string chapter = common::cp932ToUtf8(readBytes(dir() / "KTW00040.PDT"));
            // The rounded lines: the design coefficient's (02 of the general structure, 09 of
            // deep mixing, else 04), and deep mixing's body (04) and improved body (06).
            auto rounded = [&chapter](const char* field, double value) {
                const std::string line =
                    std::string("\n") + field + "  " +
                    common::formatPattern(analysis::roundByRule(value, 2, 0), "0.00") + "\r";
                EXPECT_NE(chapter.find(line), std::string::npos) << line;
            };
            rounded(k.threeBoxes ? "09" : k.standard == 1 ? "02" : "04", c.designKh);
            if (k.threeBoxes) {
                rounded("04", c.bodyKh);
                rounded("06", c.improvedBodyKh);
            }
            // The chapter prints the same coefficients (to five decimals).
            EXPECT_NE(chapter.find(common::formatPattern(c.designKh, "0.00000")),
                      std::string::npos);
            if (k.threeBoxes) {
                EXPECT_NE(chapter.find(common::formatPattern(c.bodyKh, "0.00000")),
                          std::string::npos);
                EXPECT_NE(chapter.find(common::formatPattern(c.improvedBodyKh, "0.00000")),
                          std::string::npos);
            }
            QCoreApplication::processEvents();
            saveScreenshot(window->grab().toImage(),
                           (std::string("page4_after_") + command + "_" + k.name + ".png").c_str());
            // The report files, to print the chapter with the viewer and look at it.
            const fs::path kept = fs::path(SORVENDA_PROGRAM_DIR).parent_path() / "screenshots" /
                                  (std::string("kh_report_") + command + "_" + k.name);
            fs::remove_all(kept);
            fs::create_directories(kept);
            for (const auto& entry : fs::directory_iterator(dir()))
                if (entry.is_regular_file() && (fs::status(entry.path()).permissions() &
                                                fs::perms::owner_exec) == fs::perms::none)
                    fs::copy_file(entry.path(), kept / entry.path().filename());
        }
        if (!k.pier) continue;
        // Command13 on the spectrum tab opens the pier's response-spectrum view (Dialog12).
        bool shown = false;
        QTimer look;
        look.setInterval(50);
        QObject::connect(&look, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == "Dialog12" && w->isVisible()) {
                    look.stop();
                    shown = true;
                    QCoreApplication::processEvents();
                    saveScreenshot(w->grab().toImage(), "dialog12_from_page4.png");
                    w->close();
                }
        });
        look.start();
        page->tabs()->setCurrentIndex(1);
        QCoreApplication::processEvents();
        saveScreenshot(window->grab().toImage(), "page4_pier_spectrum_tab.png");
        page->pierViewButton()->click();
        EXPECT_TRUE(shown);
        page->tabs()->setCurrentIndex(0);
    }
}

// A batch calculation that stops half-way leaves no data page or drawing of an earlier one, nor
// the engine's records and files of one.
TEST_F(CalculationTest, AStoppedRunLeavesNoOlderReportPagesOrRecords) {
    enterModel();
    const char* const older[] = {"KEISAN.PFM",   "WAVE_ANS.PFM", "EKIJYO20.PZK",
                                 "C_LIST09.PFM", "ACCEL",        "ACCE2",
                                 "STRAS",        "TRANS",        "EPSMAX"};
    for (const char* name : older) writeBytes(dir() / name, "old");
    fs::remove(dir() / "Dravolt");
    std::ofstream(dir() / "Dravolt") << "#!/bin/sh\nexit 2\n";
    fs::permissions(dir() / "Dravolt", fs::perms::owner_all);
    window->action("cal")->trigger();
    ASSERT_FALSE(prompter.texts().empty());
    EXPECT_EQ(prompter.texts().back(), QStringLiteral("応答解析にて異常終了しました"));
    for (const char* name : older) EXPECT_FALSE(fs::exists(dir() / name)) << name;
}

}  // namespace
}  // namespace app::testing
