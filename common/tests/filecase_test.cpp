#include "common/filecase.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

TEST(FileCase, ReadersFindFilesWhateverTheirCase) {
    testsupport::TempDir temp("filecase_test");
    const fs::path dir = temp.path();
    std::ofstream(dir / "wave_ans") << "x";
    std::ofstream(dir / "AS.BMP") << "x";
    std::ofstream(dir / "bs.bmp") << "x";
    std::ofstream(dir / "keep.bmp") << "x";
    EXPECT_EQ(common::findNoCase(dir, "WAVE_ANS"), dir / "wave_ans");
    EXPECT_TRUE(common::existsNoCase(dir, "Wave_Ans"));
    EXPECT_EQ(common::findNoCase(dir, "SOEP_ANS"), dir / "SOEP_ANS");
    EXPECT_EQ(common::removeMatchingNoCase(dir, "*S.BMP"), 2);
    EXPECT_TRUE(fs::exists(dir / "keep.bmp"));
    EXPECT_EQ(common::removeNoCase(dir, "WAVE_ANS"), 1);
    EXPECT_FALSE(common::existsNoCase(dir, "wave_ans"));
    // The one spelling just written stays; the others go.
    std::ofstream(dir / "WAVE_ANS") << "new";
    std::ofstream(dir / "wave_ans") << "old";
    std::ofstream(dir / "Wave_Ans") << "old";
    EXPECT_EQ(common::removeOtherSpellings(dir, "WAVE_ANS"), 2);
    EXPECT_TRUE(fs::exists(dir / "WAVE_ANS"));
    EXPECT_FALSE(fs::exists(dir / "wave_ans"));
}

TEST(FileCase, PatternsMatchWhateverTheCase) {
    EXPECT_TRUE(common::matchesNoCase("STR???S.PZK", "str001s.pzk"));
    EXPECT_FALSE(common::matchesNoCase("STR???S.PZK", "STR01S.PZK"));
    EXPECT_TRUE(common::matchesNoCase("ff.*", "FF.10"));
    EXPECT_TRUE(common::matchesNoCase("*.PDT", ".pdt"));
}

}  // namespace
