#include "main/graphs/report_pictures.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/application.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::BorderStyle;
using platform::PictureCanvas;

TEST(ReportPictureNames, FollowTheSwitches) {
    EXPECT_EQ(graphs::inputWavePictureName(false), "入力加速度波形.BMP");
    EXPECT_EQ(graphs::inputWavePictureName(true), "入力加速度波形F.BMP");
    EXPECT_EQ(graphs::outputWavePictureName(false, false), "地表面加速度波形1.BMP");
    EXPECT_EQ(graphs::outputWavePictureName(false, true), "地表面加速度波形2.BMP");
    EXPECT_FALSE(graphs::outputWavePictureName(true, true).has_value());
    EXPECT_EQ(graphs::fourierPictureName(false, false), "加速度フーリエスペクトル1.BMP");
    EXPECT_EQ(graphs::fourierPictureName(false, true), "加速度フーリエスペクトル2.BMP");
    EXPECT_EQ(graphs::fourierPictureName(true, false), "加速度フーリエスペクトル1F.BMP");
    EXPECT_EQ(graphs::fourierPictureName(true, true), "加速度フーリエスペクトル2F.BMP");
    EXPECT_EQ(graphs::pierPictureName(false), "加速度応答スペクトル3.BMP");
    EXPECT_EQ(graphs::pierPictureName(true), "加速度応答スペクトル3F.BMP");
    EXPECT_EQ(graphs::flipOutputWavePictureName(true), "地表面加速度波形2F.BMP");
}

TEST(ReportPictures, RangeTextsAreEightColumns) {
    EXPECT_EQ(graphs::pictureRangeText(0.1), "     0.1");
    EXPECT_EQ(graphs::pictureRangeText(1000), "    1000");
    EXPECT_EQ(graphs::pictureRangeText(123456789), "123456789");
}

// A box of one colour, to find where it landed.
std::unique_ptr<PictureCanvas> solid(int w, int h, const QColor& c,
                                     BorderStyle border = BorderStyle::None) {
    auto box = std::make_unique<PictureCanvas>(w, h, border);
    box->setBackColor(c);
    return box;
}

// The top-left pixel of a colour in an image, scanning rows.
QPoint firstPixel(const QImage& image, const QColor& c) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == c) return {x, y};
    return {-1, -1};
}

TEST(ReportPictures, TimeHistoryOffsetsAtFifteenTwipsPerPixel) {
    testsupport::ensureGuiApplication();
    auto panel = solid(11535, 4695, QColor(0xE0, 0xE0, 0xE0), BorderStyle::FixedSingle);
    auto plot = solid(10335, 3555, QColor(1, 0, 0));
    auto acc = solid(615, 3555, QColor(2, 0, 0));
    auto time = solid(10335, 495, QColor(3, 0, 0));
    graphs::composeTimeHistory(*panel, *plot, *acc, *time);
    // The axis strip overlaps the plot's first column, so the plot is found by its right end:
    // 689 pixels wide from x = 56.
    EXPECT_EQ(panel->image().pixelColor(744, 28), QColor(1, 0, 0));
    EXPECT_NE(panel->image().pixelColor(745, 28), QColor(1, 0, 0));
    EXPECT_NE(panel->image().pixelColor(744, 27), QColor(1, 0, 0));
    EXPECT_EQ(firstPixel(panel->image(), QColor(2, 0, 0)), QPoint(16, 28));
    EXPECT_EQ(firstPixel(panel->image(), QColor(3, 0, 0)), QPoint(56, 264));
}

TEST(ReportPictures, SpectrumPictureOffsetsFrameTextsAndFile) {
    testsupport::ensureGuiApplication();
    testsupport::TempDir dir("spectrum_picture");
    PictureCanvas container;
    graphs::setUpSpectrumContainer(container);
    // Something left over from a failed picture must not reach the next one.
    container.box(0, 0, 6000, 6000, QColor(9, 9, 9), true);
    auto plot = solid(5700, 5700, QColor(1, 0, 0), BorderStyle::FixedSingle);
    auto y = solid(975, 5700, QColor(2, 0, 0));
    auto x = solid(5700, 555, QColor(3, 0, 0));
    auto title = solid(345, 2520, QColor(4, 0, 0));
    graphs::composeSpectrumPicture(container, {plot.get(), y.get(), x.get(), title.get()},
                                   {0.1, 1000, 0.1, 10, QStringLiteral("周期 (秒)")});
    const QImage& image = container.image();
    EXPECT_EQ(firstPixel(image, QColor(9, 9, 9)), QPoint(-1, -1));
    EXPECT_EQ(firstPixel(image, QColor(2, 0, 0)), QPoint(8, 8));
    EXPECT_EQ(firstPixel(image, QColor(4, 0, 0)), QPoint(8, 100));
    EXPECT_EQ(firstPixel(image, QColor(3, 0, 0)), QPoint(72, 388));
    // The plot's top-left corner is under the black frame drawn at (72, 8).
    EXPECT_EQ(image.pixelColor(72, 8), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(73, 9), QColor(1, 0, 0));
    // Texts: something dark in the places of the upper range text and the axis title.
    auto darkIn = [&image](QRect r) {
        for (int py = r.top(); py <= r.bottom(); ++py)
            for (int px = r.left(); px <= r.right(); ++px)
                if (image.pixelColor(px, py).lightness() < 100) return true;
        return false;
    };
    EXPECT_TRUE(darkIn(QRect(20, 3, 50, 12)));     // "    1000" at (300, 50) twips
    EXPECT_TRUE(darkIn(QRect(232, 406, 60, 12)));  // "周期 (秒)" at (3480, 6100)

    const std::filesystem::path folder = dir.path();
    auto saved = graphs::saveSpectrumPicture(container, {plot.get(), y.get(), x.get(), title.get()},
                                             {0.1, 1000, 0.1, 10, QStringLiteral("周期 (秒)")},
                                             folder, graphs::pierPictureName(false));
    ASSERT_TRUE(saved.ok());
    QImage written(QString::fromStdString(
        (folder / std::filesystem::u8path(graphs::pierPictureName(false))).string()));
    // The inner area, at the report pictures' resolution.
    EXPECT_EQ(written.size(), QSize(465 - 4, 425 - 4) * 3);
    EXPECT_EQ(firstPixel(container.image(), QColor(1, 0, 0)), QPoint(-1, -1));  // cleared after
    EXPECT_FALSE(std::filesystem::exists(
        folder / std::filesystem::u8path(graphs::pierPictureName(false) + ".tmp")));
}

// The lower range value of the vertical axis at (300, 5750) and the left one of the horizontal
// axis at (500, 5900) meet below the plot's corner; in the picture's type their letters do not
// touch, each "0.1" stays whole and apart.
TEST(ReportPictures, TheLowerEndsOfTheTwoAxesStandApartInTheirPlaces) {
    testsupport::ensureGuiApplication();
    PictureCanvas container;
    graphs::setUpSpectrumContainer(container);
    const QColor light(0xE0, 0xE8, 0xF0);
    auto plot = solid(5700, 5700, light, BorderStyle::FixedSingle);
    auto y = solid(975, 5700, light);
    auto x = solid(5700, 555, light);
    auto title = solid(345, 2520, light);
    graphs::composeSpectrumPicture(container, {plot.get(), y.get(), x.get(), title.get()},
                                   {0.1, 1000, 0.1, 10, QStringLiteral("周期 (秒)")});
    const QImage& image = container.image();
    // The ink of the two texts, left of the plot's frame or below it (the frame ends at row
    // 386 and column 71), grouped into touching pieces.
    const QRect area(0, 370, 110, 45);
    auto ink = [&](int px, int py) {
        if (!area.contains(px, py) || (px >= 71 && py <= 387)) return false;
        return image.pixelColor(px, py).lightness() < 100;
    };
    std::vector<std::vector<int>> piece(area.width(), std::vector<int>(area.height(), -1));
    int pieces = 0;
    bool joined = false;
    for (int px = area.left(); px <= area.right(); ++px)
        for (int py = area.top(); py <= area.bottom(); ++py) {
            if (!ink(px, py) || piece[px][py - area.top()] >= 0) continue;
            // One piece: its rows must lie within one text's line, the upper text's (from
            // 5750 twips, row 383) or the lower one's (from 5900 twips, row 393).
            int top = py, bottom = py;
            std::vector<QPoint> stack{{px, py}};
            piece[px][py - area.top()] = pieces;
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                top = std::min(top, p.y());
                bottom = std::max(bottom, p.y());
                for (int dx = -1; dx <= 1; ++dx)
                    for (int dy = -1; dy <= 1; ++dy) {
                        const QPoint q(p.x() + dx, p.y() + dy);
                        if (!ink(q.x(), q.y()) || piece[q.x()][q.y() - area.top()] >= 0) continue;
                        piece[q.x()][q.y() - area.top()] = pieces;
                        stack.push_back(q);
                    }
            }
            if (top < 393 && bottom > 395) joined = true;
            ++pieces;
        }
    EXPECT_FALSE(joined);
    EXPECT_GE(pieces, 4);  // "0" and "1" twice (the points are lighter)
    // The left text starts at its place: its first letter at 500 twips + 5 blanks.
    int lowerLeft = 1000;
    for (int px = area.left(); px <= area.right(); ++px)
        for (int py = 397; py <= area.bottom(); ++py)
            if (ink(px, py)) lowerLeft = std::min(lowerLeft, px);
    const double blank = container.textWidth(QStringLiteral(" ")) / platform::kTwipsPerPixel;
    EXPECT_NEAR(lowerLeft, 500.0 / platform::kTwipsPerPixel + 5 * blank, 2.0);
}

TEST(ReportPictures, InputWavePictureByTheFlipSwitch) {
    testsupport::ensureGuiApplication();
    testsupport::TempDir dir("input_picture");
    auto panel = solid(11535, 4695, QColor(0xE0, 0xE0, 0xE0), BorderStyle::FixedSingle);
    auto plot = solid(10335, 3555, QColor(1, 0, 0));
    auto acc = solid(615, 3555, QColor(2, 0, 0));
    auto time = solid(10335, 495, QColor(3, 0, 0));
    graphs::InputWaveGraphBoxes boxes{panel.get(), plot.get(), acc.get(), time.get()};
    ASSERT_TRUE(graphs::saveInputWavePicture(boxes, true, dir.path()).ok());
    EXPECT_TRUE(std::filesystem::exists(dir / std::filesystem::u8path("入力加速度波形F.BMP")));
    EXPECT_FALSE(std::filesystem::exists(dir / std::filesystem::u8path("入力加速度波形.BMP")));
    ASSERT_TRUE(graphs::saveInputWavePicture(boxes, false, dir.path()).ok());
    QImage written(
        QString::fromStdString((dir / std::filesystem::u8path("入力加速度波形.BMP")).string()));
    EXPECT_EQ(written.size(), panel->image().size());
    EXPECT_EQ(written.pixelColor(744, 28), QColor(1, 0, 0));
}

// A picture that cannot be saved is named with the reason, in the user's words: a run shows it
// under a stage text that may name an earlier step.
TEST(ReportPictures, APictureThatCannotBeSavedIsNamedWithItsReason) {
    testsupport::ensureGuiApplication();
    PictureCanvas container;
    graphs::setUpSpectrumContainer(container);
    auto s = graphs::savePicture(container, "/nonexistent-folder/x", "加速度応答スペクトル1.BMP");
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().message,
              "加速度応答スペクトル1.BMP を保存できません。\n保存先のフォルダがありません。");
}

TEST(ReportPictures, VerticalTitleIsDrawnInsideItsBox) {
    testsupport::ensureGuiApplication();
    PictureCanvas title(345, 2520);
    title.setBackColor(QColor(0xE0, 0xE0, 0xE0));
    graphs::drawVerticalTitle(title, QString::fromUtf8(graphs::kResponseSpectrumAxisTitle));
    EXPECT_NE(firstPixel(title.image(), QColor(0, 0, 0)), QPoint(-1, -1));
}

}  // namespace
