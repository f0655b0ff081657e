#pragma once
// Page 5 of the main window, the FLIP navigator: the numbered frames with their buttons, the
// analysis folder and the FLIP program, the imported deck's name, the FLIP layer grid and the
// result box. The buttons run the navigator's actions (navigator.h); what they need of the
// rest of the window (the other pages' graphs and pictures, the menus) comes through hooks
// that the window sets.
#include <QImage>
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "common/result.h"
#include "main/flip/navigator/navigator.h"
#include "main/platform/project_page.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QGroupBox;

namespace widgets {
class ProgressWindow;
}

namespace flip {

// What the window lends the navigator; a hook that is not set does nothing.
struct NavigatorHooks {
    // Menus, toolbar and the other pages refuse input (false) or take it again (true).
    std::function<void(bool)> setCommandsEnabled;
    std::function<void()> refreshRecentFiles;
    std::function<bool()> writeEditSnapshot;
    // The input-wave page's file reading on the working set (0 simple, 1 port laboratory).
    std::function<bool(int)> readInputWave;
    std::function<common::Status()> saveInputWavePicture;
    std::function<common::Status()> saveFourierPicture;
    std::function<void()> redrawFourier;
    // After the pier spectrum of the FLIP set was computed: the pier graph drawn from it and
    // its picture saved; `composed` receives the composition.
    std::function<common::Status(QImage* composed)> savePierPicture;
    // The main window's soil-column picture redrawn from the working set.
    std::function<void()> drawSoilColumn;
    std::function<void()> showPages;
    std::function<reports::ConditionWidgets()> conditionWidgets;
    // The other subsystems' dialogs that the buttons open: the window composes them, so the
    // page links no other page's library.
    std::function<void(const QImage& soilColumn)> showSoilColumnDialog;
    std::function<void()> showInputWaveDialog;
    std::function<void()> showUnitWeightDialog;
    std::function<void()> showSoilDataDialog;
    std::function<void()> showVsDialog;
    // `resultShown` redraws the page's result box whenever the dialog shows a result.
    std::function<void(std::function<void()> resultShown)> showFilterDialog;
    // The pier view, which shows the pier graph as it was last drawn.
    std::function<void()> showPierView;
    std::function<void(ViewLoop)> runViewLoop;
    std::function<void()> runLiquefactionLoop;
    std::function<void()> saveStressPictures;
    std::function<common::Status(const analysis::FilterPicture&)> saveFilterPicture;
};

class NavigatorPage : public platform::ProjectPage, private NavigatorServices {
    Q_OBJECT
public:
    NavigatorPage(platform::PageServices& services, QWidget* parent = nullptr);
    ~NavigatorPage() override;

    void setHooks(NavigatorHooks hooks) { m_hooks = std::move(hooks); }

    void showData(project::ProjectData& data) override;
    void storeData(project::ProjectData&) override {}

    // The FLIP program setting read from EXE_NAME.DAT at start-up.
    void setFlipProgram(const QString& name, bool is64Bit);
    QString flipProgram() const;
    bool is64Bit() const;
    QString analysisFolderText() const;
    QString elevationText() const;
    QString dataFileText() const;

    Navigator& navigator() { return *m_navigator; }
    QPushButton* button(int index) const { return m_buttons[index]; }
    QPushButton* chooseButton() const { return m_choose; }
    QTableWidget* layerGrid() const { return m_grid; }
    // The result box: txt_flip(0..2) and snd_ks1..3.
    QLineEdit* peakBox(int index) const { return m_peaks[index]; }
    QLineEdit* khBox(int index) const { return m_kh[index]; }
    QLabel* structureLabel() const { return m_structure; }
    // The soil-column picture the last drawing made (Dialog11 shows it).
    const QImage& soilColumnPicture() const { return m_soilColumn; }
    // The progress window while a worker runs.
    widgets::ProgressWindow* progressWindow() const { return m_progress; }

    // Fills the page's fields, grid and result box from the data and the navigator.
    void refresh();
    // A new or read project: the result boxes as the FLIP set's reset leaves them, the input
    // peak of a read FLIP wave, the grid and the structure from the data.
    void projectChanged();
    // After a project file was read: its FLIP part's input peak, unsigned, whatever the wave holds.
    void projectRead();

signals:
    // An action ended (the window redraws what the action changed).
    void actionFinished(int index);

private:
    // NavigatorServices.
    platform::Prompter& prompter() override;
    platform::FileDialogs& fileDialogs() override;
    platform::WorkerRunner& runner() override;
    platform::SettingsStore& settings() override;
    void setBusy(bool busy, const std::string& step) override;
    void refreshRecentFiles() override;
    bool writeEditSnapshot() override;
    void pageChanged() override { refresh(); }
    void drawSoilColumn() override;
    common::Status saveInputWavePicture() override;
    common::Status saveFourierPicture() override;
    void redrawFourier() override;
    common::Status savePierSpectrumPicture() override;
    common::Status saveFilterPicture(const analysis::FilterPicture& picture) override;
    void saveStressPictures() override;
    bool readInputWave(int format) override;
    void showPages() override;
    void showSoilColumnDialog() override;
    void showInputWaveDialog() override;
    void showUnitWeightDialog() override;
    void showSoilDataDialog() override;
    void showVsDialog() override;
    void showFilterDialog() override;
    void showPierView() override;
    void runViewLoop(ViewLoop loop) override;
    void runLiquefactionLoop() override;
    reports::ConditionWidgets conditionWidgets() override;

    void buildPage();
    void clicked(int index);
    void fillGrid();

    std::unique_ptr<Navigator> m_navigator;
    NavigatorHooks m_hooks;
    std::array<QPushButton*, 16> m_buttons{};
    // "処理波形表示" stays off after an open-type pier is read from a project file, until the
    // filter settings are confirmed again or another project starts.
    bool m_processedWaveEnabled = true;
    QPushButton* m_choose = nullptr;
    QLineEdit* m_folder = nullptr;
    QLineEdit* m_program = nullptr;
    QRadioButton* m_bit32 = nullptr;
    QRadioButton* m_bit64 = nullptr;
    QLabel* m_elevation = nullptr;
    QLabel* m_dataFile = nullptr;
    QTableWidget* m_grid = nullptr;
    std::array<QLineEdit*, 3> m_peaks{};
    std::array<QLineEdit*, 3> m_kh{};
    std::array<QLabel*, 3> m_khLabels{};
    QLabel* m_filteredLabel = nullptr;
    QLabel* m_structure = nullptr;
    QLabel* m_status = nullptr;
    QImage m_soilColumn;
    widgets::ProgressWindow* m_progress = nullptr;
};

}  // namespace flip
