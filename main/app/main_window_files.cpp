// The File menu: new, open, save, Save As and the recent projects.
#include <QAction>
#include <filesystem>
#include <string_view>

#include "common/cp932.h"
#include "common/staging_journal.h"
#include "main/app/main_window.h"
#include "main/app/placeholder_pages.h"
#include "main/app/project_names.h"
#include "main/app/recent_files.h"
#include "main/app/window_texts.h"
#include "main/graphs/ui/output_wave_page.h"
#include "main/input/basic_conditions_page.h"
#include "main/liquefaction/ui/liquefaction_page.h"
#include "main/platform/file_dialogs.h"
#include "main/platform/prompter.h"
#include "main/platform/settings_store.h"
#include "main/project/project_file.h"
#include "main/project/reset.h"
#include "main/project/snapshot.h"
#include "main/waves/ui/input_wave_page.h"

namespace app {

namespace {

const QString kSettingsSection = QStringLiteral("Settings");
// The project file being saved, while it was being saved, as earlier versions kept it.
const QString kSaveInProgressKey = QStringLiteral("SaveInProgress");
// What still earlier versions stored under that key: the staged copy itself, the file's name
// with this added.
constexpr std::string_view kEarlierStagedSuffix = ".tmp~";
// Beside the settings: the folders the program stages its files in while it runs.
constexpr const char* kStagingJournalName = "Quorvane_staging.lst";
const QString kProjectFilter = QStringLiteral("ﾃﾞｰﾀ ﾌｧｲﾙ (*.zqt)|*.zqt");
const QString kUnsavedText =
    QStringLiteral("現在開いているデータが保存されていません。保存しますか？");

QString fromStd(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

QString MainWindow::dataFolder() const {
    return QString::fromStdString((m_programDir / "data").string());
}

bool MainWindow::writeSnapshot(const char* ext) {
    auto status = project::writeConditionFile(m_data, ext, 1, m_programDir);
    if (std::string_view(ext) == "ORG") m_baselineWritten = static_cast<bool>(status);
    if (!status) {
        m_prompter.warning(kProductTitle, fromStd(status.error().text()));
        return false;
    }
    return true;
}

bool MainWindow::changedSinceSave() {
    storePages();
    if (!writeSnapshot("EDT") || !m_baselineWritten) return true;
    return project::conditionFilesDiffer("EDT", "ORG", m_programDir) == -1;
}

bool MainWindow::writeProjectFile(const QString& path) {
    // A new file keeps the spelling the user chose; an existing one of the base name is replaced
    // whatever the case of its extension. Nothing takes the name before the whole file does.
    const std::filesystem::path file =
        project::projectSaveTarget(basePathOf(path).toStdString(), path.toStdString());
    // A save killed half-way leaves its staged copy beside the file: the next start removes it,
    // as the staging journal lists the folder.
    auto status = project::writeProjectFileTo(m_data, file, m_programDir);
    if (!status) {
        m_prompter.warning(kProductTitle, fromStd(status.error().text()));
        return false;
    }
    // The boxes refuse what the file cannot hold; a text that came in otherwise is named.
    if (const std::string lost = project::unheldTextsMessage(m_data); !lost.empty())
        m_prompter.warning(kProductTitle, fromStd(lost));
    return true;
}

void MainWindow::removeLeftoverSaves() {
    // Every folder this run stages a file in is listed before the staged copy is made there: a
    // save killed half-way (a project, a wave the editor saves, a picture) left its copy in one
    // of the folders the last run listed. Only copies whose program has ended go, never what
    // took such a name since.
    const std::filesystem::path journal = m_settings.besideSettings(kStagingJournalName);
    if (!journal.empty()) {
        m_stagingJournal = std::make_unique<common::StagingJournal>(journal);
        m_stagingJournal->start();
    }
    const QString saving = m_settings.get(kSettingsSection, kSaveInProgressKey);
    if (saving.isEmpty()) return;
    // A project save of an earlier version that was killed; a link's copy was made beside the
    // file it names.
    const std::filesystem::path file(saving.toStdString());
    std::error_code ec;
    common::StagedFile::removeLeftovers(file.parent_path());
    const std::filesystem::path named = std::filesystem::weakly_canonical(file, ec);
    if (!ec && named.parent_path() != file.parent_path())
        common::StagedFile::removeLeftovers(named.parent_path());
    if (file.string().ends_with(kEarlierStagedSuffix) &&
        std::filesystem::is_regular_file(std::filesystem::symlink_status(file, ec)))
        std::filesystem::remove(file, ec);
    m_settings.save(kSettingsSection, kSaveInProgressKey, QString());
    m_settings.sync();
}

bool MainWindow::askToSaveChanges(const QString& text, bool goOnWhateverTheSave) {
    if (!storePages()) return false;
    if (!changedSinceSave()) return true;
    platform::Answer answer =
        m_prompter.question(kSaveTitle, text, platform::Buttons::YesNoCancel, platform::Answer::No,
                            platform::Icon::Information);
    if (answer == platform::Answer::Cancel) return false;
    if (answer == platform::Answer::Yes) {
        // A save that was cancelled or failed would lose the changes if a command that replaces
        // the conditions went on.
        bool untitled = m_data.projectPath == project::kUntitled;
        const bool saved = untitled ? saveAs() : save();
        return saved || goOnWhateverTheSave;
    }
    return true;
}

void MainWindow::setProjectIdentity(const QString& path) {
    m_data.projectPath = path.toStdString();
    m_data.projectBasePath = basePathOf(path).toStdString();
    m_data.projectTitle = titleOf(path).toStdString();
    updateCaption();
}

void MainWindow::setUntitled() {
    m_data.projectPath = project::kUntitled;
    m_data.projectBasePath.clear();
    m_data.projectTitle = project::kUntitled;
    updateCaption();
}

void MainWindow::updateCaption() {
    setWindowTitle(windowCaption(m_versionText, fromStd(m_data.projectTitle)));
}

bool MainWindow::resetProject() {
    const project::ResetOutcome deleted = project::resetConditions(m_data, m_programDir);
    if (!deleted) m_prompter.info(kProductTitle, project::kDeleteFailedMessage);
    showProjectDisplays(deleted.workFilesDeleted);
    return static_cast<bool>(deleted);
}

void MainWindow::showProjectDisplays(bool clearResults) {
    // The output folder of the surface wave starts at the program folder; the input wave's
    // title belongs to the wave that was read.
    if (auto* basic = dynamic_cast<input::BasicConditionsPage*>(m_pages[0])) {
        basic->setOutputFolder(QString::fromStdString(m_programDir.string()));
    }
    if (auto* wave = dynamic_cast<waves::InputWavePage*>(m_pages[3])) wave->clearTitle();
    if (clearResults) clearResultDisplays();
    if (m_flipPage) m_flipPage->projectChanged();
}

void MainWindow::clearResultDisplays() {
    // The result graphs of a fresh project: no wave, the spectra's grids without a curve.
    if (auto* output = dynamic_cast<graphs::OutputWavePage*>(m_pages[4])) output->resetGraphs();
    // The results of the previous project are gone: empty result grids and charts.
    if (auto* liquefaction = dynamic_cast<liquefaction::LiquefactionPage*>(m_pages[2])) {
        liquefaction->initResultGrids();
        liquefaction->redrawCharts();
    }
}

void MainWindow::startNewProject() {
    resetProject();
    showPages();
    storePages();
    if (!m_data.switches.flipSw) selectPage(0);
    writeSnapshot("ORG");
    setUntitled();
}

void MainWindow::newProject() {
    if (!askToSaveChanges(kUnsavedText)) return;
    startNewProject();
}

void MainWindow::openProject() {
    if (!askToSaveChanges(kUnsavedText)) return;
    if (m_data.switches.filePath.empty()) m_data.switches.filePath = dataFolder().toStdString();
    QString path = m_dialogs.openFile(QStringLiteral("開く"), fromStd(m_data.switches.filePath),
                                      kProjectFilter);
    if (path.isEmpty()) return;
    m_data.switches.filePath = folderOf(path).toStdString();
    openProjectFile(path);
}

void MainWindow::openRecent(int item) {
    if (item < 1 || item > 4) return;
    if (!askToSaveChanges(kUnsavedText)) return;
    openProjectFile(m_recentItems[item]->text());
}

void MainWindow::openProjectFile(const QString& path) {
    // The page shown is stored before the read, so that nothing of it reaches the new data.
    selectPage(0);
    if (auto* basic = dynamic_cast<input::BasicConditionsPage*>(m_pages[0])) {
        basic->showCalculationTabOnly();
    }
    project::ResetOutcome deleted;
    std::vector<project::TextCell> textCells;
    auto status = project::readProjectFile(m_data, basePathOf(path).toStdString(), m_programDir,
                                           &deleted, &textCells);
    if (!status) {
        // Nothing of a file that could not be read stays: the user gets a fresh project.
        m_prompter.warning(kProductTitle, fromStd(status.error().text()));
        startNewProject();
        return;
    }
    if (!deleted) m_prompter.info(kProductTitle, project::kDeleteFailedMessage);
    showProjectDisplays(deleted.workFilesDeleted);
    if (m_flipPage) m_flipPage->projectRead();
    setProjectIdentity(path);
    showPages();
    storePages();
    writeSnapshot("ORG");
    pushRecentProject(m_settings, path);
    getRecentFiles();
    if (!textCells.empty())
        m_prompter.warning(kProductTitle, fromStd(project::textCellsMessage(textCells)));
}

bool MainWindow::save() {
    if (!storePages()) return false;
    if (m_data.projectPath == project::kUntitled) return saveAs();
    if (!writeProjectFile(fromStd(m_data.projectPath))) return false;
    writeSnapshot("ORG");
    return true;
}

bool MainWindow::saveAs() {
    if (!storePages()) return false;
    QString initialDir;
    QString initialName = fromStd(m_data.projectPath);
    if (m_data.projectPath == project::kUntitled) {
        if (m_data.switches.filePath.empty()) m_data.switches.filePath = dataFolder().toStdString();
        initialDir = fromStd(m_data.switches.filePath);
    } else {
        // The dialog joins the name to the folder: it takes the file name alone.
        initialDir = folderOf(initialName);
        initialName = fileNameOf(initialName);
    }
    // The dialog asks about the file the save replaces: the name with its extension, or the
    // project file of that name whatever its case.
    const platform::SaveTarget written = [](const QString& chosen) {
        const QString named = withProjectExtension(chosen);
        return QString::fromStdString(
            project::projectSaveTarget(basePathOf(named).toStdString(), named.toStdString())
                .string());
    };
    QString path = m_dialogs.saveFile(QStringLiteral("名前を付けて保存"), initialDir,
                                      kProjectFilter, initialName, written);
    if (path.isEmpty()) return false;
    path = withProjectExtension(path);
    m_data.switches.filePath = folderOf(path).toStdString();
    // The project takes the chosen name only with a written file: after a failed write the title
    // and the next save still name the file the project was opened from (or "無題"), never a
    // file that was not written.
    if (!writeProjectFile(path)) return false;
    setProjectIdentity(path);
    writeSnapshot("ORG");
    pushRecentProject(m_settings, path);
    getRecentFiles();
    return true;
}

void MainWindow::getRecentFiles() {
    auto entries = readRecentEntries(m_settings);
    if (entries[0].isEmpty()) return;
    m_recentItems[0]->setVisible(true);
    for (int i = 1; i <= kRecentEntries; ++i) {
        const QString& entry = entries[i - 1];
        if (entry.isEmpty()) continue;
        m_recentItems[i]->setText(entry);
        m_recentItems[i]->setVisible(true);
    }
}

}  // namespace app
