#include "main/platform/file_dialogs.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "tests/support/application.h"
#include "tests/support/scripted_file_dialogs.h"

namespace platform {
namespace {

TEST(FileDialogs, PipeFiltersBecomeQtFilters) {
    EXPECT_EQ(toQtFilter("時刻歴ｲﾒｰｼﾞ (*.bmp)|*.bmp"), "時刻歴ｲﾒｰｼﾞ (*.bmp)");
    EXPECT_EQ(toQtFilter("ﾃｷｽﾄ (*.txt)|*.dat"), "ﾃｷｽﾄ (*.txt) (*.dat)");
    EXPECT_EQ(toQtFilter("材料特性ﾃﾞｰﾀ|*.csv|すべて|*.txt;*.dat"),
              "材料特性ﾃﾞｰﾀ (*.csv);;すべて (*.txt *.dat)");
    // Every file, also the names without a dot.
    EXPECT_EQ(toQtFilter("すべてのファイル (*.*)|*.*"), "すべてのファイル (*)");
    EXPECT_EQ(toQtFilter("プロジェクトファイル (*.zqt)|*.zqt|すべてのファイル (*.*)|*.*"),
              "プロジェクトファイル (*.zqt);;すべてのファイル (*)");
    EXPECT_EQ(toQtFilter("波形|*.csv;*.*"), "波形 (*.csv *)");
}

TEST(QtFileDialogs, ShellOpenTakesExistingDocumentsAndWebAddressesOnly) {
    QTemporaryDir dir;
    const QString manual = dir.filePath("操作説明.pdf");
    QFile(manual).open(QIODevice::WriteOnly);
    EXPECT_EQ(shellOpenTarget(manual), QUrl::fromLocalFile(manual));
    EXPECT_EQ(shellOpenTarget(QUrl::fromLocalFile(manual).toString()), QUrl::fromLocalFile(manual));
    EXPECT_EQ(shellOpenTarget("https://www.example.jp/更新履歴.html"),
              QUrl("https://www.example.jp/更新履歴.html"));
    EXPECT_EQ(shellOpenTarget("HTTP://example.jp/a.pdf"), QUrl("HTTP://example.jp/a.pdf"));
    for (const char* refused :
         {"/nonexistent/操作説明.pdf", "file:///nonexistent/操作説明.pdf", "javascript:alert(1)",
          "smb://server/share/history.pdf", "x-scheme-handler://run", ""})
        EXPECT_FALSE(shellOpenTarget(refused).isValid()) << refused;
    // Nothing refused reaches the desktop.
    testsupport::ensureApplication();
    EXPECT_FALSE(QtFileDialogs().shellOpen("javascript:alert(1)"));
}

TEST(ScriptedFileDialogs, AnswersFromTheQueueAndCancelsWhenItRunsOut) {
    ScriptedFileDialogs dialogs;
    dialogs.queue("/data/a.zqt");
    EXPECT_EQ(dialogs.openFile("開く", "/data", "*.zqt|*.zqt"), "/data/a.zqt");
    EXPECT_EQ(dialogs.saveFile("保存", "/data", "*.zqt|*.zqt", "無題.zqt"), "");
    dialogs.setShellResult(false);
    EXPECT_FALSE(dialogs.shellOpen("/prog/操作説明.pdf"));
    ASSERT_EQ(dialogs.requests().size(), 3u);
    EXPECT_EQ(dialogs.requests()[1].kind, ScriptedFileDialogs::Kind::Save);
    EXPECT_EQ(dialogs.requests()[1].initialName, "無題.zqt");
    EXPECT_EQ(dialogs.requests()[2].initialName, "/prog/操作説明.pdf");
}

}  // namespace
}  // namespace platform
