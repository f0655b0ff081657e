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

}  // namespace platform
