/*
 * Checks what the coefficient frame shows for a given project: which boxes and frames appear, the
 * caption, the frame height and the texts. khFrameLayout derives these from the structure type,
 * the design standard and the calculation switch. khBoxText formats a stored coefficient without
 * regard to the project's rounding, which acts in roundedKh instead.
 */
#include "main/analysis/kh_frame.h"

#include <gtest/gtest.h>

#include "common/numfmt.h"
#include "main/analysis/rounding.h"
#include "main/project/reset.h"

namespace analysis {
namespace {

// Each block changes the same data further, so the last one still has the pier type and the
// calculation switched off. The pier frame therefore disappears there because of the design
// standard alone.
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
    // The project's decimals change the chapter's rounded line, not the boxes.
    data.options.roundingDigits = 2;
    f = khFrameLayout(data);
    EXPECT_EQ(f.texts, (std::array<std::string, 3>{"0.123", "0.200", "0.130"}));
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

// A result box shows the stored coefficient in "##0.000", whatever the rounding rule and
// decimals: they act only on the chapter's rounded line, so the two can differ.
TEST(KhFrame, BoxShowsTheStoredCoefficientWhateverTheRoundingRule) {
    // 0.1299 shows the difference best: rounding down to one decimal prints 0.1, while the box
    // gives 0.130. 0.3125 is an exact tie, and the box takes it up to 0.313.
    struct Case {
        double value;
        int digits, rule;
        const char* shown;
        const char* printed;  // the chapter's rounded value, for contrast
    };
    const Case cases[] = {
        {0.12474, 2, kRoundHalfUp, "0.125", "0.12"}, {0.1234, 2, kRoundHalfUp, "0.123", "0.12"},
        {0.496, 2, kRoundHalfUp, "0.496", "0.50"},   {0.1241, 2, kRoundUp, "0.124", "0.13"},
        {0.1299, 1, kRoundDown, "0.130", "0.1"},     {0.1245, 3, kRoundHalfEven, "0.125", "0.124"},
        {0.3125, 2, kRoundHalfUp, "0.313", "0.31"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.value);
        EXPECT_EQ(khBoxText(k.value), k.shown);
        // The pattern has as many decimals as the rounding, so that 0.5 prints as 0.50 and no
        // second rounding takes place.
        const char* pattern = k.digits == 1 ? "0.0" : k.digits == 2 ? "0.00" : "0.000";
        EXPECT_EQ(common::formatPattern(*roundedKh(k.value, k.digits, k.rule), pattern), k.printed);
    }
}

}  // namespace
}  // namespace analysis
