/*
 * Paints drawing commands into memory images and builds a chart from a test site's points. chartOf
 * passes the points to the report writer and packs its lines into a Drawing; drawnWhole sizes a
 * window for such a drawing and leaves the painting to drawnCommands.
 */
#include "standins/pallodex/tests/chart_pictures.h"

#include <QPainter>
#include <filesystem>

#include "main/reports/liquefaction_drawings.h"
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
    // The offset brings the window's corner to pixel 0,0. With window y 300, lift 20 and scale
    // 0.5, the drawing starts at -290.
    DrawingPainter(painter, reportFont(), scale, std::filesystem::path(), problems, pictures)
        .draw(part, QPointF(-window.x(), -window.y() + lift * scale), 4600);
    return image;
}

// One unit of height is 100 drawing units: height 34 at scale 0.5 gives 2300 by 1700 pixels.
QImage drawnWhole(const Drawing& drawing, double scale) {
    return drawnCommands(
        drawing.lines,
        QRect(0, 0, static_cast<int>(4600 * scale), static_cast<int>(drawing.height * 100 * scale)),
        scale);
}

Drawing chartOf(const testsupport::Site& site) {
    std::vector<reports::ChartMark> marks;
    for (const testsupport::SitePoint& p : site.points) {
        reports::ChartMark m;
        m.number = static_cast<int>(marks.size()) + 1;
        m.equivN = p.n;
        m.equivAcc = p.acc;
        m.correctedEquivAcc = p.corrected;
        m.resultClass = m.correctedClass = p.region;
        m.chartFlag = p.countsAsThree;
        marks.push_back(m);
    }
    std::vector<std::string> file;
    reports::judgementChartLines(marks, site.corrected, true, file);
    Drawing chart;
    // The first line is the name and the second is dropped, so the writer must give at least two
    // lines.
    chart.name = file[0];
    chart.height = 34;
    chart.lines.assign(file.begin() + 2, file.end());
    return chart;
}

}  // namespace pallodex
