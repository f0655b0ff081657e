/*
 * Pins the literal file names of both modes and the outcome of parsing stored print settings, so a
 * changed character in a name or a looser parser shows up here. The functions are pure, and the
 * tests need no files or setup.
 */
#include "main/reports/exchange/report_names.h"

#include <gtest/gtest.h>

namespace reports {
namespace {

TEST(ReportNames, FlipVariantsOfChaptersDrawingsAndPictures) {
    EXPECT_EQ(chapterFile(kConditionChapter, true), kFlipConditionChapter);
    EXPECT_EQ(chapterFile(kKhChapter, false), kKhChapter);
    EXPECT_EQ(responseProfileDrawing(true), "CALSTR_F.PZK");
    EXPECT_EQ(judgementChartDrawing(true), "EKIJYO2F.PZK");
    EXPECT_EQ(soilColumnDrawing(false), "EKIJYO30.PZK");
    EXPECT_EQ(stressDrawingName(7, false), "STR007S.PZK");
    EXPECT_EQ(stressDrawingName(101, true), "STR101F.PZK");
    EXPECT_EQ(stressPictureName(12, false), "せん断応力時刻歴012S.BMP");
    EXPECT_STREQ(stressDrawingPattern(true), "STR???F.PZK");
}

TEST(ReportNames, PrintSettingValues) {
    struct Case {
        // "2.7" shows truncation rather than rounding, and "-1" that negative values pass through.
        const char* stored;
        int value;
    } cases[] = {{"1", 1}, {" 1 ", 1}, {"0", 0},  {"2.7", 2}, {"-1", -1}, {"+1", 1},
                 {"", 0},  {"abc", 0}, {"1x", 0}, {"nan", 0}, {"inf", 0}};
    for (const Case& c : cases) EXPECT_EQ(printSettingValue(c.stored), c.value) << c.stored;
    EXPECT_EQ(printSettingNumber(" 1.5 "), 1.5);
    // "1e400" is a well-formed number but overflows a double, and the last text is a full-width
    // digit.
    for (const char* text : {"", "abc", "1x", "nan", "1e400", "１"})
        EXPECT_FALSE(printSettingNumber(text).has_value()) << text;
}

}  // namespace
}  // namespace reports
