/*
 * Shows a frameless, fixed-size window in the middle of the primary screen, with two labels over a
 * picture drawn in code. The constructor sets up the labels once, while the paint handler redraws
 * the whole picture on each paint event; the labels' transparent background lets it show through.
 * A key press closes the window.
 */
#include "main/app/splash_window.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

#include "main/app/window_texts.h"

namespace app {

SplashWindow::SplashWindow(const QString& versionText, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName("frmSplash");
    // Closing deletes the object, so it must be created with new, and a pointer to it must not be
    // used after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(320, 200);  // 4800 x 3000 twips

    auto* product = new QLabel(kProductTitle, this);
    product->setObjectName("lblProductName");
    QFont productFont = product->font();
    productFont.setPointSizeF(14.25);
    productFont.setItalic(true);
    product->setFont(productFont);

    auto* version = new QLabel(kVersionPrefix + versionText, this);
    version->setObjectName("lblVersion");
    QFont versionFont = version->font();
    versionFont.setPointSizeF(12);
    versionFont.setBold(true);
    version->setFont(versionFont);

    for (QLabel* label : {product, version}) {
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet("color: white; background: transparent;");
    }
    auto* layout = new QVBoxLayout(this);
    // The spare height is shared 3 to 2 above and below the labels, which puts them a little under
    // the middle.
    layout->addStretch(3);
    layout->addWidget(product);
    layout->addWidget(version);
    layout->addStretch(2);

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // Both centres are points, one on the screen and one in the window's own coordinates, so
        // their difference is the top left corner to move to.
        move(screen->availableGeometry().center() - rect().center());
    }
}

void SplashWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0, QColor(0x1d, 0x3f, 0x66));
    sky.setColorAt(1, QColor(0x0b, 0x1c, 0x2e));
    p.fillRect(rect(), sky);

    // Ground layers along the bottom with a seismic trace across the picture.
    const QColor layers[] = {QColor(0x8a, 0x6d, 0x46), QColor(0x6c, 0x53, 0x36),
                             QColor(0x4e, 0x3c, 0x29)};
    for (int i = 0; i < 3; ++i) {
        // Three bands of 14 pixels fill the bottom 42: at a height of 200 they start at 158, 172
        // and 186.
        p.fillRect(QRectF(0, height() - 42 + i * 14, width(), 14), layers[i]);
    }
    QPainterPath trace;
    trace.moveTo(0, 58);
    for (int x = 0; x <= width(); x += 4) {
        // A bell curve that is 1 at x = 130 and about 0.37 at 70 pixels to either side. The trace
        // therefore swings by at most 22 pixels around y = 58 and is nearly flat at both edges.
        double envelope = std::exp(-std::pow((x - 130.0) / 70.0, 2));
        trace.lineTo(x, 58 + 22 * envelope * std::sin(x * 0.45) * std::cos(x * 0.11));
    }
    p.setPen(QPen(QColor(0xf0, 0x8a, 0x4b, 200), 1.6));
    p.drawPath(trace);
    p.setPen(QColor(255, 255, 255, 60));
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so the
    // rectangle is shrunk to keep the right and bottom edges visible.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void SplashWindow::keyPressEvent(QKeyEvent*) { close(); }

}  // namespace app
