/*
 * Checks the grid, label and curve-point functions of the spectrum graphs by their return values,
 * and the scaling and drawing functions by what they leave on canvases. Boxes supplies the three
 * canvases that the later tests share as a fixture. There the order is to scale the boxes for a
 * range first and then draw with that same range, because the drawing is read back in the
 * coordinates the scaling set. On logarithmic axes those coordinates are log10 of the values, so
 * 0.1 stands at -1.
 */
#include "main/graphs/spectrum_graph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "tests/support/application.h"

namespace {

using graphs::LogGridLine;
using platform::BorderStyle;
using platform::PictureCanvas;

// With decadesOnly set, keeps just the lines flagged as decades, in their grid order.
std::vector<double> values(const std::vector<LogGridLine>& lines, bool decadesOnly) {
    std::vector<double> v;
    for (const LogGridLine& l : lines)
        if (!decadesOnly || l.decade) v.push_back(l.value);
    return v;
}

// The tolerance is relative, so 0.2 and 10000 are held to the same precision. The size check
// guards the indexing of want, but a failed ASSERT leaves this helper alone and the calling test
// goes on.
void expectNear(const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9 * want[i]) << i;
}

TEST(SpectrumGrid, DefaultPeriodRangeDrawsInsideLinesAndOneLabel) {
    // Both ends of an ascending range are left out: 0.1 and 10 are frame edges, so 8 lines below
    // 1, the line at 1 and 8 above it remain.
    auto lines = graphs::logGridLines(0.1, 10);
    expectNear(values(lines, false),
               {0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    expectNear(values(lines, true), {1});
}

TEST(SpectrumGrid, DefaultAccelerationRangeLabelsOneTenHundred) {
    auto lines = graphs::logGridLines(0.1, 1000);
    // Eight lines from 0.2 to 0.9, then nine for each of the decades starting at 1, 10 and 100.
    // The end at 1000 gets none, which makes 35.
    EXPECT_EQ(lines.size(), 8u + 9u * 3u);
    expectNear(values(lines, true), {1, 10, 100});
    // Response labels are padded to four characters and Fourier labels to ten.
    EXPECT_EQ(graphs::responseLogLabel(1), "   1");
    EXPECT_EQ(graphs::responseLogLabel(100), " 100");
    EXPECT_EQ(graphs::fourierLogLabel(10), "        10");
}

TEST(SpectrumGrid, WideAccelerationRangeLabels) {
    auto decades = values(graphs::logGridLines(0.01, 100000), true);
    expectNear(decades, {0.1, 1, 10, 100, 1000, 10000});
    std::vector<QString> labels;
    for (double d : decades) labels.push_back(graphs::responseLogLabel(d));
    // The labels carry no decimals, so 0.1 reads 0, and 10000 grows past the four columns instead
    // of being cut.
    EXPECT_EQ(labels, (std::vector<QString>{"   0", "   1", "  10", " 100", "1000", "10000"}));
}

TEST(SpectrumGrid, ReversedRangeIncludesItsEnds) {
    auto lines = graphs::logGridLines(10, 1);
    expectNear(values(lines, true), {1, 10});
    EXPECT_EQ(lines.size(), 10u);
}

TEST(SpectrumGrid, FrequencyLabelsOfAWideRange) {
    expectNear(values(graphs::logGridLines(0.01, 100), true), {0.1, 1, 10});
    EXPECT_EQ(graphs::xAxisLabel(1), " 1");
    EXPECT_EQ(graphs::xAxisLabel(0.1), " 0.1");
}

TEST(SpectrumGrid, LinearGridStepsByHundredAndStaysBounded) {
    auto grid = graphs::linearGridValues(1000);
    // 0, 100 and so on up to 1000: eleven values, both ends included.
    ASSERT_EQ(grid.size(), 11u);
    EXPECT_EQ(grid.back(), 1000);
    EXPECT_EQ(graphs::linearGridValues(50), std::vector<double>{0});
    EXPECT_EQ(graphs::linearGridValues(100000).size(), 1001u);
    // At one line per hundred this maximum would ask for ten thousand million values; the count
    // must stay bounded.
    EXPECT_LE(graphs::linearGridValues(1e12).size(), 1001u);
    EXPECT_EQ(graphs::linearAxisLabel(300), "       300");
}

TEST(SpectrumGraph, PierLabels) {
    // Decimals fall as the value grows, none at 345.6, one at 50.04, two at 5.25 and three at 0.5,
    // while the width stays at seven characters.
    EXPECT_EQ(graphs::pierAccelerationLabel(345.6), "    346");
    EXPECT_EQ(graphs::pierAccelerationLabel(5.25), "   5.25");
    EXPECT_EQ(graphs::pierAccelerationLabel(50.04), "   50.0");
    EXPECT_EQ(graphs::pierAccelerationLabel(0.5), "  0.500");
    EXPECT_EQ(graphs::pierPeriodLabel(0.5), "0.500");
}

const std::vector<double> kPeriods{0.1, 0.2, 0.5, 1.0, 2.0};
const std::vector<double> kSa{100, 300, 400, 200, 50};

TEST(SpectrumGraph, ResponseCurveEndsAtFirstPointThatCannotBeDrawn) {
    EXPECT_EQ(graphs::responseCurvePoints(kPeriods, kSa, 5, true).size(), 5u);
    std::vector<double> withZero{100, 300, 0, 200, 50};
    // A zero has no logarithm, so the log curve ends after the two points before it; the linear
    // curve below keeps all five.
    EXPECT_EQ(graphs::responseCurvePoints(kPeriods, withZero, 5, true).size(), 2u);
    EXPECT_EQ(graphs::responseCurvePoints(kPeriods, withZero, 5, false).size(), 5u);
    // A shared count longer than this spectrum's array stops at the array's end.
    EXPECT_EQ(graphs::responseCurvePoints(kPeriods, {100, 200}, 5, true).size(), 2u);
}

TEST(SpectrumGraph, PierVertexGoesBeforeTheFirstLongerPeriod) {
    // The period 0.5 equals the third entry, so the extra vertex lands at index 3, ahead of the
    // point at 1.0.
    auto curve = graphs::pierCurvePoints(kPeriods, kSa, 5, 0.5, 345.6);
    ASSERT_EQ(curve.size(), 6u);
    // T equal to a period: right after that point.
    EXPECT_NEAR(curve[2].x, std::log10(0.5), 1e-12);
    EXPECT_NEAR(curve[3].x, std::log10(0.5), 1e-12);
    EXPECT_NEAR(curve[3].y, std::log10(345.6), 1e-12);
    // Below the first period: after the first point.
    auto early = graphs::pierCurvePoints(kPeriods, kSa, 5, 0.05, 80);
    EXPECT_NEAR(early[1].x, std::log10(0.05), 1e-12);
    // A period of 0 adds no vertex. Neither does 2.0 in the next line, since no longer period
    // follows it in the list.
    EXPECT_EQ(graphs::pierCurvePoints(kPeriods, kSa, 5, 0, 80).size(), 5u);
    EXPECT_EQ(graphs::pierCurvePoints(kPeriods, kSa, 5, 2.0, 80).size(), 5u);
}

TEST(SpectrumGraph, FourierAmplitudeOfZeroSitsOnTheBottom) {
    std::vector<double> f{0.1, 1, 10}, a{0, 5, 0};
    auto log = graphs::fourierCurvePoints(f, a, 3, true, 0.1);
    ASSERT_EQ(log.size(), 3u);
    // log10 of the bottom value 0.1 is -1, which stands in for the amplitude 0; the linear curve
    // keeps the 0 itself.
    EXPECT_NEAR(log[0].y, -1, 1e-12);
    EXPECT_NEAR(log[2].y, -1, 1e-12);
    auto lin = graphs::fourierCurvePoints(f, a, 3, false, 0.1);
    EXPECT_EQ(lin[0].y, 0);
    EXPECT_EQ(lin[1].y, 5);
}

// Owns the three canvases; boxes holds plain pointers to them and is usable only while this object
// lives. The GUI application must exist before the first canvas is made.
struct Boxes {
    Boxes() {
        testsupport::ensureGuiApplication();
        plot = std::make_unique<PictureCanvas>(5700, 5700, BorderStyle::FixedSingle);
        x = std::make_unique<PictureCanvas>(5700, 555);
        y = std::make_unique<PictureCanvas>(975, 5700);
        boxes = {plot.get(), x.get(), y.get(), {}};
    }
    std::unique_ptr<PictureCanvas> plot, x, y;
    graphs::SpectrumBoxes boxes;
};

TEST(SpectrumGraph, ScalingRefusesWhatHasNoScaleAndKeepsTheDrawing) {
    Boxes b;
    ASSERT_TRUE(graphs::scaleSpectrumBoxes(b.boxes, {}));
    // The default range spans periods 0.1 to 10 and accelerations 0.1 to 1000, hence left -1,
    // width 2, top 3. The height is negative because values grow upwards.
    EXPECT_NEAR(b.plot->scaleLeft(), -1, 1e-12);
    EXPECT_NEAR(b.plot->scaleWidth(), 2, 1e-12);
    EXPECT_NEAR(b.plot->scaleTop(), 3, 1e-12);
    EXPECT_NEAR(b.plot->scaleHeight(), -4, 1e-12);
    // Puts a mark on the plot, so that a refused scaling that cleared it would show up in the
    // image comparison.
    b.plot->line(-1, 3, 1, -1, QColor(0, 0, 255));
    const QImage before = b.plot->image();
    for (graphs::SpectrumRange bad : {graphs::SpectrumRange{1, 1, 0.1, 1000, true},
                                      graphs::SpectrumRange{0, 10, 0.1, 1000, true},
                                      graphs::SpectrumRange{0.1, 10, 0, 1000, true},
                                      graphs::SpectrumRange{0.1, 10, 0, 0, false},
                                      graphs::SpectrumRange{0.1, 10, 0.1, NAN, false}}) {
        EXPECT_FALSE(graphs::scaleSpectrumBoxes(b.boxes, bad));
        EXPECT_EQ(b.plot->image(), before);
    }
    ASSERT_TRUE(graphs::scaleSpectrumBoxes(b.boxes, {0.1, 10, 0.1, 1000, false}));
    // A linear axis runs from the maximum down to 0, even though the range names 0.1 as its
    // minimum.
    EXPECT_EQ(b.plot->scaleTop(), 1000);
    EXPECT_EQ(b.plot->scaleHeight(), -1000);
}

TEST(SpectrumGraph, PierDrawingMarksThePierInRed) {
    Boxes b;
    graphs::SpectrumRange r;
    ASSERT_TRUE(graphs::scaleSpectrumBoxes(b.boxes, r));
    graphs::drawPierSpectrum(b.boxes, r, {&kPeriods, &kSa, 5}, 0.5, 345.6);
    // The red line to the bottom edge passes below the pier's point.
    const int px = static_cast<int>(std::lround(b.plot->toPixelX(std::log10(0.5))));
    // On the log axis 0 is an acceleration of 1, well below the pier's point at log10(345.6),
    // about 2.54.
    const int py = static_cast<int>(std::lround(b.plot->toPixelY(0)));
    bool red = false;
    // One pixel to either side allows for rounding of the line's position.
    for (int dx = -1; dx <= 1; ++dx) red |= b.plot->pixel(px + dx, py) == QColor(255, 0, 0);
    EXPECT_TRUE(red);
}

// A linear axis draws a grid line every 100 whatever its maximum: 1001 lines for 100000, closer
// than a pixel, so that every row of the plot holds grid colour.
TEST(SpectrumGraph, LinearGridDrawsEveryHundredAtLargeMaxima) {
    Boxes b;
    const graphs::SpectrumRange r{0.1, 10, 0.1, 100000, false};
    ASSERT_TRUE(graphs::scaleSpectrumBoxes(b.boxes, r));
    graphs::drawResponseSpectrum(b.boxes, r, {});
    const QColor grid(225, 225, 225);
    const int column = b.plot->innerWidth() / 2;
    for (int y = 0; y < b.plot->innerHeight(); ++y) ASSERT_EQ(b.plot->pixel(column, y), grid) << y;
}

// The decade labels stand right-aligned in four columns from x = 7; where the axis title
// picture lies over the label box (here from 8 to 31 pixels, rows 112 to 280, as on the panel),
// the column moves right by the least that takes every label's digits clear of it.
TEST(SpectrumGraph, DecadeLabelsMoveRightOnlyAsFarAsTheTitleNeeds) {
    for (const bool covered : {false, true}) {
        Boxes b;
        if (covered) b.boxes.yAxisCovered = {QRectF(8, 112, 23, 168)};
        const graphs::SpectrumRange r;
        ASSERT_TRUE(graphs::scaleSpectrumBoxes(b.boxes, r));
        graphs::drawResponseSpectrum(b.boxes, r, {});
        const auto& labels = b.y->printedTexts();
        ASSERT_EQ(labels.size(), 3u);
        const double right = labels[0].rect.right();
        // Stays far from 31 if no label reads 10, so the covered case then fails instead of
        // passing unnoticed.
        double digitsLeft = 1e9;
        for (const auto& t : labels) {
            EXPECT_EQ(t.text.size(), 4);
            EXPECT_DOUBLE_EQ(t.rect.right(), right);  // one column
            if (t.text.trimmed() == "10")
                digitsLeft = t.rect.right() - t.rect.width() / 2;  // "  10": the last two
        }
        if (!covered) {
            // At the place the rules give: x = 7 of a width of 73.50169.
            EXPECT_NEAR(labels[0].rect.left(), b.y->toPixelX(7), 0.5);
        } else {
            // "10" (at row 186) starts where the title picture ends, not beyond.
            EXPECT_NEAR(digitsLeft, 31, 1.0);
        }
    }
}

}  // namespace
