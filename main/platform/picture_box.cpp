#include "main/platform/picture_box.h"

#include <QPaintEvent>
#include <QPainter>

namespace platform {

PictureBox::PictureBox(QWidget* parent) : PictureBox(1500, 1500, BorderStyle::None, parent) {}

PictureBox::PictureBox(int widthTwips, int heightTwips, BorderStyle border, QWidget* parent)
    : QWidget(parent), PictureCanvas(widthTwips, heightTwips, border) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The canvas sized itself before the widget part could follow.
    setFixedSize(outerSize());
}

void PictureBox::setPlaceTwips(int leftTwips, int topTwips) {
    move(twipsToPixels(leftTwips), twipsToPixels(topTwips));
}

QSize PictureBox::sizeHint() const { return outerSize(); }

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int b = borderPixels();
    p.drawImage(b, b, image());
    if (b > 0) {
        // A sunken frame of two pixels, as the single-border boxes looked.
        const QRect r = rect();
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(palette().color(QPalette::Dark));
        p.drawLine(r.topLeft() + QPoint(1, 1), r.topRight() + QPoint(-1, 1));
        p.drawLine(r.topLeft() + QPoint(1, 1), r.bottomLeft() + QPoint(1, -1));
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        p.setPen(palette().color(QPalette::Midlight));
        p.drawLine(r.bottomLeft() + QPoint(1, -1), r.bottomRight() + QPoint(-1, -1));
        p.drawLine(r.topRight() + QPoint(-1, 1), r.bottomRight() + QPoint(-1, -1));
    }
}

PictureBox* placedPictureBox(PictureBox* parent, const char* name, int left, int top, int width,
                             int height, const QColor& back) {
    auto* box = new PictureBox(width, height, BorderStyle::None, parent);
    box->setObjectName(name);
    box->setPlaceTwips(left, top);
    box->setBackColor(back);
    box->setTextFont(japaneseMonospaceFont(9));
    return box;
}

}  // namespace platform
