#include "main/analysis/model_limits.h"

#include <gtest/gtest.h>

namespace analysis {
namespace {

TEST(ModelLimits, NamesLayersAndCurvePointsBeyondTheEngine) {
    project::ProjectData data;
    data.working.counts.layerCount = kEngineMaxLayers;
    data.materialCurves[4].name = "砂質土";
    data.materialCurves[4].pointCount = kEngineMaxCurvePoints;
    EXPECT_TRUE(groundModelLimitMessages(data).empty());

    data.working.counts.layerCount = kEngineMaxLayers + 1;
    data.materialCurves[4].pointCount = kEngineMaxCurvePoints + 1;
    const auto messages = groundModelLimitMessages(data);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("99層"), std::string::npos);
    EXPECT_NE(messages[1].find("砂質土"), std::string::npos);
    EXPECT_NE(messages[1].find("100点"), std::string::npos);
}

}  // namespace
}  // namespace analysis
