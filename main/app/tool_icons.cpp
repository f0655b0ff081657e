/*
 * Draws the toolbar pictures and the program's own icon with QPainter, so no image files are
 * needed. toolIcon has render draw one picture at several pixel sizes and gathers the pixmaps in
 * one QIcon. render prepares a painter scaled to a 24-unit grid, sets a default ink pen and calls
 * the draw function for the kind asked for. The draw functions change the pen and brush without
 * restoring them, which works because every pixmap gets a painter of its own. programIcon repeats
 * the set-up for a separate picture.
 */
#include "main/app/tool_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace app {

namespace {

const QColor kInk(0x2b, 0x3a, 0x4a);
const QColor kPaper(0xfb, 0xfb, 0xf7);
const QColor kBlue(0x2f, 0x6f, 0xb5);
const QColor kGreen(0x2e, 0x8b, 0x57);
const QColor kAmber(0xe0, 0xa1, 0x2a);
const QColor kRed(0xc0, 0x39, 0x2b);

// All pictures are drawn on a 24 x 24 grid and scaled to the pixmap size.
void drawPage(QPainter& p) {
    // The outline leaves out its top right corner, from (14.5, 2.5) to (19.5, 7.5), and the
    // polyline after it draws the folded flap there. The outline uses whatever pen the caller has
    // set.
    QPainterPath page;
    page.moveTo(5, 2.5);
    page.lineTo(14.5, 2.5);
    page.lineTo(19.5, 7.5);
    page.lineTo(19.5, 21.5);
    page.lineTo(5, 21.5);
    page.closeSubpath();
    p.setBrush(kPaper);
    p.drawPath(page);
    p.drawPolyline(QPolygonF({{14.5, 2.5}, {14.5, 7.5}, {19.5, 7.5}}));
}

void drawNew(QPainter& p) {
    drawPage(p);
    // The pen changes after the page is drawn, so the page keeps its ink outline and just the plus
    // is green. Both strokes have their middle at (12, 15).
    p.setPen(QPen(kGreen, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12, 11.5), QPointF(12, 18.5));
    p.drawLine(QPointF(8.5, 15), QPointF(15.5, 15));
}

void drawOpen(QPainter& p) {
    p.setBrush(kAmber.lighter(125));
    p.drawPolygon(QPolygonF({{2.5, 5.5}, {9, 5.5}, {11, 7.5}, {20, 7.5}, {20, 19.5}, {2.5, 19.5}}));
    // The front of the folder comes second because it has to cover the lower part of the back.
    p.setBrush(kAmber);
    p.drawPolygon(QPolygonF({{2.5, 19.5}, {6, 11}, {22.5, 11}, {19.5, 19.5}}));
}

void drawSave(QPainter& p) {
    p.setBrush(kBlue);
    QPainterPath disk;
    disk.moveTo(3.5, 3.5);
    disk.lineTo(17.5, 3.5);
    disk.lineTo(20.5, 6.5);
    disk.lineTo(20.5, 20.5);
    disk.lineTo(3.5, 20.5);
    disk.closeSubpath();
    p.drawPath(disk);
    p.setBrush(kPaper);
    p.drawRect(QRectF(7, 3.5, 9, 6));
    p.drawRect(QRectF(6.5, 13, 11, 7.5));
    // The dark slot lies inside the upper paper rectangle, so it has to be painted after it.
    p.setBrush(kInk);
    p.drawRect(QRectF(13, 4.5, 2, 4));
}

void drawCalculate(QPainter& p) {
    p.setBrush(kGreen);
    p.drawEllipse(QRectF(2.5, 2.5, 19, 19));
    p.setBrush(Qt::white);
    // The outline is switched off after the disc, which keeps its ink edge while the triangle gets
    // none.
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF({{9.5, 7}, {17.5, 12}, {9.5, 17}}));
}

void drawFilter(QPainter& p) {
    p.setBrush(kBlue.lighter(140));
    p.drawPolygon(QPolygonF({{3, 4}, {21, 4}, {14, 12.5}, {14, 20}, {10, 17.5}, {10, 12.5}}));
}

void drawPrint(QPainter& p) {
    p.setBrush(kPaper);
    p.drawRect(QRectF(7, 2.5, 10, 7));
    p.setBrush(QColor(0x9a, 0xa7, 0xb4));
    p.drawRoundedRect(QRectF(2.5, 9, 19, 8.5), 1.5, 1.5);
    p.setBrush(kPaper);
    p.drawRect(QRectF(7, 14, 10, 7.5));
    p.setPen(QPen(kInk, 1));
    p.drawLine(QPointF(9, 17), QPointF(15, 17));
    p.drawLine(QPointF(9, 19), QPointF(13, 19));
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(QRectF(17.5, 11, 2, 2));
}

// Draws the handle first so that the glass covers its inner end, and leaves a blue pen and a pale
// brush set for the caller's sign. The glass spans 3 to 16 on both axes, so its centre is (9.5,
// 9.5) and the zoom signs are centred there.
void drawLens(QPainter& p) {
    p.setPen(QPen(kInk, 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(14.5, 14.5), QPointF(20.5, 20.5));
    p.setPen(QPen(kInk, 1.6));
    p.setBrush(QColor(0xe8, 0xf1, 0xfb));
    p.drawEllipse(QRectF(3, 3, 13, 13));
    p.setPen(QPen(kBlue, 1.8, Qt::SolidLine, Qt::RoundCap));
}

void drawZoomAll(QPainter& p) {
    drawLens(p);
    p.drawRect(QRectF(6.5, 6.5, 6, 6));
}

void drawZoomIn(QPainter& p) {
    drawLens(p);
    p.drawLine(QPointF(9.5, 6.5), QPointF(9.5, 12.5));
    p.drawLine(QPointF(6.5, 9.5), QPointF(12.5, 9.5));
}

void drawZoomOut(QPainter& p) {
    drawLens(p);
    p.drawLine(QPointF(6.5, 9.5), QPointF(12.5, 9.5));
}

void drawHelp(QPainter& p) {
    p.setBrush(kBlue);
    p.drawEllipse(QRectF(2.5, 2.5, 19, 19));
    QFont font("DejaVu Sans");
    // The size is in grid units because the painter's scale applies to text too: 15 becomes 30
    // pixels in a 48-pixel picture.
    font.setPixelSize(15);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(2.5, 2.5, 19, 19), Qt::AlignCenter, "?");
}

QPixmap render(ToolIcon kind, int size) {
    QPixmap pixmap(size, size);
    // A new QPixmap has undefined contents, so it is cleared before anything is painted.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Dividing by 24.0 keeps the factor fractional: 16 pixels give 0.667, where integer division
    // would give 0. Pen widths scale as well, so the 1.2 units below come to 0.8 pixels at size 16
    // and 2.4 at size 48.
    p.scale(size / 24.0, size / 24.0);
    p.setPen(QPen(kInk, 1.2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    switch (kind) {
        case ToolIcon::New:
            drawNew(p);
            break;
        case ToolIcon::Open:
            drawOpen(p);
            break;
        case ToolIcon::Save:
            drawSave(p);
            break;
        case ToolIcon::Calculate:
            drawCalculate(p);
            break;
        case ToolIcon::Filter:
            drawFilter(p);
            break;
        case ToolIcon::Print:
            drawPrint(p);
            break;
        case ToolIcon::ZoomAll:
            drawZoomAll(p);
            break;
        case ToolIcon::ZoomIn:
            drawZoomIn(p);
            break;
        case ToolIcon::ZoomOut:
            drawZoomOut(p);
            break;
        case ToolIcon::Help:
            drawHelp(p);
            break;
    }
    return pixmap;
}

}  // namespace

QIcon toolIcon(ToolIcon kind) {
    QIcon icon;
    for (int size : {16, 24, 32, 48}) icon.addPixmap(render(kind, size));
    return icon;
}

QIcon programIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 24.0, size / 24.0);
        // A soil column with a seismic trace across it.
        p.setPen(Qt::NoPen);
        const QColor layers[] = {QColor(0xd9, 0xb9, 0x7c), QColor(0xb5, 0x8b, 0x52),
                                 QColor(0x8c, 0x6a, 0x43), QColor(0x5e, 0x4a, 0x36)};
        // Each band is 5 units high and starts where the one above ends: the first covers y 2 to
        // 7, the last 17 to 22.
        for (int i = 0; i < 4; ++i) {
            p.setBrush(layers[i]);
            p.drawRect(QRectF(2, 2 + i * 5, 20, 5));
        }
        p.setPen(QPen(kRed, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({{2, 12},
                                  {6, 12},
                                  {8, 6},
                                  {10.5, 18},
                                  {13, 8},
                                  {15, 15},
                                  {17, 10.5},
                                  {19, 12},
                                  {22, 12}}));
        // The painter is still in scope here, so painting is ended explicitly before the pixmap is
        // handed to the icon.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace app
