#pragma once
// Page 0 of the main window, "基本条件": the analysis method and options, the design standard,
// the structure type with its parameters, the natural-period tables, beside the soil column.
// showData / storeData move the values between the page and the project; the click handlers
// keep frames, formula pictures, tabs and the window's menus in line with the choices.
#include <QMap>
#include <QString>
#include <array>

#include "main/platform/project_page.h"
#include "main/project/model.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace platform {
class EditGrid;
class PictureBox;
}  // namespace platform

namespace input {

class NumberBox;

// The print settings of the liquefaction chart come with the reports; until then their two
// buttons stay disabled.
inline constexpr bool kChartPrintSettingsAvailable = false;

class BasicConditionsPage : public platform::ProjectPage {
    Q_OBJECT
public:
    explicit BasicConditionsPage(platform::PageServices& services, QWidget* parent = nullptr);

    void showData(project::ProjectData& data) override;
    void storeData(project::ProjectData& data) override;

    // The output folder of the surface wave (read-only box `wave_fname`).
    QString outputFolder() const;
    void setOutputFolder(const QString& folder);
    // The soil-column figure ("Pic1") the window shows beside this page.
    QWidget* soilColumn() const;
    // The two switches of the engine input that are read live, not stored.
    bool backAnalysisFromSurface() const;
    bool ignoreStrainDependence() const;

    // Natural-period tables: a grid lost the focus (0 Tb, 1 Tu); the fill buttons (0 fills
    // the Tu table, 1 the Tb table).
    void periodGridLeft(int table);
    void fillPeriodTable(int index);
    // "編集" of the rounding frame.
    void editRounding();
    // "ﾌｫﾙﾀﾞ選択".
    void chooseOutputFolder();

private:
    // Construction, one tab at a time.
    QWidget* buildCalculationTab();
    QWidget* buildFilterTab();
    QWidget* buildPeriodTab();
    QGroupBox* buildParameterFrame(int frameIndex, const QString& boxPrefix);
    QGroupBox* buildBreakwaterFrame();
    QGroupBox* buildPierFrame();
    void buildHiddenSpectrumFrame();
    void connectHandlers();

    // Click handlers of the option logic.
    void structureTypeClicked(project::StructureType type);
    void pierRetainingClicked();
    void frictionMatClicked();
    void analysisMethodClicked(int index);
    void outputPositionClicked(int index);
    void responseSpectrumClicked(int index);
    void designStandardClicked();
    void switchClicked(int index);

    // Transfer helpers.
    void showPeriodGrid(platform::EditGrid* grid, const project::DataSet& set, bool tb);
    void readPeriodGrid(platform::EditGrid* grid, project::DataSet& set, bool tb);
    void showPeriodLabels(bool tb, double period);
    void checkImprovementFactor(int slot, NumberBox* box, project::ProjectData& data);
    void drawSoilColumn();
    void showPictureOf(const QStringList& group, const QString& shown);
    bool periodTabAllowed() const;

    project::ProjectData* data();

    QLabel* label(int index) const { return m_labels.value(index); }
    QGroupBox* frame(int index) const { return m_frames.value(index); }
    QLabel* picture(const QString& name) const { return m_pictures.value(name); }

    project::ProjectData* m_data = nullptr;
    QTabWidget* m_tabs = nullptr;
    platform::PictureBox* m_column = nullptr;
    platform::PictureBox* m_legend = nullptr;
    QMap<int, QLabel*> m_labels;           // lbl_sonota(n)
    QMap<int, QGroupBox*> m_frames;        // Fra_sonota(n)
    QMap<int, QGroupBox*> m_paramFrames;   // fra_gm0(n)
    QMap<QString, QLabel*> m_pictures;     // formula pictures by name
    std::array<NumberBox*, 6> m_txtGm0{};  // txt_gm0(0..5)
    std::array<NumberBox*, 2> m_txtA{};
    std::array<NumberBox*, 5> m_txtB{};
    std::array<NumberBox*, 5> m_txtC{};
    std::array<NumberBox*, 2> m_txtE{};
    std::array<NumberBox*, 6> m_txtF{};
    std::array<NumberBox*, 6> m_txtG{};
    std::array<QLabel*, 4> m_lblGm1{};
    std::array<QRadioButton*, 3> m_optJk1{};
    std::array<QRadioButton*, 2> m_optJk4{};
    std::array<QRadioButton*, 2> m_optJk2{};
    std::array<QRadioButton*, 2> m_option2E{};
    std::array<QRadioButton*, 2> m_optJk6{};
    // opt_gm4(n), by structure type (the fishing-port types at their own values).
    std::array<QRadioButton*, 12> m_structureButtons{};
    std::array<QCheckBox*, 5> m_chkGm1{};
    std::array<QCheckBox*, 2> m_upDown{};
    QCheckBox* m_chkSmac = nullptr;
    QCheckBox* m_chkGm0 = nullptr;
    QCheckBox* m_chkDdm = nullptr;
    QPushButton* m_command28 = nullptr;
    QPushButton* m_command29 = nullptr;
    std::array<QPushButton*, 2> m_cmdGm1{};
    platform::EditGrid* m_gridTb = nullptr;
    platform::EditGrid* m_gridTu = nullptr;
    QLineEdit* m_waveFolder = nullptr;
};

}  // namespace input
