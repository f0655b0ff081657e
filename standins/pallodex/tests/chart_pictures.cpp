#include "standins/pallodex/tests/chart_pictures.h"

#include <QPainter>
#include <filesystem>

#include "standins/pallodex/picture_store.h"

namespace pallodex {

QImage drawnCommands(const std::vector<std::string>& commands, const QRect& window, double scale,
                     double lift) {
    QImage image(window.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PictureLoader loader({});
    PictureCache pictures(loader, false);
    std::vector<std::string> problems;
    Drawing part;
    part.lines = commands;
    part.height = 200;
    part.textsPlaced = true;
    DrawingPainter(painter, reportFont(), scale, std::filesystem::path(), problems, pictures)
        .draw(part, QPointF(-window.x(), -window.y() + lift * scale), 4600);
    return image;
}

QImage drawnWhole(const Drawing& drawing, double scale) {
    return drawnCommands(drawing.lines,
                         QRect(0, 0, static_cast<int>(4600 * scale),
                               static_cast<int>(drawing.height * 100 * scale)),
                         scale);
}

}  // namespace pallodex
