#pragma once
// Page 2 of the main window: the SPT points and the options of the equivalent-N computation
// (tab "液状化条件"), the judgement (tab "液状化判定"), the wave-form correction (tab
// "地震動波形補正") and the two charts (tab "Ⅰ～Ⅳの判定図").
#include <array>

#include "main/liquefaction/result_rows.h"
#include "main/liquefaction/ui/stress_history_view.h"
#include "main/platform/project_page.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace widgets {
class NumberBox;
}

namespace platform {
class EditGrid;
class ReadOnlyGrid;
class PictureBox;
}  // namespace platform
namespace input {}

namespace liquefaction {

struct JudgementStep;
class ChartsPanel;

class LiquefactionPage : public platform::ProjectPage {
    Q_OBJECT
public:
    explicit LiquefactionPage(platform::PageServices& services, QWidget* parent = nullptr);

    // ShowLiquefactionPage / StoreLiquefactionPage.
    void showData(project::ProjectData& data) override;
    void storeData(project::ProjectData& data) override;

    // Both result grids with their headers and one empty row (InitLiquefactionGrids); the
    // histories of an earlier judgement are forgotten, so the view lists nothing.
    void initResultGrids();
    // Everything the batch calculation's judgement step produced: grids, charts, histories.
    void showJudgement(const JudgementStep& step);
    // The judgement's rows (Aflg_EK) and the correction's (Aflg_EH); either may be empty.
    void showResults(const std::vector<GridRow>& judgement, const std::vector<GridRow>& corrected);
    // Redraws the charts from the working set.
    void redrawCharts();

    // Opens the explanation of the regions (Command22) and the history view (Command23, 4).
    void showRegionExplanation();
    void showHistoryView();
    const JudgedHistories& judgedHistoriesShown() const { return m_histories; }

    platform::ReadOnlyGrid* judgementGrid() const { return m_judgementGrid; }
    platform::ReadOnlyGrid* correctionGrid() const { return m_correctionGrid; }
    QTabWidget* tabs() const { return m_tabs; }

private:
    QWidget* buildConditionsTab();
    QWidget* buildJudgementTab();
    QWidget* buildCorrectionTab();
    QWidget* buildChartsTab();
    void surfaceOptionChanged();

    QTabWidget* m_tabs = nullptr;
    platform::EditGrid* m_sptGrid = nullptr;
    std::array<QRadioButton*, 2> m_surface{};
    std::array<widgets::NumberBox*, 2> m_boxes{};
    QLabel* m_elevationLabel = nullptr;
    QCheckBox* m_rangeCheck = nullptr;
    QFrame* m_strikeLine = nullptr;
    platform::ReadOnlyGrid* m_judgementGrid = nullptr;
    std::array<QLabel*, 2> m_rangeLegends{};  // "*2" and "*3" beneath it
    platform::ReadOnlyGrid* m_correctionGrid = nullptr;
    QPushButton* m_historyButtonJudgement = nullptr;   // Command23
    QPushButton* m_historyButtonCorrection = nullptr;  // Command4
    ChartsPanel* m_charts = nullptr;
    JudgedHistories m_histories;
};

}  // namespace liquefaction
