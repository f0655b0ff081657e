/*
 * Checks that a PictureBox widget keeps the outer size of its canvas and shows the canvas inside
 * the border.
 */
#include "main/platform/picture_box.h"

#include <gtest/gtest.h>

#include "tests/support/application.h"

namespace platform {
namespace {

class PictureBoxTest : public testsupport::WidgetTest {};

TEST_F(PictureBoxTest, TheWidgetFollowsTheOuterSizeOfItsCanvas) {
    PictureBox box(11535, 4695, BorderStyle::FixedSingle);
    // At 15 twips a pixel, 11535 x 4695 is 769 x 313; the border takes two pixels a side, which
    // leaves 765 across.
    EXPECT_EQ(box.size(), QSize(769, 313));
    EXPECT_EQ(box.canvas().innerWidth(), 765);
    box.setSizeTwips(1500, 750);
    EXPECT_EQ(box.size(), QSize(100, 50));
    EXPECT_EQ(box.canvas().innerHeight(), 46);
    box.setBorderStyle(BorderStyle::None);
    EXPECT_EQ(box.size(), QSize(100, 50));
    EXPECT_EQ(box.innerHeight(), 50);
    box.setPlaceTwips(150, 300);
    EXPECT_EQ(box.pos(), QPoint(10, 20));
}

TEST_F(PictureBoxTest, TheScreenShowsTheCanvasInsideTheBorder) {
    PictureBox box(1500, 1500, BorderStyle::FixedSingle);
    box.setBackColor(Qt::white);
    box.box(0, 0, 150, 150, Qt::red, true);
    const QImage shown = box.grab().toImage();
    EXPECT_EQ(shown.size(), QSize(100, 100));
    // The two-pixel border puts canvas pixel (0, 0) here; the red box ends about ten pixels
    // further in.
    EXPECT_EQ(shown.pixelColor(2, 2), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(50, 50), QColor(Qt::white));
    EXPECT_NE(shown.pixelColor(0, 0), QColor(Qt::red));
}

}  // namespace
}  // namespace platform
