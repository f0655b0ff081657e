#include "main/graphs/spectrum_graph.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "common/listline.h"
#include "common/numfmt.h"
#include "main/analysis/rounding.h"
#include "main/graphs/axis_strips.h"
#include "main/project/caltool.h"

namespace graphs {
namespace {

const QColor kGrid(225, 225, 225);
const QColor kBlack(0, 0, 0);
const QColor kGrey(128, 128, 128);
const QColor kRed(255, 0, 0);

QString qs(const std::string& s) { return QString::fromStdString(s); }

bool positive(double v) { return std::isfinite(v) && v > 0; }

// The pixel box of a text's letters, the blanks before them left out.
QRectF letterBox(const platform::PictureCanvas& box, double x, double y, const QString& text) {
    qsizetype blanks = 0;
    while (blanks < text.size() && text[blanks] == ' ') ++blanks;
    QRectF r = box.textRectAt(x, y, text);
    if (blanks > 0) r.setLeft(r.left() + box.textRectAt(x, y, text.left(blanks)).width());
    return r;
}

// The least move to the right, in pixels, that takes the letters of texts printed at their
// places clear of everything laid over the box there (`covers`, pixels of the box).
double clearingShift(const std::vector<QRectF>& letters, const std::vector<QRectF>& covers) {
    double shift = 0;
    for (size_t round = 0; round <= covers.size(); ++round) {
        bool moved = false;
        for (const QRectF& l : letters)
            for (const QRectF& c : covers) {
                const QRectF at = l.translated(shift, 0);
                if (at.intersects(c)) {
                    shift += c.right() - at.left();
                    moved = true;
                }
            }
        if (!moved) break;
    }
    return shift;
}

// The acceleration labels of the decades, each v at (x, log10(v) - 0.01 x H): right-aligned in
// their column, the column moved right as one by the least that takes every label clear of the
// axis title picture and the range boxes (where the labels of the middle decades would be
// hidden), but never beyond the box's right edge.
void drawDecadeLabels(platform::PictureCanvas& box, const std::vector<QRectF>& covers,
                      const std::vector<double>& decades, double x, SpectrumKind kind) {
    struct Label {
        double y;
        QString text;
    };
    std::vector<Label> labels;
    std::vector<QRectF> letters;
    double widest = 0;
    for (double v : decades) {
        const Label l{analysis::log10(v) - 0.01 * box.scaleHeight(),
                      kind == SpectrumKind::Response ? responseLogLabel(v) : fourierLogLabel(v)};
        labels.push_back(l);
        letters.push_back(letterBox(box, x, l.y, l.text));
        widest = std::max(widest, box.textRectAt(x, l.y, l.text).right());
    }
    const double room = std::max(0.0, box.innerWidth() - widest);
    const double shift = std::min(clearingShift(letters, covers), room);
    const double dx = shift * box.scaleWidth() / std::max(1, box.innerWidth());
    for (const Label& l : labels) box.printAt(x + dx, l.y, l.text);
}

// Grid lines of one axis, and the labels at the decades.
void drawLogGrid(const SpectrumBoxes& boxes, double lo, double hi, bool vertical,
                 SpectrumKind kind) {
    platform::PictureCanvas& plot = *boxes.plot;
    std::vector<double> decades;
    for (const LogGridLine& g : logGridLines(lo, hi)) {
        const double at = analysis::log10(g.value);
        if (vertical) {
            plot.line(at, plot.scaleTop(), at, plot.scaleTop() + plot.scaleHeight(), kGrid);
        } else {
            plot.line(plot.scaleLeft(), at, plot.scaleLeft() + plot.scaleWidth(), at, kGrid);
        }
        if (!g.decade) continue;
        if (vertical) {
            platform::PictureCanvas& box = *boxes.xAxis;
            const double length = static_cast<double>(common::formatGeneral(g.value).size());
            box.printAt(at - 0.0075 * box.scaleWidth() * (length + 1), 8, xAxisLabel(g.value));
        } else {
            decades.push_back(g.value);
        }
    }
    if (!vertical)
        drawDecadeLabels(*boxes.yAxis, boxes.yAxisCovered, decades,
                         kind == SpectrumKind::Response ? 7 : 0, kind);
}

void drawLinearGrid(const SpectrumBoxes& boxes, double yMax) {
    platform::PictureCanvas& plot = *boxes.plot;
    platform::PictureCanvas& box = *boxes.yAxis;
    const std::vector<double> values = linearGridValues(yMax);
    for (double v : values)
        plot.line(plot.scaleLeft(), v, plot.scaleLeft() + plot.scaleWidth(), v, kGrid);
    if (values.empty()) return;
    // Where the labels of neighbouring lines would run into each other (a maximum of some 3000
    // and more) only every 2nd, 5th, 10th ... line keeps its label, 0 always.
    const double spacing = values.size() > 1 ? values[1] - values[0] : 1;
    const size_t every = static_cast<size_t>(labelEvery(spacing, box.textHeight()));
    const double pixels = std::abs(box.scaleHeight()) / std::max(1, box.innerHeight());
    for (size_t k = 0; k < values.size(); k += every) {
        const QString text = linearAxisLabel(values[k]);
        double y = values[k] - 0.01 * box.scaleHeight();
        // The label of 0 lies on the bottom edge: below it the box ends and, in the report
        // picture, the lower range text begins. It stands just above that text.
        const double limit = kPictureLowerTextTopInLabels / platform::kTwipsPerPixel;
        if (k == 0 && box.toPixelY(y) + box.textRectAt(0, y, text).height() > limit)
            y = box.scaleTop() + (limit - box.textRectAt(0, y, text).height()) * pixels *
                                     (box.scaleHeight() < 0 ? -1 : 1);
        // A label under what lies over the box there (the maximum's range box over the top of
        // the axis) moves down by the least that clears it; the maximum's own label stays on
        // the top edge, under the box that shows its value.
        if (values[k] < yMax) {
            double down = 0;
            QRectF at = letterBox(box, 0, y, text);
            for (const QRectF& c : boxes.yAxisCovered)
                if (c.top() <= 0 && at.translated(0, down).intersects(c) &&
                    c.bottom() - at.top() > down)
                    down = c.bottom() - at.top();
            y += down * pixels * (box.scaleHeight() < 0 ? -1 : 1);
        }
        // A label moved may meet the one before it: it is left out.
        if (k > 0 && !box.printedTexts().empty() &&
            box.printedTexts().back().rect.intersects(box.textRectAt(0, y, text)))
            continue;
        box.printAt(0, y, text);
    }
}

}  // namespace

std::vector<LogGridLine> logGridLines(double lo, double hi) {
    std::vector<LogGridLine> lines;
    for (int j = -6; j <= 4; ++j) {
        const double d = std::pow(10.0, j);
        double v = 0;
        for (int k = 1; k <= 9; ++k) {
            v += d;
            if ((lo < v && v < hi) || (hi <= v && v <= lo)) lines.push_back({v, k == 1});
        }
    }
    return lines;
}

std::vector<double> linearGridValues(double yMax) {
    std::vector<double> values;
    if (!std::isfinite(yMax) || yMax < 0) return values;
    // The maximum as the grid counts it: to the nearest integer, halves to even.
    const double m = std::nearbyint(yMax);
    double step = 100;
    while (m / step > 1000) step *= 10;
    const long long lines = static_cast<long long>(std::floor(m / step));
    for (long long k = 0; k <= lines; ++k) values.push_back(static_cast<double>(k) * step);
    return values;
}

QString xAxisLabel(double decade) { return qs(" " + common::formatGeneral(decade)); }

QString responseLogLabel(double decade) {
    return qs(project::padLeft(4, common::formatPattern(decade, "###0")));
}

QString fourierLogLabel(double decade) {
    return qs(project::padLeft(10, common::formatGeneral(decade)));
}

QString linearAxisLabel(double value) {
    return qs(project::padLeft(10, common::formatGeneral(value)));
}

QString pierAccelerationLabel(double sa) {
    const char* pattern = sa > 100 ? "###0" : sa > 10 ? "###0.0" : sa > 1 ? "###0.00" : "###0.000";
    return qs(project::padLeft(7, common::formatPattern(sa, pattern)));
}

QString pierPeriodLabel(double period) { return qs(common::formatPattern(period, "###0.000")); }

bool horizontalRangeScales(const SpectrumRange& r) {
    if (!positive(r.xMin) || !positive(r.xMax)) return false;
    const double left = analysis::log10(r.xMin);
    const double width = analysis::log10(r.xMax / r.xMin);
    return std::isfinite(left) && std::isfinite(width) && width != 0;
}

bool scaleSpectrumBoxes(const SpectrumBoxes& boxes, const SpectrumRange& r) {
    if (!positive(r.xMin) || !positive(r.xMax)) return false;
    const double left = analysis::log10(r.xMin);
    const double width = analysis::log10(r.xMax / r.xMin);
    double top = 0, height = 0;
    if (r.logY) {
        if (!positive(r.yMin) || !positive(r.yMax)) return false;
        top = analysis::log10(r.yMax);
        height = -analysis::log10(r.yMax / r.yMin);
    } else {
        if (!std::isfinite(r.yMax)) return false;
        top = r.yMax;
        height = -r.yMax;
    }
    if (!std::isfinite(left) || !std::isfinite(width) || !std::isfinite(top) ||
        !std::isfinite(height) || width == 0 || height == 0)
        return false;
    boxes.plot->setScale(left, top, width, height);
    boxes.xAxis->setScale(left, kXAxisBoxTop, width, kXAxisBoxHeight);
    boxes.yAxis->setScale(0, top, kYAxisBoxWidth, height);
    boxes.plot->clear();
    boxes.xAxis->clear();
    boxes.yAxis->clear();
    return true;
}

void drawSpectrumGrid(const SpectrumBoxes& boxes, const SpectrumRange& range, SpectrumKind kind) {
    boxes.plot->setDrawWidth(1);
    drawLogGrid(boxes, range.xMin, range.xMax, true, kind);
    if (range.logY)
        drawLogGrid(boxes, range.yMin, range.yMax, false, kind);
    else
        drawLinearGrid(boxes, range.yMax);
}

std::vector<PlotPoint> responseCurvePoints(const std::vector<double>& period,
                                           const std::vector<double>& values, long long count,
                                           bool logY) {
    std::vector<PlotPoint> points;
    const long long n =
        std::min<long long>(count, static_cast<long long>(std::min(period.size(), values.size())));
    for (long long i = 0; i < n; ++i) {
        const double t = period[static_cast<size_t>(i)];
        const double a = values[static_cast<size_t>(i)];
        if (!positive(t) || !std::isfinite(a) || (logY && a <= 0)) break;
        points.push_back({analysis::log10(t), logY ? analysis::log10(a) : a});
    }
    return points;
}

std::vector<PlotPoint> pierCurvePoints(const std::vector<double>& period,
                                       const std::vector<double>& values, long long count,
                                       double pierPeriod, double pierSa) {
    std::vector<PlotPoint> curve = responseCurvePoints(period, values, count, true);
    if (!(pierPeriod > 0.0001) || !positive(pierSa) || !std::isfinite(pierPeriod)) return curve;
    // The pier's point goes in before the segment that ends at the first period above T; a
    // T below the first period therefore follows the first point.
    for (size_t i = 1; i < curve.size(); ++i) {
        if (period[i] > pierPeriod) {
            curve.insert(curve.begin() + static_cast<long>(i),
                         {analysis::log10(pierPeriod), analysis::log10(pierSa)});
            break;
        }
    }
    return curve;
}

std::vector<PlotPoint> fourierCurvePoints(const std::vector<double>& freq,
                                          const std::vector<double>& amp, long long count,
                                          bool logY, double yMin) {
    std::vector<PlotPoint> points;
    const long long n =
        std::min<long long>(count, static_cast<long long>(std::min(freq.size(), amp.size())));
    const double floor = logY ? analysis::log10(yMin) : 0;
    for (long long i = 0; i < n; ++i) {
        const double f = freq[static_cast<size_t>(i)];
        const double a = amp[static_cast<size_t>(i)];
        if (!positive(f)) break;
        double y = floor;
        if (std::isfinite(a) && a > 0) y = logY ? analysis::log10(a) : a;
        points.push_back({analysis::log10(f), y});
    }
    return points;
}

void drawPolyline(platform::PictureCanvas& plot, const std::vector<PlotPoint>& points,
                  const QColor& color, int width) {
    plot.setDrawWidth(width);
    for (size_t i = 1; i < points.size(); ++i)
        plot.line(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, color);
    plot.setDrawWidth(1);
}

void drawResponseSpectrum(const SpectrumBoxes& boxes, const SpectrumRange& range,
                          const ResponseSpectrumData& data) {
    drawSpectrumGrid(boxes, range, SpectrumKind::Response);
    if (data.count <= 0 || !data.period || !data.values) return;
    drawPolyline(*boxes.plot,
                 responseCurvePoints(*data.period, *data.values, data.count, range.logY), kBlack);
}

namespace {

// The pier's acceleration at (4, log10(Sa) - 0.01 x H), right-aligned in 7: moved right by the
// least that clears what lies over the box there, or, when that would take it beyond the box's
// right edge, down below it.
void drawPierAccelerationLabel(platform::PictureCanvas& box, const std::vector<QRectF>& covers,
                               double at, const QString& text) {
    double y = at - 0.01 * box.scaleHeight();
    const QRectF letters = letterBox(box, 4, y, text);
    const double shift = clearingShift({letters}, covers);
    if (box.textRectAt(4, y, text).right() + shift <= box.innerWidth()) {
        box.printAt(4 + shift * box.scaleWidth() / std::max(1, box.innerWidth()), y, text);
        return;
    }
    double down = 0;
    for (const QRectF& c : covers)
        if (letters.translated(0, down).intersects(c)) down = c.bottom() - letters.top();
    y += down * box.scaleHeight() / std::max(1, box.innerHeight());
    box.printAt(4, y, text);
}

}  // namespace

void drawPierSpectrum(const SpectrumBoxes& boxes, const SpectrumRange& given,
                      const ResponseSpectrumData& data, double pierPeriod, double pierSa) {
    SpectrumRange range = given;
    range.logY = true;
    boxes.xAxis->setForeColor(kBlack);
    boxes.yAxis->setForeColor(kBlack);
    drawSpectrumGrid(boxes, range, SpectrumKind::Response);
    if (data.count <= 0 || !data.period || !data.values) return;
    drawPolyline(*boxes.plot,
                 pierCurvePoints(*data.period, *data.values, data.count, pierPeriod, pierSa),
                 kBlack);
    if (!(pierPeriod > 0.0001) || !positive(pierSa) || !std::isfinite(pierPeriod)) return;
    const double x = analysis::log10(pierPeriod);
    const double y = analysis::log10(pierSa);
    platform::PictureCanvas& plot = *boxes.plot;
    plot.line(x, y, x, analysis::log10(range.yMin), kRed);
    plot.line(x, y, analysis::log10(range.xMin), y, kRed);
    boxes.yAxis->setForeColor(kRed);
    drawPierAccelerationLabel(*boxes.yAxis, boxes.yAxisCovered, y, pierAccelerationLabel(pierSa));
    boxes.xAxis->setForeColor(kRed);
    const double length = static_cast<double>(common::formatGeneral(pierPeriod).size());
    boxes.xAxis->printAt(x - 0.0075 * boxes.xAxis->scaleWidth() * (length + 1), 10,
                         pierPeriodLabel(pierPeriod));
}

bool drawFourierSpectrum(const SpectrumBoxes& boxes, const SpectrumRange& range,
                         const FourierSpectrumData& data, bool filtered) {
    drawSpectrumGrid(boxes, range, SpectrumKind::Fourier);
    if (data.count <= 0 || !data.freq || !data.amp) return false;
    drawPolyline(*boxes.plot,
                 fourierCurvePoints(*data.freq, *data.amp, data.count, range.logY, range.yMin),
                 filtered ? kGrey : kBlack);
    if (!filtered) return false;
    if (data.ampFiltered)
        drawPolyline(
            *boxes.plot,
            fourierCurvePoints(*data.freq, *data.ampFiltered, data.count, range.logY, range.yMin),
            kRed, 2);
    return true;
}

}  // namespace graphs
