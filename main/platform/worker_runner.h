#pragma once
// Starting a program of the program folder and waiting for it while the window stays alive.
// The wait polls the child every 10 ms and processes window events in between, so the screen
// repaints and a modal view opened meanwhile still works; callers block their own commands
// (menus, toolbar, central widget) for the duration. The windows that were open when the wait
// began refuse to close until the worker has ended.
#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <string>

class QProcess;

namespace platform {

// Whether the program gets a window. On Linux the workers are console programs without a
// window of their own, so both modes start the program the same way.
enum class WindowMode { Shown, Hidden };

struct WorkerRequest {
    // File name of a program in the program folder ("Dravolt"), found whatever its case, or an
    // absolute path.
    QString program;
    QStringList arguments;
    WindowMode mode = WindowMode::Hidden;
    // Empty: the program folder.
    std::filesystem::path workingDirectory;
};

struct WorkerResult {
    enum class Outcome {
        Finished,    // exit code 0
        ExitCode,    // ended with another exit code (the updater's 3 is one of them)
        Crashed,     // killed by a signal
        NotStarted,  // missing or not executable
    };
    Outcome outcome = Outcome::NotStarted;
    int exitCode = -1;  // the program's exit code; -1 when it crashed or never started
    // The last line the program wrote to its console that is not blank: a worker's own word on
    // why it stopped.
    QString lastLine{};

    bool finished() const { return outcome == Outcome::Finished; }
    bool failed() const { return outcome != Outcome::Finished; }
};

// A failed worker's own word on why, to show under the stage that failed: its last console
// line with its name in front (unless it names itself already), or that it never ran or was
// killed. Empty when it ended without a word.
std::string workerWords(const std::string& program, const WorkerResult& result);

class WorkerRunner {
public:
    virtual ~WorkerRunner() = default;
    // Starts the program and returns when it has ended.
    virtual WorkerResult run(const WorkerRequest& request) = 0;

    WorkerResult run(const QString& program, WindowMode mode = WindowMode::Hidden,
                     const QStringList& arguments = {});

    // Ends the program that run() is waiting for (its own process only); run() then returns it
    // as crashed. Does nothing when no program runs.
    virtual void cancel() {}

    // Called when a window refuses to close because a program runs, so that the user is told
    // why; the refusal itself stands whatever it does.
    void setCloseRefusedNotice(std::function<void()> notice) {
        m_closeRefusedNotice = std::move(notice);
    }

protected:
    std::function<void()> m_closeRefusedNotice;
};

// QProcess implementation. The child's standard output and error go to "<program>.log" in the
// program folder (replaced at each start), read off as the program writes them (a pipe that
// nobody reads would stall a worker that writes a lot); their last line is kept in memory too, so
// that it survives a log that a full disk cannot take.
class QtWorkerRunner : public WorkerRunner {
public:
    explicit QtWorkerRunner(std::filesystem::path programDir);
    using WorkerRunner::run;
    WorkerResult run(const WorkerRequest& request) override;

    // Where the output of `program` is written.
    std::filesystem::path logFile(const QString& program) const;
    const std::filesystem::path& programDir() const { return m_programDir; }
    void cancel() override;

private:
    std::filesystem::path m_programDir;
    QProcess* m_running = nullptr;
};

}  // namespace platform
