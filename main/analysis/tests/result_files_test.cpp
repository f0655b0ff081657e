/*
 * Checks the parsers that read the result files of the calculation programs back into project
 * records. Each takes the text of a file, compares the announced count with the rows found and
 * returns a record or an error, so damaged text is refused as a whole. parseKhResults differs in
 * that it fills a record given by the caller and picks the layout by the structure type in the
 * project data. Stored series end with one extra zero beyond their count.
 */
#include "main/analysis/result_files.h"

#include <gtest/gtest.h>

#include "main/project/reset.h"

namespace analysis {
namespace {

// The same wave in three layouts: one value to a line in fixed columns, several values to a line,
// and the project's own number format without leading zeros. Only the order of the numbers
// matters, not how they are split into lines.
TEST(SurfaceWave, ReadsEveryLayoutAlike) {
    const char* engine =
        "       3       0.010000\r\n       1.500000\r\n      -2.000000\r\n"
        "       0.500000\r\n";
    const char* rows = "3 0.01\r\n  1.5  -2.0  0.5\r\n";
    const char* ours = " 3            .01 \r\n 1.5 \r\n-2 \r\n .5 \r\n";
    for (const char* text : {engine, rows, ours}) {
        auto w = parseSurfaceWave(text);
        ASSERT_TRUE(w) << text;
        EXPECT_EQ(w->count, 3);
        EXPECT_DOUBLE_EQ(w->dt, 0.01);
        EXPECT_EQ(w->acc, (std::vector<double>{1.5, -2.0, 0.5, 0.0}));
        EXPECT_EQ(*w->peak, -2.0);
        // The time of a sample is its number counted from 1 times the step: the peak is the second
        // sample, so 2 * 0.01 = 0.02.
        EXPECT_DOUBLE_EQ(w->peakTime, 0.02);
    }
}

TEST(SurfaceWave, FirstSampleOfLargestMagnitudeAndZeroWave) {
    // 250 and -250 have the same magnitude. The first one wins, so the peak is positive and its
    // time is 1 * 0.5.
    auto w = parseSurfaceWave("3 0.5\n250 -250 1\n");
    ASSERT_TRUE(w);
    EXPECT_EQ(*w->peak, 250);
    EXPECT_DOUBLE_EQ(w->peakTime, 0.5);
    auto zero = parseSurfaceWave("2 0.5\n0 0\n");
    ASSERT_TRUE(zero);
    // A wave of zeros has no peak at all, which is not the same as a peak of 0; storeSurfaceWave
    // uses the difference to leave the old value in place.
    EXPECT_FALSE(zero->peak);
    project::OutputWaveRecord record;
    record.peak = 12;
    storeSurfaceWave(*zero, record);
    EXPECT_EQ(record.peak, 12);  // kept when no sample exceeds 0
    EXPECT_EQ(record.count, 2);
}

// In order: fewer values than announced, a negative count, a count beyond what is accepted, a
// value that is no number, and an empty text.
TEST(SurfaceWave, RefusesShortNegativeExcessiveAndDamaged) {
    for (const char* text :
         {"100 0.01\n1 2 3\n", "-1 0.01\n", "40000 0.01\n", "2 0.01\n1 x\n", ""}) {
        auto w = parseSurfaceWave(text);
        EXPECT_FALSE(w) << text;
    }
}

// The first column is the depth as a negative number and the second argument the elevation of the
// surface: 5 - 12.5 = -7.5. The last row is the base, which has only four columns; the quantities
// it lacks, such as the stress, are stored as 0.
TEST(ResponseMaxima, ElevationsAndTheBaseRow) {
    const char* text =
        "       3\n"
        "     0.00000   300.00000     5.00000     2.00000    10.00000    0.010000    "
        "80000.00    60000.00     0.05000     0.10000\n"
        "   -12.50000   250.00000     4.00000     1.00000    20.00000    0.020000    "
        "90000.00    70000.00     0.06000     0.20000\n"
        "   -20.00000   200.00000     3.00000     0.00000\n";
    auto r = parseResponseList(text, 5.0);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->respPointCount, 3);
    EXPECT_DOUBLE_EQ(r->respElevation[1], -7.5);
    EXPECT_DOUBLE_EQ(r->respMaxStress[1], 20.0);
    EXPECT_DOUBLE_EQ(r->respConvError[1], 0.2);
    EXPECT_DOUBLE_EQ(r->respMaxAcc[2], 200.0);
    EXPECT_EQ(r->respMaxStress[2], 0.0);
    auto empty = parseResponseList("0\n", 5.0);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->respPointCount, 0);
    EXPECT_FALSE(parseResponseList("102\n", 0));
    // The last row may be short, but three columns are too few even for the base.
    EXPECT_FALSE(parseResponseList("2\n1 2 3 4 5 6 7 8 9 10\n1 2 3\n", 0));
}

TEST(CalculatorResults, FourierRowsAndFilteredPeak) {
    auto s = parseFourierSpectrum(
        "2\r\n0.5000000000000000,1.2500000000000000,0.2500000000000000\r\n"
        "1.0000000000000000,2.0000000000000000,0.0000000000000000\r\n");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->count, 2);
    // The two frequencies and the closing zero; count stays 2.
    EXPECT_EQ(s->freq, (std::vector<double>{0.5, 1.0, 0.0}));
    EXPECT_EQ(s->ampFiltered[0], 0.25);
    EXPECT_FALSE(parseFourierSpectrum("3\r\n1,2,3\r\n"));

    // The filtered file carries no count, so the caller passes it. Only 3 rows are read: the 9 in
    // the fourth would otherwise be the peak. Of -5 and 5 the first is taken, with its sign.
    auto w = parseFilteredWave("0,3,0\n0.1,-5,0\n0.2,5,0\n0.3,9,0\n", 3);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->peak, -5);
    EXPECT_EQ(w->acc, (std::vector<double>{3, -5, 5, 0}));
    EXPECT_FALSE(parseFilteredWave("0,3,0\n", 2));
}

TEST(CalculatorResults, CoefficientFileByStructure) {
    project::ProjectData data;
    project::resetConditionValues(data, {});
    // Lines shared by the layouts that list the reduction. Values are told apart by their place in
    // the file; the last, 135, is 150 * 0.9 and becomes reducedPeakAcc.
    const std::string details =
        "      0.50000000             フィルターの係数b\r\n"
        "    250.00000000             フィルター処理後の加速度最大値(絶対値)\r\n"
        "    900.00000000             フィルター処理後の加速度時刻歴の二乗和平方根\r\n"
        "      0.60000000             低減率\r\n"
        "    150.00000000             補正した地表面最大加速度\r\n"
        "      0.90000000             低減係数\r\n"
        "    135.00000000             低減係数で更に補正した地表面最大加速度\r\n";
    // The structure type is read from the project data while the results go to a separate record.
    // Deep mixing has a second coefficient line, for the improved body, before the details.
    data.working.conditions.structureType = project::kDeepMixing;
    project::ConditionsRecord c;
    ASSERT_TRUE(
        parseKhResults("0.123               設計震度\r\n0.080               "
                       "設計震度(改良工)\r\n" +
                           details,
                       data, c));
    EXPECT_EQ(c.designKh, 0.123);
    EXPECT_EQ(c.improvedBodyKh, 0.08);
    EXPECT_EQ(c.khFilterB, 0.5);
    EXPECT_EQ(c.reducedPeakAcc, 135.0);

    data.working.conditions.structureType = project::kGravityBreakwater;
    // The breakwater has a layout of its own: one row of maximum, minimum and absolute maximum
    // before filtering, one after it, then both filter coefficients on one line and the largest
    // deformation.
    const std::string breakwater =
        "0.210               設計震度\r\n"
        "    300.00000000        -280.00000000         300.00000000    前\r\n"
        "    200.00000000        -190.00000000         200.00000000    後\r\n"
        "      0.01000000           0.90000000                        フィルターの係数ａ，ｂ\r\n"
        "     12.50000000             最大変形量\r\n";
    project::ConditionsRecord b;
    ASSERT_TRUE(parseKhResults(breakwater, data, b));
    EXPECT_EQ(b.rawMin, -280);
    EXPECT_EQ(b.filteredAbsMax, 200);
    EXPECT_EQ(b.breakwaterFilterB, 0.9);
    EXPECT_EQ(b.maxDeformation, 12.5);

    // A short file changes nothing.
    data.working.conditions.structureType = project::kGravityQuayWall;
    project::ConditionsRecord q;
    // The first line of the short text could be read and would give 0.1. The 7 must remain, so
    // values may be stored only once the whole file has been read.
    q.designKh = 7;
    EXPECT_FALSE(parseKhResults("0.1  設計震度\r\n0.5  b\r\n", data, q));
    EXPECT_EQ(q.designKh, 7);
}

}  // namespace
}  // namespace analysis
