/*
 * Checks the two-value rounding file, rule first and digits second, for reading, fallback and
 * writing. Each case works in its own program folder, so no file from one case can supply values
 * to another.
 */
#include "main/project/marume.h"

#include <gtest/gtest.h>

#include "main/project/tests/test_support.h"

namespace project {
namespace {

using test::ProgramDir;
using test::readBytes;
using test::writeBytes;

TEST(Marume, MissingFileGivesRuleZeroAndTwoDigits) {
    ProgramDir dir;
    RoundingDefaults d = readRoundingDefaults(dir.path());
    EXPECT_EQ(d.rule, 0);
    EXPECT_EQ(d.digits, 2);
    // The plain read reports the missing file by name, where the call above hides it behind
    // defaults.
    auto read = readRoundingFile(dir.path());
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().file, kRoundingFileName);
}

TEST(Marume, ReadsWhatIsThereAndFallsBackPerValue) {
    struct Case {
        const char* bytes;
        int rule, digits;
    };
    // Each value is judged alone: in the damaged case the rule falls back to 0 while the 3 after
    // it is still taken as digits.
    const Case cases[] = {
        {"3\r\n1\r\n", 3, 1},
        {"1\r\n", 1, 2},       // one line: the digits keep their default
        {"2,3", 2, 3},         // items, not lines
        {"7\r\n9\r\n", 0, 2},  // out of range
        {"-1\r\n0\r\n", 0, 2},
        {"abc\r\n3\r\n", 0, 3},        // damaged
        {"1e20\r\n-1e300\r\n", 0, 2},  // far beyond any integer
        {"", 0, 2},
    };
    for (const Case& c : cases) {
        ProgramDir dir;
        writeBytes(dir.path() / "marume.dat", c.bytes);
        RoundingDefaults d = readRoundingDefaults(dir.path());
        EXPECT_EQ(d.rule, c.rule) << c.bytes;
        EXPECT_EQ(d.digits, c.digits) << c.bytes;
    }
}

TEST(Marume, WritesBothLinesOverAnyCase) {
    ProgramDir dir;
    writeBytes(dir.path() / "MARUME.DAT", "1\r\n");
    ASSERT_TRUE(writeRoundingDefaults(dir.path(), 3, 1));
    EXPECT_EQ(readBytes(dir.path() / "MARUME.DAT"), "3\r\n1\r\n");
    EXPECT_FALSE(dir.has("marume.dat"));
    // Rule 4 and digits 0 are refused before the file is touched, so the bytes written above must
    // survive.
    EXPECT_FALSE(writeRoundingDefaults(dir.path(), 4, 1));
    EXPECT_FALSE(writeRoundingDefaults(dir.path(), 0, 0));
    EXPECT_EQ(readBytes(dir.path() / "MARUME.DAT"), "3\r\n1\r\n");
}

}  // namespace
}  // namespace project
