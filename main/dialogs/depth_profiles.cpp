/*
 * Draws one response quantity against elevation as a line with round markers, on a plot box that
 * lies over a larger label box. drawDepthProfile clears both boxes, picks the horizontal axis from
 * the largest value, scales the plot and then gives the label box a matching scale, so that one
 * coordinate pair means the same spot in both. Grid and labels come next, then the curve, and the
 * markers last. Shear strain uses a fixed logarithmic axis; the other quantities use a linear axis
 * chosen by table.
 */
#include "main/dialogs/depth_profiles.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "common/listline.h"
#include "main/analysis/rounding.h"
#include "main/project/caltool.h"

namespace dialogs {
namespace {

const QColor kGrid(192, 192, 192);
const QColor kBlack(0, 0, 0);
const QColor kBlue(0, 0, 255);

// An exact half goes to the even integer, as the axis halves always did.
double halfOf(double xMax) { return std::nearbyint(xMax * 0.5); }

QString integerText(double v) { return QString::fromStdString(common::formatGeneral(v)); }

// Label scale that puts the plot's coordinates on the same screen spot in the label box,
// measured on the boxes as they are (the plot's border included).
void shareScale(const platform::PictureCanvas& plot, platform::PictureCanvas& labels,
                QPoint offset) {
    // unitX and unitY are plot units per pixel, and the label box's origin is moved back by the
    // offset in those units. If 200 inner pixels show 0 to 400, a pixel is 2 units, and an offset
    // of 30 with a border of 1 puts the label box's left edge at -62. The plot's height is
    // negative because elevation grows upwards, so unitY is negative and the label box's top comes
    // out above the plot's.
    const double offsetX = offset.x() + plot.borderPixels();
    const double offsetY = offset.y() + plot.borderPixels();
    const double unitX = plot.scaleWidth() / plot.innerWidth();
    const double unitY = plot.scaleHeight() / plot.innerHeight();
    labels.setScale(plot.scaleLeft() - offsetX * unitX, plot.scaleTop() - offsetY * unitY,
                    labels.innerWidth() * unitX, labels.innerHeight() * unitY);
}

void printCentred(platform::PictureCanvas& labels, double x, double top, const QString& text) {
    labels.printAt(x - labels.textWidth(text) / 2, top, text);
}

}  // namespace

// Doubling and then scaling by a tenth finds the multiple of 5, and the 9.999 rounds up while
// leaving an exact multiple where it is: a top of 5.0 gives 5, 5.1 gives 10. The bottom is rounded
// by its size and then given its sign, so -8 becomes -10; a positive bottom of 7 gives 10 - 5 = 5.
// Equal ends, as for 0 and 0, would leave an axis without height, so the bottom moves down 5.
ElevationRange elevationRange(double t, double b) {
    const double top = 5 * std::floor((2 * t + 9.999) * 0.1);
    const double d = 5 * std::floor((2 * std::fabs(b) + 9.999) * 0.1);
    double bottom = b > 0 ? d - 5 : -d;
    if (top == bottom) bottom -= 5;
    return {top, bottom};
}

LinearProfileAxis linearProfileAxis(ProfileQuantity q, double f) {
    double xMax = 0, step = 0;
    switch (q) {
        case ProfileQuantity::Acceleration:
            // Adding a full 100 before rounding down keeps the maximum above the value even on an
            // exact multiple: 250 gives 300 and 300 gives 400. The steps in the table divide their
            // maximum evenly, for example 700 into four parts of 175.
            xMax = 100 * std::floor((f + 100) * 0.01);
            step = xMax <= 100   ? 25
                   : xMax <= 200 ? 50
                   : xMax <= 400 ? 100
                   : xMax <= 500 ? 125
                   : xMax <= 600 ? 200
                   : xMax <= 700 ? 175
                   : xMax <= 800 ? 200
                                 : halfOf(xMax);
            break;
        case ProfileQuantity::RelativeDisplacement:
            // The maximum goes up in fives, so this is where halfOf really rounds: a value of 40
            // gives a maximum of 45, whose half of 22.5 becomes a step of 22.
            xMax = 5 * std::floor((2 * f + 10) * 0.1);
            step = xMax <= 5 ? 1 : xMax <= 10 ? 2 : xMax <= 20 ? 5 : xMax <= 40 ? 10 : halfOf(xMax);
            break;
        case ProfileQuantity::ShearStress:
            xMax = 10 * std::floor((f + 10) * 0.1);
            step = xMax <= 20   ? 5
                   : xMax <= 50 ? 10
                   : xMax <= 60 ? 20
                   : xMax <= 70 ? 35
                   : xMax <= 80 ? 20
                                : halfOf(xMax);
            break;
        case ProfileQuantity::ShearStrain:
            // The axis counts decades, four of them from 0.001 % to 10 %, whatever the largest
            // value is.
            return {4, 1};
    }
    return {xMax, step};
}

double profileLargest(const std::vector<double>& values) {
    double f = 0;
    for (double v : values)
        if (v > f) f = v;
    return f;
}

ProfileGrid linearProfileGrid(ProfileQuantity q, const LinearProfileAxis& a) {
    ProfileGrid g;
    // A NaN step also fails this test, and an infinite maximum, which an infinite value would
    // cause, gives an empty grid.
    if (!(a.step > 0) || !std::isfinite(a.xMax)) return g;
    // Counted, so that no axis can loop for long: at most a few dozen ticks by the table.
    for (double x = a.step; x <= a.xMax - a.step; x += a.step) {
        g.verticalLines.push_back(x);
        if (q == ProfileQuantity::ShearStress && a.step == 35) g.verticalLines.push_back(x / 2);
    }
    // Acceleration labels that are not multiples of 10 are left out: a step of 25 up to 100 prints
    // 0, 50 and 100.
    for (double v = 0; v <= a.xMax; v += a.step)
        if (q != ProfileQuantity::Acceleration || std::fmod(v, 10) == 0) g.valueLabels.push_back(v);
    return g;
}

std::optional<double> strainPosition(double strain) {
    // Written as a negated comparison so that NaN is refused along with negative strains.
    // Multiplying by 1000 puts 0.001 % at 0 and 1 % at 3.
    if (!(strain >= 0) || !std::isfinite(strain)) return std::nullopt;
    return analysis::log10(strain * 1000);
}

void drawDepthProfile(platform::PictureCanvas& plot, platform::PictureCanvas& labels,
                      QPoint plotOffset, const ProfileInput& in) {
    plot.clear();
    labels.clear();
    const bool strain = in.quantity == ProfileQuantity::ShearStrain;
    const LinearProfileAxis axis = linearProfileAxis(in.quantity, profileLargest(in.values));
    const double yTop = in.range.top, yBot = in.range.bottom;
    // When the scale is refused, both boxes stay blank.
    if (!plot.setScale(0, yTop, axis.xMax, yBot - yTop)) return;
    shareScale(plot, labels, plotOffset);
    // Text is measured after the scales are shared, since these sizes are used as plot coordinates
    // below.
    const double w = labels.textWidth(QStringLiteral("0"));
    const double h = labels.textHeight(QStringLiteral("0"));

    plot.setDrawWidth(1);
    plot.setDrawStyle(platform::DrawStyle::Solid);
    for (double y = yTop - 5; y >= yBot + 5; y -= 5) plot.line(0, y, axis.xMax, y, kGrid);

    std::vector<std::pair<double, QString>> valueLabels;
    if (strain) {
        for (int x = 1; x <= 4; ++x) plot.line(x, yTop, x, yBot, kGrid);
        // Short ticks at 2 to 9 times each decade's start; 0.002 % falls at log10(2), about 0.30.
        for (double d : {0.001, 0.01, 0.1, 1.0})
            for (int k = 2; k <= 9; ++k) {
                const double x = analysis::log10(k * d * 1000);
                plot.line(x, yTop, x, yTop - 0.4 * h, kGrid);
            }
        valueLabels = {{0, QString()},
                       {1, QStringLiteral("0.01")},
                       {2, QStringLiteral("0.1")},
                       {3, QStringLiteral("1")},
                       {4, QStringLiteral("10")}};
    } else {
        const ProfileGrid grid = linearProfileGrid(in.quantity, axis);
        for (double x : grid.verticalLines) plot.line(x, yTop, x, yBot, kGrid);
        for (double v : grid.valueLabels) valueLabels.push_back({v, integerText(v)});
    }

    labels.setForeColor(platform::colorFromCode(0x80000008));
    for (double y = yTop; y >= yBot; y -= 5)
        labels.printAt(labels.scaleLeft(), y + h / 2,
                       QString::fromStdString(project::padLeft(4, common::formatGeneral(y))));
    for (const auto& [v, text] : valueLabels) printCentred(labels, v, yTop + 1.5 * h, text);

    // The points, up to the first one that has no place on the axis.
    std::vector<std::pair<double, double>> points;
    const size_t n = std::min(in.values.size(), in.elevation.size());
    for (size_t i = 0; i < n; ++i) {
        std::optional<double> x = strain ? strainPosition(in.values[i]) : in.values[i];
        // Stopping instead of skipping keeps the index of a point equal to its index in the input,
        // which markerColor relies on below.
        if (!x || !std::isfinite(in.elevation[i])) break;
        points.push_back({*x, in.elevation[i]});
    }
    for (size_t i = 1; i < points.size(); ++i)
        plot.line(points[i - 1].first, points[i - 1].second, points[i].first, points[i].second,
                  kBlack);
    plot.setFillStyle(platform::FillStyle::Solid);
    for (size_t i = 0; i < points.size(); ++i) {
        plot.setFillColor(in.markerColor ? in.markerColor(i) : kBlue);
        plot.circle(points[i].first, points[i].second, w / 2, kBlack);
    }
    // Puts the fill back so that shapes drawn later on this canvas are not filled by accident.
    plot.setFillStyle(platform::FillStyle::Transparent);
}

}  // namespace dialogs
