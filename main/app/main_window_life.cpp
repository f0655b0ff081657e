// The load of the main window and its closing.
#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QToolBar>

#include "main/app/main_window.h"
#include "main/app/placeholder_pages.h"
#include "main/app/program_files.h"
#include "main/app/recent_files.h"
#include "main/app/splash_window.h"
#include "main/app/startup.h"
#include "main/app/window_texts.h"
#include "main/platform/prompter.h"
#include "main/platform/settings_store.h"
#include "main/project/reset.h"

namespace app {

namespace {

const QString kLoadFailed =
    QStringLiteral("フォームロード中にエラーが発生しました。システム起動を中止します");
const QString kFlipFolderMissing =
    QStringLiteral("［FLIP解析]ﾌｫﾙﾀﾞが見つかりません。Sorvendaの再セットアップを行ってください。");

}  // namespace

// Returns false when the ORG baseline cannot be written or the FLIP work folder cannot be
// prepared. Both ways pass through loadFailed(), whose flag lets queryClose() agree without a
// question.
bool MainWindow::load() {
    m_endedByUpdater = false;
    m_data.commandLineText = m_commandLine.trimmed().toStdString();
    // Without the version file the program still works; the caption then shows no number.
    m_versionText = QString::fromStdString(readVersionText(m_programDir).value_or(""));
    m_data.versionText = m_versionText.toStdString();

    auto* splash = new SplashWindow(m_versionText);
    splash->show();
    splash->repaint();
    // The load goes on without returning to the event loop, so pending events are handled here to
    // let the splash window appear.
    QApplication::processEvents();

    setCheckVersionAtStart(readVersionCheckSetting(m_settings));
    splash->close();

    removeLeftoverSaves();
    getRecentFiles();
    // getRecentFiles() has to run first, as the folders are taken from the texts it puts on the
    // menu items. Items 1 to 4 are the projects openRecent() accepts; the folder of item 5 goes to
    // the FLIP path.
    m_data.switches.filePath = folderOfEntry(m_recentItems[1]->text()).toStdString();
    m_data.switches.flipPath = folderOfEntry(m_recentItems[5]->text()).toStdString();
    m_data.switches.ghPath.clear();

    resetProject();
    // Copied after the reset, so that the saved set starts with the same counts, conditions and
    // site as the working set.
    m_data.saved.counts = m_data.working.counts;
    m_data.saved.conditions = m_data.working.conditions;
    m_data.saved.site = m_data.working.site;
    showPages();
    storePages();
    selectPage(0);
    showProjectDisplays();

    // changedSinceSave() compares later EDT snapshots with this baseline. It is written after
    // storePages(), so that what the pages store back does not count as a change by the user.
    if (!writeSnapshot("ORG")) {
        loadFailed();
        return false;
    }
    setUntitled();

    loadFlipWorkFolder();
    // loadFlipWorkFolder() returns nothing; its failure shows only in this flag.
    if (m_loadFailed) return false;
    m_data.switches.wavePath.clear();
    return true;
}

void MainWindow::loadFlipWorkFolder() {
    auto setting = prepareFlipWorkFolder(m_programDir);
    if (!setting) {
        // A missing folder gets its own message before the general one; other failures show the
        // general one alone.
        if (!std::filesystem::is_directory(project::flipFolder(m_programDir))) {
            m_prompter.warning(kProductTitle, kFlipFolderMissing);
        }
        loadFailed();
        return;
    }
    if (m_flipPage) {
        m_flipPage->setFlipProgram(QString::fromStdString(setting->programName), setting->is64Bit);
    }
}

void MainWindow::loadFailed() {
    m_prompter.warning(kProductTitle, kLoadFailed);
    // A start that failed has no project of the user's to ask about.
    m_loadFailed = true;
}

// The two flags are tested before storePages(), because input that the pages refuse would
// otherwise keep the window open.
bool MainWindow::queryClose() {
    if (m_endedByUpdater || m_loadFailed) return true;
    if (!storePages()) return false;
    if (!changedSinceSave()) return true;
    platform::Answer answer = m_prompter.question(
        kSaveTitle, QStringLiteral("検討条件が更新されています。保存しますか？"),
        platform::Buttons::YesNoCancel, platform::Answer::No, platform::Icon::Information);
    switch (answer) {
        case platform::Answer::Yes:
            // The window closes only when the project really was written.
            return m_data.projectPath == project::kUntitled ? saveAs() : save();
        case platform::Answer::No:
            return true;
        default:
            return false;
    }
}

void MainWindow::unload() {
    m_settings.save("Settings", "VerCheckFlag", m_checkVersionAtStart ? "True" : "False");
    m_settings.sync();
    m_unloaded = true;
}

// The calls are not counted: after two calls with false, a single call with true enables
// everything again.
void MainWindow::setCommandsEnabled(bool enabled) {
    menuBar()->setEnabled(enabled);
    m_toolBar->setEnabled(enabled);
    centralWidget()->setEnabled(enabled);
}

}  // namespace app
