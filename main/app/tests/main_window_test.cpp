// Start-up, pages, menus, toolbar and closing of the main window.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <cmath>
#include <functional>

#include "main/app/about_dialog.h"
#include "main/app/placeholder_pages.h"
#include "main/app/splash_window.h"
#include "main/app/tests/app_fixture.h"
#include "main/graphs/ui/output_wave_page.h"
#include "main/input/ground_page.h"
#include "main/platform/edit_grid.h"
#include "main/project/snapshot.h"
#include "tests/support/typing.h"

namespace app::testing {
namespace {

using platform::Answer;
using platform::Icon;

// These tests run the whole main window and find its widgets and actions by object name, so
// renaming one in the program breaks them here. Answers and file names are queued in prompter and
// dialogs before the action that asks for them, and the recorded prompts, requests and files are
// checked afterwards. State set straight into the window's data reaches the screen through
// showPages or a page selection, while the setters of the window state act at once. Tests that
// open several windows in a loop reset the settings, files and prompts they depend on.
class MainWindowTest : public AppFixture {};

TEST_F(MainWindowTest, StartUpWritesBaselineAndShowsUntitledCaption) {
    MainWindow& w = openWindow();
    EXPECT_TRUE(std::filesystem::exists(path("ZQT_JKN.ORG")));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Sorvenda Ver1.0.0 - 無題"));
    EXPECT_EQ(w.data().projectPath, "無題");
    EXPECT_EQ(w.data().projectTitle, "無題");
    EXPECT_EQ(w.currentPage(), 0);
    EXPECT_FALSE(w.page(0)->isHidden());
    EXPECT_TRUE(prompter.asked().empty());
    // No recent projects: the dialogs start in the data folder later.
    EXPECT_TRUE(w.data().switches.filePath.empty());
    EXPECT_TRUE(w.data().switches.flipPath.empty());
}

// Nothing has been edited, so no answer is queued: a save question here would show up in the
// recorded prompts. The setting is written although it was missing before, as "False".
TEST_F(MainWindowTest, ClosingRightAfterStartAsksNothingAndWritesTheSetting) {
    MainWindow& w = openWindow();
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(prompter.asked().empty());
    EXPECT_EQ(settings.get("Settings", "VerCheckFlag"), "False");
}

TEST_F(MainWindowTest, StartUpCreatesFlipProgramFile) {
    MainWindow& w = openWindow();
    // The default is stored in CP932, in quotes and ended by CR LF; the box below shows the same
    // text without the quotes.
    EXPECT_EQ(readBytes(path("FLIP解析/EXE_NAME.DAT")), "\"\x96\xa2\x90\xdd\x92\xe8\"\r\n");
    auto* program = w.findChild<QLineEdit*>("txt_flip(4)");
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->text(), QStringLiteral("未設定"));
    // The new file has one item only and no bit width, which selects button 0.
    EXPECT_TRUE(w.findChild<QRadioButton*>("opt_bit(0)")->isChecked());
}

TEST_F(MainWindowTest, FlipBitWidthFollowsSecondItem) {
    struct Case {
        const char* file;
        bool is64;
    };
    // The second item decides: 64 checks button 1, while 32 or a missing item leaves it unchecked.
    for (Case c : {Case{"\"ff.exe\"\r\n64\r\n", true}, Case{"\"ff.exe\"\r\n32\r\n", false},
                   Case{"\"ff.exe\"\r\n", false}}) {
        // The file has to be in place before the window opens, because the load reads it; changing
        // it later would not reach the box.
        writeBytes(path("FLIP解析/EXE_NAME.DAT"), c.file);
        MainWindow& w = openWindow();
        EXPECT_EQ(w.findChild<QLineEdit*>("txt_flip(4)")->text(), "ff.exe");
        EXPECT_EQ(w.findChild<QRadioButton*>("opt_bit(1)")->isChecked(), c.is64) << c.file;
    }
}

TEST_F(MainWindowTest, MissingFlipFolderEndsTheLoadWithTwoMessages) {
    std::filesystem::remove_all(path("FLIP解析"));
    // The window is made without loading, so that the test can call load itself and see its
    // result.
    MainWindow& w = openWindow(false);
    EXPECT_FALSE(w.load());
    ASSERT_EQ(prompter.asked().size(), 2u);
    EXPECT_EQ(prompter.asked()[0].text,
              QStringLiteral(
                  "［FLIP解析]ﾌｫﾙﾀﾞが見つかりません。Sorvendaの再セットアップを行ってください。"));
    EXPECT_EQ(prompter.asked()[1].text,
              QStringLiteral("フォームロード中にエラーが発生しました。システム起動を中止します"));
    for (const auto& p : prompter.asked()) {
        EXPECT_EQ(p.icon, Icon::Warning);
        EXPECT_EQ(p.title, "Sorvenda");
    }
    // The window then closes without a question.
    EXPECT_TRUE(w.close());
    // Still the two messages of the failed load: closing has added none.
    EXPECT_EQ(prompter.asked().size(), 2u);
}

TEST_F(MainWindowTest, SaveQuestionOnClose) {
    struct Case {
        Answer answer;
        QString savePath;  // answer of the Save As dialog
        bool closes;
        bool written;
    };
    // Saving needs both the answer Yes and a file name. Yes without a name saves nothing and keeps
    // the window open, just as Cancel does; No closes and drops the change.
    const Case cases[] = {
        {Answer::Cancel, {}, false, false},
        {Answer::No, {}, true, false},
        {Answer::Yes, {}, false, false},  // Save As cancelled: the changes are kept open
        {Answer::Yes, "saved.zqt", true, true},
    };
    for (const Case& c : cases) {
        settings.save("Settings", "VerCheckFlag", "unset");
        MainWindow& w = openWindow();
        editJobName("変更");
        // Drops whatever was asked before this point, so that the first recorded prompt below is
        // the save question.
        prompter.clear();
        prompter.queue(c.answer);
        QString target = QString::fromStdString((dir() / "data" / "saved.zqt").string());
        // Removes a file left by an earlier case, which would otherwise pass for one written by
        // this close.
        std::filesystem::remove(dir() / "data" / "saved.zqt");
        // With no name queued, the Save As dialog returns as cancelled, which is the third case.
        if (!c.savePath.isEmpty()) dialogs.queue(target);
        EXPECT_EQ(w.close(), c.closes);
        ASSERT_GE(prompter.asked().size(), 1u);
        const platform::Prompt& q = prompter.asked()[0];
        EXPECT_EQ(q.title, QStringLiteral("保存確認"));
        EXPECT_EQ(q.text, QStringLiteral("検討条件が更新されています。保存しますか？"));
        EXPECT_EQ(q.icon, Icon::Information);
        EXPECT_EQ(q.buttons, platform::Buttons::YesNoCancel);
        EXPECT_EQ(q.defaultButton, Answer::No);
        EXPECT_EQ(std::filesystem::exists(dir() / "data" / "saved.zqt"), c.written);
        // The setting is written only when the window really unloads.
        EXPECT_EQ(settings.get("Settings", "VerCheckFlag"), c.closes ? "False" : "unset");
        // A window that stayed open still holds its change and would ask again. Answering No
        // closes it before the next case opens its own.
        if (!c.closes) {
            prompter.queue(Answer::No);
            EXPECT_TRUE(w.close());
        }
    }
}

TEST_F(MainWindowTest, PageSwitchShowsOnePageAndTheSoilColumnOnlyOnPageZero) {
    MainWindow& w = openWindow();
    auto* soil = w.findChild<QWidget*>("Pic1");
    ASSERT_NE(soil, nullptr);
    EXPECT_FALSE(soil->isHidden());
    w.selectPage(3);
    EXPECT_EQ(w.currentPage(), 3);
    EXPECT_TRUE(soil->isHidden());
    // The pages not shown are disabled as well as hidden, so both states are checked on every
    // page, with page 3 the only one shown and enabled.
    for (int i = 0; i < kPageCount; ++i) {
        EXPECT_EQ(w.page(i)->isHidden(), i != 3) << i;
        EXPECT_EQ(w.page(i)->isEnabled(), i == 3) << i;
    }
    // The menu item selects the page through its selector button.
    w.action("inp_menu(0)")->trigger();
    EXPECT_EQ(w.currentPage(), 0);
    EXPECT_TRUE(w.findChild<QRadioButton*>("opt_menu(0)")->isChecked());
    EXPECT_FALSE(soil->isHidden());
}

// A page chosen from the データ入力 menu, which takes no focus from the cell or box being typed
// in, stops at a typo there as the page's button does, whichever page is chosen: the typo is
// named once, the cell or box goes back and is typed again, and the page stays.
TEST_F(MainWindowTest, APageChosenFromTheMenuStopsAtATypoBeingTyped) {
    MainWindow& w = openWindow();
    // A disabled action ignores trigger, so the item of page 2 has to be enabled for the loop to
    // reach it.
    w.windowState().setLiquefactionPageEnabled(true);
    w.show();
    // The focus widget, which the test compares below, exists only in the active window.
    QApplication::setActiveWindow(&w);
    w.selectPage(2);
    auto* points = w.page(2)->findChild<platform::EditGrid*>("Aflg_ND");
    auto* extra = w.page(2)->findChild<QLineEdit*>("txt_gm2(1)");
    ASSERT_TRUE(points && extra);
    // The values before any typing: after each refusal both the cell and the box must show them
    // again, also the one that was not typed in.
    const QString n = points->cellText(2, 1);
    const QString load = extra->text();
    const std::function<void()> typings[] = {
        [&] { testsupport::typeIntoCell(*points, 2, 1, "1,000"); },
        [&] { testsupport::typeIntoBox(*extra, "1,000"); }};
    // Each way of typing is tried against each visible menu item, page 2's own included, where
    // staying on the page still has to refuse the typo. The item of page 5 is hidden outside the
    // FLIP method and is passed over.
    for (int typing = 0; typing < 2; ++typing) {
        for (int i = 0; i < kPageCount; ++i) {
            QAction* item = w.action(QString("inp_menu(%1)").arg(i));
            if (!item->isVisible()) continue;
            SCOPED_TRACE(i);
            typings[typing]();
            // Taken while the typo is still being typed. For the box this is the widget that must
            // keep the focus; for a cell it is the editor, which closes, so there the grid is
            // expected instead.
            QWidget* typed = QApplication::focusWidget();
            prompter.clear();
            item->trigger();
            QApplication::processEvents();
            ASSERT_EQ(prompter.texts().size(), 1u) << typing;
            EXPECT_TRUE(
                prompter.texts()[0].contains(QStringLiteral("「1,000」は数値ではありません")));
            EXPECT_EQ(w.currentPage(), 2);
            EXPECT_EQ(points->cellText(2, 1), n);
            EXPECT_EQ(extra->text(), load);
            EXPECT_EQ(QApplication::focusWidget(), typing == 0 ? points : typed);
        }
    }
    // With no typo pending the same kind of menu choice goes through. The one text still recorded
    // is the refusal of the last pass, as prompter has not been cleared since.
    w.action("inp_menu(0)")->trigger();
    EXPECT_EQ(w.currentPage(), 0);
    EXPECT_EQ(prompter.texts().size(), 1u);
    w.hide();
}

TEST_F(MainWindowTest, OutputPageHidesPierTabOnEntry) {
    MainWindow& w = openWindow();
    auto* tabs = w.page(4)->findChild<QTabWidget*>("tab_gm(4)");
    if (!tabs) GTEST_SKIP() << "page 4 is not the main window's own";
    // Shows the tab first, so that finding it hidden afterwards proves that entering the page hid
    // it.
    tabs->setTabVisible(3, true);
    w.selectPage(4);
    EXPECT_FALSE(tabs->isTabVisible(3));
    EXPECT_TRUE(tabs->isTabVisible(0));
}

// A loaded output wave is drawn by the output-wave graph, whose title follows the output point:
// the file's name that the load puts there gives way to it.
TEST_F(MainWindowTest, LoadedOutputWaveTakesTheGraphsTitle) {
    MainWindow& w = openWindow();
    auto* page = qobject_cast<graphs::OutputWavePage*>(w.page(4));
    ASSERT_NE(page, nullptr);
    w.selectPage(4);
    // The two files hold the same wave in different layouts. The simple one starts with the number
    // of values and the time step, 1000 and 0.02, and then has one value a line.
    std::string simple = "1000,0.02\r\n";
    std::string flip = " 1001, TYPE NO.=    1, POINT NO.=    1\r\nACC\r\n";
    for (int i = 0; i <= 1000; ++i) {
        // A sine of amplitude 150 at 1.1 Hz, sampled every 0.02 s, which gives about 45 points a
        // cycle and 22 cycles in 20 s.
        const double a = 150 * std::sin(2 * M_PI * 1.1 * i * 0.02);
        if (i < 1000) simple += std::to_string(a) + "\r\n";
        // Here each row carries its time, and the value is a hundredth of the other file's, so the
        // peak is near 1.5 instead of 150. The rows run from 0 to 1000, one more than in the
        // simple file, yet both loads must give a count of 1000.
        flip += std::to_string(i * 0.02) + " " + std::to_string(a / 100) + "\r\n";
    }
    writeBytes(path("simple.txt"), simple);
    writeBytes(path("flip.txt"), flip);
    const std::pair<QPushButton*, const char*> loads[] = {{page->loadSimpleButton(), "simple.txt"},
                                                          {page->loadFlipButton(), "flip.txt"}};
    for (const auto& [button, file] : loads) {
        // Empties the title before each load, so that the text found afterwards was set by this
        // load and not by the previous one.
        page->titleLabel()->setText(QString());
        dialogs.queue(QString::fromStdString(path(file).string()));
        button->click();
        EXPECT_EQ(w.data().working.outputWave.count, 1000) << file;
        EXPECT_EQ(page->titleLabel()->text(), "地表面の応答加速度波形") << file;
    }
}

TEST_F(MainWindowTest, FlipPageShowsFolderElevationAndDataFile) {
    MainWindow& w = openWindow();
    // Set before the page is selected, since the page takes its texts on entry. The elevation is
    // shown with three decimals and its unit, so 12.5 becomes "12.500m".
    w.data().options.flipOutputElevation = 12.5;
    w.selectPage(5);
    auto* page = dynamic_cast<FlipNavigatorPage*>(w.page(5));
    if (!page) GTEST_SKIP() << "page 5 is not the main window's own";
    EXPECT_EQ(page->analysisFolderText(), QString::fromStdString((dir() / "FLIP解析").string()));
    EXPECT_EQ(page->elevationText(), "12.500m");
    EXPECT_EQ(page->dataFileText(), QString::fromStdString(w.data().flipData.flipDataFile));
}

TEST_F(MainWindowTest, MenusCarryTheirTextsInOrder) {
    MainWindow& w = openWindow();
    // Lists a menu's items in order with "-" for a separator, so that one comparison covers texts,
    // order and grouping.
    auto texts = [&](const char* menu) {
        QStringList list;
        for (QAction* a : w.findChild<QMenu*>(menu)->actions()) {
            list << (a->isSeparator() ? QStringLiteral("-") : a->text());
        }
        return list;
    };
    EXPECT_EQ(texts("mnu_help"),
              QStringList({"操作説明書", "-", "ﾊﾞｰｼﾞｮﾝ情報(&A)", "-", "更新履歴の確認(&R)",
                           "最新バージョンの確認(&U)", "起動時に最新バージョンをチェック(&V)"}));
    EXPECT_EQ(texts("mnu_cal"), QStringList({"計算条件による一括計算", "フィルター処理",
                                             "層内ひずみと収束誤差の確認（応答一覧）"}));
    // Only the first seven items and the last are compared; what lies between them is left open.
    QStringList file = texts("mnu_file");
    EXPECT_EQ(file.mid(0, 7), QStringList({"新規作成（&N）", "開く（&O）", "-", "上書き保存（&S）",
                                           "名前を付けて保存（&A）", "-", "帳票印刷（&P）"}));
    EXPECT_EQ(file.last(), "システムの終了");
    // The response list and the wave editor are always offered (the calculation items follow the
    // basic-conditions page's options instead).
    EXPECT_TRUE(w.action("ans")->isEnabled());
    EXPECT_TRUE(w.action("hakei")->isEnabled());
}

TEST_F(MainWindowTest, CalculationCommandsFollowTheBasicConditions) {
    MainWindow& w = openWindow();
    w.data().options.calculateKh = true;
    w.showPages();
    for (const char* name : {"cal", "fill", "Toolbar1(5)", "Toolbar1(6)"}) {
        ASSERT_NE(w.action(name), nullptr) << name;
        EXPECT_TRUE(w.action(name)->isEnabled()) << name;
    }
    // The filter processing needs the seismic coefficient.
    w.data().options.calculateKh = 0;
    // Changing the option alone does not touch the actions; showPages has to run again to bring
    // them in line. The calculation stays available, and only the filter commands go.
    w.showPages();
    EXPECT_TRUE(w.action("cal")->isEnabled());
    EXPECT_FALSE(w.action("fill")->isEnabled());
    EXPECT_FALSE(w.action("Toolbar1(6)")->isEnabled());
}

TEST_F(MainWindowTest, TheFlipMethodOffersOnlyTheFlipPagesAndNoCalculation) {
    MainWindow& w = openWindow();
    platform::WindowState& state = w.windowState();
    auto button = [&](int i) { return w.findChild<QRadioButton*>(QString("opt_menu(%1)").arg(i)); };
    EXPECT_FALSE(w.action("inp_menu(5)")->isVisible());
    EXPECT_TRUE(button(5)->isHidden());
    // The mode acts at once, without showPages, and on both ways to a page: the menu item and the
    // selector button. Pages 1 to 4 go and page 5 appears, while page 0 stays in either mode.
    state.setFlipMode(true);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_FALSE(w.action(QString("inp_menu(%1)").arg(i))->isVisible()) << i;
        EXPECT_TRUE(button(i)->isHidden()) << i;
    }
    EXPECT_TRUE(w.action("inp_menu(0)")->isVisible());
    EXPECT_TRUE(w.action("inp_menu(5)")->isVisible());
    EXPECT_FALSE(button(5)->isHidden());
    EXPECT_FALSE(w.action("mnu_cal")->isVisible());
    EXPECT_FALSE(w.action("Toolbar1(5)")->isVisible());
    EXPECT_FALSE(w.action("Toolbar1(6)")->isVisible());
    // Going back has to undo the switch, so the calculation menu and button return and page 5
    // disappears again.
    state.setFlipMode(false);
    EXPECT_TRUE(w.action("mnu_cal")->isVisible());
    EXPECT_TRUE(w.action("Toolbar1(6)")->isVisible());
    EXPECT_FALSE(w.action("inp_menu(5)")->isVisible());

    // The liquefaction page is disabled and not hidden, so its item and button keep their places.
    state.setLiquefactionPageEnabled(false);
    EXPECT_FALSE(w.action("inp_menu(2)")->isEnabled());
    EXPECT_FALSE(button(2)->isEnabled());
    state.setLiquefactionPageEnabled(true);
    EXPECT_TRUE(w.action("inp_menu(2)")->isEnabled());
}

TEST_F(MainWindowTest, TheResponseSpectrumOptionReachesTheWavePagesSpectrumTabs) {
    MainWindow& w = openWindow();
    auto* input = w.page(3)->findChild<QTabWidget*>();
    auto* output = w.page(4)->findChild<QTabWidget*>();
    ASSERT_NE(input, nullptr);
    ASSERT_NE(output, nullptr);
    ASSERT_EQ(input->tabText(1), "加速度応答スペクトル");
    // One call reaches the tabs of both wave pages. It also sets the starting state for the click
    // below, which has to enable them again.
    w.windowState().setSpectrumTabsEnabled(false);
    EXPECT_FALSE(input->isTabEnabled(1));
    EXPECT_FALSE(output->isTabEnabled(1));
    // The basic-conditions page's option, as the engineer chooses it.
    auto* notComputed = w.page(0)->findChild<QRadioButton*>("Opt_jk4(1)");
    // The button that is not yet checked is clicked, whichever the default is, because clicking a
    // checked radio button toggles nothing.
    auto* computed = w.page(0)->findChild<QRadioButton*>("Opt_jk4(0)");
    if (!notComputed || !computed) GTEST_SKIP() << "page 0 is not the basic-conditions page";
    (computed->isChecked() ? notComputed : computed)->click();
    EXPECT_TRUE(input->isTabEnabled(1));
    EXPECT_TRUE(output->isTabEnabled(1));
}

TEST_F(MainWindowTest, ToolbarHasThirteenButtonsWithTheirTips) {
    MainWindow& w = openWindow();
    QList<QAction*> actions = w.findChild<QToolBar*>("Toolbar1")->actions();
    ASSERT_EQ(actions.size(), 13);
    // A null marks a separator. Separators count in the numbering, and the names start at 1, so
    // the entry at index 3 is Toolbar1(4) and the help button at index 12 is Toolbar1(13).
    const char* tips[] = {"新規",           "開く",  "上書き保存", nullptr,  "一括計算",
                          "フィルター処理", "印刷",  nullptr,      "全表示", "拡大",
                          "縮小",           nullptr, "ヘルプ"};
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(actions[i]->objectName(), QStringLiteral("Toolbar1(%1)").arg(i + 1));
        if (tips[i]) {
            EXPECT_EQ(actions[i]->toolTip(), QString::fromUtf8(tips[i])) << i;
        } else {
            EXPECT_TRUE(actions[i]->isSeparator()) << i;
        }
    }
    // These are button numbers, hence the subtraction: the show-all and the two zoom buttons,
    // disabled just after the start.
    for (int i : {9, 10, 11}) EXPECT_FALSE(actions[i - 1]->isEnabled());
    // Button 13 opens the manual.
    actions[12]->trigger();
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_EQ(dialogs.requests()[0].initialName,
              QString::fromStdString((dir() / "操作説明.pdf").string()));
}

}  // namespace
}  // namespace app::testing

namespace app::testing {
namespace {

// Renders the window as a user first sees it, for a look at the layout
// (quorvane_main_window_<page>.png in the temporary folder).
TEST_F(MainWindowTest, ScreenshotOfEveryPage) {
    MainWindow& w = openWindow();
    w.show();
    for (int page : {0, 1, 2, 3, 4, 5}) {
        w.selectPage(page);
        QImage image = w.grab().toImage();
        ASSERT_FALSE(image.isNull());
        // A lower bound only, so that a window collapsed to a small size fails; the layout itself
        // is judged by eye from the saved images.
        EXPECT_GE(image.width(), 780);
        image.save(QDir::temp().filePath(QStringLiteral("quorvane_main_window_%1.png").arg(page)));
    }
    // Neither window is shown: grab renders a hidden widget too.
    AboutDialog about(w.versionText(), dialogs, &w);
    about.grab().save(QDir::temp().filePath("quorvane_about.png"));
    SplashWindow splash(w.versionText());
    splash.grab().save(QDir::temp().filePath("quorvane_splash.png"));
}

// The number lists of the ground page appear with the table's column; the window keeps its
// width whatever the curve names.
TEST_F(MainWindowTest, TheMaterialLegendDoesNotWidenTheWindow) {
    MainWindow& w = openWindow();
    // The long name is set before the ground page is opened, so that it is there when the page is
    // filled.
    w.data().materialCurves[0].name = "非常に長い名前の材料特性（港湾の施設の技術上の基準による）";
    w.show();
    w.selectPage(1);
    // Lets the pending layout work finish, since a width read too early would not be the one to
    // compare with.
    QApplication::processEvents();
    const int width = w.width();
    auto* ground = dynamic_cast<input::GroundPage*>(w.page(1));
    ASSERT_NE(ground, nullptr);
    for (int column : {5, 6, 1}) {
        // Calls the page's column change directly instead of moving through the grid. The width is
        // read after the events are processed, because a widening would come with the new layout.
        ground->layerColumnChanged(column);
        QApplication::processEvents();
        EXPECT_EQ(w.width(), width) << "column " << column;
        // Beside the test program. The folder is created first, as saving an image does not create
        // it.
        const QString shots = QCoreApplication::applicationDirPath() + "/screenshots";
        QDir().mkpath(shots);
        w.grab().save(shots + QStringLiteral("/window_ground_column%1.png").arg(column));
    }
}

}  // namespace
}  // namespace app::testing

namespace app::testing {
namespace {

class PrintCommandWindowTest : public AppFixture {};

// Printing is tried first without a calculation and then with one, through the menu item and the
// tool button in turn. What separates the two states is the file ZQT_JKN.CAL beside ZQT_JKN.EDT.
TEST_F(PrintCommandWindowTest, MenuItemAndToolButtonStartTheViewerAfterACalculation) {
    MainWindow& w = openWindow();
    for (const char* name : {"printout", "Toolbar1(7)"}) {
        ASSERT_NE(w.action(name), nullptr) << name;
        EXPECT_TRUE(w.action(name)->isEnabled()) << name;
    }
    prompter.clear();
    w.action("printout")->trigger();
    EXPECT_EQ(prompter.texts(), std::vector<QString>{"未計算の為、印刷する帳票はありません。"});
    // The current input is written even though nothing is printed, and the next step relies on
    // this file.
    EXPECT_TRUE(std::filesystem::exists(path("ZQT_JKN.EDT")));

    // An exact copy of the current input makes the program take the calculation as done for this
    // input, so the second attempt starts the viewer without a message.
    std::filesystem::copy_file(path("ZQT_JKN.EDT"), path("ZQT_JKN.CAL"));
    prompter.clear();
    w.action("Toolbar1(7)")->trigger();
    EXPECT_TRUE(prompter.asked().empty());
    ASSERT_FALSE(runner.requests().empty());
    EXPECT_EQ(runner.requests().back().program, "Pallodex2007");
    // The menu bar must be usable again once the viewer call has returned.
    EXPECT_TRUE(w.menuBar()->isEnabled());
}

}  // namespace
}  // namespace app::testing
