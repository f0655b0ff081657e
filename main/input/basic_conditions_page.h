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
#include "main/widgets/structure_frames.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace widgets {
class NumberBox;
}

namespace platform {
class EditGrid;
class PictureBox;
}  // namespace platform

namespace input {

// The print settings of the liquefaction chart ("帳票印刷設定") follow the waveform correction.
inline constexpr bool kChartPrintSettingsAvailable = true;

class BasicConditionsPage : public platform::ProjectPage {
    Q_OBJECT
public:
    explicit BasicConditionsPage(platform::PageServices& services, QWidget* parent = nullptr);
    // Drops the application-wide focus handler first: ~QWidget still moves the focus, and the
    // handler must not reach the parts of a page already destroyed.
    ~BasicConditionsPage() override;

    void showData(project::ProjectData& data) override;
    void storeData(project::ProjectData& data) override;

    // The output folder of the surface wave (read-only box `wave_fname`).
    QString outputFolder() const;
    void setOutputFolder(const QString& folder);
    // A project is about to be read: the calculation tab is shown and the filter and period
    // tabs stay unavailable until the read project's options offer them again.
    void showCalculationTabOnly();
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
    // "帳票印刷設定" of either analysis: the liquefaction chart's print setting.
    void editChartPrintSettings();
    // "ﾌｫﾙﾀﾞ選択".
    void chooseOutputFolder();

private:
    // Construction, one tab at a time.
    QWidget* buildCalculationTab();
    QWidget* buildFilterTab();
    QWidget* buildPeriodTab();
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
    void showPeriodLabels(bool tb, double period);
    void drawSoilColumn();
    void showPictureOf(const QStringList& group, const QString& shown);

    project::ProjectData* data();

    QLabel* label(int index) const { return m_labels.value(index); }
    QGroupBox* frame(int index) const { return m_frames.value(index); }
    QLabel* picture(const QString& name) const { return m_pictures.value(name); }

    project::ProjectData* m_data = nullptr;
    QTabWidget* m_tabs = nullptr;
    platform::PictureBox* m_column = nullptr;
    platform::PictureBox* m_legend = nullptr;
    QMap<int, QLabel*> m_labels;         // lbl_sonota(n)
    QMap<int, QGroupBox*> m_frames;      // Fra_sonota(n)
    QMap<QString, QLabel*> m_pictures;   // formula pictures by name
    QLabel* m_roundingDigits = nullptr;  // lbl_sonota(55)
    QLabel* m_roundingRule = nullptr;    // lbl_sonota(56)
    // Fra_sonota(31): the ground below the sea bed or the caisson, by structure type.
    QGroupBox* m_lowerGroundFrame = nullptr;
    widgets::NumberBox* m_outputElevation = nullptr;  // txt_gm0(0)
    widgets::NumberBox* m_jobName = nullptr;          // txt_gm0(1)
    // The parameter frames with their boxes and period labels.
    widgets::StructureFrames m_structure;
    widgets::NumberBox* m_spectrumDamping = nullptr;         // txt_gm0(5)
    std::array<QRadioButton*, 3> m_methodButtons{};          // Opt_jk1(n)
    std::array<QRadioButton*, 2> m_spectrumButtons{};        // Opt_jk4(n)
    std::array<QRadioButton*, 2> m_outputPositionButtons{};  // Opt_jk2(n)
    std::array<QRadioButton*, 2> m_outputWaveTypeButtons{};  // Option_2E(n)
    std::array<QRadioButton*, 2> m_standardButtons{};        // Opt_jk6(n)
    // opt_gm4(n), by structure type (the fishing-port types at their own values).
    std::array<QRadioButton*, 12> m_structureButtons{};
    // chk_gm1(0..4)
    QCheckBox* m_judgeLiquefaction = nullptr;
    QCheckBox* m_calculateKh = nullptr;
    QCheckBox* m_periodFromGround = nullptr;
    QCheckBox* m_waveformCorrection = nullptr;
    QCheckBox* m_flipWaveformCorrection = nullptr;
    std::array<QCheckBox*, 2> m_engineSwitches{};       // UpDown_SW(n)
    QCheckBox* m_smacFilter = nullptr;                  // Chk_smac
    QCheckBox* m_pierRetaining = nullptr;               // chk_ddm
    QPushButton* m_liquefactionChartPrint = nullptr;    // Command28
    QPushButton* m_flipChartPrint = nullptr;            // Command29
    std::array<QPushButton*, 2> m_groundCallButtons{};  // cmd_gm1(n)
    platform::EditGrid* m_gridTb = nullptr;
    platform::EditGrid* m_gridTu = nullptr;
    QLineEdit* m_waveFolder = nullptr;
};

}  // namespace input
