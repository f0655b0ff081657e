// The Help menu, the updater calls and the about window.
#include <QAction>
#include <QLabel>
#include <QMenuBar>

#include "main/app/about_dialog.h"
#include "main/app/startup.h"
#include "main/app/tests/app_fixture.h"

namespace app::testing {
namespace {

using platform::Answer;

// Each test opens the main window, or calls the start-up function directly, and then reads what
// the fixture's objects recorded: prompter the messages, runner the programs started, dialogs the
// files and pages opened. Replies such as exit codes must be queued before the call that uses
// them. VerCheckFlag in the settings links the tests: start-up reads it to decide on the updater,
// the menu item shows it, and closing the window writes it back.
class HelpTest : public AppFixture {};

TEST_F(HelpTest, StartUpUpdaterRunsOnlyWhenAsked) {
    EXPECT_TRUE(runStartupUpdater(settings, runner));  // setting missing: "False"
    EXPECT_TRUE(runner.requests().empty());

    settings.save("Settings", "VerCheckFlag", "True");
    struct Case {
        int code;
        bool goOn;
    };
    // Exit codes 0 and 1 let the start-up go on; 3 makes the function return false, so that the
    // program ends.
    for (Case c : {Case{0, true}, Case{1, true}, Case{3, false}}) {
        runner.queueExitCode(c.code);
        EXPECT_EQ(runStartupUpdater(settings, runner), c.goOn) << c.code;
    }
    // Three requests for the three codes: the first call, made without the setting, added none.
    ASSERT_EQ(runner.requests().size(), 3u);
    EXPECT_EQ(runner.requests()[0].program, "Renovo");
    EXPECT_TRUE(runner.requests()[0].arguments.isEmpty());
}

TEST_F(HelpTest, UpdateRefusesUnsavedChanges) {
    MainWindow& w = openWindow();
    editJobName("未保存");
    w.checkForUpdate();
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].title, QStringLiteral("確認"));
    EXPECT_EQ(prompter.asked()[0].text,
              QStringLiteral("入力データが変更されています。\r\n"
                             "最新バージョンの確認を実行するには、データの保存が必要です。"));
    EXPECT_EQ(prompter.asked()[0].icon, platform::Icon::Warning);
    EXPECT_TRUE(runner.requests().empty());
}

TEST_F(HelpTest, UpdaterExitCodes) {
    for (int code : {0, 1, 3}) {
        MainWindow& w = openWindow();
        w.show();
        runner.queueExitCode(code);
        // The value "unset" is one the program does not write, so the check below can tell an
        // untouched setting from a written "False".
        settings.save("Settings", "VerCheckFlag", "unset");
        w.checkForUpdate();
        ASSERT_FALSE(runner.requests().empty());
        EXPECT_EQ(runner.requests().back().program, "Renovo");
        EXPECT_EQ(runner.requests().back().arguments, QStringList({"/update"}));
        // Code 3 closes the program without the save question, with the setting written.
        EXPECT_EQ(w.isVisible(), code != 3) << code;
        EXPECT_EQ(settings.get("Settings", "VerCheckFlag"), code == 3 ? "False" : "unset");
        EXPECT_TRUE(prompter.asked().empty());
        EXPECT_TRUE(w.menuBar()->isEnabled());
    }
}

TEST_F(HelpTest, VersionCheckToggleIsStoredAtUnload) {
    settings.save("Settings", "VerCheckFlag", "True");
    MainWindow& w = openWindow();
    QAction* newver = w.action("newver");
    EXPECT_TRUE(newver->isChecked());
    newver->trigger();
    EXPECT_FALSE(newver->isChecked());
    // The toggle changes only the menu item until the window closes. Three triggers take it from
    // on to off, on and off, so closing stores "False".
    EXPECT_EQ(settings.get("Settings", "VerCheckFlag"), "True");  // not yet
    newver->trigger();
    EXPECT_TRUE(newver->isChecked());
    newver->trigger();
    EXPECT_TRUE(w.close());
    EXPECT_EQ(settings.get("Settings", "VerCheckFlag"), "False");
}

TEST_F(HelpTest, ManualWithoutAPdfProgramWarns) {
    MainWindow& w = openWindow();
    // Makes the request to open the manual fail, which is what brings up the warning.
    dialogs.setShellResult(false);
    w.action("help")->trigger();
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].text,
              QStringLiteral("pdfファイルに関連づけられたアプリケーションが見つかりません"));
    EXPECT_EQ(prompter.asked()[0].title, "Sorvenda");
}

TEST_F(HelpTest, RevisionHistoryOpensTheSeventhLine) {
    // Six line ends come before history.pdf, so it is the seventh line; the version is the third.
    // The bare name is then looked for in the program folder.
    writeBytes(path("Renovo.inf"), "\r\n\r\n1.0.0\r\n\r\n\r\n\r\nhistory.pdf\r\n");
    MainWindow& w = openWindow();
    w.action("revrec")->trigger();
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_EQ(dialogs.requests()[0].initialName,
              QString::fromStdString((dir() / "history.pdf").string()));
}

TEST_F(HelpTest, AboutWindowTexts) {
    MainWindow& w = openWindow();
    AboutDialog about(w.versionText(), dialogs, &w);
    EXPECT_EQ(about.windowTitle(), QStringLiteral("Sorvendaのﾊﾞｰｼﾞｮﾝ情報"));
    EXPECT_EQ(about.findChild<QLabel*>("lblVersion")->text(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ 1.0.0"));
    about.openMakerPage();
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_EQ(dialogs.requests()[0].initialName, kMakerPage);
}

}  // namespace
}  // namespace app::testing
