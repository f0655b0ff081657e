// New, open, save, Save As and the recent projects of the File menu.
#include <sys/stat.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabWidget>
#include <QTimer>
#include <csignal>

#include "common/cp932.h"
#include "engines/response/exchange/files.h"
#include "main/app/project_names.h"
#include "main/app/tests/app_fixture.h"
#include "main/liquefaction/ui/liquefaction_page.h"
#include "main/platform/edit_grid.h"
#include "main/project/tests/test_support.h"
#include "main/waves/editor/wave_editor.h"
#include "tests/support/scripted_file_dialogs.h"

namespace app::testing {
namespace {

using platform::Answer;

class FileCommandsTest : public AppFixture {
protected:
    QString projectFile(const std::string& name) const {
        return QString::fromStdString((dir() / "data" / name).string());
    }
};

TEST_F(FileCommandsTest, EditSaveReopenGivesTheSameFile) {
    MainWindow& w = openWindow();
    editJobName("岸壁 ｶﾀｶﾅ～Ⅰ");
    QString file = projectFile("site.old.zqt");
    dialogs.queue(file);
    ASSERT_TRUE(w.save());  // untitled: Save As
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_EQ(dialogs.requests()[0].kind, platform::ScriptedFileDialogs::Kind::Save);
    EXPECT_EQ(dialogs.requests()[0].initialName, QStringLiteral("無題"));
    EXPECT_EQ(dialogs.requests()[0].initialDir, QString::fromStdString((dir() / "data").string()));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Sorvenda Ver1.0.0 - site"));
    EXPECT_EQ(w.data().projectBasePath, basePathOf(file).toStdString());
    std::string written = readBytes(file.toStdString());
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(settings.get("Recent Files", "RecentFile1"), file);

    w.newProject();  // saved: no question
    EXPECT_TRUE(prompter.asked().empty());
    EXPECT_EQ(w.data().options.jobName, "");
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Sorvenda Ver1.0.0 - 無題"));

    dialogs.queue(file);
    w.openProject();
    EXPECT_TRUE(prompter.asked().empty());
    EXPECT_EQ(w.data().options.jobName, "岸壁 ｶﾀｶﾅ～Ⅰ");
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Sorvenda Ver1.0.0 - site"));
    ASSERT_TRUE(w.save());
    EXPECT_EQ(readBytes(file.toStdString()), written);
    // Opened and saved: closing asks nothing.
    EXPECT_TRUE(w.queryClose());
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(FileCommandsTest, UnreadableFileLeavesAnUntitledProject) {
    MainWindow& w = openWindow();
    QString good = projectFile("good.zqt");
    editJobName("前のデータ");
    dialogs.queue(good);
    ASSERT_TRUE(w.saveAs());

    QString bad = projectFile("bad.zqt");
    writeBytes(bad.toStdString(), "000012\r\n\"壊れた\r\n12,abc\r\n");
    dialogs.queue(bad);
    w.openProject();
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_TRUE(prompter.asked()[0].text.startsWith(
        QStringLiteral("条件ﾌｧｲﾙ(.ZQT)が読み込み出来ません。")));
    EXPECT_EQ(w.data().projectPath, "無題");
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Sorvenda Ver1.0.0 - 無題"));
    EXPECT_EQ(w.data().options.jobName, "");
    EXPECT_EQ(settings.get("Recent Files", "RecentFile1"), good);
    EXPECT_EQ(settings.get("Recent Files", "RecentFile2"), "");
    // The fresh project is the new baseline.
    prompter.clear();
    EXPECT_TRUE(w.queryClose());
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(FileCommandsTest, NewAfterChangesAsksAndCancelKeepsTheData) {
    MainWindow& w = openWindow();
    editJobName("変更あり");
    prompter.queue(Answer::Cancel);
    w.newProject();
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].text,
              QStringLiteral("現在開いているデータが保存されていません。保存しますか？"));
    EXPECT_EQ(prompter.asked()[0].title, QStringLiteral("保存確認"));
    EXPECT_EQ(prompter.asked()[0].defaultButton, Answer::No);
    EXPECT_EQ(w.data().options.jobName, "変更あり");

    // Yes with a cancelled Save As keeps the data too.
    prompter.queue(Answer::Yes);
    w.newProject();
    EXPECT_EQ(w.data().options.jobName, "変更あり");

    prompter.queue(Answer::No);
    w.newProject();
    EXPECT_EQ(w.data().options.jobName, "");
}

TEST_F(FileCommandsTest, OpeningAProjectShowsTheCalculationTab) {
    MainWindow& w = openWindow();
    w.data().options.calculateKh = true;
    w.showPages();
    QString file = projectFile("kh.zqt");
    dialogs.queue(file);
    ASSERT_TRUE(w.saveAs());
    auto* tabs = w.findChild<QTabWidget*>("tab_gm(0)");
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(1);

    dialogs.queue(file);
    w.openProject();
    EXPECT_TRUE(prompter.asked().empty());
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_TRUE(tabs->isTabEnabled(1));  // the read project computes the coefficient
}

TEST_F(FileCommandsTest, CancelledDialogsChangeNothing) {
    MainWindow& w = openWindow();
    w.openProject();  // cancelled
    EXPECT_EQ(w.data().projectPath, "無題");
    EXPECT_FALSE(w.save());  // Save As, cancelled
    EXPECT_EQ(w.data().projectPath, "無題");
    EXPECT_FALSE(w.save());  // still untitled: asks for a name again
    ASSERT_EQ(dialogs.requests().size(), 3u);
    EXPECT_EQ(dialogs.requests()[0].kind, platform::ScriptedFileDialogs::Kind::Open);
    EXPECT_EQ(dialogs.requests()[0].initialDir, QString::fromStdString((dir() / "data").string()));
    EXPECT_EQ(dialogs.requests()[0].filter, QStringLiteral("ﾃﾞｰﾀ ﾌｧｲﾙ (*.zqt)|*.zqt"));
    EXPECT_EQ(dialogs.requests()[2].kind, platform::ScriptedFileDialogs::Kind::Save);
}

TEST_F(FileCommandsTest, FailedSaveKeepsTheChangeQuestionArmed) {
    MainWindow& w = openWindow();
    editJobName("未保存");
    QString target = QString::fromStdString((dir() / "missing" / "x.zqt").string());
    dialogs.queue(target);
    EXPECT_FALSE(w.saveAs());
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_TRUE(prompter.asked()[0].text.startsWith(
        QStringLiteral("条件ﾌｧｲﾙ(.ZQT)に書き込み出来ません。")));
    // The project keeps its name: no file of the chosen name was written.
    EXPECT_EQ(w.data().projectPath, "無題");
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Sorvenda Ver1.0.0 - 無題"));
    EXPECT_EQ(settings.get("Recent Files", "RecentFile1"), "");
    prompter.clear();
    prompter.queue(Answer::Cancel);
    EXPECT_FALSE(w.queryClose());
    EXPECT_EQ(prompter.asked().size(), 1u);
}

// A text that brings characters the file cannot hold from elsewhere (the FLIP deck's file name)
// is named by the save, which writes "?" for each of them.
TEST_F(FileCommandsTest, ASaveNamesTheTextsWhoseCharactersTheFileCannotHold) {
    MainWindow& w = openWindow();
    w.data().flipData.flipDataFile = "한글.dat";
    dialogs.queue(projectFile("names.zqt"));
    ASSERT_TRUE(w.saveAs());
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].text,
              QStringLiteral("次の項目に条件ﾌｧｲﾙに保存できない文字があるため、その文字を「?」に"
                             "置き換えて保存しました。\nFLIP解析ﾌｧｲﾙ名「한글」"));
    EXPECT_EQ(prompter.asked()[0].icon, platform::Icon::Warning);
    const std::string bytes = readBytes(projectFile("names.zqt").toStdString());
    EXPECT_NE(bytes.find("\r\n\"??.dat\"\r\n"), std::string::npos);
}

// A pipe chosen in the open dialog is refused at once with the reason; nothing waits for a
// writer.
TEST_F(FileCommandsTest, APipeChosenToOpenIsRefusedAtOnce) {
    MainWindow& w = openWindow();
    const QString pipe = projectFile("pipe.zqt");
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    dialogs.queue(pipe);
    w.openProject();
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_TRUE(prompter.asked()[0].text.startsWith(
        QStringLiteral("条件ﾌｧｲﾙ(.ZQT)が読み込み出来ません。\n"
                       "pipe.zqt はファイルではありません（名前付きパイプ）")));
    EXPECT_EQ(w.data().projectPath, "無題");
}

void killHere(const std::filesystem::path&) { std::raise(SIGKILL); }

// Killed between the staged write and the rename, a save to a new name leaves that name free (no
// empty file in its place), and the next start removes the staged copy, wherever the file was
// saved: a project by Save As, a wave that the wave editor saves beside the user's other waves.
TEST_F(FileCommandsTest, ASaveKilledHalfWayLeavesTheNameFreeAndTheNextStartTidiesUp) {
    const QString ini = QString::fromStdString(path("settings.ini").string());
    platform::IniSettingsStore stored(ini);
    auto first = std::make_unique<MainWindow>(
        WindowServices{prompter, dialogs, stored, runner, dir(), QString()});
    ASSERT_TRUE(first->load());
    const std::filesystem::path project = projectFile("Kept.zqt").toStdString();
    const std::filesystem::path wave = dir() / "my waves" / "kobe_ns.txt";
    std::filesystem::create_directory(wave.parent_path());
    const auto stagedCopies = [](const std::filesystem::path& folder) {
        int staged = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            staged += common::StagedFile::isStagedName(entry.path().filename().string());
        return staged;
    };
    dialogs.queue(QString::fromStdString(project.string()));
    EXPECT_EXIT(
        {
            common::StagedFile::beforeRename = killHere;
            first->saveAs();
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EXIT(
        {
            common::StagedFile::beforeRename = killHere;
            (void)waves::editor::saveWave(wave, first->data().combinedWave, 100);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    for (const auto& file : {project, wave}) {
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
        EXPECT_EQ(stagedCopies(file.parent_path()), 1) << file;
    }
    first.reset();

    platform::IniSettingsStore restarted(ini);
    MainWindow next(WindowServices{prompter, dialogs, restarted, runner, dir(), QString()});
    ASSERT_TRUE(next.load());
    for (const auto& file : {project, wave}) {
        EXPECT_EQ(stagedCopies(file.parent_path()), 0) << file;
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
    }
}

// Save As in the program's own dialog: a name typed without its extension, of a project file
// that exists in another case, is asked about under the name of the file the save would
// replace; "No" keeps it.
TEST_F(FileCommandsTest, SaveAsAsksAboutTheProjectFileItWouldReplace) {
    platform::QtFileDialogs real;
    MainWindow w(WindowServices{prompter, real, settings, runner, dir(), QString()});
    ASSERT_TRUE(w.load());
    const QString victim = projectFile("Victim2.ZQT");
    writeBytes(victim.toStdString(), "precious");
    QString question;
    const auto answerNoThenCancel = [&question] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box) {
            question = box->text();
            box->button(QMessageBox::No)->click();
        }
        QTimer::singleShot(0, [] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
    };
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText("victim2");
        QTimer::singleShot(0, answerNoThenCancel);
        static_cast<QDialog*>(dialog)->accept();  // the Save button
    });
    EXPECT_FALSE(w.saveAs());
    EXPECT_TRUE(question.startsWith("Victim2.ZQT")) << question.toStdString();
    EXPECT_EQ(readBytes(victim.toStdString()), "precious");
    EXPECT_EQ(w.data().projectPath, "無題");
}

// Save writes the project into the file chosen, whatever has a name beside it: a link where
// earlier versions staged the file is not written through, and a name as long as the folder
// allows is saved.
TEST_F(FileCommandsTest, SaveWritesTheProjectWhateverIsBesideItAndWhateverTheNameLength) {
    MainWindow& w = openWindow();
    const std::filesystem::path precious = dir() / "precious2.txt";
    writeBytes(precious.string(), "precious");
    const QString sym = projectFile("sym.zqt");
    dialogs.queue(sym);
    ASSERT_TRUE(w.saveAs());
    std::filesystem::create_symlink(precious, sym.toStdString() + ".tmp~");
    editJobName("上書き");
    ASSERT_TRUE(w.save());
    EXPECT_TRUE(prompter.asked().empty());
    EXPECT_EQ(readBytes(precious.string()), "precious");
    EXPECT_FALSE(std::filesystem::is_symlink(sym.toStdString()));
    const std::string saved = readBytes(sym.toStdString());
    EXPECT_NE(saved.find(common::utf8ToCp932("上書き")), std::string::npos);

    for (size_t length : {251u, 255u}) {
        const QString longName = projectFile(std::string(length - 4, 'n') + ".zqt");
        dialogs.queue(longName);
        ASSERT_TRUE(w.saveAs()) << length;
        EXPECT_TRUE(prompter.asked().empty()) << prompter.asked()[0].text.toStdString();
        EXPECT_EQ(readBytes(longName.toStdString()), saved) << length;
    }
}

TEST_F(FileCommandsTest, SaveAsOfATitledProjectStartsAtItsFile) {
    MainWindow& w = openWindow();
    dialogs.queue(projectFile("quay.zqt"));
    ASSERT_TRUE(w.saveAs());
    w.saveAs();  // cancelled
    ASSERT_EQ(dialogs.requests().size(), 2u);
    EXPECT_EQ(dialogs.requests()[1].initialDir, QString::fromStdString((dir() / "data").string()));
    EXPECT_EQ(dialogs.requests()[1].initialName, QStringLiteral("quay.zqt"));
}

TEST_F(FileCommandsTest, SaveAsAddsTheExtension) {
    MainWindow& w = openWindow();
    dialogs.queue(projectFile("quay"));
    ASSERT_TRUE(w.saveAs());
    EXPECT_EQ(w.data().projectPath, projectFile("quay.zqt").toStdString());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Sorvenda Ver1.0.0 - quay"));
}

TEST_F(FileCommandsTest, RecentItemsOpenAndMoveToTheFront) {
    MainWindow& w = openWindow();
    QStringList files;
    for (const char* name : {"a.zqt", "b.zqt", "c.zqt"}) {
        files << projectFile(name);
        dialogs.queue(files.last());
        ASSERT_TRUE(w.saveAs());
    }
    // c, b, a in the menu; open a from the third item.
    EXPECT_EQ(w.action("mnuRecentFile(3)")->text(), files[0]);
    w.action("mnuRecentFile(3)")->trigger();
    EXPECT_EQ(w.data().projectPath, files[0].toStdString());
    EXPECT_EQ(w.action("mnuRecentFile(1)")->text(), files[0]);
    EXPECT_EQ(w.action("mnuRecentFile(2)")->text(), files[2]);
    EXPECT_EQ(w.action("mnuRecentFile(3)")->text(), files[1]);
    EXPECT_FALSE(w.action("mnuRecentFile(4)")->isVisible());
}

TEST_F(FileCommandsTest, ProjectNames) {
    EXPECT_EQ(titleOf("C:\\x\\site.old.zqt"), "site");
    EXPECT_EQ(basePathOf("C:\\x\\site.old.zqt"), "C:\\x\\site.old");
    EXPECT_EQ(titleOf("/home/u/data/岸壁.zqt"), QStringLiteral("岸壁"));
    EXPECT_EQ(folderOf("/home/u/data/a.zqt"), "/home/u/data");
    EXPECT_EQ(titleOf("plain"), "plain");
    EXPECT_EQ(withProjectExtension("/d/a.ZQT"), "/d/a.ZQT");
    EXPECT_EQ(withProjectExtension("/d/a"), "/d/a.zqt");
}

// A ground model beyond the engine is named once, when the change is stored; saving, other
// pages, New and Open do not repeat it.
TEST_F(FileCommandsTest, OneWarningForOneChangeOfTheGround) {
    MainWindow& w = openWindow();
    w.selectPage(1);
    auto* grid = w.page(1)->findChild<platform::EditGrid*>("Aflg_Ds");
    ASSERT_NE(grid, nullptr);
    grid->setRowText(1, "1\t0\t0\t9\t200\t0\t0\t0\t0\t0\t0.5");  // no unit weight
    grid->setRowText(2, "2\t-100\t20\t10\t400\t0\t0\t0\t0\t0\t0");
    w.selectPage(0);
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_TRUE(prompter.asked()[0].text.contains("1行目"))
        << prompter.texts().back().toStdString();

    const QString file = projectFile("deep.zqt");
    dialogs.queue(file);
    ASSERT_TRUE(w.save());
    w.selectPage(1);
    w.selectPage(3);
    w.newProject();
    dialogs.queue(file);
    w.openProject();
    w.selectPage(1);
    w.selectPage(0);
    ASSERT_TRUE(w.save());
    EXPECT_EQ(prompter.asked().size(), 1u) << prompter.texts().back().toStdString();
}

}  // namespace
}  // namespace app::testing

namespace app::testing {
namespace {

TEST_F(FileCommandsTest, NewProjectEmptiesTheLiquefactionResults) {
    MainWindow& w = openWindow();
    auto* page = dynamic_cast<liquefaction::LiquefactionPage*>(w.page(2));
    ASSERT_NE(page, nullptr);
    liquefaction::GridRow row(12);
    row[0].text = "1";
    row[11].text = "Ⅰ";
    page->showResults({row}, {});
    ASSERT_EQ(page->judgementGrid()->rows(), 2);
    ASSERT_EQ(page->judgementGrid()->cellText(11, 1), "Ⅰ");
    w.newProject();
    EXPECT_EQ(page->judgementGrid()->rows(), 2);
    EXPECT_EQ(page->judgementGrid()->cellText(11, 1), "");
}

// A result file that cannot be deleted stops the reset: the results it belongs to stay shown.
TEST_F(FileCommandsTest, ResultsStayShownWhileTheirFilesCannotBeDeleted) {
    MainWindow& w = openWindow();
    auto* page = dynamic_cast<liquefaction::LiquefactionPage*>(w.page(2));
    ASSERT_NE(page, nullptr);
    liquefaction::GridRow row(12);
    row[11].text = "Ⅰ";
    page->showResults({row}, {});
    writeBytes(path(dravolt::kSoepAnsFile), "result\r\n");
    {
        project::test::Undeletable lock(path(dravolt::kSoepAnsFile));
        if (lock.skipped()) GTEST_SKIP() << "cannot make a file undeletable here";
        prompter.clear();
        w.newProject();
    }
    ASSERT_EQ(prompter.texts(), std::vector<QString>{"使用済み処理ファイル消去に失敗しました。"});
    EXPECT_EQ(page->judgementGrid()->cellText(11, 1), "Ⅰ");
    w.newProject();
    EXPECT_EQ(page->judgementGrid()->cellText(11, 1), "");
}

}  // namespace
}  // namespace app::testing
