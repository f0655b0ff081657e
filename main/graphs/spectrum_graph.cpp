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

// Where a label ends in the column of the ten-character labels, so that the labels of every
// spectrum graph stand right-aligned against the plot, clear of the axis title picture that
// covers the left part of the label box.
double labelColumnX(const platform::PictureCanvas& box, const QString& text) {
    return box.textWidth(QStringLiteral("0000000000")) - box.textWidth(text);
}

// Drawn grid candidates of one axis: lines, and labels at the decades.
void drawLogGrid(const SpectrumBoxes& boxes, double lo, double hi, bool vertical,
                 SpectrumKind kind) {
    platform::PictureCanvas& plot = *boxes.plot;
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
            platform::PictureCanvas& box = *boxes.yAxis;
            const double y = at - 0.01 * box.scaleHeight();
            if (kind == SpectrumKind::Response)
                box.printAt(labelColumnX(box, responseLogLabel(g.value)), y,
                            responseLogLabel(g.value));
            else
                box.printAt(0, y, fourierLogLabel(g.value));
        }
    }
}

// The smallest type a label is set in to clear what covers its box; below it a label is written
// shorter or left out (its grid line stays), the neighbouring labels still tell the scale.
constexpr double kSmallestLabelPoints = 6.0;

// Where and in which type a linear label's digits go: right-aligned at the end of the label
// column, in the box's own type or one set smaller so that they end clear of what `covered`
// lays over them. No place when nothing is left beside a cover (a range box there shows its
// own value) or when only a type below the readable one would clear it (`tooSmall`).
struct LabelFit {
    std::optional<QRectF> place;
    QFont font;
    bool tooSmall = false;
};

// The size of a picture's type in points: the picture fonts are set in pixels at 96 dots per
// inch.
double pointsOf(const QFont& font) {
    return font.pixelSize() > 0 ? font.pixelSize() * 72.0 / 96.0 : font.pointSizeF();
}

LabelFit fitLinearLabel(platform::PictureCanvas& box, const std::vector<QRectF>& covered, double at,
                        const QString& digits) {
    const QFont normal = box.textFont();
    const double columnEnd = labelColumnX(box, QString());
    LabelFit fit{box.textRectAt(columnEnd - box.textWidth(digits), at, digits), normal};
    // The axis title's letters reach its picture's edge: a label keeps a blank of two pixels.
    auto clear = [](const QRectF& cover, const QRectF& place) {
        return !cover.adjusted(0, 0, 2, 0).intersects(place);
    };
    for (const QRectF& cover : covered) {
        if (clear(cover, *fit.place)) continue;
        // The room between the cover's right edge and the column's end, in pixels.
        const double room = fit.place->right() - cover.right() - 2;
        double points = pointsOf(normal) * room / std::max(1.0, fit.place->width());
        // Glyph widths follow the size only roughly: smaller steps until the metrics clear it.
        for (; room > 0 && points >= kSmallestLabelPoints; points -= 0.25) {
            fit.font = platform::japaneseMonospaceFont(std::min(points, pointsOf(normal)));
            box.setTextFont(fit.font);
            fit.place = box.textRectAt(columnEnd - box.textWidth(digits), at, digits);
            box.setTextFont(normal);
            if (clear(cover, *fit.place)) break;
        }
        if (room <= 0 || points < kSmallestLabelPoints) {
            fit.tooSmall = room > 0;
            fit.place.reset();
            break;
        }
    }
    if (fit.place)
        for (const QRectF& cover : covered)
            if (!clear(cover, *fit.place)) fit.place.reset();
    return fit;
}

// The labels of linear grid values in the exponent form, all with one number of mantissa
// decimals: the fewest that give every value exactly, so that the axis reads one way. Nine digits
// beside the axis title picture would need a type too small to read.
std::vector<QString> exponentLabels(const std::vector<double>& values) {
    int decimals = 0;
    for (; decimals < 3; ++decimals) {
        bool exact = true;
        for (double v : values) {
            const std::string text = common::formatPattern(
                v, decimals == 0 ? "0E+0" : "0." + std::string(decimals, '0') + "E+0");
            double back = 0;
            std::from_chars(text.data(), text.data() + text.size(), back);
            if (std::abs(back - v) > 1e-9 * std::abs(v)) exact = false;
        }
        if (exact) break;
    }
    const std::string pattern = decimals == 0 ? "0E+0" : "0." + std::string(decimals, '0') + "E+0";
    std::vector<QString> labels;
    for (double v : values)
        labels.push_back(v == 0 ? QStringLiteral("0") : qs(common::formatPattern(v, pattern)));
    return labels;
}

void drawLinearGrid(const SpectrumBoxes& boxes, double yMax) {
    platform::PictureCanvas& plot = *boxes.plot;
    platform::PictureCanvas& box = *boxes.yAxis;
    const QFont normal = box.textFont();
    const double columnEnd = labelColumnX(box, QString());
    const std::vector<double> values = linearGridValues(yMax);
    if (values.empty()) return;
    // A large maximum gives more lines than the plot has room for: the lines keep a few pixels
    // apart and the labels a text height, thinning out to every 2nd, 5th, 10th ... value.
    const double spacing = values.size() > 1 ? values[1] - values[0] : 1;
    const double pixel = std::abs(plot.scaleHeight()) / std::max(1, plot.innerHeight());
    const long long lineEvery = labelEvery(spacing, 4 * pixel);
    const double boxPixel = std::abs(box.scaleHeight()) / std::max(1, box.innerHeight());
    const long long labelStep =
        std::max(lineEvery, labelEvery(spacing, box.textHeight() + 2 * boxPixel));
    for (size_t k = 0; k < values.size(); k += static_cast<size_t>(lineEvery))
        plot.line(plot.scaleLeft(), values[k], plot.scaleLeft() + plot.scaleWidth(), values[k],
                  kGrid);

    // The labelled values, each with the top of its text: the labels of the lines at the edges
    // stay whole inside the label box.
    struct Label {
        double value;
        double at;
    };
    std::vector<Label> labels;
    const double top = box.scaleTop();
    const double bottom = top + box.scaleHeight();
    for (size_t k = 0; k < values.size(); k += static_cast<size_t>(labelStep)) {
        const QString text = linearAxisLabel(values[k]);
        labels.push_back({values[k], std::clamp(values[k] - 0.01 * box.scaleHeight(),
                                                bottom + box.textHeight(text), top)});
    }
    // The numbers alone, right-aligned where the ten-character label ends, so that the printed
    // box is the digits' and not the blanks'. A label of an end of the axis that only a type too
    // small to read would clear of the range box there is left out: the box shows that value.
    // When an inner label could only be set too small (the digits beside the axis title
    // picture are too many), every label of the axis takes the shorter exponent form, so that
    // the axis reads one way.
    bool exponent = false;
    for (size_t i = 0; i < labels.size(); ++i) {
        const bool end = i == 0 || i + 1 == labels.size();
        if (!end && fitLinearLabel(box, boxes.yAxisCovered, labels[i].at,
                                   linearAxisLabel(labels[i].value).trimmed())
                        .tooSmall)
            exponent = true;
    }
    std::vector<QString> texts;
    if (exponent) {
        std::vector<double> labelled;
        for (const Label& l : labels) labelled.push_back(l.value);
        texts = exponentLabels(labelled);
    } else {
        for (const Label& l : labels) texts.push_back(linearAxisLabel(l.value).trimmed());
    }
    // One type for the whole axis: the smallest that any label beside a cover needs, so that
    // the scale does not read in two sizes.
    std::vector<bool> placed;
    QFont axisFont = normal;
    for (size_t i = 0; i < labels.size(); ++i) {
        const LabelFit fit = fitLinearLabel(box, boxes.yAxisCovered, labels[i].at, texts[i]);
        placed.push_back(fit.place.has_value());
        if (fit.place && pointsOf(fit.font) < pointsOf(axisFont)) axisFont = fit.font;
    }
    box.setTextFont(axisFont);
    for (size_t i = 0; i < labels.size(); ++i) {
        if (!placed[i]) continue;
        const double x = columnEnd - box.textWidth(texts[i]);
        const QRectF place = box.textRectAt(x, labels[i].at, texts[i]);
        // A label moved in from the edge must not land on its neighbour.
        if (!box.printedTexts().empty() && box.printedTexts().back().rect.intersects(place))
            continue;
        box.printAt(x, labels[i].at, texts[i]);
    }
    box.setTextFont(normal);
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
    const QString saText = pierAccelerationLabel(pierSa);
    boxes.yAxis->printAt(labelColumnX(*boxes.yAxis, saText), y - 0.01 * boxes.yAxis->scaleHeight(),
                         saText);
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
