/*
 * Checks how the wave editor turns acceleration records into axes, curves, notes and exported
 * figure files. The axis helpers are tested as plain functions; the other tests fill a ProjectData
 * through storeComponent, draw into a Boxes fixture and then read pixels, scales and printed texts
 * back from its canvases. Drawing comes before reading in these tests, because a plot's scale is
 * known only once a graph has been drawn on it. The last argument of drawInputGraph and the third
 * of exportFigures is the wave mode: 1 for a single wave, 2 when the NS component was read.
 */
#include "main/waves/ui/wave_editor_graphs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "main/waves/editor/wave_editor.h"
#include "tests/support/application.h"
#include "tests/support/temp_dir.h"

namespace waves::editor {
namespace {

using platform::PictureCanvas;

// The maximum is the next hundred strictly above the peak: 299.6 gives 300, but 300 itself gives
// 400, so a peak never touches the edge of its axis. Labels start at the negative end, so 500 in
// steps of 200 passes through -100 and 100 and has no 0, while 600 does.
TEST(WaveEditorGraphs, AmplitudeAxis) {
    EXPECT_EQ(amplitudeAxisMax(0), 100);
    EXPECT_EQ(amplitudeAxisMax(300), 400);
    EXPECT_EQ(amplitudeAxisMax(299.6f), 300);
    EXPECT_EQ(amplitudeAxisMax(5000), 5100);  // never an axis of 0
    EXPECT_EQ(amplitudeLabels(100), (std::vector<double>{-100, -50, 0, 50, 100}));
    EXPECT_EQ(amplitudeLabels(500), (std::vector<double>{-500, -300, -100, 100, 300, 500}));
    EXPECT_EQ(amplitudeLabels(600), (std::vector<double>{-600, -400, -200, 0, 200, 400, 600}));
    EXPECT_LE(amplitudeLabels(1e9).size(), 12u);
    // Beyond 5000 gal both ends of the axis and round values between them.
    EXPECT_EQ(amplitudeLabels(6100),
              (std::vector<double>{-6100, -6000, -4000, -2000, 0, 2000, 4000, 6000, 6100}));
}

// The length is cut to whole seconds: 4096 samples of 0.01 s last 40.96 s and give 40, and 50
// samples last 0.5 s and give 0.
TEST(WaveEditorGraphs, TimeAxis) {
    EXPECT_EQ(timeAxisLength(4096, 0.01), 40);
    EXPECT_EQ(timeAxisLength(50, 0.01), 0);
    EXPECT_EQ(timeAxisLength(25000, 0.01), 250);
    EXPECT_EQ(timeTickStep(250), 30);
    EXPECT_EQ(timeTickStep(200), 20);
    EXPECT_EQ(timeTickStep(100), 10);
}

// Stands in for the dialog's picture boxes, with the same sizes in twips as the dialog gives them.
// The GraphBoxes hold plain pointers, so the canvases are listed in owned as well and deleted from
// there; a copy of a Boxes would delete them twice.
struct Boxes {
    Boxes() {
        // The application has to exist before the first canvas is made.
        testsupport::ensureApplication();
        for (GraphBoxes* g : {&in, &out}) {
            g->container = new PictureCanvas(8535, 3135);
            g->plot = new PictureCanvas(7000, 2200);
            g->accAxis = new PictureCanvas(615, 2200);
            g->timeAxis = new PictureCanvas(7000, 495);
            owned.insert(owned.end(), {g->container, g->plot, g->accAxis, g->timeAxis});
        }
        in.nsPlot = new PictureCanvas(7000, 2200);
        in.ewPlot = new PictureCanvas(7000, 2200);
        owned.insert(owned.end(), {in.nsPlot, in.ewPlot});
        for (PictureCanvas* p : owned) p->setBackColor(QColor(224, 224, 224));
        for (PictureCanvas* p : {in.plot, in.nsPlot, in.ewPlot, out.plot})
            p->setBackColor(Qt::white);
    }
    ~Boxes() {
        for (PictureCanvas* p : owned) delete p;
    }
    GraphBoxes in, out;
    std::vector<PictureCanvas*> owned;
};

TEST(WaveEditorGraphs, FiguresAreComposedAtTheirOffsets) {
    Boxes b;
    b.in.nsPlot->setBackColor(QColor(10, 20, 30));
    b.in.accAxis->setBackColor(QColor(40, 50, 60));
    b.in.timeAxis->setBackColor(QColor(70, 80, 90));
    testsupport::TempDir temp("wave_editor_figures");
    const auto& dir = temp.path();
    ASSERT_TRUE(exportFigures(b.in, b.out, 2, dir));
    const QImage& c = b.in.container->image();  // the EW figure was composed last
    QImage ns(QString::fromStdString((dir / kNsFigure).string()));
    ASSERT_FALSE(ns.isNull());
    EXPECT_EQ(ns.size(), c.size());
    // The amplitude strip is 615 twips wide, 41 pixels at 15 twips each, so it spans x 16 to 56
    // and covers the plot's first column. Plot pixels are therefore probed at x 97, well clear of
    // the strip.
    EXPECT_EQ(ns.pixelColor(16, 28), QColor(40, 50, 60));       // amplitude strip at (16, 28)
    EXPECT_EQ(ns.pixelColor(56 + 41, 28), QColor(10, 20, 30));  // plot at (56, 28)
    EXPECT_EQ(ns.pixelColor(55 + 41, 27), QColor(224, 224, 224));
    // The plot is 2200 twips high, which rounds to 147 pixels: rows 28 to 174 are plot and row 175
    // is the first of the time strip.
    EXPECT_EQ(ns.pixelColor(56, 175), QColor(70, 80, 90));  // time strip at (56, 175)
    EXPECT_EQ(ns.pixelColor(97, 174), QColor(10, 20, 30));
    EXPECT_TRUE(std::filesystem::exists(dir / kEwFigure));
    EXPECT_TRUE(std::filesystem::exists(dir / kCorrectedFigure));
    EXPECT_FALSE(std::filesystem::exists(dir / kSingleFigure));
    // In mode 1 the same boxes give the single-wave figure, which the export in mode 2 before it
    // must not have written.
    ASSERT_TRUE(exportFigures(b.in, b.out, 1, dir));
    EXPECT_TRUE(std::filesystem::exists(dir / kSingleFigure));
}

TEST(WaveEditorGraphs, InputGraphStoresItsAxisAndDrawsBothComponents) {
    Boxes b;
    project::ProjectData d;
    WaveFile ns, ew;
    ns.dt = ew.dt = 0.01;
    ns.acc.assign(2000, 0.0);
    ew.acc.assign(2000, 0.0);
    // Sample 500 at 0.01 s stands at 5.0 s, and the peak of 250 leads to an axis of 300, from
    // which the scale top of 330 follows.
    ns.acc[500] = 250;
    ew.acc[800] = -120;
    ns.peak = 250;
    storeComponent(d, Component::Ns, ns, "NS成分：a");
    storeComponent(d, Component::Ew, ew, "EW成分：b");
    InputGraphOutcome out = drawInputGraph(b.in, d, 2);
    ASSERT_TRUE(out.axisMax);
    EXPECT_EQ(*out.axisMax, 300);
    EXPECT_EQ(out.title, QStringLiteral("NS成分：a    EW成分：b"));
    // The NS spike in blue reaches 250 gal on the plot and on the hidden NS plot only.
    auto blueNear = [](const PictureCanvas& p, double t, double a) {
        // A 3 by 3 block around the point is searched, since the line may be rasterised one pixel
        // off the rounded position. The callers ask for 240 and not 250, so the probe lies on the
        // spike just below its tip.
        int x = int(std::lround(p.toPixelX(t))), y = int(std::lround(p.toPixelY(a)));
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (p.pixel(x + dx, y + dy) == QColor(0, 0, 255)) return true;
        return false;
    };
    EXPECT_TRUE(blueNear(*b.in.plot, 5.0, 240));
    EXPECT_TRUE(blueNear(*b.in.nsPlot, 5.0, 240));
    EXPECT_FALSE(blueNear(*b.in.ewPlot, 5.0, 240));
    // Scales: +1.1c at the top, -L/60 at the left.
    EXPECT_DOUBLE_EQ(b.in.plot->scaleTop(), 330);
    EXPECT_NEAR(b.in.plot->scaleLeft(), -20.0 / 60, 1e-9);

    // The corrected graph is drawn on at least the input axis.
    rotateInto(d, 0, "0");
    // The 300 passed in is the input graph's maximum; the wave turned by 0 degrees keeps that
    // axis, so both graphs can be compared by eye.
    auto caption = drawCorrectedGraph(b.out, d, 300);
    EXPECT_EQ(caption, QStringLiteral("角度補正波"));
    EXPECT_DOUBLE_EQ(b.out.plot->scaleTop(), 330);
}

TEST(WaveEditorGraphs, TheNotesStandAtTheUpperRight) {
    // Peaks at nine tenths of the time axis, under the notes: the notes stay where they stand,
    // line k at x 0.7 of the scale width (moved left only to end inside the plot) and
    // 0.05 + 0.08 k of the height below the top, apart from one another.
    project::ProjectData d;
    WaveFile ns;
    ns.dt = 0.01;
    ns.acc.assign(2000, 0.0);
    ns.acc[10] = 1;
    storeComponent(d, Component::Ns, ns, "NS成分：a");
    double late = 0;
    {
        // A first drawing with a spike of only 1 gal serves to learn the time scale. The peaks can
        // then be placed at nine tenths of its width before the graph under test is drawn.
        Boxes first;
        ASSERT_TRUE(drawInputGraph(first.in, d, 1).axisMax);
        late = first.in.plot->scaleLeft() + 0.9 * first.in.plot->scaleWidth();
    }
    const auto at = static_cast<size_t>(std::lround(late / ns.dt));
    ASSERT_LT(at + 20, ns.acc.size());
    ns.acc[at] = 250;
    ns.acc[at + 20] = -200;
    ns.peak = 250;
    storeComponent(d, Component::Ns, ns, "NS成分：a");
    Boxes b;
    ASSERT_TRUE(drawInputGraph(b.in, d, 1).axisMax);
    const PictureCanvas& plot = *b.in.plot;
    const auto& texts = plot.printedTexts();
    ASSERT_EQ(texts.size(), 4u);
    const double right = plot.scaleLeft() + plot.scaleWidth();
    for (size_t k = 0; k < texts.size(); ++k) {
        // The x is a time on the plot's scale, counted from 0 s and not from the left edge, which
        // lies slightly before 0.
        const double x = std::min(0.7 * plot.scaleWidth(), right - plot.textWidth(texts[k].text) -
                                                               plot.textWidth(QStringLiteral(" ")));
        EXPECT_NEAR(texts[k].rect.left(), plot.toPixelX(x), 1.0) << k;
        // The four lines start at 0.05, 0.13, 0.21 and 0.29 of the height. Amplitude 0 lies in the
        // middle of the plot, hence the 0.5 taken off to get a scale value. A line may stand lower
        // than this but not higher.
        const double f = 0.05 + 0.08 * static_cast<double>(k);
        EXPECT_GE(texts[k].rect.top(), plot.toPixelY((f - 0.5) * plot.scaleHeight()) - 1.0) << k;
        if (k > 0) {
            EXPECT_FALSE(texts[k].rect.intersects(texts[k - 1].rect)) << k;
        }
    }
    EXPECT_NEAR(texts[0].rect.top(), plot.toPixelY((0.05 - 0.5) * plot.scaleHeight()), 1.0);
    // The notes are printed transparently: the curve drawn before them shows between their
    // letters.
    int curveUnderNotes = 0;
    for (const auto& t : texts) {
        // Clipped to the image, so that a note's rectangle reaching over the edge does not lead to
        // reads outside it.
        const QRect r = t.rect.toAlignedRect() & plot.image().rect();
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                curveUnderNotes += plot.image().pixelColor(x, y) == QColor(0, 0, 255);
    }
    EXPECT_GT(curveUnderNotes, 0);
}

// Half a second of record gives a time axis of length 0, so no title comes back, yet the amplitude
// maximum still does. The dialog relies on the two being reported separately.
TEST(WaveEditorGraphs, ShortRecordLeavesOnlyTheAxisMaximum) {
    Boxes b;
    project::ProjectData d;
    WaveFile ns;
    ns.dt = 0.01;
    ns.acc.assign(50, 0.0);
    storeComponent(d, Component::Ns, ns, "x");
    InputGraphOutcome out = drawInputGraph(b.in, d, 2);
    EXPECT_EQ(out.axisMax, 100);
    EXPECT_FALSE(out.title);
}

}  // namespace
}  // namespace waves::editor
