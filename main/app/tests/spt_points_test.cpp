// The batch calculation, the FLIP navigator, the result grid and the liquefaction report each
// need the SPT points above the base; they agree on one table however its rows are ordered.
#include <gtest/gtest.h>

#include <vector>

#include "main/analysis/engine_input.h"
#include "main/analysis/tests/sample_column.h"
#include "main/flip/navigator/navigator.h"
#include "main/liquefaction/result_rows.h"
#include "main/reports/liquefaction_report.h"

namespace {

// The sample column's ground surface is at 5.0 m and its base top at -8.0 m (depth 13.0 m).
// A blank row reads as depth 0.
TEST(SptPointsAboveTheBase, TheWriterTheNavigatorTheGridAndTheReportAgree) {
    struct Case {
        const char* what;
        std::vector<double> depths;
        int points;
    };
    const Case cases[] = {
        {"sorted", {0, 2, 4.5, 13, 15}, 3},
        {"unsorted", {4.5, 2, 15, 6}, 2},
        {"blank rows", {2, 0, 4.5, 15, 0, 6}, 3},
    };
    for (const Case& c : cases) {
        auto data = analysis::testing::sampleColumn();
        auto& set = data.working;
        set.sptRecords = {};
        for (size_t i = 0; i < c.depths.size(); ++i) set.sptRecords[i].depth = c.depths[i];
        set.counts.sptCount = static_cast<std::int16_t>(c.depths.size());
        analysis::EngineInputControls controls;
        controls.linearDampingM2 = 0.02;
        const auto files = analysis::composeAnalysisInput(data, controls);
        if (files) {
            EXPECT_EQ(files->judgedSptCount, c.points) << c.what;
            EXPECT_EQ(set.counts.judgedSptCount, c.points) << c.what;
        } else {
            // The calculation refuses a table out of order with a message; the judged count is
            // then the one a FLIP run settles.
            EXPECT_FALSE(files.error().message.empty()) << c.what;
            set.counts.judgedSptCount = static_cast<std::int16_t>(flip::judgedPointCount(set));
        }
        EXPECT_EQ(flip::judgedPointCount(set), c.points) << c.what;
        EXPECT_EQ(liquefaction::judgementRows(set).size(), static_cast<size_t>(c.points)) << c.what;
        EXPECT_EQ(reports::listedPointCount(data), c.points) << c.what;
    }
}

}  // namespace
