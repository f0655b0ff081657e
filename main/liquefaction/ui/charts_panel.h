#pragma once
// The tab "Ⅰ～Ⅳの判定図" of the liquefaction page and of the FLIP set's judgement dialog: the
// judgement chart and the FL chart with their axis pictures, the legend of the correction
// overlay and the button "領域の説明".
#include <QWidget>

#include "main/liquefaction/ui/liquefaction_charts.h"

class QPushButton;

namespace platform {
class PictureBox;
}

namespace liquefaction {

class ChartsPanel : public QWidget {
    Q_OBJECT
public:
    // Places are the layout's twips, moved down by `shiftTwips` (negative: up, where the tab
    // bar is not part of the place); the button stands at `explainX`, `explainY`.
    ChartsPanel(int shiftTwips, int explainX, int explainY, QWidget* parent = nullptr);

    // Draws both charts and their axes from `chart` and shows the legend with the overlay.
    void draw(const ChartData& chart);

    platform::PictureBox* judgementChart() const { return m_chart; }
    platform::PictureBox* flChart() const { return m_flChart; }

signals:
    // "領域の説明" (Command22) was clicked.
    void explainRequested();

private:
    platform::PictureBox* m_chart = nullptr;      // Pic_1
    platform::PictureBox* m_chartAxis = nullptr;  // Pic_2
    platform::PictureBox* m_flChart = nullptr;    // Pic_3
    platform::PictureBox* m_flAxis = nullptr;     // Pic_4
    QWidget* m_legend = nullptr;
};

}  // namespace liquefaction
