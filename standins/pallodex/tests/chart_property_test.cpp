// The judgement chart's point numbers as the page shows them, on hundreds of sites drawn from
// seeds by kind (tests/support/draws.h): whatever the points, every number is its own text at
// its full size, touches no other text, marker, frame or region line, nor another number's
// line, stands in its own part of the chart (never in the scales), reads as its own point's
// (beside its circle, where the chart put it, or at the end of its own line from its circle),
// and the numbers of the points on or beyond an edge stand in their points' order, their lines
// crossing none of one another's. The chart is measured from its commands as the page sets
// them (inkBox), not from what the placing thought.
#include <gtest/gtest.h>

#include <QPointF>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "standins/pallodex/drawing_commands.h"
#include "standins/pallodex/readable_layout.h"
#include "standins/pallodex/tests/chart_pictures.h"
#include "standins/pallodex/tests/chart_rules.h"
#include "tests/support/application.h"
#include "tests/support/draws.h"

namespace pallodex {
namespace {

using testsupport::Site;
using testsupport::SiteKind;

using PallodexChartOfManyPlaces = testsupport::GuiTest;

class PallodexChartOnEverySite : public testsupport::GuiTest,
                                 public ::testing::WithParamInterface<SiteKind> {};

TEST_P(PallodexChartOnEverySite, EveryNumberReadsAsItsOwnPoints) {
    constexpr unsigned kSeeds = 40;
    const SiteKind kind = GetParam();
    // SORVENDA_CHART_SEED=n looks at that seed's chart alone; SORVENDA_CHART_PICTURES=folder
    // keeps every chart's picture there for a look.
    const unsigned only = qEnvironmentVariableIntValue("SORVENDA_CHART_SEED");
    const QString pictures = qEnvironmentVariable("SORVENDA_CHART_PICTURES");
    int failed = 0;
    std::string report;
    for (unsigned seed = only ? only : 1; seed <= (only ? only : kSeeds); ++seed) {
        const Site site = testsupport::siteOf(kind, seed);
        const Drawing chart = chartOf(site);
        const Drawing shown = asShown(chart);
        const std::vector<std::string> broken = brokenChartRules(chart, shown, 4600);
        if (!pictures.isEmpty())
            drawnWhole(shown, 0.5)
                .save(QStringLiteral("%1/%2_%3.png")
                          .arg(pictures, QString::fromUtf8(nameOf(kind)))
                          .arg(seed));
        if (broken.empty()) continue;
        ++failed;
        std::ostringstream out;
        out << "seed " << seed << " (" << site.points.size() << " points): " << broken.size()
            << " broken:";
        for (size_t k = 0; k < std::min<size_t>(broken.size(), 5); ++k) out << "\n  " << broken[k];
        report += out.str() + "\n";
    }
    EXPECT_EQ(failed, 0) << failed << " charts break the rules:\n" << report;
}

TEST_F(PallodexChartOfManyPlaces, TheLastNumbersOfACrowdedCornerFindPlacesWithTheirCrowd) {
    // 293 scattered points whose top left corner is so crowded that one number after another
    // leaves one or two without a place: they find theirs together with the numbers round them.
    const Site site = testsupport::siteOf(SiteKind::Scattered, 69);
    ASSERT_EQ(site.points.size(), 293u);
    const Drawing chart = chartOf(site);
    EXPECT_EQ(brokenChartRules(chart, asShown(chart), 4600), std::vector<std::string>());
}

TEST_F(PallodexChartOfManyPlaces, ColumnsOfAHundredAndSeventyRightOfTheFrameKeepEveryRule) {
    // More numbers beyond the right edge than columns of lines that meet their numbers a little
    // inside them take: their lines meet them at their ends, and they still stand in columns.
    testsupport::Draws next(17);
    Site site;
    for (int k = 0; k < 170; ++k) {
        const double n = next.in(0.5, 29.5), acc = next.in(610, 810);
        site.points.push_back({n, acc, acc, 1 + k % 4});
    }
    const Drawing chart = chartOf(site);
    const std::vector<std::string> broken = brokenChartRules(chart, asShown(chart), 4600);
    EXPECT_TRUE(broken.empty()) << broken.size() << " broken, the first: " << broken.front();
}

TEST_F(PallodexChartOfManyPlaces, BeyondWhatRowsTakeTheFirstNumbersStillStandInThem) {
    // More numbers than the rows beside the frame or beside a place take: those beyond the right
    // edge scattered along it or at one place on it, and those at one place inside the frame
    // (the rows on the other side of the place take those that the first rows leave). The first
    // ones (at least `kept`) stand in rows, their rules kept; what breaks a rule is one of the
    // last numbers, for which no row was left.
    struct Case {
        const char* name;
        int count, kept;
        std::optional<std::pair<double, double>> at;  // else scattered beyond the right edge
    };
    const Case cases[] = {{"along the right edge", 200, 170, std::nullopt},
                          {"at one place on the right edge", 200, 170, std::pair(10.0, 700.0)},
                          {"at one place inside the frame", 260, 260, std::pair(3.0, 80.0)},
                          {"300 at one place inside the frame", 300, 280, std::pair(3.0, 80.0)}};
    for (const Case& c : cases) {
        testsupport::Draws next(17);
        Site site;
        for (int k = 0; k < c.count; ++k) {
            const double n = c.at ? c.at->first : next.in(0.5, 29.5),
                         acc = c.at ? c.at->second : next.in(610, 810);
            site.points.push_back({n, acc, acc, 1 + k % 4});
        }
        const Drawing chart = chartOf(site);
        std::vector<std::string> ofTheFirst;
        for (const std::string& rule : brokenChartRules(chart, asShown(chart), 4600)) {
            // The highest point number the rule names.
            int highest = 0;
            for (size_t open = rule.find('"'); open != std::string::npos;) {
                const size_t close = rule.find('"', open + 1);
                if (close == std::string::npos) break;
                const std::string text = rule.substr(open + 1, close - open - 1);
                auto digit = [](unsigned char d) { return std::isdigit(d) != 0; };
                if (!text.empty() && std::all_of(text.begin(), text.end(), digit))
                    highest = std::max(highest, std::stoi(text));
                open = rule.find('"', close + 1);
            }
            if (highest <= c.kept) ofTheFirst.push_back(rule);
        }
        EXPECT_TRUE(ofTheFirst.empty())
            << c.name << ": " << ofTheFirst.size() << " broken, the first: " << ofTheFirst.front();
    }
}

TEST_F(PallodexChartOfManyPlaces, ALoneNumberBeyondTheRightEdgeTakesAColumnWhereNoRowTakesIt) {
    // This site's one point beyond the right edge, 114(III), finds no place beside its circle
    // and no straight line out to a column: its line bends on the way, as a column's lines do,
    // rather than the number going wherever room is left.
    const Drawing shown = asShown(chartOf(testsupport::siteOf(SiteKind::Mixture, 58)));
    const auto lines = linesOfNumbers(shown);
    ASSERT_GE(lines.size(), 114u);
    EXPECT_EQ(lines[113].size(), 2u);
}

TEST_F(PallodexChartOfManyPlaces, TheNumbersOfEachPlaceStandTogetherBesideIt) {
    // Ten places of ten points, two of them close to the frame's top and hemmed in by a third:
    // the numbers of each stand beside it, on the side where their lines are the shortest, not
    // across the chart where another place's numbers would have to cross theirs.
    const std::pair<double, double> places[] = {
        {5.4398, 204.684}, {14.7114, 287.78}, {12.3688, 164.488}, {24.75, 245.816},
        {8.4272, 136.98},  {20.837, 330.836}, {26.1358, 238.38},  {19.6358, 545.96},
        {9.4074, 378.728}, {12.1582, 257.776}};
    Site site;
    int region = 0;
    for (const auto& [n, acc] : places) {
        for (int k = 0; k < 10; ++k) site.points.push_back({n, acc, acc, 1 + region % 4});
        ++region;
    }
    const Drawing chart = chartOf(site);
    const Drawing shown = asShown(chart);
    EXPECT_TRUE(brokenChartRules(chart, shown, 4600).empty());
    const auto lines = linesOfNumbers(shown);
    ASSERT_EQ(lines.size(), 100u);
    // A line runs from its place to its number: its far end is where the number stands.
    for (size_t k = 0; k < lines.size(); ++k) {
        ASSERT_FALSE(lines[k].empty()) << k + 1;
        const QPointF from = lines[k].front().p1(), to = lines[k].back().p2();
        const double reach = std::hypot(to.x() - from.x(), to.y() - from.y());
        // Eight lines (about 31 mm): the height of a block of ten beside its place.
        EXPECT_LT(reach, 800) << "number " << k + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PallodexChartOnEverySite,
                         ::testing::ValuesIn(testsupport::kSiteKinds),
                         [](const ::testing::TestParamInfo<SiteKind>& kind) {
                             std::string name = nameOf(kind.param);
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

}  // namespace
}  // namespace pallodex
