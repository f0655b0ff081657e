#pragma once
// "地盤の固有周期": the FLIP set's natural-period tables (backfill ground for Tb, ground below
// the sea bed or the caisson for Tu) in the two grids of the basic-conditions page, filled on
// request from the FLIP layers. Only OK stores them; it hands both periods to the caller.
#include <QDialog>
#include <QString>
#include <functional>

class QGroupBox;

namespace platform {
class EditGrid;
struct PageServices;
}  // namespace platform

namespace analysis {

// The caption of the lower ground's frame by the structure type chosen in the filter settings.
QString flipLowerGroundCaption(int structureType);

class FlipPeriodDialog : public QDialog {
    Q_OBJECT
public:
    // `structureType`: the type selected in the filter settings; `showPeriod` receives the
    // periods on OK (tb true: Tb, else Tu).
    FlipPeriodDialog(const platform::PageServices& services, int structureType,
                     std::function<void(bool tb, double period)> showPeriod,
                     QWidget* parent = nullptr);

    platform::EditGrid* grid(bool tb) const { return tb ? m_tb : m_tu; }
    QGroupBox* lowerGroundFrame() const { return m_lowerFrame; }

    // "地盤条件を呼出して上書き" (index 0 the Tu grid, 1 the Tb grid): after the question, the
    // grid shows the FLIP layers' thicknesses and Vs; nothing is stored.
    void fillFromLayers(int index);
    // OK: both grids into the FLIP set's tables, the periods to the caller, close.
    void store();

private:
    const platform::PageServices& m_services;
    std::function<void(bool, double)> m_showPeriod;
    platform::EditGrid* m_tb = nullptr;
    platform::EditGrid* m_tu = nullptr;
    QGroupBox* m_lowerFrame = nullptr;
};

}  // namespace analysis
