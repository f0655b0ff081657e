#pragma once
// The main window of Quorvane: menus, toolbar, the six pages with their selector, the file
// commands, the Help menu and the life of the program from its load to its close.
#include <QMainWindow>
#include <array>
#include <filesystem>
#include <memory>

#include "main/analysis/run_services.h"
#include "main/platform/project_page.h"
#include "main/platform/window_state.h"
#include "main/project/model.h"

class QAction;
class QButtonGroup;
class QRadioButton;
class QScrollArea;
class QToolBar;

namespace common {
class StagingJournal;
}

namespace platform {
class FileDialogs;
class PictureBox;
class Prompter;
class SettingsStore;
class WorkerRunner;
}  // namespace platform

namespace analysis {
class CalculationCommands;
}

namespace flip {
class NavigatorPage;
struct NavigatorHooks;
}  // namespace flip

namespace app {

inline constexpr int kPageCount = 6;
inline constexpr int kToolButtonCount = 13;

// What the window uses of the desktop; tests hand in fakes.
struct WindowServices {
    platform::Prompter& prompter;
    platform::FileDialogs& dialogs;
    platform::SettingsStore& settings;
    platform::WorkerRunner& runner;
    std::filesystem::path programDir;
    QString commandLine;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(const WindowServices& services, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The load: version, splash, recent files, default conditions, the baseline snapshot, the
    // caption and the FLIP work folder. False after a load failure, whose messages have been
    // shown; the caller then ends the program.
    bool load();

    // Pages.
    void selectPage(int index);  // as a click on the page's selector button
    int currentPage() const { return m_shownPage; }
    platform::ProjectPage* page(int index) const { return m_pages[index]; }
    // Stores the pages into the data. False, storing nothing, when the box being typed in held a
    // typo (named, and gone back): the command that asked stops there.
    bool storePages();
    void showPages();
    // The window sized to its widest and tallest page, but no larger than `available` (a
    // screen's working area) less a title bar, and placed inside it; a page taller or wider
    // than that scrolls.
    void fitToScreen(const QRect& available);
    QScrollArea* pageArea() const { return m_pageArea; }

    // File menu. save and saveAs return true when the project file was written.
    void newProject();
    void openProject();
    void openRecent(int item);  // File-menu item 1 to 4
    bool save();
    bool saveAs();
    // The recent-file items from the settings.
    void getRecentFiles();

    // Calculation menu: the batch calculation, the filter processing, the response list.
    void runBatchCalculation();
    void runFilterProcessing();
    void showResponseList();
    // The run's commands; result views, liquefaction steps and report writers are set here.
    analysis::CalculationCommands* calculationCommands() const { return m_calculation; }
    // Tools menu: the wave editor, modal.
    void openWaveEditor();

    // Help menu.
    void showManual();
    void showRevisionHistory();
    void checkForUpdate();
    void toggleVersionCheck();
    void showAbout();

    // "帳票印刷": hands the report of the last calculation to the report viewer.
    void printReport();

    // Closing: the save question (false keeps the window open), then the settings written at
    // exit. closeEvent runs both.
    bool queryClose();
    void unload();

    project::ProjectData& data() { return m_data; }
    const std::filesystem::path& programDir() const { return m_programDir; }
    QString versionText() const { return m_versionText; }
    bool checkVersionAtStart() const { return m_checkVersionAtStart; }
    void setCheckVersionAtStart(bool on);
    // An action of the menus or the toolbar by its control name (for tests).
    QAction* action(const QString& name) const;
    // What the pages' options allow of the window's pages, tabs and commands.
    platform::WindowState& windowState() { return m_windowState; }
    // Whether the command has been built into the program; a command runs only when it
    // exists and the options allow it.
    static bool commandExists(platform::WindowCommand command);

signals:
    // The window has closed for good: the program ends with it, whatever is still queued (a
    // message that would show with no window to go back to).
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildCentralArea();
    void buildCalculationCommands();
    // The FLIP navigator's hooks into the window and its other pages.
    void connectFlipNavigator();
    void connectFlipDialogs(flip::NavigatorHooks& hooks);
    void bindWindowState();
    void updateCommand(platform::WindowCommand command);
    void updateFlipMode();
    void switchPage(int index);
    void toolButtonClicked(int index);

    // Commands' shared steps.
    // Stores the pages, writes EDT and compares it with ORG; asks `text` when they differ.
    // False when the command must not go on: after Cancel, and after a Yes whose save was
    // cancelled or failed unless `goOnWhateverTheSave` (a command that keeps the conditions in
    // memory loses nothing by going on).
    bool askToSaveChanges(const QString& text, bool goOnWhateverTheSave = false);
    // Writes "ZQT_JKN." + ext; false after the writer's message.
    bool writeSnapshot(const char* ext);
    // Stores the pages and tells whether the conditions changed since the last save. A snapshot
    // that could not be written counts as a change: the file on disk is an older state, and
    // comparing it could pass unsaved edits for saved ones.
    bool changedSinceSave();
    // Writes the project file of `path`; false (after the writer's message) when it failed.
    bool writeProjectFile(const QString& path);
    // Removes the staged copies that saves killed half-way left behind, and from then on lists
    // the folders this run stages its files in for the next start.
    void removeLeftoverSaves();
    void setProjectIdentity(const QString& path);
    void setUntitled();
    void updateCaption();
    void startNewProject();
    bool resetProject();
    void openProjectFile(const QString& path);
    // The displays of a new or read project; the result graphs are cleared only when the reset
    // deleted the previous results (else they keep their pictures, as the files stayed).
    void showProjectDisplays(bool clearResults = true);
    void clearResultDisplays();
    void loadFlipWorkFolder();
    QString dataFolder() const;
    // Menus, toolbar and pages refuse input while the updater runs; the window itself stays
    // enabled so that its own windows keep working.
    void setCommandsEnabled(bool enabled);
    void loadFailed();
    // Whether the batch calculation, the filter processing or a FLIP step is under way, and the
    // message that the window cannot close meanwhile.
    bool runInProgress() const;
    void tellRunInProgress();

    platform::Prompter& m_prompter;
    platform::FileDialogs& m_dialogs;
    platform::SettingsStore& m_settings;
    platform::WorkerRunner& m_runner;
    std::filesystem::path m_programDir;
    QString m_commandLine;
    std::unique_ptr<common::StagingJournal> m_stagingJournal;

    project::ProjectData m_data;
    platform::WindowState m_windowState;
    platform::PageServices m_pageServices;
    QString m_versionText;
    bool m_checkVersionAtStart = false;
    int m_shownPage = 0;            // 0..5
    bool m_endedByUpdater = false;  // the updater asked the program to end: no save question

    std::array<platform::ProjectPage*, kPageCount> m_pages{};
    std::array<QRadioButton*, kPageCount> m_pageButtons{};
    QButtonGroup* m_pageGroup = nullptr;
    flip::NavigatorPage* m_flipPage = nullptr;
    QWidget* m_soilColumn = nullptr;
    QScrollArea* m_pageArea = nullptr;
    std::array<QAction*, 7> m_recentItems{};
    std::array<QAction*, kPageCount> m_pageItems{};
    // The menu item and the toolbar button (where it has one) of each governed command.
    std::array<std::array<QAction*, 2>, platform::kWindowCommandCount> m_commandItems{};
    QAction* m_calculationMenu = nullptr;
    QAction* m_versionCheckItem = nullptr;
    std::array<QAction*, kToolButtonCount + 1> m_toolButtons{};
    QToolBar* m_toolBar = nullptr;
    analysis::CalculationCommands* m_calculation = nullptr;
    std::unique_ptr<analysis::ResultViews> m_views;
    std::unique_ptr<analysis::ReportWriters> m_reports;
    std::unique_ptr<analysis::LiquefactionSteps> m_liquefaction;
    bool m_unloaded = false;
    bool m_loadFailed = false;
    // Whether ZQT_JKN.ORG holds the last baseline (its last write succeeded).
    bool m_baselineWritten = false;
};

}  // namespace app
