#include "main/analysis/ground_checks.h"

#include <gtest/gtest.h>

namespace analysis {
namespace {

struct Row {
    double top, vs, weight, thickness;
};

project::DataSet setOf(std::initializer_list<Row> rows) {
    project::DataSet set;
    int i = 0;
    for (const Row& r : rows) {
        auto& l = set.layers[static_cast<size_t>(i++)];
        l.topElevation = r.top;
        l.vs = r.vs;
        l.unitWeight = r.weight;
        l.sublayerThickness = r.thickness;
    }
    set.counts.layerCount = static_cast<std::int16_t>(i);
    return set;
}

TEST(GroundChecks, APlausibleColumnHasNoProblems) {
    // An undivided layer (thickness 0) and a base without division are ordinary input.
    const auto set = setOf({{2, 150, 18, 1}, {-5, 200, 19, 0}, {-20, 400, 20, 0}});
    EXPECT_TRUE(layerRowProblems(set).empty());
    EXPECT_EQ(plausibleLayerCount(set), 3);
}

TEST(GroundChecks, NamesEachFaultyRowWithAllItsFaults) {
    const auto set = setOf({{2, 150, 18, 1},
                            {4, 200, 19, 1},       // top above the layer before
                            {-6, 0, 0, -1},        // no Vs, no weight, negative division
                            {-6, 300, 19, 1},      // no thickness left for the row above
                            {-20, 400, 20, -1}});  // the base is never divided
    const auto problems = layerRowProblems(set);
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0].row, 1);
    EXPECT_EQ(problems[1].row, 2);
    EXPECT_EQ(problems[1].faults.size(), 3u);
    EXPECT_EQ(problems[2].row, 3);
    std::vector<std::string> texts;
    for (const auto& f : problems[1].faults) texts.push_back(f.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"せん断波速度が0以下です", "空中重量が0以下です",
                                               "層分割厚が負です"}));
    EXPECT_EQ(problems[0].faults[0].field, LayerField::TopElevation);
}

TEST(GroundChecks, PlausiblePartEndsAtTheFirstFault) {
    struct Case {
        project::DataSet set;
        int drawable;
    };
    const Case cases[] = {
        // A top out of order ends the column at the row above it.
        {setOf({{2, 150, 18, 1}, {4, 200, 19, 1}, {-20, 400, 20, 0}}), 1},
        // A layer of Vs 0 is a layer all the same (drawn at the bottom of the colour scale).
        {setOf({{2, 150, 18, 1}, {-5, 0, 19, 1}, {-20, 400, 20, 0}}), 3},
        {setOf({{2, 0, 18, 1}, {-20, 400, 20, 0}}), 2},
        // An empty row between layers is read as zeros; the next top below it still follows.
        {setOf({{2, 150, 18, 1}, {0, 0, 0, 0}, {-20, 400, 20, 0}}), 3},
        {setOf({{2, 150, 18, 1}, {0, 0, 0, 0}, {0, 400, 20, 0}}), 2},
        // The figure shows no weights and no divisions below zero: they do not cut it short.
        {setOf({{2, 150, 0, -1}, {-20, 400, 20, 0}}), 2},
    };
    for (const auto& c : cases) EXPECT_EQ(plausibleLayerCount(c.set), c.drawable);
}

}  // namespace
}  // namespace analysis
