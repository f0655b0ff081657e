#include "main/platform/worker_runner.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QWidget>
#include <utility>
#include <vector>

#include "common/cp932.h"
#include "common/filecase.h"

namespace platform {

WorkerResult WorkerRunner::run(const QString& program, WindowMode mode,
                               const QStringList& arguments) {
    WorkerRequest request;
    request.program = program;
    request.arguments = arguments;
    request.mode = mode;
    return run(request);
}

QtWorkerRunner::QtWorkerRunner(std::filesystem::path programDir)
    : m_programDir(std::move(programDir)) {}

std::filesystem::path QtWorkerRunner::logFile(const QString& program) const {
    const QString name = QFileInfo(program).fileName() + QStringLiteral(".log");
    return m_programDir / std::filesystem::path(name.toStdU16String());
}

namespace {

std::filesystem::path toPath(const QString& s) { return std::filesystem::path(s.toStdU16String()); }

QString toQString(const std::filesystem::path& p) {
    return QString::fromStdU16String(p.u16string());
}

// While a worker runs, the windows that were open when it started refuse to close: the
// command waiting for the worker lives in one of them and goes on when the worker ends, so a
// close (and its save question) in the middle of it would act on a half-done run. Windows
// opened during the wait, such as a view, close as usual.
class CloseGuard : public QObject {
public:
    explicit CloseGuard(std::function<void()> notice) : m_notice(std::move(notice)) {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
        // Tool tips and menus close as usual.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog))
                m_windows.emplace_back(w);
        if (!m_windows.empty()) QCoreApplication::instance()->installEventFilter(this);
    }
    ~CloseGuard() override {
        if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    }
    CloseGuard(const CloseGuard&) = delete;
    CloseGuard& operator=(const CloseGuard&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Close) return false;
        for (const QPointer<QWidget>& w : m_windows)
            if (w == watched) {
                event->ignore();
                // One notice at a time: a close asked again while it shows needs no second one.
                if (m_notice && !std::exchange(m_noticeShowing, true)) {
                    m_notice();
                    m_noticeShowing = false;
                }
                return true;
            }
        return false;
    }

private:
    std::vector<QPointer<QWidget>> m_windows;
    std::function<void()> m_notice;
    bool m_noticeShowing = false;
};

// The program's console output: written on to its log as it comes, its end kept in memory.
class ConsoleOutput {
public:
    explicit ConsoleOutput(const std::filesystem::path& log) : m_log(toQString(log)) {
        // The log of another user's run (a program folder two users share) is made anew where
        // the folder lets this one write. A log that cannot be written loses only the log: the
        // program still runs.
        if (!m_log.open(QIODevice::WriteOnly | QIODevice::Truncate) && m_log.remove())
            (void)m_log.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }

    void take(const QByteArray& bytes) {
        if (bytes.isEmpty()) return;
        if (m_log.isOpen()) m_log.write(bytes);
        m_tail.append(bytes);
        if (m_tail.size() > 2 * kTail) m_tail.remove(0, m_tail.size() - kTail);
    }

    // The workers write CP932 text.
    QString lastLine() const {
        const QList<QByteArray> lines = m_tail.split('\n');
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
            const QByteArray line = it->trimmed();
            if (!line.isEmpty())
                return QString::fromStdString(common::cp932ToUtf8(line.toStdString()));
        }
        return {};
    }

private:
    static constexpr qsizetype kTail = 4096;
    QFile m_log;
    QByteArray m_tail;
};

}  // namespace

std::string workerWords(const std::string& program, const WorkerResult& result) {
    using Outcome = WorkerResult::Outcome;
    if (result.outcome == Outcome::NotStarted) return program + " を起動できませんでした。";
    if (result.outcome == Outcome::Crashed) return program + " が強制終了されました。";
    const std::string line = result.lastLine.toStdString();
    if (line.empty()) return {};
    return line.starts_with(program + ":") ? line : program + ": " + line;
}

WorkerResult QtWorkerRunner::run(const WorkerRequest& request) {
    std::filesystem::path program = toPath(request.program);
    if (program.is_relative())
        program = common::findNoCase(m_programDir, program.filename().string());
    std::error_code ec;
    if (!std::filesystem::is_regular_file(program, ec)) return {};

    QProcess process;
    process.setProgram(toQString(program));
    process.setArguments(request.arguments);
    process.setWorkingDirectory(
        toQString(request.workingDirectory.empty() ? m_programDir : request.workingDirectory));
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    ConsoleOutput output(logFile(request.program));
    process.start();
    if (!process.waitForStarted(-1)) return {};

    // Poll in short steps and let the window system work in between.
    const CloseGuard guard(m_closeRefusedNotice);
    m_running = &process;
    while (!process.waitForFinished(10)) {
        output.take(process.readAllStandardOutput());
        if (process.state() == QProcess::NotRunning) break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    m_running = nullptr;
    output.take(process.readAllStandardOutput());

    WorkerResult result;
    result.lastLine = output.lastLine();
    if (process.exitStatus() == QProcess::CrashExit) {
        result.outcome = WorkerResult::Outcome::Crashed;
        return result;
    }
    result.exitCode = process.exitCode();
    result.outcome =
        result.exitCode == 0 ? WorkerResult::Outcome::Finished : WorkerResult::Outcome::ExitCode;
    return result;
}

void QtWorkerRunner::cancel() {
    if (m_running) m_running->kill();
}

}  // namespace platform
