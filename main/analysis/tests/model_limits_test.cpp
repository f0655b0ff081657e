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

// A curve of `points` good points: strains rising from 1E-6, G/G0 falling from 1.
project::MaterialCurveRecord goodCurve(const char* name, int points) {
    project::MaterialCurveRecord curve;
    curve.name = name;
    curve.pointCount = static_cast<std::int16_t>(points);
    for (int i = 0; i < points; ++i) {
        curve.strain[static_cast<size_t>(i)] = 1e-6 * (i + 1);
        curve.gRatio[static_cast<size_t>(i)] = 1.0 / (i + 1);
    }
    return curve;
}

TEST(ModelLimits, NamesCurvePointsBeyondTheEngineOnlyForCurvesInUse) {
    auto data = groundOf({{0, 0}, {-5, 0}, {-10, 0}}, -20);
    data.materialCurves[4] = goodCurve("砂質土", kEngineMaxCurvePoints + 1);
    data.working.layers[2].materialNo = 7;  // the base is linear whatever its number
    EXPECT_TRUE(curveLimitMessages(data).empty());
    data.working.layers[1].materialNo = 7;
    const auto messages = curveLimitMessages(data);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("砂質土"), std::string::npos);
    EXPECT_NE(messages[0].find("100点"), std::string::npos);
    data.materialCurves[4].pointCount = kEngineMaxCurvePoints;
    EXPECT_TRUE(curveLimitMessages(data).empty());
}

// What the engine refuses in a curve is named on the page, for curves in use only.
TEST(ModelLimits, NamesCurvePointsTheEngineCannotUse) {
    struct Case {
        const char* what;
        int point;  // 0-based
        double strain;
        double gRatio;
        const char* says;
    } cases[] = {
        {"G/G0 of 0", 1, 2e-6, 0.0, "ポイント2のG/G0が0以下です"},
        {"negative G/G0", 2, 3e-6, -0.5, "ポイント3のG/G0が0以下です"},
        {"strain of 0", 0, 0.0, 1.0, "ポイント1のひずみが0以下です"},
        {"negative strain", 2, -1e-3, 0.3, "ポイント3のひずみが0以下です"},
        {"strain repeated", 2, 2e-6, 0.3, "ポイント3のひずみが前のポイント以下です"},
        {"strain falling", 3, 1e-6, 0.2, "ポイント4のひずみが前のポイント以下です"},
    };
    for (const Case& c : cases) {
        auto data = groundOf({{0, 0}, {-5, 0}, {-10, 0}}, -20);
        data.materialCurves[0] = goodCurve("粘土", 5);
        data.materialCurves[0].strain[static_cast<size_t>(c.point)] = c.strain;
        data.materialCurves[0].gRatio[static_cast<size_t>(c.point)] = c.gRatio;
        EXPECT_TRUE(curveLimitMessages(data).empty()) << c.what;  // curve not in use
        data.working.layers[0].materialNo = 3;
        const auto messages = curveLimitMessages(data);
        ASSERT_EQ(messages.size(), 1u) << c.what;
        EXPECT_NE(messages[0].find("粘土"), std::string::npos) << messages[0];
        EXPECT_NE(messages[0].find(c.says), std::string::npos) << messages[0];
    }
    // Points beyond the count are not part of the curve.
    auto data = groundOf({{0, 0}, {-5, 0}}, -20);
    data.materialCurves[0] = goodCurve("粘土", 3);
    data.working.layers[0].materialNo = 3;
    EXPECT_TRUE(curveLimitMessages(data).empty());
}

}  // namespace
}  // namespace analysis
