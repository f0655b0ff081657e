// How the stand-in shows the judgement chart, the soil column and the check list's long tables:
// what the page shows of a drawing or a data page, never the file, changes.
#include "standins/pallodex/readable_layout.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "common/cp932.h"
#include "main/reports/liquefaction_drawings.h"
#include "standins/pallodex/drawing_commands.h"
#include "standins/pallodex/picture_store.h"
#include "tests/support/application.h"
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
    // The same lines: nothing laid under the number, so the grid line through it stays whole.
    EXPECT_EQ(shown.lines, chart.lines);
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

// The judgement chart of a project of 101 points, as the chapter's writer draws it.
// Corrected: the reports bench's points, before and after the correction, side by side in rows
// of five pairs. Plain: points over the whole chart and beyond its edges, a crowd of twenty, a
// crowd round the name of region II, points at the frame's top edge and along the 100-gal line,
// some of them counted as region III ("(Ⅲ)" after the number).
Drawing chartOf101Points(bool corrected) {
    project::ProjectData data;
    auto& set = data.working;
    set.counts.layerCount = 2;
    set.layers[0].topElevation = 2;
    set.layers[1].topElevation = -60;
    data.options.waveformCorrection = corrected;
    data.options.liqChartPrintOption = 0;
    set.counts.sptCount = set.counts.judgedSptCount = 101;
    unsigned seed = 7;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return ((seed >> 8) % 10000) / 10000.0;
    };
    for (int i = 0; i < 101; ++i) {
        auto& p = set.sptRecords[i];
        p.depth = 0.3 + i * 0.45;
        if (corrected) {
            p.equivN = 5 + i % 20;
            p.equivAcc = 150 + i * 2;
            p.correctedEquivAcc = 140 + i * 2;
            p.excluded = i % 17 == 16;
        } else if (i < 55) {
            p.equivAcc = 20 + 640 * next();
            p.equivN = 0.5 + 32 * next();
        } else if (i < 75) {
            p.equivAcc = 240 + 30 * next();
            p.equivN = 9 + 3 * next();
        } else if (i < 87) {
            p.equivAcc = 270 + 40 * next();
            p.equivN = 11 + 3 * next();
        } else if (i < 95) {
            p.equivAcc = 60 + 560 * next();
            p.equivN = 29 + 3 * next();
        } else {
            p.equivAcc = 95 + 10 * next();
            p.equivN = 3 + 24 * next();
        }
        p.resultClass = p.correctedClass = p.excluded ? -1 : static_cast<std::int16_t>(1 + i % 4);
        p.chartFlag = !corrected && i % 7 == 3;
    }
    std::vector<std::string> file;
    reports::judgementChartLines(data, file);
    Drawing chart;
    chart.name = file[0];
    chart.height = 34;
    chart.lines.assign(file.begin() + 2, file.end());
    return chart;
}

// A drawing as the page draws it, half a pixel to a unit, without a page around it.
QImage rendered(const Drawing& drawing) {
    QImage image(2300, 1700, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PictureLoader loader({});
    PictureCache pictures(loader, false);
    std::vector<std::string> problems;
    DrawingPainter(painter, QFont(QStringLiteral("Noto Sans Mono CJK JP")), 0.5, fs::path(),
                   problems, pictures)
        .draw(drawing, QPointF(0, 0), 4600);
    return image;
}

double gap(const Box& a, const Box& b) {
    return std::hypot(std::max({0.0, a.left - b.right, b.left - a.right}),
                      std::max({0.0, a.top - b.bottom, b.top - a.bottom}));
}

class PallodexReadableChartOf101Points : public testsupport::GuiTest,
                                         public ::testing::WithParamInterface<bool> {};

TEST_P(PallodexReadableChartOf101Points, LinesWholeNumbersApartEachByItsOwnMarker) {
    const Drawing chart = chartOf101Points(GetParam());
    const Drawing shown = asShown(chart);

    // Whatever the chart's own part draws (frame, grid, boundaries, scales, axis titles, region
    // names: everything before the first marker) is still drawn: no pixel of it turns white.
    Drawing fixed = chart;
    fixed.lines.erase(std::find_if(fixed.lines.begin(), fixed.lines.end(),
                                   [](const std::string& l) { return l.rfind("D ", 0) == 0; }),
                      fixed.lines.end());
    const QImage alone = rendered(fixed), whole = rendered(shown);
    // Kept to be looked at.
    const QString shots = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(shots);
    whole.save(shots + (GetParam() ? "/judgement_chart_101_corrected.png"
                                   : "/judgement_chart_101_scattered.png"));
    int lost = 0;
    for (int y = 0; y < alone.height(); ++y)
        for (int x = 0; x < alone.width(); ++x)
            lost += alone.pixel(x, y) != qRgb(255, 255, 255) &&
                    whole.pixel(x, y) == qRgb(255, 255, 255);
    EXPECT_EQ(lost, 0);

    // The boxes of the shown chart: markers (polygons), the chart's texts, the point numbers
    // (the only texts 70 units high) with the circle before each, and the lines it adds.
    struct Number {
        std::string text;
        Box box;
        double x, y;  // its circle's centre
        size_t line;
    };
    std::vector<Box> markers, texts;
    std::vector<Number> numbers;
    std::vector<std::array<double, 4>> added;
    double cx = 0, cy = 0;
    const auto& lines = shown.lines;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::istringstream in(lines[i]);
        std::string kind;
        in >> kind;
        if (kind == "D") {
            int count = 0;
            in >> count;
            Box b{1e9, 1e9, -1e9, -1e9};
            for (int k = 1; k <= count; ++k) {
                double x = 0, y = 0;
                std::istringstream(lines[i + k]) >> x >> y;
                b = {std::min(b.left, x), std::min(b.top, y), std::max(b.right, x),
                     std::max(b.bottom, y)};
            }
            markers.push_back(b);
            i += count;
        } else if (kind == "A") {
            in >> cx >> cy;
        } else if (kind == "L") {
            if (std::find(chart.lines.begin(), chart.lines.end(), lines[i]) == chart.lines.end()) {
                std::array<double, 4> l{};
                in >> l[0] >> l[1] >> l[2] >> l[3];
                added.push_back(l);
            }
        } else if (kind == "K") {
            double x = 0, y = 0, w = 0, h = 0, angle = 0;
            in >> x >> y >> w >> h >> angle;
            const std::string text = lines[++i];
            const double length = textColumns(text) * w / 2;
            if (angle == 90) {
                texts.push_back({x - h, y - length, x, y});
            } else if (h == 70) {
                numbers.push_back({text, {x, y - h, x + length, y}, cx, cy, i - 1});
                EXPECT_EQ(w, 70) << text;  // at its own size
            } else {
                texts.push_back({x, y - h, x + length, y});
            }
        }
    }
    ASSERT_GE(numbers.size(), GetParam() ? 95u : 101u);
    const std::map<size_t, TextLook> looks = textLooks(shown);
    for (const Number& n : numbers) {
        SCOPED_TRACE(n.text);
        // Kept at its size, inside the drawing.
        EXPECT_TRUE(looks.count(n.line) == 0 || looks.at(n.line).scale == 1);
        EXPECT_GE(n.box.left, 0);
        EXPECT_LE(n.box.right, 4600);
        EXPECT_GE(n.box.top, 0);
        EXPECT_LE(n.box.bottom, 3400);
        // No two texts touch; no number stands on a marker.
        for (const Number& other : numbers) {
            if (&other == &n) continue;
            EXPECT_GT(gap(n.box, other.box), 0) << other.text;
        }
        for (const Box& t : texts) EXPECT_GT(gap(n.box, t), 0) << t.left << " " << t.bottom;
        for (const Box& m : markers) EXPECT_GT(gap(n.box, m), 0) << m.left << " " << m.top;
        // Nearest its own marker, or joined to it by a line from its circle to its box.
        double own = 1e9, other = 1e9;
        for (const Box& m : markers) {
            const bool mine = std::abs((m.left + m.right) / 2 - n.x) < 2 &&
                              std::abs((m.top + m.bottom) / 2 - n.y) < 2;
            (mine ? own : other) = std::min(mine ? own : other, gap(n.box, m));
        }
        const bool leader = std::any_of(added.begin(), added.end(), [&](const auto& l) {
            const Box end{l[2], l[3], l[2], l[3]};
            return std::hypot(l[0] - n.x, l[1] - n.y) < 35 && gap(n.box, end) < 10;
        });
        EXPECT_TRUE(own < other || leader) << own << " " << other;
    }
}

INSTANTIATE_TEST_SUITE_P(BeforeAndAfterTheCorrection, PallodexReadableChartOf101Points,
                         ::testing::Values(true, false));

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
