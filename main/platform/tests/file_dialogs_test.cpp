#include "main/platform/file_dialogs.h"

#include <gtest/gtest.h>

#include "main/platform/tests/test_app.h"

namespace platform {
namespace {

TEST(FileDialogs, PipeFiltersBecomeQtFilters) {
    EXPECT_EQ(toQtFilter("時刻歴ｲﾒｰｼﾞ (*.bmp)|*.bmp"), "時刻歴ｲﾒｰｼﾞ (*.bmp)");
    EXPECT_EQ(toQtFilter("ﾃｷｽﾄ (*.txt)|*.dat"), "ﾃｷｽﾄ (*.txt) (*.dat)");
    EXPECT_EQ(toQtFilter("材料特性ﾃﾞｰﾀ|*.csv|すべて|*.txt;*.dat"),
              "材料特性ﾃﾞｰﾀ (*.csv);;すべて (*.txt *.dat)");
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
