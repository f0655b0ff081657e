#include "main/graphs/soil_column_figure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "tests/support/application.h"

namespace graphs {
namespace {

using platform::BorderStyle;
using platform::PictureCanvas;

QColor pixelAt(const PictureCanvas& pic, double x, double y) {
    return pic.pixel(static_cast<int>(std::lround(pic.toPixelX(x))),
                     static_cast<int>(std::lround(pic.toPixelY(y))));
}

TEST(ColorRamp, RunsFromMagentaThroughRedAndYellowToGreen) {
    struct Case {
        double vs;
        QColor expected;
    };
    for (const Case& c : {Case{150, QColor(230, 255, 0)}, Case{300, QColor(255, 51, 0)},
                          Case{600, QColor(255, 0, 255)}, Case{0, QColor(0, 255, 0)},
                          Case{500, QColor(255, 0, 255)}}) {
        EXPECT_EQ(vsColor(c.vs), c.expected) << "Vs " << c.vs;
    }
    const RampColor minusOne = colorRamp(-1);
    EXPECT_EQ(minusOne.blue, 256);
    EXPECT_EQ(minusOne.color(), QColor(255, 0, 255));
}

project::ProjectData twoLayerColumn() {
    project::ProjectData d;
    d.working.layers[0].topElevation = 4.0;
    d.working.layers[0].vs = 150;
    d.working.layers[0].sublayerThickness = 2.0;
    d.working.layers[1].topElevation = -25.3;
    d.working.layers[1].vs = 400;
    d.working.counts.layerCount = 2;
    d.working.site.groundWaterElevation = -2.0;
    return d;
}

TEST(SoilColumn, ScalesTheColumnAndFillsLayersByVs) {
    testsupport::ensureGuiApplication();
    PictureCanvas pic(3900, 7035, BorderStyle::FixedSingle);
    pic.setBackColor(Qt::black);
    const project::ProjectData d = twoLayerColumn();
    drawSoilColumn(pic, d);
    EXPECT_DOUBLE_EQ(pic.scaleTop(), 7.6);
    EXPECT_DOUBLE_EQ(pic.scaleHeight(), -34.5);
    // Inside the layer, away from the sublayer lines at 2 m and 4 m below its top.
    EXPECT_EQ(pixelAt(pic, 32, 3.0), vsColor(150));
    // The base is not drawn; above the column top the picture stays black.
    EXPECT_EQ(pixelAt(pic, 32, -25.8), QColor(Qt::black));
    EXPECT_EQ(pixelAt(pic, 32, 6.5), QColor(Qt::black));
    // The groundwater bar runs from the water table to the base.
    EXPECT_EQ(pixelAt(pic, 17.5, -10.0), QColor(0, 255, 255));
    EXPECT_EQ(pixelAt(pic, 17.5, 2.0), QColor(Qt::black));
}

TEST(SoilColumn, AColumnWithoutHeightDrawsNoLayers) {
    testsupport::ensureGuiApplication();
    PictureCanvas pic(3900, 7035, BorderStyle::FixedSingle);
    pic.setBackColor(Qt::black);
    project::ProjectData d = twoLayerColumn();
    d.working.layers[0].topElevation = 0;
    d.working.layers[1].topElevation = 0;
    drawSoilColumn(pic, d);
    const QImage& img = pic.image();
    // Below the note at the top that says the column is incomplete.
    for (int y = 20; y < img.height(); y += 7) {
        EXPECT_EQ(img.pixelColor(img.width() / 6, y), QColor(Qt::black)) << "row " << y;
    }
}

bool anyPixel(const PictureCanvas& pic, QRect area, const QColor& c) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (pic.pixel(x, y) == c) return true;
    return false;
}

// A layer of Vs 0 is drawn like any other, green at the bottom of the colour scale; only a top
// out of order leaves a row the figure cannot draw: the column ends above it and says so.
TEST(SoilColumn, DrawsEveryLayerAndEndsOnlyAtATopOutOfOrder) {
    testsupport::ensureGuiApplication();
    struct Case {
        const char* name;
        double vs1, top2;
        bool whole;
    };
    for (const Case& c : {Case{"Vs 0", 0, -20, true}, Case{"top out of order", 200, -5, false},
                          Case{"both", 0, -5, false}}) {
        PictureCanvas pic(3900, 7035, BorderStyle::FixedSingle);
        pic.setBackColor(Qt::black);
        project::ProjectData d = twoLayerColumn();
        auto& layers = d.working.layers;
        layers[2] = layers[1];
        layers[3] = layers[1];
        layers[1].topElevation = -10;
        layers[1].vs = c.vs1;
        layers[2].topElevation = c.top2;
        d.working.counts.layerCount = 4;
        const QRect noteArea(0, 0, pic.innerWidth() - 1, 15);
        drawSoilColumn(pic, d);
        EXPECT_EQ(pixelAt(pic, 32, 3.0), vsColor(150)) << c.name;
        EXPECT_EQ(anyPixel(pic, noteArea, QColor(255, 255, 0)), !c.whole) << c.name;
        if (c.whole) {
            EXPECT_EQ(pixelAt(pic, 32, -15.0), QColor(0, 255, 0)) << c.name;
            EXPECT_LT(pic.scaleTop() + pic.scaleHeight(), -25) << c.name;
        } else {
            EXPECT_GT(pic.scaleTop() + pic.scaleHeight(), -11) << c.name;  // ends at -10 m
        }
    }
}

// The groundwater is the light cyan bar from its level down to the base, between x = 17 and
// 18, and nothing else: no mark on the level and no elevation text, whatever the surcharge.
TEST(SoilColumn, GroundwaterIsTheCyanBarAlone) {
    testsupport::ensureGuiApplication();
    for (const double surcharge : {0.0, 10.0}) {
        PictureCanvas pic(3900, 7035, BorderStyle::FixedSingle);
        pic.setBackColor(Qt::black);
        project::ProjectData d = twoLayerColumn();  // water at -2 m, base at -25.3 m
        d.working.site.surcharge = surcharge;
        drawSoilColumn(pic, d);
        EXPECT_EQ(pixelAt(pic, 17.5, -2.5), QColor(0, 255, 255));
        EXPECT_EQ(pixelAt(pic, 17.5, -25.0), QColor(0, 255, 255));
        EXPECT_NE(pixelAt(pic, 17.5, -1.5), QColor(0, 255, 255));
        // No cyan anywhere else: beside the bar, over it or in a text.
        const int left = static_cast<int>(std::floor(pic.toPixelX(17))) - 1;
        const int right = static_cast<int>(std::ceil(pic.toPixelX(18))) + 1;
        for (int y = 0; y < pic.innerHeight(); ++y) {
            for (int x = 0; x < pic.innerWidth(); ++x) {
                if (x < left || x > right) {
                    ASSERT_NE(pic.pixel(x, y), QColor(0, 255, 255)) << x << ", " << y;
                }
            }
        }
        for (const auto& t : pic.printedTexts()) EXPECT_FALSE(t.text.contains("2.00"));
    }
}

TEST(SoilColumn, AMistypedHugeElevationIsNotDrawnAndDoesNotHang) {
    testsupport::ensureGuiApplication();
    PictureCanvas pic(3900, 7035, BorderStyle::FixedSingle);
    pic.setBackColor(Qt::black);
    project::ProjectData d = twoLayerColumn();
    // 1 m sublayers cannot step down from 1E+20: the division would never end.
    d.working.layers[0].topElevation = 1e20;
    d.working.layers[0].sublayerThickness = 1.0;
    drawSoilColumn(pic, d);
    EXPECT_EQ(pic.image().pixelColor(pic.image().width() / 3, pic.image().height() / 2),
              QColor(Qt::black));
}

TEST(StrainFigure, DrawsMarkersAtTheScaledPoints) {
    testsupport::ensureGuiApplication();
    PictureCanvas plot(6135, 3435, BorderStyle::FixedSingle);
    project::MaterialCurveRecord curve;
    curve.pointCount = 1;
    curve.strain[0] = 1e-4;
    curve.gRatio[0] = 0.5;
    curve.damping[0] = 0.1;
    drawStrainFigure({&plot, nullptr, nullptr, nullptr}, curve);
    EXPECT_EQ(pixelAt(plot, -4, 5), QColor(255, 0, 0));
    EXPECT_EQ(pixelAt(plot, -4, 2), QColor(0, 0, 255));

    // A strain of 0 has no logarithm: the drawing stops with the grid only.
    curve.pointCount = 2;
    curve.strain[1] = 0;
    drawStrainFigure({&plot, nullptr, nullptr, nullptr}, curve);
    EXPECT_NE(pixelAt(plot, -4, 5), QColor(255, 0, 0));
}

}  // namespace
}  // namespace graphs
