/*
 * Checks the ground period, the sum of 4H/Vs over the layers with each term rounded to 0.001 s,
 * and the tables it is computed from. Rows come either from the soil layers above the base or from
 * typed text, and the result is shown through periodLabelText. A fault in one row makes the whole
 * period 0 instead of leaving that row out.
 */
#include "main/analysis/ground_period.h"

#include <gtest/gtest.h>

#include <vector>

#include "main/analysis/period_tables.h"

namespace analysis {
namespace {

using project::PeriodLayerRecord;

double periodOf(std::vector<PeriodLayerRecord> rows) {
    return groundPeriod(rows, static_cast<int>(rows.size()));
}

TEST(GroundPeriod, SumsQuarterWaveTimes) {
    EXPECT_EQ(periodOf({}), 0.0);
    // 4 * 10 / 200 = 0.2 and 4 * 4.5 / 180 = 0.1.
    EXPECT_DOUBLE_EQ(periodOf({{10, 200}}), 0.2);
    EXPECT_DOUBLE_EQ(periodOf({{4.5, 180}}), 0.1);
}

TEST(GroundPeriod, RoundsEachTermBeforeAdding) {
    // 4/150 = 0.02667 rounds to 0.027 three times: 0.081, not 0.080.
    EXPECT_DOUBLE_EQ(periodOf({{1, 150}, {1, 150}, {1, 150}}), 0.081);
    // 4H/Vs of 0.0004, 0.0005 and -0.0005.
    EXPECT_EQ(periodOf({{0.01, 100}}), 0.0);
    // Halves round away from zero, on the negative side too.
    EXPECT_DOUBLE_EQ(periodOf({{0.0125, 100}}), 0.001);
    EXPECT_DOUBLE_EQ(periodOf({{-0.0125, 100}}), -0.001);
}

TEST(GroundPeriod, AnyFaultGivesZero) {
    EXPECT_EQ(periodOf({{10, 200}, {5, 0}, {3, 100}}), 0.0);
    EXPECT_EQ(periodOf({{0, 0}}), 0.0);
    // A finite term whose count of 0.001 units overflows (a thickness typed as 1E+306).
    EXPECT_EQ(periodOf({{10, 200}, {1e306, 1}}), 0.0);
    // A count beyond the rows handed over, or a negative one, gives 0 and must not lead to a read
    // outside them.
    std::vector<PeriodLayerRecord> rows(101, {1, 100});
    EXPECT_EQ(groundPeriod(rows, 102), 0.0);
    EXPECT_EQ(groundPeriod(rows, -1), 0.0);
}

TEST(GroundPeriod, SelectsTheTableOfTheCurrentSet) {
    project::ProjectData data;
    data.working.tbLayers[0] = {10, 200};
    data.working.counts.tbLayerCount = 1;
    data.working.tuLayers[0] = {4.5, 180};
    data.working.counts.tuLayerCount = 1;
    data.flip.tbLayers[0] = {20, 200};
    data.flip.counts.tbLayerCount = 1;
    EXPECT_DOUBLE_EQ(groundPeriod(data, 0), 0.2);
    // Selector 0 means the Tb table; other values, even unexpected ones, fall to Tu.
    for (int selector : {1, 2, -1}) EXPECT_DOUBLE_EQ(groundPeriod(data, selector), 0.1);
    data.switches.flipSw = true;
    EXPECT_DOUBLE_EQ(groundPeriod(data, 0), 0.4);
    EXPECT_EQ(groundPeriod(data, 1), 0.0);  // the FLIP Tu table is empty
}

TEST(PeriodTables, FillFromLayersAboveTheBase) {
    project::DataSet set;
    const double tops[] = {0, -5, -12, -20};
    const double vs[] = {150, 200, 300, 400};
    for (int i = 0; i < 4; ++i) {
        set.layers[i].topElevation = tops[i];
        set.layers[i].vs = vs[i];
    }
    set.counts.layerCount = 4;
    PeriodTable table{};
    const int count = fillPeriodRowsFromLayers(set, table);
    // The fourth layer is the base: its top closes the third row and it gets no row itself.
    ASSERT_EQ(count, 3);
    EXPECT_DOUBLE_EQ(table[0].thickness, 5);
    EXPECT_DOUBLE_EQ(table[1].thickness, 7);
    EXPECT_DOUBLE_EQ(table[2].vs, 300);
    // 20/150, 28/200 and 32/300 round to 0.133, 0.140 and 0.107.
    EXPECT_DOUBLE_EQ(groundPeriod(table, count), 0.380);
    EXPECT_EQ(periodLabelText("Tu", groundPeriod(table, count)), "Tu = 0.380s");

    set.counts.layerCount = 1;
    EXPECT_EQ(fillPeriodRowsFromLayers(set, table), 0);
}

TEST(PeriodTables, ReadRowsCountsEmptyRowsAndKeepsTheRest) {
    PeriodTable table{};
    table[3] = {9, 9};
    // Text is read up to its first invalid character, so 7abc gives 7 and x gives 0. The blank row
    // is counted, and its Vs of 0 is what makes the label below show 0.000.
    const int count = readPeriodRows({{"5.000", "150"}, {"", ""}, {"7abc", "x"}}, table);
    EXPECT_EQ(count, 3);
    EXPECT_DOUBLE_EQ(table[0].vs, 150);
    EXPECT_EQ(table[1].thickness, 0.0);
    EXPECT_DOUBLE_EQ(table[2].thickness, 7);
    EXPECT_EQ(table[2].vs, 0.0);
    EXPECT_DOUBLE_EQ(table[3].thickness, 9);
    EXPECT_EQ(periodLabelText("Tb", groundPeriod(table, count)), "Tb = 0.000s");
}

}  // namespace
}  // namespace analysis
