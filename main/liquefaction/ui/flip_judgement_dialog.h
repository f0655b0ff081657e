#pragma once
// Dialog5 "液状化の判定": the liquefaction judgement of the FLIP set that the FLIP navigator
// computed, on three tabs (result list, wave-form correction list, charts), with clipboard
// copies, the shear-stress history view on the FLIP set and the explanation of the regions.
// Making the dialog loads it: the lists are filled from the FLIP set and, with the FLIP set's
// correction on, the wave-form correction of the FLIP set is computed into its records.
#include <QDialog>

class QLabel;
class QPushButton;
class QTabWidget;

namespace platform {
class ReadOnlyGrid;
struct PageServices;
}  // namespace platform

namespace liquefaction {

class ChartsPanel;

class FlipJudgementDialog : public QDialog {
    Q_OBJECT
public:
    // Uses data, dialogs (the history view's exports) of `services`.
    FlipJudgementDialog(platform::PageServices& services, QWidget* parent = nullptr);

    // "せん断応力時刻歴の確認": the history view with the FLIP set as the working set for as
    // long as it is open; the one-dimensional set is the working set again afterwards.
    void showHistoryView();
    void showRegionExplanation();

    platform::ReadOnlyGrid* judgementGrid() const { return m_judgementGrid; }
    platform::ReadOnlyGrid* correctionGrid() const { return m_correctionGrid; }
    QTabWidget* tabs() const { return m_tabs; }

private:
    QWidget* buildListTab(platform::ReadOnlyGrid*& grid, const char* gridName, const char* copyName,
                          const char* copyLabel, const char* historyName);
    void load();

    platform::PageServices& m_services;
    QTabWidget* m_tabs = nullptr;
    platform::ReadOnlyGrid* m_judgementGrid = nullptr;   // Aflg_EK
    platform::ReadOnlyGrid* m_correctionGrid = nullptr;  // Aflg_EH
    QPushButton* m_historyButton = nullptr;              // Command2
    QLabel* m_rangeNote = nullptr;                       // lbl_sonota(46)
    ChartsPanel* m_charts = nullptr;
};

}  // namespace liquefaction
