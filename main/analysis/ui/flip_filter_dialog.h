#pragma once
// "フィルター設定": the structure conditions of the FLIP set (type, the type's filter
// parameters, the open-type pier's period and spectrum range, natural periods from the ground,
// the pier-retaining switch), with the type's parameter frame and formula pictures. Its OK
// stores them and tells the FLIP navigator page how its result block must look.
#include <QDialog>
#include <QString>
#include <array>
#include <functional>

#include "main/project/model.h"
#include "main/widgets/structure_frames.h"

class QCheckBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QRadioButton;

namespace platform {
struct PageServices;
}

namespace analysis {

// The result block of the FLIP navigator page for a structure type.
struct FlipResultBlock {
    QString typeName;             // lbl_sonota(67)
    QString filteredCaption;      // lbl_sonota(66), caption of the filtered peak
    bool filteredShown = true;    // txt_flip(2) and "処理波形表示" (Cmd_FLIP(12))
    bool deepMixing = false;      // snd_ks2, snd_ks3 with lbl_sonota(69), (70) shown
    QString khCaption;            // lbl_sonota(68)
    QString bodyCaption;          // lbl_sonota(69), deep mixing only
    QString improvedBodyCaption;  // lbl_sonota(70), deep mixing only
};
FlipResultBlock flipResultBlock(int structureType, bool pierRetaining);

// The number of period divisions a box's number gives: rounded (halves to even) and kept within
// 2 to 1024, which the spectrum computation can take.
std::int16_t flipPeriodDivisions(double value);

class FlipFilterDialog : public QDialog {
    Q_OBJECT
public:
    // `stored` is called by OK with the result block of the stored type.
    FlipFilterDialog(const platform::PageServices& services,
                     std::function<void(const FlipResultBlock&)> stored, QWidget* parent = nullptr);

    QRadioButton* typeButton(int structureType) const;
    // The type of the selected option; kStructureNone when none is selected.
    int selectedType() const;
    const widgets::StructureFrames& frames() const { return m_frames; }
    QCheckBox* pierRetaining() const { return m_pierRetaining; }
    QCheckBox* periodFromGround() const { return m_periodFromGround; }
    QPushButton* groundButton() const { return m_ground; }
    QLabel* caption(int index) const;            // lbl_sonota(8), (9), (10)
    QLabel* picture(const QString& name) const;  // the formula pictures

    // The natural-period dialog's OK writes the computed periods here.
    void showPeriod(bool tb, double period);
    // "地盤設定": the natural-period dialog over this one.
    void editGroundPeriods();
    // OK: stores everything, reports the result block and closes.
    void store();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildTypeFrame();
    QWidget* buildPictures();
    // The size the dialog needs for the type that needs the most room.
    QSize largestTypeSize();
    void load();
    void typeClicked(int structureType);
    void pierRetainingClicked();
    void frictionMatClicked();
    void periodSwitchClicked();
    void showOnly(const QStringList& group, const char* shown);

    const platform::PageServices& m_services;
    project::ProjectData& m_data;
    std::function<void(const FlipResultBlock&)> m_stored;
    widgets::StructureFrames m_frames;
    std::array<QRadioButton*, 12> m_types{};  // by structure type
    QCheckBox* m_pierRetaining = nullptr;     // chk_ddm
    QCheckBox* m_periodFromGround = nullptr;  // chk_gm1(2)
    QPushButton* m_ground = nullptr;          // Command1
    std::array<QLabel*, 3> m_captions{};      // lbl_sonota(8..10)
};

}  // namespace analysis
