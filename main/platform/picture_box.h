#pragma once
// The widget of a picture: shows its canvas on screen with the box's border. Figure code draws
// on the PictureCanvas part and never needs the widget.
#include <QWidget>

class QLabel;

#include "main/platform/picture_canvas.h"

namespace platform {

class PictureBox : public QWidget, public PictureCanvas {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);
    // Outer size in twips; the canvas is the inner area.
    PictureBox(int widthTwips, int heightTwips, BorderStyle border = BorderStyle::None,
               QWidget* parent = nullptr);

    PictureCanvas& canvas() { return *this; }
    const PictureCanvas& canvas() const { return *this; }

    // Place in twips of the parent.
    void setPlaceTwips(int leftTwips, int topTwips);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changed() override { update(); }
    void resized() override { setFixedSize(outerSize()); }
};

// A borderless picture box placed inside `parent` at (left, top) twips, with the graphs'
// 9-point monospace font: the plot and axis strips of the wave graphs.
PictureBox* placedPictureBox(PictureBox* parent, const char* name, int left, int top, int width,
                             int height, const QColor& back);

// The wave time-history panels (input wave, output wave and their FLIP dialogs) share one
// arrangement: a light grey panel of 11535 x 4695 twips with a single border, the plot at
// (840, 420) 10335 x 3555, the acceleration strip at (240, 420) 615 x 3555, the time strip at
// (840, 3960) 10335 x 495 and the centred title label at (2040, 120) 7935 x 195.
struct TimeHistoryPanelNames {
    const char* panel;
    const char* plot;
    const char* accAxis;
    const char* timeAxis;
    const char* title;
};
struct TimeHistoryPanel {
    PictureBox* panel = nullptr;
    PictureBox* plot = nullptr;
    PictureBox* accAxis = nullptr;
    PictureBox* timeAxis = nullptr;
    QLabel* title = nullptr;
};
TimeHistoryPanel buildTimeHistoryPanel(QWidget* parent, const TimeHistoryPanelNames& names,
                                       const QColor& plotBack);

}  // namespace platform
