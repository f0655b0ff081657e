#pragma once
// Dialog16: the fixed explanation of regions I to IV of the judgement chart.
#include <QDialog>

namespace liquefaction {

class RegionExplanationDialog : public QDialog {
    Q_OBJECT
public:
    explicit RegionExplanationDialog(QWidget* parent = nullptr);
};

}  // namespace liquefaction
