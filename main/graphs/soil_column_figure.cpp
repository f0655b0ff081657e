#include "main/graphs/soil_column_figure.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "common/numfmt.h"
#include "main/analysis/ground_checks.h"

namespace graphs {

using platform::PictureCanvas;
using platform::rgb;

QColor RampColor::color() const {
    return rgb(std::min(red, 255), std::min(green, 255), std::min(blue, 255));
}

RampColor colorRamp(int index) {
    index %= 1536;  // the remainder keeps the sign: -1 stays -1
    RampColor c;
    if (index < 256) {
        c.red = 255;
        c.blue = 255 - (index % 256);
        c.green = 0;
    } else if (index < 512) {
        c.red = 255;
        c.blue = 0;
        c.green = index % 256;
    } else if (index < 768) {
        c.red = 255 - (index % 256);
        c.blue = 0;
        c.green = 255;
    }
    // 768 and above have no colour of their own; no figure reaches them.
    return c;
}

QColor vsColor(double vs) {
    // A Vs that is no number takes the bottom of the scale, as 0 does; a negative one has no
    // colour of the scale (the ramp gives black) and is held where the index stays an integer.
    const double scaled = std::isnan(vs) ? 0.0 : std::clamp(768.0 * vs / 500.0, -768.0, 768.0);
    const int t = static_cast<int>(std::floor(scaled));
    return colorRamp(767 - t).color();
}

namespace {

const QColor kWhite = rgb(255, 255, 255);
// A column reaching beyond these elevations (m) is a typing slip, not ground: it is not
// drawn, which also keeps the metre ticks and the integer elevations within bounds.
constexpr double kMaxElevation = 100000.0;
constexpr int kMaxSublayerLines = 2000;

void dottedLine(PictureCanvas& pic, double x1, double y1, double x2, double y2, const QColor& c) {
    pic.setDrawStyle(platform::DrawStyle::Dot);
    pic.line(x1, y1, x2, y2, c);
    pic.setDrawStyle(platform::DrawStyle::Solid);
}

// "###0" with the sign blank of a positive number, right-aligned in five characters.
QString elevationLabel(int k) {
    const std::string digits = common::formatPattern(k, "###0");
    const std::string text = (k >= 0 ? " " : "") + digits;
    const int pad = 5 - static_cast<int>(digits.size());
    return QString(std::max(pad, 0), ' ') + QString::fromStdString(text);
}

void drawLayers(PictureCanvas& pic, const project::ProjectData& data, int layerCount) {
    const auto& layers = data.working.layers;
    const bool flip = data.switches.flipSw;
    for (int i = 0; i + 1 < layerCount; ++i) {
        const double top = layers[i].topElevation;
        const double bottom = layers[i + 1].topElevation;
        pic.box(20, top, 45, bottom, vsColor(layers[i].vs), true);
        pic.box(20, top, 45, bottom, kWhite, false);
        if (flip) {
            const auto& fd = data.flipData;
            const int points = std::clamp<int>(fd.flipPointCount, 0, project::kFlipNodeRows);
            for (int j = 0; j < points; ++j) {
                const double e = fd.flipElevation[j];
                if (top - e >= 0.001 && e - bottom >= 0.001) {
                    dottedLine(pic, 20, e, 45, e, Qt::black);
                }
            }
        } else {
            const double s = layers[i].sublayerThickness;
            if (s > 0.0001) {
                // Lines closer than a pixel only blacken the layer; the cap also ends a
                // division that a huge elevation keeps from moving on.
                int lines = 0;
                for (double y = top - s; y > bottom && lines < kMaxSublayerLines; y -= s, ++lines)
                    dottedLine(pic, 20, y, 45, y, Qt::black);
            }
        }
    }
}

void drawElevationAxis(PictureCanvas& pic, int top, int bot, double u) {
    pic.line(14, top, 14, bot, kWhite);
    pic.setForeColor(kWhite);
    for (int k = bot; k <= top; ++k) {
        pic.line(13, k, 14, k, kWhite);
        if (k % 10 == 0) {
            pic.printAt(0, k + 0.5 * u, elevationLabel(k));
            pic.line(12, k, 15, k, kWhite);
        }
    }
}

void drawNValues(PictureCanvas& pic, const project::ProjectData& data, double top0, double base) {
    pic.line(50, top0, 75, top0, kWhite);
    pic.line(50, base, 75, base, kWhite);
    pic.line(75, top0, 75, base, kWhite);
    pic.line(50, top0, 50, base, kWhite);
    for (int x : {55, 60, 65, 70}) dottedLine(pic, x, top0, x, base, rgb(192, 192, 192));

    const auto& spt = data.working.sptRecords;
    const int count = std::clamp<int>(data.working.counts.sptCount, 0, project::kTableRows);
    const auto px = [&](int i) { return 50.0 + spt[i].n / 2.0; };
    const auto py = [&](int i) { return top0 - spt[i].depth; };
    for (int i = 0; i + 1 < count; ++i) pic.line(px(i), py(i), px(i + 1), py(i + 1), kWhite);
    pic.setFillStyle(platform::FillStyle::Solid);
    pic.setFillColor(rgb(255, 0, 0));
    for (int i = 0; i < count; ++i) pic.circle(px(i), py(i), 1, kWhite);
    pic.setFillStyle(platform::FillStyle::Transparent);

    const auto& site = data.working.site;
    if (site.sptOwnSurface != 0) {
        dottedLine(pic, 50, site.sptGroundElevation, 75, site.sptGroundElevation, kWhite);
    }
}

// The captions of the legend bar, placed in twips of the column box.
void drawLegendCaptions(PictureCanvas& pic) {
    pic.setTwipScale();
    pic.setForeColor(kWhite);
    // The legend stands in the narrow strip right of the N-value panel: a smaller type.
    const QFont normal = pic.textFont();
    pic.setTextFont(platform::japaneseUiFont(7.5));
    // The title is kept inside the box: moved left when the font is wider than the space.
    const QString title = "せん断波速度";
    const double right = pic.innerWidth() * platform::kTwipsPerPixel - 30;
    pic.printAt(std::min(2846.0, right - pic.textWidth(title)), 3180, title);
    pic.printAt(3120, 3342, "Vs(m/s)");
    pic.printAt(3360, 3513, "0");
    pic.printAt(3360, 5055, "250");
    pic.printAt(3360, 6600, "500");
    pic.setTextFont(normal);
}

// Says that rows from `firstHidden` (0-based) on are left out, at the top of the picture.
void drawIncompleteNote(PictureCanvas& pic, int firstHidden) {
    pic.setTwipScale();
    const QFont normal = pic.textFont();
    pic.setTextFont(platform::japaneseUiFont(7.5));
    pic.setForeColor(rgb(255, 255, 0));
    // One line: the strip above the column's captions holds no more.
    pic.printAt(60, 15,
                QStringLiteral("地盤データ不備：%1行目以下は描いていません").arg(firstHidden + 1));
    pic.setForeColor(kWhite);
    pic.setTextFont(normal);
}

}  // namespace

void drawSoilColumn(PictureCanvas& pic, const project::ProjectData& data) {
    pic.clear();
    pic.setTextFont(platform::japaneseUiFont(8));
    pic.setDrawStyle(platform::DrawStyle::Solid);
    pic.setFillStyle(platform::FillStyle::Transparent);
    drawLegendCaptions(pic);

    const int rows = std::clamp<int>(data.working.counts.layerCount, 0, project::kTableRows);
    // A top out of order would paint over the layers before it: the column ends above it and
    // the note says what is missing. Every other row is drawn as it stands.
    const int layerCount = analysis::plausibleLayerCount(data.working);
    if (layerCount < rows) {
        drawIncompleteNote(pic, std::max(layerCount - 1, 0));
    }
    if (layerCount <= 1) {
        pic.refresh();
        return;
    }
    const auto& layers = data.working.layers;
    const double top0 = layers[0].topElevation;
    const double base = layers[layerCount - 1].topElevation;
    const double topLevel = std::floor(top0 + 0.999);
    const double botLevel = std::floor(base);
    if (!(std::fabs(topLevel) <= kMaxElevation && std::fabs(botLevel) <= kMaxElevation)) return;
    const int top = static_cast<int>(topLevel);
    const int bot = static_cast<int>(botLevel);
    // A column without height cannot be scaled; it stays empty like an all-zero one.
    if (top == bot) return;
    const double span = top - bot;
    const double height = -1.15 * span;
    if (!pic.setScale(0, top + 0.12 * span, 101, height)) return;
    const double u = std::fabs(height) / 45.0;

    drawLayers(pic, data, layerCount);
    drawElevationAxis(pic, top, bot, u);

    const auto& site = data.working.site;
    pic.box(17, site.groundWaterElevation, 18, base, rgb(0, 255, 255), true);
    drawNValues(pic, data, top0, base);

    pic.setForeColor(kWhite);
    pic.printAt(28, top0 + 3 * u, "土層");
    pic.printAt(58, top0 + 3 * u, "Ｎ値");
    pic.printAt(49, top0 + 1.2 * u, "0");
    pic.printAt(73, top0 + 1.2 * u, "50");
    if (site.surcharge > 0.0001) {
        // Smaller type: the text shares its line with the N-value scale's "0".
        const QFont normal = pic.textFont();
        pic.setTextFont(platform::japaneseUiFont(7));
        pic.setForeColor(rgb(255, 255, 0));
        const QString text =
            QString::fromStdString(common::formatPattern(site.surcharge, "###0.000")) + "kN/m2";
        pic.printAt(20, top0 + 1.2 * u, text);
        pic.setForeColor(kWhite);
        pic.setTextFont(normal);
    }
    pic.refresh();
}

void drawVsLegend(PictureCanvas& legend) {
    legend.setScale(0, 3072, 200, -3069);
    for (int k = 0; k <= 768; ++k) {
        const double y = 4.0 * k;
        legend.box(0, y, 200, y + 6, colorRamp(k).color(), true);
    }
    legend.refresh();
}

namespace {

void drawStrainGrid(PictureCanvas& plot) {
    const QColor light = rgb(225, 225, 225);
    const QColor silver = rgb(192, 192, 192);
    for (int e = -6; e <= -2; ++e) {
        const double b = std::pow(10.0, e);
        for (int k = 2; k <= 10; ++k)
            plot.line(std::log10(k * b), 10.5, std::log10(k * b), 0, light);
        plot.line(e + 1, 10.5, e + 1, 0, silver);
    }
    for (int y = 1; y <= 10; ++y) plot.line(-6, y, -1, y, light);
}

void drawStrainLabels(const StrainFigureBoxes& boxes) {
    const QFont font = platform::japaneseMonospaceFont(9);
    if (boxes.gLabels) {
        PictureCanvas& g = *boxes.gLabels;
        g.setScale(0, 10.5, 10, -10.5);
        g.setTextFont(font);
        g.setForeColor(Qt::black);
        for (int i = 2; i <= 10; i += 2) {
            g.printAt(5, i + 0.2, QString::fromStdString(common::formatPattern(i * 0.1, "0.0")));
        }
    }
    if (boxes.hLabels) {
        PictureCanvas& h = *boxes.hLabels;
        h.setScale(0, 10.5, 10, -10.5);
        h.setTextFont(font);
        h.setForeColor(Qt::black);
        for (int i = 1; i <= 5; ++i) {
            h.printAt(1, 2 * i + 0.2,
                      QString::fromStdString(common::formatPattern(i * 0.1, "0.0")));
        }
    }
    if (boxes.strainLabels) {
        PictureCanvas& x = *boxes.strainLabels;
        const double widthTwips = x.innerWidth() * platform::kTwipsPerPixel;
        x.setScale(-5, 10, widthTwips / 1227.0, -10);
        x.setTextFont(font);
        x.setForeColor(Qt::black);
        for (int i = -6; i <= -1; ++i) {
            x.printAt(i + 1.52, 9, QString::number(i));
            x.printAt(i + 1.41, 7.4, "10");
        }
    }
}

}  // namespace

void drawStrainFigure(const StrainFigureBoxes& boxes, const project::MaterialCurveRecord& curve) {
    if (!boxes.plot) return;
    PictureCanvas& plot = *boxes.plot;
    plot.clear();
    plot.setScale(-6, 10.5, 5, -10.5);
    plot.setDrawStyle(platform::DrawStyle::Solid);
    drawStrainGrid(plot);
    drawStrainLabels(boxes);

    // A strain of 0 or below has no logarithm: the drawing stops there, keeping what it drew.
    const int n = std::clamp<int>(curve.pointCount, 0, project::kCurvePoints);
    const auto x = [&](int i) { return std::log10(curve.strain[i]); };
    const auto drawable = [&](int i) { return curve.strain[i] > 0; };
    for (int i = 1; i < n; ++i) {
        if (!drawable(i - 1) || !drawable(i)) {
            plot.refresh();
            return;
        }
        plot.line(x(i - 1), 10 * curve.gRatio[i - 1], x(i), 10 * curve.gRatio[i], rgb(255, 0, 0));
        plot.line(x(i - 1), 20 * curve.damping[i - 1], x(i), 20 * curve.damping[i], rgb(0, 0, 255));
    }
    plot.setFillStyle(platform::FillStyle::Solid);
    for (int i = 0; i < n && drawable(i); ++i) {
        plot.setFillColor(rgb(255, 0, 0));
        plot.circle(x(i), 10 * curve.gRatio[i], 0.05, Qt::black);
        plot.setFillColor(rgb(0, 0, 255));
        plot.circle(x(i), 20 * curve.damping[i], 0.05, Qt::black);
    }
    plot.setFillStyle(platform::FillStyle::Transparent);
    plot.refresh();
}

void drawFlipSoilColumn(PictureCanvas& column, const project::ProjectData& data) {
    // A model whose working set is the FLIP set, as the navigator's switch would make it; the
    // caller's sets, the parked one included, are never touched.
    auto view = std::make_unique<project::ProjectData>();
    project::copyDataSet(data.flip, view->working);
    view->options = data.options;
    view->flipData.flipPointCount = data.flipData.flipPointCount;
    view->flipData.flipElevation = data.flipData.flipElevation;
    view->switches.flipSw = true;
    drawSoilColumn(column, *view);
}

QImage flipSoilColumnImage(const project::ProjectData& data) {
    PictureCanvas column(3900, 7035, platform::BorderStyle::FixedSingle);
    column.setBackColor(Qt::black);
    drawFlipSoilColumn(column, data);
    PictureCanvas legend(200, 3072);
    drawVsLegend(legend);
    legend.copyInto(column, 3120, 3599);
    return column.image();
}

}  // namespace graphs
