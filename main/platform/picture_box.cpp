#include "main/platform/picture_box.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace platform {

PictureBox::PictureBox(QWidget* parent) : PictureBox(1500, 1500, BorderStyle::None, parent) {}

PictureBox::PictureBox(int widthTwips, int heightTwips, BorderStyle border, QWidget* parent)
    : QWidget(parent), PictureCanvas(widthTwips, heightTwips, border) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The canvas sized itself before the widget part could follow.
    setFixedSize(outerSize());
    setScreenRatio(devicePixelRatioF());
}

void PictureBox::setPlaceTwips(int leftTwips, int topTwips) {
    move(twipsToPixels(leftTwips), twipsToPixels(topTwips));
}

QSize PictureBox::sizeHint() const { return outerSize(); }

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int b = borderPixels();
    // An opaque widget paints every device pixel itself: on a scaled desktop the image and the
    // frame lines, set at whole logical pixels, leave device pixels between them that would keep
    // whatever was on the screen before.
    p.fillRect(rect(), backColor());
    // A window moved to a screen of another scale: the next drawing is made for it.
    if (std::abs(devicePixelRatioF() - screenRatio()) > 0.001) setScreenRatio(devicePixelRatioF());
    p.drawImage(QRectF(b, b, innerWidth(), innerHeight()), screenImage());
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

TimeHistoryPanel buildTimeHistoryPanel(QWidget* parent, const TimeHistoryPanelNames& names,
                                       const QColor& plotBack) {
    const QColor lightGrey(0xE0, 0xE0, 0xE0);
    TimeHistoryPanel p;
    p.panel = new PictureBox(11535, 4695, BorderStyle::FixedSingle, parent);
    p.panel->setObjectName(names.panel);
    p.panel->setBackColor(lightGrey);
    p.panel->setTextFont(japaneseMonospaceFont(9));
    p.plot = placedPictureBox(p.panel, names.plot, 840, 420, 10335, 3555, plotBack);
    p.accAxis = placedPictureBox(p.panel, names.accAxis, 240, 420, 615, 3555, lightGrey);
    p.timeAxis = placedPictureBox(p.panel, names.timeAxis, 840, 3960, 10335, 495, lightGrey);
    // The panels are saved as the report's wave pictures.
    for (PictureBox* box : {p.panel, p.plot, p.accAxis, p.timeAxis})
        box->setPrintRatio(kReportPrintRatio);
    p.title = new QLabel(p.panel);
    p.title->setObjectName(names.title);
    p.title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // A few pixels taller than the form's label, so that the type's descenders are not cut.
    p.title->setGeometry(twipsToPixels(2040), twipsToPixels(120), twipsToPixels(7935),
                         twipsToPixels(195) + 4);
    return p;
}

}  // namespace platform
