#include "main/widgets/print_command.h"

#include <gtest/gtest.h>

#include <fstream>

#include "main/project/model.h"
#include "main/project/project_file.h"
#include "main/project/reset.h"
#include "tests/support/application.h"
#include "tests/support/fake_worker_runner.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"

namespace widgets {
namespace {

namespace fs = std::filesystem;

class PrintCommandTest : public testsupport::WidgetTest {
protected:
    PrintCommandTest() {
        project::resetConditionValues(m_data, project::RoundingDefaults{});
        fs::create_directories(m_dir / "FLIP解析");
    }
    PrintServices services() {
        return {m_prompter, m_runner, m_dir.path(), [this](bool on) { m_enabled.push_back(on); }};
    }
    void snapshot(const char* ext) {
        ASSERT_TRUE(project::writeConditionFile(m_data, ext, 1, m_dir.path()));
    }
    void storePages() {
        ++m_stores;
        snapshot("EDT");
    }
    void touch(const fs::path& file, const std::string& text = "x") {
        std::ofstream(file, std::ios::binary) << text;
    }

    testsupport::TempDir m_dir;
    project::ProjectData m_data;
    platform::ScriptedPrompter m_prompter;
    platform::FakeWorkerRunner m_runner;
    std::vector<bool> m_enabled;
    int m_stores = 0;
};

const QString kChanged =
    QStringLiteral("前回の計算よりデータが更新されています。\r\n前回の計算結果の印刷を行います。");

TEST_F(PrintCommandTest, NothingCalculatedStoresThePagesAndStops) {
    printReport(services(), false, [this] {
        storePages();
        return true;
    });
    EXPECT_EQ(m_stores, 1);
    EXPECT_TRUE(fs::exists(m_dir / "ZQT_JKN.EDT"));
    ASSERT_EQ(m_prompter.asked().size(), 1u);
    EXPECT_EQ(m_prompter.asked()[0],
              (platform::Prompt{"帳票印刷", kNothingToPrint, platform::Icon::Information}));
    EXPECT_TRUE(m_runner.requests().empty());
}

TEST_F(PrintCommandTest, FlipPageWithoutDeckStoresNothing) {
    snapshot("CAL");
    printReport(services(), true, [this] {
        storePages();
        return true;
    });
    EXPECT_EQ(m_stores, 0);
    EXPECT_EQ(m_prompter.texts(), std::vector<QString>{kNothingToPrint});
    EXPECT_TRUE(m_runner.requests().empty());
}

TEST_F(PrintCommandTest, FlipPageWithDeckSkipsTheSnapshotChecks) {
    touch(m_dir / "FLIP解析" / "FLIP_CAL.dat");
    printReport(services(), true, [this] {
        storePages();
        return true;
    });
    EXPECT_EQ(m_stores, 1);
    EXPECT_TRUE(m_prompter.asked().empty());
    ASSERT_EQ(m_runner.requests().size(), 1u);
    EXPECT_EQ(m_runner.requests()[0].program, "Pallodex2007");
    EXPECT_EQ(m_runner.requests()[0].arguments, QStringList{"/PDTOPEN"});
}

TEST_F(PrintCommandTest, ChangedConditionsWarnAndPrintTheLastCalculation) {
    snapshot("CAL");
    printReport(services(), false, [this] {
        storePages();
        return true;
    });
    EXPECT_TRUE(m_prompter.asked().empty());
    m_data.options.jobName = "changed";
    printReport(services(), false, [this] {
        storePages();
        return true;
    });
    EXPECT_EQ(m_prompter.texts(), std::vector<QString>{kChanged});
    EXPECT_EQ(m_runner.requests().size(), 2u);
    EXPECT_EQ(m_enabled, (std::vector<bool>{false, true, false, true}));
}

// A full or read-only program folder keeps the EDT of the calculation, equal to CAL: it must
// not vouch for conditions edited since.
TEST_F(PrintCommandTest, AnEditSnapshotThatCannotBeWrittenCountsAsChanged) {
    snapshot("CAL");
    snapshot("EDT");
    m_data.options.jobName = "changed";
    printReport(services(), false, [] { return false; });
    EXPECT_EQ(m_prompter.texts(), std::vector<QString>{kChanged});
    EXPECT_EQ(m_runner.requests().size(), 1u);
}

TEST_F(PrintCommandTest, AnyExitCodeFreesTheWindowAndAMissingViewerIsNamed) {
    snapshot("CAL");
    for (int code : {0, 1, 259 + 1}) {
        m_enabled.clear();
        m_runner.queueExitCode(code);
        printReport(services(), false, [this] {
            storePages();
            return true;
        });
        EXPECT_EQ(m_enabled, (std::vector<bool>{false, true}));
    }
    EXPECT_TRUE(m_prompter.asked().empty());
    m_runner.queue({platform::WorkerResult::Outcome::NotStarted, -1});
    printReport(services(), false, [this] {
        storePages();
        return true;
    });
    EXPECT_EQ(m_prompter.texts(), std::vector<QString>{viewerMissingText("Pallodex2007")});
    EXPECT_EQ(m_enabled.back(), true);
}

TEST_F(PrintCommandTest, AViewerThatMadeNoPdfIsReportedWithItsReason) {
    snapshot("CAL");
    const auto print = [this] {
        printReport(services(), false, [this] {
            storePages();
            return true;
        });
    };
    const QString line = QStringLiteral("帳票のひな形を読めません: DOSOU10.PFM（ありません）");
    m_runner.queue({platform::WorkerResult::Outcome::ExitCode, 2, line});
    print();
    m_runner.queue({platform::WorkerResult::Outcome::ExitCode, 3,
                    QStringLiteral("帳票.pdf を書き込めません。")});
    print();
    m_runner.queue({platform::WorkerResult::Outcome::Crashed, -1});
    print();
    ASSERT_EQ(m_prompter.asked().size(), 3u);
    for (const auto& prompt : m_prompter.asked()) {
        EXPECT_EQ(prompt.title, kPrintTitle);
        EXPECT_EQ(prompt.icon, platform::Icon::Warning);
    }
    EXPECT_EQ(m_prompter.texts()[0], QStringLiteral("帳票を作成できませんでした。\r\n") + line);
    EXPECT_TRUE(m_prompter.texts()[1].endsWith(QStringLiteral("帳票.pdf を書き込めません。")));
    EXPECT_TRUE(m_prompter.texts()[2].startsWith(
        QStringLiteral("帳票ビューア Pallodex2007 が強制終了されました。")));
    EXPECT_EQ(m_enabled.back(), true);
}

TEST_F(PrintCommandTest, WaveEditorReportIsRestoredOnEveryWayOut) {
    printWaveEditorReport(services());
    EXPECT_EQ(m_prompter.texts(), std::vector<QString>{kNothingToPrint});

    touch(m_dir / kWaveReportStored, "new");
    touch(m_dir / kWaveReportPrinted, "leftover");
    bool sawNew = false;
    m_runner.setAction([&](const platform::WorkerRequest& request) {
        std::ifstream in(m_dir / kWaveReportPrinted);
        std::string text;
        in >> text;
        sawNew = text == "new";
        return platform::WorkerResult{platform::WorkerResult::Outcome::ExitCode, 1};
    });
    printWaveEditorReport(services());
    EXPECT_TRUE(sawNew);
    EXPECT_TRUE(fs::exists(m_dir / kWaveReportStored));
    EXPECT_FALSE(fs::exists(m_dir / kWaveReportPrinted));
    EXPECT_EQ(m_runner.requests().back().program, "Pallodex2");
    EXPECT_EQ(m_runner.requests().back().arguments, QStringList{"/PDTOPEN=WAVE_EDIT.PDT"});

    m_runner.setAction({});
    m_runner.queue({platform::WorkerResult::Outcome::NotStarted, -1});
    printWaveEditorReport(services());
    EXPECT_TRUE(fs::exists(m_dir / kWaveReportStored));
    EXPECT_FALSE(fs::exists(m_dir / kWaveReportPrinted));
    EXPECT_EQ(m_prompter.texts().back(), viewerMissingText("Pallodex2"));
    EXPECT_EQ(m_enabled.back(), true);
}

}  // namespace
}  // namespace widgets
