#include "standins/pallodex/judgement_chart.h"

#include "standins/pallodex/chapter_file.h"
#include "standins/pallodex/drawing_lines.h"
#include "standins/pallodex/report_layout.h"

namespace pallodex::chart {

namespace {

// The widest marker: the chart's markers are some 50 units across.
constexpr double kLargestMarker = 200;

// Paired as far as each triangle meets its circle so (the legend's pair last).
void pairTwins(std::vector<Marker>& markers) {
    std::vector<size_t> triangles, circles;
    for (size_t k = 0; k < markers.size(); ++k) {
        if (markers[k].radius > 0) {
            circles.push_back(k);
        } else if (circles.empty()) {
            triangles.push_back(k);
        }
    }
    // A triangle's corners stand 30 above its point and 15 below: their middle, 7.5 above.
    constexpr double kTriangleRise = 7.5, kSameHeight = 2;
    for (size_t k = 0; k < std::min(triangles.size(), circles.size()); ++k) {
        Marker& triangle = markers[triangles[k]];
        Marker& circle = markers[circles[k]];
        if (std::abs(triangle.centre.y + kTriangleRise - circle.centre.y) > kSameHeight) return;
        triangle.twin = circles[k];
        circle.twin = triangles[k];
    }
}

// Half the width of the pen of a command's width field.
double halfPen(const std::vector<std::string>& f, size_t k) {
    return 1.5 * std::max(1, k < f.size() ? toInt(f[k]).value_or(1) : 1);
}

}  // namespace

bool isPointNumber(const std::string& text) {
    const size_t digits = text.find_first_not_of("0123456789");
    if (digits == 0) return false;
    return digits == std::string::npos || text.substr(digits) == "(Ⅲ)";
}

Chart readChart(const std::vector<std::string>& lines) {
    Chart chart;
    Glyphs glyphs(reportFont());
    std::optional<size_t> circle;  // the marker whose outline was just drawn
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> f = splitFields(lines[i]);
        const size_t following = std::min(followingLines(f), lines.size() - 1 - i);
        const auto afterCircle = circle;
        circle.reset();
        const std::string kind = f.empty() ? std::string() : f[0];
        auto number = [&](size_t k) { return k < f.size() ? toInt(f[k]) : std::nullopt; };
        if (kind == "D") {
            Marker m;
            for (size_t k = 1; k <= following; ++k) {
                int x = 0, y = 0;
                if (cornerOf(lines[i + k], x, y)) m.corners.push_back({1.0 * x, 1.0 * y});
            }
            Box b = kNoBox;
            for (const Point& c : m.corners) b = b.with(c);
            // A marker is a few units across; a larger polygon is a figure of the chart.
            if (!m.corners.empty() && b.width() <= kLargestMarker && b.height() <= kLargestMarker) {
                m.centre = b.centre();
                m.outline = halfPen(f, 3);
                chart.markers.push_back(m);
            }
        } else if (kind == "A" && !chart.markers.empty()) {
            const auto x = number(1), y = number(2), r = number(3);
            Marker& last = chart.markers.back();
            if (x && y && r && *r > 0 && *r <= kLargestMarker && std::abs(last.centre.x - *x) < 2 &&
                std::abs(last.centre.y - *y) < 2) {
                last.radius = *r;
                last.outline = std::max(last.outline, halfPen(f, 4));
                circle = chart.markers.size() - 1;
            }
        } else if (kind == "L") {
            const auto x1 = number(1), y1 = number(2), x2 = number(3), y2 = number(4);
            if (!x1 || !y1 || !x2 || !y2) {
                i += following;
                continue;
            }
            const Segment s{{1.0 * *x1, 1.0 * *y1},
                            {1.0 * *x2, 1.0 * *y2},
                            halfPen(f, 6),
                            number(5).value_or(0) == 1};
            // The sides drawn along a triangle belong to its marker.
            auto corner = [&](Point p) {
                return !chart.markers.empty() &&
                       std::any_of(chart.markers.back().corners.begin(),
                                   chart.markers.back().corners.end(),
                                   [&](Point c) { return distance(c, p) < 2; });
            };
            if (corner(s.a) && corner(s.b)) {
                chart.markers.back().outline = std::max(chart.markers.back().outline, s.halfPen);
            } else {
                chart.lines.push_back(s);
                if (!s.dotted)
                    chart.frame =
                        chart.frame.value_or(Box{s.a.x, s.a.y, s.a.x, s.a.y}).with(s.a).with(s.b);
            }
        } else if (kind == "K" && following == 1 && number(4).value_or(0) > 0) {
            const std::string text = trimRight(lines[i + 1]);
            // A point of the outline every two units or so is as good as all of them.
            const bool pointNumber = afterCircle && isPointNumber(text);
            auto [ink, points] = glyphs.measure(textSpot(f, text), text, pointNumber);
            if (ink.right > ink.left && ink.bottom > ink.top) {
                if (pointNumber) {
                    chart.numbers.push_back({i, *afterCircle, ink, 1.0 * number(2).value_or(0),
                                             Outline(std::move(points), ink)});
                } else {
                    chart.texts.push_back(ink);
                }
            }
        }
        i += following;
    }
    for (Marker& m : chart.markers) m.bound();
    pairTwins(chart.markers);
    return chart;
}

}  // namespace pallodex::chart
