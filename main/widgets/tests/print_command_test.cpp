/*
 * Runs the two print commands against a fake process runner and a scripted prompter, so no real
 * viewer starts. printReport() has its callback store the current conditions as EDT; outside the
 * flip page these are weighed against CAL, the conditions of the last calculation, before the
 * viewer is started. printWaveEditorReport() gives the stored report another name while the viewer
 * runs. The tests prepare files and the runner's next result, print, and then read three records:
 * the prompts, the viewer requests, and the calls that disable and free the window.
 */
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

// GoogleTest builds a new fixture for each test, so folder, conditions and records start fresh;
// within one test they add up over several prints unless cleared.
class PrintCommandTest : public testsupport::WidgetTest {
protected:
    PrintCommandTest() {
        project::resetConditionValues(m_data, project::RoundingDefaults{});
        // The folder has to exist before a test puts a deck in it, because opening an ofstream
        // creates no directories.
        fs::create_directories(m_dir / "FLIP解析");
    }
    // The callback appends to m_enabled, so one print that disables the window and frees it again
    // leaves {false, true}.
    PrintServices services() {
        return {m_prompter, m_runner, m_dir.path(), [this](bool on) { m_enabled.push_back(on); }};
    }
    void snapshot(const char* ext) {
        // A failed ASSERT in a helper returns from the helper alone; the test goes on, though it
        // is marked as failed.
        ASSERT_TRUE(project::writeConditionFile(m_data, ext, 1, m_dir.path()));
    }
    void storePages() {
        // The count tells whether the command asked for the pages at all, which the EDT file
        // cannot show when a test wrote one itself.
        ++m_stores;
        snapshot("EDT");
    }
    // The main print command, with the pages stored.
    void printMain(bool flipPage = false) {
        // The callback saves m_data as it stands when the command calls it, so a field edited
        // between two prints reaches EDT while CAL keeps the old value.
        printReport(services(), flipPage, [this] {
            storePages();
            return true;
        });
    }
    void touch(const fs::path& file, const std::string& text = "x") {
        // Opening truncates, so touching an existing file replaces its content; binary mode keeps
        // the bytes as given.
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
    printMain();
    // The pages are stored even though nothing can be printed: without CAL the command stops after
    // that step.
    EXPECT_EQ(m_stores, 1);
    EXPECT_TRUE(fs::exists(m_dir / "ZQT_JKN.EDT"));
    ASSERT_EQ(m_prompter.asked().size(), 1u);
    EXPECT_EQ(m_prompter.asked()[0],
              (platform::Prompt{"帳票印刷", kNothingToPrint, platform::Icon::Information}));
    EXPECT_TRUE(m_runner.requests().empty());
}

TEST_F(PrintCommandTest, FlipPageWithoutDeckStoresNothing) {
    // A CAL snapshot is enough for the main report but not for the flip page, which needs its own
    // deck and is refused before the pages are stored.
    snapshot("CAL");
    printMain(true);
    EXPECT_EQ(m_stores, 0);
    EXPECT_EQ(m_prompter.texts(), std::vector<QString>{kNothingToPrint});
    EXPECT_TRUE(m_runner.requests().empty());
}

TEST_F(PrintCommandTest, FlipPageWithDeckSkipsTheSnapshotChecks) {
    // With the deck in place no CAL is needed: the print goes through without a prompt, though the
    // pages are still stored.
    touch(m_dir / "FLIP解析" / "FLIP_CAL.dat");
    printMain(true);
    EXPECT_EQ(m_stores, 1);
    EXPECT_TRUE(m_prompter.asked().empty());
    ASSERT_EQ(m_runner.requests().size(), 1u);
    EXPECT_EQ(m_runner.requests()[0].program, "Pallodex2007");
    EXPECT_EQ(m_runner.requests()[0].arguments, QStringList{"/PDTOPEN"});
}

TEST_F(PrintCommandTest, ChangedConditionsWarnAndPrintTheLastCalculation) {
    snapshot("CAL");
    printMain();
    // The first print writes an EDT equal to the CAL made from the same data, so there is nothing
    // to warn about.
    EXPECT_TRUE(m_prompter.asked().empty());
    m_data.options.jobName = "changed";
    printMain();
    EXPECT_EQ(m_prompter.texts(), std::vector<QString>{kChanged});
    // The warning does not stop the print: both calls reach the viewer, and each disables and
    // frees the window.
    EXPECT_EQ(m_runner.requests().size(), 2u);
    EXPECT_EQ(m_enabled, (std::vector<bool>{false, true, false, true}));
}

// A full or read-only program folder keeps the EDT of the calculation, equal to CAL: it must
// not vouch for conditions edited since.
TEST_F(PrintCommandTest, AnEditSnapshotThatCannotBeWrittenCountsAsChanged) {
    snapshot("CAL");
    snapshot("EDT");
    m_data.options.jobName = "changed";
    // The callback writes nothing, so both files on disk still match; its false result is the one
    // sign that they cannot be relied on.
    printReport(services(), false, [] { return false; });
    EXPECT_EQ(m_prompter.texts(), std::vector<QString>{kChanged});
    EXPECT_EQ(m_runner.requests().size(), 1u);
}

TEST_F(PrintCommandTest, AnyExitCodeFreesTheWindowAndAMissingViewerIsNamed) {
    snapshot("CAL");
    for (int code : {0, 1, 259 + 1}) {
        // Cleared on each pass, since the fixture lives through the loop and earlier pairs would
        // otherwise remain in the list.
        m_enabled.clear();
        m_runner.queueExitCode(code);
        printMain();
        EXPECT_EQ(m_enabled, (std::vector<bool>{false, true}));
    }
    // None of the three codes comes with a reason text, and then even a nonzero exit is passed
    // over in silence.
    EXPECT_TRUE(m_prompter.asked().empty());
    m_runner.queue({platform::WorkerResult::Outcome::NotStarted, -1});
    printMain();
    EXPECT_EQ(m_prompter.texts(), std::vector<QString>{viewerMissingText("Pallodex2007")});
    EXPECT_EQ(m_enabled.back(), true);
}

TEST_F(PrintCommandTest, AViewerThatMadeNoPdfIsReportedWithItsReason) {
    snapshot("CAL");
    const QString line = QStringLiteral("帳票のひな形を読めません: DOSOU10.PFM（ありません）");
    m_runner.queue({platform::WorkerResult::Outcome::ExitCode, 2, line});
    printMain();
    m_runner.queue({platform::WorkerResult::Outcome::ExitCode, 3,
                    QStringLiteral("帳票.pdf を書き込めません。")});
    printMain();
    m_runner.queue({platform::WorkerResult::Outcome::ExitCode, 4,
                    QStringLiteral("帳票の文字を表示できるフォントがありません。")});
    printMain();
    // A crash brings no reason line, so the message names the viewer instead. No PDF stood before,
    // so nothing is said about a previous one.
    m_runner.queue({platform::WorkerResult::Outcome::Crashed, -1});
    printMain();
    ASSERT_EQ(m_prompter.asked().size(), 4u);
    for (const auto& prompt : m_prompter.asked()) {
        EXPECT_EQ(prompt.title, kPrintTitle);
        EXPECT_EQ(prompt.icon, platform::Icon::Warning);
    }
    EXPECT_EQ(m_prompter.texts()[0], QStringLiteral("帳票を作成できませんでした。\r\n") + line);
    EXPECT_TRUE(m_prompter.texts()[1].endsWith(QStringLiteral("帳票.pdf を書き込めません。")));
    EXPECT_TRUE(m_prompter.texts()[2].endsWith(QStringLiteral("フォントがありません。")));
    EXPECT_EQ(m_prompter.texts()[3],
              QStringLiteral("帳票ビューア Pallodex2007 が強制終了されました。\r\n"
                             "帳票は作成されていません。"));
    EXPECT_EQ(m_enabled.back(), true);
}

// The viewer puts its PDF in place by a rename, so a viewer killed at any moment leaves either
// the previous PDF or a whole new one: the message tells which stands.
TEST_F(PrintCommandTest, AKilledOrFailedViewerIsReportedWithWhatItLeft) {
    snapshot("CAL");
    touch(m_dir / kWaveReportStored, "report");
    // A small PDF with its end marker. Its first 20 characters stop inside "<<>>", before %%EOF,
    // and serve below as the half-written file.
    const std::string whole = "%PDF-1.4\n1 0 obj\n<<>>\nendobj\ntrailer\n<<>>\n%%EOF\n";
    const auto replace = [this](const fs::path& pdf, const std::string& bytes) {
        touch(m_dir / "new.pdf", bytes);
        fs::rename(m_dir / "new.pdf", pdf);
    };
    using Outcome = platform::WorkerResult::Outcome;
    // One run of the viewer: the PDF that stands beforehand, what the viewer does to it, how its
    // process ends, and the message that must follow.
    struct Case {
        bool wave;
        const char* before;  // nullptr: no PDF before
        // Called in place of the viewer process, so the change falls between the start of the
        // print and the judging of its result.
        std::function<void(const fs::path& pdf)> viewer;
        platform::WorkerResult result;
        QString text;
    } cases[] = {
        {false,
         "%PDF-1.4 previous %%EOF",
         [](const fs::path&) {},
         {Outcome::Crashed, -1},
         "帳票ビューア Pallodex2007 が強制終了されました。\r\n帳票は作成されていません。"
         "以前の 帳票.pdf はそのまま残っています。"},
        {false,
         "%PDF-1.4 previous %%EOF",
         [&](const fs::path& pdf) { replace(pdf, whole); },
         {Outcome::Crashed, -1},
         "帳票ビューア Pallodex2007 が強制終了されました。\r\n"
         "新しい帳票が 帳票.pdf に作成されています。"},
        {false,
         nullptr,
         [&](const fs::path& pdf) { replace(pdf, whole); },
         {Outcome::Crashed, -1},
         "帳票ビューア Pallodex2007 が強制終了されました。\r\n"
         "新しい帳票が 帳票.pdf に作成されています。"},
        {false,
         "%PDF-1.4 previous %%EOF",
         [&](const fs::path& pdf) { replace(pdf, whole.substr(0, 20)); },
         {Outcome::Crashed, -1},
         "帳票ビューア Pallodex2007 が強制終了されました。\r\n帳票.pdf は途中までしか書き込まれ"
         "ていないため、開けません。もう一度印刷してください。"},
        {false,
         "%PDF-1.4 previous %%EOF",
         [](const fs::path& pdf) { fs::remove(pdf); },
         {Outcome::Crashed, -1},
         "帳票ビューア Pallodex2007 が強制終了されました。\r\n帳票は作成されていません。"
         "以前の 帳票.pdf はなくなっています。"},
        {false,
         "%PDF-1.4 previous %%EOF",
         [](const fs::path&) {},
         {Outcome::ExitCode, 3, "帳票.pdf を書き込めません。"},
         "帳票を作成できませんでした。\r\n帳票.pdf を書き込めません。\r\n"
         "以前の 帳票.pdf はそのまま残っています。"},
        {true,
         "%PDF-1.4 previous %%EOF",
         [&](const fs::path& pdf) { replace(pdf, whole); },
         {Outcome::Crashed, -1},
         "帳票ビューア Pallodex2 が強制終了されました。\r\n"
         "新しい帳票が 地震波形の編集.pdf に作成されています。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const fs::path pdf = m_dir / (c.wave ? "地震波形の編集.pdf" : "帳票.pdf");
        // Removes what the previous case left, which the case with no earlier PDF depends on;
        // removing an absent file is no error.
        fs::remove(pdf);
        if (c.before) touch(pdf, c.before);
        // Set anew on each pass because it refers to this pass's case and path.
        m_runner.setAction([&](const platform::WorkerRequest&) {
            c.viewer(pdf);
            return c.result;
        });
        if (c.wave) {
            printWaveEditorReport(services());
        } else {
            printMain();
        }
        // Must stop the test here, as back() on an empty list is undefined.
        ASSERT_FALSE(m_prompter.texts().empty());
        EXPECT_EQ(m_prompter.texts().back(), c.text);
        EXPECT_EQ(m_prompter.asked().back().icon, platform::Icon::Warning);
    }
    // One prompt per case: CAL matches the stored conditions, so no warning about changed data
    // joins the viewer's messages.
    EXPECT_EQ(m_prompter.asked().size(), std::size(cases));
}

TEST_F(PrintCommandTest, WaveEditorReportIsRestoredOnEveryWayOut) {
    printWaveEditorReport(services());
    // Without a stored report the command stops with a message, and no viewer has been asked for.
    EXPECT_EQ(m_prompter.texts(), std::vector<QString>{kNothingToPrint});

    touch(m_dir / kWaveReportStored, "new");
    // A file left under the printed name by an earlier run must give way to the stored report; the
    // viewer has to see "new", not "leftover".
    touch(m_dir / kWaveReportPrinted, "leftover");
    bool sawNew = false;
    // The printed name exists only during the run, so its content is read from inside the action
    // and judged afterwards.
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

    // Takes the action away so that the queued result decides the next run. The report must return
    // to its stored name even when the viewer never started.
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
