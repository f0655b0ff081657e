#include "main/analysis/kh_frame.h"

#include <gtest/gtest.h>

#include "main/project/reset.h"

namespace analysis {
namespace {

TEST(KhFrame, LayoutByStandardAndStructure) {
    project::ProjectData data;
    project::resetConditionValues(data, {});
    data.working.conditions.structureType = project::kDeepMixing;
    data.working.conditions.designKh = 0.1234;
    data.working.conditions.bodyKh = 0.2;
    data.options.calculateKh = 1;
    auto f = khFrameLayout(data);
    EXPECT_TRUE(f.threeBoxes);
    EXPECT_EQ(f.caption, "フィルター処理後の設計震度");
    EXPECT_EQ(f.limitFrameHeightTwips, 615);
    EXPECT_EQ(f.texts, (std::array<std::string, 3>{"0.123", "0.200", "0.000"}));
    EXPECT_FALSE(f.pierFrame);
    EXPECT_TRUE(f.enabled);

    data.working.conditions.structureType = project::kOpenTypePier;
    data.options.calculateKh = 0;
    f = khFrameLayout(data);
    EXPECT_FALSE(f.threeBoxes);
    EXPECT_TRUE(f.pierFrame);
    EXPECT_FALSE(f.enabled);

    data.options.designStandard = 1;
    f = khFrameLayout(data);
    EXPECT_EQ(f.caption, "設計震度");
    EXPECT_EQ(f.limitFrameHeightTwips, 1335);
    EXPECT_FALSE(f.pierFrame);
}

}  // namespace
}  // namespace analysis
