#pragma once
// The legend of a graph with a filtered curve: a rounded frame in the tooltip colour with a
// grey line "フィルター処理前" and a red line of width 2 "フィルター処理後".
#include <QWidget>

namespace graphs {

class FilterLegend : public QWidget {
public:
    // Size in twips; the two rows at the given heights (twips from the top of the frame),
    // the lines 360 to 1200 twips from its left, the labels at 1440.
    FilterLegend(int widthTwips, int heightTwips, int firstRowTwips, int secondRowTwips,
                 QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_first;
    int m_second;
};

}  // namespace graphs
