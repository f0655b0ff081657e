// How the stand-in shows the judgement chart, the soil column and the check list's long tables:
// what the page shows of a drawing or a data page, never the file, changes.
#include "standins/pallodex/readable_layout.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>
#include <tuple>

#include "common/cp932.h"
#include "main/reports/liquefaction_drawings.h"
#include "standins/pallodex/drawing_commands.h"
#include "standins/pallodex/picture_store.h"
#include "standins/pallodex/tests/chart_pictures.h"
#include "tests/support/application.h"
#include "tests/support/draws.h"
#include "tests/support/temp_dir.h"

namespace pallodex {
namespace {

namespace fs = std::filesystem;

constexpr double kPi = 3.14159265358979;

std::string at(double x, double y) {
    char text[32];
    std::snprintf(text, sizeof text, "%04ld %04ld ", std::lround(x), std::lround(y));
    return text;
}

// A chart's circle marker, as the chart writes it.
void circle(std::vector<std::string>& lines, double x, double y) {
    lines.push_back("D 13 0 0 0x000000 1 0x00FFFF 1");
    for (int d = 0; d <= 360; d += 30)
        lines.push_back(at(x + 25 * std::sin(d * kPi / 180), y + 25 * std::cos(d * kPi / 180)));
    lines.push_back("A " + at(x, y) + "25 3");
}

// A chart's triangle marker.
void triangle(std::vector<std::string>& lines, double x, double y) {
    auto corner = [&](int d) {
        return at(x + 30 * std::sin(d * kPi / 180), y + 30 * std::cos(d * kPi / 180));
    };
    lines.push_back("D 04 0 0 0x000000 1 0x00a0ab 1");
    for (int d : {180, 300, 60, 180}) lines.push_back(corner(d));
    lines.push_back("L " + corner(180) + corner(300) + " 0 3");
    lines.push_back("L " + corner(300) + corner(60) + " 0 3");
    lines.push_back("L " + corner(60) + corner(180) + " 0 3");
}

void number(std::vector<std::string>& lines, double x, double y, const std::string& text) {
    lines.push_back("K " + at(x, y) + "0070 0070 00 3");
    lines.push_back(text);
}

struct Box {
    double left, top, right, bottom;
};

bool overlap(const Box& a, const Box& b) {
    return std::min(a.right, b.right) > std::max(a.left, b.left) &&
           std::min(a.bottom, b.bottom) > std::max(a.top, b.top);
}

// The markers of a shown chart, and its point numbers in order with their boxes.
void shownBoxes(const Drawing& shown, std::vector<Box>& markers,
                std::vector<std::pair<std::string, Box>>& numbers) {
    const auto& lines = shown.lines;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::istringstream in(lines[i]);
        std::string kind;
        double x = 0, y = 0, size = 0;
        in >> kind >> x >> y >> size;
        if (kind == "A") markers.push_back({x - size, y - size, x + size, y + size});
        if (lines[i].rfind("D 04 0 0 0x000000", 0) == 0) {
            // A triangle: its first corner is its top, 30 above its centre.
            std::istringstream top(lines[i + 1]);
            top >> x >> y;
            markers.push_back({x - 26, y, x + 26, y + 45});
        }
        if (kind == "K" && size == 70) {
            // What the page inks of it.
            const std::string& text = lines[i + 1];
            const QRectF ink = inkBox(reportFont(), textSpot(splitFields(lines[i]), text), text);
            numbers.push_back({text, {ink.left(), ink.top(), ink.right(), ink.bottom()}});
        }
    }
}

// The placer measures the glyphs of the numbers: a Gui application draws them.
using PallodexReadableChart = testsupport::GuiTest;

TEST_F(PallodexReadableChart, ANumberThatCoversNothingStaysWhereTheChartPutsIt) {
    Drawing chart;
    chart.name = "EKIJYO20.PZK";
    chart.height = 34;
    chart.lines = {"L 0300 1900 3300 1900 1 1"};
    circle(chart.lines, 1550, 1900);
    number(chart.lines, 1580, 1930, "3");
    const Drawing shown = withPointNumbersClear(chart, 4600);
    // The same lines: nothing laid under the number, so the grid line through it stays whole.
    EXPECT_EQ(shown.lines, chart.lines);
    EXPECT_EQ(shown.height, 34);
}

TEST_F(PallodexReadableChart, CrowdedNumbersKeepClearOfMarkersAndOneAnother) {
    // Five points within a marker's width of one another, before and after the correction; the
    // chart puts each number 200 units left of its after-correction circle.
    Drawing chart;
    chart.name = "EKIJYO20.PZK";
    chart.height = 34;
    auto x = [](double acc) { return acc / 600 * 3000 + 300; };
    auto y = [](double n) { return 3100 - n / 30 * 3000; };
    for (int i = 0; i < 5; ++i) triangle(chart.lines, x(250 + 4 * i), y(12 + 0.3 * i));
    for (int i = 0; i < 5; ++i) {
        circle(chart.lines, x(240 + 4 * i), y(12 + 0.3 * i));
        number(chart.lines, x(240 + 4 * i) - 200, y(12 + 0.3 * i) + 30, std::to_string(i + 1));
    }
    const Drawing shown = withPointNumbersClear(chart, 4600);
    std::vector<Box> markers;
    std::vector<std::pair<std::string, Box>> numbers;
    shownBoxes(shown, markers, numbers);
    ASSERT_EQ(markers.size(), 10u);
    ASSERT_EQ(numbers.size(), 5u);
    for (size_t k = 0; k < numbers.size(); ++k) {
        EXPECT_EQ(numbers[k].first, std::to_string(k + 1));
        for (const Box& m : markers) EXPECT_FALSE(overlap(numbers[k].second, m)) << k;
        for (size_t j = 0; j < k; ++j)
            EXPECT_FALSE(overlap(numbers[k].second, numbers[j].second)) << k << " " << j;
        // Read as its own marker's: no other marker as near to it, or a line the chart does not
        // have runs from its circle to it.
        const Box& b = numbers[k].second;
        auto distance = [&](const Box& m) {
            return std::hypot(std::max({0.0, m.left - b.right, b.left - m.right}),
                              std::max({0.0, m.top - b.bottom, b.top - m.bottom}));
        };
        const Box& own = markers[5 + k];
        const bool nearest = std::all_of(markers.begin(), markers.end(), [&](const Box& m) {
            return &m == &own || distance(own) < distance(m);
        });
        const bool joined = std::any_of(shown.lines.begin(), shown.lines.end(), [&](auto& line) {
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            std::string kind;
            std::istringstream(line) >> kind >> x1 >> y1 >> x2 >> y2;
            const double cx = (own.left + own.right) / 2, cy = (own.top + own.bottom) / 2;
            return kind == "L" && std::hypot(x1 - cx, y1 - cy) < 35 && x2 >= b.left - 10 &&
                   x2 <= b.right + 10 && y2 >= b.top - 10 && y2 <= b.bottom + 10;
        });
        EXPECT_TRUE(nearest || joined) << k;
    }
}

// The judgement chart of a project's points, as the chapter's writer draws it.
struct ChartPoint {
    double n, acc, corrected;
    int cls;
    bool flag = false;
    bool excluded = false;
};

Drawing chartOf(const std::vector<ChartPoint>& points, bool corrected) {
    project::ProjectData data;
    auto& set = data.working;
    set.counts.layerCount = 2;
    set.layers[0].topElevation = 2;
    set.layers[1].topElevation = -60;
    data.options.waveformCorrection = corrected;
    data.options.liqChartPrintOption = 0;
    set.counts.sptCount = set.counts.judgedSptCount = static_cast<int>(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        auto& p = set.sptRecords[i];
        p.depth = 0.3 + static_cast<double>(i) * 0.45;
        p.equivN = points[i].n;
        p.equivAcc = points[i].acc;
        p.correctedEquivAcc = points[i].corrected;
        p.resultClass = p.correctedClass = static_cast<std::int16_t>(points[i].cls);
        p.chartFlag = points[i].flag;
        p.excluded = points[i].excluded;
    }
    std::vector<std::string> file;
    reports::judgementChartLines(data, file);
    Drawing chart;
    chart.name = file[0];
    chart.height = 34;
    chart.lines.assign(file.begin() + 2, file.end());
    return chart;
}

// A project of 101 points.
// Corrected: the reports bench's points, before and after the correction, side by side in rows
// of five pairs. Plain: points over the whole chart and beyond its edges, some on the frame's
// lower edge, a crowd of twenty, a crowd round the name of region II, points at the frame's top
// edge and along the 100-gal line, some of them counted as region III ("(Ⅲ)" after the
// number).
Drawing chartOf101Points(bool corrected) {
    testsupport::Draws next(7);
    std::vector<ChartPoint> points;
    for (int i = 0; i < 101; ++i) {
        ChartPoint p{0, 0, 0, 1 + i % 4};
        if (corrected) {
            p = {5.0 + i % 20, 150.0 + i * 2, 140.0 + i * 2, 1 + i % 4};
        } else if (i < 47) {
            p.acc = 20 + 640 * next();
            p.n = 0.5 + 32 * next();
        } else if (i < 55) {
            p.acc = 20 + 560 * next();
            p.n = 0.05 + 0.6 * next();
        } else if (i < 75) {
            p.acc = 240 + 30 * next();
            p.n = 9 + 3 * next();
        } else if (i < 87) {
            p.acc = 270 + 40 * next();
            p.n = 11 + 3 * next();
        } else if (i < 95) {
            p.acc = 60 + 560 * next();
            p.n = 29 + 3 * next();
        } else {
            p.acc = 95 + 10 * next();
            p.n = 3 + 24 * next();
        }
        p.flag = !corrected && i % 7 == 3;
        points.push_back(p);
    }
    return chartOf(points, corrected);
}

// The region of a chart's place, by the region lines above it (those of the chart's writer,
// from region IV at the top to region I at the foot).
using Polyline = std::vector<std::pair<double, double>>;
const Polyline kRegionLines[3] = {{{300, 3100}, {630, 2400}, {1965, 600}, {3300, 600}},
                                  {{300, 3100}, {800, 2400}, {1800, 1500}, {3300, 1500}},
                                  {{300, 3100}, {1050, 2400}, {2550, 1500}, {3300, 1500}}};

int regionAt(double acc, double n) {
    const double x = acc / 600 * 3000 + 300, y = 3100 - n / 30 * 3000;
    auto heightAt = [&](const Polyline& l) {
        for (size_t k = 1; k < l.size(); ++k)
            if (x <= l[k].first)
                return l[k - 1].second + (l[k].second - l[k - 1].second) * (x - l[k - 1].first) /
                                             (l[k].first - l[k - 1].first);
        return l.back().second;
    };
    for (int k = 0; k < 3; ++k)
        if (y < heightAt(kRegionLines[k])) return 4 - k;
    return 1;
}

// A site of 45 one-metre layers, SPT points every 0.45 m down to 45.3 m, judged with the wave-form
// correction: each layer's points about its own N value, the acceleration falling with depth,
// and gravel whose points count above 30 (drawn above the frame: points 4, 7, 8, 11, 15, 19 and
// two deeper ones). Crowded, but no marker hides another's point: two markers of different
// points stand kApartPoints apart at least.
constexpr double kApartPoints = 50;

Drawing chartOfASite() {
    testsupport::Draws next(17);
    double layerN[46];
    for (double& n : layerN) n = 3 + 24 * next();
    // The gravel's points, each at its own acceleration, little changed by the correction.
    const std::pair<int, double> gravel[] = {{8, 130},  {52, 190}, {4, 250}, {11, 310},
                                             {77, 370}, {15, 430}, {7, 490}, {19, 550}};
    // Where the chart draws a point's marker.
    auto at = [](double acc, double n) {
        return QPointF(std::min(acc, 605.0) / 600 * 3000 + 300, 3100 - std::min(n, 30.5) * 100);
    };
    std::vector<QPointF> drawn;
    auto clear = [&](const QPointF& p) {
        return std::all_of(drawn.begin(), drawn.end(), [&](const QPointF& q) {
            return std::hypot(p.x() - q.x(), p.y() - q.y()) >= kApartPoints;
        });
    };
    std::vector<ChartPoint> points;
    for (int i = 0; i < 101; ++i) {
        const double depth = 0.3 + 0.45 * i;
        double acc = 0, n = 0, corrected = 0;
        // A point another one's markers would hide is measured again.
        for (int tries = 0; tries < 20; ++tries) {
            acc = 400 - 5.2 * depth + 90 * (next() - 0.5);
            n = std::clamp(layerN[static_cast<int>(depth)] + 4 * (next() - 0.5), 1.0, 29.5);
            corrected = acc * (0.86 + 0.1 * next());
            for (const auto& [number, gravelAcc] : gravel)
                if (number == i + 1) {
                    acc = gravelAcc;
                    n = 31 + 10 * next();
                    corrected = acc * (0.95 + 0.03 * next());
                }
            if (clear(at(acc, n)) && clear(at(corrected, n))) break;
        }
        drawn.insert(drawn.end(), {at(acc, n), at(corrected, n)});
        points.push_back({n, acc, corrected, regionAt(corrected, n)});
    }
    return chartOf(points, true);
}

// An ordinary quay's chart: five points of six layers, before and after the correction.
Drawing chartOfAQuay() {
    return chartOf({{6.0, 330, 305, 4},
                    {12.5, 215, 196, 4},
                    {19.0, 150, 138, 3},
                    {23.5, 420, 398, 3},
                    {27.0, 250, 262, 4}},
                   true);
}

// A quay of three points, before and after the correction.
Drawing chartOfASmallQuay() {
    std::vector<ChartPoint> points;
    for (const auto& [n, acc, corrected] :
         {std::tuple{7.5, 280.0, 262.0}, {14.0, 230.0, 214.0}, {22.5, 160.0, 151.0}})
        points.push_back({n, acc, corrected, regionAt(corrected, n)});
    return chartOf(points, true);
}

// A site whose gravel (N above 30) the chart draws in one row above the frame: thirteen points,
// their circles and triangles overlapping in places, in an order along the row that is not
// their depths'; the last beyond the right edge as well. Sand points just under the top line
// between them.
Drawing chartOfATopRow() {
    const double gravel[] = {250, 130, 262, 141, 430, 256, 520, 437, 152, 330, 560, 341, 650};
    const double sand[][2] = {{28.5, 240}, {27.0, 300}, {29.0, 160}, {26.0, 420},
                              {28.0, 520}, {29.3, 360}, {27.5, 200}, {26.5, 480}};
    std::vector<ChartPoint> points;
    size_t g = 0, s = 0;
    while (g < std::size(gravel) || s < std::size(sand)) {
        for (int k = 0; k < 2 && g < std::size(gravel); ++k, ++g)
            points.push_back({31.0 + static_cast<double>(g % 5), gravel[g], gravel[g] * 0.96, 4});
        if (s < std::size(sand)) {
            const auto [n, acc] = sand[s++];
            points.push_back({n, acc, acc * 0.9, regionAt(acc * 0.9, n)});
        }
    }
    return chartOf(points, true);
}

// The reports bench's crowded site; every seventeenth point is left out of the judgement, as
// the bench's project leaves it out.
Drawing chartOfACrowdedSite() {
    std::vector<ChartPoint> points;
    for (const testsupport::JudgedPoint& judged : testsupport::crowdedSite()) {
        ChartPoint p{judged.n, judged.acc, judged.corrected, 0};
        p.cls = p.n > 30 ? 4 : 1 + (p.acc > 300);
        p.excluded = points.size() % 17 == 16;
        points.push_back(p);
    }
    return chartOf(points, true);
}

// Points whose acceleration passes 600 gal, drawn on the frame's right edge, four of them
// overlapping; three others inside the frame.
Drawing chartOfARightColumn() {
    std::vector<ChartPoint> points;
    for (const double n : {10.0, 10.3, 10.6, 11.0, 14.0, 20.0, 25.0, 27.5, 29.2})
        points.push_back({n, 640, 620, 4});
    for (const double n : {8.0, 12.0, 22.0}) points.push_back({n, 420, 400, regionAt(400, n)});
    return chartOf(points, true);
}

// Thirty points crowded into the frame's lower left corner, in the narrow regions between the
// region lines that meet there, before and after the correction: no marker lies on a region
// line or hides another's point, but markers of different points stand as little as
// kApartCorner apart, too close for a line to pass between them.
Drawing chartOfACrowdedCorner() {
    constexpr double kApartCorner = 55, kApartTwins = 30, kOffLines = 30;
    testsupport::Draws next(4);
    auto at = [](double acc, double n) { return QPointF(acc / 600 * 3000 + 300, 3100 - n * 100); };
    auto offLines = [&](const QPointF& p) {
        for (const Polyline& l : kRegionLines)
            for (size_t k = 1; k < l.size(); ++k) {
                const QPointF a(l[k - 1].first, l[k - 1].second);
                const QPointF d = QPointF(l[k].first, l[k].second) - a;
                const double t =
                    std::clamp(QPointF::dotProduct(p - a, d) / QPointF::dotProduct(d, d), 0.0, 1.0);
                const QPointF off = p - (a + t * d);
                if (std::hypot(off.x(), off.y()) < kOffLines) return false;
            }
        return true;
    };
    std::vector<QPointF> drawn;
    auto clear = [&](const QPointF& p) {
        return offLines(p) && std::all_of(drawn.begin(), drawn.end(), [&](const QPointF& q) {
                   return std::hypot(p.x() - q.x(), p.y() - q.y()) >= kApartCorner;
               });
    };
    std::vector<ChartPoint> points;
    while (points.size() < 30) {
        const double acc = 10 + 150 * next(), n = 0.3 + 8 * next();
        const double corrected = acc * (0.85 + 0.1 * next());
        const QPointF before = at(acc, n), after = at(corrected, n);
        if (!clear(before) || !clear(after) ||
            std::hypot(before.x() - after.x(), before.y() - after.y()) < kApartTwins)
            continue;
        drawn.insert(drawn.end(), {before, after});
        points.push_back({n, acc, corrected, regionAt(corrected, n)});
    }
    return chartOf(points, true);
}

// ---- a chart measured as the page draws it --------------------------------------------------

// Pixels of a drawing unit: half a pixel keeps a grid of 0.08 mm (the page's 600 dots per inch
// draw 0.92 dots to a unit).
constexpr double kScale = 0.5;
constexpr double kPixelsOfMm = 4600 / 180.0 * kScale;
// A chart of 34 lines, and one the page opens by a line above its frame.
const QRect kWhole(0, 0, static_cast<int>(4600 * kScale), static_cast<int>(3500 * kScale));

// Some of a drawing's commands drawn by themselves as the page draws them, `window` of the
// drawing's pixels, `lift` units lower.
QImage drawn(const std::vector<std::string>& commands, const QRect& window, double lift = 0) {
    return drawnCommands(commands, window, kScale, lift);
}

// The pixels that some of a drawing's commands ink, in the drawing's pixels.
struct Ink {
    std::vector<QPoint> pixels;
    QRect bounds;
};

Ink inkOf(const std::vector<std::string>& commands, const QRect& window) {
    const QImage image = drawn(commands, window);
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ink.pixels.emplace_back(x + window.x(), y + window.y());
    for (const QPoint& p : ink.pixels) ink.bounds |= QRect(p, QSize(1, 1));
    return ink;
}

// The nearest two pixels of two inks, when nearer than `limit`; else `limit`.
double gapOf(const Ink& a, const Ink& b, double limit = 1e9) {
    if (a.pixels.empty() || b.pixels.empty()) return limit;
    const double across =
        std::max({0, a.bounds.left() - b.bounds.right(), b.bounds.left() - a.bounds.right()});
    const double down =
        std::max({0, a.bounds.top() - b.bounds.bottom(), b.bounds.top() - a.bounds.bottom()});
    if (std::hypot(across, down) >= limit) return limit;
    double least = limit * limit;
    for (const QPoint& p : a.pixels)
        for (const QPoint& q : b.pixels) {
            const double dx = p.x() - q.x(), dy = p.y() - q.y();
            least = std::min(least, dx * dx + dy * dy);
        }
    return std::sqrt(least);
}

// Commands drawn over the whole chart: whether an ink touches theirs (comes within `within`
// pixels of it).
class Layer {
public:
    explicit Layer(const std::vector<std::string>& commands) : m_image(drawn(commands, kWhole)) {}

    bool touches(const Ink& ink, int within) const {
        for (const QPoint& p : ink.pixels)
            for (int dy = -within; dy <= within; ++dy)
                for (int dx = -within; dx <= within; ++dx) {
                    const QPoint q = p + QPoint(dx, dy);
                    if (dx * dx + dy * dy < within * within && m_image.rect().contains(q) &&
                        m_image.pixel(q) != qRgb(255, 255, 255))
                        return true;
                }
        return false;
    }

private:
    QImage m_image;
};

// A chart as the page shows it, in parts: the chart's own lines and texts, each marker, each
// point number with its circle and the line that joins them, if any.
struct MeasuredChart {
    std::vector<std::string> solid, dotted, texts;  // frame and boundaries, grid, own texts
    std::vector<QLineF> solidLines;                 // the frame and boundaries, in pixels
    int frameFoot = 0;                              // the top row of the frame's lower edge
    // The frame's other edges, in units, and their ink: where the scales' column ends, and
    // where what stands above or right of the frame begins.
    QRectF frame;
    QRect frameInk;
    std::vector<Ink> markers;
    std::vector<QPointF> points;  // each marker's point, in units
    // The same point's other marker: the corrected chart draws every point's triangle (before
    // the correction), then its circle, in the same order and at the same N value.
    std::vector<std::optional<size_t>> twins;
    struct Number {
        std::string text;
        Ink ink;
        size_t marker = 0;
        std::optional<Ink> leader;
        int width = 0, height = 0;  // as its command sets it
        QPointF at;                 // where its command sets it
    };
    std::vector<Number> numbers;
};

// The window of pixels round a command's points (units), `margin` units wider each way.
QRect windowOf(const std::vector<QPointF>& points, double margin) {
    QRectF r;
    for (const QPointF& p : points) r |= QRectF(p, QSizeF(1, 1));
    r.adjust(-margin, -margin, margin, margin);
    return QRect(QPoint(static_cast<int>(std::floor(r.left() * kScale)),
                        static_cast<int>(std::floor(r.top() * kScale))),
                 QPoint(static_cast<int>(std::ceil(r.right() * kScale)),
                        static_cast<int>(std::ceil(r.bottom() * kScale))));
}

MeasuredChart measured(const Drawing& shown) {
    MeasuredChart chart;
    std::vector<std::pair<double, size_t>> triangleHeights, circleHeights;
    const auto& lines = shown.lines;
    std::vector<std::string> leader;  // a line's parts
    bool circle = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::istringstream in(lines[i]);
        std::string kind;
        in >> kind;
        if (kind == "D") {
            int count = 0;
            in >> count;
            std::vector<std::string> marker(lines.begin() + i, lines.begin() + i + count + 1);
            std::vector<QPointF> corners;
            for (int k = 1; k <= count; ++k) {
                double x = 0, y = 0;
                std::istringstream(lines[i + k]) >> x >> y;
                corners.emplace_back(x, y);
            }
            // Its outline: the circle round it, or the sides along a triangle.
            const bool triangle = lines[i].rfind("D 04", 0) == 0;
            i += count;
            circle = i + 1 < lines.size() && lines[i + 1].rfind("A ", 0) == 0;
            const size_t outline = circle ? 1 : triangle ? 3 : 0;
            for (size_t k = 0; k < outline; ++k) marker.push_back(lines[++i]);
            chart.markers.push_back(inkOf(marker, windowOf(corners, 20)));
            // Its point: a circle's centre, 30 below a triangle's top corner.
            double x = corners.front().x(), y = corners.front().y() + 30;
            if (circle) std::istringstream(marker.back().substr(2)) >> x >> y;
            chart.points.emplace_back(x, y);
            (circle ? circleHeights : triangleHeights).emplace_back(y, chart.markers.size() - 1);
            continue;
        }
        if (kind == "L") {
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            int style = 0;
            in >> x1 >> y1 >> x2 >> y2 >> style;
            if (!chart.markers.empty()) {
                leader.push_back(lines[i]);
                continue;
            }
            (style == 1 ? chart.dotted : chart.solid).push_back(lines[i]);
            if (style != 1) {
                chart.solidLines.emplace_back(x1 * kScale, y1 * kScale, x2 * kScale, y2 * kScale);
                chart.frame |= QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
                chart.frameInk |= inkOf({lines[i]}, windowOf({{x1, y1}, {x2, y2}}, 20)).bounds;
            }
            // The frame's lower edge: the lowest line across.
            if (style == 0 && y1 == y2 && y1 >= 3000)
                chart.frameFoot =
                    inkOf({lines[i]}, windowOf({{x1, y1}, {x2, y2}}, 20)).bounds.top();
            continue;
        }
        if (kind != "K") continue;
        double x = 0, y = 0, w = 0, h = 0;
        in >> x >> y >> w >> h;
        const std::string text = lines[++i];
        if (!circle || h != 70) {
            chart.texts.insert(chart.texts.end(), {lines[i - 1], text});
            continue;
        }
        MeasuredChart::Number n{text,
                                inkOf({lines[i - 1], text}, windowOf({{x, y}}, 300)),
                                chart.markers.size() - 1,
                                std::nullopt,
                                static_cast<int>(w),
                                static_cast<int>(h),
                                {x, y}};
        if (!leader.empty()) {
            std::vector<QPointF> ends;
            for (const std::string& part : leader) {
                double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                std::string l;
                std::istringstream(part) >> l >> x1 >> y1 >> x2 >> y2;
                ends.insert(ends.end(), {{x1, y1}, {x2, y2}});
            }
            n.leader = inkOf(leader, windowOf(ends, 20));
        }
        leader.clear();
        circle = false;
        chart.numbers.push_back(n);
    }
    chart.twins.resize(chart.markers.size());
    for (size_t k = 0; k < std::min(triangleHeights.size(), circleHeights.size()); ++k) {
        if (std::abs(triangleHeights[k].first - circleHeights[k].first) > 2) break;
        chart.twins[triangleHeights[k].second] = circleHeights[k].second;
        chart.twins[circleHeights[k].second] = triangleHeights[k].second;
    }
    return chart;
}

double distanceTo(QPointF p, const QLineF& line) {
    const QPointF d = line.p2() - line.p1();
    const double squared = QPointF::dotProduct(d, d);
    const double t =
        squared > 0 ? std::clamp(QPointF::dotProduct(p - line.p1(), d) / squared, 0.0, 1.0) : 0;
    const QPointF off = p - (line.p1() + t * d);
    return std::hypot(off.x(), off.y());
}

// The longest stretch of an ink: the two pixels furthest apart.
double extentOf(const Ink& ink) {
    double most = 0;
    for (const QPoint& p : ink.pixels)
        for (const QPoint& q : ink.pixels)
            most = std::max(most, std::hypot(p.x() - q.x(), p.y() - q.y()));
    return most;
}

// What breaks the rules of a shown chart's numbers, a line for each: a number more than 1.5 mm
// from its own circle within 0.5 mm of another point's marker; a joining line shorter than 1 mm;
// and where the chart leaves `room` for it, a joining line over a marker, a frame or region
// line, a number or another such line, or a number across a frame or region line from its circle
// (one that runs clear of the circle).
std::vector<std::string> problemsOf(const MeasuredChart& page, bool room) {
    const double mm = kPixelsOfMm;
    const Layer solid(page.solid);
    std::vector<std::string> problems;
    auto mmOf = [&](double pixels) {
        char text[16];
        std::snprintf(text, sizeof text, "%.2f mm", pixels / mm);
        return std::string(text);
    };
    // A marker by the number of its circle, else by its place in the drawing.
    auto markerName = [&](size_t j) {
        for (const auto& o : page.numbers)
            if (o.marker == j) return "circle " + o.text;
        return "marker " + std::to_string(j);
    };
    for (const auto& n : page.numbers) {
        auto say = [&](const std::string& what) {
            problems.push_back('"' + n.text + "\" " + what);
        };
        const Ink& mine = page.markers[n.marker];
        const QPointF centre = QRectF(mine.bounds).center();
        double outline = 0;
        for (const QPoint& p : mine.pixels)
            outline = std::max(outline, std::hypot(p.x() - centre.x(), p.y() - centre.y()));
        if (const double own = gapOf(n.ink, mine); own > 1.5 * mm) {
            for (size_t j = 0; j < page.markers.size(); ++j)
                if (const double gap = gapOf(n.ink, page.markers[j], 0.5 * mm);
                    j != n.marker && page.twins[n.marker] != j && gap < 0.5 * mm)
                    say("stands " + mmOf(own) + " from its circle, " + mmOf(gap) + " from " +
                        markerName(j));
        }
        if (n.leader) {
            if (const double length = extentOf(*n.leader); length < 1 * mm)
                say("has a line of " + mmOf(length));
        }
        if (!room) continue;
        const QLineF way(centre, QRectF(n.ink.bounds).center());
        for (const QLineF& line : page.solidLines)
            if (distanceTo(centre, line) > outline + 1 &&
                way.intersects(line, nullptr) == QLineF::BoundedIntersection)
                say("stands across a frame or region line from its circle");
        if (!n.leader) continue;
        const Ink& l = *n.leader;
        if (solid.touches(l, 1)) say("has a line across a frame or region line");
        for (size_t j = 0; j < page.markers.size(); ++j)
            if (j != n.marker && gapOf(l, page.markers[j], 1) < 1)
                say("has a line across " + markerName(j));
        for (const auto& o : page.numbers) {
            if (&o == &n) continue;
            if (gapOf(l, o.ink, 1) < 1) say("has a line across \"" + o.text + '"');
            if (o.leader && gapOf(l, *o.leader, 1) < 1)
                say("has a line across the line of \"" + o.text + '"');
        }
    }
    return problems;
}

// A drawing as the page draws it, without a page around it, `lift` units lower.
QImage rendered(const Drawing& drawing, double lift = 0) {
    return drawn(drawing.lines, kWhole, lift);
}

struct ChartCase {
    const char* name;
    Drawing (*chart)();
    // Room round every circle: each line that joins a number is short and runs over nothing.
    bool roomy;
    // Room for every number to read as its own point's with a line that crosses nothing, on
    // its circle's side of every line.
    bool room = true;
};

class PallodexChartAsShown : public testsupport::GuiTest,
                             public ::testing::WithParamInterface<ChartCase> {};

TEST_P(PallodexChartAsShown, EachNumberReadsWithItsOwnCircleOffTheLinesAndAboveTheScales) {
    const Drawing chart = GetParam().chart();
    const Drawing shown = asShown(chart);
    // Kept to be looked at.
    const QString shots = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(shots);
    rendered(shown).save(shots + "/judgement_chart_" + GetParam().name + ".png");

    // Whatever the chart's own part draws (frame, grid, boundaries, scales, axis titles, region
    // names: everything before the first marker) is still drawn: no pixel of it turns white.
    // A chart that the page opens above its frame, for a row of numbers, shows it all lower by
    // as much.
    Drawing fixed = chart;
    fixed.lines.erase(std::find_if(fixed.lines.begin(), fixed.lines.end(),
                                   [](const std::string& l) { return l.rfind("D ", 0) == 0; }),
                      fixed.lines.end());
    ASSERT_GE(shown.height, chart.height);
    ASSERT_LE(shown.height, chart.height + 1);
    const QImage alone = rendered(fixed, (shown.height - chart.height) * 100.0),
                 whole = rendered(shown);
    int lost = 0;
    for (int y = 0; y < alone.height(); ++y)
        for (int x = 0; x < alone.width(); ++x)
            lost += alone.pixel(x, y) != qRgb(255, 255, 255) &&
                    whole.pixel(x, y) == qRgb(255, 255, 255);
    EXPECT_EQ(lost, 0);

    const MeasuredChart page = measured(shown), written = measured(chart);
    ASSERT_GT(page.frameFoot, 0);
    ASSERT_FALSE(page.numbers.empty());
    ASSERT_EQ(page.numbers.size(), written.numbers.size());
    const Layer solid(page.solid), dotted(page.dotted), texts(page.texts);
    const double mm = kPixelsOfMm;
    for (const auto& n : page.numbers) {
        SCOPED_TRACE(n.text);
        ASSERT_FALSE(n.ink.pixels.empty());
        // At its own size; never in the scales' rows below the frame or their column left of it.
        EXPECT_EQ(n.width, 70);
        EXPECT_EQ(n.height, 70);
        EXPECT_LT(n.ink.bounds.bottom(), page.frameFoot);
        EXPECT_GT(n.ink.bounds.left(), page.frame.left() * kScale + 3);
        // No ink on or touching a frame or region line, a text, a marker, another number or a
        // line that joins another number.
        EXPECT_FALSE(solid.touches(n.ink, 2));
        EXPECT_FALSE(texts.touches(n.ink, 2));
        for (const Ink& m : page.markers) EXPECT_GE(gapOf(n.ink, m, 2), 2);
        for (const auto& other : page.numbers) {
            if (&other == &n) continue;
            EXPECT_GE(gapOf(n.ink, other.ink, 2), 2) << other.text;
            if (other.leader) {
                EXPECT_GE(gapOf(n.ink, *other.leader, 2), 2) << other.text;
            }
        }
        // Nearest its own marker, else joined to it by a line.
        const Ink& mine = page.markers[n.marker];
        const double own = gapOf(n.ink, mine);
        double other = 1e9;
        for (size_t j = 0; j < page.markers.size(); ++j)
            if (j != n.marker) other = std::min(other, gapOf(n.ink, page.markers[j], other));
        if (!n.leader) {
            EXPECT_LT(own, other);
            // Where the chart puts it, else beside its circle: a number further away has a line.
            const QPointF lift(0, (shown.height - chart.height) * 100.0);
            const bool asWritten = n.at == written.numbers[&n - page.numbers.data()].at + lift;
            EXPECT_TRUE(asWritten || own <= 1.5 * mm) << own / mm << " mm from its circle";
            continue;
        }
        // The line: from just outside the circle's outline to the number, at least half a
        // millimetre beyond the outline, over no text or number.
        const Ink& l = *n.leader;
        const QPointF centre = QRectF(mine.bounds).center();
        double outline = 0, reach = 0;
        for (const QPoint& p : mine.pixels)
            outline = std::max(outline, std::hypot(p.x() - centre.x(), p.y() - centre.y()));
        for (const QPoint& p : l.pixels)
            reach = std::max(reach, std::hypot(p.x() - centre.x(), p.y() - centre.y()));
        EXPECT_GE(gapOf(l, mine), 1);
        EXPECT_LE(gapOf(l, mine), 0.3 * mm);
        EXPECT_GE(gapOf(l, n.ink), 1);
        EXPECT_LE(gapOf(l, n.ink), 0.4 * mm);
        EXPECT_GE(reach - outline, 0.5 * mm);
        EXPECT_FALSE(texts.touches(l, 1));
        for (const auto& o : page.numbers) {
            if (&o != &n) {
                EXPECT_GE(gapOf(l, o.ink, 1), 1) << o.text;
            }
        }
        // Where the chart leaves room: short, and over no grid line either.
        if (!GetParam().roomy) continue;
        EXPECT_LE(reach - outline, 3 * mm);
        EXPECT_FALSE(dotted.touches(l, 1));
    }
}

TEST_P(PallodexChartAsShown, NoNumberReadsAsAnotherPointsAndNoLineCrossesAnything) {
    const MeasuredChart page = measured(asShown(GetParam().chart()));
    ASSERT_FALSE(page.numbers.empty());
    std::string all;
    const std::vector<std::string> problems = problemsOf(page, GetParam().room);
    for (const std::string& p : problems) all += p + "\n";
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems:\n" << all;
}

TEST_P(PallodexChartAsShown, TheNumbersOfPointsOnOrBeyondAnEdgeStandBeyondItInTheirPointsOrder) {
    const MeasuredChart page = measured(asShown(GetParam().chart()));
    ASSERT_FALSE(page.numbers.empty());
    // The points drawn on or above the frame's top edge, and those on or right of its right
    // edge below that: each number beyond its edge.
    std::vector<const MeasuredChart::Number*> above, right;
    for (const auto& n : page.numbers) {
        const QPointF point = page.points[n.marker];
        if (point.y() <= page.frame.top()) {
            above.push_back(&n);
            EXPECT_LT(n.ink.bounds.bottom(), page.frameInk.top()) << n.text;
        } else if (point.x() >= page.frame.right()) {
            right.push_back(&n);
            EXPECT_GT(n.ink.bounds.left(), page.frameInk.right()) << n.text;
        }
    }
    // Along the edge, in the order of their points (those of one place in any order), so that
    // their lines cross none of one another's.
    auto inOrder = [&](const std::vector<const MeasuredChart::Number*>& row, auto along) {
        for (const auto* a : row)
            for (const auto* b : row)
                if (along(page.points[b->marker]) - along(page.points[a->marker]) > 1) {
                    EXPECT_LE(along(QRectF(a->ink.bounds).center()),
                              along(QRectF(b->ink.bounds).center()))
                        << a->text << " before " << b->text;
                }
    };
    inOrder(above, [](const QPointF& p) { return p.x(); });
    inOrder(right, [](const QPointF& p) { return p.y(); });
}

void PrintTo(const ChartCase& chart, std::ostream* os) { *os << chart.name; }

INSTANTIATE_TEST_SUITE_P(
    NamedCharts, PallodexChartAsShown,
    // The crowd of twenty points of the first chart, markers on markers across two region
    // lines, leaves no room for every rule, nor the crowded corner, its markers too close for
    // a line to pass between them.
    ::testing::Values(ChartCase{"101_points", [] { return chartOf101Points(false); }, false, false},
                      ChartCase{"bench", [] { return chartOf101Points(true); }, false},
                      ChartCase{"site", chartOfASite, false}, ChartCase{"quay", chartOfAQuay, true},
                      ChartCase{"small_quay", chartOfASmallQuay, true},
                      ChartCase{"top_row", chartOfATopRow, false},
                      ChartCase{"crowded_site", chartOfACrowdedSite, false},
                      ChartCase{"right_column", chartOfARightColumn, false},
                      ChartCase{"crowded_corner", chartOfACrowdedCorner, false, false}),
    [](const ::testing::TestParamInfo<ChartCase>& chart) { return std::string(chart.param.name); });

TEST_F(PallodexReadableChart,
       AColumnRightOfTheFrameStandsBesideItsPointsMarkersNotBeyondTheLegend) {
    const MeasuredChart page = measured(asShown(chartOfARightColumn()));
    // The legend's markers: those of no point.
    std::vector<bool> ofAPoint(page.markers.size(), false);
    for (const auto& n : page.numbers) {
        ofAPoint[n.marker] = true;
        if (const auto twin = page.twins[n.marker]) ofAPoint[*twin] = true;
    }
    double legend = 1e9;
    for (size_t j = 0; j < page.markers.size(); ++j)
        if (!ofAPoint[j]) legend = std::min<double>(legend, page.markers[j].bounds.left());
    ASSERT_LT(legend, 1e9);
    ASSERT_GT(legend, page.frameInk.right());
    int onTheEdge = 0;
    for (const auto& n : page.numbers) {
        if (page.points[n.marker].x() < page.frame.right()) continue;
        ++onTheEdge;
        // In a column right of the markers on the edge, not under or over its own.
        EXPECT_GT(n.ink.bounds.left(), page.markers[n.marker].bounds.right()) << n.text;
        EXPECT_LT(n.ink.bounds.right(), legend) << n.text;
    }
    EXPECT_EQ(onTheEdge, 9);
}

TEST_F(PallodexReadableChart, AnOrdinaryChartKeepsEveryNumberWhereTheChartPutsIt) {
    // A quay's five or three points, each number clear beside its circle: nothing moves,
    // nothing is added.
    for (const Drawing& chart : {chartOfAQuay(), chartOfASmallQuay()})
        EXPECT_EQ(asShown(chart).lines, chart.lines);
}

// A chart that opens a line above its frame for a row of numbers shows all it draws that much
// lower and as large: lines and boxes by both ends, texts, circles and pictures by their place,
// polygons by their corners; a text that reads like a command stays as it is.
TEST_F(PallodexReadableChart, AChartOpenedAboveItsFrameShowsAllItDrawsALineLower) {
    Drawing chart = chartOfATopRow();
    chart.lines.insert(chart.lines.begin(),
                       {"B 3400 0200 0600 0300", "LEGEND.BMP", "Q 3400 0600 4000 0900 0 1",
                        "A 3700 1000 0020 0 1", "D 3 0 1", "3900 1200", "4000 1200", "3950 1250",
                        "K 3400 1400 70 70 0 1", "L 0100 0100 0200 0200"});
    const Drawing shown = asShown(chart);
    ASSERT_EQ(shown.height, chart.height + 1);
    EXPECT_EQ(std::vector<std::string>(shown.lines.begin(), shown.lines.begin() + 10),
              (std::vector<std::string>{"B 3400 0300 0600 0300", "LEGEND.BMP",
                                        "Q 3400 0700 4000 1000 0 1", "A 3700 1100 0020 0 1",
                                        "D 3 0 1", "3900 1300", "4000 1300", "3950 1350",
                                        "K 3400 1500 70 70 0 1", "L 0100 0100 0200 0200"}));
}

// A soil column: the heading, two points 0.3 and 0.45 m apart and one 9.75 m below them, a
// layer boundary 0.4 m down and the last one 0.5 m above the last point, the groundwater 2 m
// down with its mark.
Drawing soilColumn() {
    Drawing column;
    column.name = "EKIJYO30.PZK";
    column.height = 16;
    column.lines = {"Q 0000 0000 0400 0300 0 1",
                    "Q 1600 0000 1800 0300 0 1",
                    "K 1600 0120 70 70 0 1",
                    "  No",
                    "Q 1600 0300 1800 0330 0 1",
                    "K 1600 0330 70 70 0 1",
                    "   1",
                    "Q 1600 0330 1800 0375 0 1",
                    "K 1600 0375 70 70 0 1",
                    "   2",
                    "Q 1600 0375 1800 1350 0 1",
                    "K 1600 1350 70 70 0 1",
                    "   3",
                    "K 0400 0300 70 70 0 1",
                    "     3.000",
                    "Q 0400 0300 0800 0340 0 1",
                    "K 0400 0340 70 70 0 1",
                    "     2.600",
                    "Q 0400 0340 0800 1300 0 1",
                    "K 0400 1300 70 70 0 1",
                    "    -7.000",
                    "Q 0400 1300 0800 1350 0 1",
                    "K 0400 1350 70 70 0 1",
                    " (  -7.500)",
                    "K 0400 1430 70 70 0 1",
                    "※()内の標高は最終深度10.500mの地盤標高を示す。",
                    "Q 0000 0300 0400 0500 0 1",
                    "K 0000 0500 70 70 0 1",
                    "     1.000",
                    "L 0060 0500 0030 0470 0 1",
                    "L 0060 0500 0090 0470 0 1",
                    "L 0030 0470 0090 0470 0 1",
                    "L 0030 0510 0090 0510 0 1",
                    "L 0040 0520 0080 0520 0 1",
                    "L 0050 0530 0070 0530 0 1",
                    "Q 0000 0500 0400 1350 0 1"};
    return column;
}

TEST(PallodexReadableSoilColumn, RowsLowerThanALineAreOpenedAndWhatLiesBelowMovesDown) {
    const Drawing shown = withRowsOpened(soilColumn());
    // Each row a line at least; the rows of either column end where their texts stand; the
    // heading stays. The first point's row opens by 70, the second's by 55 more; the last
    // layer row (50) opens the rows that end with it by 50 more.
    const std::vector<std::string> expected = {
        "Q 0000 0000 0400 0300 0 1", "Q 1600 0000 1800 0300 0 1", "K 1600 0120 70 70 0 1", "  No",
        "Q 1600 0300 1800 0400 0 1", "K 1600 0400 70 70 0 1", "   1", "Q 1600 0400 1800 0500 0 1",
        "K 1600 0500 70 70 0 1", "   2", "Q 1600 0500 1800 1525 0 1", "K 1600 1525 70 70 0 1",
        "   3", "K 0400 0300 70 70 0 1", "     3.000", "Q 0400 0300 0800 0410 0 1",
        "K 0400 0410 70 70 0 1", "     2.600", "Q 0400 0410 0800 1425 0 1", "K 0400 1425 70 70 0 1",
        "    -7.000", "Q 0400 1425 0800 1525 0 1", "K 0400 1525 70 70 0 1", " (  -7.500)",
        "K 0400 1605 70 70 0 1", "※()内の標高は最終深度10.500mの地盤標高を示す。",
        // The water level 2 m down lies within the second point's row: it moves with it, its
        // mark whole.
        "Q 0000 0300 0400 0625 0 1", "K 0000 0625 70 70 0 1", "     1.000",
        "L 0060 0625 0030 0595 0 1", "L 0060 0625 0090 0595 0 1", "L 0030 0595 0090 0595 0 1",
        "L 0030 0635 0090 0635 0 1", "L 0040 0645 0080 0645 0 1", "L 0050 0655 0070 0655 0 1",
        "Q 0000 0625 0400 1525 0 1"};
    EXPECT_EQ(shown.lines, expected);
    EXPECT_EQ(shown.height, 18);  // 1600 units and the 175 they grew by
}

TEST(PallodexReadableSoilColumn, AColumnOfRowsOfALineOrMoreIsShownAsItStands) {
    Drawing column;
    column.name = "EKIJYO30.PZK";
    column.height = 8;
    column.lines = {"Q 0000 0000 0400 0300 0 1",
                    "Q 1600 0300 1800 0400 0 1",
                    "K 1600 0400 70 70 0 1",
                    "   1",
                    "Q 1600 0400 1800 0550 0 1",
                    "K 1600 0550 70 70 0 1",
                    "   2"};
    const Drawing shown = withRowsOpened(column);
    EXPECT_EQ(shown.lines, column.lines);
    EXPECT_EQ(shown.height, 8);
}

TEST(PallodexReadableSoilColumn, TheRuleGoesWithTheDrawingsName) {
    // The soil column of either mode is opened as it is read; the same lines under another
    // name, or as the viewer's own template, are not.
    testsupport::TempDir dir;
    const Drawing column = soilColumn();
    for (const char* name : {"EKIJYO30.PZK", "EKIJYO3F.PZK", "OTHER.PZK"}) {
        std::vector<std::string> file{"EKIJYO30.PZK", "46, 16 "};
        file.insert(file.end(), column.lines.begin(), column.lines.end());
        ASSERT_TRUE(common::writeCp932Lines(dir / name, file));
        const auto read = loadDrawing(dir.path(), dir / "templates", name);
        ASSERT_TRUE(read) << name;
        EXPECT_EQ(read->height, std::string(name) == "OTHER.PZK" ? 16 : 18) << name;
    }
    Drawing own = column;
    own.ownTemplate = true;
    EXPECT_EQ(asShown(own).lines, column.lines);
}

TEST(PallodexReadableRows, ARowWhoseNumberIsTooWideIsSetBackIntoLine) {
    struct Case {
        std::vector<std::string> lines;
        std::vector<int> back;
    };
    const Case cases[] = {
        // The layer table: rows 100 and 101 line up with row 99 one column further left.
        {{"99  -95.000 18.000  9.000  150.000    3", "100  -96.000 18.000  9.000  150.000    3",
          "101  -97.000 18.000  9.000  150.000    3", "◎地下水位標高               1.000(m)"},
         {0, 1, 1, 0}},
        // The period table: row 100's right-hand number runs into the value before it.
        {{"99  5.000 100.000 99  4.000 200.000", "100  5.000 100.000100  4.000 200.000"}, {0, 1}},
        // Row 100 on its own, or after a row that is not the one before it, stays.
        {{"100  5.000 100.000", "101  5.000 100.000"}, {0, 0}},
        {{" 98  5.000 100.000", "100  5.000 100.000"}, {0, 0}},
        // Values that do not end where the row above's do: no table of the same columns.
        {{"99  5.000 100.000", "100 5.000 100.000"}, {0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(setBack(c.lines, 2), c.back) << c.lines[1];
    // No margin to set a row back into.
    EXPECT_EQ(setBack(cases[0].lines, 0), (std::vector<int>{0, 0, 0, 0}));
}

}  // namespace
}  // namespace pallodex
