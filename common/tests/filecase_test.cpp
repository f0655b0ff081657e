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

// Another spelling that is the file just written (a link to it, the file a link of the written
// name names, the same file under a second name) stays, and so does the file; other files of
// another spelling go.
TEST(FileCase, RemovingOtherSpellingsKeepsTheFileJustWritten) {
    testsupport::TempDir temp("filecase_same_file");
    const fs::path dir = temp.path();
    const struct {
        const char* what;
        void (*plant)(const fs::path& dir);  // makes フィルター.BMP, written through
    } cases[] = {
        {"the written name links to the other spelling",
         [](const fs::path& d) {
             std::ofstream(d / "フィルター.bmp") << "old";
             fs::create_symlink("フィルター.bmp", d / "フィルター.BMP");
         }},
        {"the other spelling links to the written name",
         [](const fs::path& d) {
             std::ofstream(d / "フィルター.BMP") << "old";
             fs::create_symlink("フィルター.BMP", d / "フィルター.bmp");
         }},
        {"the other spelling is the same file",
         [](const fs::path& d) {
             std::ofstream(d / "フィルター.BMP") << "old";
             fs::create_hard_link(d / "フィルター.BMP", d / "フィルター.bmp");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
        c.plant(dir);
        std::ofstream(dir / "Wavefile.TXT") << "another file";
        std::ofstream(dir / "フィルター.BMP", std::ios::trunc) << "picture";
        EXPECT_EQ(common::removeOtherSpellings(dir, "フィルター.BMP"), 0);
        EXPECT_EQ(testsupport::readBytes(dir / "フィルター.BMP"), "picture");
        EXPECT_EQ(testsupport::readBytes(dir / "フィルター.bmp"), "picture");
        std::ofstream(dir / "wavefile.txt") << "written";
        EXPECT_EQ(common::removeOtherSpellings(dir, "wavefile.txt"), 1);
        EXPECT_FALSE(fs::exists(dir / "Wavefile.TXT"));
    }
    // Nothing goes when the name gives no file: nothing was written.
    EXPECT_EQ(common::removeOtherSpellings(dir, "WAVEFILE.txt"), 0);
    EXPECT_TRUE(fs::exists(dir / "wavefile.txt"));
}

TEST(FileCase, PatternsMatchWhateverTheCase) {
    EXPECT_TRUE(common::matchesNoCase("STR???S.PZK", "str001s.pzk"));
    EXPECT_FALSE(common::matchesNoCase("STR???S.PZK", "STR01S.PZK"));
    EXPECT_TRUE(common::matchesNoCase("ff.*", "FF.10"));
    EXPECT_TRUE(common::matchesNoCase("*.PDT", ".pdt"));
}

}  // namespace
