/*
 * Tests the output acceleration graph in two layers. The first tests call the pure rules directly:
 * a record gives a magnitude, the magnitude an axis maximum, and the maximum a tick step and, with
 * the time axis length, the scales. The later ones draw a synthetic record on real canvases and
 * read the result back from them as scale values, pixel colours and printed texts with their
 * boxes. Pixel checks go through the scale that the drawing has set, so they make sense only after
 * the draw call.
 */
#include "main/graphs/output_wave_graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "tests/support/application.h"

namespace {

using platform::BorderStyle;
using platform::PictureCanvas;

// Builds a wave that is zero except for one sample. Sample i stands at (i + 1) x dt, so index 100
// is 1.01 s at the default step. `count` must be at least 1: at 0 the unsigned count - 1 wraps
// round and the peak would be written past the single sample.
project::OutputWaveRecord wave(double peak, int count = 2000, double dt = 0.01) {
    project::OutputWaveRecord w;
    w.count = count;
    w.dt = dt;
    w.acc.assign(static_cast<size_t>(count) + 1, 0.0);
    // The peak sits at 1.01 s, or on the last sample of a shorter wave.
    w.acc[std::min<size_t>(100, static_cast<size_t>(count) - 1)] = peak;
    w.peak = peak;
    // Stays 1.01 even when a short count or another step puts the peak elsewhere; tests that read
    // the time note use the defaults.
    w.peakTime = 1.01;
    return w;
}

TEST(OutputWaveAxes, AccelerationMaximumTakesTheFirstHundredNotBelow) {
    struct Case {
        double magnitude, axis, step;
    };
    // The pairs sit on both sides of each change: 300 stays 300 while 201 goes up to 300, and a
    // zero wave still gets 100. Past 5000 the rounding coarsens with the step, so 5000.5 gives
    // 6000 by 1000, not 5100 by 100.
    for (Case c : {Case{287.3, 300, 100}, Case{150, 200, 50}, Case{201, 300, 100},
                   Case{300, 300, 100}, Case{0, 100, 50}, Case{5000, 5000, 100},
                   Case{5000.5, 6000, 1000}, Case{450000, 450000, 10000}}) {
        EXPECT_EQ(graphs::outputAccelerationAxisMax(c.magnitude), c.axis) << c.magnitude;
        EXPECT_EQ(graphs::outputAccelerationTickStep(c.axis), c.step) << c.magnitude;
    }
}

TEST(OutputWaveAxes, TimeAxisLength) {
    // The duration is cut to whole seconds before it is rounded up to tens: 40.96 s counts as 40
    // and fits an axis of 40, while 41 s needs 50.
    EXPECT_EQ(graphs::outputTimeAxisLength(4096, 0.01), 40);
    EXPECT_EQ(graphs::outputTimeAxisLength(4100, 0.01), 50);
    EXPECT_EQ(graphs::outputTimeAxisLength(50, 0.01), 10);  // under a second
    EXPECT_EQ(graphs::outputTimeAxisLength(0, 0.01), 10);
    // 3601.5 s would end at 3610 by tens; beyond an hour the axis goes up to the next hundred
    // instead.
    EXPECT_EQ(graphs::outputTimeAxisLength(360150, 0.01), 3700);  // over an hour
    EXPECT_EQ(graphs::outputTimeTickStep(3700), 20);
    EXPECT_EQ(graphs::outputTimeTickStep(40), 10);
}

TEST(OutputWaveAxes, ScalesUseTheConstantsAsWritten) {
    // 300 x 1.06666666 is 319.999998, and its floor is 319, not 320; a rounder constant would move
    // the top by one. The time axis gets a margin of T / 60 at both ends, here 40 / 60 s.
    auto s = graphs::outputWaveScales(300, 40);
    EXPECT_EQ(s.top, 319);
    EXPECT_NEAR(s.height, -640, 1e-5);
    EXPECT_NEAR(s.left, -0.6666666666, 1e-9);
    EXPECT_NEAR(s.left + s.width, 40.6666666666, 1e-9);
}

TEST(OutputWaveAxes, MagnitudeFromSamplesFilteredOrFixedMaximum) {
    auto w = wave(287.3);
    EXPECT_NEAR(graphs::outputWaveMagnitude(w, {}), 287.3, 1e-4);
    // With the filter on, the larger size of both copies counts: -450 beats 287.3. The zeros
    // further down show that the unfiltered samples still take part.
    w.accFiltered.assign(w.acc.size(), 0.0);
    w.accFiltered[5] = -450;
    EXPECT_NEAR(graphs::outputWaveMagnitude(w, {true, std::nullopt}), 450, 1e-9);
    EXPECT_NEAR(graphs::outputWaveMagnitude(w, {false, std::nullopt}), 287.3, 1e-4);
    // A fixed maximum replaces what the samples give, and its sign is dropped.
    EXPECT_EQ(graphs::outputWaveMagnitude(w, {false, -300.0}), 300);
    // A filtered copy shorter than the wave is read only as far as it goes.
    w.accFiltered.assign(3, 0.0);
    EXPECT_NEAR(graphs::outputWaveMagnitude(w, {true, std::nullopt}), 287.3, 1e-4);
}

TEST(OutputWaveGraph, Titles) {
    // The elevation is printed with three decimals and only for the first form; without it the
    // last flag chooses between the two other titles.
    EXPECT_EQ(graphs::outputWaveTitle(true, -12.5, false), "任意標高の応答加速度波（-12.500m）");
    EXPECT_EQ(graphs::outputWaveTitle(false, 0, true), "基盤面の応答加速度波形");
    EXPECT_EQ(graphs::outputWaveTitle(false, 0, false), "地表面の応答加速度波形");
}

// Owns the four canvases; `boxes` only borrows them, so it must not outlive the Graph. The GUI
// application has to exist before the first canvas is made. At 15 twips per pixel the plot is 689
// x 237 pixels.
struct Graph {
    Graph() {
        testsupport::ensureGuiApplication();
        panel = std::make_unique<PictureCanvas>(11535, 4695, BorderStyle::FixedSingle);
        panel->setBackColor(QColor(0xE0, 0xE0, 0xE0));
        plot = std::make_unique<PictureCanvas>(10335, 3555);
        acc = std::make_unique<PictureCanvas>(615, 3555);
        time = std::make_unique<PictureCanvas>(10335, 495);
        boxes = {panel.get(), plot.get(), acc.get(), time.get()};
    }
    // Accepts an exact colour match in the 3 x 3 pixels around the point, which absorbs the
    // rounding of scale to pixels. Neighbours outside the plot are skipped, so a point well off
    // the plot gives false.
    bool colorNear(double x, double y, const QColor& c) const {
        const int px = static_cast<int>(std::lround(plot->toPixelX(x)));
        const int py = static_cast<int>(std::lround(plot->toPixelY(y)));
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (px + dx >= 0 && py + dy >= 0 && px + dx < plot->innerWidth() &&
                    py + dy < plot->innerHeight() && plot->pixel(px + dx, py + dy) == c)
                    return true;
        return false;
    }
    std::unique_ptr<PictureCanvas> panel, plot, acc, time;
    graphs::OutputWaveGraphBoxes boxes;
};

TEST(OutputWaveGraph, EmptyWaveDrawsNothing) {
    Graph g;
    const QImage before = g.plot->image();
    auto drawn = graphs::drawOutputWaveGraph(g.boxes, project::OutputWaveRecord{}, {});
    EXPECT_FALSE(drawn.drawn);
    EXPECT_EQ(g.plot->image(), before);
}

TEST(OutputWaveGraph, WaveOfZerosAndHugePeaksStillGetAScale) {
    // The call must also return: at 1e300 a tick loop with a small fixed step would never advance.
    for (double peak : {0.0, 1e6, 1e300}) {
        Graph g;
        auto drawn = graphs::drawOutputWaveGraph(g.boxes, wave(peak, 30), {});
        EXPECT_TRUE(drawn.drawn);
        EXPECT_NE(g.plot->scaleHeight(), 0) << peak;
    }
}

TEST(OutputWaveGraph, FilteredWaveRedOverGreyWithLegend) {
    Graph g;
    auto w = wave(200);
    w.accFiltered.assign(w.acc.size(), 0.0);
    // These samples cover 5.01 s to 6.00 s, so the check at 5.5 s falls on the flat part.
    for (int i = 500; i < 600; ++i) w.accFiltered[static_cast<size_t>(i)] = -250;
    w.peakFiltered = -250;
    auto drawn = graphs::drawOutputWaveGraph(g.boxes, w, {true, std::nullopt});
    EXPECT_TRUE(drawn.legendVisible);
    EXPECT_EQ(g.plot->scaleTop(), 319);  // A = 300 from the filtered peak
    EXPECT_TRUE(g.colorNear(5.5, -250, QColor(255, 0, 0)));
    // The grey curve climbs from 0 at 1.00 s to 200 at 1.01 s, a third of a pixel across, so it
    // passes 100 practically at 1.0 s.
    EXPECT_TRUE(g.colorNear(1.0, 100, QColor(128, 128, 128)));
}

TEST(OutputWaveGraph, FixedMaximumClipsTheCurve) {
    Graph g;
    auto drawn = graphs::drawOutputWaveGraph(g.boxes, wave(450), {false, 300.0});
    EXPECT_FALSE(drawn.legendVisible);
    // Taken from the samples, 450 would give an axis of 500 and a top of 533.
    EXPECT_EQ(g.plot->scaleTop(), 319);
    EXPECT_TRUE(g.colorNear(0.5, 0, QColor(0, 0, 0)));
}

// Whether any pixel of `color` lies inside the pixel box.
bool colorIn(const PictureCanvas& box, const QRectF& r, const QColor& color) {
    // Rounding the near edges up and leaving out the far ones keeps to whole pixels inside the
    // box, so a curve that merely touches its border does not count.
    for (int y = static_cast<int>(std::ceil(r.top())); y < static_cast<int>(r.bottom()); ++y)
        for (int x = static_cast<int>(std::ceil(r.left())); x < static_cast<int>(r.right()); ++x)
            if (x >= 0 && y >= 0 && x < box.innerWidth() && y < box.innerHeight() &&
                box.pixel(x, y) == color)
                return true;
    return false;
}

// The notes stand at three quarters of the scale width and at the fractions 0.05, 0.1 and 0.15
// of the scale height, as written; they are printed on the grey curve, and the red curve is
// drawn over them.
TEST(OutputWaveGraph, NotesAtTheirFractionsOverTheGreyCurveUnderTheRedOne) {
    Graph g;
    auto w = wave(300);
    // Across the right half: the grey curve through the first note, the red one through the
    // third (A = 300: the notes' tops at 0.9 x 320 - 1 and 0.7 x 320 - 1 gal).
    w.accFiltered.assign(w.acc.size(), 0.0);
    // Samples 1000 to 1999 run from 10.01 s to 20 s and so pass under the notes, which begin at
    // 15.5 s. The peak of 300 at 1.01 s stays outside this stretch and keeps the axis at 300.
    for (int i = 1000; i < 2000; ++i) {
        w.acc[static_cast<size_t>(i)] = 280;
        w.accFiltered[static_cast<size_t>(i)] = 215;
    }
    w.peak = 300;
    w.peakTime = 1.01;
    w.peakFiltered = 215;
    graphs::drawOutputWaveGraph(g.boxes, w, {true, std::nullopt});
    const auto& texts = g.plot->printedTexts();
    ASSERT_EQ(texts.size(), 3u);
    const double width = g.plot->scaleWidth();
    const double height = g.plot->scaleHeight();
    const char* expected[] = {"最大加速度 300.00gal", "      時間 1.01sec", "最大加速度 215.00gal"};
    const double k[] = {0.05, 0.1, 0.15};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(texts[i].text, QString::fromUtf8(expected[i]));
        EXPECT_NEAR(texts[i].rect.left(), g.plot->toPixelX(0.75 * width), 0.5) << i;
        // The scale height is negative, so a larger fraction lies lower: with -640, k = 0.05 gives
        // 288 gal and k = 0.15 gives 224.
        EXPECT_NEAR(texts[i].rect.top(), g.plot->toPixelY(k[i] * height - 0.5 * height), 0.5) << i;
    }
    EXPECT_TRUE(colorIn(*g.plot, texts[0].rect, QColor(128, 128, 128)));
    EXPECT_TRUE(colorIn(*g.plot, texts[2].rect, QColor(255, 0, 0)));
}

// "(秒)" beside the end of the time axis at (11160, 4200) twips, "(gal)" at (240, 180).
TEST(OutputWaveGraph, UnitLabelsInTheirPlaces) {
    Graph g;
    // The places below are in twips, so the panel is put on that scale before drawing; (11160,
    // 4200) is then pixel (744, 280).
    g.panel->setTwipScale();
    graphs::drawOutputWaveGraph(g.boxes, wave(200), {});
    const auto& texts = g.panel->printedTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "(秒)");
    EXPECT_EQ(texts[0].rect.topLeft(), QPointF(11160.0 / 15, 4200.0 / 15));
    EXPECT_EQ(texts[1].text, "(gal)");
    EXPECT_EQ(texts[1].rect.topLeft(), QPointF(240.0 / 15, 180.0 / 15));
    // Whole inside the panel.
    EXPECT_LE(texts[0].rect.right(), g.panel->innerWidth());
}

// The axes' labels stand where the rules put them: time t right-aligned in three columns from
// t - T / 60, acceleration v right-aligned in five from x = -1, above its tick by
// Int(2A) x 7 / 320 x 1.06666666.
TEST(OutputWaveGraph, AxisLabelsInTheirPlaces) {
    Graph g;
    graphs::drawOutputWaveGraph(g.boxes, wave(287.3, 4096), {});
    const auto& times = g.time->printedTexts();
    ASSERT_EQ(times.size(), 5u);  // 0 to 40
    for (size_t i = 0; i < times.size(); ++i) {
        const double t = 10.0 * static_cast<double>(i);
        // The two paddings give three columns for one- and two-digit times, which is enough for an
        // axis of 40.
        EXPECT_EQ(times[i].text, QString::fromStdString(std::string(t < 10 ? "  " : " ") +
                                                        std::to_string(int(t))));
        EXPECT_NEAR(times[i].rect.left(), g.time->toPixelX(t - 40.0 / 60), 0.5) << t;
        EXPECT_NEAR(times[i].rect.top(), g.time->toPixelY(5), 0.5) << t;
    }
    const auto& accs = g.acc->printedTexts();
    ASSERT_EQ(accs.size(), 7u);  // -300 to 300 by 100
    // About 14 gal on this axis, where Int(2A) is 600.
    const double rise = 600 * (7.0 / 320) * 1.06666666;
    for (size_t i = 0; i < accs.size(); ++i) {
        const double v = -300 + 100.0 * static_cast<double>(i);
        // The width is checked apart from the number, since trimming drops the padding: -300 must
        // come as one blank and four characters.
        EXPECT_EQ(accs[i].text.size(), 5) << v;
        EXPECT_EQ(accs[i].text.trimmed().toDouble(), v);
        EXPECT_NEAR(accs[i].rect.left(), g.acc->toPixelX(-1), 0.5) << v;
        EXPECT_NEAR(accs[i].rect.top(), g.acc->toPixelY(v + rise), 0.5) << v;
    }
}

}  // namespace
