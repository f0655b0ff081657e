// The Help menu: manual, about window, revision history and the updater.
#include <QAction>
#include <QUrl>

#include "main/app/about_dialog.h"
#include "main/app/main_window.h"
#include "main/app/program_files.h"
#include "main/app/window_texts.h"
#include "main/platform/file_dialogs.h"
#include "main/platform/prompter.h"
#include "main/platform/worker_runner.h"

namespace app {

namespace {

// An entry with "://" goes out unchanged. Anything else is taken as a file path, and a relative
// one is joined to the program folder: with programDir "C:/App", "doc/history.html" becomes a path
// under "C:/App/doc". An absolute path stays as it is.
QString localOrUrl(const std::filesystem::path& programDir, const QString& entry) {
    if (entry.contains("://")) return entry;
    std::filesystem::path path(entry.toStdString());
    if (path.is_relative()) path = programDir / path;
    return QString::fromStdString(path.string());
}

}  // namespace

// unload() writes the choice to the settings as "True" or "False".
void MainWindow::toggleVersionCheck() { setCheckVersionAtStart(!m_checkVersionAtStart); }

void MainWindow::showAbout() {
    AboutDialog about(m_versionText, m_dialogs, this);
    about.exec();
}

void MainWindow::showManual() {
    QString manual = QString::fromStdString((m_programDir / "操作説明.pdf").string());
    if (!m_dialogs.shellOpen(manual)) {
        m_prompter.warning(
            kProductTitle,
            QStringLiteral("pdfファイルに関連づけられたアプリケーションが見つかりません"));
    }
}

void MainWindow::showRevisionHistory() {
    auto entry = readRevisionHistoryEntry(m_programDir);
    if (!entry) {
        m_prompter.warning(kProductTitle,
                           QStringLiteral("更新履歴の情報(Renovo.inf)が読み込み出来ません。"));
        return;
    }
    m_dialogs.shellOpen(localOrUrl(m_programDir, QString::fromStdString(*entry)));
}

void MainWindow::checkForUpdate() {
    if (!storePages()) return;
    // This also holds when the EDT snapshot or the ORG baseline could not be written, so the
    // updater does not start on an unknown state.
    if (changedSinceSave()) {
        m_prompter.warning(
            QStringLiteral("確認"),
            QStringLiteral("入力データが変更されています。\r\n"
                           "最新バージョンの確認を実行するには、データの保存が必要です。"));
        return;
    }
    setCommandsEnabled(false);
    platform::WorkerResult result =
        m_runner.run(QStringLiteral("Renovo"), platform::WindowMode::Shown, {"/update"});
    setCommandsEnabled(true);
    // The exit code counts only when the outcome says there is one; any other result leaves the
    // window open with its commands enabled again.
    if (result.outcome == platform::WorkerResult::Outcome::ExitCode && result.exitCode == 3) {
        // The updater is about to replace the program: end without the save question.
        m_endedByUpdater = true;
        // queryClose() returns true at once when the flag is set, so the flag has to come before
        // this call.
        close();
    }
}

}  // namespace app
