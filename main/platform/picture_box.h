#pragma once
// The widget of a picture: shows its canvas on screen with the box's border. Figure code draws
// on the PictureCanvas part and never needs the widget.
#include <QWidget>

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

}  // namespace platform
