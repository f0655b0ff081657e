// The judgement chart's point numbers as the page shows them (readable_layout.h): read the
// chart, place the numbers of each part of it, and write the chart again with each number at
// its place and its line before it.
#include <algorithm>
#include <string_view>
#include <utility>

#include "standins/pallodex/chapter_file.h"
#include "standins/pallodex/drawing_lines.h"
#include "standins/pallodex/edge_rows.h"
#include "standins/pallodex/judgement_chart.h"
#include "standins/pallodex/number_places.h"
#include "standins/pallodex/number_search.h"
#include "standins/pallodex/placed_numbers.h"
#include "standins/pallodex/readable_layout.h"
#include "standins/pallodex/stacked_points.h"

namespace pallodex {

namespace {

using namespace chart;

constexpr const char* kLeaderColour = "0x606060";
// Rows above the frame open at most this many lines above the drawing.
constexpr double kMostOpened = 3000;
// A drawing with more numbers than this is no chart the system draws: it is shown as written.
constexpr size_t kMostNumbers = 1000;
// The most numbers beyond an edge that are searched for places together where their rows fail.
constexpr size_t kMostSearched = 120;

// The drawing's lines `by` units lower.
std::vector<std::string> lowered(std::vector<std::string> lines, double by) {
    auto between = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    for (size_t i = 0; i < lines.size(); ++i) {
        // Lines and boxes give two ends; texts, circles and pictures one corner or centre (a
        // picture's size follows it); a polygon's corners follow it. Other commands give none
        // and have no lines after their own.
        const std::string& command = lines[i];
        size_t at = 0;
        while (at < command.size() && between(command[at])) ++at;
        if (at + 1 > command.size() || (at + 1 < command.size() && !between(command[at + 1])) ||
            std::string_view("LQKABD").find(command[at]) == std::string_view::npos)
            continue;
        const std::vector<std::string> f = splitFields(command);
        const size_t following = std::min(followingLines(f), lines.size() - 1 - i);
        const std::string& kind = f[0];
        auto y = [&](size_t k) { return coordinate(toInt(f[k]).value_or(0) + by); };
        auto numeric = [&](size_t k) { return k < f.size() && toInt(f[k]).has_value(); };
        if ((kind == "L" || kind == "Q") && numeric(2) && numeric(4)) {
            lines[i] = kind + " " + f[1] + " " + y(2) + " " + f[3] + " " + y(4) + fieldsFrom(f, 5);
        } else if ((kind == "K" || kind == "A" || kind == "B") && numeric(2)) {
            lines[i] = kind + " " + f[1] + " " + y(2) + fieldsFrom(f, 3);
        }
        if (kind == "D")
            for (size_t k = 1; k <= following; ++k) {
                int x = 0, cy = 0;
                if (cornerOf(lines[i + k], x, cy))
                    lines[i + k] = coordinate(x) + " " + coordinate(cy + by);
            }
        i += following;
    }
    return lines;
}

}  // namespace

Drawing withPointNumbersClear(Drawing chart, double width) {
    const Chart read = readChart(chart.lines);
    if (read.numbers.empty() || read.numbers.size() > kMostNumbers) return chart;
    NumberPlaces places(read, width, chart.height * 100.0);
    PlacedNumbers placed(places.drawing());
    std::vector<size_t> parts[3];
    for (size_t k = 0; k < read.numbers.size(); ++k)
        parts[static_cast<int>(places.side(read.numbers[k]))].push_back(k);
    std::vector<Place> at(read.numbers.size());
    auto take = [&](const std::vector<size_t>& members, const std::vector<Place>& found) {
        for (size_t k = 0; k < members.size(); ++k) at[members[k]] = found[k];
    };
    // Inside the frame: the numbers of points at one place with others first, in rows beside that
    // place, where they have the room a block of numbers needs; then the others one by one.
    const std::vector<std::vector<size_t>> stacks = atOnePlace(read, parts[0]);
    std::vector<size_t> single;
    for (const size_t k : parts[0])
        if (std::none_of(stacks.begin(), stacks.end(), [&](const auto& s) {
                return std::find(s.begin(), s.end(), k) != s.end();
            }))
            single.push_back(k);
    for (const auto& stack : stacks) take(stack, placeTogether(places, placed, stack));
    take(single, placeOneByOne(places, placed, single));
    // Those of the points on or beyond the right edge, then the top: beside their circles in
    // their points' order, else in rows beyond the edge; one by one where even that fails.
    double opened = 0;
    for (const Side side : {Side::Right, Side::Above}) {
        const auto& members = parts[static_cast<int>(side)];
        if (members.empty()) continue;
        if (const auto found = edgePlaces(places, placed, members, side, kMostOpened)) {
            take(members, *found);
            for (const Place& p : *found) placed.add(p);
            opened = std::max(opened, places.openedAbove());
            continue;
        }
        places.openAbove(0);
        if (members.size() <= kMostSearched) {
            take(members, placeOneByOne(places, placed, members));
            continue;
        }
        // More than the rows beyond the edge take: as many of the first as rows take stand in
        // them, the others each at the place nearest its circle that those before it leave, in
        // their points' order.
        double openedForRows = 0;
        const std::vector<Place> inRows = mostInRows(
            members,
            // edgePlaces() opens room above the drawing on the places as it looks: one count
            // after another.
            [&](const std::vector<size_t>& first, const NumberPlaces&, const PlacedNumbers&,
                int& from) {
                auto found = edgePlaces(places, placed, first, side, kMostOpened, &from);
                if (found) openedForRows = places.openedAbove();
                return found;
            },
            places, placed, false);
        places.openAbove(openedForRows);
        opened = std::max(opened, openedForRows);
        for (const Place& p : inRows) placed.add(p);
        const auto taken = static_cast<std::ptrdiff_t>(inRows.size());
        take({members.begin(), members.begin() + taken}, inRows);
        const std::vector<size_t> rest(members.begin() + taken, members.end());
        take(rest, eachFurthest(places, placed, rest, false));
    }

    // The chart's lines as read, and as written: with rows above the frame, the whole drawing
    // as many lines lower, those rows in the lines opened.
    const double lift = opened;
    std::vector<std::string> lines = std::move(chart.lines);
    std::vector<std::string> numberLines;
    for (const PointNumber& n : read.numbers) numberLines.push_back(lines[n.line]);
    if (opened > 0) lines = lowered(std::move(lines), lift);
    Drawing shown = std::move(chart);
    shown.lines.clear();
    shown.lines.reserve(lines.size() + 2 * read.numbers.size());
    shown.textsPlaced = true;
    shown.height += static_cast<int>(opened / 100);
    shown.opened = static_cast<int>(opened / 100);
    size_t next = 0;
    for (size_t k = 0; k < read.numbers.size(); ++k) {
        const PointNumber& n = read.numbers[k];
        const Place& p = at[k];
        // The lines before this number as they stand, then its line and the number at its
        // place.
        for (; next < n.line; ++next) shown.lines.push_back(std::move(lines[next]));
        for (const auto& l : {p.leader, p.bend})
            if (l)
                shown.lines.push_back("L " + coordinate(l->a.x) + " " + coordinate(l->a.y + lift) +
                                      " " + coordinate(l->b.x) + " " + coordinate(l->b.y + lift) +
                                      " 0 1 " + kLeaderColour);
        const double dx = std::round(p.ink.left - n.ink.left),
                     dy = std::round(p.ink.bottom - n.ink.bottom);
        if (dx == 0 && dy == 0) {
            shown.lines.push_back(std::move(lines[n.line]));
        } else {
            const std::vector<std::string> f = splitFields(numberLines[k]);
            shown.lines.push_back("K " + coordinate(toInt(f[1]).value_or(0) + dx) + " " +
                                  coordinate(toInt(f[2]).value_or(0) + dy + lift) +
                                  fieldsFrom(f, 3));
        }
        next = n.line + 1;
    }
    for (; next < lines.size(); ++next) shown.lines.push_back(std::move(lines[next]));
    return shown;
}

}  // namespace pallodex
