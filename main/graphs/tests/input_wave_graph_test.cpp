#include "main/graphs/input_wave_graph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "tests/support/application.h"

namespace {

using platform::BorderStyle;
using platform::PictureCanvas;

struct Graph {
    Graph() {
        testsupport::ensureGuiApplication();
        panel = std::make_unique<PictureCanvas>(11535, 4695, BorderStyle::FixedSingle);
        panel->setBackColor(QColor(0xE0, 0xE0, 0xE0));
        plot = std::make_unique<PictureCanvas>(10335, 3555);
        acc = std::make_unique<PictureCanvas>(615, 3555);
        time = std::make_unique<PictureCanvas>(10335, 495);
        acc->setBackColor(QColor(0xE0, 0xE0, 0xE0));
        time->setBackColor(QColor(0xE0, 0xE0, 0xE0));
        boxes = {panel.get(), plot.get(), acc.get(), time.get()};
    }
    // Whether a pixel of that colour lies within one pixel of the scale point (x, y).
    bool colorNear(const PictureCanvas& box, double x, double y, const QColor& c) const {
        int px = static_cast<int>(std::lround(box.toPixelX(x)));
        int py = static_cast<int>(std::lround(box.toPixelY(y)));
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                int qx = px + dx, qy = py + dy;
                if (qx >= 0 && qy >= 0 && qx < box.innerWidth() && qy < box.innerHeight() &&
                    box.pixel(qx, qy) == c)
                    return true;
            }
        return false;
    }
    std::unique_ptr<PictureCanvas> panel, plot, acc, time;
    graphs::InputWaveGraphBoxes boxes;
};

// 20 s at 0.01 s: zero, with a plateau of 250 gal from 5 s to 7 s.
project::WaveRecord plateauWave() {
    project::WaveRecord w;
    w.dt = 0.01;
    w.acc.assign(2001, 0.0);
    for (int i = 500; i <= 700; ++i) w.acc[i] = 250;
    w.peak = 250;
    w.peakTime = 5.01;
    w.title = "plateau.dat";
    return w;
}

const QColor kWhite(255, 255, 255), kBlack(0, 0, 0), kGrey(128, 128, 128), kBlue(0, 0, 255);

TEST(InputWaveGraph, AxisMaximumRules) {
    EXPECT_EQ(graphs::accelerationAxisMax(300.0), 400);
    EXPECT_EQ(graphs::accelerationAxisMax(299.99), 300);
    EXPECT_EQ(graphs::accelerationAxisMax(0.0), 100);
    EXPECT_EQ(graphs::accelerationAxisMax(150.0), 200);
    EXPECT_EQ(graphs::timeAxisLength(2000, 0.01), 20);
    EXPECT_EQ(graphs::timeAxisLength(2100, 0.01), 30);
    EXPECT_EQ(graphs::timeAxisLength(360000, 0.01), 3600);
    EXPECT_EQ(graphs::timeAxisLength(360100, 0.01), std::nullopt);
    EXPECT_EQ(graphs::timeAxisLength(50, 0.01), std::nullopt);
}

// A wave file may hold any finite number: a peak far beyond any record still gives an axis
// of a few labels, and drawing it ends.
TEST(InputWaveGraph, AbsurdPeaksKeepTheAxisSmall) {
    EXPECT_EQ(graphs::accelerationAxisMax(4999.0), 5000);
    EXPECT_EQ(graphs::accelerationTickStep(200), 50);
    EXPECT_EQ(graphs::accelerationTickStep(5000), 100);
    for (double peak : {5000.0, 123456.0, 1e20}) {
        const double top = graphs::accelerationAxisMax(peak);
        EXPECT_GT(top, peak * (1 - 1e-12)) << peak;
        EXPECT_LE(2 * top / graphs::accelerationTickStep(top), 20.0 + 1e-9) << peak;
    }
    Graph g;
    for (double sample : {1e20, 1e300}) {
        auto w = plateauWave();
        w.acc[600] = sample;
        w.peak = sample;
        graphs::drawInputWaveGraph(g.boxes, w, 2000, nullptr);
    }
}

TEST(InputWaveGraph, DrawsTheRecordOnItsScale) {
    Graph g;
    auto w = plateauWave();
    auto title = graphs::drawInputWaveGraph(g.boxes, w, 2000, nullptr);
    EXPECT_EQ(title, "plateau.dat");
    // A = 300: the plot runs from floor(300 x 1.06666666) = 319 downwards over 2A x 1.0666.
    EXPECT_DOUBLE_EQ(g.plot->scaleTop(), 319);
    EXPECT_NEAR(g.plot->scaleHeight(), -640, 0.01);
    EXPECT_NEAR(g.plot->scaleWidth(), 20.6666666666, 1e-6);
    EXPECT_TRUE(g.colorNear(*g.plot, 6.0, 250, kBlack));
    EXPECT_TRUE(g.colorNear(*g.plot, 2.0, 0, kBlack));
    EXPECT_FALSE(g.colorNear(*g.plot, 2.0, 150, kBlack));
    EXPECT_FALSE(g.colorNear(*g.plot, 6.0, 200, kBlack));
    // Axis strips: the time axis line at 9 with its ticks, the acceleration axis at x = 9.
    EXPECT_TRUE(g.colorNear(*g.time, 10, 9, kBlack));
    EXPECT_TRUE(g.colorNear(*g.acc, 9, 0, kBlack));
}

TEST(InputWaveGraph, ScaledWaveReachesTheTarget) {
    Graph g;
    auto w = plateauWave();
    for (double& a : w.acc) a = -a;
    w.peak = -250;
    w.scaleToMax = true;
    w.targetMax = 500;  // factor 2, axis to 600
    graphs::drawInputWaveGraph(g.boxes, w, 2000, nullptr);
    EXPECT_DOUBLE_EQ(g.plot->scaleTop(), std::floor(600 * 1.06666666));
    EXPECT_TRUE(g.colorNear(*g.plot, 6.0, -500, kBlack));
    EXPECT_FALSE(g.colorNear(*g.plot, 6.0, -250, kBlack));
}

TEST(InputWaveGraph, FilteredCopyIsDrawnBlueOverTheGreyInput) {
    Graph g;
    auto w = plateauWave();
    std::vector<double> filtered(2000, 0.0);
    for (int i = 500; i <= 700; ++i) filtered[i] = 100;
    graphs::drawInputWaveGraph(g.boxes, w, 2000, &filtered);
    EXPECT_TRUE(g.colorNear(*g.plot, 6.0, 250, kGrey));
    EXPECT_TRUE(g.colorNear(*g.plot, 6.0, 100, kBlue));
    EXPECT_FALSE(g.colorNear(*g.plot, 6.0, 250, kBlack));
}

TEST(InputWaveGraph, NothingOrOnlyUnitLabelsForEmptyAndShortRecords) {
    Graph g;
    auto w = plateauWave();
    const QImage before = g.panel->image();
    EXPECT_EQ(graphs::drawInputWaveGraph(g.boxes, w, 0, nullptr), std::nullopt);
    EXPECT_EQ(g.panel->image(), before);

    // Half a second: the unit labels appear, the plot stays as the caller cleared it.
    EXPECT_EQ(graphs::drawInputWaveGraph(g.boxes, w, 50, nullptr), std::nullopt);
    EXPECT_NE(g.panel->image(), before);
    for (int y = 0; y < g.plot->innerHeight(); y += 7)
        for (int x = 0; x < g.plot->innerWidth(); x += 7) ASSERT_EQ(g.plot->pixel(x, y), kWhite);
}

// No two boxes on each other by more than a pixel: the notes stand at fixed fractions of the
// plot's height, 0.05 apart (11.85 pixels, 11 or 12 on whole pixels), in a type 12 pixels high.
bool overlapFree(const std::vector<QRectF>& boxes) {
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const QRectF both = boxes[i].intersected(boxes[j]);
            if (both.width() > 1 && both.height() > 1) return false;
        }
    return true;
}

// The notes are whole lines at three quarters of the scale width and at their fractions k of
// the scale height, y = (k - 0.5) x height: the filtered copy's two in blue at 0.85 and 0.9,
// then the peak, its time, the count, the step and the target in red.
TEST(InputWaveGraph, NotesStandAtTheirFractions) {
    Graph g;
    auto w = plateauWave();
    w.scaleToMax = 1;
    w.targetMax = 300;
    std::vector<double> filtered(2000, 0.0);
    filtered[600] = -120.5;
    graphs::drawInputWaveGraph(g.boxes, w, 2000, &filtered);
    const auto& notes = g.plot->printedTexts();
    ASSERT_EQ(notes.size(), 7u);
    const struct {
        double k;
        const char* text;
    } expected[] = {{0.85, "  SMAC相当 -120.500gal"}, {0.9, "      時間 6sec"},
                    {0.05, "最大加速度 250.000gal"},  {0.1, "      時間 5.01sec"},
                    {0.15, "  データ数 2000個"},      {0.2, "      間隔 0.01sec"},
                    {0.25, "変換最大値 300.000gal"}};
    const double width = g.plot->scaleWidth();
    const double height = g.plot->scaleHeight();
    std::vector<QRectF> boxes;
    for (size_t i = 0; i < notes.size(); ++i) {
        EXPECT_EQ(notes[i].text, QString::fromUtf8(expected[i].text)) << i;
        EXPECT_NEAR(notes[i].rect.left(), g.plot->toPixelX(0.75 * width), 0.5) << i;
        EXPECT_NEAR(notes[i].rect.top(), g.plot->toPixelY((expected[i].k - 0.5) * height), 0.5)
            << i;
        boxes.push_back(notes[i].rect);
    }
    EXPECT_TRUE(overlapFree(boxes));
}

// The texts of the graph stand apart from each other and inside their boxes at any usual
// target, the filtered copy's two lines included; the labels' leading blanks may lie beyond the
// strip's left edge (a label starts at x = -1), never their letters.
TEST(InputWaveGraph, TextsDoNotOverlapAndStayInside) {
    for (double target : {182.7, 2500.0}) {
        Graph g;
        auto w = plateauWave();
        w.scaleToMax = 1;
        w.targetMax = target;
        std::vector<double> filtered(2000, 0.0);
        filtered[600] = 120;
        graphs::InputWaveGraphTexts texts;
        graphs::drawInputWaveGraph(g.boxes, w, 2000, &filtered, &texts);
        ASSERT_EQ(texts.annotations.size(), 7u) << target;
        const QRectF plotArea(0, 0, g.plot->innerWidth(), g.plot->innerHeight());
        for (const QRectF& r : texts.annotations)
            EXPECT_TRUE(plotArea.contains(r)) << target << " " << r.x() << "," << r.y();
        EXPECT_TRUE(overlapFree(texts.annotations)) << target;

        EXPECT_GE(texts.accelerationLabels.size(), 5u) << target;
        const auto& labels = g.acc->printedTexts();
        ASSERT_EQ(labels.size(), texts.accelerationLabels.size());
        for (const auto& label : labels) {
            const QRectF& r = label.rect;
            const double blanks =
                static_cast<double>(label.text.size() - QString(label.text).trimmed().size());
            const double letters = r.left() + blanks * r.width() / label.text.size();
            EXPECT_GE(letters, -0.5) << target << " " << label.text.toStdString();
            EXPECT_LE(r.right(), g.acc->innerWidth()) << target;
            EXPECT_GE(r.top(), 0) << target;
            EXPECT_LE(r.bottom(), g.acc->innerHeight()) << target;
        }
        EXPECT_TRUE(overlapFree(texts.accelerationLabels)) << target;

        const QRectF panelArea(0, 0, g.panel->innerWidth(), g.panel->innerHeight());
        ASSERT_EQ(texts.unitLabels.size(), 2u);
        // "(秒)" stands at (11160, 4200) twips beside the end of the time axis, "(gal)" at
        // (240, 180) above the acceleration axis.
        EXPECT_EQ(texts.unitLabels[0].topLeft(), QPointF(11160.0 / 15, 4200.0 / 15));
        EXPECT_EQ(texts.unitLabels[1].topLeft(), QPointF(240.0 / 15, 180.0 / 15));
        for (const QRectF& r : texts.unitLabels) EXPECT_TRUE(panelArea.contains(r)) << target;
    }
}

}  // namespace
