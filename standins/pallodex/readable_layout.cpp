#include "standins/pallodex/readable_layout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "main/reports/exchange/report_names.h"
#include "standins/pallodex/chapter_file.h"
#include "standins/pallodex/page_flow.h"

namespace pallodex {

namespace {

// A coordinate as the drawings write it: a whole number of at least four digits.
std::string coordinate(double v) {
    char text[24];
    std::snprintf(text, sizeof text, "%04ld", std::lround(v));
    return text;
}

// The fields from `first` on, as they stand, each after a blank.
std::string tail(const std::vector<std::string>& fields, size_t first) {
    std::string out;
    for (size_t k = first; k < fields.size(); ++k) out += " " + fields[k];
    return out;
}

// Lines a command takes after its own: the text of a text box or a picture, the corners of a
// polygon.
size_t followingLines(const std::vector<std::string>& fields) {
    if (fields.empty()) return 0;
    if (fields[0] == "K" || fields[0] == "B") return 1;
    if (fields[0] == "D" && fields.size() > 1)
        return static_cast<size_t>(std::max(0, toInt(fields[1]).value_or(0)));
    return 0;
}

// A polygon's corner line: x and y.
bool cornerOf(const std::string& line, int& x, int& y) {
    const auto v = splitFields(line);
    if (v.size() < 2) return false;
    const auto vx = toInt(v[0]), vy = toInt(v[1]);
    if (!vx || !vy) return false;
    x = *vx;
    y = *vy;
    return true;
}

bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// ---- the judgement chart's point numbers ------------------------------------------------

// The thin line that joins a number set apart to its marker.
constexpr const char* kLeaderColour = "0x606060";
constexpr double kPi = 3.14159265358979323846;

struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
};

Box grown(const Box& b, double by) {
    return {b.left - by, b.top - by, b.right + by, b.bottom + by};
}

// The area two boxes share.
double covered(const Box& a, const Box& b) {
    const double across = std::min(a.right, b.right) - std::max(a.left, b.left);
    const double down = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return across > 0 && down > 0 ? across * down : 0;
}

// How far apart two boxes are: 0 when they touch or cover one another.
double distance(const Box& a, const Box& b) {
    const double across = std::max({0.0, a.left - b.right, b.left - a.right});
    const double down = std::max({0.0, a.top - b.bottom, b.top - a.bottom});
    return std::hypot(across, down);
}

// What a text box covers: it ends at its foot, a half-width character half its size wide; an
// upright one rises from its foot.
std::optional<Box> textBox(const std::vector<std::string>& fields, const std::string& text) {
    if (fields.size() < 5) return std::nullopt;
    const auto x = toInt(fields[1]), y = toInt(fields[2]), w = toInt(fields[3]),
               h = toInt(fields[4]);
    if (!x || !y || !w || !h) return std::nullopt;
    const double length = textColumns(trimRight(text)) * *w / 2.0;
    if (fields.size() > 5 && toInt(fields[5]).value_or(0) == 90)
        return Box{static_cast<double>(*x - *h), *y - length, static_cast<double>(*x),
                   static_cast<double>(*y)};
    return Box{static_cast<double>(*x), static_cast<double>(*y - *h), *x + length,
               static_cast<double>(*y)};
}

// A point's number as the chart writes it: its digits, and "(Ⅲ)" for a point that counts as
// region III.
bool isPointNumber(const std::string& text) {
    const size_t digits = text.find_first_not_of("0123456789");
    if (digits == 0) return false;
    return digits == std::string::npos || text.substr(digits) == "(Ⅲ)";
}

// A line of the drawing, with half the width of its pen.
struct Segment {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double halfPen = 0;
    bool dotted = false;
};

// Whether a segment runs through a box (its pen's width counted).
bool crosses(const Segment& s, const Box& box) {
    const Box b = grown(box, s.halfPen);
    // The part of the segment between its parameters `from` and `to` that lies in the box.
    double from = 0, to = 1;
    const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {s.x1 - b.left, b.right - s.x1, s.y1 - b.top, b.bottom - s.y1};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0) return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0) {
            from = std::max(from, t);
        } else {
            to = std::min(to, t);
        }
        if (from > to) return false;
    }
    return true;
}

struct Marker {
    Box box;
    double x = 0, y = 0;  // its centre
};

struct PointNumber {
    size_t line = 0;    // the text box's command
    size_t marker = 0;  // its circle, among the markers
    Box box;            // where the drawing puts it
};

// What the chart holds, as the numbers are placed among it.
struct Chart {
    std::vector<Marker> markers;
    std::vector<Box> texts;  // the chart's own texts (axes, scales, region names, legend)
    std::vector<Segment> lines;
    std::vector<PointNumber> numbers;
};

Chart readChart(const std::vector<std::string>& lines) {
    Chart chart;
    std::optional<size_t> circle;  // the marker whose outline was just drawn
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> f = splitFields(lines[i]);
        const size_t following = std::min(followingLines(f), lines.size() - 1 - i);
        const auto afterCircle = circle;
        circle.reset();
        const std::string kind = f.empty() ? std::string() : f[0];
        auto number = [&](size_t k) { return k < f.size() ? toInt(f[k]) : std::nullopt; };
        if (kind == "A" && !chart.markers.empty()) {
            const auto x = number(1), y = number(2);
            const Marker& last = chart.markers.back();
            if (x && y && std::abs(last.x - *x) < 2 && std::abs(last.y - *y) < 2)
                circle = chart.markers.size() - 1;
        } else if (kind == "D") {
            std::optional<Box> corners;
            for (size_t k = 1; k <= following; ++k) {
                int x = 0, y = 0;
                if (!cornerOf(lines[i + k], x, y)) continue;
                if (!corners) corners = Box{1.0 * x, 1.0 * y, 1.0 * x, 1.0 * y};
                corners->left = std::min(corners->left, 1.0 * x);
                corners->right = std::max(corners->right, 1.0 * x);
                corners->top = std::min(corners->top, 1.0 * y);
                corners->bottom = std::max(corners->bottom, 1.0 * y);
            }
            if (corners)
                chart.markers.push_back({*corners, (corners->left + corners->right) / 2,
                                         (corners->top + corners->bottom) / 2});
        } else if (kind == "L") {
            const auto x1 = number(1), y1 = number(2), x2 = number(3), y2 = number(4);
            // The short sides of a triangle belong to its marker.
            if (x1 && y1 && x2 && y2 && std::hypot(*x2 - *x1, *y2 - *y1) >= 100) {
                const double pen = 3.0 * std::max(1, number(6).value_or(1));
                chart.lines.push_back({1.0 * *x1, 1.0 * *y1, 1.0 * *x2, 1.0 * *y2, pen / 2,
                                       toInt(f.size() > 5 ? f[5] : "0").value_or(0) == 1});
            }
        } else if (kind == "K" && following == 1) {
            const std::string text = trimRight(lines[i + 1]);
            if (const auto box = textBox(f, text)) {
                if (afterCircle && isPointNumber(text)) {
                    chart.numbers.push_back({i, *afterCircle, *box});
                } else {
                    chart.texts.push_back(*box);
                }
            }
        }
        i += following;
    }
    return chart;
}

// Places the chart's point numbers one after the other among what stands there already.
class NumberPlacer {
public:
    NumberPlacer(const Chart& chart, const Box& area) : m_chart(chart), m_area(area) {}

    // A place of a number, and the line that joins it to its marker when it needs one.
    struct Place {
        Box box;
        std::optional<Segment> leader;
        double cost = std::numeric_limits<double>::infinity();
        // Nothing covered and no solid line under it, by its own marker without a leader.
        bool clear = false;
    };

    // What a number at `box` costs: nothing where it stands clear of everything by its own
    // marker as the chart puts it; more the further it goes, and for each line it stands on
    // (much more for a solid line than for a dotted grid line); a number that another marker
    // stands as near to needs a leader, which costs more; a number on a marker, a text or a
    // leader, or beyond the drawing, costs more than any place clear of them. A place that
    // would cost `bound` or more is left as soon as that shows, its cost infinite.
    Place cost(const PointNumber& n, const Box& box,
               double bound = std::numeric_limits<double>::infinity()) const {
        constexpr double kBlocked = 1e6, kSolid = 250, kDotted = 10, kLeader = 500;
        constexpr double kNever = std::numeric_limits<double>::infinity();
        const Box& mine = m_chart.markers[n.marker].box;
        const double own = distance(box, mine);
        Place place{box, std::nullopt, own, false};
        double& c = place.cost;
        const double size = (box.right - box.left) * (box.bottom - box.top);
        const double outside = (size - covered(box, m_area)) / size;
        c += kBlocked * outside;
        bool plain = outside == 0;  // inside the drawing, on no solid line
        for (const Segment& s : m_chart.lines) {
            if (!crosses(s, box)) continue;
            c += s.dotted ? kDotted : kSolid;
            plain = plain && s.dotted;
        }
        if (c >= bound) return {box, std::nullopt, kNever, false};
        // Texts, markers and leaders it stands on; the nearest of the other markers.
        const Box spaced = grown(box, kTextGap), clear = grown(box, kMarkerGap);
        auto blocked = [&](bool on) {
            c += kBlocked * on;
            return c >= bound;
        };
        for (const Box& t : m_chart.texts)
            if (blocked(covered(spaced, t) > 0)) return {box, std::nullopt, kNever, false};
        for (const Box& t : m_numbers)
            if (blocked(covered(spaced, t) > 0)) return {box, std::nullopt, kNever, false};
        for (const Segment& s : m_leaders)
            if (blocked(crosses(s, clear))) return {box, std::nullopt, kNever, false};
        double other = kNever;
        for (size_t k = 0; k < m_chart.markers.size(); ++k) {
            if (k == n.marker) continue;
            const Box& m = m_chart.markers[k].box;
            if (blocked(covered(clear, m) > 0)) return {box, std::nullopt, kNever, false};
            other = std::min(other, distance(box, m));
        }
        const bool onMine = covered(clear, mine) > 0;
        c += kBlocked * onMine;
        place.clear = plain && !onMine && c < kBlocked;
        if (own + kNearer > other) {
            place.clear = false;
            place.leader = leader(n, box);
            c += kLeader + length(*place.leader);
            c += crossings(*place.leader, n);
        }
        return place;
    }

    // The best place for a number: where the chart puts it when it stands clear there, else
    // the cheapest of the places around its marker.
    Place best(const PointNumber& n) const {
        Place found = cost(n, n.box);
        if (found.clear) return found;
        const double w = n.box.right - n.box.left, h = n.box.bottom - n.box.top;
        const Marker& m = m_chart.markers[n.marker];
        const double radius = (m.box.right - m.box.left) / 2;
        constexpr int kDirections = 24;
        for (const double d : kRings) {
            if (found.cost < d) break;  // no place further out costs less
            for (int k = 0; k < kDirections; ++k) {
                // Round the marker, from the side the chart puts the number on.
                const double side = (n.box.left + n.box.right) / 2 < m.x ? kPi : 0;
                const double a = side + 2 * kPi * ((k + 1) / 2) / kDirections * (k % 2 ? 1 : -1);
                const double ux = std::cos(a), uy = std::sin(a);
                const double reach = radius + d + std::abs(ux) * w / 2 + std::abs(uy) * h / 2;
                const double cx = std::round(m.x + ux * reach), cy = std::round(m.y + uy * reach);
                const Box box{cx - std::round(w / 2), cy - std::round(h / 2),
                              cx - std::round(w / 2) + w, cy - std::round(h / 2) + h};
                const Place p = cost(n, box, found.cost);
                if (p.cost < found.cost) found = p;
            }
        }
        return found;
    }

    void take(const Place& p) {
        m_numbers.push_back(p.box);
        if (p.leader) m_leaders.push_back(*p.leader);
    }

private:
    // Between two texts, and between a number and a marker's corners (the chart puts a number
    // 5 units clear of its circle).
    static constexpr double kTextGap = 12, kMarkerGap = 4;
    // How much nearer its own marker than any other a number stands to read as that marker's.
    static constexpr double kNearer = 10;
    // The gaps from a marker at which its number is looked for.
    static constexpr double kRings[] = {6,   14,  24,  36,  50,  66,  85,  110, 140, 180,
                                        230, 290, 360, 440, 530, 640, 770, 920, 1100};

    static double length(const Segment& s) { return std::hypot(s.x2 - s.x1, s.y2 - s.y1); }

    // A thin line from the edge of the number's circle to its box.
    Segment leader(const PointNumber& n, const Box& box) const {
        const Marker& m = m_chart.markers[n.marker];
        const double px = std::clamp(m.x, box.left, box.right);
        const double py = std::clamp(m.y, box.top, box.bottom);
        const double d = std::max(1.0, std::hypot(px - m.x, py - m.y));
        const double r = (m.box.right - m.box.left) / 2;
        const double reach = std::max(r, d - 4);
        return {std::round(m.x + (px - m.x) * r / d),
                std::round(m.y + (py - m.y) * r / d),
                std::round(m.x + (px - m.x) * reach / d),
                std::round(m.y + (py - m.y) * reach / d),
                1.5,
                false};
    }

    // What a leader costs beyond its length: each marker, text, number or leader it runs past.
    double crossings(const Segment& s, const PointNumber& n) const {
        constexpr double kPast = 2000;
        double c = 0;
        for (size_t k = 0; k < m_chart.markers.size(); ++k)
            c += kPast * (k != n.marker && crosses(s, m_chart.markers[k].box));
        for (const Box& t : m_chart.texts) c += kPast * crosses(s, t);
        for (const Box& t : m_numbers) c += kPast * crosses(s, t);
        for (const Segment& other : m_leaders) c += kPast * cut(s, other);
        return c;
    }

    // Whether two segments cross.
    static bool cut(const Segment& a, const Segment& b) {
        auto side = [](const Segment& s, double x, double y) {
            return (s.x2 - s.x1) * (y - s.y1) - (s.y2 - s.y1) * (x - s.x1);
        };
        return side(a, b.x1, b.y1) * side(a, b.x2, b.y2) <= 0 &&
               side(b, a.x1, a.y1) * side(b, a.x2, a.y2) <= 0;
    }

    const Chart& m_chart;
    Box m_area;
    std::vector<Box> m_numbers;  // placed so far
    std::vector<Segment> m_leaders;
};

}  // namespace

Drawing withPointNumbersClear(const Drawing& chart, double width) {
    const Chart read = readChart(chart.lines);
    NumberPlacer placer(read, Box{0, 0, width, chart.height * 100.0});
    // First the numbers that stand clear where the chart puts them, then the others, each where
    // it costs least among those placed before it.
    std::vector<std::optional<NumberPlacer::Place>> placed(read.numbers.size());
    for (size_t k = 0; k < read.numbers.size(); ++k) {
        const NumberPlacer::Place asPut = placer.cost(read.numbers[k], read.numbers[k].box);
        if (!asPut.clear) continue;
        placed[k] = asPut;
        placer.take(asPut);
    }
    for (size_t k = 0; k < read.numbers.size(); ++k) {
        if (placed[k]) continue;
        placed[k] = placer.best(read.numbers[k]);
        placer.take(*placed[k]);
    }

    Drawing shown = chart;
    shown.lines.clear();
    shown.textsPlaced = true;
    const auto& lines = chart.lines;
    size_t next = 0;
    for (size_t k = 0; k < read.numbers.size(); ++k) {
        const PointNumber& n = read.numbers[k];
        const NumberPlacer::Place& at = *placed[k];
        // The lines before this number as they stand, then its leader and the number at its
        // place.
        for (; next < n.line; ++next) shown.lines.push_back(lines[next]);
        if (const auto& l = at.leader) {
            shown.lines.push_back("L " + coordinate(l->x1) + " " + coordinate(l->y1) + " " +
                                  coordinate(l->x2) + " " + coordinate(l->y2) + " 0 1 " +
                                  kLeaderColour);
        }
        if (at.box.left == n.box.left && at.box.bottom == n.box.bottom) {
            shown.lines.push_back(lines[n.line]);
        } else {
            shown.lines.push_back("K " + coordinate(at.box.left) + " " + coordinate(at.box.bottom) +
                                  tail(splitFields(lines[n.line]), 3));
        }
        next = n.line + 1;
    }
    for (; next < lines.size(); ++next) shown.lines.push_back(lines[next]);
    return shown;
}

// ---- the soil column's rows -----------------------------------------------------------------

namespace {

// Where a y of the column goes: y plus an offset that grows, row by row, by what the rows
// above were opened by; within a row the offset grows evenly from its top to its foot.
class RowScale {
public:
    explicit RowScale(double start) : m_knots{{start, 0}} {}

    double operator()(double y) const {
        if (y <= m_knots.front().y) return y;
        for (size_t k = 1; k < m_knots.size(); ++k) {
            const Knot& a = m_knots[k - 1];
            const Knot& b = m_knots[k];
            if (y <= b.y) return y + a.offset + (y - a.y) / (b.y - a.y) * (b.offset - a.offset);
        }
        return y + m_knots.back().offset;
    }

    // Opens the rows that end at `foot` (their tops in `tops`) to at least `least` units.
    void rowsEndingAt(double foot, const std::vector<double>& tops, double least) {
        double offset = m_knots.back().offset;
        for (double top : tops) offset = std::max(offset, (*this)(top) + least - foot);
        if (foot > m_knots.back().y) m_knots.push_back({foot, offset});
    }

    bool opened() const { return m_knots.back().offset > 0; }

private:
    struct Knot {
        double y;
        double offset;
    };
    std::vector<Knot> m_knots;
};

}  // namespace

Drawing withRowsOpened(const Drawing& column) {
    constexpr double kLine = 100;
    const auto& lines = column.lines;
    const double heading = headingFoot(column);
    // The boxes below the heading, by their feet.
    std::vector<std::pair<double, double>> rows;  // foot, top
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> f = splitFields(lines[i]);
        if (f.size() >= 5 && f[0] == "Q") {
            const auto y1 = toInt(f[2]), y2 = toInt(f[4]);
            if (y1 && y2 && std::min(*y1, *y2) >= heading && *y1 != *y2)
                rows.emplace_back(std::max(*y1, *y2), std::min(*y1, *y2));
        }
        i += followingLines(f);
    }
    std::sort(rows.begin(), rows.end());
    RowScale at(heading);
    for (size_t i = 0; i < rows.size();) {
        std::vector<double> tops;
        const double foot = rows[i].first;
        for (; i < rows.size() && rows[i].first == foot; ++i) tops.push_back(rows[i].second);
        at.rowsEndingAt(foot, tops, kLine);
    }
    if (!at.opened()) return column;

    Drawing shown = column;
    shown.lines.clear();
    shown.height = static_cast<int>(std::ceil(at(column.height * 100.0) / 100 - 1e-9));
    if (shown.height > kMostDrawingLines) return column;
    // The first point of the short lines met last, which move whole as one mark.
    double markAt = 0;
    bool inMark = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> f = splitFields(lines[i]);
        const size_t following = std::min(followingLines(f), lines.size() - 1 - i);
        double v[4] = {};
        size_t read = 0;
        for (; read < 4 && read + 1 < f.size(); ++read) {
            const auto value = toInt(f[read + 1]);
            if (!value) break;
            v[read] = *value;
        }
        const std::string kind = f.empty() ? std::string() : f[0];
        std::string line = lines[i];
        if (read == 4 && (kind == "Q" || kind == "L")) {
            const bool mark =
                kind == "L" && std::abs(v[2] - v[0]) < kLine && std::abs(v[3] - v[1]) < kLine;
            if (mark &&
                !(inMark && std::abs(v[1] - markAt) < kLine && std::abs(v[3] - markAt) < kLine))
                markAt = v[1];
            inMark = mark;
            // A mark moves whole, with its first point; any other line or box end by end.
            const double shift = at(markAt) - markAt;
            auto y = [&](double value) { return mark ? value + shift : at(value); };
            line = kind + " " + f[1] + " " + coordinate(y(v[1])) + " " + f[3] + " " +
                   coordinate(y(v[3])) + tail(f, 5);
        } else {
            inMark = false;
            if (read >= 2 && (kind == "K" || kind == "A" || kind == "B"))
                line = kind + " " + f[1] + " " + coordinate(at(v[1])) + tail(f, 3);
        }
        shown.lines.push_back(line);
        // A polygon moves whole, with its first corner.
        double shift = 0;
        bool first = true;
        for (size_t k = 1; k <= following; ++k) {
            int x = 0, y = 0;
            if (kind != "D" || !cornerOf(lines[i + k], x, y)) {
                shown.lines.push_back(lines[i + k]);
                continue;
            }
            if (first) shift = at(y) - y;
            first = false;
            shown.lines.push_back(coordinate(x) + " " + coordinate(y + shift));
        }
        i += following;
    }
    return shown;
}

// ---- rows of a data page ------------------------------------------------------------------

namespace {

// A table row: its number and the column after it; none for a line that does not begin with a
// number (after blanks).
struct RowNumber {
    long number = 0;
    size_t end = 0;
};

std::optional<RowNumber> rowNumber(const std::string& line) {
    size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos || !std::isdigit(static_cast<unsigned char>(line[start])))
        return std::nullopt;
    size_t end = start;
    while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
    if (end < line.size() && line[end] != ' ') return std::nullopt;
    if (end - start > 6) return std::nullopt;
    return RowNumber{std::stol(line.substr(start, end - start)), end};
}

// The columns at which the values of `line` end, from column `from` on, counted from there.
// The rows hold half-width characters only; a line with any other is no table row.
std::optional<std::vector<size_t>> valueEnds(const std::string& line, size_t from) {
    std::vector<size_t> ends;
    for (size_t k = from; k < line.size(); ++k) {
        if (static_cast<unsigned char>(line[k]) >= 0x80) return std::nullopt;
        if (line[k] != ' ' && (k + 1 == line.size() || line[k + 1] == ' '))
            ends.push_back(k - from);
    }
    return ends;
}

}  // namespace

std::vector<int> setBack(const std::vector<std::string>& lines, int margin) {
    std::vector<int> back(lines.size(), 0);
    for (size_t i = 1; i < lines.size(); ++i) {
        const auto row = rowNumber(lines[i]), above = rowNumber(lines[i - 1]);
        if (!row || !above || row->number != above->number + 1) continue;
        // Where the row above's number ends on the page, and how much further this one's does.
        const long wider =
            static_cast<long>(row->end) - (static_cast<long>(above->end) - back[i - 1]);
        if (wider <= 0 || wider > margin) continue;
        const auto ends = valueEnds(lines[i], row->end);
        const auto aboveEnds = valueEnds(lines[i - 1], above->end);
        if (!ends || !aboveEnds || ends->empty()) continue;
        const bool same = std::all_of(ends->begin(), ends->end(), [&](size_t e) {
            return std::find(aboveEnds->begin(), aboveEnds->end(), e) != aboveEnds->end();
        });
        if (same) back[i] = static_cast<int>(wider);
    }
    return back;
}

Drawing asShown(Drawing drawing) {
    if (drawing.ownTemplate) return drawing;
    // A drawing is as wide as the page: its columns of half a line, 50 units each.
    constexpr double kPageWidth = kPageColumns * 50.0;
    for (const bool flip : {false, true}) {
        if (sameName(drawing.name, reports::judgementChartDrawing(flip)))
            return withPointNumbersClear(drawing, kPageWidth);
        if (sameName(drawing.name, reports::soilColumnDrawing(flip)))
            return withRowsOpened(drawing);
    }
    return drawing;
}

}  // namespace pallodex
