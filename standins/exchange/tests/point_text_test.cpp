/*
 * Checks the point text writer and reader against one sample string, which is the expected output
 * of the one and the input of the other, so both must agree on the layout. The remaining cases
 * vary the counts asked for, or the text, to show which files are accepted.
 */
#include "standins/exchange/point_text.h"

#include <gtest/gtest.h>

namespace tarvix {
namespace {

// Two peak lines with 15-character fields, then three step lines with 12-character columns: time,
// first point, second point.
const std::string kTwoPointsThreeSteps =
    "       0.250000      12.500000\r\n"
    "       0.400000       3.750000\r\n"
    "     0.00000     2.50000    -1.25000\r\n"
    "     0.01000     5.00000     3.75000\r\n"
    "     0.02000   -12.50000     0.00000\r\n";

TEST(PointText, WriterLaysOutBothParts) {
    std::vector<PointPeaks> peaks{{0.25, 12.5}, {0.4, 3.75}};
    std::vector<std::vector<float>> h{{2.5f, 5.0f, -12.5f}, {-1.25f, 3.75f, 0.0f}};
    EXPECT_EQ(formatPointText(peaks, 0.01f, h), kTwoPointsThreeSteps);
}

TEST(PointText, ReaderTakesRecordsAndColumns) {
    auto text = parsePointText(kTwoPointsThreeSteps, 2, 3, "STRAS.TXT");
    ASSERT_TRUE(text.ok()) << text.error().text();
    EXPECT_DOUBLE_EQ(text->peaks[1].second, 3.75);
    EXPECT_DOUBLE_EQ(text->histories[0][2], -12.5);
    EXPECT_DOUBLE_EQ(text->histories[1][1], 3.75);
    // The time step is the difference of the first two time columns, 0.01000 - 0.00000.
    EXPECT_NEAR(text->dt, 0.01, 1e-12);
}

TEST(PointText, ShortLineGivesZerosAndListFormOfPartOne) {
    // The list runs over the line end and pairs up as (1, 2) and (3, 4). The step line ends after
    // 24 characters, so the second point has no column and reads as zero.
    const std::string text = "1, 2, 3,\r\n4\r\n     0.00000     7.00000\r\n";
    auto read = parsePointText(text, 2, 1, "STRAS.TXT");
    ASSERT_TRUE(read.ok()) << read.error().text();
    EXPECT_DOUBLE_EQ(read->peaks[1].second, 4.0);
    EXPECT_DOUBLE_EQ(read->histories[0][0], 7.0);
    EXPECT_DOUBLE_EQ(read->histories[1][0], 0.0);
}

TEST(PointText, FewerStepLinesKeepThePeaksAndMarkTheHistoriesShort) {
    auto read = parsePointText(kTwoPointsThreeSteps, 2, 4, "STRAS.TXT");
    ASSERT_TRUE(read.ok()) << read.error().text();
    EXPECT_TRUE(read->historiesShort);
    EXPECT_DOUBLE_EQ(read->peaks[0].second, 12.5);
    EXPECT_DOUBLE_EQ(read->peaks[1].second, 3.75);
}

TEST(PointText, RefusesFilesOfAnotherRun) {
    // One point leaves four lines for three steps; three points take 0.00000 and 2.50000 as peaks
    // and then meet -1.25000 on the same line; two steps leave a line over.
    for (auto [points, steps] : {std::pair{1, 3}, {3, 3}, {2, 2}}) {
        auto read = parsePointText(kTwoPointsThreeSteps, points, steps, "STRAS.TXT");
        ASSERT_FALSE(read.ok()) << points << " points, " << steps << " steps";
        EXPECT_EQ(read.error().file, "STRAS.TXT");
    }
    // A blank line after the last step does not count as a further step.
    const auto complete = parsePointText(kTwoPointsThreeSteps + "\r\n", 2, 3, "STRAS.TXT");
    ASSERT_TRUE(complete.ok());
    EXPECT_FALSE(complete->historiesShort);
    EXPECT_FALSE(readPointText("/nonexistent/STRAS.TXT", 2, 3).ok());
}

}  // namespace
}  // namespace tarvix
