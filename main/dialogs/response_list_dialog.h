#pragma once
// The response lists "解析結果-応答一覧": the maximum responses of the ground column point by
// point in a read-only grid, with the four depth profiles on a second tab, a copy button and
// the switch that puts the lists into the report. The one-dimensional list colours the results
// that are only approximate; the FLIP list carries the buttons of the FLIP view chain.
#include <QDialog>
#include <array>
#include <optional>

#include "main/dialogs/view_chain.h"
#include "main/project/model.h"
#include "main/reports/exchange/report_names.h"

class QCheckBox;
class QFont;
class QPushButton;
class QTabWidget;

namespace platform {
class PictureBox;
class ReadOnlyGrid;
class SettingsStore;
}  // namespace platform

namespace dialogs {

enum class ResponseListKind { OneDimensional, Flip };

// The setting that puts the response lists into the report: "1" is on, anything else off.
inline const char* kPdfFlagSection = reports::kPrintSettingsSection;
inline const char* kPdfFlagKey = reports::kResponseListPrintKey;
bool readPdfFlag(const platform::SettingsStore& settings);
void writePdfFlag(platform::SettingsStore& settings, bool on);

// Fills the grid of either list from the data.
void fillResponseGrid(platform::ReadOnlyGrid& grid, ResponseListKind kind,
                      const project::ProjectData& data);
// The number of FLIP points the arrays can show.
int flipPointsShown(const project::FlipData& flip);

// The spacing of the lines of the one-dimensional list's red note, which wraps as the grids'
// header captions do (platform::headerCaptionLines): one em and a tenth.
double noteLineSpacing(const QFont& font);

class ResponseListDialog : public QDialog {
    Q_OBJECT
public:
    ResponseListDialog(ResponseListKind kind, project::ProjectData& model,
                       platform::SettingsStore& settings, QWidget* parent = nullptr);

    platform::ReadOnlyGrid* grid() const { return m_grid; }
    QCheckBox* reportSwitch() const { return m_report; }
    QTabWidget* tabs() const { return m_tabs; }
    // The four profiles: plot box and label box.
    platform::PictureBox* profilePlot(int i) const { return m_plots[static_cast<size_t>(i)]; }
    platform::PictureBox* profileLabels(int i) const { return m_labels[static_cast<size_t>(i)]; }
    QPushButton* button(const QString& name) const;

    // Draws the four profiles again (each clears its boxes first).
    void drawProfiles();
    void done(int result) override;
    // How the FLIP list was left; "閉じる" until a chain button is clicked.
    ChainExit exit() const { return m_exit.value_or(ChainExit::Close); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildListTab(QWidget* tab);
    void buildProfileTab(QWidget* tab);
    void leaveBy(ChainExit exit);

    ResponseListKind m_kind;
    project::ProjectData& m_data;
    platform::SettingsStore& m_settings;
    QTabWidget* m_tabs = nullptr;
    platform::ReadOnlyGrid* m_grid = nullptr;
    QCheckBox* m_report = nullptr;
    std::array<platform::PictureBox*, 4> m_plots{};
    std::array<platform::PictureBox*, 4> m_labels{};
    std::optional<ChainExit> m_exit;
};

}  // namespace dialogs
