// How the stand-in shows the judgement chart, the soil column and the check list's long tables:
// what the page shows of a drawing or a data page, never the file, changes.
#include "standins/pallodex/readable_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "common/cp932.h"
#include "standins/pallodex/drawing_commands.h"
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
            const std::string& text = lines[i + 1];
            numbers.push_back({text, {x, y - 70, x + 35.0 * text.size(), y}});
        }
    }
}

TEST(PallodexReadableChart, ANumberThatCoversNothingStaysWhereTheChartPutsIt) {
    Drawing chart;
    chart.name = "EKIJYO20.PZK";
    chart.height = 34;
    chart.lines = {"L 0300 1900 3300 1900 1 1"};
    circle(chart.lines, 1550, 1900);
    number(chart.lines, 1580, 1930, "3");
    const Drawing shown = withPointNumbersClear(chart, 4600);
    // The same lines, with a white ground under the number to keep the grid line off it.
    std::vector<std::string> expected(chart.lines.begin(), chart.lines.end() - 2);
    const std::vector<std::string> ground = {"D 04 0 0 0xFFFFFF 1 0xFFFFFF 1", "1577 1864",
                                             "1618 1864", "1618 1924", "1577 1924"};
    expected.insert(expected.end(), ground.begin(), ground.end());
    expected.push_back("K 1580 1930 0070 0070 00 3");
    expected.push_back("3");
    EXPECT_EQ(shown.lines, expected);
    EXPECT_EQ(shown.height, 34);
}

TEST(PallodexReadableChart, CrowdedNumbersKeepClearOfMarkersAndOneAnother) {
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
        // Read as its own marker's: no other marker clearly nearer to it.
        auto distance = [&](const Box& m) {
            const Box& b = numbers[k].second;
            return std::hypot(std::max({0.0, m.left - b.right, b.left - m.right}),
                              std::max({0.0, m.top - b.bottom, b.top - m.bottom}));
        };
        for (const Box& m : markers) EXPECT_LE(distance(markers[5 + k]), distance(m) + 12) << k;
    }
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
