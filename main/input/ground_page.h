#pragma once
// Page 1 of the main window, "地盤": the soil-layer table, groundwater, surcharge, base damping,
// elastic-limit frequency, the two linear damping constants read at calculation time, and the
// ten user strain-dependence curves with their table, figure and exchange files.
#include <QString>
#include <array>

#include "main/platform/project_page.h"
#include "main/project/model.h"

class QGroupBox;
class QLabel;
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

class GroundPage : public platform::ProjectPage {
    Q_OBJECT
public:
    explicit GroundPage(platform::PageServices& services, QWidget* parent = nullptr);
    // Drops the application-wide focus handler first: ~QWidget still moves the focus, and the
    // handler must not reach the parts of a page already destroyed.
    ~GroundPage() override;

    void showData(project::ProjectData& data) override;
    void storeData(project::ProjectData& data) override;

    // The damping constants of material numbers -2 and -3 ("線形の減衰定数"), read by the
    // engine-input writer; not project data.
    double linearDamping(int materialNo) const;

    // The user-curve operations.
    void showCurve(int index);  // an option of the curves was chosen
    void curveCellEdited(int column, int row);
    void curveTableLeft();  // the curve table lost the focus
    void writeCurve();      // "書き出し"
    void readCurve();       // "読み込み"
    int selectedCurve() const;
    // The layer table's current column changed: the number lists and the hint follow it.
    void layerColumnChanged(int column);
    // The inner tabs: the number list and the name boxes follow each other.
    void innerTabChanged(int tab);

private:
    QWidget* buildLayerTab();
    QWidget* buildCurveTab();
    QGroupBox* buildMaterialList();
    QGroupBox* buildDampingList();
    void setUpCurveTable(int rows);
    void fillCurveTable(const project::MaterialCurveRecord& curve);
    void redrawCurve();
    void storeCurveTable(project::ProjectData& data);
    // What is wrong with the stored ground model, as one message; empty when nothing is. With
    // `readTable` the texts of the layer table add the faults that the stored numbers hide
    // (letters read as 0, empty rows between layers).
    QString groundWarning(const project::ProjectData& data, bool readTable) const;
    // Warns once for each new set of faults: a page stored again without a change that
    // alters them (a save, a page change) says nothing.
    void warnAboutGround(const project::ProjectData& data);
    project::ProjectData* data();

    project::ProjectData* m_data = nullptr;
    QTabWidget* m_tabs = nullptr;
    platform::EditGrid* m_layers = nullptr;
    platform::EditGrid* m_curveTable = nullptr;
    std::array<widgets::NumberBox*, 16> m_txtGm1{};
    std::array<QLabel*, 10> m_curveLegend{};  // lbl_gm1(20), (24)..(27), (35)..(39)
    std::array<QRadioButton*, 10> m_optGh{};
    QGroupBox* m_materialList = nullptr;  // fra_gm1(0)
    QGroupBox* m_dampingList = nullptr;   // fra_gm1(1)
    QLabel* m_hint = nullptr;             // lbl_sonota(43)
    QLabel* m_frequencyLabel = nullptr;   // lbl_sonota(33)
    platform::PictureBox* m_plot = nullptr;
    platform::PictureBox* m_gLabels = nullptr;
    platform::PictureBox* m_hLabels = nullptr;
    platform::PictureBox* m_strainLabels = nullptr;
    QString m_lastGroundWarning;  // of the model last shown or stored
};

}  // namespace input
