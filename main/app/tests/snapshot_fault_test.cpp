// The commands that compare snapshots, when a snapshot cannot be written (a full or read-only
// program folder): the file left on disk is an older state and never stands for the current one.
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "main/app/tests/app_fixture.h"
#include "tests/support/full_disk.h"

namespace app::testing {
namespace {

using platform::Answer;
namespace fs = std::filesystem;

const QString kSnapshotFailed = QStringLiteral("計算用条件ﾌｧｲﾙ(ZQT_JKN)に書き込み出来ません。");
const QString kUnsaved = QStringLiteral("現在開いているデータが保存されていません。保存しますか？");
const QString kUpdated = QStringLiteral("検討条件が更新されています。保存しますか？");

class UnwritableSnapshotTest : public AppFixture {
protected:
    // Leaves "ZQT_JKN." + ext as `from` holds it, on a disk that takes no more of it: the state
    // of a folder that filled up after that file was written. (A read-only file would not do:
    // the program writes its work files anew whoever wrote the one before.)
    void freeze(const std::string& ext, const std::string& from) {
        const fs::path file = path("ZQT_JKN." + ext);
        if (from != ext)
            fs::copy_file(path("ZQT_JKN." + from), file, fs::copy_options::overwrite_existing);
        m_full.emplace(std::set<std::string>{file.filename().string()});
    }
    // The disk takes every file again.
    void thaw() { m_full.reset(); }
    // Whether a message starting with `text` was shown.
    bool shown(const QString& text) const {
        for (const auto& p : prompter.asked())
            if (p.text.startsWith(text)) return true;
        return false;
    }

private:
    std::optional<testsupport::FullDisk> m_full;
};

struct Caller {
    const char* name;
    std::function<void(MainWindow&)> run;
    QString question;
};

// Each command that asks the save question asks it, and Cancel keeps the edit.
TEST_F(UnwritableSnapshotTest, EveryCallerAsksTheSaveQuestion) {
    const QString recent = QString::fromStdString((dir() / "data" / "recent.zqt").string());
    const std::vector<Caller> callers = {
        {"close", [](MainWindow& w) { EXPECT_FALSE(w.queryClose()); }, kUpdated},
        {"new", [](MainWindow& w) { w.newProject(); }, kUnsaved},
        {"open", [](MainWindow& w) { w.openProject(); }, kUnsaved},
        {"recent", [](MainWindow& w) { w.openRecent(1); }, kUnsaved},
        {"batch", [](MainWindow& w) { w.runBatchCalculation(); }, kUpdated},
    };
    for (const Caller& caller : callers) {
        SCOPED_TRACE(caller.name);
        settings.save("Recent Files", "RecentFile1", recent);
        MainWindow& w = openWindow();
        freeze("EDT", "ORG");
        editJobName("未保存の変更");
        prompter.clear();
        prompter.queue(Answer::Cancel);
        caller.run(w);
        EXPECT_TRUE(shown(kSnapshotFailed));
        EXPECT_TRUE(shown(caller.question));
        EXPECT_EQ(w.data().options.jobName, "未保存の変更");
        EXPECT_TRUE(dialogs.requests().empty());
        EXPECT_TRUE(runner.requests().empty());
        thaw();
        window.reset();
    }
}

TEST_F(UnwritableSnapshotTest, UpdateCheckDoesNotRun) {
    MainWindow& w = openWindow();
    freeze("EDT", "ORG");
    editJobName("未保存の変更");
    prompter.clear();
    w.checkForUpdate();
    EXPECT_TRUE(shown(kSnapshotFailed));
    EXPECT_TRUE(shown(QStringLiteral("入力データが変更されています。")));
    EXPECT_TRUE(runner.requests().empty());
}

// After a save whose baseline could not be written, the baseline on disk is the state before the
// save: an edit back to that state is still an unsaved change.
TEST_F(UnwritableSnapshotTest, ABaselineThatCannotBeWrittenKeepsTheQuestionArmed) {
    MainWindow& w = openWindow();
    editJobName("保存した名前");
    freeze("ORG", "ORG");
    const QString file = QString::fromStdString((dir() / "data" / "site.zqt").string());
    dialogs.queue(file);
    ASSERT_TRUE(w.saveAs());
    EXPECT_TRUE(shown(kSnapshotFailed));
    editJobName("");
    prompter.clear();
    prompter.queue(Answer::Cancel);
    EXPECT_FALSE(w.queryClose());
    EXPECT_TRUE(shown(kUpdated));
}

// The response list never shows results for conditions edited since the calculation.
TEST_F(UnwritableSnapshotTest, ResponseListTreatsTheResultsAsOutOfDate) {
    MainWindow& w = openWindow();
    w.storePages();
    fs::copy_file(path("ZQT_JKN.ORG"), path("ZQT_JKN.CAL"));
    freeze("EDT", "ORG");
    w.data().response.respPointCount = 3;
    editJobName("計算後の変更");
    prompter.clear();
    w.showResponseList();
    EXPECT_TRUE(shown(kSnapshotFailed));
    EXPECT_TRUE(shown(QStringLiteral("前回の計算よりデータが更新されています。")));
}

}  // namespace
}  // namespace app::testing
