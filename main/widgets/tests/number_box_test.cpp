/*
 * Sets texts on number boxes, calls reformat() and compares what the box then shows; wholeCount()
 * is checked on its own. The format passed to the constructor decides the result: a whole number,
 * three decimals, or the text unchanged for a null format.
 */
#include "main/widgets/number_box.h"

#include <gtest/gtest.h>

#include "main/input/tests/page_fixture.h"
#include "main/platform/prompter.h"
#include "tests/support/scripted_prompter.h"

namespace widgets {
namespace {

TEST(NumberBox, PeriodDivisionsAreClampedThenWrittenAsAWholeNumber) {
    NumberBox box("txt_gm0(2)", "###0");
    platform::ScriptedPrompter prompter;
    platform::setPrompterOf(&box, &prompter);
    box.setClamp(2, 1024);
    const std::pair<const char*, const char*> cases[] = {
        {"5000", "1024"}, {"1", "2"},     {"0", "2"},  {"abc", "2"},
        {"", "2"},        {"20.7", "21"}, {"2.4", "2"}};
    for (const auto& [typed, shown] : cases) {
        box.setText(typed);
        box.reformat();
        // The whole list is compared after all seven cases, so clamping and the empty text must
        // raise no message.
        EXPECT_EQ(box.text(), QString(shown)) << typed;
    }
    // The text that is no number is named by the box itself.
    EXPECT_EQ(prompter.texts(),
              std::vector<QString>{QStringLiteral(
                  "「txt_gm0(2)」の「abc」は数値ではありません。入力を取り消しました。")});
}

TEST(NumberBox, RealBoxesTakeThreeDecimalsAndTextBoxesKeepTheirText) {
    NumberBox real("txt_gm1(0)", "###0.000");
    real.setText("-2.5");
    real.reformat();
    EXPECT_EQ(real.text(), "-2.500");
    real.setText(" 12abc");
    real.reformat();
    EXPECT_EQ(real.text(), "12.000");

    NumberBox name("txt_gm0(1)", nullptr);
    name.setText("  業務 1.5 ");
    name.reformat();
    EXPECT_EQ(name.text(), "  業務 1.5 ");
}

TEST(WholeCount, RoundsHalvesToEvenWithinSixteenBits) {
    // 256.5 lies midway and goes to the even 256; rounding halves up would give 257.
    EXPECT_EQ(wholeCount(256.5), 256);
    EXPECT_EQ(wholeCount(257.5), 258);
    EXPECT_EQ(wholeCount(99999), 32767);
    // 1e19 exceeds even a signed 64-bit integer, so the limit has to apply before any conversion.
    EXPECT_EQ(wholeCount(1e19), 32767);
    EXPECT_EQ(wholeCount(-1e300), -32768);
}

}  // namespace
}  // namespace widgets
