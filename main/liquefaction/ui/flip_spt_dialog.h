#pragma once
// Dialog2 "液状化条件　土質諸元の設定": the SPT points of the FLIP set, its range option of the
// equivalent-N formula, its load added to the effective overburden and the option that keeps
// these soil data when a FLIP analysis file is imported. Reads the FLIP set when made, writes
// it on OK; Cancel and the close box store nothing.
#include <QDialog>
#include <QImage>

class QCheckBox;
class QFrame;

namespace widgets {
class NumberBox;
}

namespace platform {
class EditGrid;
struct PageServices;
}  // namespace platform
namespace input {}

namespace liquefaction {

// Image1: the equivalent-N formula, what its effective overburden means, and as its last line
// the formula's range of validity, which the red line strikes through while the range is off.
QImage equivalentNFormulaPicture();

class FlipSptDialog : public QDialog {
    Q_OBJECT
public:
    FlipSptDialog(platform::PageServices& services, QWidget* parent = nullptr);

    // OK: stores the dialog into the FLIP set and closes.
    void store();

    platform::EditGrid* grid() const { return m_grid; }

private:
    platform::PageServices& m_services;
    platform::EditGrid* m_grid = nullptr;             // Aflg_fdos
    QCheckBox* m_keepOnRead = nullptr;                // Check1
    QCheckBox* m_rangeCheck = nullptr;                // Check2
    QFrame* m_strikeLine = nullptr;                   // Line2
    widgets::NumberBox* m_extraOverburden = nullptr;  // txt_gm2(1)
};

}  // namespace liquefaction
