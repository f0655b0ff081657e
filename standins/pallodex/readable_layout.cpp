#include "standins/pallodex/readable_layout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <utility>

#include "main/reports/exchange/report_names.h"
#include "standins/pallodex/chapter_file.h"
#include "standins/pallodex/drawing_lines.h"
#include "standins/pallodex/page_flow.h"

namespace pallodex {

namespace {

bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

}  // namespace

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
                   coordinate(y(v[3])) + fieldsFrom(f, 5);
        } else {
            inMark = false;
            if (read >= 2 && (kind == "K" || kind == "A" || kind == "B"))
                line = kind + " " + f[1] + " " + coordinate(at(v[1])) + fieldsFrom(f, 3);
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
            return withPointNumbersClear(std::move(drawing), kPageWidth);
        if (sameName(drawing.name, reports::soilColumnDrawing(flip)))
            return withRowsOpened(drawing);
    }
    return drawing;
}

}  // namespace pallodex
