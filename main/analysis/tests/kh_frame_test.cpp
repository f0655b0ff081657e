#include "main/analysis/kh_frame.h"

#include <gtest/gtest.h>

#include "main/analysis/rounding.h"
#include "main/project/reset.h"

namespace analysis {
namespace {

TEST(KhFrame, LayoutByStandardAndStructure) {
    project::ProjectData data;
    project::resetConditionValues(data, {});
    data.working.conditions.structureType = project::kDeepMixing;
    data.working.conditions.designKh = 0.1234;
    data.working.conditions.bodyKh = 0.2;
    data.working.conditions.improvedBodyKh = 0.13;
    data.options.calculateKh = 1;
    data.options.roundingRule = kRoundHalfUp;
    data.options.roundingDigits = 3;
    auto f = khFrameLayout(data);
    EXPECT_TRUE(f.threeBoxes);
    EXPECT_EQ(f.caption, "フィルター処理後の設計震度");
    EXPECT_EQ(f.limitFrameHeightTwips, 615);
    EXPECT_EQ(f.texts, (std::array<std::string, 3>{"0.123", "0.200", "0.130"}));
    // As the chapter prints them, with 2 decimals; the stored values keep theirs.
    data.options.roundingDigits = 2;
    f = khFrameLayout(data);
    EXPECT_EQ(f.texts, (std::array<std::string, 3>{"0.120", "0.200", "0.130"}));
    EXPECT_EQ(data.working.conditions.designKh, 0.1234);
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

// A result box shows the coefficient rounded as the chapter's rounded line prints it, by the
// project's rule and number of decimals, in the pattern "##0.000".
TEST(KhFrame, BoxShowsTheCoefficientRoundedByTheProjectsRule) {
    struct Case {
        double value;
        int digits, rule;
        const char* shown;
    };
    const Case cases[] = {
        {0.496, 2, kRoundHalfUp, "0.500"},
        {0.1234, 2, kRoundHalfUp, "0.120"},
        {0.1245, 3, kRoundHalfEven, "0.124"},
        {0.1241, 2, kRoundUp, "0.130"},
        {0.1299, 1, kRoundDown, "0.100"},
        {0.285, 2, kRoundHalfUp, "0.290"},
        {0.1236, 3, kRoundHalfUp, "0.124"},
        // No rounded line in the chapter: the full value.
        {0.1236, 4, kRoundDown, "0.124"},
    };
    for (const Case& k : cases) {
        project::AnalysisOptions o;
        o.roundingDigits = static_cast<std::int16_t>(k.digits);
        o.roundingRule = static_cast<std::int16_t>(k.rule);
        EXPECT_EQ(khBoxText(k.value, o), k.shown) << k.value << " " << k.digits << " " << k.rule;
    }
}

}  // namespace
}  // namespace analysis
