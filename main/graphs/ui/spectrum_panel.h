#pragma once
// The widgets of one spectrum graph: plot box, the two label boxes, the vertical axis title
// picture, the fixed horizontal axis title and the four range boxes at the axis ends, placed
// in twips as the forms had them. The scale routine reads the ranges and the log switch, sets
// the scales, clears the boxes and runs the graph's drawing.
#include <QPoint>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>

#include "main/graphs/report_pictures.h"
#include "main/graphs/spectrum_graph.h"
#include "main/platform/picture_box.h"

namespace platform {
class NumberEntry;
}

class QCheckBox;
class QLabel;
class QLineEdit;

namespace graphs {

enum class SpectrumPanelKind { Response, Pier, Fourier };

// Places in twips within the panel.
struct SpectrumPanelLayout {
    QPoint plot;
    QPoint xAxis;
    QPoint yAxis;
    QPoint title;
    std::array<QPoint, 4> ranges;  // x minimum, x maximum, y minimum, y maximum
    int widthTwips = 7000;
    int heightTwips = 6400;
};

// The original control names, for objectName.
struct SpectrumPanelNames {
    QString plot, xAxis, yAxis, title, xTitleLabel;
    std::array<QString, 4> ranges;
};

// The layouts of the forms: a frame on a tab (plot at (960, 60)), the pier tab (plot at
// (1320, 540)) and the Fourier view (plot at (1080, 300)).
SpectrumPanelLayout frameSpectrumLayout();
SpectrumPanelLayout pierSpectrumLayout();
SpectrumPanelLayout fourierViewLayout();

class SpectrumGraphPanel : public QWidget {
    Q_OBJECT
public:
    SpectrumGraphPanel(SpectrumPanelKind kind, const SpectrumPanelLayout& layout,
                       const SpectrumPanelNames& names, QWidget* parent = nullptr);

    SpectrumPanelKind kind() const { return m_kind; }
    SpectrumBoxes boxes() const { return m_boxes; }
    platform::PictureBox* titleBox() const { return m_title; }
    QLineEdit* rangeBox(int index) const { return m_ranges[static_cast<size_t>(index)]; }
    QLabel* xTitleLabel() const { return m_xTitle; }

    // The check box "対数グラフにて表示" that switches the vertical axis; the pier graph has none
    // and is always logarithmic. Ticking or clearing it rescales.
    void setLogSwitch(QCheckBox* box);
    // The range boxes of the Fourier view select their text when entered.
    void setSelectOnFocus(bool on);

    // The range boxes' numbers and the log switch.
    SpectrumRange range() const;
    // What the graph draws on boxes that the scaling has cleared.
    void setDrawing(std::function<void(const SpectrumBoxes&, const SpectrumRange&)> draw) {
        m_draw = std::move(draw);
    }

    // The scale routine. False when the ranges give no scale: nothing is cleared or drawn.
    bool rescale();

    SpectrumPictureSource pictureSource() const;
    SpectrumPictureTexts pictureTexts() const;

signals:
    // A rescale that a range change or the log switch started was refused.
    void rescaleRefused();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rangeChanged(int index);
    double rangeValue(int index) const;

    SpectrumPanelKind m_kind;
    SpectrumBoxes m_boxes;
    platform::PictureBox* m_title = nullptr;
    QLabel* m_xTitle = nullptr;
    std::array<QLineEdit*, 4> m_ranges{};
    std::array<platform::NumberEntry*, 4> m_entries{};
    QCheckBox* m_log = nullptr;
    bool m_selectOnFocus = false;
    std::function<void(const SpectrumBoxes&, const SpectrumRange&)> m_draw;
};

}  // namespace graphs
