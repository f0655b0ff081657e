#include "main/analysis/model_limits.h"

#include <gtest/gtest.h>

namespace analysis {
namespace {

// Layers from the top: {top elevation, sublayer thickness}; the last is the base.
project::ProjectData groundOf(std::initializer_list<std::pair<double, double>> layers,
                              double water) {
    project::ProjectData data;
    int i = 0;
    for (const auto& [top, thickness] : layers) {
        data.working.layers[static_cast<size_t>(i)].topElevation = top;
        data.working.layers[static_cast<size_t>(i)].sublayerThickness = thickness;
        ++i;
    }
    data.working.counts.layerCount = static_cast<std::int16_t>(i);
    data.working.site.groundWaterElevation = water;
    return data;
}

TEST(ModelLimits, CountsTheLayersOfTheDividedColumn) {
    // Ten 1 m pieces, the one across the water level split in two, and the base.
    EXPECT_EQ(dividedLayerCount(groundOf({{0, 1}, {-10, 0}}, -4.5).working), 12);
    // A remainder under 1 mm at the bottom of a layer makes no piece of its own.
    EXPECT_EQ(dividedLayerCount(groundOf({{10, 1}, {7.9995, 0}}, 0).working), 3);
    EXPECT_EQ(dividedLayerCount(groundOf({{0, 0}}, -5).working), 0);
}

TEST(ModelLimits, NamesADivisionBeyondTheEngine) {
    auto data = groundOf({{0, 0.2}, {-10, 0}}, -20);  // 50 pieces and the base
    EXPECT_TRUE(groundModelLimitMessages(data).empty());
    data.working.layers[0].sublayerThickness = 0.1;  // 100 pieces and the base
    const auto messages = groundModelLimitMessages(data);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("101層"), std::string::npos) << messages[0];
    // A division that would never end is cut short, not counted out.
    data.working.layers[0].topElevation = 1e300;
    ASSERT_EQ(groundModelLimitMessages(data).size(), 1u);
}

TEST(ModelLimits, NamesCurvePointsBeyondTheEngineOnlyForCurvesInUse) {
    auto data = groundOf({{0, 0}, {-5, 0}, {-10, 0}}, -20);
    data.materialCurves[4].name = "砂質土";
    data.materialCurves[4].pointCount = kEngineMaxCurvePoints + 1;
    data.working.layers[2].materialNo = 7;  // the base is linear whatever its number
    EXPECT_TRUE(groundModelLimitMessages(data).empty());
    data.working.layers[1].materialNo = 7;
    const auto messages = groundModelLimitMessages(data);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("砂質土"), std::string::npos);
    EXPECT_NE(messages[0].find("100点"), std::string::npos);
    data.materialCurves[4].pointCount = kEngineMaxCurvePoints;
    EXPECT_TRUE(groundModelLimitMessages(data).empty());
}

}  // namespace
}  // namespace analysis
