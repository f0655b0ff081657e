#include "standins/pallodex/readable_layout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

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

struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
};

double covered(const Box& a, const Box& b) {
    const double across = std::min(a.right, b.right) - std::max(a.left, b.left);
    const double down = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return across > 0 && down > 0 ? across * down : 0;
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

// How far apart two boxes are: 0 when they touch or cover one another.
double distance(const Box& a, const Box& b) {
    const double across = std::max({0.0, a.left - b.right, b.left - a.right});
    const double down = std::max({0.0, a.top - b.bottom, b.top - a.bottom});
    return std::hypot(across, down);
}

// A point's number as the chart writes it: its digits, and "(Ⅲ)" for a point that counts as
// region III.
bool isPointNumber(const std::string& text) {
    const size_t digits = text.find_first_not_of("0123456789");
    if (digits == 0) return false;
    return digits == std::string::npos || text.substr(digits) == "(Ⅲ)";
}

struct PointNumber {
    size_t line = 0;      // the text box's command
    double x = 0, y = 0;  // the centre of its marker
    Box box;              // where the drawing puts it
};

// A white polygon under a text, its corners those of `b`.
void whiteGround(std::vector<std::string>& lines, const Box& b) {
    lines.push_back("D 04 0 0 0xFFFFFF 1 0xFFFFFF 1");
    lines.push_back(coordinate(b.left) + " " + coordinate(b.top));
    lines.push_back(coordinate(b.right) + " " + coordinate(b.top));
    lines.push_back(coordinate(b.right) + " " + coordinate(b.bottom));
    lines.push_back(coordinate(b.left) + " " + coordinate(b.bottom));
}

}  // namespace

Drawing withPointNumbersClear(const Drawing& chart, double width) {
    std::vector<Box> markers;
    std::vector<Box> texts;  // the other texts
    std::vector<PointNumber> numbers;
    const auto& lines = chart.lines;
    std::optional<std::pair<double, double>> circle;  // the centre of a circle just drawn
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> f = splitFields(lines[i]);
        const size_t following = std::min(followingLines(f), lines.size() - 1 - i);
        const auto afterCircle = circle;
        circle.reset();
        if (!f.empty() && f[0] == "A" && f.size() > 3) {
            const auto x = toInt(f[1]), y = toInt(f[2]), r = toInt(f[3]);
            if (x && y && r) {
                markers.push_back({1.0 * *x - *r, 1.0 * *y - *r, 1.0 * *x + *r, 1.0 * *y + *r});
                circle = {*x, *y};
            }
        } else if (!f.empty() && f[0] == "D") {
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
            if (corners) markers.push_back(*corners);
        } else if (!f.empty() && f[0] == "K" && following == 1) {
            const std::string text = trimRight(lines[i + 1]);
            if (const auto box = textBox(f, text)) {
                if (afterCircle && isPointNumber(text)) {
                    numbers.push_back({i, afterCircle->first, afterCircle->second, *box});
                } else {
                    texts.push_back(*box);
                }
            }
        }
        i += following;
    }

    // A marker's half size with its outline, the gap a number keeps from it, the size of type.
    constexpr double kMarker = 30, kGap = 12;
    const Box area{0, 0, width, chart.height * 100.0};
    // What a number at `b` covers: markers, numbers set before it, and beyond the drawing's
    // edges; a number that stands clearly nearer another marker than its own would be read as
    // that marker's, which counts as covering half its size. The chart's own texts (the region
    // names) may stand under a number: keeping clear of them too would push the numbers around
    // them away from their markers.
    std::vector<Box> taken = markers;
    auto cover = [&](const Box& b, const PointNumber& n) {
        const double size = (b.right - b.left) * (b.bottom - b.top);
        double c = size - covered(b, area);
        for (const Box& t : taken) c += covered(b, t);
        double own = std::numeric_limits<double>::infinity(), other = own;
        for (const Box& m : markers) {
            const double d = distance(b, m);
            const bool mine = std::abs((m.left + m.right) / 2 - n.x) < 2 &&
                              std::abs((m.top + m.bottom) / 2 - n.y) < 2;
            (mine ? own : other) = std::min(mine ? own : other, d);
        }
        return other + kGap < own ? c + size / 2 : c;
    };
    // The places beside a marker, nearest first, on the side the drawing puts the number first.
    auto places = [&](const PointNumber& n, int ring) {
        const double w = n.box.right - n.box.left, h = n.box.bottom - n.box.top;
        const double g = kMarker + kGap + ring * h, d = g * 0.7, x = n.x, y = n.y;
        std::vector<Box> out;
        const std::pair<double, double> feet[] = {
            {x + g, y + h / 2}, {x - g - w, y + h / 2}, {x - w / 2, y - g}, {x - w / 2, y + g + h},
            {x + d, y - d},     {x - d - w, y - d},     {x + d, y + d + h}, {x - d - w, y + d + h}};
        for (const auto& [fx, fy] : feet) out.push_back({fx, fy - h, fx + w, fy});
        if ((n.box.left + n.box.right) / 2 < x) {
            for (size_t k = 0; k < out.size(); k += 2)
                if (k != 2) std::swap(out[k], out[k + 1]);
        }
        return out;
    };
    // First the numbers whose own place is free, then the others where they find room.
    std::vector<std::optional<Box>> placed(numbers.size());
    std::vector<bool> clear(numbers.size(), false);
    for (size_t k = 0; k < numbers.size(); ++k) {
        if (cover(numbers[k].box, numbers[k]) > 0) continue;
        placed[k] = numbers[k].box;
        clear[k] = true;
        taken.push_back(numbers[k].box);
    }
    for (size_t k = 0; k < numbers.size(); ++k) {
        if (placed[k]) continue;
        Box best = numbers[k].box;
        double least = cover(best, numbers[k]);
        for (int ring = 0; ring < 4 && least > 0; ++ring) {
            for (const Box& b : places(numbers[k], ring)) {
                const double c = cover(b, numbers[k]);
                if (c < least) {
                    least = c;
                    best = b;
                }
                if (c == 0) break;
            }
        }
        placed[k] = best;
        clear[k] = least == 0;
        taken.push_back(best);
    }

    Drawing shown = chart;
    shown.lines.clear();
    size_t next = 0;
    for (size_t k = 0; k < numbers.size(); ++k) {
        const PointNumber& n = numbers[k];
        const Box& at = *placed[k];
        // The lines before this number as they stand, then the number at its place.
        for (; next < n.line; ++next) shown.lines.push_back(lines[next]);
        const bool onText = std::any_of(texts.begin(), texts.end(),
                                        [&](const Box& t) { return covered(at, t) > 0; });
        if (clear[k] && !onText) {
            const double h = at.bottom - at.top;
            whiteGround(shown.lines, {at.left - 3, at.bottom - h + 4, at.right + 3, at.bottom - 6});
        }
        if (at.left == n.box.left && at.bottom == n.box.bottom) {
            shown.lines.push_back(lines[n.line]);
        } else {
            shown.lines.push_back("K " + coordinate(at.left) + " " + coordinate(at.bottom) +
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
