/*
 * Runs small shell scripts as worker programs and checks what comes back: the outcome, the exit
 * code, the log file and the last console line. A run blocks its caller but handles window events
 * in between, so the tests start timers beforehand to act in the middle of it. The last test
 * covers the fake runner, which starts no process and answers from a queue.
 */
#include "main/platform/worker_runner.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/application.h"
#include "tests/support/fake_worker_runner.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Gives each test a temporary folder that serves as the program folder, with helpers to put
// scripts in and read files back.
class WorkerRunnerTest : public testsupport::WidgetTest {
protected:
    fs::path folder() const { return fs::path(m_dir.path().toStdString()); }

    // Replaces a script of the same name. The stream is a temporary that closes at the end of its
    // statement, so the script is complete before it is made executable and run.
    void writeScript(const std::string& name, const std::string& body) {
        const fs::path file = folder() / name;
        std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(file, fs::perms::owner_all);
    }

    // A file that cannot be opened reads as empty text, so a missing log shows up as a failed
    // comparison.
    std::string read(const fs::path& file) const {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }

    QTemporaryDir m_dir;
};

TEST_F(WorkerRunnerTest, ReportsTheOutcomeOfEachExitCode) {
    writeScript("Merenix", "exit 0");
    writeScript("Renovo", "exit 3");
    writeScript("Dravolt", "exit 7");
    // The shell kills itself by a signal, so there is no exit code and the result keeps -1.
    writeScript("tarvix_f", "kill -KILL $$");
    // No script is written for tarvix_a: the runner finds no regular file and returns before
    // starting a process.
    struct Case {
        const char* program;
        WorkerResult::Outcome outcome;
        int exitCode;
    } cases[] = {
        {"Merenix", WorkerResult::Outcome::Finished, 0},
        {"Renovo", WorkerResult::Outcome::ExitCode, 3},
        {"Dravolt", WorkerResult::Outcome::ExitCode, 7},
        {"tarvix_f", WorkerResult::Outcome::Crashed, -1},
        {"tarvix_a", WorkerResult::Outcome::NotStarted, -1},
    };
    QtWorkerRunner runner(folder());
    for (const Case& c : cases) {
        const WorkerResult result = runner.run(c.program);
        EXPECT_EQ(result.outcome, c.outcome) << c.program;
        EXPECT_EQ(result.exitCode, c.exitCode) << c.program;
        EXPECT_EQ(result.finished(), c.exitCode == 0) << c.program;
    }
}

TEST_F(WorkerRunnerTest, OutputGoesToALogFileAndTheProgramFolderIsCurrent) {
    // Far more output than a pipe holds: an unread pipe would stall the program.
    writeScript("Dravolt",
                "echo \"args $1 $2\"; pwd; echo oops >&2; head -c 3000000 /dev/zero | tr '\\0' x; "
                "echo; echo done > result.txt");
    QtWorkerRunner runner(folder());
    // "a b" must arrive as one argument. Split at the blank, $2 would be "a" and the first log
    // line would lack the b.
    const WorkerResult result = runner.run("Dravolt", WindowMode::Shown,
                                           {QStringLiteral("/PDTOPEN"), QStringLiteral("a b")});
    ASSERT_TRUE(result.finished());
    const std::string log = read(runner.logFile("Dravolt"));
    EXPECT_EQ(runner.logFile("Dravolt"), folder() / "Dravolt.log");
    // rfind with position 0 tests for a prefix: the arguments, then the current folder. The path
    // is canonical because pwd may print it with symbolic links resolved.
    EXPECT_EQ(log.rfind("args /PDTOPEN a b\n" + fs::canonical(folder()).string() + "\n", 0), 0u)
        << log.substr(0, 200);
    // Written to stderr, which goes into the same log as stdout.
    EXPECT_NE(log.find("oops"), std::string::npos);
    EXPECT_GT(log.size(), 3000000u);
    // Written after the flood of output through a relative path, so the script got to its end with
    // the program folder as current.
    EXPECT_EQ(read(folder() / "result.txt"), "done\n");

    // The log of the next run replaces the old one.
    writeScript("Dravolt", "echo second");
    runner.run("Dravolt");
    EXPECT_EQ(read(runner.logFile("Dravolt")), "second\n");
}

// The worker's last word on why it stopped comes back with the result, also when its log cannot
// be written (a full disk).
TEST_F(WorkerRunnerTest, TheLastConsoleLineComesBackEvenWithoutALog) {
    // The last line that is not blank counts: going back from the end, the line of two blanks is
    // skipped, and the message loses its \r.
    writeScript("Merenix",
                "echo first; printf 'Merenix: cannot write kekks.csv\\r\\n  \\r\\n' >&2; exit 3");
    // Octal 137 alone would be an ASCII underscore; as the second byte of a CP932 pair it is part
    // of ダ.
    writeScript("Dravolt", "printf '\\203\\137\\203\\223 end'");  // CP932, no line end
    writeScript("tarvix_f", "exit 0");
    QtWorkerRunner runner(folder());
    // A folder in the log's place makes opening the log fail, and it cannot be removed as a file
    // either.
    fs::create_directory(runner.logFile("Merenix"));
    const WorkerResult merenix = runner.run("Merenix");
    EXPECT_EQ(merenix.exitCode, 3);
    EXPECT_EQ(merenix.lastLine, QStringLiteral("Merenix: cannot write kekks.csv"));
    EXPECT_EQ(runner.run("Dravolt").lastLine, QStringLiteral("ダン end"));
    EXPECT_EQ(runner.run("tarvix_f").lastLine, QString());
}

TEST_F(WorkerRunnerTest, FindsTheProgramWhateverTheCaseOfItsName) {
    writeScript("merenix", "exit 0");
    QtWorkerRunner runner(folder());
    EXPECT_TRUE(runner.run("Merenix").finished());
}

TEST_F(WorkerRunnerTest, WindowEventsKeepFlowingWhileWaiting) {
    writeScript("Dravolt", "sleep 0.3");
    QtWorkerRunner runner(folder());
    bool timerRan = false;
    // Nothing else in this test runs an event loop, so the timer can fire only from within the
    // run, 20 ms into the 300 ms sleep.
    QTimer::singleShot(20, [&] { timerRan = true; });
    ASSERT_TRUE(runner.run("Dravolt").finished());
    EXPECT_TRUE(timerRan);
}

// The command waiting for the worker lives in an open window: closing that window meanwhile
// would run the close (and its save question) in the middle of the command.
TEST_F(WorkerRunnerTest, OpenWindowsRefuseToCloseWhileAWorkerRuns) {
    writeScript("Dravolt", "sleep 0.3");
    QWidget window;
    // Has to be visible before the run, because the runner lists the windows to hold open when the
    // worker starts.
    window.show();
    QWidget tip(nullptr, Qt::ToolTip);  // a tool tip shown when the command was clicked
    tip.show();
    QtWorkerRunner runner(folder());
    // Each starts as the opposite of what is expected, so a timer that never ran fails the test.
    bool windowClosed = true, viewClosed = false, tipClosed = false;
    QTimer::singleShot(20, [&] {
        windowClosed = window.close();
        tipClosed = tip.close();
        // A view opened during the wait still closes.
        QWidget view;
        view.show();
        viewClosed = view.close();
    });
    int notices = 0;
    // Set before the run, which takes the notice over at its start.
    runner.setCloseRefusedNotice([&] { ++notices; });
    ASSERT_TRUE(runner.run("Dravolt").finished());
    EXPECT_FALSE(windowClosed);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(viewClosed);
    EXPECT_TRUE(tipClosed);
    // The user is told why the window stays.
    EXPECT_EQ(notices, 1);
    // The refusal ends with the run, so the same window now closes without another notice.
    EXPECT_TRUE(window.close());
    EXPECT_EQ(notices, 1);
}

TEST_F(WorkerRunnerTest, AnotherWorkingFolderCanBeGiven) {
    // $0 is the script's own path, so the answer lands beside the script whatever folder is
    // current.
    writeScript("ff_cal", "pwd > \"$0.where\"");
    fs::create_directory(folder() / "FLIP解析");
    QtWorkerRunner runner(folder());
    WorkerRequest request;
    // A relative name is looked up in the program folder, not in the working folder given below.
    request.program = "ff_cal";
    request.workingDirectory = folder() / "FLIP解析";
    ASSERT_TRUE(runner.run(request).finished());
    EXPECT_EQ(read(folder() / "ff_cal.where"),
              fs::canonical(folder() / "FLIP解析").string() + "\n");
}

TEST(FakeWorkerRunner, RecordsRequestsAndAnswersFromTheQueue) {
    FakeWorkerRunner runner;
    runner.queueExitCode(0);
    runner.queueExitCode(3);
    EXPECT_TRUE(runner.run("Renovo", WindowMode::Hidden, {"/update"}).finished());
    const WorkerResult second = runner.run("Renovo");
    EXPECT_EQ(second.outcome, WorkerResult::Outcome::ExitCode);
    EXPECT_EQ(second.exitCode, 3);
    // The two queued codes, 0 and 3, are used up by now; a run with an empty queue finishes
    // normally.
    EXPECT_TRUE(runner.run("Merenix").finished());
    EXPECT_EQ(runner.programs(), (QStringList{"Renovo", "Renovo", "Merenix"}));
    EXPECT_EQ(runner.requests()[0].arguments, QStringList{"/update"});
}

}  // namespace
}  // namespace platform
