#include "main/platform/picture_canvas.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QTemporaryDir>
#include <fstream>
#include <iterator>

#include "tests/support/application.h"

namespace platform {
namespace {

const QColor kWhite(255, 255, 255);

class PictureCanvasTest : public testsupport::GuiTest {
protected:
    void SetUp() override {
        // 1500 twips = 100 pixels; x 0..100 to the right, y 10 at the top down to 0 at the
        // bottom, so x is one pixel a unit and y ten pixels a unit.
        ASSERT_TRUE(box.setScale(0, 10, 100, -10));
    }

    // Some pixel within `radius` of (x, y) has the colour (aliased curves may land one off).
    bool colourNear(int x, int y, const QColor& colour, int radius = 1) const {
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                const int px = x + dx, py = y + dy;
                if (px >= 0 && py >= 0 && px < box.innerWidth() && py < box.innerHeight() &&
                    box.pixel(px, py) == colour)
                    return true;
            }
        return false;
    }

    int countColour(const QColor& colour) const {
        int n = 0;
        for (int y = 0; y < box.innerHeight(); ++y)
            for (int x = 0; x < box.innerWidth(); ++x) n += box.pixel(x, y) == colour;
        return n;
    }

    PictureCanvas box{1500, 1500};
};

TEST_F(PictureCanvasTest, SizesComeFromTwipsAndABorderTakesTwoPixelsASide) {
    EXPECT_EQ(box.innerWidth(), 100);
    PictureCanvas bordered(11535, 4695, BorderStyle::FixedSingle);
    EXPECT_EQ(bordered.innerWidth(), 765);
    EXPECT_EQ(bordered.innerHeight(), 309);
    EXPECT_EQ(bordered.outerSize().width(), 769);
    // The default scale is twips.
    EXPECT_DOUBLE_EQ(bordered.scaleWidth(), 765 * 15.0);
    EXPECT_DOUBLE_EQ(bordered.scaleHeight(), 309 * 15.0);
}

TEST_F(PictureCanvasTest, LinesAndPointsLandOnTheScaledPixelsWithYGrowingUpwards) {
    box.line(10, 5, 90, 5, Qt::red);
    box.line(70, 2, 70, 9);  // fore colour, black
    box.point(20, 8, Qt::blue);

    EXPECT_EQ(box.pixel(10, 50), QColor(Qt::red));
    EXPECT_EQ(box.pixel(50, 50), QColor(Qt::red));
    EXPECT_EQ(box.pixel(90, 50), QColor(Qt::red));
    EXPECT_EQ(box.pixel(50, 49), kWhite);
    EXPECT_EQ(box.pixel(9, 50), kWhite);
    EXPECT_EQ(box.pixel(70, 30), QColor(Qt::black));  // y 7 lies 30 pixels from the top
    EXPECT_EQ(box.pixel(70, 80), QColor(Qt::black));  // y 2
    EXPECT_EQ(box.pixel(70, 85), kWhite);
    EXPECT_EQ(box.pixel(20, 20), QColor(Qt::blue));
    EXPECT_EQ(countColour(Qt::blue), 1);
    // The current position follows the drawing.
    EXPECT_DOUBLE_EQ(box.currentX(), 20);
    EXPECT_DOUBLE_EQ(box.currentY(), 8);
}

TEST_F(PictureCanvasTest, AScaleWithNegativeLeftAndTopMapsLikeTheGraphs) {
    // As a time-history plot: x from -T/60 over 1.0333 T, y from 319 down by 640.
    ASSERT_TRUE(box.setScale(-1, 50, 100, -100));
    box.point(0, 0, Qt::red);
    EXPECT_EQ(box.pixel(1, 50), QColor(Qt::red));
    EXPECT_DOUBLE_EQ(box.toPixelX(99), 100.0);
    EXPECT_DOUBLE_EQ(box.toPixelY(-50), 100.0);
}

TEST_F(PictureCanvasTest, ZeroScaleIsRefusedAndTheOldScaleStays) {
    EXPECT_FALSE(box.setScale(0, 0, 0, 10));
    EXPECT_FALSE(box.setScale(0, 0, 10, 0));
    EXPECT_DOUBLE_EQ(box.scaleWidth(), 100);
    EXPECT_DOUBLE_EQ(box.scaleHeight(), -10);
}

TEST_F(PictureCanvasTest, BoxesAreFilledWithTheLineColourOrByTheFillStyle) {
    box.box(30, 3, 40, 1, Qt::green, true);
    EXPECT_EQ(box.pixel(30, 70), QColor(Qt::green));
    EXPECT_EQ(box.pixel(40, 90), QColor(Qt::green));
    EXPECT_EQ(box.pixel(35, 80), QColor(Qt::green));
    EXPECT_EQ(box.pixel(29, 80), kWhite);
    EXPECT_EQ(box.pixel(41, 80), kWhite);

    box.box(50, 9, 60, 7);  // outline only: transparent fill
    EXPECT_EQ(box.pixel(50, 15), QColor(Qt::black));
    EXPECT_EQ(box.pixel(60, 25), QColor(Qt::black));
    EXPECT_EQ(box.pixel(55, 20), kWhite);

    box.setFillStyle(FillStyle::Solid);
    box.setFillColor(Qt::yellow);
    box.box(70, 9, 80, 7);
    EXPECT_EQ(box.pixel(70, 20), QColor(Qt::black));
    EXPECT_EQ(box.pixel(75, 20), QColor(Qt::yellow));
}

TEST_F(PictureCanvasTest, CirclesAreRoundWithTheRadiusInHorizontalUnits) {
    box.setFillStyle(FillStyle::Solid);
    box.setFillColor(Qt::red);
    // Radius 10 x-units = 10 pixels, though a y-unit is 10 pixels: the circle stays round.
    box.circle(50, 5, 10, Qt::blue);
    EXPECT_TRUE(colourNear(60, 50, Qt::blue));
    EXPECT_TRUE(colourNear(40, 50, Qt::blue));
    EXPECT_TRUE(colourNear(50, 40, Qt::blue));
    EXPECT_TRUE(colourNear(50, 60, Qt::blue));
    EXPECT_EQ(box.pixel(50, 50), QColor(Qt::red));
    EXPECT_EQ(box.pixel(50, 35), kWhite);
    EXPECT_EQ(box.pixel(65, 50), kWhite);
}

TEST_F(PictureCanvasTest, DrawStyleAndWidthChangeTheLine) {
    // The one-pixel patterns of the original pens: dots of 3 on, 3 off; dashes of 18 on, 6 off.
    const auto pattern = [&](int y, int length) {
        std::string runs;
        for (int x = 0; x < length; ++x) runs += box.pixel(x, y) == QColor(Qt::blue) ? '#' : '.';
        return runs;
    };
    box.setDrawStyle(DrawStyle::Dot);
    box.line(0, 8, 99, 8, Qt::blue);
    EXPECT_EQ(pattern(20, 12), "###...###...");
    box.setDrawStyle(DrawStyle::Dash);
    box.line(0, 7, 99, 7, Qt::blue);
    EXPECT_EQ(pattern(30, 26), "##################......##");

    box.setDrawStyle(DrawStyle::Solid);
    box.setDrawWidth(3);
    box.line(10, 5, 90, 5, Qt::red);
    EXPECT_EQ(box.pixel(50, 49), QColor(Qt::red));
    EXPECT_EQ(box.pixel(50, 51), QColor(Qt::red));
    EXPECT_EQ(box.pixel(50, 53), kWhite);
}

TEST_F(PictureCanvasTest, TextIsWrittenBelowRightOfTheCurrentPositionWhichThenAdvances) {
    box.setForeColor(Qt::red);
    box.printAt(20, 8, QStringLiteral("■■"));
    // The text lies right of and below its top-left corner (20, 20) and nowhere else.
    int inside = 0, outside = 0;
    const double w = box.textWidth(QStringLiteral("■■"));
    const double h = box.textHeight();
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            if (box.pixel(x, y) != QColor(Qt::red)) continue;
            const bool within = x >= 20 && x <= 20 + w && y >= 20 && y <= 20 + h * 10;
            (within ? inside : outside)++;
        }
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
    // Next line: back to the left edge, one text height lower (down is negative here).
    EXPECT_DOUBLE_EQ(box.currentX(), 0);
    EXPECT_DOUBLE_EQ(box.currentY(), 8 - h);

    box.printAt(20, 5, QStringLiteral("ab"), false);
    EXPECT_DOUBLE_EQ(box.currentX(), 20 + box.textWidth(QStringLiteral("ab")));
    EXPECT_DOUBLE_EQ(box.currentY(), 5);
}

TEST_F(PictureCanvasTest, TheFontIsAJapaneseFixedPitchFontOfTwelvePixels) {
    EXPECT_EQ(box.textFont().pixelSize(), 12);
    const double a = box.textWidth(QStringLiteral("a"));
    EXPECT_GT(a, 0);
    EXPECT_DOUBLE_EQ(box.textWidth(QStringLiteral("0.000")), 5 * a);
    // Full-width characters take two half-width places, as in the original font.
    EXPECT_DOUBLE_EQ(box.textWidth(QStringLiteral("最大")), 4 * a);
    // Sizes in scale units: 1 unit = 1 pixel across, 10 pixels down. A line is 12 pixels, as
    // the 9-point cell of the font the layouts were made for (180 twips).
    EXPECT_DOUBLE_EQ(box.textHeight(), 1.2);
    PictureCanvas twips(1500, 1500);
    EXPECT_DOUBLE_EQ(twips.textHeight(QStringLiteral("(秒)")), 180);
    EXPECT_DOUBLE_EQ(twips.textHeight(QStringLiteral("a\nb")), 360);
}

TEST_F(PictureCanvasTest, ClearAndANewBackColourFillTheWholePicture) {
    box.line(0, 0, 99, 9);
    box.setBackColor(colorFromCode(0x00E0E0E0));
    EXPECT_EQ(countColour(QColor(224, 224, 224)), 100 * 100);
    box.setCurrentPosition(5, 5);
    box.clear();
    EXPECT_DOUBLE_EQ(box.currentX(), 0);
    EXPECT_DOUBLE_EQ(box.currentY(), 0);
}

TEST_F(PictureCanvasTest, CopyIntoPlacesTheWholeImageAtTwipOffsetsRoundedToPixels) {
    PictureCanvas source(150, 150);  // 10 x 10 pixels
    source.setBackColor(Qt::red);
    source.point(0, 0, Qt::blue);    // marks its top-left pixel
    source.copyInto(box, 300, 157);  // 20 pixels, 10.47 -> 10 pixels
    EXPECT_EQ(box.pixel(20, 10), QColor(Qt::blue));
    EXPECT_EQ(box.pixel(29, 19), QColor(Qt::red));
    EXPECT_EQ(box.pixel(19, 10), kWhite);
    EXPECT_EQ(box.pixel(30, 20), kWhite);
    // Cut off at the container's edge.
    source.copyInto(box, 1455, 1455);
    EXPECT_EQ(box.pixel(99, 99), QColor(Qt::red));
    EXPECT_EQ(box.pixel(97, 97), QColor(Qt::blue));
}

TEST_F(PictureCanvasTest, SavedBmpIsA24BitBottomUpBitmapOfTheInnerArea) {
    QTemporaryDir dir;
    PictureCanvas panel(11535, 4695, BorderStyle::FixedSingle);
    panel.setBackColor(colorFromCode(0x00E0E0E0));
    panel.point(0, 0, Qt::red);  // top-left pixel
    const std::filesystem::path file =
        std::filesystem::path(dir.path().toStdString()) / "入力加速度波形.BMP";
    ASSERT_TRUE(panel.saveBmp(file));

    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const std::uint32_t stride = (765 * 3 + 3) & ~3u;  // rows padded to 4 bytes
    ASSERT_EQ(bytes.size(), 54 + stride * 309);
    auto u32 = [&](size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
    };
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(u32(2), bytes.size());
    EXPECT_EQ(u32(10), 54u);
    EXPECT_EQ(u32(18), 765u);
    EXPECT_EQ(u32(22), 309u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[28]), 24);
    // The top-left pixel is stored in the last row, blue-green-red.
    const size_t last = 54 + stride * 308;
    EXPECT_EQ(static_cast<unsigned char>(bytes[last]), 0);
    EXPECT_EQ(static_cast<unsigned char>(bytes[last + 2]), 255);
    EXPECT_EQ(static_cast<unsigned char>(bytes[54]), 0xE0);

    PictureCanvas viewer(11535, 4695, BorderStyle::FixedSingle);
    ASSERT_TRUE(viewer.loadPicture(file));
    EXPECT_EQ(viewer.pixel(0, 0), QColor(Qt::red));
    EXPECT_EQ(viewer.pixel(1, 0), QColor(224, 224, 224));
}

// True when every 3 x 3 block of the image from (x, y) on is of one colour: the image is then
// a coarse one scaled up, not drawn at its own resolution.
bool madeOfBlocks(const QImage& image, const QRect& area) {
    for (int y = area.top(); y + 2 <= area.bottom(); y += 3)
        for (int x = area.left(); x + 2 <= area.right(); x += 3)
            for (int k = 0; k < 9; ++k)
                if (image.pixel(x + k % 3, y + k / 3) != image.pixel(x, y)) return false;
    return true;
}

TEST_F(PictureCanvasTest, APrintImageIsDrawnCopiedAndSavedAtItsOwnResolution) {
    QTemporaryDir dir;
    // A report container with a print image, a plot with one and a strip without.
    PictureCanvas container(1500, 1500);
    container.setPrintRatio(3);
    PictureCanvas plot(750, 750);  // 50 x 50 pixels
    plot.setPrintRatio(3);
    plot.setTwipScale();
    plot.printAt(0, 0, QStringLiteral("加速度 123"));
    plot.line(0, 600, 600, 600, Qt::blue);  // the row of pixel 40
    PictureCanvas strip(150, 750);          // 10 x 50, drawn at one pixel a pixel only
    strip.setBackColor(Qt::red);
    plot.copyInto(container, 300, 0);  // 20 pixels right
    strip.copyInto(container, 0, 0);

    // The pixel image is as before; the print image has three pixels a pixel.
    EXPECT_EQ(container.image().size(), QSize(100, 100));
    const QImage& fine = container.printImage();
    ASSERT_EQ(fine.size(), QSize(300, 300));
    EXPECT_EQ(fine.pixelColor(3 * 30 + 1, 3 * 40 + 1), QColor(Qt::blue));
    EXPECT_EQ(fine.pixelColor(3 * 5 + 1, 3 * 20 + 1), QColor(Qt::red));
    EXPECT_EQ(fine.pixelColor(3 * 15 + 1, 3 * 20 + 1), kWhite);
    // The plot's text came along at the finer resolution, the strip (which has no finer image)
    // as its pixels.
    EXPECT_FALSE(madeOfBlocks(fine, QRect(60, 0, 150, 36)));
    EXPECT_TRUE(madeOfBlocks(fine, QRect(0, 0, 30, 150)));
    // A level line stays crisp on its pixels; a slanting one is smoothed between its exact ends.
    auto blended = [&](const QRect& area) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = fine.pixelColor(x, y);
                if (c != kWhite && c != QColor(Qt::blue) && c != QColor(Qt::black)) return true;
            }
        return false;
    };
    EXPECT_FALSE(blended(QRect(3 * 25, 3 * 40 - 3, 30, 9)));
    plot.line(0, 675, 600, 720, Qt::blue);
    plot.copyInto(container, 300, 0);
    EXPECT_TRUE(blended(QRect(3 * 20, 3 * 44, 3 * 40, 3 * 5)));
    EXPECT_FALSE(madeOfBlocks(fine, QRect(3 * 20, 3 * 44, 3 * 40, 3 * 5)));

    // Saved at the print image's size, with its resolution in the header (288 dots an inch).
    const std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "p.BMP";
    ASSERT_TRUE(container.saveBmp(file));
    QImage saved;
    ASSERT_TRUE(saved.load(QString::fromStdString(file.string())));
    EXPECT_EQ(saved.size(), QSize(300, 300));
    EXPECT_EQ(saved.dotsPerMeterX(), 11339);
    EXPECT_EQ(saved.pixelColor(3 * 30 + 1, 3 * 40 + 1), QColor(Qt::blue));
    // Read back, it comes in at the size it was drawn at.
    PictureCanvas viewer(1500, 1500);
    ASSERT_TRUE(viewer.loadPicture(file));
    EXPECT_EQ(viewer.pixel(30, 40), QColor(Qt::blue));
    EXPECT_EQ(viewer.pixel(5, 20), QColor(Qt::red));

    // A ratio of one drops the print image: the saved picture is the pixel image again.
    container.setPrintRatio(1);
    ASSERT_TRUE(container.saveBmp(file));
    ASSERT_TRUE(saved.load(QString::fromStdString(file.string())));
    EXPECT_EQ(saved.size(), QSize(100, 100));
    EXPECT_EQ(saved.dotsPerMeterX(), 3780);
}

TEST(Colours, CodesAndComponentsFollowTheFormsConventions) {
    EXPECT_EQ(colorFromCode(0x000000FF), QColor(255, 0, 0));
    EXPECT_EQ(colorFromCode(0x00FF0000), QColor(0, 0, 255));
    EXPECT_EQ(colorFromCode(0x00808080), QColor(128, 128, 128));
    EXPECT_EQ(colorFromCode(0x80000005), QColor(255, 255, 255));
    EXPECT_EQ(colorFromCode(0x80000008), QColor(0, 0, 0));
    EXPECT_EQ(rgb(300, -5, 128), QColor(255, 0, 128));
    EXPECT_EQ(twipsToPixels(2625), 175);
    EXPECT_EQ(twipsToPixels(5820), 388);
}

}  // namespace
}  // namespace platform
